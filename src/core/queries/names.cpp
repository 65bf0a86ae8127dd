// Name getters (problem, objective, ranges of columns or rows) and lookup of an index by name.
// Names are UTF-8 here; the entry points convert to and from the API encoding around these.
#include <cstring>

#include "core/queries/qinternal.h"

using namespace lpqi;

namespace {

int single_name(localenv *env, lpproblem *lp, char *buf, int64_t space, int64_t *surplus_p, bool objective) {
  if (surplus_p != nullptr) *surplus_p = 0;
  // The first byte is cleared only when the caller gave room for it.
  if (buf != nullptr && space > 0) buf[0] = '\0';
  lpproblem *p = nullptr;
  int st = check_resolve(env, lp, &p);
  if (st != 0) return st;
  st = prob_refresh(env, p);
  if (st != 0) return st;
  const char *name = objective ? p->lp->objname : p->lp->name;
  if (objective && name == nullptr) return ZRVERR_NO_NAMES;
  if (space == 0 && surplus_p != nullptr) {
    if (name == nullptr) return ZRVERR_NO_NAMES;
    *surplus_p = -(int64_t(std::strlen(name)) + 1);
    return ZRVERR_ARRAY_TOO_SHORT;
  }
  if (buf == nullptr || surplus_p == nullptr) return ZRVERR_NULL_POINTER;
  if (name == nullptr) {
    *surplus_p = space;
    return ZRVERR_NO_NAMES;
  }
  int64_t len = int64_t(std::strlen(name));
  int64_t n = len < space ? len : space;
  if (n > 0) std::memcpy(buf, name, size_t(n));
  if (len < space) buf[len] = '\0';
  *surplus_p = space - (len + 1);
  return *surplus_p < 0 ? ZRVERR_ARRAY_TOO_SHORT : 0;
}

int name_range(localenv *env, lpproblem *lp, char **name, char *store, int64_t storespace, int64_t *surplus_p,
               int begin, int end, bool cols) {
  if (surplus_p != nullptr) *surplus_p = 0;
  lpproblem *p = nullptr;
  int st = check_resolve(env, lp, &p);
  if (st != 0) return st;
  st = prob_refresh(env, p);
  if (st != 0) return st;
  const lpdata *d = p->lp;
  int count = cols ? d->cols : d->rows;
  if (!err_check_begin_end(env, cols ? "ZRVgetcolname" : "ZRVgetrowname", begin, end, 0, count))
    return ZRVERR_INDEX_RANGE;
  if (!(cols ? lpq_prob_has_colnames(p) : lpq_prob_has_rownames(p))) return ZRVERR_NO_NAMES;
  char *const *names = cols ? d->colname : d->rowname;
  auto text = [&](int k) -> const char * { return names[k] != nullptr ? names[k] : ""; };
  if (storespace == 0 && surplus_p != nullptr) {
    int64_t need = 0;
    for (int k = begin; k <= end; ++k) {
      need += int64_t(std::strlen(text(k))) + 1;
      if (name != nullptr) name[k - begin] = nullptr;
    }
    *surplus_p = -need;
    tick_charge(ticks(env), uint64_t(end >= begin ? end - begin + 1 : 0));
    return need > 0 ? ZRVERR_ARRAY_TOO_SHORT : 0;
  }
  if (name == nullptr || store == nullptr || surplus_p == nullptr) return ZRVERR_NULL_POINTER;
  int64_t used = 0;
  for (int k = begin; k <= end; ++k) {
    if (used < storespace) name[k - begin] = store + used;
    const char *s = text(k);
    int64_t len = int64_t(std::strlen(s)) + 1;  // with its NUL
    for (int64_t c = 0; c < len; ++c, ++used)
      if (used < storespace) store[used] = s[c];
  }
  tick_charge(ticks(env), uint64_t(used));
  *surplus_p = storespace - used;
  return *surplus_p < 0 ? ZRVERR_ARRAY_TOO_SHORT : 0;
}

int find_index(localenv *env, lpproblem *lp, const char *name, int *index_p, bool cols) {
  int st = prob_refresh(env, lp);
  if (st != 0) return st;
  const lpdata *d = lp->lp;
  char *const *names = cols ? d->colname : d->rowname;
  int count = cols ? d->cols : d->rows;
  if (names == nullptr) return ZRVERR_NO_NAMES;
  if (name == nullptr) return ZRVERR_NULL_POINTER;
  for (int k = 0; k < count; ++k)
    if (names[k] != nullptr && std::strcmp(names[k], name) == 0) {
      tick_charge(ticks(env), uint64_t(k + 1));
      if (index_p != nullptr) *index_p = k;
      return 0;
    }
  tick_charge(ticks(env), uint64_t(count));
  return ZRVERR_NAME_NOT_FOUND;
}

}  // namespace

int lpq_get_probname(localenv *env, lpproblem *lp, char *buf_str, int64_t bufspace, int64_t *surplus_p) {
  return single_name(env, lp, buf_str, bufspace, surplus_p, false);
}

int lpq_get_objname(localenv *env, lpproblem *lp, char *buf_str, int64_t bufspace, int64_t *surplus_p) {
  return single_name(env, lp, buf_str, bufspace, surplus_p, true);
}

int lpq_get_colname(localenv *env, lpproblem *lp, char **name, char *store, int64_t storespace,
                    int64_t *surplus_p, int begin, int end) {
  return name_range(env, lp, name, store, storespace, surplus_p, begin, end, true);
}

int lpq_get_rowname(localenv *env, lpproblem *lp, char **name, char *store, int64_t storespace,
                    int64_t *surplus_p, int begin, int end) {
  return name_range(env, lp, name, store, storespace, surplus_p, begin, end, false);
}

int lpq_get_colindex(localenv *env, lpproblem *lp, const char *name, int *index_p) {
  return find_index(env, lp, name, index_p, true);
}

int lpq_get_rowindex(localenv *env, lpproblem *lp, const char *name, int *index_p) {
  return find_index(env, lp, name, index_p, false);
}
