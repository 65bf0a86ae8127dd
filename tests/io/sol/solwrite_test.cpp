// XML solution and MIP-start writers: exact documents, write levels, escaping and failures.
#include <cmath>

#include "io/stream/device.h"
#include "io/sol/solxml.h"
#include "lp/splx/splx.h"
#include "mip/model/mipmodel.h"
#include "solfixture.h"
#include "core/params/params.h"

namespace {

using SolWrite = SolFileTest;

constexpr double kTiny = 0x1p-52;

TEST_F(SolWrite, BarrierSolutionDocument) {
  barrier_solution({0, 1, 0.1}, {3, 0}, {0, 2}, {1, 0, 5}, 2);
  std::string f = path("b.sol");
  ASSERT_EQ(solxml_write_solution(env, lp, f.c_str(), nullptr, -1), 0);
  EXPECT_EQ(slurp(f),
            "<?xml version = \"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
            "<ZORVASolution version=\"1.2\">\n"
            " <header\n"
            "   problemName=\"small\"\n"
            "   objectiveValue=\"2\"\n"
            "   solutionTypeValue=\"2\"\n"
            "   solutionTypeString=\"nonbasic\"\n"
            "   solutionStatusValue=\"1\"\n"
            "   solutionStatusString=\"optimal\"\n"
            "   solutionMethodString=\"barrier\"\n"
            "   primalFeasible=\"1\"\n"
            "   dualFeasible=\"1\"\n"
            "   barrierIterations=\"7\"\n"
            "   writeLevel=\"1\"/>\n"
            " <quality\n"
            "   barEpComp=\"1e-08\"\n"
            "   maxPrimalInfeas=\"0\"\n"
            "   maxPrimalResidual=\"0.10000000000000001\"\n"
            "   maxX=\"1\"\n"
            "   maxSlack=\"3\"\n"
            "   maxDualInfeas=\"0\"\n"
            "   maxDualResidual=\"0\"\n"
            "   maxPi=\"2\"\n"
            "   maxRedCost=\"5\"/>\n"
            " <linearConstraints>\n"
            "  <constraint name=\"r1\" index=\"0\" slack=\"3\" dual=\"0\"/>\n"
            "  <constraint name=\"r2\" index=\"1\" slack=\"-0\" dual=\"2\"/>\n"
            " </linearConstraints>\n"
            " <variables>\n"
            "  <variable name=\"x\" index=\"0\" value=\"0\" reducedCost=\"1\"/>\n"
            "  <variable name=\"y\" index=\"1\" value=\"1\" reducedCost=\"0\"/>\n"
            "  <variable name=\"z\" index=\"2\" value=\"0.10000000000000001\" reducedCost=\"5\"/>\n"
            " </variables>\n"
            "</ZORVASolution>\n");
  // The point form writes the same solution with header index -2: no MIP counters, same text.
  std::string g = path("p.sol");
  ASSERT_EQ(solxml_write_point(env, lp, g.c_str(), nullptr), 0);
  EXPECT_EQ(slurp(g), slurp(f));
}

// Through a caller's device the same document arrives, compressed when the name asks for it.
TEST_F(SolWrite, DeviceForms) {
  barrier_solution({0, 1, 0.1}, {3, 0}, {0, 2}, {1, 0, 5}, 2);
  std::string f = path("f.sol");
  ASSERT_EQ(solxml_write_solution(env, lp, f.c_str(), nullptr, -1), 0);
  for (const char *name : {"d.sol", "d.sol.gz"}) {
    iodevice *dev = nullptr;
    ASSERT_EQ(iodev_open_memory(nullptr, 0, IODEV_MODE_WRITE, &dev), 0);
    ASSERT_EQ(solxml_write_solution_dev(env, lp, name, dev, nullptr, -1), 0);
    std::string bytes(static_cast<const char *>(iodev_memory_data(dev)), iodev_memory_length(dev));
    ASSERT_EQ(iodev_close(&dev), 0);
    if (std::strstr(name, ".gz") == nullptr) {
      EXPECT_EQ(bytes, slurp(f));
    } else {
      ASSERT_GE(bytes.size(), 2u);
      EXPECT_EQ(bytes.substr(0, 2), "\x1f\x8b");
      spit(path("d.sol.gz"), bytes);
      encstream *s = nullptr;
      ASSERT_EQ(iodev_open_reader(env, path("d.sol.gz").c_str(), nullptr, false, nullptr, 0, IODEV_NO_ENCODING, &s), 0);
      std::string plain(4096, '\0');
      uint64_t n = iodev_read_items(plain.data(), 1, plain.size(), s);
      close(s);
      EXPECT_EQ(plain.substr(0, n), slurp(f));
    }
  }
  EXPECT_EQ(solxml_write_pool_all_dev(env, lp, "x", nullptr), 1004);
  EXPECT_EQ(solxml_write_mipstarts_dev(env, lp, "x", nullptr, 0, 0), 1004);
}

// Which lists and entries each write level keeps for a non-basic LP solution.
TEST_F(SolWrite, WriteLevelsChooseEntries) {
  barrier_solution({kTiny, 1, -2 * kTiny}, {3, 0}, {kTiny, 0}, {1, 0, 5}, 2);
  struct row {
    int level;
    const char *body;  // everything after the quality element
  };
  const row rows[] = {
      {2, "</ZORVASolution>\n"},  // a pure LP has no discrete columns: no list at all
      {4, "</ZORVASolution>\n"},
      {3,
       " <linearConstraints>\n"
       "  <constraint name=\"r1\" index=\"0\" slack=\"3\" dual=\"2.2204460492503131e-16\"/>\n"
       " </linearConstraints>\n"
       " <variables>\n"
       "  <variable name=\"y\" index=\"1\" value=\"1\" reducedCost=\"0\"/>\n"
       "  <variable name=\"z\" index=\"2\" value=\"-4.4408920985006262e-16\" reducedCost=\"5\"/>\n"
       " </variables>\n"
       "</ZORVASolution>\n"},
  };
  for (const row &r : rows) {
    ASSERT_EQ(param_set_int(env, 1114, r.level), 0);
    std::string f = path("l.sol");
    ASSERT_EQ(solxml_write_solution(env, lp, f.c_str(), nullptr, -1), 0);
    std::string text = slurp(f);
    // What follows the quality element.
    size_t q = text.find("/>\n", text.find("<quality"));
    ASSERT_NE(q, std::string::npos);
    EXPECT_EQ(text.substr(q + 3), r.body) << "level " << r.level;
    EXPECT_NE(text.find("writeLevel=\"" + std::to_string(r.level) + "\""), std::string::npos);
  }
}

TEST_F(SolWrite, NamesAreEscapedWhole) {
  std::string longname(300, 'n');
  longname += "<&\"'>";
  rename_columns({"a<b&c\"d", longname.c_str(), "z"});
  barrier_solution({0, 1, 0}, {3, 0}, {0, 2}, {1, 0, 5}, 2);
  std::string f = path("n.sol");
  ASSERT_EQ(solxml_write_solution(env, lp, f.c_str(), nullptr, -1), 0);
  std::string text = slurp(f);
  EXPECT_NE(text.find("<variable name=\"a&lt;b&amp;c&quot;d\" index=\"0\""), std::string::npos);
  EXPECT_NE(text.find("<variable name=\"" + std::string(300, 'n') + "&lt;&amp;&quot;&apos;&gt;\" index=\"1\""),
            std::string::npos);
}

TEST_F(SolWrite, Failures) {
  std::string f = path("none.sol");
  EXPECT_EQ(solxml_write_solution(env, lp, f.c_str(), nullptr, -1), 1217);
  barrier_solution({0, 1, 0}, {3, 0}, {0, 2}, {1, 0, 5}, 2);
  EXPECT_EQ(solxml_write_solution(env, lp, "", nullptr, -1), 1421);
  EXPECT_EQ(solxml_write_solution(env, lp, nullptr, nullptr, -1), 1421);
  // A pool member beyond the pool: nothing is created.
  EXPECT_EQ(solxml_write_solution(env, lp, f.c_str(), nullptr, 0), 1200);
  EXPECT_TRUE(slurp(f).empty());
  EXPECT_EQ(solxml_write_solution_dev(env, lp, f.c_str(), nullptr, nullptr, -1), 1004);
  // With data checks on, a value that is not a number ends the write with 1650.
  lp->soln->dj[2] = NAN;
  ASSERT_EQ(param_set_int(env, 1056, 1), 0);
  EXPECT_EQ(solxml_write_solution(env, lp, f.c_str(), nullptr, -1), 1650);
  std::string bad = path("missing/dir/x.sol");
  EXPECT_EQ(solxml_write_solution(env, lp, bad.c_str(), nullptr, -1), -1422);
  EXPECT_EQ(err->text(), "ZORVA Error  1422: Could not open file '" + bad + "' for writing.\n");
}

TEST_F(SolWrite, MipStartDocuments) {
  make_mip("IBC");
  std::string f = path("m.mst");
  EXPECT_EQ(solxml_write_mipstarts(env, lp, f.c_str(), 0, 0), 3020);
  add_starts({{{0, 2}, {1, 2.5}, 1, "first"}, {{1}, {0}, -1, nullptr}, {{2, 1}, {7, 1}, 3, "x<y"}});
  ASSERT_EQ(solxml_write_mipstarts(env, lp, f.c_str(), 0, 2), 0);
  // WriteLevel 0 means 2 for MIP starts: the continuous column z is left out.
  EXPECT_EQ(slurp(f),
            "<?xml version = \"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
            "<ZORVASolutions version=\"1.2\">\n"
            " <ZORVASolution version=\"1.2\">\n"
            "  <header\n"
            "    problemName=\"small\"\n"
            "    solutionName=\"first\"\n"
            "    solutionIndex=\"0\"\n"
            "    MIPStartEffortLevel=\"1\"\n"
            "    writeLevel=\"2\"/>\n"
            "  <variables>\n"
            "   <variable name=\"x\" index=\"0\" value=\"1\"/>\n"
            "  </variables>\n"
            " </ZORVASolution>\n"
            " <ZORVASolution version=\"1.2\">\n"
            "  <header\n"
            "    problemName=\"small\"\n"
            "    solutionName=\"m2\"\n"
            "    solutionIndex=\"1\"\n"
            "    MIPStartEffortLevel=\"0\"\n"
            "    writeLevel=\"2\"/>\n"
            "  <variables>\n"
            "   <variable name=\"y\" index=\"1\" value=\"0\"/>\n"
            "  </variables>\n"
            " </ZORVASolution>\n"
            " <ZORVASolution version=\"1.2\">\n"
            "  <header\n"
            "    problemName=\"small\"\n"
            "    solutionName=\"x&lt;y\"\n"
            "    solutionIndex=\"2\"\n"
            "    MIPStartEffortLevel=\"3\"\n"
            "    writeLevel=\"2\"/>\n"
            "  <variables>\n"
            "   <variable name=\"y\" index=\"1\" value=\"1\"/>\n"
            "  </variables>\n"
            " </ZORVASolution>\n"
            "</ZORVASolutions>\n");
  // An empty range writes an empty root; a range beyond the starts is reported.
  ASSERT_EQ(solxml_write_mipstarts(env, lp, f.c_str(), 2, 1), 0);
  EXPECT_EQ(slurp(f),
            "<?xml version = \"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
            "<ZORVASolutions version=\"1.2\">\n"
            "</ZORVASolutions>\n");
  EXPECT_EQ(solxml_write_mipstarts(env, lp, f.c_str(), 0, 3), 1200);
  EXPECT_EQ(err->text(), "ZORVA Error  1206: ZRVwritemipstarts: 'end' value 3 is greater than 2.\n");
}

// The incumbent as the current solution, and as a MIP start: discrete columns only.
TEST_F(SolWrite, MipIncumbentDocuments) {
  make_mip("IIC");
  incumbent({1, 2, 0.5}, 6.5);
  const std::string header =
      "    problemName=\"small\"\n"
      "    solutionName=\"incumbent\"\n"
      "    solutionIndex=\"-1\"\n"
      "    objectiveValue=\"6.5\"\n"
      "    solutionTypeValue=\"3\"\n"
      "    solutionTypeString=\"primal\"\n"
      "    solutionStatusValue=\"101\"\n"
      "    solutionStatusString=\"integer optimal solution\"\n"
      "    solutionMethodString=\"mip\"\n"
      "    primalFeasible=\"1\"\n"
      "    dualFeasible=\"1\"\n";
  const std::string quality =
      "  <quality\n"
      "    epInt=\"1.0000000000000001e-05\"\n"
      "    epRHS=\"9.9999999999999995e-07\"\n"
      "    maxIntInfeas=\"0\"\n"
      "    maxPrimalInfeas=\"0\"\n"
      "    maxX=\"2\"\n"
      "    maxSlack=\"1\"/>\n";
  std::string f = path("i.sol");
  // The pool holds no members: the whole-pool document carries the incumbent alone.
  ASSERT_EQ(solxml_write_pool_all(env, lp, f.c_str()), 0);
  EXPECT_EQ(slurp(f),
            "<?xml version = \"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
            "<ZORVASolutions version=\"1.2\">\n"
            " <ZORVASolution version=\"1.2\">\n"
            "  <header\n" + header + "    writeLevel=\"1\"/>\n" + quality +
            "  <linearConstraints>\n"
            "   <constraint name=\"r1\" index=\"0\" slack=\"1\"/>\n"
            "   <constraint name=\"r2\" index=\"1\" slack=\"-0.5\"/>\n"
            "  </linearConstraints>\n"
            "  <variables>\n"
            "   <variable name=\"x\" index=\"0\" value=\"1\"/>\n"
            "   <variable name=\"y\" index=\"1\" value=\"2\"/>\n"
            "   <variable name=\"z\" index=\"2\" value=\"0.5\"/>\n"
            "  </variables>\n"
            " </ZORVASolution>\n"
            "</ZORVASolutions>\n");
  ASSERT_EQ(solxml_write_one_mipstart(env, lp, f.c_str(), nullptr, -1, 0), 0);
  std::string one = slurp(f);
  // One level shallower: drop one blank from every indented line of the expected parts.
  auto shallower = [](std::string t) {
    std::string out;
    for (size_t p = 0; p < t.size();) {
      size_t e = t.find('\n', p);
      std::string line = t.substr(p, e - p + 1);
      out += line[0] == ' ' ? line.substr(1) : line;
      p = e + 1;
    }
    return out;
  };
  EXPECT_EQ(one, "<?xml version = \"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                 "<ZORVASolution version=\"1.2\">\n"
                 " <header\n" + shallower(header) + "   writeLevel=\"2\"/>\n" + shallower(quality) +
                 " <variables>\n"
                 "  <variable name=\"x\" index=\"0\" value=\"1\"/>\n"
                 "  <variable name=\"y\" index=\"1\" value=\"2\"/>\n"
                 " </variables>\n"
                 "</ZORVASolution>\n");
  // The checks of the single-start writer.
  EXPECT_EQ(solxml_write_one_mipstart(env, lp, f.c_str(), nullptr, 0, 1), 1200);
  EXPECT_EQ(solxml_write_one_mipstart(env, lp, f.c_str(), nullptr, 0, 0), 1200);
  EXPECT_EQ(solxml_write_one_mipstart(nullptr, lp, f.c_str(), nullptr, 0, 1), 1002);
  lpproblem fake{};
  EXPECT_EQ(solxml_write_one_mipstart(env, &fake, f.c_str(), nullptr, 0, 1), 1009);
}

// Indicator constraints are listed at write level 1 with their slacks at the written values.
TEST_F(SolWrite, IndicatorConstraints) {
  make_mip("IIC");
  const int32_t ind[2] = {0, 2};
  const double val[2] = {2, -4};
  ASSERT_EQ(indicator_add(env, lp, 1, 0, 2, 'L', 3, ind, val, 1, "on&off"), 0);
  ASSERT_EQ(indicator_add(env, lp, 0, 1, 1, 'G', -1, ind + 1, val + 1, 1, "second"), 0);
  incumbent({1, 2, 0.5}, 6.5);
  std::string f = path("i.sol");
  ASSERT_EQ(solxml_write_solution(env, lp, f.c_str(), nullptr, -1), 0);
  std::string text = slurp(f);
  EXPECT_NE(text.find(" </linearConstraints>\n"
                      " <indicatorConstraints>\n"
                      "  <constraint name=\"on&amp;off\" index=\"0\" slack=\"3\"/>\n"
                      "  <constraint name=\"second\" index=\"1\" slack=\"1\"/>\n"
                      " </indicatorConstraints>\n"
                      " <variables>\n"),
            std::string::npos)
      << text;
  ASSERT_EQ(param_set_int(env, 1114, 3), 0);
  ASSERT_EQ(solxml_write_solution(env, lp, f.c_str(), nullptr, -1), 0);
  EXPECT_EQ(slurp(f).find("indicatorConstraints"), std::string::npos);
}

// Continuous members of a special ordered set count as discrete at write level 2.
TEST_F(SolWrite, SosMembersCountAsDiscrete) {
  make_mip("ICC");
  const int64_t beg[1] = {0};
  const int32_t members[2] = {2, 0};
  const double weights[2] = {1, 2};
  ASSERT_EQ(mipsup_copysos(env, lp, 1, 2, "1", beg, members, weights, nullptr), 0);
  add_starts({{{0, 1, 2}, {1, 2, 3}, 0, nullptr}});
  std::string f = path("s.mst");
  ASSERT_EQ(solxml_write_mipstarts(env, lp, f.c_str(), 0, 0), 0);
  std::string text = slurp(f);
  EXPECT_NE(text.find("<variable name=\"x\" index=\"0\" value=\"1\"/>"), std::string::npos);
  EXPECT_EQ(text.find("name=\"y\""), std::string::npos);
  EXPECT_NE(text.find("<variable name=\"z\" index=\"2\" value=\"3\"/>"), std::string::npos);
  // The same rule picks the entries of a solution written as a MIP start.
  incumbent({1, 2, 3}, 0);
  ASSERT_EQ(solxml_write_one_mipstart(env, lp, f.c_str(), nullptr, -1, 0), 0);
  text = slurp(f);
  EXPECT_EQ(text.find("name=\"y\""), std::string::npos);
  EXPECT_NE(text.find("<variable name=\"z\" index=\"2\" value=\"3\"/>"), std::string::npos);
}

TEST_F(SolWrite, SingleStartNeedsAMip) {
  EXPECT_EQ(solxml_write_one_mipstart(env, lp, path("x.mst").c_str(), nullptr, 0, 1), 3003);
}

} // namespace
