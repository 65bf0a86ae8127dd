#include "support/support.h"

#include <cstdio>
#include <cstdlib>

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
    const std::string s(line);
    const size_t comma = s.find(','), last = s.rfind(',');
    if (comma == std::string::npos) continue;
    out.push_back({s.substr(0, comma), std::atoi(s.c_str() + comma + 1), std::strtod(s.c_str() + last + 1, nullptr)});
  }
  std::fclose(f);
  return out;
}

std::map<std::string, double> zrv_netlib_objectives() {
  std::map<std::string, double> out;
  for (const zrv_netlib_entry &e : zrv_netlib_table()) out[e.name] = e.objective;
  return out;
}
