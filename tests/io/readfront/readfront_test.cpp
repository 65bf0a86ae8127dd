// Read front ends: basis, solution, MIP-start and order files into a problem, from named files
// and from memory.
#include "io/readfront/readfront.h"

#include <cstring>

#include "../sol/solfixture.h"
#include "io/sol/solxml.h"
#include "support/failalloc.h"

namespace {

struct ReadFront : SolFileTest {
  const zrvenv *handle() const { return reinterpret_cast<const zrvenv *>(env); }

  // Columns a [-inf, 5], b free, c [0, inf), one row; no names.
  void unnamed_problem() {
    double obj[3] = {1, 1, 1}, lb[3] = {-1e20, -1e20, 0}, ub[3] = {5, 1e20, 1e20}, rhs[1] = {1}, val[3] = {1, 1, 1};
    char sense[1] = {'E'};
    int64_t beg[3] = {0, 1, 2};
    int32_t cnt[3] = {1, 1, 1}, ind[3] = {0, 0, 0};
    ASSERT_EQ(prob_copylp(env, lp, 3, 1, 1, obj, rhs, sense, beg, cnt, ind, val, lb, ub, nullptr, nullptr, nullptr), 0);
  }
  std::vector<int> start_counts() {
    int n = mipdata_mipstarts_count(env, lp, nullptr);
    std::vector<int> out;
    for (int k = 0; k < n; ++k) {
      int64_t nz = 0, beg = 0, surplus = 0;
      mipdata_mipstarts_get(env, lp, &nz, &beg, nullptr, nullptr, nullptr, 0, &surplus, k, k);
      out.push_back(int(-surplus));
    }
    return out;
  }
  std::vector<std::pair<int32_t, double>> start(int k) {
    int64_t nz = 0, beg = 0, surplus = 0;
    int32_t ind[16];
    double val[16];
    EXPECT_EQ(mipdata_mipstarts_get(env, lp, &nz, &beg, ind, val, nullptr, 16, &surplus, k, k), 0);
    std::vector<std::pair<int32_t, double>> out;
    for (int64_t e = 0; e < nz; ++e) out.emplace_back(ind[e], val[e]);
    return out;
  }
};

using entrylist = std::vector<std::pair<int32_t, double>>;

TEST_F(ReadFront, BasisOfAnUnnamedProblemWithValues) {
  unnamed_problem();
  std::string f = path("b.bas");
  spit(f, "NAME\n LL x1 7\n LL x2 3\n SC x3 4\n BR c1 9\nENDATA\n");
  ASSERT_EQ(fileio_readcopybase(env, lp, f.c_str()), 0);
  // The default names matched, and the problem still has none.
  EXPECT_EQ(lp->lp->colname, nullptr);
  EXPECT_EQ(lp->lp->rowname, nullptr);
  int cstat[3], rstat[1];
  ASSERT_EQ(lpq_get_base(env, lp, cstat, rstat), 0);
  // a: at lower without one -> at its upper bound; b: no bound -> free at 0; c superbasic.
  EXPECT_EQ(std::vector<int>(cstat, cstat + 3), (std::vector<int>{2, 3, 3}));
  ASSERT_NE(lp->start, nullptr);
  ASSERT_NE(lp->start->x, nullptr);
  EXPECT_EQ(lp->start->x[0], 5);
  EXPECT_EQ(lp->start->x[1], 0);
  EXPECT_EQ(lp->start->x[2], 4);
  // The memory form reads the same bytes; a missing name is refused first.
  std::string bytes = "NAME\n XU x3 c1\nENDATA\n";
  EXPECT_EQ(fileio_ereadcopybase(handle(), lp, "m", bytes.data(), int64_t(bytes.size())), 0);
  ASSERT_EQ(lpq_get_base(env, lp, cstat, rstat), 0);
  EXPECT_EQ(cstat[2], 1);
  EXPECT_EQ(rstat[0], 0);  // the 'E' row is nonbasic; only a ranged row tells XU from XL
  EXPECT_EQ(fileio_ereadcopybase(handle(), lp, nullptr, bytes.data(), 4), 1004);
  EXPECT_EQ(err->take(), "ZORVA Error  1004: Null pointer for required data.\n");
}

TEST_F(ReadFront, SolutionFileOfAnLp) {
  std::string f = path("s.sol");
  const std::string novalues = "<ZORVASolution><variables><variable name=\"x\"/></variables></ZORVASolution>";
  spit(f, novalues);
  ASSERT_EQ(fileio_readcopysol(env, lp, f.c_str()), 0);
  EXPECT_EQ(warn->take(), "Warning: no MIP start values read, no MIP start loaded.\n");
  EXPECT_FALSE(lpq_prob_has_primal_start(lp));
  // The memory form goes on without the warning.
  EXPECT_EQ(fileio_ereadcopysol(handle(), lp, "m", novalues.data(), int64_t(novalues.size())), 0);
  EXPECT_EQ(warn->take(), "");
  // A written solution becomes the start; the default extension is tried.
  barrier_solution({0, 1, 0.5}, {3, 0}, {0, 2}, {1, 0, 5}, 2);
  ASSERT_EQ(solxml_write_solution(env, lp, path("w.sol").c_str(), nullptr, -1), 0);
  ASSERT_EQ(fileio_readcopysol(env, lp, path("w").c_str()), 0);
  ASSERT_NE(lp->start, nullptr);
  ASSERT_NE(lp->start->x, nullptr);
  EXPECT_EQ(lp->start->x[2], 0.5);
  EXPECT_EQ(fileio_readcopysol(env, lp, path("nothing").c_str()), -1423);
}

TEST_F(ReadFront, MipStartFilesReplaceTheStarts) {
  make_mip("IIC");
  add_starts({{{0}, {1}, 0, "a"}, {{1}, {1}, 0, "b"}, {{2}, {1}, 0, "c"}, {{0}, {2}, 0, "d"}, {{1}, {2}, 0, "e"}});
  const std::string doc =
      "<ZORVASolutions>\n"
      "<ZORVASolution><header solutionName=\"four\" writeLevel=\"4\" MIPStartEffortLevel=\"2\"/><variables>"
      "<variable name=\"y\" value=\"3\"/></variables></ZORVASolution>\n"
      "<ZORVASolution><header writeLevel=\"3\"/><variables>"
      "<variable name=\"z\" value=\"1.5\"/></variables></ZORVASolution>\n"
      "</ZORVASolutions>\n";
  std::string f = path("s.mst");
  spit(f, doc);
  ASSERT_EQ(fileio_readcopymipstarts(env, lp, path("s").c_str()), 0);
  EXPECT_EQ(start_counts(), (std::vector<int>{2, 3}));
  // Level 4 fills the missing integer column x; level 3 every missing column.
  EXPECT_EQ(start(0), (entrylist{{1, 3}, {0, 0}}));
  EXPECT_EQ(start(1), (entrylist{{2, 1.5}, {0, 0}, {1, 0}}));
  char buf[16];
  EXPECT_STREQ(mipdata_mipstart_name(lp, 0, buf), "four");
  EXPECT_STREQ(mipdata_mipstart_name(lp, 1, buf), "m2");
  // On a MIP the solution front end reads MIP starts, ".mst" being its default extension.
  spit(f, "<ZORVASolution><header/><variables><variable index=\"2\" value=\"4\"/></variables></ZORVASolution>");
  ASSERT_EQ(fileio_readcopysol(env, lp, path("s").c_str()), 0);
  EXPECT_EQ(start_counts(), (std::vector<int>{1}));
  // A file that fails keeps the starts; one without values warns.
  spit(f, "<ZORVASolutions><ZORVASolution><variables/></ZORVASolution></ZORVASolutions>");
  EXPECT_EQ(fileio_readcopymipstarts(env, lp, f.c_str()), -1425);
  EXPECT_EQ(start_counts(), (std::vector<int>{1}));
  EXPECT_EQ(fileio_ereadcopymipstarts(handle(), lp, "m", "<ZORVASolutions/>", 17), 0);
  EXPECT_EQ(start_counts(), std::vector<int>{});
  EXPECT_EQ(warn->take(), "Warning: no MIP start values read, no MIP start loaded.\n");
}

TEST_F(ReadFront, MemoryRunningOut) {
  make_mip("IIC");
  const std::string doc =
      "<ZORVASolutions><ZORVASolution><header writeLevel=\"3\"/><variables><variable name=\"y\" value=\"3\"/>"
      "</variables></ZORVASolution></ZORVASolutions>";
  auto read = [&] { return fileio_ereadcopymipstarts(handle(), lp, "m", doc.data(), int64_t(doc.size())); };
  EXPECT_GT(failalloc_walk(read, 1001), 0);
  ASSERT_EQ(read(), 0);
  EXPECT_EQ(start(0), (entrylist{{1, 3}, {0, 0}, {2, 0}}));
}

TEST_F(ReadFront, MemoryFormsCheckTheirArguments) {
  const char *doc = "<ZORVASolutions/>";
  struct row {
    const zrvenv *h;
    bool validlp;
    int (*fn)(const zrvenv *, lpproblem *, const char *, const void *, int64_t);
    int status;
  };
  const row rows[] = {
      {nullptr, true, fileio_ereadcopysol, 1002},
      {handle(), false, fileio_ereadcopysol, 1009},
      {handle(), false, fileio_ereadcopybase, 1009},
      {handle(), true, fileio_ereadcopymipstarts, 3003},  // the small problem is an LP
      {handle(), true, fileio_ereadcopyorder, 3003},
      {nullptr, true, fileio_ereadcopyorder, 1002},
  };
  for (const row &r : rows) {
    lpproblem fake{};
    EXPECT_EQ(r.fn(r.h, r.validlp ? lp : &fake, "m", doc, 17), r.status);
  }
  // An order needs column names; the failure is reported once.
  unnamed_problem();
  make_mip("III");
  err->clear();
  EXPECT_EQ(fileio_ereadcopyorder(handle(), lp, "m", "NAME\nENDATA\n", 12), 1219);
  EXPECT_EQ(err->text(), "ZORVA Error  1219: No names exist.\n");
}

} // namespace
