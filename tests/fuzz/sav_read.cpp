// Fuzz target: any bytes read as a SAV file (through the read front end, so that the probe and
// the older layout's reader are reached too) end in a status or a problem, never in a crash, a
// hang or a read outside the data.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/env/env.h"
#include "core/envlife/envlife.h"
#include "core/problem/problem.h"
#include "io/filetype/filetype.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static localenv *env = [] {
    int status = 0;
    return env_open_top(&status);
  }();
  if (env == nullptr) return 0;
  int status = 0;
  lpproblem *lp = prob_create_empty(env, &status, "fuzz");
  if (lp == nullptr) return 0;
  status = fileio_readcopyprob_mem(env, lp, "fuzz.sav", data, static_cast<int64_t>(size), "SAV");
  // A problem that was read must be whole enough to be brought up to date.
  if (status == 0 && prob_refresh(env, lp) != 0) std::abort();
  prob_free(env, &lp);
  return 0;
}
