// Starting basis of a simplex run: the last solution's basis, a basis stored by the user (completed
// or cut down when it does not fit), a crash basis, or the slack basis.
#include <algorithm>
#include <cmath>

#include "core/env/env.h"
#include "core/env/memory.h"
#include "core/env/status.h"
#include "core/params/params.h"
#include "core/problem/probrec.h"
#include "core/queries/queries.h"
#include "core/text/chan.h"
#include "lp/dual/dual.h"
#include "lp/simplex/simplex.h"
#include "lp/lu/luentry.h"
#include "lp/simplex/crash.h"
#include "lp/simplex/sbinternal.h"

namespace {

constexpr double kInf = 1e20;
constexpr double kSuperTol = 1e-13;

bool finite_lb(double l) { return l > -kInf; }
bool finite_ub(double u) { return u < kInf; }

// Row of a range column: its single matrix entry.
int32_t range_row(const lpdata *d, int32_t j) { return d->matind[d->matbeg[j]]; }

// Row of any logical column (range, slack or appended).
int32_t logical_row(const lpdata *d, int32_t j) {
  return j < d->colswithranges ? range_row(d, j) : d->slackrow[j - d->colswithranges];
}

// Status of a nonbasic column from a stored status, or its default when the stored one does
// not fit the bounds. Returns 1 for a stored basic entry (the caller decides whether it fits).
int32_t stored_status(const lpdata *d, int32_t j, int32_t stored, const int32_t *cstat) {
  const double l = d->lb[j], u = d->ub[j];
  switch (stored) {
    case 0: return finite_lb(l) ? 0 : cstat[j];
    case 1: return 1;
    case 2: return finite_ub(u) ? 2 : cstat[j];
    case 3: return !finite_lb(l) && !finite_ub(u) ? 3 : cstat[j];
    default: return cstat[j];
  }
}

// Slack basis: default statuses, one slack per 'L'/'G' row, appended logicals for the others.
void slack_basis(lpproblem *p, int32_t *cstat, int32_t *head) {
  lpdata *d = p->lp;
  const int32_t ns = d->colswithranges, m = d->rows;
  for (int32_t j = 0; j < ns; ++j) splx_default_bound_status(d, j, cstat);
  int32_t next = ns, k = 0;
  for (int32_t i = 0; i < m; ++i) head[i] = -1;
  for (int32_t i = 0; i < m; ++i) {
    if (d->sense[i] != 'L' && d->sense[i] != 'G') continue;
    head[i] = next;
    cstat[next++] = 1;
    ++k;
  }
  splx_charge(tick_env_counter(p->rootenv), 2 * int64_t{m} + ns);
  if (k == m) return;
  splx_drop_added_logicals(p);
  for (int32_t i = 0; i < m; ++i) {
    if (head[i] >= 0) continue;
    const int32_t j = aggr_append_slack_column(p, i);
    head[i] = j;
    if (j >= 0) cstat[j] = 1;
  }
}

}  // namespace

void splx_default_bound_status(const lpdata *d, int32_t j, int32_t *cstat) {
  const double l = d->lb[j], u = d->ub[j];
  if (!finite_lb(l))
    cstat[j] = finite_ub(u) ? 2 : 3;
  else if (!finite_ub(u) || l == 0.0)
    cstat[j] = 0;
  else if (u == 0.0)
    cstat[j] = 2;
  else
    cstat[j] = std::fabs(u) > std::fabs(l) ? 0 : 2;
}

int splx_record_superbasics(localenv *env, lpproblem *p) {
  const lpdata *d = p->lp;
  solnrec *s = p->soln;
  const startrec *st = p->start;
  tickcounter *tc = tick_env_counter(env);
  splx_indexlist_clear(&s->list1, tc);
  if (st == nullptr || st->x == nullptr) return 0;
  const double eps = env->gen->Simplex_Tolerances_Feasibility;
  const int32_t n = d->cols, nm = d->colswithranges;
  for (int32_t j = 0; j < n; ++j) {
    if (s->cstat[j] != 3) continue;
    const double l = d->lb[j], u = d->ub[j], x = st->x[j];
    if (!finite_lb(l) && !finite_ub(u) && std::fabs(x) <= eps) continue;
    double v = x;
    if (std::fabs(x) > 1e17) {
      if (l >= 0) {
        s->cstat[j] = 0;
        continue;
      }
      if (u <= 0) {
        s->cstat[j] = 2;
        continue;
      }
      v = 0.0;
    }
    const int rc = splx_indexlist_set(env, &s->list1, j, v);
    if (rc != 0) return rc;
  }
  if (st->slack == nullptr) return 0;
  for (int32_t j = n; j < d->basecols; ++j) {
    if (s->cstat[j] != 3) continue;
    const double y = st->slack[logical_row(d, j)];
    if (y < -1e17 || y > 1e17) continue;
    const int rc = splx_indexlist_set(env, &s->list1, j, y);
    if (rc != 0) return rc;
  }
  splx_charge(tc, 2 * int64_t{d->basecols});
  (void)nm;
  return 0;
}

int splx_advanced_basis(localenv *env, lpproblem *p, int32_t *cstat, int32_t *head) {
  lpdata *d = p->lp;
  simplexwork *w = p->splx;
  const startrec *st = p->start;
  tickcounter *tc = tick_env_counter(env);
  const int32_t n = d->cols, ns = d->colswithranges, nb = d->basecols, m = d->rows;
  int32_t k = 0;
  bool overflow = false;
  // 1. user columns
  for (int32_t j = 0; j < n; ++j) {
    splx_default_bound_status(d, j, cstat);
    const int32_t s = stored_status(d, j, st->cstat[j], cstat);
    if (s == 1) {
      if (k < m) {
        cstat[j] = 1;
        ++k;
      } else {
        overflow = true;
      }
    } else {
      cstat[j] = s;
    }
  }
  // 2. consistency
  bool consistent = !overflow;
  if (consistent) {
    int32_t rows_basic = 0;
    for (int32_t i = 0; i < m; ++i) rows_basic += st->rstat[i] == 1 ? 1 : 0;
    consistent = k + rows_basic == m;
  }
  double markowitz = w->markowitz, tol2 = w->tol2;
  if (!consistent) {
    markowitz = std::max(markowitz, 0.1);
    tol2 = std::max(tol2, 0.01);
  }
  // 3. range columns
  for (int32_t j = n; j < ns; ++j) {
    splx_default_bound_status(d, j, cstat);
    const int32_t s = stored_status(d, j, st->rstat[range_row(d, j)], cstat);
    if (s == 1) {
      if (k < m) {
        cstat[j] = 1;
        ++k;
      }
    } else {
      cstat[j] = s;
    }
  }
  // 4. slack columns, in column order
  for (int32_t j = ns; j < d->curcols; ++j) cstat[j] = 0;
  for (int32_t j = ns; j < nb && k < m; ++j)
    if (st->rstat[d->slackrow[j - ns]] == 1) {
      cstat[j] = 1;
      ++k;
    }
  // 5. head in column order
  int32_t h = 0;
  for (int32_t j = 0; j < nb; ++j)
    if (cstat[j] == 1) head[h++] = j;
  splx_drop_added_logicals(p);
  // 6. basic 'E' rows get a logical
  for (int32_t i = 0; i < m && k < m; ++i) {
    if (st->rstat[i] != 1 || d->sense[i] != 'E') continue;
    const int32_t j = aggr_append_slack_column(p, i);
    if (j < 0) return ZRVERR_INTERNAL_BASIS_GIVEUP;
    cstat[j] = 1;
    head[h++] = j;
    ++k;
  }
  splx_charge(tc, 4 * int64_t{nb} + 2 * int64_t{m});
  int status = 0;
  bool rejected = false;
  // 7. completion: the columns that take a pivot stay, then the crash fill, then logicals
  if (k < m) {
    mem_array<int32_t> posmark(env, std::max(k, 1)), rowmark(env, m), mark(env, std::max(nb, 1)),
        cand(env, std::max(nb, 1));
    mem_array<crashrowrec> rows(env, std::max(m, 1));
    if (!posmark || !rowmark || !mark || !cand || !rows) return ZRVERR_NO_MEMORY;
    int32_t ncand = 0;
    for (int32_t j = 0; j < nb; ++j) {
      mark[j] = 0;
      if (cstat[j] != 1) cand[ncand++] = j;
    }
    int st = splx_crash_order(env, p, cand.get(), ncand, CRASH_ADVANCED);
    if (st != 0) return st;
    st = k > 0 ? lu_factor_driver(env, p, k, head, posmark.get(), rowmark.get(), markowitz, tol2, nullptr) : 0;
    if (st != 0 && st != ZRVERR_INTERNAL_FACTOR_REPAIRED) return ZRVERR_INTERNAL_BASIS_GIVEUP;
    for (int32_t i = 0; i < m; ++i) rows[i] = crashrowrec{1.0, 0, k > 0 && rowmark[i] != 0 ? 1 : 0};
    int32_t kept = 0;
    for (int32_t q = 0; q < k; ++q) {
      const int32_t j = head[q];
      if (posmark[q] != 0) {
        head[kept++] = j;
        if (j >= ns) {
          crashrowrec &r = rows[d->slackrow[j - ns]];
          r.threshold = 1e75;
          ++r.count;
        } else {
          columnview col;
          splx_matrix_column(p, j, &col);
          for (int32_t e = 0; e < col.length; ++e) ++rows[col.row[e]].count;
        }
        continue;
      }
      rejected = true;
      if (j >= ns)
        cstat[j] = 0;
      else
        splx_default_bound_status(d, j, cstat);
      if (j < nb) mark[j] = 1;
    }
    k = kept;
    splx_crash_fill(p, cstat, head, &k, cand.get(), ncand, rows.get(), mark.get(), tc);
    for (int32_t i = 0; i < m && k < m && d->curcols - ns < m; ++i) {
      if (rows[i].covered) continue;
      const int32_t j = aggr_append_slack_column(p, i);
      if (j < 0) break;
      cstat[j] = 1;
      head[k++] = j;
      rows[i].covered = 1;
    }
    splx_charge(tc, 3 * int64_t{m});
  }
  if (k < m) return ZRVERR_INTERNAL_BASIS_GIVEUP;
  // 8. final factorization, once more with raised tolerances when singular
  for (int32_t i = 0; i < m; ++i) p->soln->head[i] = head[i];
  const double before = markowitz;
  int fs = splx_factor_ops()->factor(env, p, &markowitz, 1, nullptr, tol2);
  const bool retry = fs == ZRVERR_SINGULAR_BASIS || (fs == ZRVERR_INTERNAL_FACTOR_REPAIRED && consistent);
  if (retry && (markowitz < 0.1 || tol2 < 0.01)) {
    markowitz = std::max(markowitz, 0.1);
    tol2 = std::max(tol2, 0.01);
    fs = splx_factor_ops()->factor(env, p, &markowitz, 1, nullptr, tol2);
    if (fs != 0) status = fs;
  } else if (consistent && !rejected) {
    w->markowitz = markowitz;
  }
  (void)before;
  // the factorization may have swapped logicals in: the head of the record is the basis now
  for (int32_t i = 0; i < m; ++i) head[i] = p->soln->head[i];
  // 9. status repair of nonbasic columns whose stored status differs
  const bool primal_run = p->soln->method == 1 && lpq_prob_has_primal_start(p);
  if (primal_run) {
    for (int32_t j = 0; j < ns; ++j) {
      if (w->marks != nullptr && w->marks[j] == 2) continue;
      if (cstat[j] == 1) continue;
      const int32_t stored = j < n ? st->cstat[j] : st->rstat[range_row(d, j)];
      if (cstat[j] == stored) continue;
      const double l = d->lb[j], u = d->ub[j];
      const double x = j < n ? st->x[j] : (st->slack != nullptr ? st->slack[range_row(d, j)] : 0.0);
      if (stored == 1) {
        if (l + kSuperTol < x && x < u - kSuperTol)
          cstat[j] = 3;
        else
          cstat[j] = u - x > x - l ? 0 : 2;
      } else if (stored == 0) {
        if (finite_lb(l))
          cstat[j] = 0;
        else if (x < u - kSuperTol)
          cstat[j] = 3;
      } else if (stored == 2) {
        if (finite_ub(u))
          cstat[j] = 2;
        else if (x > l + kSuperTol)
          cstat[j] = 3;
      } else if (stored == 3) {
        cstat[j] = 3;
      }
    }
    for (int32_t j = ns; j < nb; ++j) {
      if (cstat[j] == 1) continue;
      const int32_t i = d->slackrow[j - ns];
      if (st->rstat[i] == cstat[j]) continue;
      if (st->rstat[i] == 3 || (st->slack != nullptr && st->slack[i] > kSuperTol)) cstat[j] = 3;
    }
    if (splx_record_superbasics(env, p) != 0) {
      for (int32_t j = 0; j < nb; ++j) {
        if (cstat[j] != 3) continue;
        if (j < ns)
          splx_default_bound_status(d, j, cstat);
        else
          cstat[j] = 0;
      }
    }
  } else if (rejected || fs != 0) {
    for (int32_t j = 0; j < ns; ++j) {
      if (cstat[j] == 1 || (w->marks != nullptr && w->marks[j] == 2)) continue;
      const int32_t stored = j < n ? st->cstat[j] : st->rstat[range_row(d, j)];
      if (stored == 0 && finite_lb(d->lb[j])) cstat[j] = 0;
      if (stored == 2 && finite_ub(d->ub[j])) cstat[j] = 2;
    }
  }
  splx_charge(tc, 2 * int64_t{nb});
  return status;
}

void dual_starting_basis(localenv *env, lpproblem *p, int32_t *cstat, int32_t *head, int advance) {
  genparams *g = env->gen;
  const int32_t saved1120 = g->h1120;
  g->h1120 = -1;
  solnrec *s = p->soln;
  do {
    if (sol_has_simplex_solution(p)) {
      s->present = 0;
      if (advance != 0) break;
    }
    tickcounter *tc = tick_env_counter(env);
    splx_indexlist_clear(&s->list1, tc);
    splx_indexlist_clear(&s->list2, tc);
    lpq_invalidate_on_change(env, p, DUAL_CHANGE_SUPERBASICS);
    if (advance != 0) {
      if (lpq_prob_has_basis(p)) {
        const int st = splx_advanced_basis(env, p, cstat, head);
        if (st == 0) break;
        chan_printf(env, env->channels[CHAN_WARNING], "Advanced basis not built.\n");
      }
      if (s->method == 1 && lpq_prob_has_primal_start(p) && splx_primal_superbasis(env, p, cstat, head) == 0) break;
      if (s->method == 2 && lpq_prob_has_dual_start(p) && splx_dual_superbasis(env, p, cstat, head) == 0) break;
    }
    const int crash = s->method == 1 ? splx_primal_crash(env, p, cstat, head)
                      : s->method == 2 ? splx_dual_crash(env, p, cstat, head)
                                       : ZRVERR_INTERNAL_BASIS_GIVEUP;
    if (crash == 0) break;
    slack_basis(p, cstat, head);
  } while (false);
  g->h1120 = saved1120;
}
