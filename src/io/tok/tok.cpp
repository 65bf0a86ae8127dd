// Field tokenizers of the line-oriented readers and writers.
#include "io/tok/tok.h"

#include <cfloat>
#include <cmath>
#include <cstdarg>
#include <cstring>

#include "core/env/env.h"
#include "core/text/chan.h"
#include "core/problem/probrec.h"
#include "core/util/sort.h"
#include "io/stream/lineread.h"
#include "io/stream/stream.h"

namespace {
const char *repaired_encoding(encstream *s) {
  const char *name = iodev_encoding_name(s);
  return name != nullptr ? name : "";
}
}  // namespace


namespace {

msgchannel *tok_channel(localenv *env, int which) {
  return env != nullptr ? env->channels[which] : nullptr;
}

void tok_vprint(localenv *env, int which, const char *format, va_list ap) {
  if (env == nullptr) return;
  tickdummyguard guard(env->ticks);
  chan_vprintf(env, tok_channel(env, which), format, ap);
}

} // namespace

int tok_error(localenv *env, int code, ...) {
  if (env != nullptr) {
    tickdummyguard guard(env->ticks);
    const char *format = err_format(env, code);
    va_list ap;
    va_start(ap, code);
    chan_vprintf(env, tok_channel(env, CHAN_ERROR), format, ap);
    va_end(ap);
  }
  return -code;
}

void tok_warning(localenv *env, const char *format, ...) {
  va_list ap;
  va_start(ap, format);
  tok_vprint(env, CHAN_WARNING, format, ap);
  va_end(ap);
}

void tok_results(localenv *env, const char *format, ...) {
  va_list ap;
  va_start(ap, format);
  tok_vprint(env, CHAN_RESULTS, format, ap);
  va_end(ap);
}

void tok_class_table(unsigned char *table) {
  for (int c = 0; c < 256; ++c) {
    unsigned char bits = 0;
    if (c == 'e' || c == 'E' || c == 'd' || c == 'D') bits |= CC_EXPONENT;
    if (c >= '0' && c <= '9') bits |= CC_DIGIT;
    if ((c <= 8) || (c >= 14 && c <= 31) || c == 127 || c == '*') bits |= CC_COMMENT;
    if ((c >= 0x21 && c <= 0x7e) || c >= 0x80) bits |= CC_FIELD;
    if (c == 'E' || c == 'L' || c == 'G' || c == 'N' || c == 'e' || c == 'l' || c == 'g' || c == 'n') bits |= CC_SENSE;
    table[c] = bits;
  }
}

int tok_read_line(localenv *env, encstream *stream, char *buffer, const unsigned char *cls, int64_t *lineno,
                  int *status) {
  for (;;) {
    uint64_t length = 0;
    int st = iodev_read_line(buffer, TOK_LINE_BUFFER, &length, stream);
    if (st != 0 || length == 0) {
      *status = st;
      buffer[0] = '\0';
      return 0;
    }
    ++*lineno;
    tick_env_charge(env, length);
    if (length >= static_cast<uint64_t>(TOK_LINE_LIMIT) && buffer[length - 1] != '\n') {
      // The real limit is printed: the buffer holds TOK_LINE_LIMIT bytes with the newline.
      *status = tok_error(env, ZRVERR_LINE_TOO_LONG, static_cast<long long>(*lineno), TOK_LINE_LIMIT);
      buffer[0] = '\0';
      return 0;
    }
    // Bytes that were no text in the file's encoding may have made two different names one.
    if (iodev_line_was_repaired(stream, buffer, length))
      tok_warning(env, "Warning, line %lld: Bytes not valid in encoding '%s' replaced.\n",
                  static_cast<long long>(*lineno), repaired_encoding(stream));
    unsigned char first = static_cast<unsigned char>(buffer[0]);
    if (cls[first] & CC_COMMENT) continue;
    bool any = false;
    for (uint64_t i = 0; i < length; ++i) {
      if (cls[static_cast<unsigned char>(buffer[i])] & CC_FIELD) {
        any = true;
        break;
      }
    }
    if (!any) continue;
    *status = 0;
    return 1;
  }
}

int tok_sense_letter(const char *text, const unsigned char *cls, char *letter, const char **rest) {
  const char *p = tok_skip_blanks(text);
  unsigned char c = static_cast<unsigned char>(*p);
  if (!(cls[c] & CC_SENSE)) return 0;
  *letter = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  *rest = p + 1;
  return 1;
}

namespace {

const char *tok_field(localenv *env, const char *text, char *buffer, const unsigned char *cls, int64_t lineno,
                      int64_t *truncations, int size) {
  const char *p = tok_skip_blanks(text);
  int n = 0;
  while (n < size && (cls[static_cast<unsigned char>(*p)] & CC_FIELD)) buffer[n++] = *p++;
  buffer[n] = '\0';
  if (n > 0 && (cls[static_cast<unsigned char>(*p)] & CC_FIELD)) {
    while (cls[static_cast<unsigned char>(*p)] & CC_FIELD) ++p;
    int64_t before = (*truncations)++;
    if (before < TOK_WARNING_CAP)
      tok_warning(env, "Warning, line %lld:  '%s' truncated.\n", static_cast<long long>(lineno), buffer);
  }
  tick_env_charge(env, static_cast<uint64_t>(p - text));
  return p;
}

} // namespace

const char *tok_field2(localenv *env, const char *text, char *buffer, const unsigned char *cls, int64_t lineno,
                       int64_t *truncations) {
  return tok_field(env, text, buffer, cls, lineno, truncations, TOK_TYPE_FIELD);
}

const char *tok_name(localenv *env, const char *text, char *buffer, const unsigned char *cls, int64_t lineno,
                     int64_t *truncations) {
  return tok_field(env, text, buffer, cls, lineno, truncations, TOK_NAME_FIELD);
}

const char *tok_number_field(localenv *env, const char *text, char *buffer, const unsigned char *cls,
                             int64_t lineno, int64_t *truncations) {
  return tok_field(env, text, buffer, cls, lineno, truncations, TOK_NUMBER_FIELD);
}

int tok_parse_double(localenv *env, const char *text, const unsigned char *cls, int64_t lineno, double *value) {
  const char *p = text;
  if (*p == '\0') {
    *value = 0.0;
    return 0;
  }
  bool negative = false;
  if (*p == '+' || *p == '-') {
    negative = *p == '-';
    ++p;
    if (*p == '\0') {
      *value = negative ? -1.0 : 1.0;
      tick_env_charge(env, 1);
      return 0;
    }
  }
  long double v = 0.0L;
  while (cls[static_cast<unsigned char>(*p)] & CC_DIGIT) v = 10.0L * v + static_cast<long double>(*p++ - '0');
  if (*p == '.') {
    ++p;
    long double f = 0.0L;
    long double d = 1.0L;
    while (cls[static_cast<unsigned char>(*p)] & CC_DIGIT) {
      f = 10.0L * f + static_cast<long double>(*p++ - '0');
      d *= 10.0L;
    }
    v += f / d;
  }
  int status = 0;
  if (cls[static_cast<unsigned char>(*p)] & CC_EXPONENT) {
    ++p;
    bool eneg = false;
    if (*p == '+' || *p == '-') {
      eneg = *p == '-';
      ++p;
    }
    // Saturates: a long run of exponent digits must not overflow.
    int e = 0;
    while (cls[static_cast<unsigned char>(*p)] & CC_DIGIT) {
      if (e < 100000) e = 10 * e + (*p - '0');
      ++p;
    }
    if (!eneg && e > 308) {
      tick_env_charge(env, static_cast<uint64_t>(p - text));
      return tok_error(env, ZRVERR_BAD_EXPONENT, static_cast<long long>(lineno), text);
    }
    if (eneg && e > 307) {
      v = 0.0L;
    } else if (e > 0) {
      long double power = 1.0L;
      int rest = e;
      while (rest >= 8) {
        power *= 1.0e8L;
        rest -= 8;
      }
      while (rest-- > 0) power *= 10.0L;
      if (eneg)
        v /= power;
      else
        v *= power;
    }
  }
  if (*p != '\0') status = tok_error(env, ZRVERR_BAD_NUMBER, static_cast<long long>(lineno), text);
  tick_env_charge(env, static_cast<uint64_t>(p - text));
  // A value beyond the largest double (1.8e308, or a long run of digits) would become infinite.
  if (status == 0 && !(v <= static_cast<long double>(DBL_MAX)))
    return tok_error(env, ZRVERR_BAD_EXPONENT, static_cast<long long>(lineno), text);
  if (negative) v = -v;
  *value = static_cast<double>(v);
  return status;
}

namespace {

// A plain integer: digits only, no leading zero unless alone, exact 64-bit overflow check.
bool tok_plain_integer(const char *p, bool negative, int64_t *out) {
  if (*p == '\0') return false;
  if (*p == '0' && p[1] != '\0') return false;
  uint64_t limit = negative ? uint64_t(INT64_MAX) + 1 : uint64_t(INT64_MAX);
  uint64_t v = 0;
  for (; *p; ++p) {
    if (*p < '0' || *p > '9') return false;
    uint64_t d = static_cast<uint64_t>(*p - '0');
    if (v > (limit - d) / 10) return false;
    v = 10 * v + d;
  }
  *out = negative ? static_cast<int64_t>(0 - v) : static_cast<int64_t>(v);
  return true;
}

int tok_parse_integer(localenv *env, const char *text, const unsigned char *cls, int64_t lineno, int allow_real,
                      int64_t *value) {
  const char *p = text;
  if (*p == '\0') {
    *value = 0;
    return 0;
  }
  bool negative = false;
  if (*p == '+' || *p == '-') {
    negative = *p == '-';
    ++p;
    if (*p == '\0') {
      *value = negative ? -1 : 1;
      return 0;
    }
  }
  tick_env_charge(env, std::strlen(text));
  if (tok_plain_integer(p, negative, value)) return 0;
  if (allow_real) {
    double d = 0.0;
    // Conversion errors of the real form are reported as errors of the whole text below.
    int st;
    {
      tickdummyguard quiet(env != nullptr ? env->ticks : nullptr);
      st = tok_parse_double(nullptr, text, cls, lineno, &d);
    }
    if (st == 0 && d >= -9223372036854775808.0 && d < 9223372036854775808.0) {
      *value = static_cast<int64_t>(d);
      return 0;
    }
  }
  return tok_error(env, ZRVERR_BAD_NUMBER, static_cast<long long>(lineno), text);
}

} // namespace

int tok_parse_long(localenv *env, const char *text, const unsigned char *cls, int64_t lineno, int allow_real,
                   int64_t *value) {
  return tok_parse_integer(env, text, cls, lineno, allow_real, value);
}

int tok_parse_int(localenv *env, const char *text, const unsigned char *cls, int64_t lineno, int allow_real,
                  int32_t *value) {
  int64_t v = 0;
  int st = tok_parse_integer(env, text, cls, lineno, allow_real, &v);
  if (st != 0) return st;
  if (v < INT32_MIN || v > INT32_MAX) return tok_error(env, ZRVERR_BAD_NUMBER, static_cast<long long>(lineno), text);
  *value = static_cast<int32_t>(v);
  return 0;
}

namespace {

template <typename I>
I tok_find_sorted_impl(localenv *env, char *const *names, const char *name, const I *index, I count,
                       int64_t *cursorp) {
  if (name == nullptr || count <= 0) return -1;
  int64_t spare = -1;  // without an environment every lookup searches the whole index
  int64_t &cursor = cursorp != nullptr ? *cursorp : spare;
  I lo = 0;
  I hi = count - 1;
  uint64_t probes = 0;
  if (cursor >= 0 && cursor < static_cast<int64_t>(count)) {
    I at = static_cast<I>(cursor);
    ++probes;
    int c = std::strcmp(name, names[index[at]]);
    if (c == 0) {
      cursor = at + 1;
      tick_env_charge(env, 2 * probes);
      return index[at];
    }
    if (c < 0)
      hi = at - 1;
    else
      lo = at + 1;
  }
  while (lo <= hi) {
    I mid = static_cast<I>((static_cast<int64_t>(lo) + hi) / 2);
    ++probes;
    int c = std::strcmp(name, names[index[mid]]);
    if (c == 0) {
      cursor = mid + 1;
      tick_env_charge(env, 2 * probes);
      return index[mid];
    }
    if (c < 0)
      hi = mid - 1;
    else
      lo = mid + 1;
  }
  tick_env_charge(env, 2 * probes);
  return -1;
}

template <typename I> void tok_shell_sort_names(I count, char *const *names, I *index, tickcounter *ticks) {
  uint64_t compares = 0;
  for (I gap = count / 2; gap > 0; gap /= 2) {
    for (I i = gap; i < count; ++i) {
      for (I j = i - gap; j >= 0; j -= gap) {
        ++compares;
        if (std::strcmp(names[index[j]], names[index[j + gap]]) <= 0) break;
        I t = index[j];
        index[j] = index[j + gap];
        index[j + gap] = t;
      }
    }
  }
  tick_charge(ticks, 2 * compares);
}

} // namespace

int32_t tok_find_sorted(localenv *env, char *const *names, const char *name, const int32_t *index, int32_t count) {
  return tok_find_sorted_impl<int32_t>(env, names, name, index, count, env ? &env->lookup_cursor32 : nullptr);
}

int64_t tok_find_sorted_long(localenv *env, char *const *names, const char *name, const int64_t *index,
                             int64_t count) {
  return tok_find_sorted_impl<int64_t>(env, names, name, index, count, env ? &env->lookup_cursor64 : nullptr);
}

void tok_sort_names(int32_t count, char *const *names, int32_t *index, tickcounter *ticks) {
  tok_shell_sort_names<int32_t>(count, names, index, ticks);
}

void tok_sort_names_long(int64_t count, char *const *names, int64_t *index, tickcounter *ticks) {
  tok_shell_sort_names<int64_t>(count, names, index, ticks);
}

void tok_sort_int_double(int64_t count, int32_t *keys, double *values, tickcounter *ticks) {
  uint64_t compares = 0;
  for (int64_t gap = count / 2; gap > 0; gap /= 2) {
    for (int64_t i = gap; i < count; ++i) {
      for (int64_t j = i - gap; j >= 0; j -= gap) {
        ++compares;
        if (keys[j] <= keys[j + gap]) break;
        int32_t k = keys[j];
        keys[j] = keys[j + gap];
        keys[j + gap] = k;
        double v = values[j];
        values[j] = values[j + gap];
        values[j + gap] = v;
      }
    }
  }
  tick_charge(ticks, 3 * compares);
}

char *tok_pad_field(const char *name, int width, char *buffer, tickcounter *ticks) {
  int n = 0;
  while (n < width && name[n] != '\0') ++n;
  // Never cut a UTF-8 character in two.
  if (n == width && (static_cast<unsigned char>(name[n]) & 0xC0) == 0x80) {
    while (n > 0 && (static_cast<unsigned char>(name[n]) & 0xC0) == 0x80) --n;
  }
  std::memcpy(buffer, name, static_cast<size_t>(n));
  for (int i = n; i < width; ++i) buffer[i] = ' ';
  buffer[width > n ? width : n] = '\0';
  tick_charge(ticks, static_cast<uint64_t>(width > 0 ? width : 0));
  return buffer;
}

int tok_name_width(int64_t count, char *const *names, tickcounter *ticks) {
  if (names != nullptr) {
    size_t longest = 8;
    for (int64_t i = 0; i < count; ++i) {
      size_t n = std::strlen(names[i]);
      if (n > longest) longest = n;
    }
    tick_charge(ticks, static_cast<uint64_t>(count > 0 ? count : 0));
    return static_cast<int>(longest > 255 ? 255 : longest);
  }
  int digits = 1;
  for (int64_t c = count; c >= 10; c /= 10) ++digits;
  return digits > 7 ? digits + 1 : 8;
}

void tok_name_widths(localenv *env, lpproblem *lp, int *colwidth, int *rowwidth) {
  tickcounter *ticks = tick_env_counter(env);
  const lpdata *d = lp->lp;
  *colwidth = tok_name_width(d->cols, d->colname, ticks);
  *rowwidth = tok_name_width(d->rows, d->rowname, ticks);
}

int tok_check_indicator_bounds(localenv *env, char *const *colnames, const int32_t *indcols, int64_t count,
                               char *ctype, double *ub, double *lb) {
  if (count <= 0) return 0;
  int32_t *perm = static_cast<int32_t *>(mem_alloc(env->alloc, static_cast<size_t>(count) * sizeof(int32_t)));
  if (perm == nullptr) return ZRVERR_NO_MEMORY;
  for (int64_t k = 0; k < count; ++k) perm[k] = static_cast<int32_t>(k);
  sort_index_by_int(count, indcols, perm, tick_env_counter(env));
  int64_t warnings = 0;
  auto warn = [&](const char *format, int32_t j) {
    if (warnings++ < TOK_WARNING_CAP) tok_warning(env, format, colnames[j]);
  };
  int32_t last = -1;
  for (int64_t k = 0; k < count; ++k) {
    int32_t j = indcols[perm[k]];
    if (j < 0 || j == last) continue;
    last = j;
    if (ctype[j] == 'B') continue;
    double u = ub[j];
    double l = lb[j];
    if (std::fabs(u - l) < 1e-10) {
      if (std::fabs(u - 1.0) > 1e-10 && std::fabs(u) > 1e-10)
        warn("Warning: indicator variable '%.255s' is fixed to other than 0.0 or 1.0.\n", j);
      continue;
    }
    if (u < 1e20 && std::fabs(u - 1.0) > 1e-10)
      warn("Warning: indicator variable '%.255s' has upper bound other than 1.0.\n", j);
    else if (u >= 1e20)
      ub[j] = 1.0;
    if ((ctype[j] == 'N' || ctype[j] == 'S') && l <= 1.0000000001)
      lb[j] = 0.0;
    else if (std::fabs(l) > 1e-10)
      warn("Warning: indicator variable '%.255s' has lower bound other than 0.0.\n", j);
    ctype[j] = 'B';
  }
  if (warnings > TOK_WARNING_CAP)
    tok_warning(env, "%lld indicator variable warnings not printed.\n",
                static_cast<long long>(warnings - TOK_WARNING_CAP));
  mem_free(env->alloc, reinterpret_cast<void **>(&perm));
  return 0;
}

int tok_report(localenv *env, int code, const char *name, int64_t lineno) {
  switch (code) {
  case ZRVERR_ROW_UNKNOWN:
  case ZRVERR_COL_UNKNOWN:
    return tok_error(env, code, static_cast<long long>(lineno), name);
  case ZRVERR_EXTRA_FX_BOUND:
  case ZRVERR_EXTRA_FR_BOUND:
  case ZRVERR_EXTRA_BV_BOUND:
  case ZRVERR_UP_BOUND_REPEATS:
  case ZRVERR_LO_BOUND_REPEATS:
    return tok_error(env, code, static_cast<long long>(lineno));
  default:
    return -code;
  }
}
