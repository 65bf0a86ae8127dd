// A basis file written after a solve reads back into a fresh copy of the problem as the very
// statuses ZRVgetbase gave, for every row sense, and restarts the copy at the optimum.
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "support/support.h"
#include "zorva.h"

namespace {

struct basis {
  std::vector<int> cstat, rstat;
};

class BasisFile : public ::testing::Test {
 protected:
  void SetUp() override {
    int status = 0;
    env = ZRVopenZORVA(&status);
    ASSERT_NE(env, nullptr);
    file = ::testing::TempDir() + "zrv_basis_file_" + std::to_string(getpid()) + ".bas";
  }
  void TearDown() override {
    if (lp != nullptr) ZRVfreeprob(env, &lp);
    ZRVcloseZORVA(&env);
    std::remove(file.c_str());
  }
  basis base() {
    basis b;
    b.cstat.assign(ZRVgetnumcols(env, lp), -1);
    b.rstat.assign(ZRVgetnumrows(env, lp), -1);
    EXPECT_EQ(ZRVgetbase(env, lp, b.cstat.data(), b.rstat.data()), 0);
    return b;
  }
  // Writes the basis of lp, makes a fresh copy with `make`, reads the file into it and compares
  // the statuses; then the copy must be optimal without an iteration.
  void round_trip(const std::function<void()> &make) {
    const basis written = base();
    ASSERT_EQ(ZRVmbasewrite(env, lp, file.c_str()), 0);
    make();
    ASSERT_EQ(ZRVreadcopybase(env, lp, file.c_str()), 0);
    const basis read = base();
    EXPECT_EQ(read.cstat, written.cstat);
    for (size_t i = 0; i < written.rstat.size(); ++i) {
      char sense = 0;
      ZRVgetsense(env, lp, &sense, int(i), int(i));
      EXPECT_EQ(read.rstat[i], written.rstat[i]) << "row " << i << " sense " << sense;
    }
    ASSERT_EQ(ZRVlpopt(env, lp), 0);
    EXPECT_EQ(ZRVgetstat(env, lp), ZRV_STATUS_OPTIMAL);
    EXPECT_EQ(ZRVgetitcnt(env, lp), 0);
  }
  ZRVENVptr env = nullptr;
  ZRVLPptr lp = nullptr;
  std::string file;
};

// Models with 'G', 'E' and ranged rows among their 'L' rows (boeing2 has ranges).
TEST_F(BasisFile, NetlibSolvesReadBackExactly) {
  for (const char *name : {"afiro", "adlittle", "sc50a", "blend", "share2b", "recipe", "boeing2", "israel"}) {
    SCOPED_TRACE(name);
    auto make = [&] {
      if (lp != nullptr) ZRVfreeprob(env, &lp);
      int status = 0;
      lp = ZRVcreateprob(env, &status, name);
      ASSERT_NE(lp, nullptr);
      ASSERT_EQ(ZRVreadcopyprob(env, lp, zrv_test_data_path(std::string("netlib/") + name + ".mps.gz").c_str(), nullptr), 0);
    };
    make();
    ASSERT_EQ(ZRVlpopt(env, lp), 0);
    ASSERT_EQ(ZRVgetstat(env, lp), ZRV_STATUS_OPTIMAL);
    round_trip(make);
  }
}

// One row of each sense, every row active at the optimum: each row's column is basic and its
// slack (or range variable) nonbasic; the four ranged rows end at either end of ranges of both
// signs. Two more columns stay at their upper and lower bounds.
class SmallModel : public BasisFile {
 protected:
  void make() {
    if (lp != nullptr) ZRVfreeprob(env, &lp);
    int status = 0;
    lp = ZRVcreateprob(env, &status, "senses");
    ASSERT_NE(lp, nullptr);
    //                   L   G  E   R+ max R+ min R- max R- min
    const double obj[] = {-1, 1, 0, -1, 1, -1, 1, -1, 1};
    const double lb[] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
    const double ub[] = {100, 100, 100, 100, 100, 100, 100, 2, 2};
    ASSERT_EQ(ZRVnewcols(env, lp, 9, obj, lb, ub, nullptr, nullptr), 0);
    const double rhs[] = {4, 3, 5, 1, 1, 8, 8};
    const char sense[] = {'L', 'G', 'E', 'R', 'R', 'R', 'R'};
    const int beg[] = {0, 1, 2, 3, 4, 5, 6};
    const int ind[] = {0, 1, 2, 3, 4, 5, 6};
    const double val[] = {1, 1, 1, 1, 1, 1, 1};
    ASSERT_EQ(ZRVaddrows(env, lp, 0, 7, 7, rhs, sense, beg, ind, val, nullptr, nullptr), 0);
    const int rows[] = {3, 4, 5, 6};
    const double range[] = {6, 6, -5, -5};
    ASSERT_EQ(ZRVchgrngval(env, lp, 4, rows, range), 0);
  }
};

TEST_F(SmallModel, EveryRowSenseReadsBackExactly) {
  make();
  ASSERT_EQ(ZRVlpopt(env, lp), 0);
  ASSERT_EQ(ZRVgetstat(env, lp), ZRV_STATUS_OPTIMAL);
  const basis solved = base();
  // The model shows what it is meant to: all rows nonbasic, both ends of the ranged rows met.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(solved.rstat[i], 0) << i;
  EXPECT_NE(solved.rstat[3], solved.rstat[4]);
  EXPECT_NE(solved.rstat[5], solved.rstat[6]);
  for (int i = 3; i < 7; ++i) EXPECT_TRUE(solved.rstat[i] == 0 || solved.rstat[i] == 2) << i;
  EXPECT_EQ(solved.cstat[7], 2);
  EXPECT_EQ(solved.cstat[8], 0);
  {
    SCOPED_TRACE("basis of the solution");
    round_trip([this] { make(); });
  }
  {
    // A problem without a solution writes its stored basis.
    SCOPED_TRACE("stored basis");
    make();
    ASSERT_EQ(ZRVcopybase(env, lp, solved.cstat.data(), solved.rstat.data()), 0);
    round_trip([this] { make(); });
    EXPECT_EQ(base().rstat, solved.rstat);
  }
}

}  // namespace
