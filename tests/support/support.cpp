#include "support/support.h"

std::string zrv_test_data_path(const std::string &relative) { return std::string(ZRV_TEST_DATA_DIR) + "/" + relative; }
