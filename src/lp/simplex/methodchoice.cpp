// Which algorithm solves an LP that names none.
#include <algorithm>
#include <cmath>

#include "core/env/env.h"
#include "core/env/status.h"
#include "core/params/params.h"
#include "core/problem/problem.h"
#include "core/queries/queries.h"
#include "core/threads/threads.h"
#include "lp/dual/dual.h"
#include "lp/simplex/simplex.h"

namespace {

constexpr int kAutomatic = 0;
constexpr int kPrimal = 1;
constexpr int kDual = 2;
constexpr int kConcurrent = 6;
constexpr int kThreadsLp = 1;
constexpr int kConcurrentSize = 3000;
constexpr int kConcurrentSizeNode = 1000;
constexpr int32_t kHugeNode = 200000;
constexpr double kNeutral = 1e-10;

}  // namespace

int lp_method_choose(localenv *env, lpproblem *caller, int allow_concurrent, int *method) {
  lpproblem *p = caller;
  if (!lpq_prob_resolve_dup(caller, &p)) return ZRVERR_NO_PROBLEM;
  const int st = prob_refresh(env, p);
  if (st != 0) return st;
  const genparams *g = env->gen;
  int chosen = g->LPMethod;
  *method = chosen;
  if (chosen != kAutomatic && (chosen != kConcurrent || allow_concurrent)) return 0;
  const bool node = p->nodelp != nullptr;
  const lpdata *d = p->lp;
  if (allow_concurrent && g->Emphasis_Memory == 0 && thread_count_kind(env, kThreadsLp, nullptr) > 1) {
    const int32_t size = std::max(d->rows, d->cols);
    if (size >= (node ? kConcurrentSizeNode : kConcurrentSize)) {
      *method = kConcurrent;
      return 0;
    }
  }
  // A stored basis is judged by its primal feasibility; the feasibility check is not offered,
  // and a failing check means the dual simplex.
  if (g->Advance != 0 && lpq_prob_has_basis(p) && !lpq_prob_has_qobj(p)) {
    *method = kDual;
    return 0;
  }
  if (node && d->rows >= kHugeNode && d->cols >= kHugeNode) {
    for (int32_t j = 0; j < d->cols; ++j) {
      const bool neutral = d->ub[j] <= d->lb[j] + kNeutral || std::fabs(d->obj[j]) <= kNeutral;
      if (!neutral) {
        *method = kDual;
        return 0;
      }
    }
    tick_charge(tick_env_counter(env), 3 * static_cast<uint64_t>(d->cols));
    *method = kPrimal;
    return 0;
  }
  *method = kDual;
  return 0;
}
