// The general-constraint store of a problem (records by kind, with names) and the indicator
// constraints held in it.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/env/env.h"
#include "core/text/chan.h"
#include "core/params/params.h"
#include "core/problem/cache.h"
#include "core/problem/checks.h"
#include "core/problem/construct.h"
#include "core/problem/names.h"
#include "core/problem/probrec.h"
#include "core/queries/queries.h"
#include "mip/model/mipmodel.h"
#include "mip/support/mipsup.h"

namespace {

constexpr int PROBCHG_GENCONSTR = 11;

void indconstr_free(localenv *env, indconstr **p) {
  if (p == nullptr || *p == nullptr) return;
  mem_env_free(env, &(*p)->ind);
  mem_env_free(env, &(*p)->val);
  mem_env_free(env, p);
}

// Frees one record with its payload. Only indicator and piecewise-linear payloads can be stored
// so far.
void record_free(localenv *env, int kind, gcrecord **r) {
  if (r == nullptr || *r == nullptr) return;
  if (kind == GC_KIND_INDICATOR) {
    auto *p = static_cast<indconstr *>((*r)->payload);
    indconstr_free(env, &p);
  } else if (kind == GC_KIND_PWL) {
    auto *p = static_cast<pwlcon *>((*r)->payload);
    pwlcon_free(env, &p);
  }
  mem_env_free(env, r);
}

// The problem's store, created on first use; a new store makes the problem a MIP.
int store_get(localenv *env, lpproblem *lp, genconstore **out) {
  lpdata *d = lp->lp;
  if (d->gencons == nullptr) {
    auto *g = static_cast<genconstore *>(mem_env_calloc(env, 1, sizeof(genconstore)));
    if (g == nullptr) return ZRVERR_NO_MEMORY;
    g->kinds = static_cast<gckind *>(mem_env_calloc(env, GC_KIND_ENTRIES, sizeof(gckind)));
    if (g->kinds == nullptr) {
      mem_env_free(env, &g);
      return ZRVERR_NO_MEMORY;
    }
    g->nkinds = GC_KIND_ENTRIES;
    if (d->ctype == nullptr) {
      int st = mipsup_create_ctype(env, lp);
      if (st != 0) {
        genconstr_store_free(env, &g);
        return st;
      }
    }
    d->gencons = g;
  }
  *out = d->gencons;
  return 0;
}

}  // namespace

// Appends a record of a kind with its name; on failure the store is as before and the caller
// keeps the payload.
int genconstr_add(localenv *env, lpproblem *lp, void *payload, int kind, const char *name) {
  genconstore *g = nullptr;
  int st = store_get(env, lp, &g);
  if (st != 0) return st;
  gckind &k = g->kinds[kind];
  if (k.count == INT32_MAX) return ZRVERR_LIMITS_TOO_BIG;
  auto drop_new_store = [&](int status) {
    if (g->count == 0) genconstr_store_free(env, &lp->lp->gencons);
    return status;
  };
  if (k.count == k.capacity) {
    int64_t cap = int64_t(k.capacity) * 2 + 16;
    if (cap > INT32_MAX) cap = INT32_MAX;
    void *b = k.records == nullptr ? mem_env_alloc(env, uint64_t(cap) * sizeof(gcrecord *))
                                   : mem_env_realloc(env, k.records, uint64_t(cap) * sizeof(gcrecord *));
    if (b == nullptr) return drop_new_store(ZRVERR_NO_MEMORY);
    k.records = static_cast<gcrecord **>(b);
    k.capacity = int32_t(cap);
  }
  bool named = name != nullptr && name[0] != '\0';
  const bool madenames = named && k.names == nullptr;
  if (madenames) {
    k.names = names_create(env, k.count + 1, int64_t(k.count + 1) * 17, kind == GC_KIND_INDICATOR ? 'i' : 'p', 1, &st);
    if (k.names == nullptr) return drop_new_store(st != 0 ? st : ZRVERR_NO_MEMORY);
    // Earlier constraints without names get empty (default) ones.
    if (k.count > 0 && (st = names_add(env, k.names, k.count, nullptr)) != 0) {
      names_free(env, &k.names);
      return drop_new_store(st);
    }
  }
  if (k.names != nullptr) {
    char empty[1] = {'\0'};
    char *t = named ? const_cast<char *>(name) : empty;
    st = names_add(env, k.names, 1, &t);
  }
  gcrecord *r = nullptr;
  if (st == 0 && (r = static_cast<gcrecord *>(mem_env_calloc(env, 1, sizeof(gcrecord)))) == nullptr)
    st = ZRVERR_NO_MEMORY;
  if (st != 0) {
    // The names stay as they were: none when this call made the array.
    if (madenames) names_free(env, &k.names);
    if (k.names != nullptr) names_truncate(k.names, k.count);
    return drop_new_store(st);
  }
  r->payload = payload;
  k.records[k.count++] = r;
  ++g->count;
  return 0;
}

namespace {

const genconstore *store_of(const lpproblem *lp) {
  return lp != nullptr && lp->lp != nullptr ? lp->lp->gencons : nullptr;
}

}  // namespace

void genconstr_store_free(localenv *env, genconstore **slot) {
  if (slot == nullptr || *slot == nullptr) return;
  genconstore *g = *slot;
  for (int32_t kind = 0; g->kinds != nullptr && kind < g->nkinds; ++kind) {
    gckind &k = g->kinds[kind];
    for (int32_t i = 0; i < k.count; ++i) record_free(env, kind, &k.records[i]);
    mem_env_free(env, &k.records);
    names_free(env, &k.names);
  }
  mem_env_free(env, &g->kinds);
  mem_env_free(env, slot);
}

int genconstr_count_by_kind(localenv *, lpproblem *lp, const genconstore *store, int kind) {
  const genconstore *g = store != nullptr ? store : store_of(lp);
  if (g == nullptr || kind < 0 || kind >= g->nkinds) return 0;
  return g->kinds[kind].count;
}

namearray *genconstr_kind_names(const genconstore *store, int kind) {
  if (store == nullptr || kind < 0 || kind >= store->nkinds) return nullptr;
  return store->kinds[kind].names;
}

char **genconstr_names_of_kind(const genconstore *store, int kind) {
  return names_pointers(genconstr_kind_names(store, kind));
}

int indicator_add(localenv *env, lpproblem *lp, int32_t indvar, int32_t complemented, int32_t nzcnt, int32_t sense,
                  double rhs, const int32_t *linind, const double *linval, int32_t type, const char *name) {
  if (env != nullptr && lpq_prob_is_valid(lp)) lpq_invalidate_on_change(env, lp, PROBCHG_GENCONSTR);
  int st = prob_entry_checks(env, lp);
  if (st != 0) return st;
  if (nzcnt < 0) return ZRVERR_BAD_ARGUMENT;
  if (nzcnt > 0 && (linind == nullptr || linval == nullptr)) return ZRVERR_NULL_POINTER;
  const int32_t ncols = lp->lp->cols;
  // Column indices are checked on every call: the constraint is read back by index. An indicator
  // column below 0 means none.
  if (indvar >= ncols) return ZRVERR_INDEX_RANGE;
  for (int32_t k = 0; k < nzcnt; ++k)
    if (linind[k] < 0 || linind[k] >= ncols) {
      tickdummyguard quiet(env->ticks);
      chan_printf(env, env->channels[CHAN_ERROR], err_format(env, ZRVERR_COL_INDEX_RANGE), static_cast<long long>(k));
      return -ZRVERR_COL_INDEX_RANGE;
    }
  if (sense != 'L' && sense != 'G' && sense != 'E') {
    tickdummyguard quiet(env->ticks);
    chan_printf(env, env->channels[CHAN_ERROR], err_format(env, ZRVERR_BAD_SENSE), 0LL);
    return -ZRVERR_BAD_SENSE;
  }
  if (env->gen != nullptr && env->gen->Read_DataCheck != 0 && nzcnt > 0) {
    if ((st = prob_check_nan_inf(env, nzcnt, linval)) != 0) return st;
    if ((st = prob_check_indices_unique(env, 'c', ncols, nzcnt, linind)) != 0) return st;
  }
  auto *p = static_cast<indconstr *>(mem_env_calloc(env, 1, sizeof(indconstr)));
  if (p == nullptr) return ZRVERR_NO_MEMORY;
  p->indvar = indvar >= 0 ? indvar : -1;
  p->flags = static_cast<uint8_t>((complemented ? 2 : 0) | ((type & 15) << 2));
  p->reserved = -1;
  p->sense = static_cast<char>(sense);
  p->rhs = rhs;
  p->ind = static_cast<int32_t *>(mem_env_alloc(env, (uint64_t(nzcnt) + 1) * sizeof(int32_t)));
  p->val = static_cast<double *>(mem_env_alloc(env, (uint64_t(nzcnt) + 1) * sizeof(double)));
  if (p->ind == nullptr || p->val == nullptr) {
    indconstr_free(env, &p);
    return ZRVERR_NO_MEMORY;
  }
  for (int32_t k = 0; k < nzcnt; ++k) {
    if (linval[k] == 0.0) continue;
    p->ind[p->nterms] = linind[k];
    p->val[p->nterms++] = linval[k];
  }
  tick_env_charge(env, uint64_t(nzcnt));
  if ((st = genconstr_add(env, lp, p, GC_KIND_INDICATOR, name)) != 0) {
    indconstr_free(env, &p);
    return st;
  }
  prob_type_code(lp);
  return 0;
}

const indconstr *indicator_payload(const lpproblem *lp, int32_t which) {
  const genconstore *g = store_of(lp);
  if (g == nullptr || which < 0 || which >= g->kinds[GC_KIND_INDICATOR].count) return nullptr;
  return static_cast<const indconstr *>(g->kinds[GC_KIND_INDICATOR].records[which]->payload);
}

int indicator_get(localenv *env, lpproblem *lp, int32_t *indvar, int32_t *complemented, int32_t *nzcnt, double *rhs,
                  char *sense, int32_t *linind, double *linval, int32_t space, int32_t *surplus, int32_t *type,
                  int32_t which) {
  if (surplus != nullptr) *surplus = 0;
  int st = prob_refresh(env, lp);
  if (st != 0) return st;
  // The indicator table of a presolved problem is not held in this build: only the store answers.
  const indconstr *p = indicator_payload(lp, which);
  if (p == nullptr) return ZRVERR_INDEX_RANGE;
  if (indvar != nullptr) *indvar = p->indvar;
  if (type != nullptr) *type = (p->flags >> 2) & 15;
  if (complemented != nullptr) *complemented = (p->flags >> 1) & 1;
  if (sense != nullptr) *sense = p->sense;
  if (rhs != nullptr) *rhs = p->rhs;
  const int32_t n = p->nterms;
  if (space <= 0) {
    if (surplus != nullptr) *surplus = -n;
    if (nzcnt != nullptr && n == 0) *nzcnt = 0;
    return n > 0 ? ZRVERR_ARRAY_TOO_SHORT : 0;
  }
  if (nzcnt == nullptr || linind == nullptr || linval == nullptr || surplus == nullptr) return ZRVERR_NULL_POINTER;
  int32_t c = space < n ? space : n;
  std::memcpy(linind, p->ind, size_t(c) * sizeof(int32_t));
  std::memcpy(linval, p->val, size_t(c) * sizeof(double));
  tick_env_charge(env, 4 * uint64_t(c));
  *surplus = c - n;
  if (*surplus < 0) return ZRVERR_ARRAY_TOO_SHORT;
  *nzcnt = c;
  return 0;
}

int indicator_has_names(const lpproblem *lp) {
  return lpq_prob_is_valid(lp) && genconstr_kind_names(store_of(lp), GC_KIND_INDICATOR) != nullptr;
}

const char *indicator_name(const lpproblem *lp, int32_t index, char *buf) {
  if (indicator_has_names(lp)) {
    const char *t = names_get(genconstr_kind_names(store_of(lp), GC_KIND_INDICATOR), index);
    if (t != nullptr) return t;
  }
  std::snprintf(buf, 24, "i%lld", static_cast<long long>(index) + 1);
  return buf;
}

int indicator_index_by_name(localenv *env, lpproblem *lp, const char *name, int32_t *index) {
  int st = prob_refresh(env, lp);
  if (st != 0) return st;
  if (name == nullptr || index == nullptr) return ZRVERR_NULL_POINTER;
  const namearray *names = genconstr_kind_names(store_of(lp), GC_KIND_INDICATOR);
  int32_t k = names != nullptr ? names_find(names, name) : -1;
  if (k < 0) return ZRVERR_NAME_NOT_FOUND;
  *index = k;
  return 0;
}

void genconstr_delete_records(localenv *env, lpproblem *lp, int kind, int32_t begin, int32_t end) {
  genconstore *g = lp->lp->gencons;
  gckind &k = g->kinds[kind];
  for (int32_t i = begin; i <= end; ++i) record_free(env, kind, &k.records[i]);
  const int32_t gone = end - begin + 1;
  for (int32_t i = end + 1; i < k.count; ++i) k.records[i - gone] = k.records[i];
  if (k.names != nullptr) names_delete_range(env, k.names, begin, end);
  k.count -= gone;
  g->count -= gone;
  tick_env_charge(env, uint64_t(k.count) + uint64_t(gone));
  // The store goes with its last record.
  if (g->count == 0) genconstr_store_free(env, &lp->lp->gencons);
}

int genconstr_delete_range(localenv *env, lpproblem *lp, int kind, int32_t begin, int32_t end) {
  int st = prob_refresh(env, lp);
  if (st != 0) return st;
  const int32_t n = genconstr_count_by_kind(env, lp, nullptr, kind);
  if (begin < 0 || end >= n || begin > end) return ZRVERR_INDEX_RANGE;
  genconstr_delete_records(env, lp, kind, begin, end);
  lpq_invalidate_on_change(env, lp, PROBCHG_GENCONSTR);
  prob_type_code(lp);
  return 0;
}

int indicator_delete_range(localenv *env, lpproblem *lp, int32_t begin, int32_t end) {
  int st = prob_refresh(env, lp);
  if (st != 0) return st;
  if (lp->lp->gencons == nullptr || begin < 0 || end >= indicator_count(env, lp) || begin > end) {
    prob_type_code(lp);
    return ZRVERR_INDEX_RANGE;
  }
  genconstr_delete_records(env, lp, GC_KIND_INDICATOR, begin, end);
  if (lp->dblannos != nullptr) anno_delete_range(lp->dblannos, 4, begin, end);
  if (lp->longannos != nullptr) anno_delete_range(lp->longannos, 4, begin, end);
  lpq_invalidate_on_change(env, lp, PROBCHG_ROWS_DELETED_MARKED);
  prob_type_code(lp);
  return 0;
}
