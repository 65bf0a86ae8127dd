// BER encodings byte for byte against X.690, and values read back bit for bit: one table per
// value kind.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>

#include "io/sav/ber.h"
#include "io/sav/bermem.h"

namespace {

std::string unhex(const char *text) {
  std::string out;
  for (const char *p = text; *p;) {
    if (*p == ' ') {
      ++p;
      continue;
    }
    out += static_cast<char>(std::strtol(std::string(p, 2).c_str(), nullptr, 16));
    p += 2;
  }
  return out;
}

// The bytes one encoder call leaves, the stream finished.
std::string encoded(const std::function<int(berwriter *)> &enc) {
  savmemwriter w;
  EXPECT_EQ(enc(w.w), BER_OK);
  return w.finish();
}

struct Vector {
  const char *what;
  std::function<int(berwriter *)> encode;
  const char *bytes;
};

TEST(BerVectors, EncodingsByteForByte) {
  std::string text127(127, 'a'), text128(128, 'b'), text256(256, 'c');
  const Vector cases[] = {
      {"INTEGER -129", [](berwriter *w) { return ber_encode_int_integer(w, -129); }, "02 02 FF 7F"},
      {"INTEGER 128", [](berwriter *w) { return ber_encode_int_integer(w, 128); }, "02 02 00 80"},
      {"INTEGER 127", [](berwriter *w) { return ber_encode_long_integer(w, 127); }, "02 01 7F"},
      {"INTEGER 0", [](berwriter *w) { return ber_encode_int_integer(w, 0); }, "02 01 00"},
      {"INTEGER -1", [](berwriter *w) { return ber_encode_long_integer(w, -1); }, "02 01 FF"},
      {"INTEGER -128", [](berwriter *w) { return ber_encode_short_integer(w, -128); }, "02 01 80"},
      {"INTEGER 2^63-1", [](berwriter *w) { return ber_encode_long_integer(w, INT64_MAX); },
       "02 08 7F FF FF FF FF FF FF FF"},
      {"unsigned 2^64-1", [](berwriter *w) { return ber_encode_ulong_integer(w, UINT64_MAX); },
       "02 09 00 FF FF FF FF FF FF FF FF"},
      {"unsigned 255 in one byte", [](berwriter *w) { return ber_encode_uchar_integer(w, 255); }, "02 02 00 FF"},
      {"ENUMERATED 5", [](berwriter *w) { return ber_encode_int_enumerated(w, 5); }, "0A 01 05"},
      {"INTEGER tagged context 5",
       [](berwriter *w) { return ber_encode_int_tagged(w, BER_CLASS_CONTEXT, 5, 7); }, "85 01 07"},
      {"BOOLEAN true", [](berwriter *w) { return ber_encode_int_boolean(w, 1); }, "01 01 FF"},
      {"BOOLEAN false", [](berwriter *w) { return ber_encode_int_boolean(w, 0); }, "01 01 00"},
      {"BOOLEAN 256 in 16 bits", [](berwriter *w) { return ber_encode_short_boolean(w, 256); }, "01 01 FF"},
      {"BOOLEAN tagged long tag",
       [](berwriter *w) { return ber_encode_int_boolean_tagged(w, BER_CLASS_APPLICATION, 31, 0); }, "5F 1F 01 00"},
      {"BOOLEAN tagged tag 200",
       [](berwriter *w) { return ber_encode_int_boolean_tagged(w, BER_CLASS_PRIVATE, 200, 1); }, "DF 81 48 01 FF"},
      {"SEQUENCE OF BOOLEAN",
       [](berwriter *w) {
         const unsigned char v[] = {0, 3};
         return ber_encode_uchar_boolean_seq(w, 2, v);
       },
       "30 06 01 01 00 01 01 FF"},
      {"empty SEQUENCE", [](berwriter *w) { return ber_encode_int_integer_seq(w, 0, nullptr); }, "30 00"},
      {"REAL 1.0", [](berwriter *w) { return ber_encode_double_real(w, 1.0); }, "09 03 80 00 01"},
      {"REAL -2.5", [](berwriter *w) { return ber_encode_double_real(w, -2.5); }, "09 03 C0 FF 05"},
      {"REAL 0.1", [](berwriter *w) { return ber_encode_double_real(w, 0.1); }, "09 09 80 C9 0C CC CC CC CC CC CD"},
      {"REAL 2^1000", [](berwriter *w) { return ber_encode_double_real(w, std::ldexp(1.0, 1000)); },
       "09 04 81 03 E8 01"},
      {"REAL smallest subnormal", [](berwriter *w) { return ber_encode_double_real(w, std::ldexp(1.0, -1074)); },
       "09 04 81 FB CE 01"},
      {"REAL +0", [](berwriter *w) { return ber_encode_double_real(w, 0.0); }, "09 00"},
      {"REAL -0", [](berwriter *w) { return ber_encode_double_real(w, -0.0); }, "09 01 43"},
      {"REAL +inf", [](berwriter *w) { return ber_encode_double_real(w, HUGE_VAL); }, "09 01 40"},
      {"REAL -inf", [](berwriter *w) { return ber_encode_float_real(w, -HUGE_VALF); }, "09 01 41"},
      {"REAL NaN", [](berwriter *w) { return ber_encode_double_real(w, std::nan("")); }, "09 01 42"},
      {"UTF8String two-byte character",
       [](berwriter *w) { return ber_encode_string_utf8string(w, "caf\xc3\xa9"); }, "0C 05 63 61 66 C3 A9"},
      {"UTF8String four-byte character", [](berwriter *w) { return ber_encode_string_utf8string(w, "\xf0\x9f\x98\x80"); },
       "0C 04 F0 9F 98 80"},
      {"characters with a zero byte",
       [](berwriter *w) { return ber_encode_char_utf8string_seq(w, 3, "a\0b"); }, "30 09 0C 01 61 0C 01 00 0C 01 62"},
      {"NULL", [](berwriter *w) { return ber_encode_null(w); }, "05 00"},
  };
  for (const auto &c : cases) EXPECT_EQ(encoded(c.encode), unhex(c.bytes)) << c.what;
}

// Constructed lengths: the content length patched in place at the close, in the short or the
// shortest long form.
TEST(BerVectors, LengthOctets) {
  const struct {
    int content;
    const char *head;
  } cases[] = {{127, "30 7F"}, {128, "30 81 80"}, {256, "30 82 01 00"}};
  for (const auto &c : cases) {
    savmemwriter w;
    int64_t at = 0;
    ASSERT_EQ(ber_open_constructed(w.w, BER_CLASS_UNIVERSAL, 16, &at), BER_OK);
    // One text element of exactly that many bytes: its own header takes 2 or 3 of them.
    std::string filler(static_cast<size_t>(c.content - (c.content - 2 < 128 ? 2 : 3)), 'z');
    ASSERT_EQ(ber_encode_string_utf8string(w.w, filler.c_str()), BER_OK);
    ASSERT_EQ(ber_close_constructed(w.w, at), BER_OK);
    std::string out = w.finish();
    EXPECT_EQ(out.substr(0, out.size() - c.content), unhex(c.head)) << c.content;
  }
  // Closed after its start was handed over, an element keeps the indefinite form and ends late
  // with 00 00; a reader skips it whole.
  savmemwriter w;
  int64_t at = 0;
  ASSERT_EQ(ber_open_constructed(w.w, BER_CLASS_APPLICATION, 1, &at), BER_OK);
  for (int i = 0; i < 5000; ++i) ASSERT_EQ(ber_encode_int_integer(w.w, i), BER_OK);
  ASSERT_EQ(ber_close_constructed(w.w, at), BER_OK);
  ASSERT_EQ(ber_encode_int_integer(w.w, 42), BER_OK);
  std::string out = w.finish();
  EXPECT_EQ(out.substr(0, 2), unhex("61 80"));
  EXPECT_EQ(out.substr(out.size() - 5), unhex("00 00 02 01 2A"));
  savmemreader r(out);
  int64_t end = 0;
  ASSERT_EQ(ber_read_constructed(r.r, -1, BER_CLASS_APPLICATION, 1, &end), BER_OK);
  EXPECT_EQ(end, -1);
  ASSERT_EQ(ber_skip_to(r.r, -1), BER_OK);
  int32_t v = 0;
  ASSERT_EQ(ber_decode_int_integer(r.r, -1, &v), BER_OK);
  EXPECT_EQ(v, 42);
}

template <class T> uint64_t bits_of(T v) {
  uint64_t b = 0;
  std::memcpy(&b, &v, sizeof v);
  return b;
}

TEST(BerVectors, RealsComeBackBitForBit) {
  const double doubles[] = {0.0, -0.0, 1.0, -1.5, 0.1, 1e300, -1e-300, std::numeric_limits<double>::max(),
                            -std::numeric_limits<double>::max(), std::numeric_limits<double>::min(),
                            std::numeric_limits<double>::denorm_min(), 3.0 * std::numeric_limits<double>::denorm_min(),
                            HUGE_VAL, -HUGE_VAL, 123456789.123456789};
  const float floats[] = {0.0f, -0.0f, 1.0f, 0.1f, std::numeric_limits<float>::max(), std::numeric_limits<float>::min(),
                          std::numeric_limits<float>::denorm_min(), -HUGE_VALF};
  savmemwriter w;
  ASSERT_EQ(ber_encode_double_real_seq(w.w, std::size(doubles), doubles), BER_OK);
  ASSERT_EQ(ber_encode_float_real_seq(w.w, std::size(floats), floats), BER_OK);
  ASSERT_EQ(ber_encode_double_real(w.w, std::nan("7")), BER_OK);
  ASSERT_EQ(ber_encode_float_real(w.w, -std::nanf("")), BER_OK);
  savmemreader r(w.finish());
  double d[std::size(doubles)];
  float f[std::size(floats)];
  ASSERT_EQ(ber_decode_double_real_seq(r.r, -1, std::size(doubles), d), BER_OK);
  ASSERT_EQ(ber_decode_float_real_seq(r.r, -1, std::size(floats), f), BER_OK);
  for (size_t k = 0; k < std::size(doubles); ++k) EXPECT_EQ(bits_of(d[k]), bits_of(doubles[k])) << k;
  for (size_t k = 0; k < std::size(floats); ++k) EXPECT_EQ(bits_of(f[k]), bits_of(floats[k])) << k;
  // A NaN comes back as the NaN with every fraction bit set.
  double dn = 0;
  float fn = 0;
  ASSERT_EQ(ber_decode_double_real(r.r, -1, &dn), BER_OK);
  ASSERT_EQ(ber_decode_float_real(r.r, -1, &fn), BER_OK);
  EXPECT_EQ(bits_of(dn), 0x7FFFFFFFFFFFFFFFull);
  EXPECT_EQ(bits_of(fn), 0x7FFFFFFFull);
}

TEST(BerVectors, OtherRealForms) {
  const struct {
    const char *what;
    const char *bytes;
    int status;
    double value;
  } cases[] = {
      {"N = 1, E = 4", "09 03 80 04 01", BER_OK, 16.0},
      {"base 16", "09 03 A0 01 01", BER_OK, 16.0},
      {"base 8 with scale 1", "09 03 94 01 01", BER_OK, 16.0},
      {"far below the subnormals", "09 04 81 F0 00 01", BER_OK, 0.0},
      {"beyond the largest", "09 04 81 04 00 01", BER_BADVALUE, -7.0},
      {"decimal form", "09 02 01 31", BER_BADVALUE, -7.0},
      {"exponent cut", "09 02 81 04", BER_BADVALUE, -7.0},
      {"base 3 unsupported", "09 03 B0 01 01", BER_BADVALUE, -7.0},
  };
  for (const auto &c : cases) {
    savmemreader r(unhex(c.bytes) + unhex("02 01 05"));
    double v = -7.0;
    EXPECT_EQ(ber_decode_double_real(r.r, -1, &v), c.status) << c.what;
    EXPECT_EQ(v, c.value) << c.what;
    // The reader stands on the next element either way.
    int32_t next = 0;
    EXPECT_EQ(ber_decode_int_integer(r.r, -1, &next), BER_OK) << c.what;
    EXPECT_EQ(next, 5) << c.what;
  }
}

TEST(BerVectors, IntegersOfEveryTypeBackAgain) {
  savmemwriter w;
  const signed char sc[] = {-128, 0, 127};
  const unsigned short us[] = {0, 255, 65535};
  const uint32_t ui[] = {0, 0x80000000u, UINT32_MAX};
  const int64_t sl[] = {INT64_MIN, -1, 0, INT64_MAX};
  ASSERT_EQ(ber_encode_schar_integer_seq(w.w, 3, sc), BER_OK);
  ASSERT_EQ(ber_encode_ushort_enumerated_seq(w.w, 3, us), BER_OK);
  ASSERT_EQ(ber_encode_uint_integer_seq_tagged(w.w, BER_CLASS_APPLICATION, 40, 3, ui), BER_OK);
  ASSERT_EQ(ber_encode_long_integer_seq(w.w, 4, sl), BER_OK);
  savmemreader r(w.finish());
  signed char sc2[3];
  unsigned short us2[3];
  uint32_t ui2[3];
  int64_t sl2[4];
  ASSERT_EQ(ber_decode_schar_integer_seq(r.r, -1, 3, sc2), BER_OK);
  ASSERT_EQ(ber_decode_ushort_enumerated_seq(r.r, -1, 3, us2), BER_OK);
  ASSERT_EQ(ber_decode_uint_integer_seq_tagged(r.r, -1, BER_CLASS_APPLICATION, 40, 3, ui2), BER_OK);
  ASSERT_EQ(ber_decode_long_integer_seq(r.r, -1, 4, sl2), BER_OK);
  EXPECT_EQ(0, std::memcmp(sc, sc2, sizeof sc));
  EXPECT_EQ(0, std::memcmp(us, us2, sizeof us));
  EXPECT_EQ(0, std::memcmp(ui, ui2, sizeof ui));
  EXPECT_EQ(0, std::memcmp(sl, sl2, sizeof sl));
}

}  // namespace
