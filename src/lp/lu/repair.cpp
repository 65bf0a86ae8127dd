// Repair of a singular basis: the variables of the positions that got no pivot leave (to a
// bound, free or superbasic), the head is compacted and the logicals of the rows that got no
// pivot come in. The factor object is not touched; the entry factors again.
#include <cmath>

#include "core/env/env.h"
#include "core/env/memory.h"
#include "core/env/status.h"
#include "core/env/ticks.h"
#include "core/params/params.h"
#include "core/problem/namehelp.h"
#include "core/problem/problem.h"
#include "core/queries/queries.h"
#include "core/text/chan.h"
#include "lp/lu/luentry.h"
#include "lp/primal/primal.h"
#include "lp/splx/splx.h"
#include "lp/splx/states.h"

int lu_repair_singular_basis(localenv *env, lpproblem *lp, const int32_t *row_marks, const int32_t *pos_marks,
                             int allow_repair) {
  if (lp == nullptr || lp->lp == nullptr || lp->soln == nullptr || row_marks == nullptr || pos_marks == nullptr)
    return ZRVERR_NO_PROBLEM;
  lpdata *d = lp->lp;
  solnrec *s = lp->soln;
  simplexwork *sw = lp->splx;
  primalstate *ps = lp->primal;
  dualstate *ds = lp->dual;
  tickcounter *tc = env != nullptr ? tick_env_counter(env) : tick_dummy_counter();
  const int32_t m = d->rows;
  const int32_t n = d->cols;
  const int32_t L0 = d->colswithranges;
  const int32_t C0 = d->basecols;
  // 1. The work array first: without it nothing changes.
  lpq_invalidate_on_change(env, lp, 56);
  if (m < 0) return ZRVERR_NO_MEMORY;
  mem_array<int32_t> W(env, m);
  if (!W) return ZRVERR_NO_MEMORY;
  const bool show = param_int_or(env, PARAM_Simplex_Display, 1) != 0;
  msgchannel *ch = env != nullptr ? env->channels[CHAN_WARNING] : nullptr;
  auto say = show && ch != nullptr;
  const bool loud = sw != nullptr && sw->singcount > sw->repairdepth;
  // 2. Bounds and the dual weights in use.
  const bool D = allow_repair != 0 && ds != nullptr;
  const double *wl = ps != nullptr && ps->lb != nullptr ? ps->lb : d->lb;
  const double *wu = ps != nullptr && ps->ub != nullptr ? ps->ub : d->ub;
  double *dw = ds != nullptr && ds->normrec != nullptr && ds->normrec->norms != nullptr && ds->normrec->norms[0] > 0
                   ? ds->normrec->norms
                   : nullptr;
  int64_t superbasic = 0;
  char buf[64];
  // 3. Rows of the appended logicals in the basis, before they are dropped.
  for (int32_t j = 0; j < m; ++j) {
    const int32_t o = s->head[j];
    W[j] = o >= C0 ? d->slackrow[o - L0] : -1;
  }
  // Room for every logical the repair appends, checked before anything changes.
  {
    int32_t need = 0;
    for (int32_t j = 0; j < m; ++j)
      if (pos_marks[j] != 0 && s->head[j] >= C0) ++need;
    mem_array<int32_t> has(env, m, true);
    if (!has) return ZRVERR_NO_MEMORY;
    for (int32_t c = L0; c < C0; ++c) {
      const int32_t r = d->slackrow[c - L0];
      if (r >= 0 && r < m) has[r] = 1;
    }
    for (int32_t r = 0; r < m; ++r)
      if (row_marks[r] == 0 && has[r] == 0) ++need;
    if (need > d->rowcap - (C0 - L0)) return ZRVERR_NO_MEMORY;
  }
  // 4.
  splx_drop_added_logicals(lp);
  // 5. Compact the head.
  indexlist *plist = &s->list1;
  indexlist *dlist = &s->list2;
  int32_t i = 0;
  for (int32_t j = 0; j < m; ++j) {
    const int32_t o = s->head[j];
    bool listed = false;
    double listedval = 0;
    if (D) {
      const int32_t at = splx_indexlist_find(dlist, j);
      if (at >= 0) {
        listed = true;
        listedval = dlist->values[at];
        splx_indexlist_remove_at(dlist, at);
      }
    }
    if (pos_marks[j] != 0) {
      int32_t col = o;
      if (o >= C0) {
        col = aggr_append_slack_column(lp, W[j]);
        s->cstat[col] = 1;
      }
      s->head[i] = col;
      if (ds != nullptr && ds->tabu != nullptr) ds->tabu[i] = ds->tabu[j];
      // A value that cannot be listed again leaves the list: the duals are recomputed anyway.
      if (listed && splx_indexlist_set(env, dlist, i, listedval) == 0) ++superbasic;
      if (dw != nullptr) dw[i] = dw[j];
      s->value[i] = s->value[j];
      ++i;
      continue;
    }
    const double v = s->value[j];
    if (o < L0) {
      if (loud && ps != nullptr && say) {
        if (o < n) {
          if (sw->marks != nullptr) sw->marks[o] = 32;
          chan_printf(env, ch, "Variable '%.255s' fixed because of singularity.\n",
                      prob_colname_or_default(d->colname, n, o, buf));
        } else {
          int32_t row = -1;
          if (d->matcnt[o] > 0) row = d->matind[d->matbeg[o]];
          chan_printf(env, ch, "Variable 'range %.255s' caused singularity.\n",
                      prob_rowname_or_default(d->rowname, m, row, buf));
        }
      } else if (loud && ps != nullptr && o < n && sw->marks != nullptr) {
        sw->marks[o] = 32;
      }
      int32_t st = -1;
      if (allow_repair != 0 && ps != nullptr && wl[o] < v && v < wu[o] && std::fabs(v) < 1e10 &&
          splx_indexlist_set(env, plist, o, v) == 0) {
        st = 3;
        ++superbasic;
      }
      if (st < 0) {
        const double l = d->lb[o], u = d->ub[o];
        if (l <= -1e20 && u >= 1e20) {
          st = 3;
        } else if (l <= -1e20) {
          st = 2;
        } else if (u >= 1e20) {
          st = 0;
        } else if (allow_repair != 0) {
          st = (wu[o] - v) > (v - wl[o]) ? 0 : 2;
        } else {
          st = std::fabs(wl[o]) > std::fabs(wu[o]) ? 2 : 0;
        }
      }
      s->cstat[o] = st;
      primal_rowwise_insert_column(lp, o, tc);
    } else if (o < C0) {
      if (say) chan_printf(env, ch, "Slack removed by singularity.\n");
      s->cstat[o] = 0;
      primal_rowwise_insert_column(lp, o, tc);
    }
  }
  // 6. The logicals of the rows without a pivot; the first base logical of a row wins.
  for (int32_t r = 0; r < m; ++r) W[r] = row_marks[r] != 0 ? 1 : 0;
  for (int32_t c = L0; c < C0; ++c) {
    const int32_t r = d->slackrow[c - L0];
    if (r >= 0 && r < m && W[r] == 0) W[r] = ~c;
  }
  for (int32_t k = 0; k < m && i < m; ++k) {
    if (W[k] == 1) continue;
    if (loud && ds != nullptr) {
      if (say)
        chan_printf(env, ch, "Dual '%.255s' fixed because of singularity.\n",
                    prob_rowname_or_default(d->rowname, m, k, buf));
      if (ds->tabu != nullptr) ds->tabu[i] = 32;
    }
    s->value[i] = 0;
    int32_t t;
    if (W[k] == 0) {
      t = aggr_append_slack_column(lp, k);
      if (t < 0) return ZRVERR_NO_MEMORY;
      s->head[i] = t;
      s->cstat[t] = 1;
    } else {
      t = ~W[k];
      if (s->cstat[t] == 3) {
        const int32_t at = splx_indexlist_find(plist, t);
        if (at >= 0) {
          s->value[i] = plist->values[at];
          splx_indexlist_remove_at(plist, at);
        }
      }
      s->head[i] = t;
      s->cstat[t] = 1;
      primal_rowwise_remove_column(lp, t, tc);
    }
    if (D) {
      double v;
      if (t < C0) {
        v = s->dj != nullptr ? std::max(0.0, s->dj[t]) : 0.0;
      } else {
        v = s->pi != nullptr ? -(d->slackcoef[t - L0] * s->pi[k]) : 0.0;
      }
      if (1e-6 < std::fabs(v) && std::fabs(v) < 1e10 && splx_indexlist_set(env, dlist, i, v) == 0) ++superbasic;
    }
    // The weight belongs to the position the row's logical now takes.
    if (dw != nullptr) {
      double wgt = 1;
      rowcopy *rc = lp->rowwise;
      if (ds->pricing == 3 && rc != nullptr && rc->start != nullptr) {
        wgt = 2;
        for (int64_t e = rc->start[k]; e < rc->end[k]; ++e) wgt += rc->val[e] * rc->val[e];
        tick_charge(tc, 2 * static_cast<uint64_t>(rc->end[k] - rc->start[k]));
      }
      dw[i] = wgt;
    }
    ++i;
  }
  primal_weights_reset(lp, tc);
  if (superbasic > 0 && say) chan_printf(env, ch, "Added to %lld columns superbasic list.\n", static_cast<long long>(superbasic));
  tick_charge(tc, 36 * static_cast<uint64_t>(m) + 3 * static_cast<uint64_t>(C0 - L0));
  return 0;
}
