// Changes of bounds, right-hand sides, range values and senses, with the upkeep of everything
// derived from them: start and solution statuses, start slacks and duals, the simplex work
// counters, the range columns and the slack list.
#include <cmath>
#include <cstring>

#include "core/params/params.h"
#include "core/problem/modify.h"
#include "core/problem/modintern.h"
#include "core/problem/parts.h"
#include "core/problem/probquery.h"

using namespace probi;
using namespace modi;

namespace {

// Opening of the workers that callers reach without checks of their own.
int opening(localenv *env, lpproblem *p, int64_t count, bool arrays) {
  int st = prob_entry_checks(env, p);
  if (st != 0) return st;
  if (count < 0) return ZRVERR_BAD_ARGUMENT;
  if (count == 0) return 0;
  if (!arrays) return ZRVERR_NULL_POINTER;
  return 0;
}

// Row indices: range-checked always (an index past the rows would reach outside the arrays);
// under the data check also values and repeats.
int examine_rows(localenv *env, lpproblem *p, int32_t count, const int32_t *idx, const double *values) {
  const int32_t m = lpq_get_numrows(env, p);
  int st;
  if (datacheck(env)) {
    if ((st = prob_check_indices_unique(env, 'r', m, count, idx)) != 0) return st;
    if (values != nullptr && (st = prob_check_nan_inf(env, count, values)) != 0) return st;
    return 0;
  }
  return prob_check_indices(env, 'r', m, count, idx);
}

bool is_fixed(double lb, double ub) { return std::fabs(ub - lb) < kTiny; }

// The statuses of step "solution record" and "start record" of a bound change for column j: the
// solution's owner mends its own; the start record follows the stored reduced cost.
void upkeep_statuses(localenv *env, lpproblem *p, int32_t j, char letter, bool wasfixed) {
  probedit e{};
  e.kind = PROBEDIT_BOUND_AFTER;
  e.index = j;
  e.letter = letter;
  e.flag = wasfixed ? 1 : 0;
  prob_part_edited(env, p, PART_SOLUTION, e);
  if (lpq_prob_has_basis(p) && p->start->cstat[j] != 1) {
    lpdata *d = p->lp;
    const double lb = d->lb[j], ub = d->ub[j];
    const bool nowfixed = ub - lb < kTiny;
    double dj = 0.0;
    const bool simplex = prob_part_fetch(env, p, PART_SOLUTION, PARTGET_SOLN_RAW_DJ, &dj, j, j) == 0;
    int &st = p->start->cstat[j];
    const double tol = param_double_or(env, PARAM_Simplex_Tolerances_Optimality, 0.0);
    if (simplex && wasfixed && !nowfixed && std::fabs(dj) < tol) st = letter == 'L' ? 2 : 0;
    st = prob_bound_status(st, lb, ub);
  }
}

}  // namespace

namespace modi {

bool push_active(const lpproblem *p) { return prob_presolve_state(p) != 0; }

void push_refuse(localenv *env, lpproblem *p, const char *warning) {
  if (!push_active(p)) return;
  print_warning(env, "%s", warning);
  prob_presolve_set_state(env, p, 0);
  prob_part_discard(env, p, PART_PRESOLVE, PARTDO_FREE);
}

void push_exit(localenv *env, lpproblem *p, int status) {
  if (!push_active(p)) return;
  prob_presolve_set_state(env, p, 1);
  if (status != 0) prob_part_discard(env, p, PART_PRESOLVE, PARTDO_FREE);
}

}  // namespace modi

int prob_bound_status(int status, double lb, double ub) {
  const bool lfin = lb > -kInf, ufin = ub < kInf;
  if (!lfin && !ufin) return 3;
  if (!lfin) return 2;
  if (!ufin) return 0;
  return status == 2 ? 2 : 0;
}

namespace modi {

void drop_scaling_if_empty(localenv *env, lpproblem *p) {
  const lpdata *d = p->lp;
  for (int32_t j = 0; j < d->cols; ++j)
    if (d->matcnt[j] > 0) return;
  prob_drop_scaling(env, p);
  prob_scaling_remove(env, p);
}

int ensure_range_array(localenv *env, lpproblem *p) {
  lpdata *d = p->lp;
  if (d->range != nullptr) return 0;
  d->range = mem_env_calloc_array<double>(env, std::max(d->rowcap, 1));
  if (d->range == nullptr) return ZRVERR_NO_MEMORY;
  charge(env, static_cast<uint64_t>(d->rows));
  return 0;
}

}  // namespace modi

int prob_chgbds(localenv *env, lpproblem *p, int64_t count, const int32_t *indices, const char *letters,
                const double *values) {
  int st = opening(env, p, count, indices && letters && values);
  if (st != 0 || count == 0) return st;
  if (datacheck(env)) {
    if ((st = prob_check_bound_letters(env, count, letters)) != 0) return st;
    if ((st = prob_check_nan(env, count, values)) != 0) return st;
  }
  // Indices are not part of the data check here, but one past the columns must never be used.
  if ((st = prob_check_indices(env, 'c', lpq_get_numcols(env, p), count, indices)) != 0) return st;
  prob_part_discard(env, p, PART_POOL, PARTDO_POOL_MODEL);
  if (push_active(p)) {
    // Repeating bound changes on the presolved model needs the presolve column maps, which the
    // presolve record does not keep yet: the change is not pushable.
    if (p->lp->cache != nullptr && p->lp->cache->ncols > 0 && (st = prob_refresh(env, p)) != 0) {
      push_exit(env, p, st);
      return st;
    }
    push_refuse(env, p, "Warning: Changing bounds of the presolved model fails.\n");
  }
  lpdata *d = p->lp;
  const int32_t n = d->cols;
  const bool sc = scaled(p);
  bool kinddone = false;
  for (int64_t k = 0; k < count; ++k) {
    const int32_t j = indices[k];
    const char letter = letters[k];
    const double v = values[k];
    if (j >= n) {
      prob_cache_set_bound(d->cache, j, letter, v);
      continue;
    }
    if (!kinddone) {
      lpq_invalidate_on_change(env, p, PROBCHG_BOUNDS);
      kinddone = true;
    }
    probedit e{};
    e.kind = PROBEDIT_BOUND_BEFORE;
    e.index = j;
    prob_part_edited(env, p, PART_SIMPLEX, e);
    const bool wasfixed = is_fixed(d->lb[j], d->ub[j]);
    const double factor = sc ? d->colscale_inuse[j] : 1.0;
    if (letter == 'L' || letter == 'B') {
      if (v >= kInf)
        print_warning(env, "Warning:  Infinity lower bound ignored.\n");
      else if (v <= -kInf)
        d->lb[j] = -kInf;
      else if (std::fabs(v) < kTiny)
        d->lb[j] = 0.0;
      else
        d->lb[j] = v * factor;
    }
    if (letter == 'U' || letter == 'B') {
      if (v <= -kInf)
        print_warning(env, "Warning:  -Infinity upper bound ignored.\n");
      else if (v >= kInf)
        d->ub[j] = kInf;
      else if (std::fabs(v) < kTiny)
        d->ub[j] = 0.0;
      else
        d->ub[j] = v * factor;
    }
    e.kind = PROBEDIT_BOUND_AFTER;
    prob_part_edited(env, p, PART_SIMPLEX, e);
    upkeep_statuses(env, p, j, letter, wasfixed);
  }
  charge(env, 12 * static_cast<uint64_t>(count));
  push_exit(env, p, 0);
  return 0;
}

int prob_tightenbds(localenv *env, lpproblem *p, int32_t count, const int32_t *indices, const char *letters,
                    const double *values) {
  if (!lpq_prob_is_valid(p)) return ZRVERR_NO_PROBLEM;
  if (!lpq_prob_is_not_fixed(p)) return ZRVERR_NOT_SINGLE_PROBLEM;
  int st = prob_refresh(env, p);
  if (st != 0) return st;
  if (count < 0) return ZRVERR_BAD_ARGUMENT;
  if (count == 0) return 0;
  if (indices == nullptr || letters == nullptr || values == nullptr) return ZRVERR_NULL_POINTER;
  // Checked here as well: the status test below reads the listed columns.
  if ((st = prob_check_indices(env, 'c', p->lp->cols, count, indices)) != 0) return st;
  prob_part_discard(env, p, PART_POOL, PARTDO_POOL_MODEL);
  int32_t keep = 0;
  if (p->soln != nullptr && p->rowwise != nullptr && prob_part_ask(p, PART_SOLUTION, PARTASK_SOLN_STATUSES)) {
    keep = static_cast<int32_t>(prob_part_ask(p, PART_ROWWISE, PARTASK_ROWWISE_STATE));
    const lpdata *d = p->lp;
    for (int32_t k = 0; k < count && keep != 0; ++k) {
      const int32_t j = indices[k];
      if (prob_part_ask(p, PART_SOLUTION, PARTASK_SOLN_COLSTAT, j) != 1 || d->ub[j] - d->lb[j] < kTiny) keep = 0;
      charge(env, 3);
    }
  }
  st = prob_chgbds(env, p, count, indices, letters, values);
  if (st == 0 && p->rowwise != nullptr) {
    probedit e{};
    e.kind = PROBEDIT_ROWWISE_STATE;
    e.flag = keep;
    prob_part_edited(env, p, PART_ROWWISE, e);
  }
  return st;
}

int prob_chgrhs(localenv *env, lpproblem *p, int32_t count, const int32_t *indices, const double *values) {
  int st = opening(env, p, count, indices && values);
  if (st != 0 || count == 0) return st;
  if ((st = examine_rows(env, p, count, indices, values)) != 0) return st;
  prob_part_discard(env, p, PART_POOL, PARTDO_POOL_MODEL);
  if (push_active(p)) {
    lpproblem *red = prob_part_held(p, PART_PRESOLVE);
    if (red != nullptr && prob_part_ask(p, PART_PRESOLVE, PARTASK_PRESOLVE_REDUCE) == 2 &&
        lpq_get_numrows(env, red) == lpq_get_numrows(env, p)) {
      prob_presolve_set_state(env, p, 2);
      st = prob_chgrhs(env, red, count, indices, values);
      if (st != 0) {
        prob_presolve_set_state(env, p, 0);
        return st;
      }
    } else {
      push_refuse(env, p, "Warning: Changing rhs of the presolved model fails.\n");
    }
  }
  lpdata *d = p->lp;
  const int32_t m = d->rows;
  const bool sc = scaled(p);
  const bool primal = lpq_prob_has_primal_start(p);
  bool kinddone = false;
  for (int32_t k = 0; k < count; ++k) {
    const int32_t i = indices[k];
    if (i >= m) {
      prob_cache_set_rhs(d->cache, i, values[k]);
      continue;
    }
    if (!kinddone) {
      lpq_invalidate_on_change(env, p, PROBCHG_RHS);
      kinddone = true;
    }
    const double nv = sc ? values[k] / d->rowscale_inuse[i] : values[k];
    if (primal && lpq_prob_has_primal_start(p)) {
      const double delta = nv - d->rhs[i];
      if (d->sense[i] == 'E' || d->sense[i] == 'L')
        p->start->slack[i] += delta;
      else
        p->start->slack[i] -= delta;
    }
    d->rhs[i] = nv;
  }
  charge(env, 3 * static_cast<uint64_t>(count));
  push_exit(env, p, 0);
  return 0;
}

int prob_chgrngval(localenv *env, lpproblem *p, int32_t count, const int32_t *indices, const double *values) {
  if (count < 0) return ZRVERR_BAD_ARGUMENT;
  if (count == 0) return 0;
  if (indices == nullptr || values == nullptr) return ZRVERR_NULL_POINTER;
  int st = examine_rows(env, p, count, indices, values);
  if (st != 0) return st;
  prob_part_discard(env, p, PART_POOL, PARTDO_POOL_MODEL);
  if ((st = ensure_range_array(env, p)) != 0) return st;
  lpdata *d = p->lp;
  const int32_t m = d->rows;
  bool stored = false;
  for (int32_t k = 0; k < count; ++k) {
    const int32_t i = indices[k];
    if (i >= m) {
      prob_cache_set_range(d->cache, i, values[k]);
      continue;
    }
    if (!stored) {
      lpq_invalidate_on_change(env, p, PROBCHG_RANGES);
      stored = true;
    }
    d->range[i] = values[k];
  }
  charge(env, 2 * static_cast<uint64_t>(count));
  if (!stored) return 0;
  const bool live = sol_has_simplex_solution(p) || lpq_prob_has_factor(p);
  if (!live) {
    prob_defer_range_columns(p, 0);
    return 0;
  }
  if ((st = prob_add_range_columns(env, p)) != 0) return st;
  probedit e{};
  e.kind = PROBEDIT_RANGE_COLUMNS;
  prob_part_edited(env, p, PART_SOLUTION, e);
  return 0;
}

int prob_chgsense(localenv *env, lpproblem *p, int32_t count, const int32_t *indices, const char *senses) {
  int st = opening(env, p, count, indices && senses);
  if (st != 0 || count == 0) return st;
  if (datacheck(env)) {
    if ((st = examine_rows(env, p, count, indices, nullptr)) != 0) return st;
    if ((st = prob_check_senses(env, count, senses)) != 0) return st;
  } else if ((st = examine_rows(env, p, count, indices, nullptr)) != 0) {
    return st;
  }
  prob_part_discard(env, p, PART_POOL, PARTDO_POOL_MODEL);
  lpdata *d = p->lp;
  const int32_t m = d->rows;
  int32_t pending = 0, becoming = 0, stopping = 0;
  for (int32_t k = 0; k < count; ++k) {
    const int32_t i = indices[k];
    const char ns = senses[k];
    if (ns == 'R' && (st = ensure_range_array(env, p)) != 0) return st;
    if (i >= m) {
      ++pending;
      continue;
    }
    const char os = d->sense[i];
    if (ns == 'R' && os != 'R') ++becoming;
    if (os == 'R' && ns != 'R') ++stopping;
  }
  charge(env, 3 * static_cast<uint64_t>(count));
  const bool anystored = pending < count;
  if (anystored) lpq_invalidate_on_change(env, p, PROBCHG_SENSES);
  const int64_t growth = static_cast<int64_t>(becoming) + d->pendingranges - stopping;
  if (growth > 0 && (st = lpq_reserve_for_additions(env, p, growth, 0, 0, growth, nullptr, nullptr, nullptr)) != 0)
    return st;
  auto group = [](char s) { return s == 'G' || s == 'R' ? 1 : 0; };
  startrec *s = p->start;
  const bool basis = lpq_prob_has_basis(p), primal = lpq_prob_has_primal_start(p), dual = lpq_prob_has_dual_start(p);
  for (int32_t k = 0; k < count && (basis || primal || dual); ++k) {
    const int32_t i = indices[k];
    if (i >= m) continue;
    const char os = d->sense[i];
    if (basis && s->rstat[i] != 1 && os != 'R') s->rstat[i] = 0;
    const bool flips = group(os) != group(senses[k]);
    if (primal && flips) s->slack[i] = -s->slack[i];
    if (dual && flips) s->pi[i] = -s->pi[i];
  }
  charge(env, (2 * basis + 3 * primal + 3 * dual) * static_cast<uint64_t>(count));
  for (int32_t k = 0; k < count; ++k) {
    const int32_t i = indices[k];
    if (i >= m)
      prob_cache_set_sense(d->cache, i, senses[k]);
    else
      d->sense[i] = senses[k];
  }
  charge(env, 2 * static_cast<uint64_t>(count));
  if (anystored) {
    if (becoming + stopping > 0) prob_defer_range_columns(p, becoming + stopping);
    prob_invalidate_slack_list(p);
  }
  return 0;
}
