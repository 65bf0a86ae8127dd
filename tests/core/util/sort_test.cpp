// Sorts: exact tie orders on small hand-worked tables, the heap phase from 500 elements, every
// member's wiring of keys, companions and direction, and the tick charges.
#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <random>
#include <vector>

#include "core/env/ticks.h"
#include "core/util/sort.h"

namespace {

struct counter {
  tickcounter tc;
  counter() {
    tc.count = 0;
    tc.shift = 0;
  }
  uint64_t units() const { return tc.count.load(); }
};

std::vector<int32_t> iota_vec(size_t n) {
  std::vector<int32_t> v(n);
  std::iota(v.begin(), v.end(), 0);
  return v;
}

// Hand-worked cases of the three small phases; companions name the starting positions.
struct tiecase {
  std::vector<int32_t> keys;
  std::vector<int32_t> sorted;
  std::vector<int32_t> companions;
  uint64_t charge;
};

TEST(SortTies, SmallPhasesKeepTheSchemesOrder) {
  const tiecase cases[] = {
      {{5, 5}, {5, 5}, {0, 1}, 0},                    // equal pair stays
      {{6, 5}, {5, 6}, {1, 0}, 0},                    // pair exchanged, nothing charged
      {{2, 1, 1}, {1, 1, 2}, {1, 2, 0}, 0},           // three: (0,1), (1,2), (0,1) again
      {{1, 1, 0}, {0, 1, 1}, {2, 0, 1}, 0},
      {{2, 1, 1, 1}, {1, 1, 1, 2}, {2, 1, 3, 0}, 8},  // Shell gap 2 then 1: not stable
      {{1, 1, 0, 0}, {0, 0, 1, 1}, {2, 3, 0, 1}, 8},
      {{3, 3, 3, 1, 1}, {1, 1, 3, 3, 3}, {4, 3, 0, 1, 2}, 10},
  };
  for (const tiecase &c : cases) {
    std::vector<int32_t> keys = c.keys;
    std::vector<int32_t> comp = iota_vec(keys.size());
    counter t;
    sort_int_with_int(int64_t(keys.size()), keys.data(), comp.data(), &t.tc);
    EXPECT_EQ(keys, c.sorted);
    EXPECT_EQ(comp, c.companions) << "case of " << keys.size() << " keys";
    EXPECT_EQ(t.units(), c.charge);

    // The descending members mirror every test: negated keys give the same movements.
    std::vector<double> dkeys(c.keys.begin(), c.keys.end());
    for (double &d : dkeys) d = -d;
    std::vector<int32_t> dcomp = iota_vec(keys.size());
    sort_double_desc_with_int(int64_t(dkeys.size()), dkeys.data(), dcomp.data(), nullptr);
    EXPECT_EQ(dcomp, c.companions);
  }
}

TEST(SortTies, HeapOfEqualKeysOnlyRotatesTheRoot) {
  // With all keys equal no child is ever lifted, so every extraction just exchanges the root with
  // the last place: the element from the end comes first and the first goes last.
  const int n = 500;
  std::vector<double> keys(n, 7.0);
  std::vector<int32_t> comp = iota_vec(n);
  counter t;
  sort_double_with_int(n, keys.data(), comp.data(), &t.tc);
  for (int i = 0; i < n - 1; ++i) ASSERT_EQ(comp[i], i + 1) << i;
  EXPECT_EQ(comp[n - 1], 0);
  EXPECT_EQ(t.units(), 1000u);

  // 499 equal keys stay where they are under the Shell sort.
  std::vector<double> keys499(499, 7.0);
  std::vector<int32_t> comp499 = iota_vec(499);
  sort_double_with_int(499, keys499.data(), comp499.data(), nullptr);
  EXPECT_EQ(comp499, iota_vec(499));
}

// The scheme as written out step by step, to cross-check every member's wiring on data full of
// ties (which members get the companions right and which direction they sort).
template <class Less>
std::vector<int> reference_order(int n, Less greater) {
  std::vector<int> p(n);
  std::iota(p.begin(), p.end(), 0);
  auto gt = [&](int j, int k) { return greater(p[j], p[k]); };
  auto ge = [&](int j, int k) { return !greater(p[k], p[j]); };
  if (n <= 1) return p;
  if (n == 2) {
    if (gt(0, 1)) std::swap(p[0], p[1]);
  } else if (n == 3) {
    if (gt(0, 1)) std::swap(p[0], p[1]);
    if (gt(1, 2)) {
      std::swap(p[1], p[2]);
      if (gt(0, 1)) std::swap(p[0], p[1]);
    }
  } else if (n < 500) {
    for (int h = n / 2; h >= 1; h /= 2)
      for (int i = 0; i + h < n; ++i)
        for (int j = i; j >= 0 && gt(j, j + h); j -= h) std::swap(p[j], p[j + h]);
  } else {
    auto sift = [&](int r, int c, int last) {
      while (c <= last) {
        if (c < last && !gt(c, c + 1)) ++c;
        if (ge(r, c)) return;
        std::swap(p[r], p[c]);
        r = c;
        c *= 2;
      }
    };
    for (int q = n / 2; q >= 0; --q) sift(q, 2 * q, n - 1);
    for (int last = n - 1; last > 0; --last) {
      std::swap(p[0], p[last]);
      sift(0, 0, last - 1);
    }
  }
  return p;
}

class SortMembers : public ::testing::TestWithParam<int> {};

TEST_P(SortMembers, KeysAndCompanionsFollowTheScheme) {
  const int n = GetParam();
  std::mt19937 rng(uint32_t(n) * 7919u);
  std::vector<int64_t> base(n);
  for (auto &v : base) v = int64_t(rng() % 5) - 2;  // few distinct values: many ties
  std::vector<int64_t> second(n);
  for (auto &v : second) v = int64_t(rng() % 3);
  const uint64_t direct = n >= 4 ? 2u * n : 0u;
  const uint64_t indexed = n >= 4 ? 4u * n : 0u;

  auto asc = reference_order(n, [&](int a, int b) { return base[a] > base[b]; });
  auto dsc = reference_order(n, [&](int a, int b) { return base[a] < base[b]; });
  auto lex = reference_order(n, [&](int a, int b) {
    return base[a] > base[b] || (base[a] == base[b] && second[a] > second[b]);
  });

  auto as_i32 = [&] { return std::vector<int32_t>(base.begin(), base.end()); };
  auto as_dbl = [&] { return std::vector<double>(base.begin(), base.end()); };
  auto pos_i64 = [&] {
    std::vector<int64_t> v(n);
    std::iota(v.begin(), v.end(), 0);
    return v;
  };
  auto pos_dbl = [&] {
    std::vector<double> v(n);
    std::iota(v.begin(), v.end(), 0.0);
    return v;
  };
  auto pos_bytes = [&] {
    std::vector<unsigned char> v(n);
    for (int i = 0; i < n; ++i) v[i] = (unsigned char)(i & 0xFF);
    return v;
  };
  auto expect_perm = [&](const auto &got, const std::vector<int> &order, const char *what) {
    ASSERT_EQ(got.size(), size_t(n));
    constexpr bool bytes = sizeof(got[0]) == 1;  // byte companions hold the position modulo 256
    for (int i = 0; i < n; ++i) {
      ASSERT_EQ(int64_t(got[i]), bytes ? order[i] & 0xFF : order[i]) << what << " at " << i;
    }
  };
  auto expect_keys = [&](const auto &keys, const std::vector<int> &order, const char *what) {
    for (int i = 0; i < n; ++i) ASSERT_EQ(int64_t(keys[i]), base[order[i]]) << what << " key at " << i;
  };

  {  // int keys
    auto k = as_i32();
    counter t;
    sort_int(n, k.data(), &t.tc);
    expect_keys(k, asc, "sort_int");
    EXPECT_EQ(t.units(), direct);
    k = as_i32();
    sort_int_desc(n, k.data(), nullptr);
    expect_keys(k, dsc, "sort_int_desc");
  }
  {
    auto k = as_i32();
    auto c1 = iota_vec(n);
    sort_int_with_int(n, k.data(), c1.data(), nullptr);
    expect_perm(c1, asc, "sort_int_with_int");
    k = as_i32();
    auto l1 = pos_i64();
    sort_int_with_long(n, k.data(), l1.data(), nullptr);
    expect_perm(l1, asc, "sort_int_with_long");
    k = as_i32();
    c1 = iota_vec(n);
    auto d2 = pos_dbl();
    sort_int_with_int_long(n, k.data(), c1.data(), d2.data(), nullptr);
    expect_perm(c1, asc, "sort_int_with_int_long/1");
    expect_perm(d2, asc, "sort_int_with_int_long/2");
    k = as_i32();
    l1 = pos_i64();
    auto b2 = pos_bytes();
    sort_int_with_long_byte(n, k.data(), l1.data(), b2.data(), nullptr);
    expect_perm(l1, asc, "sort_int_with_long_byte/1");
    expect_perm(b2, asc, "sort_int_with_long_byte/2");
    expect_keys(k, asc, "sort_int_with_long_byte");
  }
  {  // long keys, partly outside the 32-bit range
    std::vector<int64_t> k = base;
    for (auto &v : k) v *= int64_t(1) << 40;
    auto big = [&] { return k; };
    auto k1 = big();
    sort_long(n, k1.data(), nullptr);
    for (int i = 0; i < n; ++i) ASSERT_EQ(k1[i], base[asc[i]] * (int64_t(1) << 40));
    k1 = big();
    auto l1 = pos_i64();
    sort_long_with_long(n, k1.data(), l1.data(), nullptr);
    expect_perm(l1, asc, "sort_long_with_long");
    k1 = big();
    l1 = pos_i64();
    auto l2 = pos_dbl();
    sort_long_with_long_long(n, k1.data(), l1.data(), l2.data(), nullptr);
    expect_perm(l1, asc, "sort_long_with_long_long/1");
    expect_perm(l2, asc, "sort_long_with_long_long/2");
    k1 = big();
    auto c1 = iota_vec(n);
    l2 = pos_dbl();
    counter t;
    sort_long_with_int_long(n, k1.data(), c1.data(), l2.data(), &t.tc);
    expect_perm(c1, asc, "sort_long_with_int_long/1");
    expect_perm(l2, asc, "sort_long_with_int_long/2");
    for (int i = 0; i < n; ++i) ASSERT_EQ(k1[i], base[asc[i]] * (int64_t(1) << 40));
    EXPECT_EQ(t.units(), direct);
  }
  {  // double keys ascending
    auto k = as_dbl();
    sort_double(n, k.data(), nullptr);
    expect_keys(k, asc, "sort_double");
    k = as_dbl();
    auto c1 = iota_vec(n);
    sort_double_with_int(n, k.data(), c1.data(), nullptr);
    expect_perm(c1, asc, "sort_double_with_int");
    k = as_dbl();
    auto l1 = pos_i64();
    sort_double_with_long(n, k.data(), l1.data(), nullptr);
    expect_perm(l1, asc, "sort_double_with_long");
    k = as_dbl();
    c1 = iota_vec(n);
    l1 = pos_i64();
    sort_double_with_int_long(n, k.data(), c1.data(), l1.data(), nullptr);
    expect_perm(c1, asc, "sort_double_with_int_long/1");
    expect_perm(l1, asc, "sort_double_with_int_long/2");
    k = as_dbl();
    c1 = iota_vec(n);
    auto c2 = iota_vec(n);
    l1 = pos_i64();
    sort_double_with_int_int_long(n, k.data(), c1.data(), c2.data(), l1.data(), nullptr);
    expect_perm(c1, asc, "sort_double_with_int_int_long/1");
    expect_perm(c2, asc, "sort_double_with_int_int_long/2");
    expect_perm(l1, asc, "sort_double_with_int_int_long/3");
    k = as_dbl();
    auto l0 = pos_i64();
    c2 = iota_vec(n);
    auto d3 = pos_dbl();
    counter t;
    sort_double_with_long_int_long(n, k.data(), l0.data(), c2.data(), d3.data(), &t.tc);
    expect_perm(l0, asc, "sort_double_with_long_int_long/1");
    expect_perm(c2, asc, "sort_double_with_long_int_long/2");
    expect_perm(d3, asc, "sort_double_with_long_int_long/3");
    EXPECT_EQ(t.units(), direct);
  }
  {  // double keys descending
    auto k = as_dbl();
    sort_double_desc(n, k.data(), nullptr);
    expect_keys(k, dsc, "sort_double_desc");
    k = as_dbl();
    auto c1 = iota_vec(n);
    sort_double_desc_with_int(n, k.data(), c1.data(), nullptr);
    expect_perm(c1, dsc, "sort_double_desc_with_int");
    k = as_dbl();
    auto l1 = pos_i64();
    sort_double_desc_with_long(n, k.data(), l1.data(), nullptr);
    expect_perm(l1, dsc, "sort_double_desc_with_long");
    k = as_dbl();
    c1 = iota_vec(n);
    auto c2 = iota_vec(n);
    sort_double_desc_with_int_int(n, k.data(), c1.data(), c2.data(), nullptr);
    expect_perm(c1, dsc, "sort_double_desc_with_int_int/1");
    expect_perm(c2, dsc, "sort_double_desc_with_int_int/2");
    k = as_dbl();
    c1 = iota_vec(n);
    l1 = pos_i64();
    sort_double_desc_with_int_long(n, k.data(), c1.data(), l1.data(), nullptr);
    expect_perm(c1, dsc, "sort_double_desc_with_int_long/1");
    expect_perm(l1, dsc, "sort_double_desc_with_int_long/2");
    k = as_dbl();
    l1 = pos_i64();
    c2 = iota_vec(n);
    sort_double_desc_with_long_int(n, k.data(), l1.data(), c2.data(), nullptr);
    expect_perm(l1, dsc, "sort_double_desc_with_long_int/1");
    expect_perm(c2, dsc, "sort_double_desc_with_long_int/2");
    k = as_dbl();
    l1 = pos_i64();
    auto l2 = pos_dbl();
    sort_double_desc_with_long_long(n, k.data(), l1.data(), l2.data(), nullptr);
    expect_perm(l1, dsc, "sort_double_desc_with_long_long/1");
    expect_perm(l2, dsc, "sort_double_desc_with_long_long/2");
    k = as_dbl();
    c1 = iota_vec(n);
    l1 = pos_i64();
    l2 = pos_dbl();
    auto l3 = pos_i64();
    sort_double_desc_with_int_long3(n, k.data(), c1.data(), l1.data(), l2.data(), l3.data(), nullptr);
    expect_perm(c1, dsc, "sort_double_desc_with_int_long3/1");
    expect_perm(l1, dsc, "sort_double_desc_with_int_long3/2");
    expect_perm(l2, dsc, "sort_double_desc_with_int_long3/3");
    expect_perm(l3, dsc, "sort_double_desc_with_int_long3/4");
    k = as_dbl();
    auto m1 = pos_i64();
    auto m2 = pos_dbl();
    auto m3 = pos_i64();
    auto m4 = pos_dbl();
    counter t;
    sort_double_desc_with_long4(n, k.data(), m1.data(), m2.data(), m3.data(), m4.data(), &t.tc);
    expect_perm(m1, dsc, "sort_double_desc_with_long4/1");
    expect_perm(m2, dsc, "sort_double_desc_with_long4/2");
    expect_perm(m3, dsc, "sort_double_desc_with_long4/3");
    expect_perm(m4, dsc, "sort_double_desc_with_long4/4");
    expect_keys(k, dsc, "sort_double_desc_with_long4");
    EXPECT_EQ(t.units(), direct);
  }
  {  // lexicographic
    auto f = as_i32();
    std::vector<int32_t> s(second.begin(), second.end());
    auto l1 = pos_i64();
    counter t;
    sort_int_pair_with_long(n, f.data(), s.data(), l1.data(), &t.tc);
    expect_perm(l1, lex, "sort_int_pair_with_long");
    EXPECT_EQ(t.units(), direct);
    std::vector<int64_t> lf = base, ls = second;
    l1 = pos_i64();
    sort_long_pair_with_long(n, lf.data(), ls.data(), l1.data(), nullptr);
    expect_perm(l1, lex, "sort_long_pair_with_long");
    for (int i = 0; i < n; ++i) ASSERT_EQ(ls[i], second[lex[i]]);
    auto df = as_dbl();
    std::vector<double> ds(second.begin(), second.end());
    auto c1 = iota_vec(n);
    sort_double_pair_with_int(n, df.data(), ds.data(), c1.data(), nullptr);
    expect_perm(c1, lex, "sort_double_pair_with_int");
  }
  {  // index sorts: keys untouched, the index array follows the scheme
    const auto ik = as_i32();
    const auto dk = as_dbl();
    const std::vector<int64_t> &lk = base;
    auto i32 = iota_vec(n);
    counter t;
    sort_index_by_int(n, ik.data(), i32.data(), &t.tc);
    expect_perm(i32, asc, "sort_index_by_int");
    EXPECT_EQ(t.units(), indexed);
    EXPECT_EQ(ik, as_i32());
    auto i64 = pos_i64();
    sort_index64_by_int(n, ik.data(), i64.data(), nullptr);
    expect_perm(i64, asc, "sort_index64_by_int");
    i32 = iota_vec(n);
    sort_index_by_int_desc(n, ik.data(), i32.data(), nullptr);
    expect_perm(i32, dsc, "sort_index_by_int_desc");
    i32 = iota_vec(n);
    sort_index_by_long(n, lk.data(), i32.data(), nullptr);
    expect_perm(i32, asc, "sort_index_by_long");
    i64 = pos_i64();
    sort_index64_by_long(n, lk.data(), i64.data(), nullptr);
    expect_perm(i64, asc, "sort_index64_by_long");
    i32 = iota_vec(n);
    sort_index_by_double(n, dk.data(), i32.data(), nullptr);
    expect_perm(i32, asc, "sort_index_by_double");
    i64 = pos_i64();
    sort_index64_by_double(n, dk.data(), i64.data(), nullptr);
    expect_perm(i64, asc, "sort_index64_by_double");
    i32 = iota_vec(n);
    sort_index_by_double_desc(n, dk.data(), i32.data(), nullptr);
    expect_perm(i32, dsc, "sort_index_by_double_desc");
    i64 = pos_i64();
    counter t2;
    sort_index64_by_double_desc(n, dk.data(), i64.data(), &t2.tc);
    expect_perm(i64, dsc, "sort_index64_by_double_desc");
    EXPECT_EQ(t2.units(), indexed);
    EXPECT_EQ(dk, as_dbl());
  }
}

// Around every phase boundary, and on both sides of the heap threshold.
INSTANTIATE_TEST_SUITE_P(Counts, SortMembers, ::testing::Values(0, 1, 2, 3, 4, 5, 17, 499, 500, 501, 777));

TEST(SortCharge, CountsTheWorkBySizeOnlyAndHonoursTheShift) {
  const struct {
    int64_t n;
    uint64_t direct;
  } cases[] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 8}, {499, 998}, {500, 1000}};
  for (const auto &c : cases) {
    std::vector<int32_t> sorted(size_t(c.n)), reversed(size_t(c.n));
    for (int64_t i = 0; i < c.n; ++i) {
      sorted[size_t(i)] = int32_t(i);
      reversed[size_t(i)] = int32_t(c.n - i);
    }
    counter a, b;
    sort_int(c.n, sorted.data(), &a.tc);
    sort_int(c.n, reversed.data(), &b.tc);
    EXPECT_EQ(a.units(), c.direct) << c.n;
    EXPECT_EQ(b.units(), c.direct) << c.n;
  }
  counter s;
  s.tc.shift = 3;
  std::vector<double> k = {4, 3, 2, 1};
  std::vector<int32_t> idx = iota_vec(4);
  sort_index_by_double(4, k.data(), idx.data(), &s.tc);
  EXPECT_EQ(s.units(), 16u << 3);
  EXPECT_EQ(idx, (std::vector<int32_t>{3, 2, 1, 0}));
}

TEST(SortCharge, NullCounterIsAccepted) {
  std::vector<int32_t> k = {3, 2, 1, 0};
  sort_int(4, k.data(), nullptr);
  EXPECT_EQ(k, (std::vector<int32_t>{0, 1, 2, 3}));
}

TEST(ArrayMax, EmptyArraysGiveTheMinimumAndChargeNothing) {
  counter t;
  EXPECT_EQ(array_max_int(0, nullptr, &t.tc), INT32_MIN);
  EXPECT_EQ(array_max_int(-3, nullptr, &t.tc), INT32_MIN);
  EXPECT_EQ(array_max_long(0, nullptr, &t.tc), INT64_MIN);
  EXPECT_EQ(t.units(), 0u);
  const int32_t a[] = {-5, 9, 2};
  EXPECT_EQ(array_max_int(3, a, &t.tc), 9);
  EXPECT_EQ(t.units(), 3u);
  const int64_t b[] = {INT64_MIN, int64_t(1) << 50, -1};
  EXPECT_EQ(array_max_long(3, b, &t.tc), int64_t(1) << 50);
  EXPECT_EQ(t.units(), 6u);
}

}  // namespace
