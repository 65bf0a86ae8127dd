// Every allocation of the model readers (read and load into a problem), of the LP, MPS and basis
// writers and of the parameter-file reader can fail: each failing step answers 1001 and gives
// back every block it took, counted without a sanitizer. A writer that cannot allocate at its open
// answers 1001, not that the file could not be opened.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <string>

#include <unistd.h>

#include "core/env/env.h"
#include "core/envlife/envlife.h"
#include "core/params/params.h"
#include "core/problem/problem.h"
#include "core/queries/queries.h"
#include "io/bas/bas.h"
#include "io/stream/device.h"
#include "io/filetype/filetype.h"
#include "io/lp/lp.h"
#include "io/mps/mpswrite.h"
#include "support/capture.h"
#include "support/failalloc.h"

namespace {

const char *const kMps =
    "NAME          small\nROWS\n N  obj\n L  c1\n G  c2\n E  c3\nCOLUMNS\n"
    "    MARKER                 'MARKER'                 'INTORG'\n"
    "    x         obj       1.0        c1        1.0\n    x         c2        2.0\n"
    "    MARKER                 'MARKER'                 'INTEND'\n"
    "    y         obj       2.0        c1        1.0\n    y         c3        1.0\n"
    "    z         obj       -1.0       c2        1.0\nRHS\n    rhs       c1        4.0        c2        1.0\n"
    "    rhs       c3        2.0\nRANGES\n    rng       c1        2.0\nBOUNDS\n UP bnd       x         10.0\n"
    " LO bnd       z         -5.0\nENDATA\n";

const char *const kLp =
    "\\ a small model\nmaximize\n obj: 2 x + 3 y - z\nsubject to\n c1: x + y <= 4\n"
    " c2: x - z >= -1\n r1: y - z = 5\n ind: b = 1 -> x + z <= 3\nbounds\n x <= 10\n -inf <= z <= 8\n"
    "binaries\n b\ngenerals\n y\nsos\n s1: S1:: x:1 y:2\nend\n";

class AllocWalk : public ::testing::Test {
 protected:
  void SetUp() override {
    int status = 0;
    env = env_open_top(&status);
    ASSERT_NE(env, nullptr);
    // The reports of the failing steps are not what these tests look at.
    errors.emplace(env, CHAN_ERROR);
    warnings.emplace(env, CHAN_WARNING);
  }
  void TearDown() override {
    errors.reset();
    warnings.reset();
    env_close(&env);
  }
  // Reads a model from memory into a new problem and frees it again.
  int read_and_free(const char *text, const char *type) {
    int st = 0;
    lpproblem *lp = prob_create_empty(env, &st, "walk");
    if (lp == nullptr) return st;
    st = fileio_readcopyprob_mem(env, lp, type[0] == 'L' ? "m.lp" : "m.mps", text, int64_t(std::strlen(text)), type);
    prob_free(env, &lp);
    return st;
  }
  localenv *env = nullptr;
  std::optional<chancapture> errors, warnings;
};

TEST_F(AllocWalk, ModelReadersGiveBackWhatTheyTook) {
  struct row {
    const char *text, *type;
  } rows[] = {{kMps, "MPS"}, {kLp, "LP"}};
  for (const row &r : rows) {
    ASSERT_EQ(read_and_free(r.text, r.type), 0) << r.type;  // caches that live on are made now
    allocbalance balance(env->alloc);
    EXPECT_GT(failalloc_walk_balanced(balance, [&] { return read_and_free(r.text, r.type); }), 0) << r.type;
  }
}

TEST_F(AllocWalk, WritersGiveBackWhatTheyTook) {
  int st = 0;
  lpproblem *lp = prob_create_empty(env, &st, "walk");
  ASSERT_NE(lp, nullptr);
  ASSERT_EQ(fileio_readcopyprob_mem(env, lp, "m.mps", kMps, int64_t(std::strlen(kMps)), "MPS"), 0);
  const int cs[] = {1, 0, 0}, rs[] = {1, 1, 0};
  ASSERT_EQ(lpq_copystart(env, lp, cs, rs, nullptr, nullptr, nullptr, nullptr), 0);
  // One memory device takes every write; it is made before the walks, which fail its allocations too.
  iodevice *dev = nullptr;
  ASSERT_EQ(iodev_open_memory(nullptr, 0, IODEV_MODE_WRITE, &dev), 0);
  auto to_memory = [&](auto write) { return [&, write] { return write(dev); }; };
  char dir[] = "/tmp/zrvwalkXXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string lpfile = std::string(dir) + "/m.lp", basfile = std::string(dir) + "/m.bas";
  struct row {
    const char *what;
    std::function<int()> op;
  } rows[] = {
      {"LP device", to_memory([&](iodevice *d) { return lpfile_write_dev(env, lp, "m.lp", d); })},
      {"MPS device", to_memory([&](iodevice *d) { return mps_write_core(env, lp, "m.mps", d, 0); })},
      {"basis device", to_memory([&](iodevice *d) { return bas_write_dev(env, lp, "m.bas", d); })},
      {"LP file", [&] { return lpfile_write(env, lp, lpfile.c_str()); }},
      {"basis file", [&] { return bas_write(env, lp, basfile.c_str()); }},
  };
  for (const row &r : rows) {
    ASSERT_EQ(r.op(), 0) << r.what;
    allocbalance balance(env->alloc);
    EXPECT_GT(failalloc_walk_balanced(balance, r.op), 0) << r.what;
  }
  std::remove(lpfile.c_str());
  std::remove(basfile.c_str());
  rmdir(dir);
  iodev_close(&dev);
  prob_free(env, &lp);
}

TEST_F(AllocWalk, ParameterFileReaderGivesBackWhatItTook) {
  ASSERT_EQ(param_set_int(env, PARAM_Threads, 3), 0);
  ASSERT_EQ(param_set_string(env, PARAM_WorkDir, "/tmp/a b"), 0);
  iodevice *dev = nullptr;
  ASSERT_EQ(iodev_open_memory(nullptr, 0, IODEV_MODE_WRITE, &dev), 0);
  ASSERT_EQ(prm_write_device(env, "m.prm", dev), 0);
  const std::string text(static_cast<const char *>(iodev_memory_data(dev)), iodev_memory_length(dev));
  iodev_close(&dev);
  auto read = [&] { return prm_readcopy_memory(env, "m.prm", text.data(), static_cast<long long>(text.size())); };
  ASSERT_EQ(read(), 0);
  allocbalance balance(env->alloc);
  EXPECT_GT(failalloc_walk_balanced(balance, read), 0);
  EXPECT_EQ(env->gen->Threads, 3);
}

}  // namespace
