// Annotation files: exact text, round trips, reader messages and keeping annotations on failure.
#include "io/anno/annofile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <unistd.h>
#include <cstring>
#include <fstream>
#include <sstream>

#include "core/env/env.h"
#include "core/envlife/envlife.h"
#include "core/problem/problem.h"
#include "core/queries/queries.h"
#include "support/capture.h"

namespace {

class AnnoFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    int status = 0;
    env_ = env_open_top(&status);
    ASSERT_NE(env_, nullptr);
    lp_ = prob_create_empty(env_, &status, "p");
    ASSERT_NE(lp_, nullptr);
    double obj[3] = {1, 2, 3}, lb[3] = {0, 0, 0}, ub[3] = {1e20, 1e20, 1e20}, rhs[1] = {1}, val[3] = {1, 1, 1};
    char sense[1] = {'L'};
    int64_t beg[3] = {0, 1, 2};
    int32_t cnt[3] = {1, 1, 1}, ind[3] = {0, 0, 0};
    char *cols[3] = {const_cast<char *>("x"), const_cast<char *>("y"), const_cast<char *>("a'b&c")};
    char *rows[1] = {const_cast<char *>("r")};
    ASSERT_EQ(prob_copylp(env_, lp_, 3, 1, 1, obj, rhs, sense, beg, cnt, ind, val, lb, ub, nullptr, cols, rows), 0);
    path_ = ::testing::TempDir() + "/zorva_anno_" + std::to_string(getpid()) + ".xml";
  }
  void TearDown() override {
    std::remove(path_.c_str());
    prob_free(env_, &lp_);
    env_close(&env_);
  }
  std::string file() {
    std::ifstream in(path_);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  localenv *env_ = nullptr;
  lpproblem *lp_ = nullptr;
  std::string path_;
};

TEST_F(AnnoFileTest, WritesOnlyValuesThatDifferFromTheDefault) {
  ASSERT_EQ(anno_xml_write(env_, lp_, path_.c_str()), 0);
  EXPECT_EQ(file(), "<?xml version='1.0' encoding='utf-8'?>\n<ZORVAAnnotations>\n</ZORVAAnnotations>\n");
  ASSERT_EQ(anno_new_dbl(env_, lp_, "weight", 0.0), 0);
  ASSERT_EQ(anno_new_long(env_, lp_, "group", 42), 0);
  int idx[3] = {0, 1, 2};
  double dv[3] = {0.1, 0.0, NAN};
  int64_t lv[3] = {42, 7, 42};
  ASSERT_EQ(anno_set_dbl_values(env_, lp_, 0, 1, 3, idx, dv), 0);
  ASSERT_EQ(anno_set_long_values(env_, lp_, 0, 1, 3, idx, lv), 0);
  ASSERT_EQ(anno_xml_write(env_, lp_, path_.c_str()), 0);
  EXPECT_EQ(file(),
            "<?xml version='1.0' encoding='utf-8'?>\n"
            "<ZORVAAnnotations>\n"
            "<ZORVAAnnotation name='weight' type='double' default='0'>\n"
            "<object type='1'>\n"
            "<anno name='x' index='0' value='0.10000000000000001'/>\n"
            "<anno name='a&apos;b&amp;c' index='2' value='NaN'/>\n"
            "</object>\n"
            "</ZORVAAnnotation>\n"
            "<ZORVAAnnotation name='group' type='long' default='42'>\n"
            "<object type='1'>\n"
            "<anno name='y' index='1' value='7'/>\n"
            "</object>\n"
            "</ZORVAAnnotation>\n"
            "</ZORVAAnnotations>\n");
  // Read back in place of the problem's own: the same annotations and values.
  ASSERT_EQ(anno_xml_read_file(env_, lp_, path_.c_str()), 0);
  EXPECT_EQ(anno_num_dbl(env_, lp_), 1);
  EXPECT_EQ(anno_num_long(env_, lp_), 1);
  double d[3];
  int64_t l[3];
  ASSERT_EQ(anno_get_dbl_values(env_, lp_, 0, 1, d, 0, 2), 0);
  EXPECT_EQ(d[0], 0.1);
  EXPECT_EQ(d[1], 0.0);
  EXPECT_TRUE(std::isnan(d[2]));
  ASSERT_EQ(anno_get_long_values(env_, lp_, 0, 1, l, 0, 2), 0);
  EXPECT_EQ(l[1], 7);
  EXPECT_EQ(l[2], 42);
}

TEST_F(AnnoFileTest, NamesWinOverIndicesAndIndicesReadInAnyBase) {
  const char *doc =
      "<ZORVAAnnotations><zorva:ZORVAAnnotation name='w' type='long' default='0'>"
      "<object type='1'><anno name='y' index='0' value='5'/><anno index='0x2' value='010'/></object>"
      "</zorva:ZORVAAnnotation></ZORVAAnnotations>";
  ASSERT_EQ(anno_xml_read_memory(env_, lp_, doc, static_cast<int64_t>(std::strlen(doc))), 0);
  int64_t l[3];
  ASSERT_EQ(anno_get_long_values(env_, lp_, 0, 1, l, 0, 2), 0);
  EXPECT_EQ(l[0], 0);
  EXPECT_EQ(l[1], 5);
  EXPECT_EQ(l[2], 8);
}

TEST_F(AnnoFileTest, ReaderMessagesAndAFailedReadKeepsTheOldAnnotations) {
  ASSERT_EQ(anno_new_long(env_, lp_, "keep", 1), 0);
  struct caseinfo {
    const char *doc;
    const char *message;
  } cases[] = {
      {"<ZORVAAnnotations>\n<ZORVAAnnotation name='a' type='long' default='0'>\n<anno index='0' value='1'/>\n",
       "ZORVA Error  1425: XML parsing error at line 3: unexpected <anno> tag.\n"},
      {"<ZORVAAnnotations><ZORVAAnnotation name='a' type='int' default='0'>",
       "ZORVA Error  1425: XML parsing error at line 1: invalid type attribute.\n"},
      {"<ZORVAAnnotations><ZORVAAnnotation name='a' type='int'>",
       "ZORVA Error  1425: XML parsing error at line 1: missing default attribute.\n"},
      {"<ZORVAAnnotations><ZORVAAnnotation name='a' type='long' default='0'><object type='6'>",
       "ZORVA Error  1425: XML parsing error at line 1: invalid type attribute.\n"},
      {"<ZORVAAnnotations><ZORVAAnnotation name='a' type='long' default='0'><object type='1'>"
       "<anno index='3' value='1'/>",
       "ZORVA Error  1425: XML parsing error at line 1: invalid name or index attribute.\n"},
      {"<other/>", "ZORVA Error  1425: XML parsing error at line 1: unknown tag.\n"},
  };
  for (const auto &c : cases) {
    chancapture err(env_, CHAN_ERROR);
    EXPECT_EQ(anno_xml_read_memory(env_, lp_, c.doc, static_cast<int64_t>(std::strlen(c.doc))), -1425) << c.doc;
    std::string text = err.text();
    EXPECT_EQ(text.substr(0, text.find('\n') + 1), c.message) << c.doc;
    int index = -1;
    EXPECT_EQ(anno_long_index(env_, lp_, "keep", &index), 0);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(anno_num_long(env_, lp_), 1);
  }
  EXPECT_EQ(anno_xml_read_file(env_, lp_, ""), ZRVERR_BAD_ARGUMENT);
  EXPECT_EQ(anno_num_long(env_, lp_), 1);
}

} // namespace
