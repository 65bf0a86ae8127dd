// One step of iterative refinement of the basic values of either simplex method.
#include <algorithm>

#include "core/env/env.h"
#include "core/env/memory.h"
#include "core/problem/probrec.h"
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
