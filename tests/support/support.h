// Shared helpers of the test programs.
#pragma once

#include <string>

// Path of a public test model under the shared data folder, e.g. "netlib/afiro.mps.gz".
std::string zrv_test_data_path(const std::string &relative);
