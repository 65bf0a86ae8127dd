// LP line output: the line buffer that breaks lines before 80 bytes at token boundaries, terms,
// labels, the sense and right-hand-side token and the writers' number text.
#include <cmath>
#include <cstring>

#include "core/env/env.h"
#include "core/numtext/numtext.h"
#include "io/lp/lpwrite_internal.h"
#include "io/stream/stream.h"

namespace {
// Numbers written as "?" by this thread since the count was last taken.
thread_local int64_t unreadable_numbers = 0;
}  // namespace

int64_t lpwrite_take_unreadable() {
  int64_t n = unreadable_numbers;
  unreadable_numbers = 0;
  return n;
}

int lpwrite_format_number(char *out, int check, int *status, double value) {
  if (status != nullptr) *status = 0;
  if (!std::isfinite(value)) {
    ++unreadable_numbers;
    out[0] = '?';
    out[1] = '\0';
    if (check && status != nullptr) *status = ZRVERR_NOT_REPRESENTABLE;
    return 1;
  }
  double mag = std::fabs(value);
  if (mag == 0.0) {
    std::strcpy(out, "0");
    return 1;
  }
  char digits[64];
  int decpt = 0, sign = 0;
  char *end = nullptr;
  if (num_to_digits(mag, 2, 15, &decpt, &sign, &end, digits, sizeof(digits)) == nullptr) {
    std::strcpy(out, "?");
    return 1;
  }
  int nd = static_cast<int>(std::strlen(digits));
  while (nd > 1 && digits[nd - 1] == '0') --nd;  // trailing zeros carry nothing
  int n = 0;
  if (decpt >= -5 && decpt <= 15) {
    if (decpt <= 0) {
      out[n++] = '0';
      out[n++] = '.';
      for (int k = 0; k < -decpt; ++k) out[n++] = '0';
      for (int k = 0; k < nd; ++k) out[n++] = digits[k];
    } else {
      for (int k = 0; k < decpt; ++k) out[n++] = k < nd ? digits[k] : '0';
      if (nd > decpt) {
        out[n++] = '.';
        for (int k = decpt; k < nd; ++k) out[n++] = digits[k];
      }
    }
  } else {
    out[n++] = digits[0];
    if (nd > 1) {
      out[n++] = '.';
      for (int k = 1; k < nd; ++k) out[n++] = digits[k];
    }
    int e = decpt - 1;
    out[n++] = 'e';
    out[n++] = e < 0 ? '-' : '+';
    if (e < 0) e = -e;
    if (e >= 100) out[n++] = static_cast<char>('0' + e / 100);
    if (e >= 10) out[n++] = static_cast<char>('0' + (e / 10) % 10);
    out[n++] = static_cast<char>('0' + e % 10);
  }
  out[n] = '\0';
  return n;
}

void linebuf_init(linebuf *b, localenv *env, encstream *s, int64_t indent) {
  b->env = env;
  b->stream = s;
  b->indent = indent;
  b->length = 0;
  b->comment = 0;
  b->line[0] = '\0';
}

namespace {

void emit(linebuf *b, int64_t n) {
  if (b->comment) iodev_put_string(b->env->alloc, "\\", b->stream);
  char save = b->line[n];
  char save1 = b->line[n + 1];
  b->line[n] = '\n';
  b->line[n + 1] = '\0';
  iodev_put_string(b->env->alloc, b->line, b->stream);
  b->line[n] = save;
  b->line[n + 1] = save1;
}

}  // namespace

char *linebuf_end(linebuf *b) { return b->line + b->length; }

void linebuf_append(linebuf *b, int64_t t) {
  int64_t l = b->length;
  if (l + t > 79 && l > b->indent) {
    emit(b, l);
    std::memmove(b->line + b->indent, b->line + l, static_cast<size_t>(t));
    std::memset(b->line, ' ', static_cast<size_t>(b->indent));
    b->length = b->indent + t;
  } else {
    b->length = l + t;
  }
  b->line[b->length] = '\0';
}

void linebuf_put(linebuf *b, const char *token) {
  int64_t t = static_cast<int64_t>(std::strlen(token));
  if (b->length + t >= LINEBUF_SIZE - 2) t = LINEBUF_SIZE - 2 - b->length;
  std::memcpy(linebuf_end(b), token, static_cast<size_t>(t));
  linebuf_append(b, t);
}

void linebuf_finish(linebuf *b) {
  if (b->length == 0) return;
  emit(b, b->length);
  b->length = 0;
  b->line[0] = '\0';
}

int lpwrite_copy_name(char *dst, const char *name) {
  size_t n = name == nullptr ? 0 : std::strlen(name);
  if (n > 255) {
    n = 255;
    while (n > 0 && (static_cast<unsigned char>(name[n]) & 0xC0) == 0x80) --n;
  }
  if (n > 0) std::memcpy(dst, name, n);
  dst[n] = '\0';
  return static_cast<int>(n);
}

int64_t lpwrite_utf8_length(const char *s) {
  int64_t n = 0;
  for (; *s != '\0'; ++s)
    if ((static_cast<unsigned char>(*s) & 0xC0) != 0x80) ++n;
  return n;
}

int lpwrite_label(char *dst, int64_t width, const char *name) {
  int n = 0;
  dst[n++] = ' ';
  n += lpwrite_copy_name(dst + n, name);
  dst[n++] = ':';
  while (n < width) dst[n++] = ' ';
  dst[n] = '\0';
  return n;
}

int lpwrite_term(char *dst, double coef, int check, const char *name, int *first, int *status) {
  int n = 0;
  *status = 0;
  if (coef < 0) {
    dst[n++] = ' ';
    dst[n++] = '-';
  } else if (!*first) {
    dst[n++] = ' ';
    dst[n++] = '+';
  }
  double mag = std::fabs(coef);
  if (!(std::fabs(mag - 1.0) <= 1e-13)) {
    dst[n++] = ' ';
    n += lpwrite_format_number(dst + n, check, status, mag);
    if (*status != 0) return n;
  }
  dst[n++] = ' ';
  n += lpwrite_copy_name(dst + n, name);
  *first = 0;
  return n;
}

int lpwrite_sense_rhs(linebuf *b, char sense, double rhs, int check) {
  char *d = linebuf_end(b);
  const char *s = sense == 'L' ? " <= " : sense == 'G' ? " >= " : (sense == 'E' || sense == 'R') ? "  = " : "  ? ";
  int n = 4;
  std::memcpy(d, s, 4);
  int st = 0;
  if (rhs < 0) d[n++] = '-';
  n += lpwrite_format_number(d + n, check, &st, std::fabs(rhs));
  if (st != 0) {
    d[0] = '\0';
    return st;
  }
  linebuf_append(b, n);
  return 0;
}

int lpwrite_format_signed(char *out, int check, int *status, double value) {
  int n = 0;
  if (value < 0) out[n++] = '-';
  return n + lpwrite_format_number(out + n, check, status, std::fabs(value));
}

int64_t lpwrite_label_width(char *const *names, int32_t count) {
  int64_t l = 0;
  for (int32_t i = 0; i < count; ++i) {
    int64_t k = lpwrite_utf8_length(names[i]);
    if (k > l) l = k;
  }
  return l + 2 < 32 ? l + 2 : 32;
}

int lpwrite_terms(linebuf *b, int check, const int32_t *ind, const double *val, int64_t count, char *const *colname,
                  int32_t ncols, int *first) {
  for (int64_t k = 0; k < count; ++k) {
    if (ind[k] < 0 || ind[k] >= ncols) return ZRVERR_INDEX_RANGE;
    int st = 0;
    int n = lpwrite_term(linebuf_end(b), val[k], check, colname[ind[k]], first, &st);
    if (st != 0) return st;
    linebuf_append(b, n);
  }
  return 0;
}
