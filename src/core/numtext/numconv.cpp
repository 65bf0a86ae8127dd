// Decimal <-> binary conversion. Text to double goes through the C library's correctly rounded
// parser pinned to the "C" locale and to round-to-nearest; double to digits through std::to_chars,
// which is exact and locale-free. The scanner in front decides what counts as a number, so that
// the accepted forms do not depend on the C library.
#include <locale.h>
#include <stdlib.h>

#include <cerrno>
#include <cfenv>
#include <charconv>
#include <cmath>
#include <cstring>
#include <mutex>

#include "core/numtext/numtext.h"

namespace {

inline bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
inline bool is_digit(char c) { return c >= '0' && c <= '9'; }
inline int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
inline char lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

// Case-insensitive prefix test against a lower-case word.
bool starts_with_word(const char *s, const char *word) {
  for (; *word; ++s, ++word) {
    if (lower(*s) != *word) return false;
  }
  return true;
}

locale_t c_locale() {
  static locale_t loc = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
  return loc;
}

// Holds round-to-nearest for the duration of a conversion.
class nearestround {
 public:
  nearestround() : saved_(std::fegetround()) {
    if (saved_ != FE_TONEAREST) std::fesetround(FE_TONEAREST);
  }
  ~nearestround() {
    if (saved_ != FE_TONEAREST) std::fesetround(saved_);
  }
  nearestround(const nearestround &) = delete;
  nearestround &operator=(const nearestround &) = delete;

 private:
  int saved_;
};

double parse_number(const char *start, const char **end) {
  locale_t loc = c_locale();
  char *e = nullptr;
  double v;
  {
    nearestround guard;
    v = loc ? strtod_l(start, &e, loc) : strtod(start, &e);
  }
  *end = e;
  return v;
}

}  // namespace

double num_from_text(const char *text, char **end) {
  if (end) *end = const_cast<char *>(text);
  if (text == nullptr) return 0.0;
  const char *s = text;
  while (is_space(*s)) ++s;
  const char *signpos = s;
  bool negative = false;
  if (*s == '+' || *s == '-') {
    negative = *s == '-';
    ++s;
  }
  double value = 0.0;
  const char *stop = text;
  if (is_digit(*s) || (*s == '.' && is_digit(s[1]))) {
    const int saved = errno;
    errno = 0;
    const char *e = nullptr;
    value = parse_number(signpos, &e);
    if (e == signpos) return 0.0;
    stop = e;
    const double mag = std::fabs(value);
    bool range = std::isinf(mag) || (mag != 0.0 && mag < 2.2250738585072014e-308);
    if (mag == 0.0 && errno == ERANGE) range = true;  // nonzero digits that rounded to zero
    errno = range ? ERANGE : saved;
  } else if (starts_with_word(s, "inf")) {
    stop = s + (starts_with_word(s, "infinity") ? 8 : 3);
    value = negative ? -HUGE_VAL : HUGE_VAL;
  } else if (starts_with_word(s, "nan")) {
    stop = s + 3;
    uint64_t bits = 0x7ff8000000000000ull;
    if (*stop == '(') {
      const char *p = stop + 1;
      uint64_t payload = 0;
      while (hex_digit(*p) >= 0) payload = (payload << 4) | uint64_t(hex_digit(*p++));
      if (p > stop + 1 && *p == ')') {
        bits |= payload & 0x0007ffffffffffffull;
        stop = p + 1;
      }
    }
    if (negative) bits |= 0x8000000000000000ull;
    std::memcpy(&value, &bits, sizeof value);
  } else {
    return 0.0;
  }
  if (end) *end = const_cast<char *>(stop);
  return value;
}

int num_read_double(const char *text, double *out) {
  char *end = nullptr;
  double v = num_from_text(text, &end);
  if (out) *out = v;
  return end != text ? 1 : 0;
}

namespace {

// Room for any exact expansion that the conversions ask std::to_chars for: 309 integer digits,
// the point and 1100 places, or 800 significant digits with an exponent.
constexpr size_t WORK_SIZE = 1600;
// A double's exact decimal expansion has at most 767 significant digits and 1074 places; asking
// for more only adds zeros, which the digit string drops anyway.
constexpr int MAX_SIGNIFICANT = 800;
constexpr int MAX_PLACES = 1100;

// The result before it is copied out: digits without leading/trailing zeros and the position.
struct digitstr {
  char d[WORK_SIZE];
  int len = 0;
  int pos = 0;
};

void strip_trailing(digitstr &r) {
  while (r.len > 0 && r.d[r.len - 1] == '0') --r.len;
}

// From std::to_chars scientific output "d.ddde+XX".
void from_scientific(const char *p, const char *end, digitstr &r) {
  r.len = 0;
  int exp = 0;
  for (; p < end && *p != 'e'; ++p) {
    if (is_digit(*p)) r.d[r.len++] = *p;
  }
  if (p < end) std::from_chars(p + 1 + (p[1] == '+'), end, exp);
  r.pos = exp + 1;
  strip_trailing(r);
}

// From fixed output "iii.fff" (no sign): all digits, leading zeros removed with the position moved.
void from_fixed(const char *p, const char *end, digitstr &r) {
  r.len = 0;
  int intdigits = 0;
  bool point = false;
  for (; p < end; ++p) {
    if (*p == '.') {
      point = true;
      continue;
    }
    if (!point) ++intdigits;
    r.d[r.len++] = *p;
  }
  int lead = 0;
  while (lead < r.len && r.d[lead] == '0') ++lead;
  std::memmove(r.d, r.d + lead, size_t(r.len - lead));
  r.len -= lead;
  r.pos = intdigits - lead;
  strip_trailing(r);
}

// Rounds at 10^k (k >= 1) to the left of the point: the integer part is printed exactly and the
// fraction only breaks ties. A value that rounds to zero gives no digits at position k.
void round_left_of_point(double mag, int k, digitstr &r) {
  const double ip = std::trunc(mag);
  const bool sticky = ip != mag;
  char tmp[WORK_SIZE];
  auto res = std::to_chars(tmp, tmp + sizeof tmp, ip, std::chars_format::fixed, 0);
  const int n = int(res.ptr - tmp);
  const int keep = n - k;  // digits left of the rounding place
  r.len = 0;
  r.pos = k;
  if (keep < 0) return;  // below a tenth of the rounding unit
  bool up;
  const int first_cut = tmp[keep] - '0';
  if (first_cut != 5) {
    up = first_cut > 5;
  } else {
    bool rest = sticky;
    for (int i = keep + 1; i < n && !rest; ++i) rest = tmp[i] != '0';
    const int last_kept = keep > 0 ? tmp[keep - 1] - '0' : 0;
    up = rest || (last_kept % 2 == 1);
  }
  std::memcpy(r.d, tmp, size_t(keep));
  int len = keep;
  if (up) {
    int i = len - 1;
    while (i >= 0 && r.d[i] == '9') r.d[i--] = '0';
    if (i >= 0) {
      r.d[i]++;
    } else {
      std::memmove(r.d + 1, r.d, size_t(len));
      r.d[0] = '1';
      ++len;
    }
  }
  int lead = 0;
  while (lead < len && r.d[lead] == '0') ++lead;
  if (lead == len) return;
  // The kept digits count units of 10^k.
  std::memmove(r.d, r.d + lead, size_t(len - lead));
  r.len = len - lead;
  r.pos = r.len + k;
  strip_trailing(r);
}

void convert(double value, int mode, int ndigits, digitstr &r) {
  const double mag = std::fabs(value);
  char tmp[WORK_SIZE];
  if (mode == 2 || mode == 4) {
    int p = ndigits < 1 ? 1 : ndigits > MAX_SIGNIFICANT ? MAX_SIGNIFICANT : ndigits;
    auto res = std::to_chars(tmp, tmp + sizeof tmp, mag, std::chars_format::scientific, p - 1);
    from_scientific(tmp, res.ptr, r);
  } else if (mode == 3 || mode == 5) {
    if (ndigits < 0) {
      round_left_of_point(mag, ndigits == INT32_MIN ? MAX_PLACES : -ndigits, r);
      return;
    }
    int p = ndigits > MAX_PLACES ? MAX_PLACES : ndigits;
    auto res = std::to_chars(tmp, tmp + sizeof tmp, mag, std::chars_format::fixed, p);
    from_fixed(tmp, res.ptr, r);
    if (r.len == 0) r.pos = -ndigits;
  } else {
    auto res = std::to_chars(tmp, tmp + sizeof tmp, mag, std::chars_format::scientific);
    from_scientific(tmp, res.ptr, r);
  }
}

}  // namespace

char *num_to_digits(double value, int mode, int ndigits, int *decpt, int *sign, char **rve, char *buf, size_t buflen) {
  int dummy_pos = 0, dummy_sign = 0;
  if (decpt == nullptr) decpt = &dummy_pos;
  if (sign == nullptr) sign = &dummy_sign;
  *sign = std::signbit(value) ? 1 : 0;
  const char *text = nullptr;
  size_t len = 0;
  digitstr r;
  if (std::isinf(value) || std::isnan(value)) {
    text = std::isinf(value) ? "Infinity" : "NaN";
    len = std::strlen(text);
    *decpt = NUM_POS_NONFINITE;
  } else if (value == 0.0) {
    text = "0";
    len = 1;
    *decpt = 1;
  } else {
    convert(value, mode, ndigits, r);
    text = r.d;
    len = size_t(r.len);
    *decpt = r.pos;
  }
  if (buf == nullptr || buflen < len + 1) return nullptr;
  std::memcpy(buf, text, len);
  buf[len] = '\0';
  if (rve) *rve = buf + len;
  return buf;
}

char *num_to_digits_alloc(double value, int mode, int ndigits, int *decpt, int *sign, char **rve) {
  char *buf = static_cast<char *>(std::malloc(WORK_SIZE));
  if (buf == nullptr) return nullptr;
  char *res = num_to_digits(value, mode, ndigits, decpt, sign, rve, buf, WORK_SIZE);
  if (res == nullptr) std::free(buf);
  return res;
}

void num_digits_free(char *digits) { std::free(digits); }

namespace {
std::mutex num_locks[2];
}

void num_lock(int n) {
  if (n == 0 || n == 1) num_locks[n].lock();
}
void num_unlock(int n) {
  if (n == 0 || n == 1) num_locks[n].unlock();
}
void num_locks_init() {}
void num_locks_free() {}

void errno_set(int value) { errno = value; }
int errno_get() { return errno; }
