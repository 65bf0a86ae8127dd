// Copying a read LP model into a problem: the read-and-copy front end's use of the LP readers.
#include "io/lp/lp.h"
#include "zorva.h"

int lpread_load_model(localenv *env, lpproblem *lp, lpmodel *m) {
  // Quadratic parts have no store yet: refuse before the problem is touched rather than drop them.
  if (m->qnz > 0 || m->qcons != nullptr) return ZRVERR_UNSUPPORTED_OPERATION;
  return modelparts_load(env, lp, m, nullptr, m->objname[0] != '\0' ? m->objname : nullptr);
}

int lpread_read_problem(localenv *env, lpproblem *lp, const char *filename, encstream *stream) {
  lpmodel m{};
  lphints hints{};
  int st = lpread_any(env, filename, stream, LPREAD_ALL, &m, &hints);
  if (st == 0) st = lpread_load_model(env, lp, &m);
  lpmodel_free(env, &m);
  return st;
}
