// Shared helpers of the test programs.
#pragma once

#include <map>
#include <string>
#include <vector>

// Path of a public test model under the shared data folder, e.g. "netlib/afiro.mps.gz".
std::string zrv_test_data_path(const std::string &relative);

// One line of the data's netlib/objectives.csv: name, rows, columns, nonzeros, objective.
struct zrv_netlib_entry {
  std::string name;
  int rows;
  int cols;
  long long nonzeros;
  double objective;
};
// The public Netlib models in the file's order; empty when the file cannot be read.
std::vector<zrv_netlib_entry> zrv_netlib_table();
// Published optimal objective of each public Netlib model.
std::map<std::string, double> zrv_netlib_objectives();
