// MIP-start set: one block {header, begin offsets, effort levels, name offsets, columns, values,
// name bytes}, rebuilt whole on every change.
#include "mip/model/mipstarts.h"

#include <cstdio>
#include <cstring>

#include "core/env/env.h"
#include "core/problem/probrec.h"
#include "core/queries/queries.h"
#include "mip/support/mipsup.h"

namespace {

struct startset {
  int32_t count;
  int32_t pad;
  int64_t nnz;
  int64_t namebytes;
  int64_t pad2;
};

struct view {
  startset *head;
  int64_t *beg;     // count + 1
  int32_t *effort;  // count
  int64_t *nameoff; // count
  int32_t *ind;     // nnz
  double *val;      // nnz
  char *names;      // namebytes
};

constexpr int64_t kLimit = INT64_MAX / 4;

int64_t round8(int64_t n) { return (n + 7) & ~int64_t(7); }

// Byte size of a block, -1 when the parts do not fit.
int64_t block_size(int64_t count, int64_t nnz, int64_t namebytes) {
  if (count < 0 || nnz < 0 || namebytes < 0 || count > INT32_MAX || nnz > kLimit / 16 || namebytes > kLimit)
    return -1;
  return int64_t(sizeof(startset)) + 8 * (count + 1) + round8(4 * count) + 8 * count + round8(4 * nnz) + 8 * nnz +
         round8(namebytes + 1);
}

view carve(void *block) {
  view v{};
  v.head = static_cast<startset *>(block);
  char *p = static_cast<char *>(block) + sizeof(startset);
  int64_t c = v.head->count, z = v.head->nnz;
  v.beg = reinterpret_cast<int64_t *>(p);
  p += 8 * (c + 1);
  v.effort = reinterpret_cast<int32_t *>(p);
  p += round8(4 * c);
  v.nameoff = reinterpret_cast<int64_t *>(p);
  p += 8 * c;
  v.ind = reinterpret_cast<int32_t *>(p);
  p += round8(4 * z);
  v.val = reinterpret_cast<double *>(p);
  p += 8 * z;
  v.names = p;
  return v;
}

startset *set_of(const lpproblem *lp) {
  if (lp == nullptr || lp->mip == nullptr) return nullptr;
  return static_cast<startset *>(lp->mip->starts);
}

void *new_block(localenv *env, int64_t count, int64_t nnz, int64_t namebytes) {
  int64_t size = block_size(count, nnz, namebytes);
  if (size < 0) return nullptr;
  void *b = mem_env_calloc(env, 1, uint64_t(size));
  if (b == nullptr) return nullptr;
  auto *h = static_cast<startset *>(b);
  h->count = int32_t(count);
  h->nnz = nnz;
  h->namebytes = namebytes;
  return b;
}

void install(localenv *env, lpproblem *lp, void *block) {
  mem_env_free(env, &lp->mip->starts);
  lp->mip->starts = block;
}

} // namespace

int mipdata_mipstarts_exist(const lpproblem *lp) { return set_of(lp) != nullptr; }

int mipdata_mipstarts_count(localenv *, lpproblem *lp, int *status) {
  if (status != nullptr) *status = 0;
  const startset *s = set_of(lp);
  return s != nullptr ? s->count : 0;
}

int mipdata_mipstarts_add(localenv *env, lpproblem *lp, int mcnt, int64_t nzcnt, const int64_t *beg,
                          const int32_t *ind, const double *val, const int32_t *effort, char **names) {
  if (mcnt < 0 || nzcnt < 0) return ZRVERR_BAD_ARGUMENT;
  if (mcnt == 0) return 0;
  if (beg == nullptr) return ZRVERR_NULL_POINTER;
  if (beg[0] < nzcnt && (ind == nullptr || val == nullptr)) return ZRVERR_NULL_POINTER;
  int32_t ncols = lp->lp->cols;
  for (int k = 0; k < mcnt; ++k) {
    int64_t e = k + 1 < mcnt ? beg[k + 1] : nzcnt;
    if (beg[k] < 0 || beg[k] > e || e > nzcnt) return ZRVERR_BAD_ARGUMENT;
  }
  // Entries run from beg[0] on, as the caller's begin array says.
  const int64_t base = beg[0];
  for (int64_t k = base; k < nzcnt; ++k)
    if (ind[k] < 0 || ind[k] >= ncols) return ZRVERR_INDEX_RANGE;
  int st = mipsup_mipdata_ensure(env, lp);
  if (st != 0) return st;
  const startset *old = set_of(lp);
  view o{};
  if (old != nullptr) o = carve(const_cast<startset *>(old));
  int64_t oc = old ? old->count : 0, oz = old ? old->nnz : 0, ob = old ? old->namebytes : 0;
  int64_t addbytes = 0;
  for (int k = 0; names != nullptr && k < mcnt; ++k) {
    if (names[k] == nullptr) continue;
    addbytes += int64_t(std::strlen(names[k])) + 1;
    if (addbytes > kLimit) return ZRVERR_NO_MEMORY;
  }
  if (oc + mcnt > INT32_MAX) return ZRVERR_BAD_ARGUMENT;
  const int64_t added = nzcnt - base;
  void *block = new_block(env, oc + mcnt, oz + added, ob + addbytes);
  if (block == nullptr) return ZRVERR_NO_MEMORY;
  view n = carve(block);
  if (old != nullptr) {
    std::memcpy(n.beg, o.beg, sizeof(int64_t) * size_t(oc));
    std::memcpy(n.effort, o.effort, sizeof(int32_t) * size_t(oc));
    std::memcpy(n.nameoff, o.nameoff, sizeof(int64_t) * size_t(oc));
    if (oz > 0) {
      std::memcpy(n.ind, o.ind, sizeof(int32_t) * size_t(oz));
      std::memcpy(n.val, o.val, sizeof(double) * size_t(oz));
    }
    if (ob > 0) std::memcpy(n.names, o.names, size_t(ob));
  }
  int64_t nb = ob;
  for (int k = 0; k < mcnt; ++k) {
    n.beg[oc + k] = oz + beg[k] - base;
    n.effort[oc + k] = effort != nullptr ? effort[k] : 0;
    // An unnamed start points at an empty text: offset -1.
    if (names != nullptr && names[k] != nullptr && names[k][0] != '\0') {
      size_t len = std::strlen(names[k]);
      std::memcpy(n.names + nb, names[k], len + 1);
      n.nameoff[oc + k] = nb;
      nb += int64_t(len) + 1;
    } else {
      n.nameoff[oc + k] = -1;
    }
  }
  n.beg[oc + mcnt] = oz + added;
  if (added > 0) {
    std::memcpy(n.ind + oz, ind + base, sizeof(int32_t) * size_t(added));
    std::memcpy(n.val + oz, val + base, sizeof(double) * size_t(added));
  }
  install(env, lp, block);
  return 0;
}

int mipdata_mipstarts_delete(localenv *env, lpproblem *lp, int first, int last) {
  const startset *old = set_of(lp);
  int32_t oc = old != nullptr ? old->count : 0;
  if (first < 0 || last >= oc || first > last)
    return first == last + 1 && first >= 0 && first <= oc ? 0 : ZRVERR_INDEX_RANGE;
  view o = carve(const_cast<startset *>(old));
  int64_t cut = o.beg[last + 1] - o.beg[first];
  void *block = new_block(env, oc - (last - first + 1), old->nnz - cut, old->namebytes);
  if (block == nullptr) return ZRVERR_NO_MEMORY;
  view n = carve(block);
  int32_t k = 0;
  for (int32_t s = 0; s < oc; ++s) {
    if (s >= first && s <= last) continue;
    n.beg[k] = s < first ? o.beg[s] : o.beg[s] - cut;
    n.effort[k] = o.effort[s];
    n.nameoff[k] = o.nameoff[s];
    ++k;
  }
  n.beg[k] = n.head->nnz;
  int64_t head = o.beg[first], tail = old->nnz - o.beg[last + 1];
  std::memcpy(n.ind, o.ind, sizeof(int32_t) * size_t(head));
  std::memcpy(n.val, o.val, sizeof(double) * size_t(head));
  std::memcpy(n.ind + head, o.ind + o.beg[last + 1], sizeof(int32_t) * size_t(tail));
  std::memcpy(n.val + head, o.val + o.beg[last + 1], sizeof(double) * size_t(tail));
  // Names keep their bytes; deleted ones stay as garbage until the set is rebuilt by an add.
  std::memcpy(n.names, o.names, size_t(old->namebytes));
  install(env, lp, block);
  return 0;
}

int mipdata_mipstarts_get(localenv *, lpproblem *lp, int64_t *nzcnt, int64_t *beg, int32_t *ind, double *val,
                          int32_t *effort, int64_t space, int64_t *surplus, int begin, int end) {
  const startset *s = set_of(lp);
  int32_t count = s != nullptr ? s->count : 0;
  if (begin < 0 || end >= count || begin > end + 1) return ZRVERR_INDEX_RANGE;
  if (begin > end) {
    if (nzcnt) *nzcnt = 0;
    if (surplus) *surplus = space;
    return 0;
  }
  view v = carve(const_cast<startset *>(s));
  int64_t from = v.beg[begin], needed = v.beg[end + 1] - from;
  for (int k = begin; k <= end; ++k) {
    if (beg != nullptr) beg[k - begin] = v.beg[k] - from;
    if (effort != nullptr) effort[k - begin] = v.effort[k];
  }
  int64_t fit = needed < space ? needed : (space > 0 ? space : 0);
  if (ind != nullptr && fit > 0) std::memcpy(ind, v.ind + from, sizeof(int32_t) * size_t(fit));
  if (val != nullptr && fit > 0) std::memcpy(val, v.val + from, sizeof(double) * size_t(fit));
  if (nzcnt != nullptr) *nzcnt = fit;
  if (surplus != nullptr) *surplus = space - needed;
  return space < needed ? ZRVERR_ARRAY_TOO_SHORT : 0;
}

int mipdata_mipstarts_have_names(const lpproblem *lp) {
  const startset *s = set_of(lp);
  if (s == nullptr) return 0;
  view v = carve(const_cast<startset *>(s));
  for (int32_t k = 0; k < s->count; ++k)
    if (v.nameoff[k] >= 0) return 1;
  return 0;
}

const char *mipdata_mipstart_name(const lpproblem *lp, int index, char *buf) {
  const startset *s = set_of(lp);
  if (s != nullptr && index >= 0 && index < s->count) {
    view v = carve(const_cast<startset *>(s));
    if (v.nameoff[index] >= 0) return v.names + v.nameoff[index];
  }
  std::snprintf(buf, 16, "m%d", index + 1);
  return buf;
}

char *mipdata_discrete_types(localenv *env, lpproblem *lp, int *status) {
  *status = 0;
  const lpdata *d = lp->lp;
  if (d->ctype == nullptr) return nullptr;
  char *t = static_cast<char *>(mem_env_alloc(env, uint64_t(d->cols > 0 ? d->cols : 1)));
  if (t == nullptr) {
    *status = ZRVERR_NO_MEMORY;
    return nullptr;
  }
  std::memcpy(t, d->ctype, size_t(d->cols));
  mipsup_sos_mark_members(t, d->sos, tick_env_counter(env));
  return t;
}

int mipdata_discrete_entries(localenv *env, lpproblem *lp, const double *x, int32_t ncols, int64_t *count,
                             int32_t *ind, double *val) {
  int st = 0;
  char *types = mipdata_discrete_types(env, lp, &st);
  int64_t k = 0;
  for (int32_t j = 0; types != nullptr && j < ncols && j < lp->lp->cols; ++j) {
    if (types[j] == 'C') continue;
    ind[k] = j;
    val[k] = x[j];
    ++k;
  }
  *count = k;
  mem_env_free(env, &types);
  return st;
}

namespace {

// Drops and renumbers the entries in place, then moves the value and name regions down to the
// places the smaller entry count gives them; the block keeps its size.
template <class Map> void delcols(void *block, const Map &map, tickcounter *ticks) {
  if (block == nullptr) return;
  view o = carve(block);
  const int64_t count = o.head->count, oldnnz = o.head->nnz, namebytes = o.head->namebytes;
  int64_t out = 0;
  for (int64_t k = 0; k < count; ++k) {
    const int64_t b = o.beg[k], e = o.beg[k + 1];
    o.beg[k] = out;
    for (int64_t q = b; q < e; ++q) {
      const int32_t j = map(o.ind[q]);
      if (j < 0) continue;
      o.ind[out] = j;
      o.val[out++] = o.val[q];
    }
  }
  o.beg[count] = out;
  o.head->nnz = out;
  view n = carve(block);
  std::memmove(n.val, o.val, size_t(out) * sizeof(double));
  if (namebytes > 0) std::memmove(n.names, o.names, size_t(namebytes));
  tick_charge(ticks, uint64_t(2 * oldnnz + count));
}

} // namespace

void mipdata_mipstarts_delcols_range(void *set, int32_t first, int32_t last, tickcounter *ticks) {
  if (last < first) return;
  const int32_t width = last - first + 1;
  delcols(set, [&](int32_t j) { return j < first ? j : j <= last ? -1 : j - width; }, ticks);
}

void mipdata_mipstarts_delcols_set(void *set, const int32_t *newnum, int32_t ncols, tickcounter *ticks) {
  if (newnum == nullptr) return;
  delcols(set, [&](int32_t j) { return j >= 0 && j < ncols ? newnum[j] : -1; }, ticks);
}
