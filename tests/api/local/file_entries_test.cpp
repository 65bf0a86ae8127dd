// File entries through the public header: model files by name and onto devices, LP, basis, dual,
// order and annotation files, and the counters of the last solve on a problem never solved.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "api/apifixture.h"
#include "zorva.h"

namespace {

class FileEntries : public apitest::ApiEnv {
 protected:
  void SetUp() override {
    ApiEnv::SetUp();
    char tmpl[] = "/tmp/zrv-api-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
    int status = -1;
    lp = ZRVcreateprob(env, &status, "files");
    ASSERT_NE(lp, nullptr);
    ASSERT_EQ(ZRVreadcopyprob(env, lp, (std::string(ZRV_TEST_DATA_DIR) + "/netlib/afiro.mps.gz").c_str(), nullptr),
              0);
    errors.clear();
  }
  void TearDown() override {
    ZRVfreeprob(env, &lp);
    ApiEnv::TearDown();
    std::system(("rm -rf '" + dir + "'").c_str());
  }
  std::string path(const std::string &name) const { return dir + "/" + name; }
  static std::string slurp(const std::string &p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  ZRVLPptr lp = nullptr;
  std::string dir;
};

TEST_F(FileEntries, ModelFilesByNameAndType) {
  ASSERT_EQ(ZRVwriteprob(env, lp, path("x.lp.gz").c_str(), nullptr), 0);
  const std::string gz = slurp(path("x.lp.gz"));
  ASSERT_GT(gz.size(), 2u);
  EXPECT_EQ(gz.substr(0, 2), "\x1f\x8b");  // gzip
  int status = 0;
  ZRVLPptr back = ZRVcreateprob(env, &status, "back");
  ASSERT_EQ(ZRVreadcopyprob(env, back, path("x.lp.gz").c_str(), nullptr), 0);
  EXPECT_EQ(ZRVgetnumrows(env, back), ZRVgetnumrows(env, lp));
  EXPECT_EQ(ZRVgetnumnz(env, back), ZRVgetnumnz(env, lp));
  ZRVfreeprob(env, &back);

  // The LP writer entry writes what the model writer writes for an .lp name.
  ASSERT_EQ(ZRVlpwrite(env, lp, path("a.lp").c_str()), 0);
  ASSERT_EQ(ZRVwriteprob(env, lp, path("b.lp").c_str(), nullptr), 0);
  EXPECT_EQ(slurp(path("a.lp")), slurp(path("b.lp")));
  ASSERT_EQ(ZRVlprewrite(env, lp, path("g.lp").c_str()), 0);
  EXPECT_NE(slurp(path("g.lp")), slurp(path("a.lp")));  // generic names

  errors.clear();
  EXPECT_EQ(ZRVwriteprob(env, lp, path("noext").c_str(), nullptr), 1424);
  EXPECT_NE(errors.find("ZORVA Error  1424: "), std::string::npos) << errors;
  errors.clear();
  EXPECT_EQ(ZRVreadcopyprob(env, lp, path("missing.mps").c_str(), nullptr), 1423);
  EXPECT_NE(errors.find("ZORVA Error  1423: "), std::string::npos) << errors;
  EXPECT_EQ(ZRVreadcopyprob(env, lp, nullptr, nullptr), 1004);
}

TEST_F(FileEntries, DeviceWritersMatchTheNamedFiles) {
  ZRVIODEVICEptr dev = nullptr;
  EXPECT_EQ(ZRVEiodeviceOpenMemory(nullptr, 0, 0, &dev), 1003);
  EXPECT_EQ(dev, nullptr);
  ASSERT_EQ(ZRVEiodeviceOpenMemory(nullptr, 0, ZRV_IODEVICE_WRITE, &dev), 0);
  ASSERT_EQ(ZRVEwriteprobdev(env, lp, "m.mps", dev, nullptr), 0);
  ASSERT_EQ(ZRVwriteprob(env, lp, path("m.mps").c_str(), nullptr), 0);
  const std::string named = slurp(path("m.mps"));
  ASSERT_EQ(ZRVEiodeviceMemoryLength(dev), ZRVINT64(named.size()));
  EXPECT_EQ(std::string(static_cast<const char *>(ZRVEiodeviceMemoryData(dev)), named.size()), named);
  ASSERT_EQ(ZRVEiodeviceClose(&dev), 0);

  ASSERT_EQ(ZRVEiodeviceOpenMemory(nullptr, 0, ZRV_IODEVICE_WRITE, &dev), 0);
  double shift_dev = -1, shift_file = -2;
  ASSERT_EQ(ZRVEdualwritedev(env, lp, "d.dua", dev, &shift_dev), 0);
  ASSERT_EQ(ZRVdualwrite(env, lp, path("d.dua").c_str(), &shift_file), 0);
  EXPECT_EQ(shift_dev, shift_file);
  const std::string dual = slurp(path("d.dua"));
  ASSERT_EQ(ZRVEiodeviceMemoryLength(dev), ZRVINT64(dual.size()));
  EXPECT_EQ(std::string(static_cast<const char *>(ZRVEiodeviceMemoryData(dev)), dual.size()), dual);

  EXPECT_EQ(ZRVEmbasewritedev(env, lp, "b.bas", nullptr), 1004);
  errors.clear();
  EXPECT_EQ(ZRVEmbasewritedev(env, lp, "b.bas", dev), 1262);  // never solved, no basis given
  EXPECT_EQ(errors, "ZORVA Error  1262: No basis exists.\n");
  EXPECT_EQ(ZRVmbasewrite(env, lp, path("b.bas").c_str()), 1262);
  ASSERT_EQ(ZRVEiodeviceClose(&dev), 0);
}

TEST_F(FileEntries, OrdersAndFiltersNeedAMixedIntegerProblem) {
  errors.clear();
  EXPECT_EQ(ZRVreadcopyorder(env, lp, path("o.ord").c_str()), 3003);
  EXPECT_EQ(ZRVordwrite(env, lp, path("o.ord").c_str()), 3003);
  ZRVIODEVICEptr dev = nullptr;
  ASSERT_EQ(ZRVEiodeviceOpenMemory(nullptr, 0, ZRV_IODEVICE_WRITE, &dev), 0);
  EXPECT_EQ(ZRVEordwritedev(env, lp, "o.ord", dev), 3003);
  EXPECT_EQ(ZRVEfltwritedev(env, lp, "f.flt", dev), 3003);
  EXPECT_EQ(ZRVfltwrite(env, lp, path("f.flt").c_str()), 3003);
  EXPECT_EQ(ZRVEordwritedev(env, lp, "o.ord", nullptr), 1004);
  ASSERT_EQ(ZRVEiodeviceClose(&dev), 0);
  EXPECT_EQ(ZRVreadcopyorder(env, lp, nullptr), 3003);  // the problem is tested before the name
  EXPECT_EQ(ZRVreadcopysolnpoolfilters(env, lp, nullptr), 1004);

  // An order file read against the caller's names; no problem is involved.
  {
    std::ofstream out(path("r.ord"));
    out << "NAME\n UP x2 3\n    x1 1\nENDATA\n";
  }
  char x1[] = "x1", x2[] = "x2";
  char *names[] = {x1, x2};
  int cnt = -1, ind[2], pri[2], dir_[2];
  ASSERT_EQ(ZRVordread(env, path("r.ord").c_str(), 2, names, &cnt, ind, pri, dir_), 0);
  ASSERT_EQ(cnt, 2);
  EXPECT_EQ(ind[0], 1);
  EXPECT_EQ(pri[0], 3);
  EXPECT_EQ(dir_[0], 1);
  EXPECT_EQ(ind[1], 0);
  EXPECT_EQ(ZRVordread(env, nullptr, 2, names, &cnt, ind, pri, dir_), 1004);
  EXPECT_EQ(ZRVordread(env, path("r.ord").c_str(), -1, names, &cnt, ind, pri, dir_), 1003);
}

TEST_F(FileEntries, AnnotationFilesRoundTrip) {
  ASSERT_EQ(ZRVnewlongannotation(env, lp, "part", 0), 0);
  const int cols[] = {0, 3};
  const ZRVINT64 vals[] = {5, 7};
  ASSERT_EQ(ZRVsetlongannotations(env, lp, 0, 1, 2, cols, vals), 0);
  ASSERT_EQ(ZRVwriteannotations(env, lp, path("a.ann").c_str()), 0);
  const std::string doc = slurp(path("a.ann"));

  ASSERT_EQ(ZRVdellongannotation(env, lp, 0), 0);
  ASSERT_EQ(ZRVreadcopyannotations(env, lp, path("a.ann").c_str()), 0);
  ZRVINT64 got[4] = {};
  ASSERT_EQ(ZRVgetlongannotations(env, lp, 0, 1, got, 0, 3), 0);
  EXPECT_EQ(got[0], 5);
  EXPECT_EQ(got[3], 7);

  ASSERT_EQ(ZRVdellongannotation(env, lp, 0), 0);
  ASSERT_EQ(ZRVEreadcopyannotations(env, lp, "ignored", doc.data(), ZRVINT64(doc.size())), 0);
  EXPECT_EQ(ZRVgetnumlongannotations(env, lp), 1);
  EXPECT_EQ(ZRVEreadcopyannotations(env, lp, nullptr, nullptr, 10), 1004);

  EXPECT_EQ(ZRVwriteannotations(env, lp, nullptr), 1004);
  EXPECT_EQ(ZRVreadcopyannotations(env, lp, nullptr), 1004);
  // A read that fails leaves the problem the annotations it had.
  EXPECT_EQ(ZRVreadcopyannotations(env, lp, ""), 1003);
  EXPECT_EQ(ZRVreadcopyannotations(env, lp, path("missing.ann").c_str()), 1423);
  EXPECT_EQ(ZRVgetnumlongannotations(env, lp), 1);
}

TEST_F(FileEntries, CountersOfAProblemNeverSolved) {
  using counter = int (*)(ZRVCENVptr, ZRVCLPptr);
  const counter all[] = {ZRVgetitcnt,         ZRVgetbaritcnt,      ZRVgetphase1cnt,     ZRVgetsiftitcnt,
                         ZRVgetsiftphase1cnt, ZRVgetcrossppushcnt, ZRVgetcrosspexchcnt, ZRVgetcrossdpushcnt,
                         ZRVgetcrossdexchcnt};
  for (counter c : all) {
    errors.clear();
    EXPECT_EQ(c(env, lp), 0);
    EXPECT_EQ(errors, "ZORVA Error  1217: No solution exists.\n");
  }
  EXPECT_EQ(ZRVgetitcnt(nullptr, lp), 0);
  errors.clear();
  EXPECT_EQ(ZRVunscaleprob(env, lp), 0);
  EXPECT_EQ(ZRVunscaleprob(env, nullptr), 1009);
  EXPECT_EQ(errors, "");  // this entry prints nothing
}

TEST_F(FileEntries, SolutionFilesNeedASolution) {
  errors.clear();
  EXPECT_EQ(ZRVsolwrite(env, lp, path("s.sol").c_str()), 1217);
  EXPECT_EQ(errors, "ZORVA Error  1217: No solution exists.\n");
  EXPECT_EQ(ZRVsolwritesolnpool(env, lp, -1, path("s.sol").c_str()), 1217);
  ZRVIODEVICEptr dev = nullptr;
  ASSERT_EQ(ZRVEiodeviceOpenMemory(nullptr, 0, ZRV_IODEVICE_WRITE, &dev), 0);
  EXPECT_EQ(ZRVEsolwritedev(env, lp, "s.sol", dev), 1217);
  EXPECT_EQ(ZRVEsolwritedev(env, lp, "s.sol", nullptr), 1004);
  EXPECT_EQ(ZRVEwritemipstartsdev(env, lp, "s.mst", nullptr, 0, 0), 1004);
  ASSERT_EQ(ZRVEiodeviceClose(&dev), 0);
  EXPECT_EQ(ZRVreadcopysol(env, lp, nullptr), 1004);
  EXPECT_EQ(ZRVreadcopysol(env, lp, path("none.sol").c_str()), 1423);
  EXPECT_EQ(ZRVreadcopymipstarts(env, lp, path("none.mst").c_str()), 3003);  // afiro is an LP
}

// Slacks and reduced costs of the caller's vectors: at x = 0 the slacks are the right-hand
// sides, at pi = 0 the reduced costs are the objective.
TEST_F(FileEntries, VectorsOfTheCaller) {
  const int n = ZRVgetnumcols(env, lp), m = ZRVgetnumrows(env, lp);
  std::vector<double> x(n, 0.0), slack(m, -1.0), rhs(m), pi(m, 0.0), dj(n, -1.0), obj(n);
  ASSERT_EQ(ZRVslackfromx(env, lp, x.data(), slack.data()), 0);
  ASSERT_EQ(ZRVgetrhs(env, lp, rhs.data(), 0, m - 1), 0);
  EXPECT_EQ(slack, rhs);
  ASSERT_EQ(ZRVdjfrompi(env, lp, pi.data(), dj.data()), 0);
  ASSERT_EQ(ZRVgetobj(env, lp, obj.data(), 0, n - 1), 0);
  EXPECT_EQ(dj, obj);
  errors.clear();
  EXPECT_EQ(ZRVslackfromx(env, lp, nullptr, slack.data()), 1004);
  EXPECT_EQ(ZRVdjfrompi(env, lp, pi.data(), nullptr), 1004);
  EXPECT_EQ(ZRVslackfromx(env, nullptr, x.data(), slack.data()), 1009);
}

} // namespace
