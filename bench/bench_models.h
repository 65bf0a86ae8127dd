// Models the benchmarks share: a generated MPS file and the Netlib problems.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace {

// The Netlib problems of the public test data, smallest first.
inline const std::vector<std::string> &netlib_names() {
  static const std::vector<std::string> names = {
      "afiro",   "sc50a",    "sc50b",   "sc105",   "kb2",     "adlittle", "blend",   "scagr7",  "share2b", "recipe",
      "lotfi",   "boeing2",  "bore3d",  "sctap1",  "israel",  "brandy",   "capri",   "e226",    "etamacro", "agg",
      "bandm",   "degen2",   "scsd1",   "grow7",   "scfxm1",  "stair",    "ship04s", "fffff800", "ganges", "perold",
      "sctap2",  "25fv47",   "pilot4",  "maros",   "czprob",  "degen3",   "80bau3b", "greenbea", "d2q06c", "pilot87"};
  return names;
}

// A sparse model: rows r0..r(m-1), each column in 8 rows, about 100 bytes per coefficient pair line.
inline std::string generated_model(const std::string &path, long long target_bytes) {
  FILE *f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return "";
  const long long rows = 200000;
  long long written = std::fprintf(f, "NAME          BENCH\nROWS\n N  obj\n");
  for (long long i = 0; i < rows; ++i) written += std::fprintf(f, " L  r%lld\n", i);
  written += std::fprintf(f, "COLUMNS\n");
  long long j = 0;
  while (written < target_bytes) {
    for (int k = 0; k < 8; k += 2) {
      long long a = (j * 7919 + k * 104729) % rows;
      long long b = (a + 1 + k) % rows;
      written += std::fprintf(f, "    x%-9lld r%-9lld %12.6f   r%-9lld %12.6f\n", j, a, 1.0 + k, b, -0.5 * k);
    }
    ++j;
  }
  written += std::fprintf(f, "RHS\n");
  for (long long i = 0; i < rows; i += 3) written += std::fprintf(f, "    rhs       r%-9lld %12.6f\n", i, 1.0);
  std::fprintf(f, "ENDATA\n");
  std::fclose(f);
  return path;
}

}  // namespace
