// Number formatting from correctly rounded digit strings, so that the text writers produce the
// same numbers on every platform and in every locale.
#include <cstring>

#include "core/env/memory.h"
#include "core/numtext/numtext.h"
#include "zorva.h"

namespace {
constexpr int NUM_MAX_DIGITS = 1000000;
}

int num_format(char *out, int fraction_mode, int exp_fill, int exp_letter, int short_exp, int left_justify,
               double value, uint32_t width, int digits, int plain_max, int plain_min, int write_minus,
               int question_mark, int report, int *length) {
  static thread_local char buf[NUM_DIGITS_BUFSIZE];
  int pos = 0, sign = 0;
  if (digits > NUM_MAX_DIGITS) digits = NUM_MAX_DIGITS;  // more only pads zeros; keeps digits + 1 in range
  const int count = (exp_fill && !fraction_mode) ? digits + 1 : digits;
  char *d = num_to_digits(value, fraction_mode ? 3 : 2, count, &pos, &sign, nullptr, buf, sizeof buf);
  if (d == nullptr) d = buf, buf[0] = '\0';
  const int n = int(std::strlen(d));
  char *o = out;
  int status = 0;
  if (sign && write_minus) *o++ = '-';
  if (pos == NUM_POS_NONFINITE) {
    if (question_mark) {
      *o++ = '?';
    } else {
      std::memcpy(o, d, size_t(n));
      o += n;
    }
    if (report) status = ZRVERR_NOT_REPRESENTABLE;
  } else {
    const bool plain = fraction_mode || (!exp_fill && plain_min <= pos && pos <= plain_max);
    auto digit = [&](int i) { return i >= 0 && i < n ? d[i] : '0'; };
    if (plain) {
      int used = 0;
      if (pos <= 0) {
        *o++ = '0';
      } else {
        for (int i = 0; i < pos; ++i) *o++ = digit(i);
        used = pos;
      }
      const int zeros = pos < 0 ? -pos : 0;
      if (fraction_mode) {
        if (digits > 0) {
          *o++ = '.';
          int places = 0;
          for (; places < zeros && places < digits; ++places) *o++ = '0';
          for (; places < digits; ++places) *o++ = digit(used++);
        }
      } else if (used < n) {
        *o++ = '.';
        for (int i = 0; i < zeros; ++i) *o++ = '0';
        while (used < n) *o++ = d[used++];
      }
    } else {
      *o++ = digit(0);
      if (exp_fill) {
        if (digits > 0) {
          *o++ = '.';
          for (int i = 1; i <= digits; ++i) *o++ = digit(i);
        }
      } else if (n > 1) {
        *o++ = '.';
        for (int i = 1; i < n; ++i) *o++ = d[i];
      }
      *o++ = char(exp_letter);
      int e = pos - 1;
      *o++ = e < 0 ? '-' : '+';
      if (e < 0) e = -e;
      const int hundreds = e / 100, tens = (e / 10) % 10, units = e % 10;
      if (hundreds != 0) *o++ = char('0' + hundreds % 10);
      if (!(tens == 0 && hundreds == 0 && short_exp)) *o++ = char('0' + tens);
      *o++ = char('0' + units);
    }
  }
  size_t len = size_t(o - out);
  if (len < width) {
    const size_t pad = width - len;
    if (left_justify) {
      std::memset(out + len, ' ', pad);
    } else {
      std::memmove(out + pad, out, len);
      std::memset(out, ' ', pad);
    }
    len = width;
  }
  out[len] = '\0';
  if (length) *length = int(len);
  return status;
}

namespace {

struct formatspec {
  int left = 0;
  uint32_t width = 0;
  int precision = 6;
  char conv = 0;
};

// Width and precision beyond these are nonsense; capping keeps the arithmetic in range.
constexpr uint32_t SPEC_MAX_WIDTH = 100000;
constexpr int SPEC_MAX_PRECISION = 100000;

bool parse_spec(const char *spec, formatspec &f) {
  if (spec == nullptr) return false;
  const char *p = spec;
  if (*p == '-') {
    f.left = 1;
    ++p;
  }
  for (; *p >= '0' && *p <= '9'; ++p) {
    f.width = f.width * 10 + uint32_t(*p - '0');
    if (f.width > SPEC_MAX_WIDTH) f.width = SPEC_MAX_WIDTH;
  }
  if (*p == '.') {
    ++p;
    if (*p >= '0' && *p <= '9') {
      f.precision = 0;
      for (; *p >= '0' && *p <= '9'; ++p) {
        f.precision = f.precision * 10 + (*p - '0');
        if (f.precision > SPEC_MAX_PRECISION) f.precision = SPEC_MAX_PRECISION;
      }
    }
  }
  f.conv = *p;
  return f.conv == 'e' || f.conv == 'E' || f.conv == 'f' || f.conv == 'g' || f.conv == 'G';
}

int format_parsed(char *out, const formatspec &f, int report, int *length, double value) {
  const int letter = (f.conv == 'E' || f.conv == 'G') ? 'E' : 'e';
  switch (f.conv) {
    case 'e':
    case 'E':
      return num_format(out, 0, 1, letter, 0, f.left, value, f.width, f.precision, 0, 0, 1, 0, report, length);
    case 'f':
      return num_format(out, 1, 0, letter, 0, f.left, value, f.width, f.precision, 0, 0, 1, 0, report, length);
    default:
      return num_format(out, 0, 0, letter, 0, f.left, value, f.width, f.precision, f.precision, -3, 1, 0, report,
                        length);
  }
}

// Longest text a parsed descriptor can produce, terminator included.
size_t spec_bound(const formatspec &f) {
  const size_t body = 1 + 309 + 1 + size_t(f.precision) + 8;
  return (f.width > body ? f.width : body) + 1;
}

}  // namespace

int num_format_spec(char *out, const char *spec, int report, int *length, double value) {
  formatspec f;
  if (!parse_spec(spec, f)) return -1;
  return format_parsed(out, f, report, length, value);
}

int num_fprint_spec(FILE *stream, const char *spec, int report, int *status, double value) {
  formatspec f;
  if (!parse_spec(spec, f)) {
    if (status) *status = -1;
    return 0;
  }
  char local[NUM_FPRINT_BUFSIZE];
  // Texts past the fixed buffer are written whole rather than overrunning it, from a block of the
  // calling thread's allocator; without one nothing is written and the status is 1001.
  mem_array<char> big(mem_thread_allocator());
  char *buf = local;
  if (spec_bound(f) > sizeof local) {
    if (big.resize(static_cast<int64_t>(spec_bound(f))) != 0) {
      if (status) *status = ZRVERR_NO_MEMORY;
      return 0;
    }
    buf = big.get();
  }
  int len = 0;
  int st = format_parsed(buf, f, report, &len, value);
  if (status) *status = st;
  if (stream == nullptr) return ZRVERR_FILE_IO;
  if (std::fwrite(buf, 1, size_t(len), stream) != size_t(len) || std::ferror(stream)) return ZRVERR_FILE_IO;
  return len;
}
