// Number text: correct rounding both ways, the accepted spellings, range errors, and the exact
// formats of the writers.
#include <gtest/gtest.h>

#include <cerrno>
#include <cfenv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/numtext/numtext.h"
#include "support/failalloc.h"

namespace {

struct parsecase {
  const char *text;
  double value;
  int consumed;  // characters taken
  bool erange;
};

TEST(NumFromText, SpellingsAndEndPointer) {
  const double inf = std::numeric_limits<double>::infinity();
  const parsecase cases[] = {
      {"  -0x1.8p1", -3.0, 10, false},
      {"1e", 1.0, 1, false},
      {"1e+", 1.0, 1, false},
      {"2.5E-1x", 0.25, 6, false},
      {"+.5", 0.5, 3, false},
      {"\t\n\v\f\r 7", 7.0, 7, false},
      {"0x10", 16.0, 4, false},
      {"0X1P-2", 0.25, 6, false},
      {"0x", 0.0, 1, false},  // the digit 0 and nothing more
      {"Infinity", inf, 8, false},
      {"infinit", inf, 3, false},
      {"-INF", -inf, 4, false},
      {"1e400", inf, 5, true},
      {"-1e400", -inf, 6, true},
      {"1e-400", 0.0, 6, true},
      {"4e-320", 4e-320, 6, true},  // subnormal
      {"0e-400", 0.0, 6, false},    // an exact zero is no underflow
      {"1.7976931348623157e308", 1.7976931348623157e308, 22, false},
      {"2.2250738585072014e-308", 2.2250738585072014e-308, 23, false},
      {"-", 0.0, 0, false},
      {"+", 0.0, 0, false},
      {"- 5", 0.0, 0, false},
      {".", 0.0, 0, false},
      {"abc", 0.0, 0, false},
      {"", 0.0, 0, false},
      {"   ", 0.0, 0, false},
  };
  for (const parsecase &c : cases) {
    errno = 12345;
    char *end = nullptr;
    double v = num_from_text(c.text, &end);
    EXPECT_EQ(v, c.value) << c.text;
    EXPECT_EQ(std::signbit(v), std::signbit(c.value)) << c.text;
    EXPECT_EQ(end - c.text, c.consumed) << c.text;
    EXPECT_EQ(errno, c.erange ? ERANGE : 12345) << c.text;
  }
}

TEST(NumFromText, NanAndItsPayload) {
  const struct {
    const char *text;
    int consumed;
    uint64_t bits;
  } cases[] = {
      {"nan", 3, 0x7ff8000000000000ull},
      {"NaN(1f)", 7, 0x7ff800000000001full},
      {"-nan", 4, 0xfff8000000000000ull},
      {"nan(", 3, 0x7ff8000000000000ull},
      {"nan()", 3, 0x7ff8000000000000ull},
      {"nan(12g)", 3, 0x7ff8000000000000ull},
  };
  for (const auto &c : cases) {
    char *end = nullptr;
    double v = num_from_text(c.text, &end);
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    EXPECT_TRUE(std::isnan(v)) << c.text;
    EXPECT_EQ(bits, c.bits) << c.text;
    EXPECT_EQ(end - c.text, c.consumed) << c.text;
  }
}

TEST(NumFromText, ReadDoubleStoresZeroWithoutANumber) {
  double v = 99;
  EXPECT_EQ(num_read_double("xyz", &v), 0);
  EXPECT_EQ(v, 0.0);
  EXPECT_EQ(num_read_double("  12.5rest", &v), 1);
  EXPECT_EQ(v, 12.5);
  EXPECT_EQ(num_read_double("inf", &v), 1);
  EXPECT_TRUE(std::isinf(v));
}

// Rounds to nearest even whatever the processor's rounding mode is.
TEST(NumFromText, CorrectlyRoundedInEveryRoundingMode) {
  std::mt19937_64 rng(2024);
  std::vector<std::string> texts = {"0.1", "2.675", "9007199254740993", "1.00000000000000011102230246251565404236316680908203125",
                                    "4.9406564584124654e-324", "0.30000000000000004"};
  for (int i = 0; i < 300; ++i) {
    uint64_t bits = rng() & 0x7fefffffffffffffull;
    double d;
    std::memcpy(&d, &bits, sizeof d);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.25e", d);
    texts.push_back(buf);
  }
  std::vector<double> nearest;
  for (const auto &t : texts) nearest.push_back(std::strtod(t.c_str(), nullptr));
  for (int mode : {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
    std::fesetround(mode);
    for (size_t i = 0; i < texts.size(); ++i) {
      double v = num_from_text(texts[i].c_str(), nullptr);
      ASSERT_EQ(v, nearest[i]) << texts[i] << " in mode " << mode;
    }
    std::fesetround(FE_TONEAREST);
  }
}

// 2^-k written out exactly: the digits of 5^k placed k places after the point.
std::string exact_power_of_half(int k) {
  std::vector<int> d = {1};  // little-endian decimal digits of 5^k
  for (int i = 0; i < k; ++i) {
    int carry = 0;
    for (int &x : d) {
      int v = x * 5 + carry;
      x = v % 10;
      carry = v / 10;
    }
    if (carry) d.push_back(carry);
  }
  std::string frac(size_t(k) - d.size(), '0');
  for (auto it = d.rbegin(); it != d.rend(); ++it) frac += char('0' + *it);
  return frac;  // the digits after "0."
}

// Decimal texts exactly halfway between two doubles round to the even one; one more digit decides.
TEST(NumFromText, ExactHalfwayCasesRoundToEven) {
  const std::string tiny = "0." + exact_power_of_half(1075);  // half the smallest subnormal
  errno = 0;
  EXPECT_EQ(num_from_text(tiny.c_str(), nullptr), 0.0);
  EXPECT_EQ(errno, ERANGE);
  EXPECT_EQ(num_from_text((tiny + "1").c_str(), nullptr), 5e-324);
  const std::string one_and_half_ulp = "1." + exact_power_of_half(53);  // 1 + 2^-53
  EXPECT_EQ(num_from_text(one_and_half_ulp.c_str(), nullptr), 1.0);
  EXPECT_EQ(num_from_text((one_and_half_ulp + "1").c_str(), nullptr), 1.0 + 0x1p-52);
  // 1 + 3 * 2^-53 lies halfway between 1 + 2^-52 (odd) and 1 + 2^-51 (even).
  EXPECT_EQ(num_from_text("0x1.00000000000018p0", nullptr), 1.0 + 0x1p-51);
}

// Under a locale with a decimal comma the C library reads "1.5" as 1 and writes 2,25; the number
// text keeps the point both ways. The locale is built for the test when the system can.
// A numeric locale with a decimal comma: an installed one, else one built from its sources once
// into the build tree and kept there, so that later runs do not build it again.
bool comma_locale() {
  for (const char *name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"})
    if (std::setlocale(LC_NUMERIC, name) != nullptr) return true;
  const std::string dir = std::string(ZRV_BINARY_DIR) + "/test-locale";
  std::error_code ec;
  if (!std::filesystem::exists(dir + "/de_DE.UTF-8")) {
    // Built aside and moved in whole: test processes running at once never see half a locale.
    const std::string aside = dir + ".part" + std::to_string(getpid());
    std::filesystem::create_directories(aside, ec);
    const std::string cmd = "localedef -i de_DE -f UTF-8 " + aside + "/de_DE.UTF-8 >/dev/null 2>&1";
    if (std::system(cmd.c_str()) == 0) {
      std::filesystem::create_directories(dir, ec);
      std::filesystem::rename(aside + "/de_DE.UTF-8", dir + "/de_DE.UTF-8", ec);
    }
    std::filesystem::remove_all(aside, ec);
  }
  setenv("LOCPATH", dir.c_str(), 1);
  return std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
}

TEST(NumFromText, IgnoresTheNumericLocale) {
  const bool comma = comma_locale();
  double ours = 0, theirs = 0;
  char out[64] = {0}, printed[64] = {0};
  if (comma) {
    ours = num_from_text("1.5", nullptr);
    theirs = std::strtod("1.5", nullptr);
    num_format_spec(out, ".6g", 0, nullptr, 2.25);
    std::snprintf(printed, sizeof printed, "%g", 2.25);
    std::setlocale(LC_NUMERIC, "C");
  }
  unsetenv("LOCPATH");
  if (!comma) GTEST_SKIP() << "no locale with a decimal comma could be built";
  EXPECT_EQ(theirs, 1.0);  // the locale really is in force
  EXPECT_STREQ(printed, "2,25");
  EXPECT_EQ(ours, 1.5);
  EXPECT_STREQ(out, "2.25");
}

struct digitcase {
  double value;
  int mode;
  int count;
  const char *digits;
  int pos;
  int sign;
};

TEST(NumToDigits, ModesAndRoundingTies) {
  const digitcase cases[] = {
      {100, 2, 17, "1", 3, 0},
      {0.001, 3, 2, "", -2, 0},
      {-0.0, 2, 6, "0", 1, 1},
      {0.0, 3, 4, "0", 1, 0},
      {0.1, 0, 0, "1", 0, 0},
      {123.45, 2, 4, "1235", 3, 0},   // stored a little above the tie
      {0.15, 2, 1, "1", 0, 0},        // stored a little below the tie
      {0.125, 2, 2, "12", 0, 0},      // exact tie: to even
      {0.375, 2, 2, "38", 0, 0},
      {2.5, 3, 0, "2", 1, 0},
      {3.5, 3, 0, "4", 1, 0},
      {0.5, 3, 0, "", 0, 0},
      {0.006, 3, 2, "1", -1, 0},
      {9.96, 3, 1, "1", 2, 0},
      {-1.5, 2, 1, "2", 1, 1},
      {1250, 3, -2, "12", 4, 0},
      {1350, 3, -2, "14", 4, 0},
      {1250.0001, 3, -2, "13", 4, 0},
      {49, 3, -2, "", 2, 0},
      {50, 3, -2, "", 2, 0},
      {51, 3, -2, "1", 3, 0},
      {999, 3, -1, "1", 4, 0},
      {5e-324, 2, 17, "49406564584124654", -323, 0},
      {1.7976931348623157e308, 2, 3, "18", 309, 0},
      {1e23, 0, 0, "1", 24, 0},
      {1e23, 2, 25, "99999999999999991611392", 23, 0},
  };
  for (const digitcase &c : cases) {
    char buf[NUM_DIGITS_BUFSIZE];
    int pos = -77, sign = -77;
    char *rve = nullptr;
    char *r = num_to_digits(c.value, c.mode, c.count, &pos, &sign, &rve, buf, sizeof buf);
    ASSERT_EQ(r, buf);
    EXPECT_STREQ(buf, c.digits) << c.value << " mode " << c.mode << " count " << c.count;
    EXPECT_EQ(pos, c.pos) << c.value << " mode " << c.mode << " count " << c.count;
    EXPECT_EQ(sign, c.sign) << c.value;
    EXPECT_EQ(rve, buf + std::strlen(c.digits));
  }
}

TEST(NumToDigits, NonFiniteAndShortBuffers) {
  char buf[32];
  int pos = 0, sign = 0;
  num_to_digits(-std::numeric_limits<double>::infinity(), 2, 6, &pos, &sign, nullptr, buf, sizeof buf);
  EXPECT_STREQ(buf, "Infinity");
  EXPECT_EQ(pos, NUM_POS_NONFINITE);
  EXPECT_EQ(sign, 1);
  num_to_digits(std::nan(""), 2, 6, &pos, &sign, nullptr, buf, sizeof buf);
  EXPECT_STREQ(buf, "NaN");
  EXPECT_EQ(pos, NUM_POS_NONFINITE);
  EXPECT_EQ(num_to_digits(0.1, 2, 17, &pos, &sign, nullptr, buf, 17), nullptr);  // 17 digits need 18 bytes
  EXPECT_EQ(num_to_digits(0.1, 2, 17, &pos, &sign, nullptr, buf, 18), buf);
  char *a = num_to_digits_alloc(0.25, 2, 5, &pos, &sign, nullptr);
  ASSERT_NE(a, nullptr);
  EXPECT_STREQ(a, "25");
  num_digits_free(a);
}

struct speccase {
  const char *spec;
  double value;
  const char *text;
};

TEST(NumFormatSpec, WritersFormats) {
  const double inf = std::numeric_limits<double>::infinity();
  const speccase cases[] = {
      {".6g", 1234567, "1.23457e+06"},
      {".6g", 123456, "123456"},
      {".6g", 0.0001, "0.0001"},
      {".6g", 0.00001, "1e-05"},
      {".6g", 0, "0"},
      {".6g", -0.0, "-0"},
      {"-.17g", 0.1, "0.10000000000000001"},
      {"-.17g", 1e15, "1000000000000000"},
      {"-.17g", 1e17, "1e+17"},
      {"-.17g", 5e-324, "4.9406564584124654e-324"},
      {"-.17g", 1.7976931348623157e308, "1.7976931348623157e+308"},
      {".17g", -2.5, "-2.5"},
      {"23.15e", -2.5, " -2.500000000000000e+00"},
      {"18.10e", 1e100, " 1.0000000000e+100"},
      {"18.10e", 0, "  0.0000000000e+00"},
      {".2f", 0.001, "0.00"},
      {".2f", 2.5, "2.50"},
      {".2f", -0.001, "-0.00"},
      {".2f", 0.125, "0.12"},
      {".0f", 2.5, "2"},
      {"f", 1, "1.000000"},
      {"f", 1e20, "100000000000000000000.000000"},
      {"g", 5, "5"},
      {".0g", 5, "5e+00"},
      {".g", 1234567, "1.23457e+06"},
      {"G", 1e-10, "1E-10"},
      {"E", 12345.678, "1.234568E+04"},
      {"10g", 1.5, "       1.5"},
      {"-10g", 1.5, "1.5       "},
      {"3g", 12345, "12345"},  // width below the length does nothing
      {"g", inf, "Infinity"},
      {"g", -inf, "-Infinity"},
      {"e", std::nan(""), "NaN"},
  };
  for (const speccase &c : cases) {
    char out[512];
    int len = -1;
    int st = num_format_spec(out, c.spec, 0, &len, c.value);
    EXPECT_EQ(st, 0) << c.spec;
    EXPECT_STREQ(out, c.text) << c.spec << " of " << c.value;
    EXPECT_EQ(len, int(std::strlen(c.text))) << c.spec;
  }
}

TEST(NumFormatSpec, ReportsNonFiniteAndRejectsBadConversions) {
  char out[64];
  int len = 0;
  EXPECT_EQ(num_format_spec(out, "g", 1, &len, std::numeric_limits<double>::infinity()), 1650);
  EXPECT_STREQ(out, "Infinity");
  EXPECT_EQ(num_format_spec(out, "g", 1, &len, -std::numeric_limits<double>::infinity()), 1650);
  EXPECT_STREQ(out, "-Infinity");
  std::strcpy(out, "untouched");
  len = 42;
  EXPECT_EQ(num_format_spec(out, ".6x", 0, &len, 1.0), -1);
  EXPECT_STREQ(out, "untouched");
  EXPECT_EQ(len, 42);
  EXPECT_EQ(num_format_spec(out, "", 0, &len, 1.0), -1);
  EXPECT_EQ(num_format_spec(out, "%g", 0, &len, 1.0), -1);
}

// Beside the hand-picked cases: the format descriptors the library passes agree with a correctly
// rounding printf on random doubles (they share its notation rules for these precisions).
TEST(NumFormatSpec, AgreesWithCorrectlyRoundedPrintfOnRandomValues) {
  std::mt19937_64 rng(77);
  const char *specs[] = {"-.17g", ".17g", ".6g", "23.15e", "18.10e", "g", ".3f", "12.4E"};
  for (int i = 0; i < 2000; ++i) {
    uint64_t bits = rng();
    if (i % 2) bits = (bits & 0x800fffffffffffffull) | (uint64_t(1023 + int(rng() % 80) - 40) << 52);
    double v;
    std::memcpy(&v, &bits, sizeof v);
    if (!std::isfinite(v)) continue;
    for (const char *s : specs) {
      if (s[std::strlen(s) - 1] == 'f' && std::fabs(v) > 1e30) continue;
      char ours[512], theirs[512], fmt[16];
      std::snprintf(fmt, sizeof fmt, "%%%s", s);
      std::snprintf(theirs, sizeof theirs, fmt, v);
      num_format_spec(ours, s, 0, nullptr, v);
      ASSERT_STREQ(ours, theirs) << s << " of bits " << std::hex << bits;
    }
  }
}

TEST(NumFormatSpec, SameTextInEveryRoundingMode) {
  const double values[] = {0.1, 2.5, 1.0 / 3.0, 123456789.125, 5e-324};
  for (double v : values) {
    char nearest[64];
    num_format_spec(nearest, "23.15e", 0, nullptr, v);
    for (int mode : {FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
      std::fesetround(mode);
      char out[64];
      num_format_spec(out, "23.15e", 0, nullptr, v);
      std::fesetround(FE_TONEAREST);
      EXPECT_STREQ(out, nearest) << v;
    }
  }
}

// The double written with 17 digits reads back bit for bit.
TEST(NumText, SeventeenDigitsRoundTrip) {
  std::mt19937_64 rng(99);
  for (int i = 0; i < 5000; ++i) {
    uint64_t bits = rng() & 0xffefffffffffffffull;
    double v;
    std::memcpy(&v, &bits, sizeof v);
    char text[64];
    num_format_spec(text, "-.17g", 0, nullptr, v);
    double back = num_from_text(text, nullptr);
    ASSERT_EQ(std::memcmp(&back, &v, sizeof v), 0) << text;
  }
}

struct fmtcase {
  double value;
  int fraction, fill, letter, shortexp, left;
  uint32_t width;
  int digits, pmax, pmin, minus, question, report;
  const char *text;
  int status;
};

TEST(NumFormat, ModelWriterRequests) {
  const double inf = std::numeric_limits<double>::infinity();
  const fmtcase cases[] = {
      // 15 significant digits, window -5..15, letter e, short exponents, no minus, "?".
      {7, 0, 0, 'e', 1, 0, 0, 15, 15, -5, 0, 1, 0, "7", 0},
      {1e20, 0, 0, 'e', 1, 0, 0, 15, 15, -5, 0, 1, 0, "1e+20", 0},
      {1e-7, 0, 0, 'e', 1, 0, 0, 15, 15, -5, 0, 1, 0, "1e-7", 0},
      {1.5e-7, 0, 0, 'e', 0, 0, 0, 15, 15, -5, 0, 1, 0, "1.5e-07", 0},
      {1e105, 0, 0, 'e', 1, 0, 0, 15, 15, -5, 0, 1, 0, "1e+105", 0},
      {-3, 0, 0, 'e', 1, 0, 0, 15, 15, -5, 0, 1, 0, "3", 0},
      {-3, 0, 0, 'e', 1, 0, 0, 15, 15, -5, 1, 1, 0, "-3", 0},
      {inf, 0, 0, 'e', 1, 0, 0, 15, 15, -5, 1, 1, 1, "?", 1650},
      {-inf, 0, 0, 'E', 1, 0, 0, 15, 15, -5, 1, 1, 0, "-?", 0},
      {-inf, 0, 0, 'E', 1, 0, 0, 15, 15, -5, 1, 0, 0, "-Infinity", 0},
      {0.000123, 0, 0, 'E', 0, 0, 12, 12, 15, -5, 1, 0, 0, "    0.000123", 0},
      {12345.678, 0, 1, 'E', 0, 1, 12, 3, 15, -5, 1, 0, 0, "1.235E+04   ", 0},
      {12345.678, 1, 0, 'e', 0, 0, 0, 1, 0, 0, 1, 0, 0, "12345.7", 0},
      {0.00042, 1, 0, 'e', 0, 0, 0, 5, 0, 0, 1, 0, 0, "0.00042", 0},
      {0.00042, 1, 0, 'e', 0, 0, 0, 3, 0, 0, 1, 0, 0, "0.000", 0},
      {123, 0, 0, 'e', 1, 0, 0, 15, 2, -5, 1, 0, 0, "1.23e+2", 0},
  };
  for (const fmtcase &c : cases) {
    char out[512];
    int len = -1;
    int st = num_format(out, c.fraction, c.fill, c.letter, c.shortexp, c.left, c.value, c.width, c.digits, c.pmax,
                        c.pmin, c.minus, c.question, c.report, &len);
    EXPECT_EQ(st, c.status) << c.text;
    EXPECT_STREQ(out, c.text);
    EXPECT_EQ(len, int(std::strlen(c.text)));
  }
}

TEST(NumFprintSpec, WritesAndReportsWriteErrors) {
  char mem[256] = {0};
  FILE *f = fmemopen(mem, sizeof mem, "w");
  ASSERT_NE(f, nullptr);
  int st = -5;
  EXPECT_EQ(num_fprint_spec(f, "23.15e", 0, &st, -2.5), 23);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(num_fprint_spec(f, ".6q", 0, &st, 1.0), 0);
  EXPECT_EQ(st, -1);
  EXPECT_EQ(num_fprint_spec(f, "g", 1, &st, std::numeric_limits<double>::infinity()), 8);
  EXPECT_EQ(st, 1650);
  // A width past the fixed buffer is written whole.
  EXPECT_EQ(num_fprint_spec(f, "-200g", 0, &st, 1.0), 200);
  std::fclose(f);
  EXPECT_EQ(std::string(mem).substr(0, 31), " -2.500000000000000e+00Infinity");
  EXPECT_EQ(std::strlen(mem), 231u);

  FILE *ro = std::fopen("/dev/null", "r");
  ASSERT_NE(ro, nullptr);
  EXPECT_EQ(num_fprint_spec(ro, "g", 0, &st, 1.0), 1426);
  std::fclose(ro);

  // The room for a long text is asked of the allocator: without it nothing is written.
  char small[16] = {0};
  FILE *g = fmemopen(small, sizeof small, "w");
  ASSERT_NE(g, nullptr);
  {
    failalloc_scope fail(1);
    EXPECT_EQ(num_fprint_spec(g, "-2000g", 0, &st, 1.0), 0);
  }
  EXPECT_EQ(st, 1001);
  std::fclose(g);
  EXPECT_STREQ(small, "");
}

}  // namespace
