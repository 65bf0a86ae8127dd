#include "support/support.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

std::string zrv_test_data_path(const std::string &relative) { return std::string(ZRV_TEST_DATA_DIR) + "/" + relative; }

std::vector<zrv_netlib_entry> zrv_netlib_table() {
  std::vector<zrv_netlib_entry> out;
  FILE *f = std::fopen(zrv_test_data_path("netlib/objectives.csv").c_str(), "r");
  if (f == nullptr) return out;
  char line[512];
  bool first = true;
  while (std::fgets(line, sizeof line, f) != nullptr) {
    if (first) {
      first = false;
      continue;
    }
    // name, rows, columns, nonzeros, objective
    char *at = std::strchr(line, ',');
    if (at == nullptr) continue;
    zrv_netlib_entry e{std::string(line, static_cast<size_t>(at - line)), 0, 0, 0, 0.0};
    e.rows = static_cast<int>(std::strtol(at + 1, &at, 10));
    e.cols = static_cast<int>(std::strtol(at + 1, &at, 10));
    e.nonzeros = std::strtoll(at + 1, &at, 10);
    e.objective = std::strtod(at + 1, nullptr);
    out.push_back(e);
  }
  std::fclose(f);
  return out;
}

std::map<std::string, double> zrv_netlib_objectives() {
  std::map<std::string, double> out;
  for (const zrv_netlib_entry &e : zrv_netlib_table()) out[e.name] = e.objective;
  return out;
}
