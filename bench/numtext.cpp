// Number text both ways, as the model writers and readers use it.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/numtext/numtext.h"

namespace {

std::vector<double> sample(size_t n) {
  std::mt19937_64 rng(5);
  std::vector<double> v(n);
  for (double &d : v) {
    uint64_t bits = (rng() & 0x800fffffffffffffull) | (uint64_t(1023 + int(rng() % 60) - 30) << 52);
    std::memcpy(&d, &bits, sizeof d);
  }
  return v;
}

void BM_FormatSeventeenDigits(benchmark::State &state) {
  const auto v = sample(4096);
  char out[64];
  size_t i = 0;
  for (auto _ : state) {
    num_format_spec(out, "-.17g", 0, nullptr, v[i++ & 4095]);
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(BM_FormatSeventeenDigits);

void BM_FormatModelWriter(benchmark::State &state) {
  const auto v = sample(4096);
  char out[64];
  size_t i = 0;
  for (auto _ : state) {
    num_format(out, 0, 0, 'e', 1, 0, v[i++ & 4095], 0, 15, 15, -5, 0, 1, 0, nullptr);
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(BM_FormatModelWriter);

void BM_ParseText(benchmark::State &state) {
  const auto v = sample(4096);
  std::vector<std::string> texts;
  for (double d : v) {
    char out[64];
    num_format_spec(out, "-.17g", 0, nullptr, d);
    texts.emplace_back(out);
  }
  size_t i = 0;
  for (auto _ : state) {
    double d = num_from_text(texts[i++ & 4095].c_str(), nullptr);
    benchmark::DoNotOptimize(d);
  }
}
BENCHMARK(BM_ParseText);

}  // namespace
