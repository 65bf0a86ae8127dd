#include "presolve/presolve/presolve.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/env/env.h"
#include "core/params/params.h"
#include "core/problem/construct.h"
#include "core/problem/namehelp.h"
#include "core/problem/parts.h"
#include "core/problem/probrec.h"
#include "core/queries/queries.h"

namespace {

const presolvecrushops *crush_ops = nullptr;

}  // namespace

void presolve_install_crush(const presolvecrushops *ops) { crush_ops = ops; }

void presolve_free_extra(localenv *env, presolverec *pr) {
  mem_env_free(env, &pr->workbuf);
  pr->workcap = 0;
}

void presolve_free_lists(localenv *env, lpproblem *lp, int keep) {
  if (lp == nullptr || lp->presolve == nullptr) return;
  presolverec *pr = lp->presolve;
  if (keep == 0) {
    mem_env_free(env, &pr->rowbeg);
    mem_env_free(env, &pr->rowend);
    mem_env_free(env, &pr->colind);
    mem_env_free(env, &pr->rowval);
    mem_env_free(env, &pr->maxact);
  }
  mem_env_free(env, &pr->minact);
  mem_env_free(env, &pr->maxinf);
  mem_env_free(env, &pr->mininf);
  presolve_lists_drop(env, pr);
}

void presolve_free(localenv *env, lpproblem *lp) {
  if (lp == nullptr || lp->presolve == nullptr) return;
  presolverec *pr = lp->presolve;
  // A record protected while a start is being stored stays.
  if (pr->state == 2) return;
  if (pr->reduced != nullptr) prob_free(env, &pr->reduced);
  for (void **a : {reinterpret_cast<void **>(&pr->colbeg), reinterpret_cast<void **>(&pr->colend),
                   reinterpret_cast<void **>(&pr->collen), reinterpret_cast<void **>(&pr->rowind),
                   reinterpret_cast<void **>(&pr->coef), reinterpret_cast<void **>(&pr->lb),
                   reinterpret_cast<void **>(&pr->ub), reinterpret_cast<void **>(&pr->rhs),
                   reinterpret_cast<void **>(&pr->obj), reinterpret_cast<void **>(&pr->sense),
                   reinterpret_cast<void **>(&pr->ctype), reinterpret_cast<void **>(&pr->rowstat),
                   reinterpret_cast<void **>(&pr->colstat), reinterpret_cast<void **>(&pr->rowcnt),
                   reinterpret_cast<void **>(&pr->colcnt), reinterpret_cast<void **>(&pr->cmarks),
                   reinterpret_cast<void **>(&pr->rowdlo), reinterpret_cast<void **>(&pr->rowdup),
                   reinterpret_cast<void **>(&pr->boundmarks), reinterpret_cast<void **>(&pr->aggrgrowth),
                   reinterpret_cast<void **>(&pr->colname),
                   reinterpret_cast<void **>(&pr->colnamestore), reinterpret_cast<void **>(&pr->rowname),
                   reinterpret_cast<void **>(&pr->rownamestore), reinterpret_cast<void **>(&pr->crushmap),
                   reinterpret_cast<void **>(&pr->substlist), reinterpret_cast<void **>(&pr->fixedvals)})
    mem_env_free(env, a);
  for (int32_t i = 0; i < pr->nslots; ++i) {
    mem_env_free(env, &pr->slotwork[i]);
    mem_env_free(env, &pr->slotind[i]);
  }
  mem_env_free(env, &pr->slotwork);
  mem_env_free(env, &pr->slotind);
  uint64_t blocks = 0;
  for (arenablock *b = pr->arena.blocks; b != nullptr;) {
    arenablock *next = b->next;
    mem_env_free(env, &b->data);
    mem_env_free(env, &b);
    b = next;
    ++blocks;
  }
  pr->arena.blocks = nullptr;
  tick_env_charge(env, 2 * blocks);
  presolve_free_lists(env, lp, 0);
  mem_env_free(env, &lp->presolve);
}

// ---------------------------------------------------------------------------------------------
// The arena.

namespace {

constexpr int64_t REC_BYTES = static_cast<int64_t>((sizeof(reductionrec) + 7) / 8 * 8);
constexpr int64_t COMPACT_BYTES = static_cast<int64_t>((sizeof(compactrec) + 7) / 8 * 8);

bool register_block(localenv *env, presolverec *pr, void *data) {
  arenablock *node = mem_env_alloc_array<arenablock>(env, 1);
  if (node == nullptr) {
    mem_env_free_block(env, data);
    return false;
  }
  node->data = data;
  node->next = pr->arena.blocks;
  pr->arena.blocks = node;
  ++pr->arena.nblocks;
  return true;
}

// A slot of `bytes` bytes from the current record block (a new block when it has no room).
void *take_slot(localenv *env, presolverec *pr, int64_t bytes) {
  reductionarena &a = pr->arena;
  const int64_t blockbytes = static_cast<int64_t>(a.recs_per_block) * REC_BYTES;
  if (a.recblock == nullptr || a.rec_bytes_used + bytes > blockbytes) {
    char *b = static_cast<char *>(mem_env_alloc(env, static_cast<uint64_t>(blockbytes)));
    if (b == nullptr || !register_block(env, pr, b)) return nullptr;
    a.recblock = b;
    a.rec_bytes_used = 0;
  }
  void *slot = a.recblock + a.rec_bytes_used;
  a.rec_bytes_used += bytes;
  return slot;
}

template <class T>
T *take_array(localenv *env, presolverec *pr, T **block, int64_t *used, int64_t per_block, int64_t n) {
  if (*block != nullptr && *used + n < per_block) {
    T *p = *block + *used;
    *used += n;
    return p;
  }
  const int64_t size = n > per_block ? n : per_block;
  T *b = mem_env_alloc_array<T>(env, size);
  if (b == nullptr || !register_block(env, pr, b)) return nullptr;
  *block = b;
  *used = n;
  return b;
}

// A slot with n index and value slots, not linked anywhere.
template <class R> R *alloc_entry(localenv *env, presolverec *pr, int32_t n, int64_t bytes) {
  if (n < 0) return nullptr;
  int32_t *ind = nullptr;
  double *val = nullptr;
  if (n > 0) {
    ind = take_array(env, pr, &pr->arena.indblock, &pr->arena.inds_used, pr->arena.inds_per_block, n);
    if (ind == nullptr) return nullptr;
    val = take_array(env, pr, &pr->arena.valblock, &pr->arena.vals_used, pr->arena.vals_per_block, n);
    if (val == nullptr) return nullptr;
  }
  R *r = static_cast<R *>(take_slot(env, pr, bytes));
  if (r == nullptr) return nullptr;
  std::memset(static_cast<void *>(r), 0, sizeof(R));
  r->ind = ind;
  r->val = val;
  return r;
}

}  // namespace

reductionrec *presolve_alloc_reduction(localenv *env, presolverec *pr, int32_t n) {
  return alloc_entry<reductionrec>(env, pr, n, REC_BYTES);
}

int presolve_take_reduction(localenv *env, presolverec *pr, int32_t n, reductionrec **out) {
  // A stack record always takes a full slot, also where MIP mode spaces list entries compactly.
  reductionrec *r = alloc_entry<reductionrec>(env, pr, n, REC_BYTES);
  if (out != nullptr) *out = r;
  if (r == nullptr) return ZRVERR_NO_MEMORY;
  r->next = pr->stack;
  pr->stack = r;
  return 0;
}

int presolve_take_list_entry(localenv *env, presolverec *pr, int32_t n, compactrec **out) {
  compactrec *r = alloc_entry<compactrec>(env, pr, n, pr->mipmode ? COMPACT_BYTES : REC_BYTES);
  if (out != nullptr) *out = r;
  if (r == nullptr) return ZRVERR_NO_MEMORY;
  r->next = pr->collist;
  pr->collist = r;
  return 0;
}

int presolve_push_reduction(localenv *env, presolverec *pr, int32_t n, reductionrec **out, int32_t kind,
                            int32_t index, double d0, double d1, double d2, int32_t count) {
  reductionrec *r = nullptr;
  int st = presolve_take_reduction(env, pr, n, &r);
  if (out != nullptr) *out = r;
  if (st != 0) return st;
  r->kind = kind;
  r->index = index;
  r->count = count;
  r->d0 = d0;
  r->d1 = d1;
  r->d2 = d2;
  return 0;
}

int presolve_push_fixed_value(localenv *env, presolverec *pr, int32_t col, double v, double d0) {
  return presolve_push_reduction(env, pr, 0, nullptr, RED_FIXED_VALUE, col, d0, v, v, 0);
}

int presolve_fix_column(localenv *env, presolverec *pr, int32_t col, double v) {
  int32_t &st = pr->colstat[col];
  if (st != CSTAT_DUP_MEMBER && st != CSTAT_MERGED) {
    if (col < pr->probcols && pr->origin == 0 && pr->problb != nullptr) {
      if (std::fabs(pr->problb[col] - v) <= 1e-10) {
        pr->lb[col] = pr->problb[col];
        st = CSTAT_FIX_LOWER;
        return 0;
      }
      if (std::fabs(pr->probub[col] - v) <= 1e-10) {
        pr->ub[col] = pr->probub[col];
        st = CSTAT_FIX_UPPER;
        return 0;
      }
    }
    st = CSTAT_FIXED;
  }
  compactrec *e = nullptr;
  int s = presolve_take_list_entry(env, pr, 0, &e);
  if (s != 0) return s;
  e->col = col;
  e->count = -1;
  e->value = v;
  return 0;
}

int presolve_push_compact_record(localenv *env, presolverec *pr, int32_t col, int32_t n, const int32_t *ind,
                                 const double *val, double value, compactrec **out) {
  compactrec *e = nullptr;
  int s = presolve_take_list_entry(env, pr, n, &e);
  if (out != nullptr) *out = e;
  if (s != 0) return s;
  e->col = col;
  e->count = n;
  e->value = value;
  if (n > 0) {
    std::memcpy(e->ind, ind, static_cast<size_t>(n) * sizeof(int32_t));
    std::memcpy(e->val, val, static_cast<size_t>(n) * sizeof(double));
  }
  tick_env_charge(env, 2 * static_cast<uint64_t>(n));
  return 0;
}

int presolve_push_col_reduction(localenv *env, presolverec *pr, int32_t index, int32_t kind, int32_t count,
                                const int32_t *live, double d0, double d1, double d2, const int64_t *starts,
                                const int64_t *ends, const int32_t *lineind, const double *lineval, int position) {
  reductionrec *r = nullptr;
  int st = presolve_take_reduction(env, pr, count > 0 ? count : 0, &r);
  if (st != 0) return st;
  if (position >= 0 && pr->colstat[index] != CSTAT_DUP_MEMBER) {
    const double e = position == 0 ? d1 : position == 1 ? d2 : 0.0;
    int32_t s = CSTAT_FIXED;
    if (index < pr->probcols - pr->appended && pr->problb != nullptr) {
      if (std::fabs(pr->problb[index] - e) < 1e-10)
        s = CSTAT_RED_LOWER;
      else if (std::fabs(pr->probub[index] - e) < 1e-10)
        s = CSTAT_RED_UPPER;
    }
    pr->colstat[index] = s;
  }
  r->kind = kind;
  r->index = index;
  r->count = count > 0 ? count : 0;
  r->d0 = d0;
  r->d1 = d1;
  r->d2 = d2;
  if (count > 0) {
    int32_t k = 0;
    uint64_t scanned = 0;
    for (int64_t t = starts[index]; t < ends[index] && k < count; ++t, ++scanned) {
      if (live[lineind[t]] > 0) {
        r->ind[k] = lineind[t];
        r->val[k++] = lineval[t];
      }
    }
    r->count = k;
    tick_env_charge(env, 6 * scanned + 3 * static_cast<uint64_t>(k));
  }
  return 0;
}

// ---------------------------------------------------------------------------------------------
// Messages and names.

bool presolve_messages_on(localenv *env, const presolverec *pr) {
  return pr->origin == 0 && param_int_or(env, PARAM_h1043, 1) != 0;
}

const char *presolve_colname(const presolverec *pr, int32_t j, char *buf) {
  return prob_colname_or_default(pr->colname, pr->cols, j, buf);
}

const char *presolve_rowname(const presolverec *pr, int32_t i, char *buf) {
  return prob_rowname_or_default(pr->rowname, pr->rows, i, buf);
}

lpproblem *presolve_reduced_problem(const lpproblem *lp) {
  return lp != nullptr && lp->presolve != nullptr ? lp->presolve->reduced : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Restart data, reuse test and the part of the problem's parts table.

int lpq_prob_has_restart_data(const lpproblem *lp) {
  if (!lpq_prob_is_valid(lp)) return 0;
  const presolverec *pr = lp->presolve;
  if (pr != nullptr && pr->state != 0) return 1;
  int st = lp->solstat;
  if (st == 1 || st == 2 || st == 3 || st == 5) return 0;
  if (pr == nullptr) return 1;
  const lpproblem *red = pr->reduced;
  if (red == nullptr) return 0;
  if (lpq_prob_is_valid(red) && red->start != nullptr &&
      ((red->start->cstat != nullptr && red->start->rstat != nullptr) ||
       (red->start->x != nullptr && red->start->slack != nullptr)))
    return 1;
  return pr->carried != 0 ? 1 : 0;
}

int lpq_presolve_settings_match(const localenv *env, const lpproblem *lp, int method) {
  if (!lpq_prob_has_presolve(lp)) return 0;
  localenv *e = const_cast<localenv *>(env);
  const presolvesnapshot &s = lp->presolve->snap;
  if (s.presolve != param_int_or(e, PARAM_Preprocessing_Presolve, 0)) return 0;
  if (s.numpass != param_int_or(e, PARAM_Preprocessing_NumPass, 0)) return 0;
  if (s.aggregator != param_int_or(e, PARAM_Preprocessing_Aggregator, 0)) return 0;
  if (s.dependency != param_int_or(e, PARAM_Preprocessing_Dependency, 0)) return 0;
  if (s.fill != param_long_or(e, PARAM_Preprocessing_Fill, 0)) return 0;
  if (s.dual != param_int_or(e, PARAM_Preprocessing_Dual, 0)) return 0;
  if (s.reduce != param_int_or(e, PARAM_Preprocessing_Reduce, 0)) return 0;
  if (s.linear != param_int_or(e, PARAM_Preprocessing_Linear, 0)) return 0;
  if (!(s.h3031 == param_double_or(e, PARAM_h3031, 0.0))) return 0;  // a NaN never matches
  if (s.h1126 != param_int_or(e, PARAM_h1126, 0)) return 0;
  if (s.qtolin != param_int_or(e, PARAM_Preprocessing_QToLin, 0)) return 0;
  if (s.target != param_int_or(e, PARAM_OptimalityTarget, 0)) return 0;
  if (s.h1125 != param_int_or(e, PARAM_h1125, 0)) return 0;
  return method == LPQ_ANY_METHOD || method == lp->presolve->method ? 1 : 0;
}

namespace {

void presolve_discard(localenv *env, lpproblem *lp, int action) {
  if (action != PARTDO_PRESOLVE_SEARCH) {
    presolve_free(env, lp);
  } else if (lp != nullptr && lp->presolve != nullptr && lp->presolve->reduced != nullptr) {
    prob_part_discard(env, lp->presolve->reduced, PART_MIP, PARTDO_MIP_SEARCH);
  }
}

int64_t presolve_ask(const lpproblem *lp, int question, int64_t) {
  const presolverec *pr = lp->presolve;
  if (pr == nullptr) return 0;
  switch (question) {
    case PARTASK_PRESOLVE_STATE: return pr->state;
    case PARTASK_PRESOLVE_REDUCE: return pr->snap.reduce;
    default: return 0;
  }
}

// Values of a start given to the problem follow into the presolved model, which starts its next
// run there (statuses do not); the record is protected while the start is stored, or dropped
// to state 0 when the values could not follow.
int carry_start(localenv *env, lpproblem *lp, const double *cprim, const double *rdual) {
  presolverec *pr = lp->presolve;
  int carried = 0;
  lpproblem *red = pr->reduced;
  double *px = nullptr, *ppi = nullptr;
  if ((cprim != nullptr || rdual != nullptr) && !lpq_prob_is_valid(red)) {
    carried = ZRVERR_NO_PROBLEM;
  } else if ((cprim != nullptr || rdual != nullptr) && crush_ops == nullptr) {
    carried = ZRVERR_UNSUPPORTED_OPERATION;
  } else {
    if (cprim != nullptr) {
      px = mem_env_alloc_array<double>(env, red->lp->cols);
      carried = px == nullptr ? ZRVERR_NO_MEMORY : crush_ops->crushx(env, lp, cprim, px);
    }
    if (carried == 0 && rdual != nullptr) {
      ppi = mem_env_alloc_array<double>(env, red->lp->rows);
      carried = ppi == nullptr ? ZRVERR_NO_MEMORY : crush_ops->crushpi(env, lp, rdual, ppi);
    }
    if (carried == 0 && (px != nullptr || ppi != nullptr))
      carried = lpq_store_start(env, red, nullptr, nullptr, px, nullptr, nullptr, ppi, 0);
  }
  mem_env_free(env, &px);
  mem_env_free(env, &ppi);
  pr->state = carried == 0 ? 2 : 0;
  return carried;
}

int presolve_edited(localenv *env, lpproblem *lp, const probedit *e) {
  if (lp->presolve == nullptr) return 0;
  switch (e->kind) {
    case PROBEDIT_PRESOLVE_STATE: lp->presolve->state = e->flag; return 0;
    case PROBEDIT_START_COPIED: return lp->presolve->state != 0 ? carry_start(env, lp, e->x, e->pi) : 0;
    default: return 0;
  }
}

lpproblem *presolve_held(const lpproblem *lp) { return lp->presolve != nullptr ? lp->presolve->reduced : nullptr; }

const probpartops presolve_part = {"presolve",    presolve_free,    presolve_discard, presolve_ask,
                                   nullptr,       presolve_edited,  presolve_held, nullptr};
const bool registered = prob_part_register(PART_PRESOLVE, &presolve_part);

}  // namespace
