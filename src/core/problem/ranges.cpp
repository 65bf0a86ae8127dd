// The derived parts of the column space: one range column per ranged row, the slack list of the
// inequality rows, and the column ends with the bound clamp.
#include <algorithm>

#include "core/problem/link.h"
#include "core/problem/probrec.h"
#include "core/problem/scaling.h"
#include "core/problem/probquery.h"

using namespace probi;

namespace {

// End of the structural entries: the largest begin + count, so that columns stored out of
// order never place range columns over live entries.
int64_t structural_end(const lpdata *d) {
  int64_t e = 0;
  for (int32_t j = 0; j < d->cols; ++j) e = std::max(e, d->matbeg[j] + d->matcnt[j]);
  return e;
}

void finish_one(lpdata *d, int32_t j) {
  if (d->lb[j] < -PROB_INFBOUND) d->lb[j] = -PROB_INFBOUND;
  if (d->ub[j] > PROB_INFBOUND) d->ub[j] = PROB_INFBOUND;
  d->matend[j] = d->matbeg[j] + d->matcnt[j];
}

}  // namespace

int prob_add_range_columns(localenv *env, lpproblem *p) {
  if (!lpq_prob_is_valid(p)) return ZRVERR_NO_PROBLEM;
  lpdata *d = p->lp;
  const bool scaled = d->rowscale_inuse != nullptr && d->colscale_inuse != nullptr;
  const bool factors = d->rowscale != nullptr && d->colscale != nullptr;
  int32_t i = d->cols;
  if (d->range != nullptr) {
    int64_t pos = structural_end(d);
    for (int32_t r = 0; r < d->rows; ++r) {
      if (d->sense[r] != 'R') continue;
      if (i >= d->colcap || pos >= d->nzcap) {
        release(env, &d->matend);
        charge(env, 8 * static_cast<uint64_t>(d->rows));
        return ZRVERR_INTERNAL_NO_RANGE_ROOM;
      }
      d->matbeg[i] = pos;
      d->matcnt[i] = 1;
      d->matind[pos] = r;
      d->matval[pos] = -1.0;
      d->obj[i] = 0;
      d->lb[i] = 0;
      d->ub[i] = 0;
      if (factors) d->colscale[i] = 1.0 / d->rowscale[r];
      double v = d->range[r];
      if (scaled) {
        if (v > 0)
          d->ub[i] = v >= PROB_INFBOUND ? PROB_INFBOUND : v * d->colscale_inuse[i];
        else
          d->lb[i] = v <= -PROB_INFBOUND ? -PROB_INFBOUND : v * d->colscale_inuse[i];
      } else if (v > 0) {
        d->ub[i] = v;
      } else {
        d->lb[i] = v;
      }
      if (d->ctype != nullptr) d->ctype[i] = 'C';
      ++i;
      ++pos;
    }
    charge(env, 8 * static_cast<uint64_t>(d->rows));
  }
  d->colswithranges = i;
  d->pendingranges = 0;
  // A quadratic objective would mark the range columns as carrying no term; that record is not
  // built yet, so there is nothing to mark.
  if (d->matend != nullptr) {
    for (int32_t j = d->cols; j < i; ++j) finish_one(d, j);
    charge(env, 5 * static_cast<uint64_t>(i - d->cols));
    return 0;
  }
  d->matend = mem_env_alloc_array<int64_t>(env, std::max(d->colcap, 1));
  if (d->matend == nullptr) return ZRVERR_NO_MEMORY;
  for (int32_t j = 0; j < i; ++j) finish_one(d, j);
  charge(env, 5 * static_cast<uint64_t>(i));
  return 0;
}

int prob_build_slack_list(localenv *env, lpproblem *p) {
  if (!lpq_prob_is_valid(p)) return ZRVERR_NO_PROBLEM;
  lpdata *d = p->lp;
  if (d->slackrow == nullptr || d->slackcoef == nullptr) {
    release(env, &d->slackrow);
    release(env, &d->slackcoef);
    d->slackrow = mem_env_alloc_array<int32_t>(env, std::max(d->rowcap, 1));
    d->slackcoef = mem_env_alloc_array<double>(env, std::max(d->rowcap, 1));
    if (d->slackrow == nullptr || d->slackcoef == nullptr) {
      release(env, &d->slackrow);
      release(env, &d->slackcoef);
      return ZRVERR_NO_MEMORY;
    }
  }
  int32_t k = 0;
  for (int32_t r = 0; r < d->rows; ++r) {
    if (d->sense[r] == 'L') {
      d->slackrow[k] = r;
      d->slackcoef[k++] = 1.0;
    } else if (d->sense[r] == 'G') {
      d->slackrow[k] = r;
      d->slackcoef[k++] = -1.0;
    }
  }
  d->basecols = d->colswithranges + k;
  d->curcols = d->basecols;
  d->slackvalid = 1;
  charge(env, 3 * static_cast<uint64_t>(d->rows));
  return 0;
}

void prob_defer_range_columns(lpproblem *p, int32_t k) {
  lpdata *d = p->lp;
  d->slackvalid = 0;
  d->pendingranges += (d->colswithranges - d->cols) + k;
  d->basecols -= k;
  d->curcols = d->basecols;
  d->colswithranges = d->cols;
}

void prob_invalidate_slack_list(lpproblem *p) { p->lp->slackvalid = 0; }

int prob_finish_columns(localenv *env, lpproblem *p) {
  if (!lpq_prob_is_valid(p)) return ZRVERR_NO_PROBLEM;
  lpdata *d = p->lp;
  if (d->matend == nullptr) {
    d->matend = mem_env_alloc_array<int64_t>(env, std::max(d->colcap, 1));
    if (d->matend == nullptr) return ZRVERR_NO_MEMORY;
  }
  for (int32_t j = 0; j < d->colswithranges; ++j) finish_one(d, j);
  charge(env, 5 * static_cast<uint64_t>(d->colswithranges));
  return 0;
}

void prob_drop_scaling(localenv *env, lpproblem *p) {
  if (!lpq_prob_is_valid(p) || !lpq_prob_is_scaled(p)) return;
  lpq_invalidate_on_change(env, p, PROBCHG_SCALING);
  tickcounter *tc = ticks(env);
  prob_unscale_data(p, tc);
  prob_unscale_start(p, tc);
  p->lp->rowscale_inuse = nullptr;
  p->lp->colscale_inuse = nullptr;
}
