// Shared helpers of the test programs.
#pragma once

#include <map>
#include <string>

// Path of a public test model under the shared data folder, e.g. "netlib/afiro.mps.gz".
std::string zrv_test_data_path(const std::string &relative);

// Published optimal objective of each public Netlib model (the last field of the data's
// netlib/objectives.csv); empty when the file cannot be read.
std::map<std::string, double> zrv_netlib_objectives();
