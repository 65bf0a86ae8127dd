// SAV files against MPS files: writing and reading a MIPLIB model and a generated model of about
// 100 MB through the model-file front ends, with the peak of the library's memory while reading
// set against what the read problem keeps (counter peak_ratio).
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench_models.h"
#include "core/env/env.h"
#include "core/envlife/envlife.h"
#include "core/env/memory.h"
#include "core/problem/problem.h"
#include "io/filetype/filetype.h"

namespace {

// An allocator that counts the bytes the library holds and their peak.
struct countingalloc {
  memallocator base;
  size_t live = 0, peak = 0;
  static countingalloc *of(memallocator *a) { return reinterpret_cast<countingalloc *>(a); }
  void add(void *p) {
    if (p == nullptr) return;
    live += malloc_usable_size(p);
    peak = std::max(peak, live);
  }
  void sub(void *p) {
    if (p != nullptr) live -= malloc_usable_size(p);
  }
};

void *count_alloc(memallocator *a, size_t n) {
  void *p = std::malloc(n);
  countingalloc::of(a)->add(p);
  return p;
}
void *count_zeroed(memallocator *a, size_t c, size_t s) {
  void *p = std::calloc(c, s);
  countingalloc::of(a)->add(p);
  return p;
}
void *count_aligned(memallocator *a, size_t al, size_t n) {
  void *p = nullptr;
  if (posix_memalign(&p, al < sizeof(void *) ? sizeof(void *) : al, n) != 0) return nullptr;
  countingalloc::of(a)->add(p);
  return p;
}
void *count_realloc(memallocator *a, void *b, size_t n) {
  size_t before = b != nullptr ? malloc_usable_size(b) : 0;
  void *p = std::realloc(b, n);
  if (p != nullptr) {
    countingalloc::of(a)->live -= before;
    countingalloc::of(a)->add(p);
  }
  return p;
}
void count_free(memallocator *a, void *b) {
  countingalloc::of(a)->sub(b);
  std::free(b);
}

// One model in both formats, made once per run: the MPS file and the SAV file the library
// writes of it.
struct modelfiles {
  std::string mps, sav;
  bool ok = false;
};

const modelfiles &files(const std::string &which) {
  static modelfiles generated, miplib;
  modelfiles &m = which == "generated" ? generated : miplib;
  if (m.ok || !m.mps.empty()) return m;
  if (which == "generated") {
    m.mps = generated_model("/tmp/zrv_bench_sav_" + std::to_string(getpid()) + ".mps", 100LL << 20);
  } else {
    // nw04 when the data folder has it, else the largest MIPLIB model there.
    std::string dir = std::string(ZRV_TEST_DATA_DIR) + "/miplib/";
    for (const char *n : {"nw04.mps.gz", "dsbmip.mps.gz"}) {
      if (FILE *f = std::fopen((dir + n).c_str(), "rb")) {
        std::fclose(f);
        m.mps = dir + n;
        break;
      }
    }
  }
  int st = 0;
  localenv *env = env_open_top(&st);
  lpproblem *lp = prob_create_empty(env, &st, "bench");
  m.sav = "/tmp/zrv_bench_sav_" + std::to_string(getpid()) + "_" + which + ".sav";
  m.ok = fileio_readcopyprob(env, lp, m.mps.c_str(), nullptr) == 0 && fileio_writeprob(env, lp, m.sav.c_str(), nullptr) == 0;
  prob_free(env, &lp);
  env_close(&env);
  return m;
}

long long file_size(const std::string &path) {
  FILE *f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return 0;
  std::fseek(f, 0, SEEK_END);
  long long n = std::ftell(f);
  std::fclose(f);
  return n;
}

void read_model(benchmark::State &state, const std::string &which, bool sav) {
  const modelfiles &m = files(which);
  if (!m.ok) {
    state.SkipWithError("model files could not be made");
    return;
  }
  const std::string &path = sav ? m.sav : m.mps;
  int st = 0;
  localenv *env = env_open_top(&st);
  countingalloc counter{};
  counter.base.self = &counter.base;
  counter.base.allocate = count_alloc;
  counter.base.allocate_zeroed = count_zeroed;
  counter.base.allocate_aligned = count_aligned;
  counter.base.reallocate = count_realloc;
  counter.base.release = count_free;
  memallocator *saved = env->alloc;
  env->alloc = &counter.base;
  double ratio = 0;
  for (auto _ : state) {
    lpproblem *lp = prob_create_empty(env, &st, "bench");
    size_t before = counter.live;
    counter.peak = before;
    if (fileio_readcopyprob(env, lp, path.c_str(), nullptr) != 0) state.SkipWithError("read failed");
    size_t kept = counter.live - before;
    ratio = kept > 0 ? double(counter.peak - before) / double(kept) : 0;
    prob_free(env, &lp);
  }
  env->alloc = saved;
  env_close(&env);
  state.SetBytesProcessed(state.iterations() * file_size(path));
  state.counters["peak_ratio"] = ratio;
}

void write_model(benchmark::State &state, const std::string &which, bool sav) {
  const modelfiles &m = files(which);
  if (!m.ok) {
    state.SkipWithError("model files could not be made");
    return;
  }
  int st = 0;
  localenv *env = env_open_top(&st);
  lpproblem *lp = prob_create_empty(env, &st, "bench");
  fileio_readcopyprob(env, lp, m.mps.c_str(), nullptr);
  std::string out = "/tmp/zrv_bench_sav_out_" + std::to_string(getpid()) + (sav ? ".sav" : ".mps");
  for (auto _ : state)
    if (fileio_writeprob(env, lp, out.c_str(), nullptr) != 0) state.SkipWithError("write failed");
  state.SetBytesProcessed(state.iterations() * file_size(out));
  std::remove(out.c_str());
  prob_free(env, &lp);
  env_close(&env);
}

void BM_ReadMps(benchmark::State &s, const char *which) { read_model(s, which, false); }
void BM_ReadSav(benchmark::State &s, const char *which) { read_model(s, which, true); }
void BM_WriteMps(benchmark::State &s, const char *which) { write_model(s, which, false); }
void BM_WriteSav(benchmark::State &s, const char *which) { write_model(s, which, true); }

BENCHMARK_CAPTURE(BM_ReadMps, miplib, "miplib")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadSav, miplib, "miplib")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WriteMps, miplib, "miplib")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WriteSav, miplib, "miplib")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadMps, generated, "generated")->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(BM_ReadSav, generated, "generated")->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(BM_WriteMps, generated, "generated")->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(BM_WriteSav, generated, "generated")->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
