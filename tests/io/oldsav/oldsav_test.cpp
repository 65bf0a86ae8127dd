// The reader of the older raw SAV layout: files made by a writer of that layout in this test, in
// either byte order, read to the same problem as the BER file of that problem; damaged files and
// files of the other byte order answered as the layout says.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/env/env.h"
#include "core/envlife/envlife.h"
#include "core/params/params.h"
#include "core/problem/names.h"
#include "core/problem/problem.h"
#include "core/queries/queries.h"
#include "io/filetype/filetype.h"
#include "io/sav/savdescribe.h"
#include "mip/model/mipmodel.h"
#include "mip/support/mipsup.h"
#include "support/capture.h"
#include "support/failalloc.h"

namespace {

// Fields of the older layout, in the saving machine's order: little-endian here, or reversed.
class oldwriter {
 public:
  explicit oldwriter(bool big) : big_(big) {}
  void text(const char *t) {
    if (t == nullptr) {
      out_ += '\0';
      return;
    }
    out_ += static_cast<char>(std::strlen(t) + 1);
    out_.append(t, std::strlen(t) + 1);
  }
  void word(int32_t v) { put(&v, 4); }
  void words(const std::vector<int32_t> &v) {
    for (int32_t x : v) word(x);
  }
  void doubles(const std::vector<double> &v) {
    for (double x : v) put(&x, 8);
  }
  void bytes(const std::string &b) { out_ += b; }
  // A name array of the layout: presence word, then its fields, offsets and text.
  void names(const std::vector<std::string> &n, char letter) {
    if (n.empty()) {
      word(0);
      return;
    }
    std::string store;
    std::vector<int32_t> off;
    for (const auto &s : n) {
      off.push_back(static_cast<int32_t>(store.size()));
      store += s;
      store += '\0';
    }
    for (int32_t v : {1, 1, 1000, 6000, static_cast<int32_t>(n.size()), static_cast<int32_t>(store.size()),
                      static_cast<int32_t>(letter), 1, 0})
      word(v);
    words(off);
    bytes(store);
  }
  const std::string &data() const { return out_; }

 private:
  void put(const void *p, int n) {
    std::string b(static_cast<const char *>(p), static_cast<size_t>(n));
    if (big_) std::reverse(b.begin(), b.end());
    out_ += b;
  }
  bool big_;
  std::string out_;
};

// The model both files carry: 3 columns (capacity 4), 2 rows (capacity 3), one ranged.
struct oldmodel {
  bool mip = false, extended = false, old20 = false, basis = true;
};

std::string old_file(const oldmodel &o, bool big) {
  oldwriter w(big);
  std::string head = o.extended ? "ZORVAMIPQCQ   920" : o.old20 ? "ZORVAMIP 2.0" : o.mip ? "ZORVAMIP" : "ZORVA";
  w.text(head.c_str());
  w.text("prob");
  w.text("cost");
  w.text("rhs");
  w.text(nullptr);
  w.text("bnd");
  w.words({o.basis ? 1 : 0, 1, 1, 1, 0});  // basis, ranges, column names, row names, extra names
  w.words({3, 2, 0, -1});                  // n, m, k, sense
  w.words({4, 3, 6, 0});                   // capacities C, R, Z and q
  w.word(0);                               // r
  w.words({12, 6, 0});                     // name text sizes
  w.doubles({1, -2, 0.5, 0});              // objective
  w.doubles({4, 1, 0});                    // right-hand sides
  w.doubles({0, -1e20, 1, 0});
  w.doubles({10, 1e20, 3, 0});
  w.doubles({1, 2, 3, -1, 0, 0});  // coefficients
  w.bytes(std::string("LR\0", 3));
  w.words({0, 2, 3, 4});  // begins
  w.words({2, 1, 1, 0});  // counts
  w.words({0, 1, 0, 1, 0, 0});
  w.doubles({0, 2, 0});  // ranges
  w.words({0, 4, 8});    // column-name offsets
  w.bytes(std::string("x\0\0\0y\xc3\xa9\0z\0\0\0", 12));
  w.words({0, 3});
  w.bytes(std::string("c1\0c2\0\0", 6));
  w.bytes("");
  if (o.basis) {
    w.words({0, 1, 2});
    w.words({1, 0});
  }
  if (o.old20) {
    w.words({1, 1, 2});  // types, one set, two members
    w.bytes(std::string("BIC\0", 4));
    w.bytes("1");
    w.words({0});
    w.words({0});
  } else if (o.mip) {
    w.words({1, 0, 1, 2});  // types, no per-set words, one set, two members
    w.bytes(std::string("BIC\0", 4));
    w.bytes("2");
    w.words({0});
    w.words({0, 2});
    w.doubles({1, 2});
  }
  if (o.extended) {
    w.words({0, 0});  // no quadratic objective
    // User cuts: one row; no lazy constraints.
    w.words({1, 1, 2});
    w.doubles({3});
    w.bytes("L");
    w.words({0});
    w.words({0, 1});
    w.doubles({1, 1});
    w.words({0, 0, 0});
    w.word(0);  // no quadratic constraints
    w.names({"cut1"}, 'u');
    w.word(0);
    // One indicator: column 0 complemented, linear part x1 + x2 <= 5, its entries not packed.
    w.words({1, 1, 3});
    w.words({0});
    w.words({-1});
    w.doubles({5});
    w.bytes("L");
    w.words({1});
    w.words({3});
    w.words({9, 1, 2});
    w.doubles({9, 1, 1});
    w.names({"ind"}, 'i');
    w.names({"set"}, 's');
  }
  return w.data();
}

class OldSavTest : public ::testing::Test {
 protected:
  void SetUp() override {
    int st = 0;
    env_ = env_open_top(&st);
    ASSERT_NE(env_, nullptr);
    // The texts of these files are UTF-8 already.
    ASSERT_EQ(param_set_string(env_, PARAM_Read_FileEncoding, "UTF-8"), 0);
  }
  void TearDown() override {
    for (auto *&p : probs_) prob_free(env_, &p);
    env_close(&env_);
    unsetenv("ZORVA_SAVFILE_VERSION");
  }
  lpproblem *fresh() {
    int st = 0;
    probs_.push_back(prob_create_empty(env_, &st, "p"));
    return probs_.back();
  }
  int read(lpproblem *p, const std::string &bytes) {
    return fileio_readcopyprob_mem(env_, p, "old.sav", bytes.data(), int64_t(bytes.size()), "SAV");
  }
  // The same model built through the problem's own routines.
  lpproblem *expected(const oldmodel &o) {
    lpproblem *p = fresh();
    const double obj[] = {1, -2, 0.5}, rhs[] = {4, 1}, lb[] = {0, -1e20, 1}, ub[] = {10, 1e20, 3}, rng[] = {0, 2};
    const int64_t beg[] = {0, 2, 3};
    const int32_t cnt[] = {2, 1, 1}, ind[] = {0, 1, 0, 1};
    const double val[] = {1, 2, 3, -1};
    char c0[] = "x", c1[] = "y\xc3\xa9", c2[] = "z", r0[] = "c1", r1[] = "c2";
    char *cn[] = {c0, c1, c2}, *rn[] = {r0, r1};
    EXPECT_EQ(prob_copylp(env_, p, 3, 2, -1, obj, rhs, "LR", beg, cnt, ind, val, lb, ub, rng, cn, rn), 0);
    EXPECT_EQ(prob_copyobjname(env_, p, "cost"), 0);
    if (o.mip || o.old20) {
      char *types = static_cast<char *>(mem_alloc(env_->alloc, 8));
      std::memcpy(types, "BIC", 3);
      EXPECT_EQ(prob_set_ctype(env_, p, types), 0);
    }
    if (o.mip && !o.old20) {
      const int64_t sb[] = {0};
      const int32_t sm[] = {0, 2};
      const double sw[] = {1, 2};
      char s0[] = "set";
      char *sn[] = {s0};
      EXPECT_EQ(mipsup_copysos(env_, p, 1, 2, "2", sb, sm, sw, o.extended ? sn : nullptr), 0);
    }
    if (o.extended) {
      const int64_t rb[] = {0};
      const int32_t ri[] = {0, 1};
      const double rv[] = {1, 1}, rr[] = {3};
      char u0[] = "cut1";
      char *un[] = {u0};
      EXPECT_EQ(mipdata_usercuts_add(env_, p, 1, 2, rr, "L", rb, ri, rv, un), 0);
      const int32_t li[] = {1, 2};
      const double lv[] = {1, 1};
      EXPECT_EQ(indicator_add(env_, p, 0, 1, 2, 'L', 5, li, lv, 1, "ind"), 0);
    }
    return p;
  }

  localenv *env_ = nullptr;
  std::vector<lpproblem *> probs_;
};

TEST_F(OldSavTest, FilesOfEveryKindReadToTheSameProblem) {
  const struct {
    const char *what;
    oldmodel o;
  } cases[] = {{"LP", {false, false, false, true}},
               {"MIP with sets", {true, false, false, false}},
               {"extended with cuts, indicator and names", {true, true, false, true}}};
  for (const auto &c : cases)
    for (bool big : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (big ? " big-endian" : ""));
      lpproblem *q = fresh();
      std::string warnings;
      {
        chancapture warn(env_, CHAN_WARNING);
        ASSERT_EQ(read(q, old_file(c.o, big)), 0);
        warnings = warn.text();
      }
      EXPECT_EQ(sav_differ(sav_describe(env_, expected(c.o)), sav_describe(env_, q)), "");
      EXPECT_EQ(q->lp->objname != nullptr ? std::string(q->lp->objname) : "", "cost");
      if (c.o.basis) {
        int cs[3], rs[2];
        ASSERT_EQ(lpq_get_base(env_, q, cs, rs), 0);
        EXPECT_EQ(std::vector<int>(cs, cs + 3), (std::vector<int>{0, 1, 2}));
        EXPECT_EQ(warnings, "Warning:  File contains basis.  Basis is loaded.\n");
      }
    }
}

TEST_F(OldSavTest, ByteOrderParameterAndVersionSetting) {
  // Hidden parameter 1032 reads the other order on the first pass; the version setting 0 sends
  // every SAV file to this reader.
  ASSERT_EQ(param_set_int(env_, PARAM_h1032, 1), 0);
  setenv("ZORVA_SAVFILE_VERSION", "0", 1);
  lpproblem *q = fresh();
  ASSERT_EQ(read(q, old_file({true, false, false, false}, true)), 0);
  EXPECT_EQ(sav_differ(sav_describe(env_, expected({true, false, false, false})), sav_describe(env_, q)), "");
}

TEST_F(OldSavTest, OldSetsAreDroppedWithAWarning) {
  lpproblem *q = fresh();
  chancapture warn(env_, CHAN_WARNING);
  ASSERT_EQ(read(q, old_file({false, false, true, false}, false)), 0);
  EXPECT_EQ(warn.text(), "File 'old.sav' has old format SOS definitions.\nThey will be ignored.\n");
  EXPECT_EQ(sav_differ(sav_describe(env_, expected({false, false, true, false})), sav_describe(env_, q)), "");
}

TEST_F(OldSavTest, DamagedFilesAnswerWithAStatus) {
  chancapture err(env_, CHAN_ERROR);
  {
    lpproblem *q = fresh();
    EXPECT_EQ(read(q, std::string("\x06ZORVB\0", 7)), -ZRVERR_NOT_SAV_FILE);
    EXPECT_EQ(err.take(), "ZORVA Error  1560: File 'old.sav' is not a SAV file.\n");
  }
  {
    // A sense of 3 makes sense in neither byte order.
    std::string bad = old_file({false, false, false, true}, false);
    const std::string counts("\x03\0\0\0\x02\0\0\0\0\0\0\0\xff\xff\xff\xff", 16);
    bad[bad.find(counts) + 12] = 3;
    lpproblem *q = fresh();
    EXPECT_EQ(read(q, bad), -ZRVERR_SAV_FILE_FORMAT);
    EXPECT_EQ(err.take(),
              "ZORVA Error  1563: File 'old.sav' has an incompatible format. Try setting reverse flag.\n");
  }
  const std::string whole = old_file({true, true, false, true}, false);
  for (size_t n = 8; n < whole.size(); ++n) {
    lpproblem *q = fresh();
    int st = read(q, whole.substr(0, n));
    EXPECT_TRUE(st == ZRVERR_SAV_FILE_DATA || st == ZRVERR_SAV_DATA || st == -ZRVERR_SAV_FILE_FORMAT ||
                (n < 20 && st == -ZRVERR_NOT_SAV_FILE))
        << "cut at " << n << " -> " << st;
    prob_free(env_, &probs_.back());
    probs_.pop_back();
  }
  for (size_t k = 0; k < whole.size(); ++k) {
    std::string d = whole;
    d[k] = static_cast<char>(d[k] ^ 0x80);
    lpproblem *q = fresh();
    int st = read(q, d);
    EXPECT_TRUE(st == 0 || st == ZRVERR_SAV_FILE_DATA || st == ZRVERR_SAV_DATA || st == -ZRVERR_SAV_FILE_FORMAT ||
                st == -ZRVERR_NOT_SAV_FILE || st == ZRVERR_ENCODING_CONVERSION ||
                // quadratic data announced, which cannot be carried yet
                st == ZRVERR_UNSUPPORTED_OPERATION)
        << "byte " << k << " -> " << st;
    prob_free(env_, &probs_.back());
    probs_.pop_back();
  }
}

// Every allocation of a read that fails answers out of memory, frees what the read had made and
// leaves the problem empty; a failure the read gets by without loads the file's model.
TEST_F(OldSavTest, FailingAllocationsLeaveTheProblemAsItWas) {
  const oldmodel full{true, true, false, true};
  const std::string file = old_file(full, false);
  const std::string want = sav_describe(env_, expected(full));
  chancapture quiet(env_, CHAN_WARNING), errors(env_, CHAN_ERROR);
  long k = 1;
  for (;; ++k) {
    lpproblem *q = fresh();
    const std::string before = sav_describe(env_, q);
    int st;
    {
      allocbalance blocks(env_->alloc);
      {
        failalloc_scope fail(k);
        st = read(q, file);
      }
      if (!failalloc_fired()) break;
      if (st != 0) {
        ASSERT_TRUE(st == ZRVERR_NO_MEMORY || st == -ZRVERR_NO_MEMORY) << "allocation " << k << " -> " << st;
        ASSERT_EQ(blocks.live(), 0) << "allocation " << k;
      }
    }
    ASSERT_EQ(sav_differ(st == 0 ? want : before, sav_describe(env_, q)), "") << "allocation " << k;
  }
  EXPECT_GT(k, 10);
  EXPECT_EQ(sav_differ(want, sav_describe(env_, probs_.back())), "");
}

}  // namespace
