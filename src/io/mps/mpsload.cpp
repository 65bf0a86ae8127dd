// Hands what the MPS reader returned over to a problem.
#include "io/mps/mps.h"

int mps_load_model(localenv *env, lpproblem *lp, mpsmodel *m) { return modelparts_load(env, lp, m, m->objname); }

int mps_read_problem(localenv *env, lpproblem *lp, const char *filename, encstream *stream) {
  mpsmodel m{};
  mpshints hints{};
  int st = mps_read(env, filename, stream, &m, &hints);
  if (st == 0) st = mps_load_model(env, lp, &m);
  mps_model_free(env, &m);
  return st;
}
