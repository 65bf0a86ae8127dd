// LP files: reading and writing a generated model of 12.5 to 100 MB, in MB/s; the complexity fit
// shows that both grow linearly with the size.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>

#include <unistd.h>

#include "core/env/env.h"
#include "core/envlife/envlife.h"
#include "core/problem/problem.h"
#include "io/lp/lp.h"
#include "io/stream/stream.h"

namespace {

// A model of roughly `mb` megabytes: rows of 40 terms over a rolling window of columns.
std::string generate(int mb) {
  std::string text = "Minimize\n obj:";
  const int64_t target = static_cast<int64_t>(mb) * 1000000;
  int cols = 20000 * mb;
  for (int j = 0; j < 200; ++j) text += " + " + std::to_string(j % 7 + 1) + " x" + std::to_string(j);
  text += "\nSubject To\n";
  char buf[64];
  for (int64_t i = 0; static_cast<int64_t>(text.size()) < target; ++i) {
    text += " c" + std::to_string(i) + ":";
    for (int t = 0; t < 40; ++t) {
      int64_t j = (i * 7 + t * 131) % cols;
      std::snprintf(buf, sizeof(buf), " %s %.4g x%lld", t == 0 ? "" : "+", 1.0 + (i + t) % 97 / 8.0,
                    static_cast<long long>(j));
      text += buf;
      if (t % 8 == 7) text += "\n";
    }
    text += " >= " + std::to_string(i % 13) + "\n";
  }
  text += "Bounds\n x0 <= 10\nEnd\n";
  return text;
}

std::string model_file(int mb) {
  std::string path = "/tmp/zrv_bench_lp_" + std::to_string(getpid()) + "_" + std::to_string(mb) + ".lp";
  FILE *f = std::fopen(path.c_str(), "rb");
  if (f != nullptr) {
    std::fclose(f);
    return path;
  }
  std::string text = generate(mb);
  f = std::fopen(path.c_str(), "wb");
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
  return path;
}

int64_t file_size(const std::string &path) {
  FILE *f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return 0;
  std::fseek(f, 0, SEEK_END);
  int64_t n = std::ftell(f);
  std::fclose(f);
  return n;
}

int read_model(localenv *env, const std::string &path, lpmodel *m) {
  encstream *s = nullptr;
  int st = iodev_stream_open(env->alloc, env, path.c_str(), nullptr, nullptr, nullptr, nullptr, "r", nullptr, 0,
                             nullptr, "UTF-8", IODEV_COMP_NONE, &s);
  if (st != 0) return st;
  st = lpread_problem(env, path.c_str(), s, LPREAD_ALL, m, nullptr);
  iodev_stream_close(env->alloc, &s);
  return st;
}

void BM_LpRead(benchmark::State &state) {
  int st = 0;
  localenv *env = env_open_top(&st);
  std::string path = model_file(static_cast<int>(state.range(0)));
  int64_t bytes = file_size(path);
  for (auto _ : state) {
    lpmodel m{};
    if (read_model(env, path, &m) != 0) state.SkipWithError("read failed");
    lpmodel_free(env, &m);
  }
  state.SetBytesProcessed(state.iterations() * bytes);
  state.SetComplexityN(bytes);
  env_close(&env);
}

void BM_LpWrite(benchmark::State &state) {
  int st = 0;
  localenv *env = env_open_top(&st);
  std::string path = model_file(static_cast<int>(state.range(0)));
  lpmodel m{};
  if (read_model(env, path, &m) != 0) {
    state.SkipWithError("read failed");
    env_close(&env);
    return;
  }
  char *name = static_cast<char *>(mem_alloc(env->alloc, 6));
  std::memcpy(name, "bench", 6);
  lpproblem *p = prob_construct(env, &st, &name, &m);
  lpmodel_free(env, &m);
  std::string out = path + ".out.lp";
  for (auto _ : state)
    if (p == nullptr || (st = lpfile_write(env, p, out.c_str())) != 0) state.SkipWithError(("write failed " + std::to_string(st)).c_str());
  int64_t bytes = file_size(out);
  state.SetBytesProcessed(state.iterations() * bytes);
  state.SetComplexityN(bytes);
  std::remove(out.c_str());
  if (p != nullptr) prob_free(env, &p);
  env_close(&env);
}

void cleanup() {
  for (int mb : {25, 50, 100}) std::remove(("/tmp/zrv_bench_lp_" + std::to_string(getpid()) + "_" + std::to_string(mb) + ".lp").c_str());
}

BENCHMARK(BM_LpRead)->Arg(25)->Arg(50)->Arg(100)->Iterations(1)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_LpWrite)->Arg(25)->Arg(50)->Arg(100)->Iterations(1)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

struct cleaner {
  ~cleaner() { cleanup(); }
} clean_at_exit;

}  // namespace
