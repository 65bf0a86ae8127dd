// Predicates on environments and problems: the one place that answers which kind a problem is,
// what it carries and whether its solution is usable. They read fields only; the few that scan
// charge the elements examined to the caller's tick counter.
#include "core/env/env.h"
#include "core/params/params.h"
#include "core/problem/cache.h"
#include "core/problem/parts.h"
#include "core/problem/probrec.h"
#include "core/problem/probquery.h"
#include "core/threads/callbacks.h"

namespace {

bool valid(const lpproblem *lp) { return lp != nullptr && lp->lp != nullptr && lp->self == lp; }
int type_of(const lpproblem *lp) { return lp->probtype; }
bool in_mip(int t) { return t == 1 || t == 7 || t == 11; }
bool in_qp_class(int t) { return t == 5 || t == 7 || t == 8 || t == 9; }
bool in_qcp_class(int t) { return t >= 10 && t <= 13; }
bool in_fixed(int t) { return t == 3 || t == 8 || t == 13; }
bool simplex_method(int m) { return m == 1 || m == 2 || (m >= 8 && m <= 10); }

// The solution record is the simplex module's: it answers for it.
bool has_soln(const lpproblem *lp) { return lp != nullptr && lp->soln != nullptr; }
int64_t ask_soln(const lpproblem *lp, int question) {
  return has_soln(lp) ? prob_part_ask(lp, PART_SOLUTION, question) : 0;
}
int method_of(const lpproblem *lp) { return static_cast<int>(ask_soln(lp, PARTASK_SOLN_METHOD)); }
bool present(const lpproblem *lp) { return ask_soln(lp, PARTASK_SOLN_PRESENT) != 0; }
bool decomposed(const lpproblem *lp) {
  return lp != nullptr && prob_part_ask(lp, PART_BENDERS, PARTASK_BENDERS_DECOMPOSED) != 0;
}
const startrec *start_of(const lpproblem *lp) { return valid(lp) ? lp->start : nullptr; }

int resolve(const lpproblem *lp, lpproblem **out) {
  if (lp == nullptr) return 0;
  if (in_fixed(lp->probtype)) {
    lpproblem *child = lp->fixedchild;
    if (out != nullptr) *out = child;
    return valid(child) ? 1 : 0;
  }
  return valid(lp) ? 1 : 0;
}

// The usable-solution test with the final status test given.
template <class StatusTest> int usable(const lpproblem *lp, StatusTest ok) {
  if (lp == nullptr || !has_soln(lp)) return 0;
  bool qpc = valid(lp) && in_qp_class(lp->probtype);
  const int m = method_of(lp);
  const bool pres = present(lp);
  bool go = false;
  if (!qpc && simplex_method(m) && pres) go = true;
  else if (qpc && (m == 1 || m == 2) && pres) go = true;
  else if ((m == 11 || m == 14) && pres) go = true;
  else if (decomposed(lp) && pres) go = true;
  else if (m == 4 && pres) go = true;
  return go && ok(lp->solstat) ? 1 : 0;
}

}  // namespace

// ---- environment ------------------------------------------------------------------------------

int lpq_env_is_valid(const localenv *env) { return env != nullptr && env->gen != nullptr && env->self == env; }

int lpq_env_target_nonconvex(const localenv *env) {
  int32_t target = param_int_or(env, PARAM_OptimalityTarget, 0);
  return param_int_or(env, PARAM_h1125, 0) == 0 && (target == 2 || target == 3);
}

int lpq_env_has_info_callbacks(const localenv *env) {
  const auto *mip = env->mip;
  return mip != nullptr && (mip->mipcallback.func != nullptr || mip->infocallback.func != nullptr ||
                            mip->mipslots[CB_MIP_DRIVER_INDEX].func != nullptr);
}

int lpq_env_has_control_callbacks(const localenv *env) {
  if (env->gen != nullptr && env->gen->lpcallback.func != nullptr) return 1;
  const auto *mip = env->mip;
  if (mip == nullptr) return 0;
  if (mip->mipcallback.func != nullptr) return 1;
  // The engine-side slots of branch, branch-without-solution, node, heuristic, incumbent, solve,
  // lazy-constraint, user-cut and delete-node callbacks.
  for (int k = 0; k < CB_MIP_CONTROL_COUNT; ++k)
    if (mip->mipslots[CB_MIP_CONTROL_FIRST + k].func != nullptr) return 1;
  return 0;
}

// ---- problem kinds ----------------------------------------------------------------------------

int lpq_prob_is_valid(const lpproblem *lp) { return valid(lp); }
int lpq_prob_is_mip(const lpproblem *lp) { return valid(lp) && in_mip(type_of(lp)); }
int lpq_prob_check_mip(const lpproblem *lp) { return lpq_prob_is_mip(lp) ? 0 : ZRVERR_NOT_MIP; }
int lpq_prob_is_milp_or_fixed(const lpproblem *lp) { return valid(lp) && (type_of(lp) == 1 || type_of(lp) == 3); }
int lpq_prob_is_qp(const lpproblem *lp) { return valid(lp) && type_of(lp) == 5; }
int lpq_prob_is_qp_class(const lpproblem *lp) { return valid(lp) && in_qp_class(type_of(lp)); }
int lpq_prob_is_miqp_or_fixed(const lpproblem *lp) { return valid(lp) && (type_of(lp) == 7 || type_of(lp) == 8); }
int lpq_prob_is_qcp_class(const lpproblem *lp) { return valid(lp) && in_qcp_class(type_of(lp)); }
int lpq_prob_is_miqcp_or_fixed(const lpproblem *lp) {
  return valid(lp) && (type_of(lp) == 11 || type_of(lp) == 13);
}
int lpq_prob_is_not_fixed(const lpproblem *lp) { return valid(lp) && !in_fixed(type_of(lp)); }

int lpq_prob_resolve(const lpproblem *lp, lpproblem **out) { return resolve(lp, out); }
int lpq_prob_resolve_dup(const lpproblem *lp, lpproblem **out) { return resolve(lp, out); }

// ---- structure --------------------------------------------------------------------------------

int lpq_prob_has_qobj(const lpproblem *lp) { return valid(lp) && lp->qobj != nullptr; }
int lpq_prob_has_qobj_dup(const lpproblem *lp) { return lpq_prob_has_qobj(lp); }



int lpq_prob_has_nodeqcp(const lpproblem *lp) { return valid(lp) && lp->nodeqcp != nullptr; }

int lpq_prob_objective_is_zero(const lpproblem *lp, tickcounter *ticks) {
  if (!valid(lp) || lp->qobj != nullptr) return 0;
  const lpdata *d = lp->lp;
  int j = 0;
  int zero = 1;
  for (; j < d->cols; ++j)
    if (d->obj[j] != 0.0) {
      zero = 0;
      ++j;
      break;
    }
  tick_charge(ticks, uint64_t(j));
  return zero;
}

int lpq_prob_is_scaled(const lpproblem *lp) {
  return valid(lp) && lp->lp->rowscale_inuse != nullptr && lp->lp->colscale_inuse != nullptr;
}
int lpq_prob_has_colnames(const lpproblem *lp) {
  return valid(lp) && lp->lp->colname != nullptr && lp->lp->colnamestore != nullptr;
}
int lpq_prob_has_rownames(const lpproblem *lp) {
  return valid(lp) && lp->lp->rowname != nullptr && lp->lp->rownamestore != nullptr;
}

// ---- start, factor and simplex states ---------------------------------------------------------

int lpq_prob_has_basis_record(const lpproblem *lp) { return start_of(lp) != nullptr; }
int lpq_prob_has_basis(const lpproblem *lp) {
  const startrec *s = start_of(lp);
  return s != nullptr && s->cstat != nullptr && s->rstat != nullptr;
}
int lpq_prob_has_primal_start(const lpproblem *lp) {
  const startrec *s = start_of(lp);
  return s != nullptr && s->x != nullptr && s->slack != nullptr;
}
int lpq_prob_has_dual_start(const lpproblem *lp) {
  const startrec *s = start_of(lp);
  return s != nullptr && s->dj != nullptr && s->pi != nullptr;
}
int lpq_prob_has_pnorms(const lpproblem *lp) {
  const startrec *s = start_of(lp);
  return s != nullptr && s->cnorms != nullptr && s->rnorms != nullptr;
}
int lpq_prob_has_dnorms(const lpproblem *lp) {
  const startrec *s = start_of(lp);
  return s != nullptr && s->rowdbl != nullptr && s->rowint != nullptr && s->word_a != 0;
}
int lpq_prob_has_factor(const lpproblem *lp) {
  return valid(lp) && lp->factor != nullptr && prob_part_ask(lp, PART_FACTOR, PARTASK_FACTOR_CURRENT) != 0;
}

int lpq_prob_simplex_modified(const lpproblem *lp) {
  for (probpart part : {PART_PRIMAL, PART_DUAL, PART_QUADRATIC})
    if (prob_part_ask(lp, part, PARTASK_PERTURBED) != 0) return 1;
  return 0;
}

int lpq_prob_simplex_saved_valid(const lpproblem *lp) {
  return lp->splx != nullptr && prob_part_ask(lp, PART_SIMPLEX, PARTASK_SIMPLEX_SAVED) != 0;
}



int lpq_prob_has_presolve(const lpproblem *lp) { return valid(lp) && lp->presolve != nullptr; }



// ---- solutions --------------------------------------------------------------------------------

int lpq_prob_has_solution_record(const lpproblem *lp) { return has_soln(lp); }

int sol_method_is_simplex(const lpproblem *lp) {
  return has_soln(lp) && simplex_method(method_of(lp)) && !(valid(lp) && in_qp_class(lp->probtype));
}
int sol_method_is_qp_simplex(const lpproblem *lp) {
  return valid(lp) && in_qp_class(lp->probtype) && has_soln(lp) && (method_of(lp) == 1 || method_of(lp) == 2);
}
int sol_method_is_primal(const lpproblem *lp) { return has_soln(lp) && method_of(lp) == 1; }
int sol_method_is_dual(const lpproblem *lp) { return has_soln(lp) && method_of(lp) == 2; }
int sol_method_is_barrier(const lpproblem *lp) { return has_soln(lp) && method_of(lp) == 4; }
int sol_method_is_feasopt(const lpproblem *lp) { return has_soln(lp) && method_of(lp) == 11; }
int sol_method_is_benders(const lpproblem *lp) { return has_soln(lp) && method_of(lp) == 13; }
int sol_method_is_combined(const lpproblem *lp) { return has_soln(lp) && method_of(lp) == 14; }

int sol_has_simplex_solution(const lpproblem *lp) { return sol_method_is_simplex(lp) && present(lp); }
int sol_has_qp_simplex_solution(const lpproblem *lp) { return sol_method_is_qp_simplex(lp) && present(lp); }
int sol_has_simplex_solution_status(const lpproblem *lp) { return sol_has_simplex_solution(lp) && lp->solstat != 0; }
int sol_has_qp_simplex_solution_status(const lpproblem *lp) {
  return sol_has_qp_simplex_solution(lp) && lp->solstat != 0;
}
int sol_has_barrier_solution(const lpproblem *lp) { return sol_method_is_barrier(lp) && present(lp); }
int sol_has_barrier_solution_status(const lpproblem *lp) { return sol_has_barrier_solution(lp) && lp->solstat != 0; }
int sol_has_feasopt_solution(const lpproblem *lp) { return sol_method_is_feasopt(lp) && present(lp); }
int sol_has_feasopt_solution_status(const lpproblem *lp) { return sol_has_feasopt_solution(lp) && lp->solstat != 0; }
int sol_has_combined_solution(const lpproblem *lp) { return sol_method_is_combined(lp) && present(lp); }
int sol_has_benders_solution(const lpproblem *lp) { return present(lp) && decomposed(lp); }
int sol_has_benders_solution_status(const lpproblem *lp) { return sol_has_benders_solution(lp) && lp->solstat != 0; }

int sol_has_solution(const lpproblem *lp) {
  return usable(lp, [](int st) { return st != 0; });
}
int sol_has_optimal_solution_tol(const lpproblem *lp) {
  return usable(lp, [](int st) { return st == 1 || st == 5; });
}
int sol_has_optimal_solution(const lpproblem *lp) {
  return usable(lp, [](int st) { return st == 1; });
}

int sol_is_infeasible_simplex_solution(const lpproblem *lp) {
  if (!sol_has_simplex_solution(lp)) return 0;
  const int m = method_of(lp);
  return (m == 2 && ask_soln(lp, PARTASK_SOLN_DFEAS) != 1) || (m == 1 && ask_soln(lp, PARTASK_SOLN_PFEAS) != 1);
}
int sol_is_primal_feasible(const lpproblem *lp) { return has_soln(lp) && ask_soln(lp, PARTASK_SOLN_PFEAS) == 1; }
int sol_is_dual_feasible(const lpproblem *lp) { return has_soln(lp) && ask_soln(lp, PARTASK_SOLN_DFEAS) == 1; }

int sol_has_dual_values(const lpproblem *lp) { return present(lp) && ask_soln(lp, PARTASK_SOLN_DUALS) != 0; }
// Superbasic variables are the solution record's first index list; the dual superbasic count is a
// header word of the record.
int sol_has_superbasics(const lpproblem *lp) { return ask_soln(lp, PARTASK_SOLN_SUPERBASICS) != 0; }
int sol_has_dsbcnt(const lpproblem *lp) { return ask_soln(lp, PARTASK_SOLN_DSBCNT) != 0; }

// ---- statuses ---------------------------------------------------------------------------------

int sol_status_primal_unbounded(const lpproblem *lp) {
  return valid(lp) && (lp->solstat == 2 || lp->solstat == 4 || lp->solstat == 21);
}
int sol_status_objlimit(const lpproblem *lp) { return valid(lp) && (lp->solstat == 12 || lp->solstat == 22); }
int sol_status_user_aborted(const lpproblem *lp) { return valid(lp) && lp->solstat == 13; }
int sol_status_itlim(const lpproblem *lp) { return valid(lp) && lp->solstat == 10; }
int sol_status_timelim(const lpproblem *lp) { return valid(lp) && lp->solstat == 11; }
int sol_status_dettimelim(const lpproblem *lp) { return valid(lp) && lp->solstat == 25; }
int sol_status_not_final(const lpproblem *lp) {
  if (!valid(lp)) return 0;
  int st = lp->solstat;
  return st != 1 && st != 2 && st != 3 && st != 5;
}

int sol_status_allows_crossover(const lpproblem *lp, int flag) {
  int st = lp != nullptr ? lp->solstat : 0;
  if (valid(lp) && (st == 1 || st == 5 || st == 6 || st == 20)) return 1;
  if (flag == 0) return 0;
  if (st == 10 || st == 11 || st == 25) return 0;
  if (valid(lp) && st == 13) return 0;
  return 1;
}

int lpq_code_is_error(int code) { return code >= 1000 || code <= -1000; }

// ---- sizes ------------------------------------------------------------------------------------

int lpq_get_numcols(localenv *, lpproblem *lp) {
  const lpdata *d = lp->lp;
  return d->cols + (d->cache != nullptr ? d->cache->ncols : 0);
}

int lpq_get_numrows(localenv *, lpproblem *lp) {
  const lpdata *d = lp->lp;
  return d->rows + (d->cache != nullptr ? d->cache->nrows : 0);
}
