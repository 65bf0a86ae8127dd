// A failed process start-up is kept: every environment open of the process answers 1813.
#include <cstdio>

#include "core/env/env.h"
#include "core/envlife/envlife.h"
#include "zorva.h"

int main() {
  env_global_init_inject_failure();
  int failures = 0;
  for (int i = 0; i < 2; ++i) {
    int status = -1;
    ZRVENVptr env = ZRVopenZORVA(&status);
    if (env != nullptr || status != ZRVERR_OS_FAILURE) {
      std::fprintf(stderr, "open %d: env %p status %d, expected null and %d\n", i, static_cast<void *>(env), status,
                   ZRVERR_OS_FAILURE);
      ++failures;
    }
  }
  int status = -1;
  if (env_open_top(&status) != nullptr || status != ZRVERR_OS_FAILURE) ++failures;
  return failures == 0 ? 0 : 1;
}
