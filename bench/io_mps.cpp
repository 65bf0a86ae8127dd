// MPS reading speed on a generated model of about 100 MB, plain and gzipped (bytes per second).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include <zlib.h>

#include "bench_models.h"
#include "core/env/env.h"
#include "core/envlife/envlife.h"
#include "io/mps/mps.h"
#include "io/stream/stream.h"

namespace {

std::string gzip_copy(const std::string &path) {
  std::string gz = path + ".gz";
  FILE *in = std::fopen(path.c_str(), "rb");
  gzFile out = gzopen(gz.c_str(), "wb1");
  char buf[1 << 16];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, in)) > 0) gzwrite(out, buf, static_cast<unsigned>(n));
  gzclose(out);
  std::fclose(in);
  return gz;
}

long long file_size(const std::string &path) {
  FILE *f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return 0;
  std::fseek(f, 0, SEEK_END);
  long long n = std::ftell(f);
  std::fclose(f);
  return n;
}

void read_file(benchmark::State &state, const std::string &path, long long bytes) {
  int status = 0;
  localenv *env = env_open_top(&status);
  for (auto _ : state) {
    encstream *s = nullptr;
    iodev_stream_open(env->alloc, env, path.c_str(), nullptr, nullptr, nullptr, nullptr, "r", nullptr, 0, nullptr,
                      "UTF-8", IODEV_COMP_AUTO, &s);
    mpsmodel m{};
    int st = mps_read(env, path.c_str(), s, &m, nullptr);
    if (st != 0) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(m.ncols);
    mps_model_free(env, &m);
    iodev_stream_close(env->alloc, &s);
  }
  state.SetBytesProcessed(state.iterations() * bytes);
  env_close(&env);
}

// Generated files by size in MB, made once per run.
const std::string &plain_file(int megabytes) {
  static std::string paths[1024];
  std::string &p = paths[megabytes];
  if (p.empty())
    p = generated_model("/tmp/zorva_bench_model_" + std::to_string(megabytes) + ".mps", static_cast<long long>(megabytes) << 20);
  return p;
}

// Bytes per second at two sizes: equal rates show that reading is linear in the file size.
void BM_MpsReadPlain(benchmark::State &state) {
  const std::string &f = plain_file(static_cast<int>(state.range(0)));
  read_file(state, f, file_size(f));
}

void BM_MpsReadGzip(benchmark::State &state) {
  const std::string &f = plain_file(static_cast<int>(state.range(0)));
  static std::string gz[1024];
  std::string &g = gz[state.range(0)];
  if (g.empty()) g = gzip_copy(f);
  read_file(state, g, file_size(f));  // uncompressed bytes per second
}

} // namespace

BENCHMARK(BM_MpsReadPlain)->Arg(25)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_MpsReadGzip)->Arg(25)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(2);
