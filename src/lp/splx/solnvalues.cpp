// The solution record and the simplex work record as parts of a problem: what they answer, the
// values the solution hands out in caller units, and how they follow model edits that keep a
// basis usable.
#include <cmath>

#include "core/env/env.h"
#include "core/params/params.h"
#include "core/problem/cache.h"
#include "core/problem/construct.h"
#include "core/problem/link.h"
#include "core/problem/parts.h"
#include "core/problem/probrec.h"
#include "core/queries/queries.h"
#include "lp/splx/splx.h"

namespace {

constexpr double kInf = 1e20;
constexpr double kTiny = 1e-10;

struct extractor {
  localenv *env;
  lpproblem *lp;
  const lpdata *d;
  const solnrec *s;
  const double *rs;  // row factors, null when not scaled
  const double *cs;  // column factors
  uint64_t work = 0;

  // Row of a range column (its single matrix entry).
  int range_row(int j) const { return d->matind[d->matbeg[j]]; }
  // Row of a logical index h >= the matrix column count.
  int logical_row(int h) const { return d->slackrow[h - d->colswithranges]; }

  int x(double *out, int cb, int ce) {
    if (s->x != nullptr) {
      for (int j = cb; j <= ce; ++j) out[j - cb] = cs ? s->x[j] / cs[j] : s->x[j];
      work += uint64_t(ce - cb + 1) * (cs ? 3 : 2);
      return 0;
    }
    if (s->cstat == nullptr || s->head == nullptr || s->value == nullptr) return ZRVERR_NULL_POINTER;
    for (int j = cb; j <= ce; ++j) {
      int st = s->cstat[j];
      out[j - cb] = st == 0 ? d->lb[j] : st == 2 ? d->ub[j] : 0.0;
    }
    for (int k = 0; k < d->rows; ++k) {
      int h = s->head[k];
      if (h >= cb && h <= ce) out[h - cb] = s->value[k];
    }
    const indexlist &sb = s->list1;
    for (int k = 0; k < sb.length; ++k) {
      int h = sb.indices[k];
      if (h >= cb && h <= ce) out[h - cb] = sb.values[k];
    }
    if (cs)
      for (int j = cb; j <= ce; ++j) out[j - cb] /= cs[j];
    work += uint64_t(ce - cb + 1) * 3 + uint64_t(d->rows) + uint64_t(sb.length);
    return 0;
  }

  double sign() const { return sol_is_infeasible_simplex_solution(lp) ? 1.0 : double(d->objsen); }

  int pi(double *out, int rb, int re) {
    if (s->pi == nullptr) return ZRVERR_NULL_POINTER;
    int32_t recompute = 0;
    param_get_int(env, PARAM_h1017, &recompute);
    if (lpq_prob_has_factor(lp) && prob_part_ask(lp, PART_FACTOR, PARTASK_FACTOR_DIM) > 0 && s->head != nullptr && s->cost != nullptr &&
        (recompute == 3 || (recompute == 2 && lp->solstat != 12))) {
      int st = splx_factor_ops()->btran(env, lp, s->pi, tick_env_counter(env));
      if (st != 0) return st;
    }
    double m = sign();
    for (int i = rb; i <= re; ++i) out[i - rb] = rs ? m * s->pi[i] / rs[i] : m * s->pi[i];
    work += uint64_t(re - rb + 1) * (rs ? 3 : 2);
    return 0;
  }

  int slack(double *out, int rb, int re) {
    int n = d->cols, total = d->colswithranges;
    if (s->slack != nullptr) {
      for (int i = rb; i <= re; ++i) out[i - rb] = d->sense[i] == 'G' ? -s->slack[i] : s->slack[i];
      if (total > n && s->x == nullptr) return ZRVERR_NULL_POINTER;
      for (int j = n; j < total; ++j) {
        int r = range_row(j);
        if (r >= rb && r <= re) out[r - rb] = s->x[j];
      }
      if (rs)
        for (int i = rb; i <= re; ++i) out[i - rb] *= rs[i];
      work += uint64_t(re - rb + 1) * 3 + uint64_t(total - n) * 4;
      return 0;
    }
    if (s->cstat == nullptr || s->head == nullptr || s->value == nullptr) return ZRVERR_NULL_POINTER;
    for (int i = rb; i <= re; ++i) out[i - rb] = 0.0;
    for (int j = n; j < total; ++j) {
      int r = range_row(j);
      if (r < rb || r > re) continue;
      int st = s->cstat[j];
      double v = st == 0 ? d->lb[j] : st == 2 ? d->ub[j] : 0.0;
      if (st == 0 || st == 2) out[r - rb] = cs ? v / cs[j] : v;
    }
    auto place = [&](int h, double v) {
      if (h < n) return;
      if (h < total) {
        int r = range_row(h);
        if (r >= rb && r <= re) out[r - rb] = cs ? v / cs[h] : v;
      } else {
        int r = logical_row(h);
        if (r >= rb && r <= re) out[r - rb] = d->sense[r] == 'G' ? -v : v;
      }
    };
    for (int k = 0; k < d->rows; ++k) place(s->head[k], s->value[k]);
    const indexlist &sb = s->list1;
    for (int k = 0; k < sb.length; ++k) place(sb.indices[k], sb.values[k]);
    if (rs)
      for (int i = rb; i <= re; ++i)
        if (d->sense[i] != 'R') out[i - rb] *= rs[i];
    work += uint64_t(re - rb + 1) * 3 + uint64_t(total - n) * 4 + uint64_t(d->rows);
    return 0;
  }

  int dj(double *out, int cb, int ce) {
    if (s->dj == nullptr) return ZRVERR_NULL_POINTER;
    double m = sign();
    for (int j = cb; j <= ce; ++j) out[j - cb] = cs ? m * s->dj[j] * cs[j] : m * s->dj[j];
    if (s->cstat != nullptr)
      for (int j = cb; j <= ce; ++j)
        if (s->cstat[j] == 2) out[j - cb] = -out[j - cb];
    work += uint64_t(ce - cb + 1) * (cs ? 3 : 2);
    return 0;
  }
};

int solution_fetch(localenv *env, lpproblem *lp, int what, double *out, int begin, int end) {
  const solnrec *s = lp->soln;
  if (s == nullptr) return ZRVERR_NO_SOLUTION;
  if (what == PARTGET_SOLN_OBJVAL) {
    *out = s->objval;
    return 0;
  }
  if (what == PARTGET_SOLN_RAW_DJ) {
    if (!sol_has_simplex_solution(lp) || s->dj == nullptr) return ZRVERR_NO_SOLUTION;
    for (int j = begin; j <= end; ++j) out[j - begin] = s->dj[j];
    return 0;
  }
  extractor e{env, lp, lp->lp, s, nullptr, nullptr};
  if (e.d->rowscale_inuse != nullptr && e.d->colscale_inuse != nullptr) {
    e.rs = e.d->rowscale_inuse;
    e.cs = e.d->colscale_inuse;
  }
  int st = ZRVERR_BAD_ARGUMENT;
  switch (what) {
    case PARTGET_SOLN_X: st = e.x(out, begin, end); break;
    case PARTGET_SOLN_PI: st = e.pi(out, begin, end); break;
    case PARTGET_SOLN_SLACK: st = e.slack(out, begin, end); break;
    case PARTGET_SOLN_DJ: st = e.dj(out, begin, end); break;
    default: break;
  }
  tick_charge(tick_env_counter(env), e.work);
  return st;
}

int64_t solution_ask(const lpproblem *lp, int question, int64_t index) {
  const solnrec *s = lp->soln;
  if (s == nullptr)
    return question == PARTASK_SOLN_COLSTAT || question == PARTASK_SOLN_HEAD || question == PARTASK_SOLN_DIVERGENT ? -1 : 0;
  switch (question) {
    case PARTASK_SOLN_METHOD: return s->method;
    case PARTASK_SOLN_PRESENT: return s->present != 0;
    case PARTASK_SOLN_PFEAS: return s->pfeas;
    case PARTASK_SOLN_DFEAS: return s->dfeas;
    case PARTASK_SOLN_DUALS: return s->pi != nullptr && s->dj != nullptr;
    case PARTASK_SOLN_BASIS: return s->cstat != nullptr && s->head != nullptr;
    case PARTASK_SOLN_STATUSES: return s->cstat != nullptr;
    case PARTASK_SOLN_COLSTAT: return s->cstat != nullptr ? s->cstat[index] : -1;
    case PARTASK_SOLN_HEAD: return s->head != nullptr ? s->head[index] : -1;
    case PARTASK_SOLN_SUPERBASICS: return s->list1.length;
    case PARTASK_SOLN_DSBCNT: return s->dsbcount;
    case PARTASK_SOLN_DIVERGENT: return s->lastleaving;
    case PARTASK_SOLN_COUNTER: return index >= 0 && index < 10 ? s->counters[index] : 0;
    default: return 0;
  }
}

// Statuses of the solution record after a bound change of column j.
void solution_bound_changed(localenv *env, lpproblem *p, int32_t j, char letter, bool wasfixed) {
  solnrec *s = p->soln;
  if (!lpq_prob_has_factor(p) || s == nullptr || s->cstat == nullptr || s->cstat[j] == 1) return;
  const lpdata *d = p->lp;
  const double lb = d->lb[j], ub = d->ub[j];
  const bool nowfixed = ub - lb < kTiny;
  const double tol = env->gen->Simplex_Tolerances_Optimality;
  const bool simplex = sol_has_simplex_solution(p) && s->dj != nullptr;
  int &st = s->cstat[j];
  if (simplex && wasfixed && !nowfixed && std::fabs(s->dj[j]) <= tol) {
    st = letter == 'L' ? 2 : 0;
  } else if (st == 3 && (lb > -kInf || ub < kInf) && splx_indexlist_find(&s->list1, j) >= 0) {
    splx_indexlist_remove(&s->list1, j);
  }
  st = prob_bound_status(st, lb, ub);
}

// Statuses of the range columns just added for ranged rows.
void solution_range_columns(localenv *env, lpproblem *p) {
  solnrec *s = p->soln;
  const lpdata *d = p->lp;
  if (s == nullptr || s->cstat == nullptr) return;
  for (int32_t j = d->cols; j < d->colswithranges; ++j) {
    int &cs = s->cstat[j];
    if (cs == 1) continue;
    const bool lfin = d->lb[j] > -kInf, ufin = d->ub[j] < kInf;
    if (!lfin && !ufin)
      cs = 3;
    else if (!lfin && cs == 0)
      cs = 2;
    else if (cs == 2 && !ufin)
      cs = 0;
  }
  tick_charge(tick_env_counter(env), 2 * static_cast<uint64_t>(d->colswithranges - d->cols));
}

int solution_edited(localenv *env, lpproblem *p, const probedit *e) {
  switch (e->kind) {
    case PROBEDIT_BOUND_AFTER: solution_bound_changed(env, p, e->index, e->letter, e->flag != 0); break;
    case PROBEDIT_COLS_INSERTED:
      prob_shift_basis_new_cols(p, e->index, e->base, e->count, e->lb, e->ub, tick_env_counter(env));
      break;
    case PROBEDIT_RANGE_COLUMNS: solution_range_columns(env, p); break;
    default: break;
  }
  return 0;
}

void solution_discard(localenv *env, lpproblem *p, int action) {
  switch (action) {
    case PARTDO_SOLN_BASICDATA: prob_clear_solution_valid(p); break;
    case PARTDO_SOLN_PRESENT: prob_clear_solution_present(p); break;
    default: prob_free_solution(env, p); break;
  }
}

// The work record counts fixed and free structural columns; a bound change of column j moves it
// between the classes while the saved index array is valid.
simplexwork *counting_work(lpproblem *p) {
  simplexwork *w = p->splx;
  return w != nullptr && w->classified != 0 && w->marks != nullptr ? w : nullptr;
}

int work_edited(localenv *, lpproblem *p, const probedit *e) {
  simplexwork *w = counting_work(p);
  lpdata *d = p->lp;
  const int32_t j = e->index;
  if (w == nullptr || j >= d->basecols) return 0;
  switch (e->kind) {
    case PROBEDIT_BOUND_BEFORE:
      if (w->marks[j] == 2) {
        w->keptnz += d->matcnt[j];
        w->nfixed -= 1;
      } else if (d->lb[j] <= -kInf && d->ub[j] >= kInf) {
        w->nfree -= 1;
      }
      w->marks[j] = 0;
      break;
    case PROBEDIT_BOUND_AFTER:
      if (d->lb[j] <= -kInf && d->ub[j] >= kInf) {
        w->nfree += 1;
      } else if (d->ub[j] - d->lb[j] < kTiny) {
        if (d->ub[j] - d->lb[j] < -kTiny) {
          prob_simplex_work_clear_a(p);
        } else {
          w->marks[j] = 2;
          w->nfixed += 1;
          w->keptnz -= d->matcnt[j];
        }
      }
      break;
    case PROBEDIT_ENTRY_REMOVED:
      if (w->marks[j] != 2) w->keptnz -= 1;
      break;
    default: break;
  }
  return 0;
}

void work_discard(localenv *env, lpproblem *p, int action) {
  switch (action) {
    case PARTDO_SIMPLEX_SAVED: prob_simplex_work_clear_a(p); break;
    case PARTDO_SIMPLEX_FIXED: prob_simplex_work_clear_b(p); break;
    default: prob_simplex_work_free(env, p); break;
  }
}

int64_t work_ask(const lpproblem *p, int question, int64_t) {
  return question == PARTASK_SIMPLEX_SAVED && p->splx != nullptr && p->splx->classified != 0;
}

const probpartops solution_part = {"solution",      prob_free_solution, solution_discard, solution_ask,
                                   solution_fetch, solution_edited, nullptr, nullptr};
const probpartops work_part = {"simplex work", prob_simplex_work_free, work_discard, work_ask, nullptr, work_edited, nullptr, nullptr};
const bool registered =
    prob_part_register(PART_SOLUTION, &solution_part) && prob_part_register(PART_SIMPLEX, &work_part);

}  // namespace


void prob_shift_basis_new_cols(lpproblem *p, int32_t oldcols, int32_t oldbase, int32_t count, const double *lb,
                               const double *ub, tickcounter *tc) {
  if (!lpq_prob_has_factor(p) && !sol_has_simplex_solution(p)) return;
  solnrec *s = p->soln;
  if (s == nullptr) return;
  const int32_t k = oldcols;
  if (s->dj != nullptr)
    for (int32_t j = k; j < k + count; ++j) s->dj[j] = 0.0;
  if (s->cstat != nullptr) {
    for (int32_t j = oldbase - 1; j >= k; --j) {
      s->cstat[j + count] = s->cstat[j];
      if (s->cstat[j] == 3) {
        int32_t at = splx_indexlist_find(&s->list1, j);
        if (at >= 0) splx_indexlist_place(&s->list1, at, j + count);
      }
    }
    for (int32_t c = 0; c < count; ++c) {
      int32_t st = 0;
      if (lb != nullptr && !(lb[c] > -1e17)) st = (ub != nullptr && ub[c] < 1e17) ? 2 : 3;
      s->cstat[k + c] = st;
    }
  }
  if (s->head != nullptr)
    for (int32_t i = 0; i < p->lp->rows; ++i)
      if (s->head[i] >= k) s->head[i] += count;
  tick_charge(tc, static_cast<uint64_t>(oldbase - k + count + p->lp->rows));
}

int sol_get_qconstrdslack(localenv *env, lpproblem *lp, int q, int *count, int *ind, double *val, int space,
                          int *surplus) {
  int refresh = prob_refresh(env, lp);
  if (lpq_prob_is_mip(lp)) return ZRVERR_NOT_FOR_MIP;
  if (!sol_has_solution(lp)) return ZRVERR_NO_SOLUTION;
  const solnrec *s = lp->soln;
  if (s->packed == nullptr || s->pi == nullptr || s->dj == nullptr) return ZRVERR_NO_DUAL_SOLUTION;
  if (q < 0 || q >= s->npacked) return ZRVERR_INDEX_RANGE;
  if (space > 0 && (ind == nullptr || val == nullptr)) return ZRVERR_NULL_POINTER;
  const packedvec &pv = s->packed[q];
  int n = space > 0 ? std::min(space, pv.count) : 0;
  double m = sol_is_infeasible_simplex_solution(lp) ? 1.0 : double(lp->lp->objsen);
  for (int k = 0; k < n; ++k) {
    ind[k] = pv.index[k];
    val[k] = m * pv.value[k];
  }
  if (count != nullptr) *count = n;
  tick_charge(tick_env_counter(env), uint64_t(n) * 2);
  if (space < pv.count) {
    if (surplus != nullptr) *surplus = space - pv.count;
    return ZRVERR_ARRAY_TOO_SHORT;
  }
  if (surplus != nullptr) *surplus = 0;
  return refresh;
}

