// Reader of XML solution files: round trips, positions by name or index, statuses, warnings and
// errors.
#include <cmath>
#include <cstring>

#include "io/sol/solxml.h"
#include "solfixture.h"
#include "support/failalloc.h"

namespace {

struct SolRead : SolFileTest {
  int32_t *cstat = nullptr, *rstat = nullptr;
  double *x = nullptr, *slack = nullptr, *dj = nullptr, *pi = nullptr;
  void TearDown() override {
    release();
    SolFileTest::TearDown();
  }
  void release() {
    mem_free(env->alloc, &cstat);
    mem_free(env->alloc, &rstat);
    mem_free(env->alloc, &x);
    mem_free(env->alloc, &slack);
    mem_free(env->alloc, &dj);
    mem_free(env->alloc, &pi);
  }
  // Reads the document against the small problem (with or without its names).
  int read(const std::string &doc, bool names = true) {
    release();
    encstream *s = memstream(doc);
    int st = solread_parse(env, s, 3, 2, names ? lp->lp->colname : nullptr, names ? lp->lp->rowname : nullptr, &cstat,
                           &rstat, &x, &slack, &dj, &pi);
    close(s);
    return st;
  }
  static std::string doc(const std::string &vars, const std::string &rows = "") {
    return "<?xml version = \"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<ZORVASolution version=\"1.2\">\n"
           "<variables>\n" + vars + "</variables>\n<linearConstraints>\n" + rows +
           "</linearConstraints>\n</ZORVASolution>\n";
  }
};

bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST_F(SolRead, WrittenSolutionReadsBackBitForBit) {
  const double xv[3] = {0.1, 1.0 / 3.0, -4.9406564584124654e-324};
  const double djv[3] = {1e300, -0.0, 2.2250738585072014e-308};
  barrier_solution({xv[0], xv[1], xv[2]}, {1.0 / 7.0, 1e-17}, {-2.5e-10, 6.02214076e23}, {djv[0], djv[1], djv[2]}, 2);
  std::string f = path("r.sol");
  ASSERT_EQ(solxml_write_solution(env, lp, f.c_str(), nullptr, -1), 0);
  double slacks[2], duals[2];
  ASSERT_EQ(sol_get_slack(env, lp, slacks, 0, 1), 0);
  ASSERT_EQ(sol_get_pi(env, lp, duals, 0, 1), 0);
  ASSERT_EQ(read(slurp(f)), 0);
  ASSERT_NE(x, nullptr);
  ASSERT_NE(dj, nullptr);
  ASSERT_NE(slack, nullptr);
  ASSERT_NE(pi, nullptr);
  for (int j = 0; j < 3; ++j) {
    EXPECT_TRUE(same_bits(x[j], xv[j])) << j;
    EXPECT_TRUE(same_bits(dj[j], djv[j])) << j;
  }
  for (int i = 0; i < 2; ++i) {
    EXPECT_TRUE(same_bits(slack[i], slacks[i])) << i;
    EXPECT_TRUE(same_bits(pi[i], duals[i])) << i;
  }
  // A non-basic solution carries no statuses.
  EXPECT_EQ(cstat, nullptr);
  EXPECT_EQ(rstat, nullptr);
  EXPECT_EQ(warn->text(), "");
}

TEST_F(SolRead, StatusesAndPositions) {
  // y by name; index 0 without name; z named and indexed: the name decides. The row r2 has no
  // element (status 0), r1 one without status (-1).
  ASSERT_EQ(read(doc("<variable name=\"y\" status=\"BS\" value=\"2\"/>\n"
                     "<variable index=\"0\" status=\"UL\"/>\n"
                     "<variable name=\"z\" index=\"0\" status=\"SB\" value=\"4\"/>\n",
                     "<constraint name=\"r1\" slack=\"1.5\"/>\n")),
            0);
  ASSERT_NE(cstat, nullptr);
  ASSERT_NE(rstat, nullptr);
  EXPECT_EQ(std::vector<int32_t>(cstat, cstat + 3), (std::vector<int32_t>{2, 1, 3}));
  EXPECT_EQ(std::vector<int32_t>(rstat, rstat + 2), (std::vector<int32_t>{-1, 0}));
  EXPECT_EQ(std::vector<double>(x, x + 3), (std::vector<double>{0, 2, 4}));
  EXPECT_EQ(std::vector<double>(slack, slack + 2), (std::vector<double>{1.5, 0}));
  EXPECT_EQ(dj, nullptr);
  EXPECT_EQ(pi, nullptr);
  // Without names the index places the entry.
  ASSERT_EQ(read(doc("<variable name=\"z\" index=\"0\" value=\"4\"/>\n"), false), 0);
  EXPECT_EQ(std::vector<double>(x, x + 3), (std::vector<double>{4, 0, 0}));
  EXPECT_EQ(cstat, nullptr);
}

TEST_F(SolRead, WarningsAreNumberedAndCapped) {
  std::string vars = "<variable name=\"x\" value=\"1\"/>\n<variable name=\"x\" value=\"2\"/>\n"
                     "<variable index=\"7\"/>\n<variable index=\"1\"/>\n<variable index=\"1\"/>\n";
  std::string rows = "<constraint index=\"-1\"/>\n<constraint name=\"nope\"/>\n";
  ASSERT_EQ(read(doc(vars, rows)), 0);
  EXPECT_EQ(x[0], 2);  // the last entry wins
  EXPECT_EQ(warn->take(),
            "Warning, line 5: repeated entry for 'x'.\n"
            "Warning, line 6: Variable index '7' out of range.\n"
            "Warning, line 8: repeated entry for index 1.\n"
            "Warning, line 11: Constraint index '-1' out of range.\n"
            "Warning, line 12: 'nope' is not a constraint.\n");
  std::string many;
  for (int k = 0; k < 25; ++k) many += "<variable name=\"v" + std::to_string(k) + "\"/>\n";
  ASSERT_EQ(read(doc(many)), 0);
  std::string expect;
  for (int k = 0; k < 20; ++k) expect += "Warning, line " + std::to_string(k + 4) + ": 'v" + std::to_string(k) + "' is not a variable.\n";
  expect += "5 warnings not printed.\n";
  EXPECT_EQ(warn->text(), expect);
}

TEST_F(SolRead, OnlyTheFirstSolutionIsRead) {
  std::string two = "<ZORVASolutions>\n"
                    "<ZORVASolution><variables><variable index=\"0\" value=\"1\"/></variables></ZORVASolution>\n"
                    "<ZORVASolution><variables><variable index=\"0\" value=\"9\"/></variables></ZORVASolution>\n"
                    "</ZORVASolutions>\n";
  ASSERT_EQ(read(two), 0);
  EXPECT_EQ(x[0], 1);
  EXPECT_EQ(warn->text(), "Warning: more than one solution read, only first one processed.\n");
}

TEST_F(SolRead, Errors) {
  struct row {
    std::string doc;
    int status;
    const char *message;
  };
  const row rows[] = {
      {doc("<variable index=\"0\" status=\"BS\"/>\n<variable index=\"1\" status=\"XX\"/>\n"
           "<variable index=\"2\" status=\"??\"/>\n"),
       -1551, "ZORVA Error  1551: Line 5: Unrecognized basis marker 'XX'.\n"},
      {doc("<variable index=\"0\" value=\"1x\"/>\n"), -1434,
       "ZORVA Error  1434: Line 4: Couldn't convert '1x' to a number.\n"},
      {doc("<variable index=\"0\" value=\"1\">\n"), -1425,
       "ZORVA Error  1425: XML parsing error at line 5: mismatched tag.\n"},
      // An external entity is never loaded.
      {"<!DOCTYPE s [<!ENTITY e SYSTEM \"/etc/hostname\">]>\n<ZORVASolution><variables>\n"
       "<variable name=\"&e;\" value=\"1\"/></variables></ZORVASolution>\n",
       -1425, "ZORVA Error  1425: XML parsing error at line 3: reference to external entity in attribute.\n"},
  };
  for (const row &r : rows) {
    EXPECT_EQ(read(r.doc), r.status);
    EXPECT_EQ(err->take(), r.message);
    EXPECT_EQ(x, nullptr);
    EXPECT_EQ(cstat, nullptr);
  }
}

// A document in another declared encoding finds the problem's UTF-8 names; a byte-order mark is
// skipped.
TEST_F(SolRead, DeclaredEncodingsMatchUtf8Names) {
  rename_columns({"caf\xc3\xa9", "y", "z"});
  ASSERT_EQ(read("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n" +
                 doc("<variable name=\"caf\xe9\" value=\"5\"/>\n").substr(58)),
            0);
  EXPECT_EQ(x[0], 5);
  ASSERT_EQ(read("\xef\xbb\xbf" + doc("<variable name=\"caf\xc3\xa9\" value=\"6\"/>\n")), 0);
  EXPECT_EQ(x[0], 6);
  EXPECT_EQ(warn->text(), "");
}

// A failing step of the solution and MIP-start writers gives back every block it took.
TEST_F(SolRead, WritersGiveBackWhatTheyTookWhenMemoryRunsOut) {
  make_mip("IIC");
  incumbent({1, 2, 0.5}, 6.5);
  add_starts({{{0, 2}, {1, 2.5}, 1, "first"}});
  std::string sol = path("b.sol"), mst = path("b.mst");
  auto write = [&] { return solxml_write_solution(env, lp, sol.c_str(), nullptr, -1); };
  auto starts = [&] { return solxml_write_mipstarts(env, lp, mst.c_str(), 0, 0); };
  ASSERT_EQ(write(), 0);
  ASSERT_EQ(starts(), 0);
  allocbalance balance(env->alloc);
  EXPECT_GT(failalloc_walk_balanced(balance, write), 0);
  EXPECT_GT(failalloc_walk_balanced(balance, starts), 0);
}

// Every allocation of a write and of the two reads may fail: each then answers 1001.
TEST_F(SolRead, MemoryRunningOut) {
  make_mip("IIC");
  incumbent({1, 2, 0.5}, 6.5);
  add_starts({{{0, 2}, {1, 2.5}, 1, "first"}, {{1}, {0}, -1, nullptr}});
  std::string sol = path("m.sol"), mst = path("m.mst");
  auto write = [&] { return solxml_write_solution(env, lp, sol.c_str(), nullptr, -1); };
  EXPECT_GT(failalloc_walk(write, 1001), 0);
  ASSERT_EQ(write(), 0);
  ASSERT_EQ(solxml_write_mipstarts(env, lp, mst.c_str(), 0, 1), 0);
  std::string soltext = slurp(sol), msttext = slurp(mst);
  auto readsol = [&] {
    release();
    encstream *s = nullptr;
    int st = iodev_stream_open(env->alloc, env, nullptr, soltext.data(), nullptr, nullptr, nullptr, "rb", nullptr,
                               soltext.size(), nullptr, "no_encoding", IODEV_COMP_AUTO, &s);
    if (st == 0) st = solread_parse(env, s, 3, 2, lp->lp->colname, lp->lp->rowname, &cstat, &rstat, &x, &slack, &dj, &pi);
    if (s != nullptr) iodev_stream_close(env->alloc, &s);
    return st;
  };
  EXPECT_GT(failalloc_walk(readsol, 1001), 0);
  auto readmst = [&] {
    encstream *s = nullptr;
    mstread_result r{};
    int st = iodev_stream_open(env->alloc, env, nullptr, msttext.data(), nullptr, nullptr, nullptr, "rb", nullptr,
                               msttext.size(), nullptr, "no_encoding", IODEV_COMP_AUTO, &s);
    if (st == 0) st = mstread_parse(env, s, 3, lp->lp->colname, &r);
    mstread_result_free(env, &r);
    if (s != nullptr) iodev_stream_close(env->alloc, &s);
    return st;
  };
  EXPECT_GT(failalloc_walk(readmst, 1001), 0);
  EXPECT_EQ(readmst(), 0);
}

TEST_F(SolRead, Utf16DocumentWithUnknownNames) {
  std::string text = "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<ZORVASolution><variables>"
                     "<variable name=\"y\" value=\"3\"/></variables></ZORVASolution>";
  std::string utf16 = "\xFF\xFE";
  for (char c : text) {
    utf16 += c;
    utf16 += '\0';
  }
  ASSERT_EQ(read(utf16), 0);
  EXPECT_EQ(x[1], 3);
}

} // namespace
