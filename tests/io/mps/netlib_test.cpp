// Every public Netlib model reads through the MPS reader with the published sizes.
#include "mps_fixture.h"

#include <fstream>
#include <sstream>
#include <vector>

#include "support/support.h"

namespace {

TEST_F(MpsReadTest, EveryNetlibModelReadsWithItsPublishedSizes) {
  std::vector<netlibrow> models = netlib_models();
  ASSERT_GE(models.size(), 40u);
  for (const auto &m : models) {
    std::string path = zrv_test_data_path("netlib/" + m.name + ".mps.gz");
    encstream *s = nullptr;
    ASSERT_EQ(open_file(env_, path, "UTF-8", &s), 0) << m.name;
    mps_model_free(env_, &model_);
    int st = mps_read(env_, path.c_str(), s, &model_, nullptr);
    iodev_stream_close(env_->alloc, &s);
    ASSERT_EQ(st, 0) << m.name;
    EXPECT_EQ(model_.nrows, m.rows) << m.name;
    EXPECT_EQ(model_.ncols, m.cols) << m.name;
    EXPECT_EQ(model_.matbeg[model_.ncols], m.nonzeros) << m.name;
  }
}

} // namespace
