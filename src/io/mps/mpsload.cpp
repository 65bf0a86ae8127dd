// Copies what the MPS reader returned into a problem.
#include "io/mps/mps.h"

int mps_load_model(localenv *env, lpproblem *lp, mpsmodel *m) {
  // Range values are only handed on when some row is ranged.
  const double *range = nullptr;
  for (int32_t i = 0; i < m->nrows && range == nullptr; ++i)
    if (m->sense[i] == 'R') range = m->range;
  return modelparts_load(env, lp, m, range, m->objname);
}

int mps_read_problem(localenv *env, lpproblem *lp, const char *filename, encstream *stream) {
  mpsmodel m{};
  mpshints hints{};
  int st = mps_read(env, filename, stream, &m, &hints);
  if (st == 0) st = mps_load_model(env, lp, &m);
  mps_model_free(env, &m);
  return st;
}
