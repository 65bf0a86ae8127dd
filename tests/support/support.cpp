#include "support/support.h"

#include <cstdio>
#include <cstdlib>

std::string zrv_test_data_path(const std::string &relative) { return std::string(ZRV_TEST_DATA_DIR) + "/" + relative; }

std::map<std::string, double> zrv_netlib_objectives() {
  std::map<std::string, double> out;
  FILE *f = std::fopen(zrv_test_data_path("netlib/objectives.csv").c_str(), "r");
  if (f == nullptr) return out;
  char line[512];
  bool first = true;
  while (std::fgets(line, sizeof line, f) != nullptr) {
    if (first) {
      first = false;
      continue;
    }
    const std::string s(line);
    const size_t name = s.find(','), last = s.rfind(',');
    if (name != std::string::npos) out[s.substr(0, name)] = std::strtod(s.c_str() + last + 1, nullptr);
  }
  std::fclose(f);
  return out;
}
