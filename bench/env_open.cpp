// Cost of opening and closing an environment.
#include "zorva.h"

#include <benchmark/benchmark.h>

static void BM_OpenClose(benchmark::State &state) {
  for (auto _ : state) {
    int status = 0;
    ZRVENVptr env = ZRVopenZORVA(&status);
    benchmark::DoNotOptimize(env);
    ZRVcloseZORVA(&env);
  }
}
BENCHMARK(BM_OpenClose);
