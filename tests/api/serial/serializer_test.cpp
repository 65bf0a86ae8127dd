// Serializer and deserializer: byte format, capacity growth, reads past the end.
#include <cstdint>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "core/env/memory.h"
#include "zorva.h"

namespace {

struct Serializer {
  ZRVSERIALIZER *s = nullptr;
  Serializer() { EXPECT_EQ(ZRVserializercreate(&s), 0); }
  ~Serializer() { ZRVserializerdestroy(s); }
  std::vector<unsigned char> bytes() const {
    auto *p = static_cast<const unsigned char *>(ZRVserializerpayload(s));
    return std::vector<unsigned char>(p, p + ZRVserializerlength(s));
  }
};

struct Deserializer {
  ZRVDESERIALIZER *d = nullptr;
  Deserializer(const void *buf, int64_t n) { EXPECT_EQ(ZRVdeserializercreate(&d, n, buf), 0); }
  ~Deserializer() { ZRVdeserializerdestroy(d); }
};

using Bytes = std::vector<unsigned char>;

TEST(Serializer, ScalarsAreBigEndianAndTruncated) {
  struct Case {
    const char *what;
    int (*add)(ZRVSERIALIZER *);
    Bytes expect;
  };
  const Case cases[] = {
      {"int 1", [](ZRVSERIALIZER *s) { return s->addint(s, 1); }, {0, 0, 0, 1}},
      {"short 0x12345", [](ZRVSERIALIZER *s) { return s->addshort(s, 0x12345); }, {0x23, 0x45}},
      {"byte 0x1ff", [](ZRVSERIALIZER *s) { return s->addbyte(s, 0x1ff); }, {0xff}},
      {"long", [](ZRVSERIALIZER *s) { return s->addlong(s, 0x0102030405060708LL); }, {1, 2, 3, 4, 5, 6, 7, 8}},
      {"long -2", [](ZRVSERIALIZER *s) { return s->addlong(s, -2); }, {0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xfe}},
      {"double 1.0", [](ZRVSERIALIZER *s) { return s->adddouble(s, 1.0); }, {0x3f, 0xf0, 0, 0, 0, 0, 0, 0}},
      {"float 1.0", [](ZRVSERIALIZER *s) { return s->addfloat(s, 1.0f); }, {0x3f, 0x80, 0, 0}},
      {"shorts", [](ZRVSERIALIZER *s) { const short v[] = {1, -1}; return s->addshorts(s, 2, v); }, {0, 1, 0xff, 0xff}},
      {"ints", [](ZRVSERIALIZER *s) { const int v[] = {258, 3}; return s->addints(s, 2, v); }, {0, 0, 1, 2, 0, 0, 0, 3}},
      {"zero count", [](ZRVSERIALIZER *s) { return s->addints(s, 0, nullptr); }, {}},
      {"negative count", [](ZRVSERIALIZER *s) { return s->adddoubles(s, -3, nullptr); }, {}},
  };
  for (const Case &c : cases) {
    Serializer s;
    EXPECT_EQ(c.add(s.s), 0) << c.what;
    EXPECT_EQ(s.bytes(), c.expect) << c.what;
  }
}

TEST(Serializer, StartsEmptyAndGrowsByDoubling) {
  Serializer s;
  EXPECT_EQ(ZRVserializerlength(s.s), 0);
  EXPECT_EQ(ZRVserializerpayload(s.s), nullptr);
  EXPECT_EQ(s.s->addbyte(s.s, 7), 0);
  EXPECT_EQ(s.s->capacity_, 1024);
  std::vector<signed char> fill(1023, 1);
  EXPECT_EQ(s.s->addbytes(s.s, 1023, fill.data()), 0);
  EXPECT_EQ(s.s->capacity_, 1024);
  EXPECT_EQ(s.s->addbyte(s.s, 9), 0);  // the byte past 1024 doubles
  EXPECT_EQ(s.s->capacity_, 2048);
  EXPECT_EQ(ZRVserializerlength(s.s), 1025);

  Serializer big;
  std::vector<signed char> block(5000, 3);
  EXPECT_EQ(big.s->addbytes(big.s, 5000, block.data()), 0);
  EXPECT_EQ(big.s->capacity_, 5000);  // 1024 is too small, so exactly what is needed
  EXPECT_EQ(big.s->addbyte(big.s, 1), 0);
  EXPECT_EQ(big.s->capacity_, 10000);
}

int fail_all(size_t) { return 1; }

TEST(Serializer, FailedGrowthLeavesEverythingAsItWas) {
  Serializer s;
  ASSERT_EQ(s.s->addint(s.s, 5), 0);
  std::vector<signed char> block(4000, 1);
  mem_set_fault_hook(fail_all);
  int status = s.s->addbytes(s.s, 4000, block.data());
  mem_set_fault_hook(nullptr);
  EXPECT_EQ(status, ZRVERR_NO_MEMORY);
  EXPECT_EQ(s.bytes(), (Bytes{0, 0, 0, 5}));
  EXPECT_EQ(s.s->capacity_, 1024);
  // A count whose byte size overflows is refused before any allocation.
  const ZRVINT64 huge = std::numeric_limits<ZRVINT64>::max() / 4;
  EXPECT_EQ(s.s->addlongs(s.s, huge, reinterpret_cast<const ZRVINT64 *>(block.data())), ZRVERR_NO_MEMORY);
  EXPECT_EQ(ZRVserializerlength(s.s), 4);
}

TEST(Serializer, RoundTripReadsBackEveryValue) {
  Serializer s;
  const double dv[] = {0.5, -1e300};
  const ZRVINT64 lv[] = {-1, 1LL << 40};
  ASSERT_EQ(s.s->addbyte(s.s, -3), 0);
  ASSERT_EQ(s.s->addshort(s.s, -300), 0);
  ASSERT_EQ(s.s->addint(s.s, -70000), 0);
  ASSERT_EQ(s.s->addlong(s.s, -(1LL << 50)), 0);
  ASSERT_EQ(s.s->addfloat(s.s, 0.25f), 0);
  ASSERT_EQ(s.s->adddouble(s.s, 3.75), 0);
  ASSERT_EQ(s.s->adddoubles(s.s, 2, dv), 0);
  ASSERT_EQ(s.s->addlongs(s.s, 2, lv), 0);
  ASSERT_EQ(s.s->addfloats(s.s, 1, std::vector<float>{-2.5f}.data()), 0);

  Deserializer d(ZRVserializerpayload(s.s), ZRVserializerlength(s.s));
  signed char b;
  short sh;
  int i;
  ZRVINT64 l;
  float f;
  double x;
  double dd[2];
  ZRVINT64 ll[2];
  float ff[1];
  EXPECT_EQ(d.d->getbyte(d.d, &b), 0);
  EXPECT_EQ(b, -3);
  EXPECT_EQ(d.d->getshort(d.d, &sh), 0);
  EXPECT_EQ(sh, -300);
  EXPECT_EQ(d.d->getint(d.d, &i), 0);
  EXPECT_EQ(i, -70000);
  EXPECT_EQ(d.d->getlong(d.d, &l), 0);
  EXPECT_EQ(l, -(1LL << 50));
  EXPECT_EQ(d.d->getfloat(d.d, &f), 0);
  EXPECT_EQ(f, 0.25f);
  EXPECT_EQ(d.d->getdouble(d.d, &x), 0);
  EXPECT_EQ(x, 3.75);
  EXPECT_EQ(d.d->getdoubles(d.d, 2, dd), 0);
  EXPECT_EQ(dd[1], -1e300);
  EXPECT_EQ(d.d->getlongs(d.d, 2, ll), 0);
  EXPECT_EQ(ll[1], 1LL << 40);
  EXPECT_EQ(d.d->getfloats(d.d, 1, ff), 0);
  EXPECT_EQ(ff[0], -2.5f);
  EXPECT_EQ(ZRVdeserializerleft(d.d), 0);
}

TEST(Deserializer, ReadsPastTheEndConsumeNothing) {
  const unsigned char buf[11] = {0, 0, 0, 9, 1, 2, 3, 4, 5, 6, 7};
  Deserializer d(buf + 4, 7);
  ZRVINT64 l = 42;
  EXPECT_EQ(d.d->getlong(d.d, &l), ZRVERR_BAD_ARGUMENT);
  EXPECT_EQ(l, 42);
  EXPECT_EQ(ZRVdeserializerleft(d.d), 7);
  int i = 0;
  EXPECT_EQ(d.d->getint(d.d, &i), 0);
  EXPECT_EQ(i, 0x01020304);

  Deserializer e(buf, 11);
  int v[3] = {-1, -1, -1};
  EXPECT_EQ(e.d->getints(e.d, 3, v), ZRVERR_BAD_ARGUMENT);
  EXPECT_EQ(v[0], -1);
  EXPECT_EQ(ZRVdeserializerleft(e.d), 11);
  EXPECT_EQ(e.d->getints(e.d, 0, v), 0);
  // A count from a peer whose byte size overflows is refused, not wrapped.
  EXPECT_EQ(e.d->getdoubles(e.d, std::numeric_limits<ZRVINT64>::max() / 4, nullptr), ZRVERR_BAD_ARGUMENT);
  EXPECT_EQ(ZRVdeserializerleft(e.d), 11);
}

TEST(Deserializer, EmptyBufferRefusesEveryScalar) {
  Deserializer d(nullptr, 0);
  signed char b;
  short s;
  int i;
  ZRVINT64 l;
  float f;
  double x;
  EXPECT_EQ(d.d->getbyte(d.d, &b), ZRVERR_BAD_ARGUMENT);
  EXPECT_EQ(d.d->getshort(d.d, &s), ZRVERR_BAD_ARGUMENT);
  EXPECT_EQ(d.d->getint(d.d, &i), ZRVERR_BAD_ARGUMENT);
  EXPECT_EQ(d.d->getlong(d.d, &l), ZRVERR_BAD_ARGUMENT);
  EXPECT_EQ(d.d->getfloat(d.d, &f), ZRVERR_BAD_ARGUMENT);
  EXPECT_EQ(d.d->getdouble(d.d, &x), ZRVERR_BAD_ARGUMENT);
}

} // namespace
