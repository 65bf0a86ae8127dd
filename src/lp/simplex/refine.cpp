// One step of iterative refinement of the basic values of either simplex method, and the start
// both drivers save at the end of a run.
#include <algorithm>

#include "core/env/env.h"
#include "core/env/memory.h"
#include "core/env/status.h"
#include "core/queries/queries.h"
#include "lp/factor/factor.h"
#include "core/problem/probrec.h"
#include "lp/simplex/runshared.h"
#include "lp/simplex/simplex.h"
#include "lp/splx/splx.h"

void splx_refine_basic_values(localenv *env, lpproblem *p) {
  const lpdata *d = p->lp;
  solnrec *s = p->soln;
  tickcounter *tc = tick_env_counter(env);
  const int32_t m = d->rows;
  mem_array<long double> acc(env, std::max(m, 1));
  mem_array<double> res(env, std::max(m, 1));
  if (!acc || !res) return;
  const double *rhs = p->splx->rowarr;
  for (int32_t i = 0; i < m; ++i) acc[i] = rhs[i];
  int64_t work = 2 * int64_t{m};
  for (int32_t q = 0; q < m; ++q) {
    columnview col;
    splx_matrix_column(p, s->head[q], &col);
    for (int32_t t = 0; t < col.length; ++t)
      acc[col.row[t]] -= static_cast<long double>(col.value[t]) * s->value[q];
    work += 2 * int64_t{col.length};
  }
  for (int32_t i = 0; i < m; ++i) res[i] = static_cast<double>(acc[i]);
  if (splx_factor_ops()->ftran(env, p, res.get(), tc) != 0) return;
  for (int32_t q = 0; q < m; ++q) s->value[q] += res[q];
  splx_charge(tc, work + m);
}

int splx_run_save_start(localenv *env, lpproblem *p, int status, bool startbuilt, const double *weights,
                        void (*freestate)(localenv *, lpproblem *)) {
  const bool ok = status == 0 && sol_has_simplex_solution(p);
  const bool nomem = status == ZRVERR_NO_MEMORY && startbuilt && p->soln != nullptr;
  if (!ok && !nomem) return status;
  if (nomem) {
    prob_simplex_work_free(env, p);
    freestate(env, p);
    factor_free_any(env, p);
    weights = nullptr;
  }
  const int st = splx_save_start(env, p, weights);
  if (st != 0 && status == 0) {
    splx_run_set_status(p, 0);
    splx_run_set_feasibility(p, 0, 0);
    return st;
  }
  if (nomem && st == 0 && env->gen->h1004 != 0) splx_write_basis_snapshot(env, p, 'X');
  return status;
}
