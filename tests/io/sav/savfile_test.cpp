// SAV files end to end: the element tree a written file has under an independent BER walk, model
// files read back to the same problem and written again to the same bytes, the choice of reader,
// damaged files answered with a status, and writes that fail leaving the old file in place.
#include <gtest/gtest.h>

#include <dirent.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/env/env.h"
#include "core/envlife/envlife.h"
#include "core/env/memory.h"
#include "core/params/params.h"
#include "core/problem/names.h"
#include "core/problem/problem.h"
#include "core/queries/queries.h"
#include "io/stream/device.h"
#include "io/filetype/filetype.h"
#include "io/io_fixture.h"
#include "io/sav/ber.h"
#include "io/sav/bermem.h"
#include "io/sav/sav.h"
#include "io/sav/savdescribe.h"
#include "io/sav/savsect.h"
#include "io/stream/stream.h"
#include "mip/model/mipmodel.h"
#include "mip/model/mipstarts.h"
#include "mip/support/mipsup.h"
#include "support/capture.h"
#include "support/failalloc.h"

namespace {

// An independent BER walk: every element with its identifier octet, depth and content bytes;
// nothing of the codec under test is used.
struct walked {
  int depth;
  unsigned char id;
  std::string content;  // primitive elements only
};

bool walk(const std::string &b, size_t &at, size_t end, int depth, std::vector<walked> &out) {
  while (at < end) {
    if (end - at >= 2 && b[at] == 0 && b[at + 1] == 0) return true;  // end-of-contents of the caller
    unsigned char id = static_cast<unsigned char>(b[at++]);
    if ((id & 0x1f) == 0x1f) return false;  // the file uses no long tag numbers
    if (at >= end) return false;
    unsigned char x = static_cast<unsigned char>(b[at++]);
    bool indefinite = x == 0x80;
    size_t len = 0;
    if (x > 0x80) {
      for (int k = 0; k < (x & 0x7f); ++k) {
        if (at >= end) return false;
        len = len << 8 | static_cast<unsigned char>(b[at++]);
      }
    } else if (!indefinite) {
      len = x;
    }
    walked w{depth, id, {}};
    if (id & 0x20) {
      out.push_back(w);
      if (indefinite) {
        if (!walk(b, at, end, depth + 1, out) || end - at < 2) return false;
        at += 2;
      } else {
        if (len > end - at) return false;
        size_t inner = at + len;
        if (!walk(b, at, inner, depth + 1, out) || at != inner) return false;
      }
    } else {
      if (indefinite || len > end - at) return false;
      w.content = b.substr(at, len);
      at += len;
      out.push_back(w);
    }
  }
  return true;
}

// The application-class constructed elements of the walk, as "tag@depth" in order.
std::string app_tree(const std::vector<walked> &w) {
  std::string s;
  for (const auto &e : w)
    if ((e.id & 0xe0) == 0x60) s += std::to_string(e.id & 0x1f) + "@" + std::to_string(e.depth) + " ";
  return s;
}

class SavFileTest : public IoTempDir {
 protected:
  void SetUp() override {
    IoTempDir::SetUp();
    int st = 0;
    env_ = env_open_top(&st);
    ASSERT_NE(env_, nullptr);
  }
  void TearDown() override {
    for (auto *&p : probs_) prob_free(env_, &p);
    env_close(&env_);
    IoTempDir::TearDown();
  }
  lpproblem *fresh() {
    int st = 0;
    lpproblem *p = prob_create_empty(env_, &st, "p");
    EXPECT_NE(p, nullptr);
    probs_.push_back(p);
    return p;
  }
  int read(lpproblem *p, const std::string &file, const char *type = nullptr) {
    return fileio_readcopyprob(env_, p, file.c_str(), type);
  }
  int write(lpproblem *p, const std::string &file) { return fileio_writeprob(env_, p, file.c_str(), nullptr); }

  // A small problem: 3 columns, 2 rows (one ranged), names, an objective constant.
  lpproblem *small() {
    lpproblem *p = fresh();
    const double obj[] = {1, -2, 0.5}, rhs[] = {4, 1}, lb[] = {0, -1e20, 1}, ub[] = {10, 1e20, 3}, rng[] = {0, 2};
    const char sense[] = {'L', 'R'};
    const int64_t beg[] = {0, 2, 3};
    const int32_t cnt[] = {2, 1, 1}, ind[] = {0, 1, 0, 1};
    const double val[] = {1, 2, 3, -1};
    char c0[] = "x", c1[] = "y\xc3\xa9", c2[] = "z", r0[] = "c1", r1[] = "c2";
    char *cn[] = {c0, c1, c2}, *rn[] = {r0, r1};
    EXPECT_EQ(prob_copylp(env_, p, 3, 2, -1, obj, rhs, sense, beg, cnt, ind, val, lb, ub, rng, cn, rn), 0);
    p->lp->objoffset = 7.25;
    EXPECT_EQ(prob_copyobjname(env_, p, "cost"), 0);
    return p;
  }

  // Column types, two SOS, user cuts, a lazy constraint, two indicators, a piecewise-linear
  // constraint and two MIP starts: something for every section of the file.
  void add_every_part(lpproblem *p) {
    char t[] = {'B', 'I', 'C'};
    char *types = static_cast<char *>(mem_alloc(env_->alloc, 8));
    std::memcpy(types, t, 3);
    EXPECT_EQ(prob_set_ctype(env_, p, types), 0);
    const int64_t sb[] = {0, 2};
    const int32_t sm[] = {0, 2, 1, 2};
    const double sw[] = {1, 2, 1, 3};
    char s1[] = "s\xe2\x82\xac", s2[] = "two";
    char *sn[] = {s1, s2};
    EXPECT_EQ(mipsup_copysos(env_, p, 2, 4, "12", sb, sm, sw, sn), 0);
    const int64_t rb[] = {0, 1};
    const int32_t ri[] = {0, 1, 2};
    const double rv[] = {1, 1, -2}, rr[] = {3, 4};
    char u1[] = "cut1", u2[] = "cut2";
    char *un[] = {u1, u2};
    EXPECT_EQ(mipdata_usercuts_add(env_, p, 2, 3, rr, "LG", rb, ri, rv, un), 0);
    EXPECT_EQ(mipdata_lazy_add(env_, p, 1, 2, rr, "E", rb, ri + 1, rv + 1, nullptr), 0);
    const int32_t li[] = {1, 2};
    const double lv[] = {1, 1};
    EXPECT_EQ(indicator_add(env_, p, 0, 1, 2, 'L', 5, li, lv, 1, "ind\xc3\xa4"), 0);
    EXPECT_EQ(indicator_add(env_, p, 0, 0, 1, 'G', 1, li, lv, 1, nullptr), 0);
    const double bx[] = {0, 1, 2}, by[] = {0, 2, 3};
    EXPECT_EQ(genconstr_add_pwl(env_, p, 1, 2, -1, 1, 3, bx, by, "pw"), 0);
    const int64_t mb[] = {0, 2};
    const int32_t mi[] = {0, 1, 2};
    const double mv[] = {1, 2, 3};
    const int32_t me[] = {1, 3};
    char m1[] = "st1";
    char *mn[] = {m1, nullptr};
    EXPECT_EQ(mipsup_mipdata_ensure(env_, p), 0);
    EXPECT_EQ(mipdata_mipstarts_add(env_, p, 2, 3, mb, mi, mv, me, mn), 0);
  }

  localenv *env_ = nullptr;
  std::vector<lpproblem *> probs_;
};

std::vector<std::string> model_files() {
  std::vector<std::string> files;
  for (const char *sub : {"netlib", "miplib"}) {
    std::string dir = std::string(ZRV_TEST_DATA_DIR) + "/" + sub;
    if (DIR *d = opendir(dir.c_str())) {
      while (dirent *e = readdir(d)) {
        std::string n = e->d_name;
        if (n.size() > 7 && n.compare(n.size() - 7, 7, ".mps.gz") == 0) files.push_back(dir + "/" + n);
      }
      closedir(d);
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

TEST_F(SavFileTest, WrittenFileWalksAsTheLayoutSays) {
  lpproblem *p = small();
  const std::string file = path("small.sav");
  ASSERT_EQ(write(p, file), 0);
  const std::string bytes = slurp(file);
  std::vector<walked> w;
  size_t at = 0;
  ASSERT_TRUE(walk(bytes, at, bytes.size(), 0, w));
  EXPECT_EQ(at, bytes.size());
  // File, header with two texts, objective name with its text, LP data with row and column
  // names, and the empty basis.
  EXPECT_EQ(app_tree(w), "1@0 2@1 24@2 24@2 3@1 24@2 4@1 16@2 23@2 22@2 25@1 ");
  // The header: version 1 and the magic text, one octet per item.
  ASSERT_GE(w.size(), 4u);
  EXPECT_EQ(w[2].content, std::string("\x01", 1));
  std::string magic;
  for (size_t k = 6; k < w.size() && w[k].depth == 4; ++k) magic += w[k].content;
  EXPECT_EQ(magic, "ZORVA binary SAV file");
  // The LP data begin with the six counts: 3 columns, 2 rows, maximize, 4 stored columns (one
  // range column), 2 rows again, 5 entry slots.
  size_t lp = 0;
  while (lp < w.size() && w[lp].id != 0x64) ++lp;
  ASSERT_LT(lp + 6, w.size());
  const char *counts[] = {"\x03", "\x02", "\xff", "\x04", "\x02", "\x05"};
  for (int k = 0; k < 6; ++k) EXPECT_EQ(w[lp + 1 + k].content, std::string(counts[k], 1)) << k;
  // The objective constant closes the LP data as a REAL.
  size_t last = lp;
  for (size_t k = lp + 1; k < w.size() && w[k].depth > 1; ++k)
    if (w[k].depth == 2) last = k;
  EXPECT_EQ(w[last].id, 0x09);
}

TEST_F(SavFileTest, EveryModelReadsBackAndWritesTheSameBytes) {
  std::vector<std::string> files = model_files();
  ASSERT_GT(files.size(), 60u);
  // Under the sanitizers (or with ZRV_SAV_ROUNDTRIP_SAMPLE set) a sample keeps the run short.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  const size_t step = 5;
#else
  const size_t step = std::getenv("ZRV_SAV_ROUNDTRIP_SAMPLE") != nullptr ? 5 : 1;
#endif
  for (size_t f = 0; f < files.size(); f += step) {
    SCOPED_TRACE(files[f]);
    lpproblem *p = fresh(), *q = fresh();
    ASSERT_EQ(read(p, files[f]), 0);
    const std::string first = path("first.sav"), second = path("second.sav.gz"), third = path("third.sav");
    ASSERT_EQ(write(p, first), 0);
    ASSERT_EQ(read(q, first), 0);
    EXPECT_EQ(sav_differ(sav_describe(env_, p), sav_describe(env_, q)), "");
    ASSERT_EQ(write(q, third), 0);
    EXPECT_TRUE(slurp(first) == slurp(third));
    // The compressed form reads to the same problem too.
    ASSERT_EQ(write(q, second), 0);
    lpproblem *z = fresh();
    ASSERT_EQ(read(z, second), 0);
    EXPECT_EQ(sav_differ(sav_describe(env_, p), sav_describe(env_, z)), "");
    for (auto *&x : probs_) prob_free(env_, &x);
    probs_.clear();
  }
}

TEST_F(SavFileTest, EverySectionReadsBack) {
  lpproblem *p = small();
  add_every_part(p);
  env_->mip->savestarts = 1;
  const std::string first = path("all.sav"), again = path("again.sav");
  ASSERT_EQ(write(p, first), 0);
  lpproblem *q = fresh();
  ASSERT_EQ(read(q, first), 0);
  const std::string want = sav_describe(env_, p);
  EXPECT_NE(want.find("indicators 0/6L"), std::string::npos) << want;
  EXPECT_EQ(sav_differ(want, sav_describe(env_, q)), "");
  ASSERT_EQ(write(q, again), 0);
  EXPECT_TRUE(slurp(first) == slurp(again));
  // Every section in its place under an independent walk.
  const std::string bytes = slurp(first);
  std::vector<walked> w;
  size_t at = 0;
  ASSERT_TRUE(walk(bytes, at, bytes.size(), 0, w));
  EXPECT_EQ(app_tree(w),
            "1@0 2@1 24@2 24@2 3@1 24@2 4@1 15@2 16@2 23@2 22@2 5@1 13@2 11@3 20@3 19@4 14@2 11@3 12@2 20@3 19@4 "
            "27@2 26@4 8@5 26@4 8@5 20@3 19@4 7@1 20@2 19@3 25@1 30@1 20@2 19@3 29@3 ");
  // Without the saving flag the starts stay out of the file.
  env_->mip->savestarts = 0;
  ASSERT_EQ(write(p, again), 0);
  lpproblem *r = fresh();
  ASSERT_EQ(read(r, again), 0);
  EXPECT_EQ(mipdata_mipstarts_count(env_, r, nullptr), 0);
}

TEST_F(SavFileTest, BasisIsCarriedWhenAdvancedStartIsOn) {
  lpproblem *p = small();
  const int cstat[] = {0, 1, 2}, rstat[] = {1, 0};
  ASSERT_EQ(lpq_copy_basis(env_, p, cstat, rstat), 0);
  const std::string file = path("basis.sav");
  ASSERT_EQ(write(p, file), 0);
  lpproblem *q = fresh();
  std::string warnings;
  {
    chancapture warn(env_, CHAN_WARNING);
    ASSERT_EQ(read(q, file), 0);
    warnings = warn.text();
  }
  EXPECT_EQ(warnings, "Warning:  File contains basis.  Basis is loaded.\n");
  int c[3], r[2];
  ASSERT_EQ(lpq_get_base(env_, q, c, r), 0);
  EXPECT_EQ(std::vector<int>(c, c + 3), std::vector<int>(cstat, cstat + 3));
  EXPECT_EQ(std::vector<int>(r, r + 2), std::vector<int>(rstat, rstat + 2));
}

TEST_F(SavFileTest, ProbeAndVersionChooseTheReader) {
  lpproblem *p = small();
  const std::string file = path("v.dat");
  ASSERT_EQ(fileio_writeprob(env_, p, file.c_str(), "sav"), 0);
  // Found by content without a telling name.
  lpproblem *q = fresh();
  EXPECT_EQ(read(q, file), 0);
  EXPECT_EQ(sav_describe(env_, p), sav_describe(env_, q));
  const struct {
    const char *value;
    int version;
  } cases[] = {{"0", 0}, {"", 0}, {"2", 2}, {"  +3", 3}, {"1x", 1}, {"-1", 1}, {nullptr, 1}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.value ? c.value : "(unset)");
    if (c.value)
      setenv("ZORVA_SAVFILE_VERSION", c.value, 1);
    else
      unsetenv("ZORVA_SAVFILE_VERSION");
    EXPECT_EQ(sav_file_version(env_), c.version);
    lpproblem *r = fresh();
    // Version 0 hands the BER file to the older reader, which does not know it.
    int st = read(r, file, "SAV");
    if (c.version >= 1)
      EXPECT_EQ(st, 0);
    else
      EXPECT_NE(st, 0);
  }
  unsetenv("ZORVA_SAVFILE_VERSION");
}

// A complete small file, then every truncation and every single-byte change of it: each read
// answers a SAV status or gives a problem, never anything else.
TEST_F(SavFileTest, DamagedFilesAnswerWithAStatus) {
  lpproblem *p = small();
  const double bx[] = {0, 1}, by[] = {0, 2};
  ASSERT_EQ(genconstr_add_pwl(env_, p, 1, 2, -1, 1, 2, bx, by, "pw"), 0);
  const int64_t sb[] = {0};
  const int32_t sm[] = {0, 2};
  const double sw[] = {1, 2};
  ASSERT_EQ(mipsup_copysos(env_, p, 1, 2, "1", sb, sm, sw, nullptr), 0);
  const int32_t li[] = {1};
  const double lv[] = {1};
  ASSERT_EQ(indicator_add(env_, p, 0, 0, 1, 'L', 5, li, lv, 1, nullptr), 0);
  const std::string good = path("good.sav");
  ASSERT_EQ(write(p, good), 0);
  const std::string bytes = slurp(good);
  ASSERT_GT(bytes.size(), 100u);
  auto check = [&](const std::string &data, const std::string &what) {
    lpproblem *q = fresh();
    int st = fileio_readcopyprob_mem(env_, q, "bad.sav", data.data(), int64_t(data.size()), "SAV");
    // 1811: a tag turned into that of the quadratic section, which cannot be carried yet.
    EXPECT_TRUE(st == 0 || st == 1560 || st == 1561 || st == 1564 || st == -1560 || st == 1811)
        << what << " -> " << st;
    prob_free(env_, &probs_.back());
    probs_.pop_back();
  };
  {
    lpproblem *q = fresh();
    ASSERT_EQ(fileio_readcopyprob_mem(env_, q, "good.sav", bytes.data(), int64_t(bytes.size()), "SAV"), 0);
    EXPECT_EQ(sav_differ(sav_describe(env_, p), sav_describe(env_, q)), "");
  }
  chancapture quiet(env_, CHAN_WARNING), errors(env_, CHAN_ERROR);
  for (size_t n = 1; n < bytes.size(); ++n) check(bytes.substr(0, n), "cut at " + std::to_string(n));
  for (size_t k = 0; k < bytes.size(); ++k)
    for (unsigned char x : {0x01, 0x80, 0xff}) {
      std::string d = bytes;
      d[k] = static_cast<char>(d[k] ^ x);
      check(d, "byte " + std::to_string(k) + " ^ " + std::to_string(x));
    }
}

TEST_F(SavFileTest, FailedReadLeavesTheProblemAsItWas) {
  lpproblem *p = small();
  const std::string file = path("p.sav");
  ASSERT_EQ(write(p, file), 0);
  std::string bytes = slurp(file);
  spit(file, bytes.substr(0, bytes.size() - 3));
  lpproblem *q = fresh();
  const double obj[] = {5};
  const int64_t beg[] = {0};
  const int32_t cnt[] = {0};
  const double lb[] = {0}, ub[] = {1};
  ASSERT_EQ(prob_copylp(env_, q, 1, 0, 1, obj, nullptr, nullptr, beg, cnt, nullptr, nullptr, lb, ub, nullptr,
                        nullptr, nullptr),
            0);
  const std::string before = sav_describe(env_, q);
  EXPECT_NE(read(q, file), 0);
  EXPECT_EQ(sav_describe(env_, q), before);
}

TEST_F(SavFileTest, ReadFailingAnywhereLeavesTheOldModel) {
  lpproblem *p = small();
  add_every_part(p);
  env_->mip->savestarts = 1;
  const std::string file = path("all.sav");
  ASSERT_EQ(write(p, file), 0);
  const std::string want = sav_describe(env_, p);
  // The problem read into holds another model with parts of its own.
  auto old_model = [&] {
    lpproblem *q = fresh();
    const double obj[] = {5, 6}, rhs[] = {1}, lb[] = {0, 0}, ub[] = {1, 4}, val[] = {1, 1};
    const int64_t beg[] = {0, 1};
    const int32_t cnt[] = {1, 1}, ind[] = {0, 0};
    char a[] = "a", b[] = "b", r[] = "r";
    char *cn[] = {a, b}, *rn[] = {r};
    EXPECT_EQ(prob_copylp(env_, q, 2, 1, 1, obj, rhs, "G", beg, cnt, ind, val, lb, ub, nullptr, cn, rn), 0);
    char *types = static_cast<char *>(mem_alloc(env_->alloc, 2));
    std::memcpy(types, "BI", 2);
    EXPECT_EQ(prob_set_ctype(env_, q, types), 0);
    const int64_t sb[] = {0};
    const int32_t sm[] = {0, 1};
    const double sw[] = {1, 2};
    EXPECT_EQ(mipsup_copysos(env_, q, 1, 2, "1", sb, sm, sw, nullptr), 0);
    EXPECT_EQ(indicator_add(env_, q, 0, 0, 1, 'L', 2, ind + 1, val, 1, "old"), 0);
    return q;
  };
  lpproblem *q = old_model();
  const std::string before = sav_describe(env_, q);
  ASSERT_NE(before, want);
  chancapture quiet(env_, CHAN_WARNING), errors(env_, CHAN_ERROR);
  long k = 1;
  for (;; ++k) {
    int st;
    {
      failalloc_scope fail(k);
      st = read(q, file);
    }
    if (!failalloc_fired()) break;
    // A failure the read may survive loads the file's model; any other leaves the old one.
    ASSERT_EQ(sav_differ(st == 0 ? want : before, sav_describe(env_, q)), "") << "allocation " << k << " -> " << st;
    if (st == 0) q = old_model();
  }
  EXPECT_GT(k, 20);
  EXPECT_EQ(sav_differ(want, sav_describe(env_, q)), "");
}

TEST_F(SavFileTest, FailedWriteLeavesTheOldFile) {
  lpproblem *p = small();
  const std::string file = path("keep.sav");
  spit(file, "old contents");
  long k = 1;
  for (;; ++k) {
    int st;
    {
      failalloc_scope fail(k);
      st = write(p, file);
    }
    if (!failalloc_fired()) break;
    EXPECT_NE(st, 0);
    ASSERT_EQ(slurp(file), "old contents") << "allocation " << k;
  }
  EXPECT_GT(k, 3);
  // Every failed run left the old file and no temporary beside it; the last run wrote the file.
  lpproblem *q = fresh();
  EXPECT_EQ(read(q, file), 0);
  std::vector<std::string> left;
  if (DIR *d = opendir(dir_.c_str())) {
    while (dirent *e = readdir(d))
      if (e->d_name[0] != '.') left.push_back(e->d_name);
    closedir(d);
  }
  EXPECT_EQ(left, std::vector<std::string>{"keep.sav"});
}

// Counts from the file size no allocation before the data are there: a file of a few hundred
// bytes that announces 2^40 entries is answered as short, with no block larger than the data
// asked for, whether its elements have definite lengths or not.
int big_blocks(size_t n) { return n > (size_t{16} << 20) ? 1 : 0; }

TEST_F(SavFileTest, HugeCountsInSmallFilesAskForNoMemory) {
  std::string magic;
  for (char c : std::string("ZORVA binary SAV file")) magic += ber_utf8(std::string(1, c));
  const std::string header =
      ber_app(2, ber_int(1) + ber_app(24, ber_int(21) + ber_seq(magic)) + ber_app(24, ber_int(-1)));
  const std::string objname = ber_app(3, ber_app(24, ber_int(-1)));
  const std::string reals = ber_tlv(0x09, "") + ber_tlv(0x09, "");
  const std::string counts = ber_int(1) + ber_int(1) + ber_int(1) + ber_int(1) + ber_int(1) + ber_int(1LL << 40);
  const std::string lpdef = counts + ber_seq(reals) + ber_seq(reals) + ber_seq(reals) + ber_seq(reals) + ber_seq(reals);
  // The same, with every element of indefinite length: nothing bounds the count but the data.
  const std::string lpindef = counts + std::string("\x30\x80", 2) + reals + std::string(2, '\0') + "\x30\x80" + reals +
                              std::string(2, '\0') + "\x30\x80" + reals + std::string(2, '\0') + "\x30\x80" + reals +
                              std::string(2, '\0') + "\x30\x80" + reals + std::string(2, '\0');
  const struct {
    const char *what;
    std::string bytes;
  } cases[] = {
      {"definite", ber_app(1, header + objname + ber_app(4, lpdef) + ber_app(25, ""))},
      {"indefinite", std::string("\x61\x80", 2) + header + objname + "\x64\x80" + lpindef + std::string(2, '\0') +
                         ber_app(25, "") + std::string(2, '\0')},
  };
  // With an honest count the same bytes, completed, make a problem.
  {
    const std::string lp = ber_int(1) + ber_int(1) + ber_int(1) + ber_int(1) + ber_int(1) + ber_int(2) +
                           ber_seq(reals) + ber_seq(reals) + ber_seq(reals) + ber_seq(reals) + ber_seq(reals) +
                           ber_seq(ber_int(0) + ber_int(0)) + ber_seq(ber_int(0)) + ber_seq(ber_int(1)) +
                           ber_seq(ber_utf8("L"));
    const std::string good = ber_app(1, header + objname + ber_app(4, lp) + ber_app(25, ""));
    lpproblem *q = fresh();
    EXPECT_EQ(fileio_readcopyprob_mem(env_, q, "ok.sav", good.data(), int64_t(good.size()), "SAV"), 0);
  }
  for (const auto &c : cases) {
    lpproblem *q = fresh();
    mem_set_fault_hook(big_blocks);
    int st = fileio_readcopyprob_mem(env_, q, "big.sav", c.bytes.data(), int64_t(c.bytes.size()), "SAV");
    mem_set_fault_hook(nullptr);
    EXPECT_EQ(st, ZRVERR_SAV_FILE_DATA) << c.what;
  }
}

// A caller's device: compressed as the name says, read back from its memory to the same problem.
TEST_F(SavFileTest, DeviceWriterCompressesByName) {
  lpproblem *p = small();
  for (const char *name : {"dev.sav", "dev.sav.gz"}) {
    iodevice *dev = nullptr;
    ASSERT_EQ(iodev_open_memory(nullptr, 0, IODEV_MODE_WRITE, &dev), 0);
    ASSERT_EQ(fileio_writeprob_dev(env_, p, name, dev, nullptr), 0) << name;
    std::string bytes(static_cast<const char *>(iodev_memory_data(dev)), iodev_memory_length(dev));
    iodev_close(&dev);
    const std::string head = std::string(name).size() > 7 ? "\x1f\x8b" : "\x61";  // gzip magic or [1]
    EXPECT_EQ(bytes.compare(0, head.size(), head), 0) << name;
    lpproblem *q = fresh();
    ASSERT_EQ(fileio_readcopyprob_mem(env_, q, name, bytes.data(), int64_t(bytes.size()), nullptr), 0) << name;
    EXPECT_EQ(sav_differ(sav_describe(env_, p), sav_describe(env_, q)), "") << name;
  }
  EXPECT_EQ(sav_write_dev(env_, p, "x.sav", nullptr), ZRVERR_NULL_POINTER);
}

// A scaled problem is written with the model's own values and reads back unscaled.
TEST_F(SavFileTest, ScaledProblemWritesItsOwnValues) {
  auto make = [&] {
    lpproblem *p = fresh();
    const double obj[] = {1000, -2, 0.5}, rhs[] = {4000, 0.001}, lb[] = {0, -1e20, 1}, ub[] = {10, 1e20, 3};
    const int64_t beg[] = {0, 2, 3};
    const int32_t cnt[] = {2, 1, 1}, ind[] = {0, 1, 0, 1};
    const double val[] = {1024, 0.0625, 4096, 0.001};
    EXPECT_EQ(prob_copylp(env_, p, 3, 2, 1, obj, rhs, "LG", beg, cnt, ind, val, lb, ub, nullptr, nullptr, nullptr),
              0);
    return p;
  };
  lpproblem *p = make(), *plain = make();
  prob_scale(env_, p, 0);
  ASSERT_TRUE(lpq_prob_is_scaled(p));
  const std::string file = path("scaled.sav");
  ASSERT_EQ(write(p, file), 0);
  lpproblem *q = fresh();
  ASSERT_EQ(read(q, file), 0);
  EXPECT_EQ(sav_differ(sav_describe(env_, plain), sav_describe(env_, q)), "");
}

}  // namespace
