// Strong branching: for basic candidate columns of an optimally solved LP, the objective that a
// limited dual simplex run reaches after the column's bound is moved down (upper bound to the floor
// of its value) and up (lower bound to the next integer). Every branch starts from the root basis
// and a copy of the root factorization; the problem is handed back exactly as it came.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "core/env/env.h"
#include "core/env/memory.h"
#include "core/env/status.h"
#include "core/envlife/limits.h"
#include "core/params/params.h"
#include "core/problem/modify.h"
#include "core/problem/probrec.h"
#include "core/queries/queries.h"
#include "core/threads/threads.h"
#include "core/text/chan.h"
#include "core/util/minselect.h"
#include "lp/dual/dual.h"
#include "lp/factor/factor.h"
#include "lp/primal/primal.h"
#include "lp/simplex/simplex.h"
#include "lp/splx/splx.h"
#include "lp/splx/states.h"

namespace {

constexpr double kInf = 1e20;
constexpr double kNoLimit = 1e75;
// 2100000000: "none" for the look-ahead limit and "all" for the dual state's recompute request.
constexpr int32_t kNoLookahead = 2100000000;
// Change kind that drops the run's factor object, solution record and row-wise copy.
constexpr int kChangeDropRun = 46;

// Parameters a call changes, put back on every way out.
struct sbparams {
  genparams *g;
  int32_t advance, dgradient, refactor, h1017;
  int64_t itlimit;
  double upperobj, lowerobj;
  explicit sbparams(genparams *gp)
      : g(gp), advance(gp->Advance), dgradient(gp->Simplex_DGradient), refactor(gp->Simplex_Refactor),
        h1017(gp->h1017), itlimit(gp->Simplex_Limits_Iterations), upperobj(gp->Simplex_Limits_UpperObj),
        lowerobj(gp->Simplex_Limits_LowerObj) {}
  ~sbparams() {
    g->Advance = advance;
    g->Simplex_DGradient = dgradient;
    g->Simplex_Refactor = refactor;
    g->h1017 = h1017;
    g->Simplex_Limits_Iterations = itlimit;
    g->Simplex_Limits_UpperObj = upperobj;
    g->Simplex_Limits_LowerObj = lowerobj;
  }
  sbparams(const sbparams &) = delete;
  sbparams &operator=(const sbparams &) = delete;
};

// Bytes of a basis-carrying solution record's value block up to the end of its status array.
int64_t soln_block_bytes(const lpproblem *p) {
  const solnrec *s = p->soln;
  const lpdata *d = p->lp;
  const int64_t statuses = 3 * int64_t{d->rows} + d->colcap;
  return reinterpret_cast<const char *>(s->cstat + statuses) - static_cast<const char *>(s->block);
}

// Scalar words of a solution record that a run changes.
void copy_soln_words(solnrec *to, const solnrec *from) {
  to->basicdata = from->basicdata;
  to->present = from->present;
  to->status = from->status;
  to->method = from->method;
  to->pfeas = from->pfeas;
  to->dfeas = from->dfeas;
  std::memcpy(to->counters, from->counters, sizeof(to->counters));
  to->objval = from->objval;
  to->dbl_b = from->dbl_b;
  to->dbl_c = from->dbl_c;
  to->dbl_d = from->dbl_d;
  std::memcpy(to->infeas, from->infeas, sizeof(to->infeas));
  to->dualstale = from->dualstale;
  to->lastleaving = from->lastleaving;
  to->dsbcount = from->dsbcount;
}

dualnormrec *norm_record(lpproblem *p) { return p->dual != nullptr ? p->dual->normrec : nullptr; }

// Dual norms into the dual state (present): the given ones, or unit norms without any.
void put_norms(lpproblem *p, const double *norms) {
  dualnormrec *rec = norm_record(p);
  if (rec == nullptr || rec->norms == nullptr) return;
  const int32_t m = p->lp->rows;
  if (norms != nullptr)
    std::memcpy(rec->norms, norms, static_cast<size_t>(m) * sizeof(double));
  else
    for (int32_t i = 0; i < m; ++i) rec->norms[i] = 1.0;
  sort_minselect_reset(&rec->sel);
  rec->valid = 1;
}

double branch_objective(localenv *env, lpproblem *p, double fallback) {
  double v = fallback;
  if (sol_get_objval(env, p, &v) != 0) return fallback;
  return v;
}

}  // namespace

double splx_sb_cutoff(double base, double sense, double upperobj, double lowerobj) {
  double scale = 1.0;
  while (scale < std::fabs(base)) scale *= 10.0;
  double cutoff = sense * 1e5 * scale;
  if (sense > 0 && cutoff > upperobj) cutoff = upperobj + std::fabs(upperobj) * 1e-10;
  if (sense < 0 && lowerobj > cutoff) cutoff = lowerobj - std::fabs(lowerobj) * 1e-10;
  return cutoff;
}

int splx_sb_status(int *status, localenv *env, lpproblem *p, int *aborted) {
  int st = *status;
  if (st == 0) {
    if (p->solstat == ZRV_STOP_ABORTED) {
      st = ZRVERR_STRONG_BRANCH_ABORTED;
    } else {
      const int stop = env_check_abort(env);
      switch (stop) {
        case ZRV_STOP_TIME_LIMIT: st = ZRVERR_STRONG_BRANCH_TIME_LIM; break;
        case ZRV_STOP_DETTIME_LIMIT: st = ZRVERR_STRONG_BRANCH_DETTIME_LIM; break;
        case ZRV_STOP_ABORTED: st = ZRVERR_STRONG_BRANCH_ABORTED; break;
        default: st = stop; break;
      }
    }
  }
  *status = st;
  if (st != 0 && aborted != nullptr) *aborted = 1;
  return st;
}

int splx_sb_status_noflag(int *status, localenv *env, lpproblem *p) { return splx_sb_status(status, env, p, nullptr); }

void splx_sb_set_bounds(lpproblem *p, int32_t j, double lower, double upper) {
  lpdata *d = p->lp;
  if (j < 0 || j >= d->colswithranges) return;
  d->lb[j] = lower;
  d->ub[j] = upper;
  // The next run classifies the bounds again (fixed and free columns, the fixed-column list).
  if (p->splx != nullptr) p->splx->classified = 0;
}

int splx_sb_restore_root(localenv *env, lpproblem *p, const factorobj *factor, const solnrec *root,
                         int64_t blockbytes, const double *dnorms) {
  if (p->soln == nullptr) {
    const int st = prob_solution_init(env, p, 2);
    if (st != 0) return st;
  }
  solnrec *s = p->soln;
  if (s->block == nullptr || soln_block_bytes(p) != blockbytes) return ZRVERR_NO_MEMORY;
  std::memcpy(s->block, root->block, static_cast<size_t>(blockbytes));
  copy_soln_words(s, root);
  tickcounter *tc = tick_env_counter(env);
  splx_indexlist_clear(&s->list1, tc);
  splx_indexlist_clear(&s->list2, tc);
  // The branch's bounds go into the basic-bound arrays when the run loads them.
  s->basicdata = 0;
  const int st = factor_restore(env, p, factor);
  if (st != 0) {
    lpq_invalidate_on_change(env, p, kChangeDropRun);
    return st;
  }
  put_norms(p, dnorms);
  // The row-wise copy carries the last branch's bound flips: built again for the root statuses.
  primal_rowwise_mark_stale(p);
  // The keys and basic values belong to the last branch's basis: computed again from the root's.
  if (p->dual != nullptr) {
    p->dual->keysvalid = 0;
    p->dual->recompute = kNoLookahead;
  }
  splx_charge(tc, blockbytes / 8 + factor_lu_size(factor));
  return 0;
}

namespace {

// Values of one core call.
struct sbrun {
  explicit sbrun(localenv *e) : env(e), dnorms(e), position(e) {}
  localenv *env;
  lpproblem *p = nullptr;
  double sense = 1.0;
  double base = 0.0;
  double cutoff = 0.0;
  double markowitz = 0.01;
  int64_t *itotal = nullptr;
  int aborted = 0;
  // root state taken out of the problem
  bool taken = false;
  solnrec *rootsoln = nullptr;
  factorobj *rootfactor = nullptr;
  int32_t rootstat = 0;
  int64_t blockbytes = 0;
  mem_array<double> dnorms;
  bool hasdnorms = false;
  mem_array<int32_t> position;  // basis position of each column, -1 when nonbasic
  // the run state the driver keeps in the LP data (adapted tolerances)
  double primaltol = 0, dualtol = 0;
  int32_t toladapt = 0;
};

void put_run_words(const sbrun &r) {
  lpdata *d = r.p->lp;
  d->primaltol = r.primaltol;
  d->dualtol = r.dualtol;
  d->toladapt = r.toladapt;
}

int run_driver(sbrun &r) {
  localenv *env = r.env;
  double markowitz = r.markowitz;
  int rerunok = 0;
  int st = dual_simplex_driver(env, r.p, 0, 0, 0, nullptr, env->gen->Simplex_DGradient, &markowitz, 0, &rerunok, 0);
  splx_sb_status(&st, env, r.p, &r.aborted);
  if (r.p->soln != nullptr && r.itotal != nullptr) *r.itotal += r.p->soln->counters[SOLN_CTR_SIMPLEX];
  return st;
}

// One branch of column c with the given bounds: its objective in *obj. 0 or the failing status.
int solve_branch(sbrun &r, int32_t c, double lower, double upper, int limitsoff, double *obj) {
  localenv *env = r.env;
  lpproblem *p = r.p;
  genparams *g = env->gen;
  const double oldlo = p->lp->lb[c], oldhi = p->lp->ub[c];
  const double savedlower = g->Simplex_Limits_LowerObj, savedupper = g->Simplex_Limits_UpperObj;
  put_run_words(r);
  int st = splx_sb_restore_root(env, p, r.rootfactor, r.rootsoln, r.blockbytes,
                                r.hasdnorms ? r.dnorms.get() : nullptr);
  if (st != 0) return st;
  splx_sb_set_bounds(p, c, lower, upper);
  if (limitsoff) {
    g->Simplex_Limits_LowerObj = -kNoLimit;
    g->Simplex_Limits_UpperObj = kNoLimit;
  }
  st = run_driver(r);
  g->Simplex_Limits_LowerObj = savedlower;
  g->Simplex_Limits_UpperObj = savedupper;
  bool second = false;
  if (st == 0 && !sol_is_dual_feasible(p)) {
    // A run that stopped before dual feasibility continues once with the objective limits off.
    second = true;
    g->Simplex_Limits_LowerObj = kNoLimit;
    g->Simplex_Limits_UpperObj = -kNoLimit;
    st = run_driver(r);
    g->Simplex_Limits_LowerObj = savedlower;
    g->Simplex_Limits_UpperObj = savedupper;
  }
  if (st == 0) {
    const int32_t stat = p->solstat;
    if (stat == ZRV_STATUS_INFEASIBLE)
      *obj = r.sense * kNoLimit;
    else if (stat == ZRV_STATUS_OBJECTIVE_LIMIT && !second)
      *obj = r.cutoff;
    else
      *obj = branch_objective(env, p, r.base);
    if (stat != ZRV_STATUS_INFEASIBLE && !sol_is_dual_feasible(p)) *obj = r.base;
  }
  splx_sb_set_bounds(p, c, oldlo, oldhi);
  return st;
}

// Takes the root solution record and factor object out of the problem, with copies of the dual
// norms and the basis positions; the branches work on a fresh record and factor object.
int take_root(sbrun &r) {
  localenv *env = r.env;
  lpproblem *p = r.p;
  const lpdata *d = p->lp;
  const int32_t m = d->rows;
  if (p->soln == nullptr || p->soln->block == nullptr || p->factor == nullptr) return ZRVERR_NOT_OPTIMAL;
  dualnormrec *rec = norm_record(p);
  if (rec != nullptr && rec->valid && rec->norms != nullptr) {
    if (r.dnorms.resize(std::max(m, 1)) != 0) return ZRVERR_NO_MEMORY;
    std::memcpy(r.dnorms.get(), rec->norms, static_cast<size_t>(m) * sizeof(double));
    r.hasdnorms = true;
  }
  if (r.position.resize(std::max(d->basecols, 1)) != 0) return ZRVERR_NO_MEMORY;
  for (int32_t j = 0; j < d->basecols; ++j) r.position[j] = -1;
  for (int32_t i = 0; i < m; ++i) {
    const int32_t j = p->soln->head[i];
    if (j >= 0 && j < d->basecols) r.position[j] = i;
  }
  r.blockbytes = soln_block_bytes(p);
  r.primaltol = d->primaltol;
  r.dualtol = d->dualtol;
  r.toladapt = d->toladapt;
  r.rootsoln = p->soln;
  r.rootfactor = p->factor;
  r.rootstat = p->solstat;
  p->soln = nullptr;
  p->factor = nullptr;
  r.taken = true;
  splx_charge(tick_env_counter(env), 2 * int64_t{m} + d->basecols);
  return prob_solution_init(env, p, 2);
}

// Puts the root state back (on every path) and saves the root basis as the advanced start.
int put_back_root(sbrun &r, int status) {
  localenv *env = r.env;
  lpproblem *p = r.p;
  if (!r.taken) return status;
  lpq_invalidate_on_change(env, p, kChangeDropRun);
  factor_free_any(env, p);
  prob_free_solution(env, p);
  p->soln = r.rootsoln;
  p->factor = r.rootfactor;
  p->solstat = r.rootstat;
  put_run_words(r);
  r.taken = false;
  // The bounds are as before; the next run classifies them again.
  if (p->splx != nullptr) p->splx->classified = 0;
  if (r.hasdnorms) put_norms(p, r.dnorms.get());
  if (sol_has_simplex_solution(p)) {
    const int st = splx_save_start(env, p, r.hasdnorms ? r.dnorms.get() : nullptr);
    if (st != 0 && status == 0) return st;
  }
  return status;
}

int branch_candidates(sbrun &r, const int32_t *cand, int32_t e, double *down, double *up, int limitsoff) {
  localenv *env = r.env;
  lpproblem *p = r.p;
  const lpdata *d = p->lp;
  for (int32_t k = 0; k < e; ++k) {
    const int32_t c = cand[k];
    if (c < 0 || c >= d->cols) {
      chan_printf(env, env->channels[CHAN_ERROR], err_format(env, ZRVERR_COL_INDEX_RANGE), static_cast<long long>(c));
      return -ZRVERR_COL_INDEX_RANGE;
    }
    const int32_t pos = r.position[c];
    if (pos < 0) {
      down[k] = up[k] = -(r.sense * kInf);
      continue;
    }
    const double scale = lpq_prob_is_scaled(p) && d->colscale_inuse != nullptr ? d->colscale_inuse[c] : 1.0;
    const double x = r.rootsoln->value[pos] / scale;
    const double lo = d->lb[c], hi = d->ub[c];
    int st = solve_branch(r, c, lo, std::max(lo, std::floor(x) * scale), limitsoff, &down[k]);
    if (st != 0) return st;
    st = solve_branch(r, c, std::min(hi, (std::floor(x) + 1.0) * scale), hi, limitsoff, &up[k]);
    if (st != 0) return st;
    if (r.sense * down[k] >= r.sense * r.cutoff && r.sense * up[k] >= r.sense * r.cutoff) break;
  }
  return 0;
}

}  // namespace

int splx_strongbranch_core(localenv *env, lpproblem *p, const sosset *sos, const indicatortable *indicators,
                           const char *ctype, const int32_t *cand, double inttol, int32_t e, double *down,
                           double *up, int32_t *downcnt, int32_t *upcnt, const char *hints, const int32_t *sosidx,
                           const int64_t *sospos, int32_t u, double *left, double *right, int32_t *leftcnt,
                           int32_t *rightcnt, int64_t itlim, int32_t lookahead, int32_t limitsoff, int64_t *itotal) {
  (void)inttol;
  (void)sosidx;
  (void)sospos;
  (void)left;
  (void)right;
  if (itotal != nullptr) *itotal = 0;
  // The search's extensions (SOS items, indicators, counting mode, direction hints, look-ahead)
  // come with the MIP support data; until then such a request is refused untouched.
  if (sos != nullptr || indicators != nullptr || ctype != nullptr || downcnt != nullptr || upcnt != nullptr ||
      hints != nullptr || u > 0 || leftcnt != nullptr || rightcnt != nullptr || lookahead < kNoLookahead)
    return ZRVERR_UNSUPPORTED_OPERATION;
  if (e < 0 || (e > 0 && (cand == nullptr || down == nullptr || up == nullptr))) return ZRVERR_BAD_ARGUMENT;
  if (p->solstat != ZRV_STATUS_OPTIMAL && p->solstat != ZRV_STATUS_OPTIMAL_UNSCALED_INFEASIBLE)
    return ZRVERR_NOT_OPTIMAL;
  genparams *g = env->gen;
  sbparams saved(g);
  sbrun r(env);
  r.p = p;
  r.itotal = itotal;
  // Pricing: steepest edge from the root norms when there are any.
  if (lpq_prob_has_dnorms(p)) {
    if (g->Simplex_DGradient < 2 || g->Simplex_DGradient > 4) g->Simplex_DGradient = 4;
  } else {
    g->Simplex_DGradient = 5;
  }
  // A branch reaches its iteration limit before a refactorization falls due.
  int32_t interval = 0, automatic = 0;
  prob_refactor_interval(env, &interval, &automatic);
  if (interval < itlim && itlim <= 200) g->Simplex_Refactor = static_cast<int32_t>(itlim + 1);
  g->Advance = 1;
  g->h1017 = 0;
  r.markowitz = g->Simplex_Tolerances_Markowitz;
  if (g->Emphasis_Numerical != 0 && r.markowitz == 0.01) r.markowitz = 0.9;
  // Root re-solve: from the optimal basis it only builds the factorization and the norms.
  int status = run_driver(r);
  if (status != 0) return status;
  if (p->solstat != ZRV_STATUS_OPTIMAL && p->solstat != ZRV_STATUS_OPTIMAL_UNSCALED_INFEASIBLE)
    return ZRVERR_NOT_OPTIMAL;
  if (p->soln == nullptr) return ZRVERR_NOT_OPTIMAL;
  if (p->soln->list1.length > 0 || p->soln->list2.length > 0 || p->soln->dsbcount > 0)
    return ZRVERR_NO_BASIC_SOLUTION;
  r.sense = p->lp->objsen < 0 ? -1.0 : 1.0;
  r.base = branch_objective(env, p, p->soln->objval);
  for (int32_t k = 0; k < e; ++k) down[k] = up[k] = r.base;
  r.cutoff = splx_sb_cutoff(r.base, r.sense, saved.upperobj, saved.lowerobj);
  g->Simplex_Limits_Iterations = itlim;
  g->h1017 = 3;
  status = take_root(r);
  if (status == 0) status = branch_candidates(r, cand, e, down, up, limitsoff);
  return put_back_root(r, status);
}

int splx_strongbranch(localenv *env, lpproblem *p, const int32_t *cand, int32_t cnt, double *down, double *up,
                      int64_t itlim) {
  if (env == nullptr) return ZRVERR_NO_ENVIRONMENT;
  if (p == nullptr || p->lp == nullptr) return ZRVERR_NO_PROBLEM;
  int status = prob_refresh(env, p);
  if (status != 0) return status;
  status = splx_refuse_kind(p);
  if (status != 0) return status;
  if (cnt < 0) return ZRVERR_BAD_ARGUMENT;
  if (cnt == 0) {
    chan_printf(env, env->channels[CHAN_WARNING], "Warning:  Variable list empty.\n");
    return 0;
  }
  genparams *g = env->gen;
  // Every factorization of the call keeps the value width of the root factorization.
  const int32_t saved1093 = g->h1093;
  g->h1093 = p->factor != nullptr && p->factor->extended != 0 ? 1 : -1;
  const int32_t saved1017 = g->h1017;
  g->h1017 = 0;
  status = dual_simplex_entry(env, p, nullptr);
  g->h1017 = saved1017;
  weightsave weights{};
  bool weightssaved = false;
  if (status == 0 && p->dual != nullptr) {
    status = splx_weights_save(env, &p->dual->weights, &weights);
    weightssaved = status == 0;
  }
  // Several threads need a problem copy each in its own environment; until the clone
  // environments exist the candidates are evaluated on the calling thread.
  if (status == 0)
    status = splx_strongbranch_core(env, p, nullptr, nullptr, nullptr, cand, 0.0, cnt, down, up, nullptr, nullptr,
                                    nullptr, nullptr, nullptr, 0, nullptr, nullptr, nullptr, nullptr, itlim,
                                    kNoLookahead, 0, nullptr);
  g->h1093 = saved1093;
  if (weightssaved) {
    if (p->dual != nullptr)
      splx_weights_restore(env, &p->dual->weights, &weights);
    else
      mem_env_free(env, &weights.weight);
  }
  return status;
}
