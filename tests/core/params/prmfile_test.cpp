// PRM files: the writer's exact lines, reading back by name and number, failures that change
// nothing, version and non-integral warnings, and the changed-parameter listings.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "../../support/capture.h"
#include "core/text/chan.h"
#include "params_fixture.h"
#include "core/params/params.h"

namespace {

struct ParamFile : ParamEnv {
  std::string dir;
  void SetUp() override {
    ParamEnv::SetUp();
    char tmpl[] = "/tmp/zrvprmXXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
  }
  void TearDown() override {
    std::system(("rm -rf " + dir).c_str());
    ParamEnv::TearDown();
  }
  std::string path(const char *name) const { return dir + "/" + name; }
  static std::string slurp(const std::string &p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  void put(const std::string &p, const std::string &text) const { std::ofstream(p, std::ios::binary) << text; }
  std::string header() const { return std::string("ZORVA Parameter File Version ") + env->version_text + "\n"; }
};

std::string field(const char *name) {
  std::string f(name);
  f.resize(48, ' ');
  return f + " ";
}

TEST_F(ParamFile, WriterLinesInNumberOrder) {
  ASSERT_EQ(param_set_double(env, 1039, 0.1), 0);
  ASSERT_EQ(param_set_int(env, 1067, 4), 0);
  ASSERT_EQ(param_set_long(env, 1020, 123456789012LL), 0);
  ASSERT_EQ(param_set_string(env, 1064, "/tmp/a b%c\"d"), 0);
  ASSERT_EQ(param_set_int(env, 1046, 7), 0);  // hidden: written by number
  ASSERT_EQ(param_set_int(env, 1035, 1), 0);  // never written
  ASSERT_EQ(prm_write_file(env, path("a.prm").c_str()), 0);
  ASSERT_EQ(param_set_int(env, 1035, 0), 0);
  EXPECT_EQ(slurp(path("a.prm")), header() + field("ZRVPARAM_Simplex_Limits_Iterations") + "123456789012\n" +
                                      field("ZRVPARAM_TimeLimit") + "0.10000000000000001\n" + field("1046") + "7\n" +
                                      field("ZRVPARAM_WorkDir") + "\"/tmp/a b%25c%22d\"\n" +
                                      field("ZRVPARAM_Threads") + "4\n");
}

TEST_F(ParamFile, LongEscapedStringIsWrittenWholeAndReadBack) {
  std::string text(511, '\x80');
  ASSERT_EQ(param_set_string(env, 1064, text.c_str()), 0);
  ASSERT_EQ(prm_write_file(env, path("long.prm").c_str()), 0);
  std::string written = slurp(path("long.prm"));
  std::string escaped;
  for (int i = 0; i < 511; ++i) escaped += "%80";
  EXPECT_EQ(written, header() + field("ZRVPARAM_WorkDir") + "\"" + escaped + "\"\n");
  ASSERT_EQ(param_reset_all(env), 0);
  ASSERT_EQ(prm_readcopy_file(env, path("long.prm").c_str()), 0);
  EXPECT_EQ(std::string(env->gen->WorkDir), text);
}

TEST_F(ParamFile, ReadsNamesNumbersAndComments) {
  struct row { const char *line; int threads; } rows[] = {
      {"ZRVPARAM_Threads 4 # four\n", 4}, {"1067 4\n", 4}, {"ZRV_PARAM_THREADS\t 5\n", 5}, {"  1067  6  \n", 6}};
  for (const row &r : rows) {
    put(path("r.prm"), "# leading comment\n\nZORVA Parameter File Version " + std::string(env->version_text) +
                           "\n\n   \n" + r.line);
    ASSERT_EQ(prm_readcopy_file(env, path("r.prm").c_str()), 0) << r.line;
    EXPECT_EQ(env->gen->Threads, r.threads) << r.line;
  }
}

TEST_F(ParamFile, NonIntegralValueWarnsAndStands) {
  chancapture warn(env, CHAN_WARNING);
  put(path("n.prm"), header() + "ZRVPARAM_Threads 4.5\n");
  ASSERT_EQ(prm_readcopy_file(env, path("n.prm").c_str()), 0);
  EXPECT_EQ(env->gen->Threads, 4);
  EXPECT_EQ(warn.text(), "Warning, line 2: non-integral value specified for integer parameter.\n");
}

TEST_F(ParamFile, OneBadLineChangesNothing) {
  ASSERT_EQ(param_set_double(env, 1039, 50), 0);
  ASSERT_EQ(param_set_int(env, 1035, 1), 0);
  chancapture err(env, CHAN_ERROR);
  struct row { const char *body; int status; const char *message; } rows[] = {
      {"ZRVPARAM_Threads 2\nZRVPARAM_Threads -1\n", ZRVERR_PARAM_TOO_SMALL, ""},
      {"ZRVPARAM_Threads 2\nZRVPARAM_NoSuchThing 1\n", ZRVERR_BAD_PARAM_NAME, ""},
      {"ZRVPARAM_Threads 2\n1011 1\n", ZRVERR_BAD_PARAM_NUM, ""},
      {"ZRVPARAM_Threads abc\n", -1434, "ZORVA Error  1434: Line 2: Couldn't convert 'abc' to a number.\n"},
      {"ZRVPARAM_WorkDir \"unclosed\n", -1660, "ZORVA Error  1660: Line 2:  Not enough entries.\n"},
      {"ZRVPARAM_WorkDir a%4\n", -1660, "ZORVA Error  1660: Line 2:  Not enough entries.\n"},
      {"ZRVPARAM_WorkDir a%zz\n", -1660, "ZORVA Error  1660: Line 2:  Not enough entries.\n"}};
  for (const row &r : rows) {
    put(path("bad.prm"), header() + r.body);
    EXPECT_EQ(prm_readcopy_file(env, path("bad.prm").c_str()), r.status) << r.body;
    EXPECT_EQ(err.take(), r.message) << r.body;
    EXPECT_EQ(env->gen->TimeLimit, 50);
    EXPECT_EQ(env->gen->Threads, 0);
    EXPECT_STREQ(env->gen->WorkDir, ".");
    EXPECT_EQ(env->gen->ScreenOutput, 1);
  }
  put(path("blank.prm"), "   \n" + header());
  EXPECT_EQ(prm_readcopy_file(env, path("blank.prm").c_str()), -1661);
  EXPECT_EQ(err.take(), "ZORVA Error  1661: Line 1:  Missing or invalid header.\n");
  EXPECT_EQ(env->gen->TimeLimit, 50);
  ASSERT_EQ(param_set_int(env, 1035, 0), 0);
}

// A line longer than the reader's buffer is refused whole: its tail never becomes a line of its
// own, and endless input without a newline ends.
TEST_F(ParamFile, OverlongLineIsRefused) {
  chancapture err(env, CHAN_ERROR);
  const std::string message = "ZORVA Error  1465: Line 2: Line longer than limit of 40039 bytes.\n";
  for (const std::string &body : {"#" + std::string(40038, 'c') + "ZRVPARAM_Threads 5\n",
                                   "ZRVPARAM_WorkDir \"" + std::string(40100, 'd') + "\"\n"}) {
    put(path("long.prm"), header() + body);
    EXPECT_EQ(prm_readcopy_file(env, path("long.prm").c_str()), -1465);
    EXPECT_EQ(err.take(), message);
    EXPECT_EQ(env->gen->Threads, 0);
    EXPECT_STREQ(env->gen->WorkDir, ".");
  }
  // A line that fits with its newline is read.
  put(path("fits.prm"), header() + "#" + std::string(40037, 'c') + "\nZRVPARAM_Threads 5\n");
  EXPECT_EQ(prm_readcopy_file(env, path("fits.prm").c_str()), 0);
  EXPECT_EQ(env->gen->Threads, 5);
  EXPECT_EQ(prm_readcopy_file(env, "/dev/zero"), -1465);
  EXPECT_EQ(err.take(), "ZORVA Error  1465: Line 1: Line longer than limit of 40039 bytes.\n");
  EXPECT_EQ(env->gen->Threads, 5);
}

TEST_F(ParamFile, EmptyFilesResetToDefaultsButKeepScreenOutput) {
  ASSERT_EQ(param_set_double(env, 1039, 50), 0);
  for (const std::string &body : {std::string(), header(), std::string("\n# only\n\n")}) {
    ASSERT_EQ(param_set_int(env, 1067, 3), 0);
    put(path("e.prm"), body);
    ASSERT_EQ(prm_readcopy_file(env, path("e.prm").c_str()), 0);
    EXPECT_EQ(env->gen->Threads, 0);
    EXPECT_EQ(env->gen->TimeLimit, 1e75);
  }
}

TEST_F(ParamFile, OtherVersionWarnsAndApplies) {
  chancapture warn(env, CHAN_WARNING);
  put(path("v.prm"), "ZORVA Parameter File Version 1.0\nZRVPARAM_Threads 3\n");
  ASSERT_EQ(prm_readcopy_file(env, path("v.prm").c_str()), 0);
  EXPECT_EQ(env->gen->Threads, 3);
  EXPECT_EQ(warn.text(), "Warning:  ZORVA version found in file " + path("v.prm") +
                             " (1.0) does not match\n          this ZORVA version (" + env->version_text + ").\n");
}

TEST_F(ParamFile, MemoryImageAndRoundTrip) {
  ASSERT_EQ(param_set_string(env, 1064, "dir with blank and 100%"), 0);
  ASSERT_EQ(param_set_double(env, 2009, 1.0 / 3.0), 0);
  ASSERT_EQ(prm_write_file(env, path("rt.prm").c_str()), 0);
  std::string image = slurp(path("rt.prm"));
  ASSERT_EQ(param_reset_all(env), 0);
  ASSERT_EQ(prm_readcopy_memory(env, "image", image.data(), (long long)image.size()), 0);
  EXPECT_STREQ(env->gen->WorkDir, "dir with blank and 100%");
  EXPECT_EQ(env->mip->MIP_Tolerances_MIPGap, 1.0 / 3.0);
  EXPECT_EQ(prm_readcopy_memory(env, nullptr, image.data(), 3), ZRVERR_NULL_POINTER);
}

TEST_F(ParamFile, ExtendedWriterHoldsScreenOutputAndReducedLp) {
  ASSERT_EQ(param_set_int(env, 1035, 1), 0);
  ASSERT_EQ(param_set_int(env, 2055, 0), 0);
  ASSERT_EQ(prm_write_file_e(env, path("x.prm").c_str()), 0);
  EXPECT_EQ(slurp(path("x.prm")), header());
  EXPECT_EQ(env->gen->ScreenOutput, 1);
  EXPECT_EQ(env->mip->MIP_Strategy_CallbackReducedLP, 0);
  EXPECT_EQ(chan_has_stdout(env->channels[CHAN_RESULTS]), 1);
  ASSERT_EQ(param_set_int(env, 1035, 0), 0);
  EXPECT_EQ(prm_write_file(env, ""), ZRVERR_NO_FILENAME);
}

TEST_F(ParamFile, ChangedParameterLists) {
  int count = -1, surplus = 0, nums[4];
  EXPECT_EQ(param_list_changed(env, &count, nums, 4, &surplus), 0);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(surplus, 4);
  ASSERT_EQ(param_set_int(env, 1067, 2), 0);
  ASSERT_EQ(param_set_double(env, 1039, 9), 0);
  ASSERT_EQ(param_set_int(env, 1046, 5), 0);  // hidden
  EXPECT_EQ(param_list_changed(env, &count, nums, 0, &surplus), ZRVERR_ARRAY_TOO_SHORT);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(surplus, -2);
  EXPECT_EQ(param_list_changed(env, &count, nums, 4, &surplus), 0);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(nums[0], 1039);
  EXPECT_EQ(nums[1], 1067);
  EXPECT_EQ(param_list_changed_all(env, &count, nums, 4, &surplus), 0);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(nums[1], 1046);

  chancapture res(env, CHAN_RESULTS);
  const int exclude[] = {1046};
  EXPECT_EQ(param_print_changed(env, env->channels[CHAN_RESULTS], 0, 1, exclude), 0);
  EXPECT_EQ(res.text(), field("ZRV_PARAM_TILIM") + "9\n" + field("ZRV_PARAM_THREADS") + "2\n");
  EXPECT_EQ(param_print_changed(env, nullptr, 1, 0, nullptr), ZRVERR_NO_FILENAME);
  EXPECT_EQ(param_print_one(env, env->channels[CHAN_RESULTS], 1011, 1), ZRVERR_BAD_PARAM_NUM);
}

}  // namespace
