// Reader of XML MIP-start files: starts with their names, effort and write levels, growth of the
// caller's arrays, and the header rule.
#include <cstring>

#include "io/sol/solxml.h"
#include "solfixture.h"
#include "core/params/params.h"

namespace {

struct MstRead : SolFileTest {
  mstread_result r{};
  void TearDown() override {
    mstread_result_free(env, &r);
    SolFileTest::TearDown();
  }
  // Reads with deliberately small arrays (one start, one entry) so that they must grow.
  int read(const std::string &doc, bool names = true) {
    mstread_result_free(env, &r);
    r = mstread_result{};
    r.startcap = 1;
    r.entrycap = 1;
    r.beg = static_cast<int64_t *>(mem_alloc(env->alloc, sizeof(int64_t)));
    r.effort = static_cast<int32_t *>(mem_alloc(env->alloc, sizeof(int32_t)));
    r.level = static_cast<int32_t *>(mem_alloc(env->alloc, sizeof(int32_t)));
    r.ind = static_cast<int32_t *>(mem_alloc(env->alloc, sizeof(int32_t)));
    r.val = static_cast<double *>(mem_alloc(env->alloc, sizeof(double)));
    encstream *s = memstream(doc);
    int st = mstread_parse(env, s, 3, names ? lp->lp->colname : nullptr, &r);
    close(s);
    return st;
  }
  std::vector<std::pair<int32_t, double>> entries(int k) const {
    std::vector<std::pair<int32_t, double>> out;
    int64_t end = k + 1 < r.nstarts ? r.beg[k + 1] : r.nentries;
    for (int64_t e = r.beg[k]; e < end; ++e) out.emplace_back(r.ind[e], r.val[e]);
    return out;
  }
};

using entrylist = std::vector<std::pair<int32_t, double>>;

TEST_F(MstRead, WrittenStartsReadBack) {
  make_mip("IIC");
  ASSERT_EQ(param_set_int(env, 1114, 1), 0);
  add_starts({{{2, 0}, {0.1, 1}, 2, "a&b"}, {{1}, {-3}, -1, nullptr}, {{0, 1, 2}, {1, 2, 3}, 4, "third"}});
  std::string f = path("s.mst");
  ASSERT_EQ(solxml_write_mipstarts(env, lp, f.c_str(), 0, 2), 0);
  ASSERT_EQ(read(slurp(f)), 0);
  ASSERT_EQ(r.nstarts, 3);
  EXPECT_EQ(r.nentries, 6);
  EXPECT_EQ(entries(0), (entrylist{{2, 0.1}, {0, 1}}));
  EXPECT_EQ(entries(1), (entrylist{{1, -3}}));
  EXPECT_EQ(entries(2), (entrylist{{0, 1}, {1, 2}, {2, 3}}));
  EXPECT_STREQ(r.names[0], "a&b");
  EXPECT_STREQ(r.names[1], "m2");  // written under its default name
  EXPECT_STREQ(r.names[2], "third");
  EXPECT_EQ(std::vector<int32_t>(r.effort, r.effort + 3), (std::vector<int32_t>{2, 0, 4}));
  EXPECT_EQ(std::vector<int32_t>(r.level, r.level + 3), (std::vector<int32_t>{1, 1, 1}));
  EXPECT_EQ(warn->text(), "");
}

TEST_F(MstRead, EntriesWithoutValueRepeatsAndEmptySolutions) {
  const char *doc =
      "<ZORVASolutions>\n"
      "<ZORVASolution><header writeLevel=\"4\" MIPStartEffortLevel=\"5\"/><variables>\n"
      "<variable name=\"y\"/>\n"
      "<variable index=\"1\" value=\"2\"/>\n"
      "<variable name=\"q\" value=\"1\"/>\n"
      "<variable value=\"1\"/>\n"
      "</variables></ZORVASolution>\n"
      "<ZORVASolution/>\n"
      "<ZORVASolution><header solutionName=\"last\"/><variables><variable index=\"1\" value=\"7\"/></variables>"
      "</ZORVASolution>\n"
      "</ZORVASolutions>\n";
  ASSERT_EQ(read(doc), 0);
  ASSERT_EQ(r.nstarts, 3);
  EXPECT_EQ(entries(0), (entrylist{{1, 2}}));  // 1e20 for the entry without value, then replaced
  EXPECT_EQ(entries(1), entrylist{});
  EXPECT_EQ(entries(2), (entrylist{{1, 7}}));  // the column is free again in a new start
  // A solution element without header: empty name, effort 0, write level 1.
  EXPECT_STREQ(r.names[0], "");
  EXPECT_STREQ(r.names[1], "");
  EXPECT_STREQ(r.names[2], "last");
  EXPECT_EQ(std::vector<int32_t>(r.effort, r.effort + 3), (std::vector<int32_t>{5, 0, 0}));
  EXPECT_EQ(std::vector<int32_t>(r.level, r.level + 3), (std::vector<int32_t>{4, 1, 1}));
  EXPECT_EQ(warn->text(),
            "Warning, line 4: repeated entry for variable index 1.\n"
            "Warning, line 5: 'q' is not a variable.\n");
  ASSERT_EQ(read("<ZORVASolution><header/><variables><variable name=\"z\"/></variables></ZORVASolution>"), 0);
  EXPECT_EQ(entries(0), (entrylist{{2, 1e20}}));
}

TEST_F(MstRead, SolutionWithoutHeaderFails) {
  const char *doc =
      "<ZORVASolutions>\n"
      "<ZORVASolution><header/></ZORVASolution>\n"
      "<ZORVASolution>\n"
      "<variables><variable index=\"0\" value=\"1\"/></variables>\n"
      "</ZORVASolution>\n"
      "</ZORVASolutions>\n";
  EXPECT_EQ(read(doc), -1425);
  EXPECT_EQ(err->text(), "ZORVA Error  1425: XML parsing error at line 4: header section is missing.\n");
}

TEST_F(MstRead, ManyStartsGrowTheArrays) {
  std::string doc = "<ZORVASolutions>\n";
  for (int k = 0; k < 60; ++k)
    doc += "<ZORVASolution><header solutionName=\"s" + std::to_string(k) +
           "\"/><variables><variable index=\"0\" value=\"" + std::to_string(k) +
           "\"/><variable index=\"2\" value=\"1\"/></variables></ZORVASolution>\n";
  doc += "</ZORVASolutions>\n";
  ASSERT_EQ(read(doc, false), 0);
  ASSERT_EQ(r.nstarts, 60);
  EXPECT_EQ(r.nentries, 120);
  EXPECT_GE(r.startcap, 60);
  EXPECT_GT(r.entrycap, 120);
  EXPECT_EQ(entries(59), (entrylist{{0, 59}, {2, 1}}));
  EXPECT_STREQ(r.names[59], "s59");
}

} // namespace
