// Line input of the LP reader: character classes, reading and cutting lines, blanks and control
// characters, section keywords; numbers and names shared by every section.
#include <cfloat>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "core/env/env.h"
#include "core/env/status.h"
#include "core/env/ticks.h"
#include "core/problem/names.h"
#include "core/text/chan.h"
#include "io/lp/lpread_internal.h"
#include "io/stream/stream.h"
#include "io/tok/tok.h"
#include "io/stream/lineread.h"

namespace {
const char *repaired_encoding(encstream *s) {
  const char *name = iodev_encoding_name(s);
  return name != nullptr ? name : "";
}
}  // namespace


void lpread_char_classes(uint32_t *cls) {
  for (int c = 0; c < 256; ++c) cls[c] = 0;
  for (int c = 1; c < 32; ++c) cls[c] = LC_BLANK;
  cls[127] = LC_BLANK;
  for (int c = 'a'; c <= 'z'; ++c) cls[c] = LC_NAMESTART | LC_VALID;
  for (int c = 'A'; c <= 'Z'; ++c) cls[c] = LC_NAMESTART | LC_VALID;
  for (int c = 128; c < 256; ++c) cls[c] = LC_NAMESTART | LC_VALID;
  for (int c : {33, 34, 35, 36, 37, 38, 39, 40, 41, 44, 59, 63, 64, 95, 96, 123, 125, 126})
    cls[c] = LC_NAMESTART | LC_VALID;
  cls['e'] = cls['E'] = 0x01D;
  for (int c = '0'; c <= '9'; ++c) cls[c] = 0x054;
  cls['.'] = 0x014;
  cls['+'] = 0x294;
  cls['-'] = 0xA94;
  cls['<'] = cls['>'] = 0xA12;
  cls['='] = 0x212;
  cls[':'] = cls['|'] = 0x210;
  for (int c : {'*', '/', '[', ']', '^'}) cls[c] = 0x610;
  cls['\\'] = 0x220;
  cls[' '] = 0x310;
  cls['\t'] = 0x110;
  for (int c : {0, 10, 12, 13}) cls[c] = 0x320;
}

int lpread_error(lpreader *r, int code, ...) {
  localenv *env = r->env;
  tickdummyguard guard(env->ticks);
  va_list ap;
  va_start(ap, code);
  chan_vprintf(env, env->channels[CHAN_ERROR], err_format(env, code), ap);
  va_end(ap);
  r->status = -code;
  return -code;
}

void lpread_warn(lpreader *r, const char *format, ...) {
  localenv *env = r->env;
  tickdummyguard guard(env->ticks);
  va_list ap;
  va_start(ap, format);
  chan_vprintf(env, env->channels[CHAN_WARNING], format, ap);
  va_end(ap);
}

bool lpread_is_exponent_name(const char *name) {
  if (name[0] != 'e' && name[0] != 'E') return false;
  return name[1] == '\0' || (name[1] >= '0' && name[1] <= '9');
}

void lpread_name_warning(lpreader *r, const char *name, int numberstart) {
  if (r->namewarnings++ >= TOK_WARNING_CAP) return;
  bool bad = numberstart ? (r->cls[static_cast<unsigned char>(name[0])] & LC_NUMBER) != 0
                         : lpread_is_exponent_name(name);
  if (bad)
    lpread_warn(r, "Warning, line %lld: '%s' not valid identifier.\n", static_cast<long long>(r->lineno), name);
  else
    lpread_warn(r, "Warning, line %lld: Name '%s' does not exist.\n", static_cast<long long>(r->lineno), name);
}

namespace {

int utf8_length(unsigned char lead) { return lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1; }

// The read of one physical piece into the buffer behind the carried text: 1 with text, 0 at the
// end of input, -1 on an error (status set).
int read_piece(lpreader *r, int *complete) {
  char *line = r->line;
  char *carry = line + LP_HALF;
  uint64_t carried = 0;
  if (carry[0] != '\0') {
    carried = std::strlen(carry);
    std::memmove(line, carry, carried + 1);
    carry[0] = '\0';
  }
  uint64_t length = 0;
  int st = iodev_read_line(line + carried, LP_HALF - carried, &length, r->stream);
  if (st != 0) {
    line[0] = '\0';
    lpread_error(r, st == ZRVERR_ENCODING_CONVERSION ? ZRVERR_ENCODING_CONVERSION : ZRVERR_FILE_IO);
    return -1;
  }
  uint64_t total = carried + length;
  tick_env_charge(r->env, length);
  // Bytes that were no text in the file's encoding may have made two different names one.
  if (iodev_line_was_repaired(r->stream, line + carried, length))
    lpread_warn(r, "Warning, line %lld: Bytes not valid in encoding '%s' replaced.\n",
                static_cast<long long>(r->lineno + 1), repaired_encoding(r->stream));
  if (total == 0) {
    ++r->lineno;
    return 0;
  }
  *complete = 1;
  if (line[total - 1] == '\n') {
    ++r->lineno;
    return 1;
  }
  int atend = 0;
  if (length == 0 || (iodev_at_end(r->stream, &atend) == 0 && atend)) {
    // The input ended: the last line is complete even without its line feed.
    ++r->lineno;
    return 1;
  }
  // The buffer is full: keep the text before the last sign and read the rest as the next piece.
  for (uint64_t k = total - 1; k >= 1; --k) {
    if (r->cls[static_cast<unsigned char>(line[k])] & LC_SIGN) {
      std::memcpy(carry, line + k, total - k);
      carry[total - k] = '\0';
      line[k] = '\0';
      *complete = 0;
      return 1;
    }
  }
  line[0] = '\0';
  lpread_error(r, ZRVERR_NAME_TOO_LONG, static_cast<long long>(r->lineno + 1));
  return -1;
}

bool word_is(const char *word, int d, const char *kw) {
  int n = static_cast<int>(std::strlen(kw));
  if (d != n) return false;
  for (int i = 0; i < n; ++i) {
    char c = word[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != kw[i]) return false;
  }
  return true;
}

// The word is a prefix of the keyword (keyword in lower case), at least `least` letters long.
bool word_prefix(const char *word, int d, const char *kw, int least) {
  int n = static_cast<int>(std::strlen(kw));
  if (d < least || d > n) return false;
  for (int i = 0; i < d; ++i) {
    char c = word[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != kw[i]) return false;
  }
  return true;
}

int type_keyword(const char *w, int d) {
  for (const char *k : {"INT", "INTS", "INTEGER", "INTEGERS"})
    if (word_is(w, d, k)) return LPK_INTEGER;
  for (const char *k : {"BIN", "BINS", "BINARY", "BINARIES"})
    if (word_is(w, d, k)) return LPK_BINARY;
  for (const char *k : {"GEN", "GENS", "GENERAL", "GENERALS"})
    if (word_is(w, d, k)) return LPK_GENERAL;
  for (const char *k : {"SEMI", "SEMIS", "SEMI-CONTINUOUS"})
    if (word_is(w, d, k)) return LPK_SEMI;
  return 0;
}

int tail_keyword(const char *w, int d, bool sos) {
  if (sos && word_is(w, d, "SOS")) return LPK_SOS;
  if (word_is(w, d, "PWL")) return LPK_PWL;
  if (word_is(w, d, "END")) return LPK_END;
  return 0;
}

}  // namespace

// Reads the next significant line; see the keyword codes in the internal header.
int lpread_next_line(lpreader *r, int state, int keepblanks) {
  char *line = r->line;
  const uint32_t *cls = r->cls;
  for (;;) {
    int complete = 1;
    int got = read_piece(r, &complete);
    if (got < 0) return LPK_ERROR;
    if (got == 0) {
      line[0] = '\0';
      return LPK_EOF;
    }
    (void)complete;
    // Leading characters.
    int64_t p = 0;
    bool skip = false;
    for (;;) {
      auto c = static_cast<unsigned char>(line[p]);
      if (cls[c] & LC_EOL) {
        skip = true;
        break;
      }
      if (!(cls[c] & LC_VALID)) {
        lpread_warn(r, "Warning, line %lld: Unexpected character code %d skipped.\n",
                    static_cast<long long>(r->lineno), static_cast<int>(c));
        ++p;
        continue;
      }
      if (cls[c] & LC_BLANK) {
        ++p;
        continue;
      }
      break;
    }
    if (skip) continue;
    // First word, moved to the start of the buffer.
    int64_t d = 0;
    for (;;) {
      auto c = static_cast<unsigned char>(line[p]);
      if (cls[c] & LC_EOL) break;
      if (!(cls[c] & LC_VALID)) {
        lpread_warn(r, "Warning, line %lld: Unexpected character code %d skipped.\n",
                    static_cast<long long>(r->lineno), static_cast<int>(c));
        ++p;
        continue;
      }
      if (cls[c] & LC_BLANK) break;
      line[d++] = line[p++];
    }
    int code = 0;
    int w = static_cast<int>(d < 64 ? d : 64);
    bool objective = state == 0 || state == 1 || state == 2;
    bool constraints = objective || state == LPK_ST || state == LPK_USERCUTS || state == LPK_LAZY;
    bool bounds = constraints || state == LPK_BOUNDS;
    bool types = bounds || lpk_is_type(state);
    bool twoword = false;
    if ((state == 0 || state == 1) && word_prefix(line, w, "minimize", 3)) code = LPK_MIN;
    if (code == 0 && objective && word_prefix(line, w, "maximize", 3)) code = LPK_MAX;
    if (code == 0 && constraints) {
      if (word_is(line, w, "ST") || word_is(line, w, "ST.") || word_is(line, w, "S.T") || word_is(line, w, "S.T."))
        code = LPK_ST;
      else if (word_is(line, w, "SUCH") || word_is(line, w, "SUBJECT") || word_is(line, w, "USER") ||
               word_is(line, w, "LAZY"))
        twoword = true;
    }
    char stop = 0;  // what ended the second word
    if (twoword) {
      int64_t q = p;
      while (cls[static_cast<unsigned char>(line[q])] & LC_BLANK && !(cls[static_cast<unsigned char>(line[q])] & LC_EOL)) {
        if (!(cls[static_cast<unsigned char>(line[q])] & LC_VALID))
          lpread_warn(r, "Warning, line %lld: Unexpected character code %d skipped.\n",
                      static_cast<long long>(r->lineno), static_cast<int>(static_cast<unsigned char>(line[q])));
        ++q;
      }
      if (cls[static_cast<unsigned char>(line[q])] & LC_EOL) {
        code = LPK_DATA;
      } else {
        p = q;
        for (;;) {
          auto c = static_cast<unsigned char>(line[p]);
          if ((cls[c] & LC_EOL) || c == ':') break;
          if (!(cls[c] & LC_VALID)) {
            lpread_warn(r, "Warning, line %lld: Unexpected character code %d skipped.\n",
                        static_cast<long long>(r->lineno), static_cast<int>(c));
            ++p;
            continue;
          }
          if (cls[c] & LC_BLANK) break;
          line[d++] = line[p++];
        }
        stop = line[p];
        w = static_cast<int>(d < 64 ? d : 64);
        if (word_is(line, w, "SUCHTHAT") || word_is(line, w, "SUBJECTTO"))
          code = LPK_ST;
        else if (word_is(line, w, "USERCUTS"))
          code = LPK_USERCUTS;
        else if (word_is(line, w, "LAZYCONSTRAINTS"))
          code = LPK_LAZY;
        else
          code = LPK_DATA;
      }
    }
    if (code == 0 && bounds && word_prefix(line, w, "bounds", 4)) code = LPK_BOUNDS;
    if (code == 0 && types) code = type_keyword(line, w);
    if (code == 0 && (types || state == LPK_SOS)) code = tail_keyword(line, w, true);
    if (code == 0 && state == LPK_PWL) code = tail_keyword(line, w, false);
    if (code == 0 && state == LPK_END && word_is(line, w, "END")) code = LPK_END;
    if (code == 0) code = LPK_DATA;

    // The rest of the line behind position `start`.
    auto copy_rest = [&](int64_t start) {
      int64_t o = start;
      for (;;) {
        auto c = static_cast<unsigned char>(line[p]);
        if (cls[c] & LC_EOL) break;
        if (!(cls[c] & LC_VALID)) {
          lpread_warn(r, "Warning, line %lld: Unexpected character code %d skipped.\n",
                      static_cast<long long>(r->lineno), static_cast<int>(c));
        } else if (cls[c] & LC_BLANK) {
          if (keepblanks) line[o++] = ' ';
        } else {
          line[o++] = static_cast<char>(c);
        }
        ++p;
      }
      line[o] = '\0';
      return o;
    };
    if (code == LPK_MIN || code == LPK_MAX || code == LPK_ST || code == LPK_USERCUTS || code == LPK_LAZY) {
      copy_rest(0);
      return code;
    }
    if (cls[static_cast<unsigned char>(line[p])] & LC_EOL) {
      line[code == LPK_DATA ? d : 0] = '\0';
      return code;
    }
    if (code != LPK_DATA) {
      // The blank that ended the word is copied with the rest, so writing never passes reading.
      int64_t end = copy_rest(d);
      bool blank = true;
      for (int64_t k = d; k < end; ++k)
        if (line[k] != ' ') blank = false;
      if (blank) {
        line[0] = '\0';
        return code;
      }
      return LPK_DATA;
    }
    (void)stop;
    copy_rest(d);
    return LPK_DATA;
  }
}

int lpread_number_run(const lpreader *r, const char *text, int rhs) {
  const uint32_t *cls = r->cls;
  int n = 0;
  while (cls[static_cast<unsigned char>(text[n])] & LC_NUMBER) {
    if (rhs && n > 0 && (cls[static_cast<unsigned char>(text[n])] & LC_SIGN) &&
        !(cls[static_cast<unsigned char>(text[n - 1])] & LC_EXPONENT))
      break;
    ++n;
  }
  if (!rhs && n > 1 && (cls[static_cast<unsigned char>(text[n - 1])] & LC_EXPONENT) && text[n] != '\0') --n;
  return n;
}

int lpread_number(lpreader *r, const char *text, double *value) {
  *value = 0.0;
  if (text[0] == '\0') return 0;
  if (text[1] == '\0' && (text[0] == '+' || text[0] == '-')) {
    *value = text[0] == '-' ? -1.0 : 1.0;
    return 0;
  }
  const char *p = text;
  long double sign = 1.0L;
  if (*p == '+' || *p == '-') sign = *p++ == '-' ? -1.0L : 1.0L;
  long double v = 0.0L;
  int digits = 0;
  while (*p >= '0' && *p <= '9') {
    v = v * 10.0L + static_cast<long double>(*p++ - '0');
    ++digits;
  }
  bool dot = false;
  if (*p == '.') {
    dot = true;
    ++p;
    long double f = 0.0L, div = 1.0L;
    while (*p >= '0' && *p <= '9') {
      // Digits beyond what extended precision can hold change nothing.
      if (div < 1e4000L) {
        f = f * 10.0L + static_cast<long double>(*p - '0');
        div *= 10.0L;
      }
      ++p;
      ++digits;
    }
    v += f / div;
  }
  (void)dot;
  if (*p == 'e' || *p == 'E') {
    if (digits == 0)
      return lpread_error(r, ZRVERR_BAD_EXPONENT_USE, static_cast<long long>(r->lineno), text, "started");
    ++p;
    if (!(r->cls[static_cast<unsigned char>(*p)] & LC_NUMBER))
      return lpread_error(r, ZRVERR_BAD_EXPONENT_USE, static_cast<long long>(r->lineno), text, "ended");
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    if (!(*p >= '0' && *p <= '9'))
      return lpread_error(r, ZRVERR_BAD_EXPONENT_USE, static_cast<long long>(r->lineno), text, "ended");
    long long e = 0;
    while (*p >= '0' && *p <= '9') {
      if (e < 100000) e = e * 10 + (*p - '0');
      ++p;
    }
    if (*p != '\0') return lpread_error(r, ZRVERR_BAD_NUMBER, static_cast<long long>(r->lineno), text);
    if (!negative && e > 308) return lpread_error(r, ZRVERR_BAD_EXPONENT, static_cast<long long>(r->lineno), text);
    if (negative && e > 307) {
      *value = 0.0;
      return 0;
    }
    long double pw = 1.0L;
    for (long long k = 0; k < e; ++k) pw *= 10.0L;
    v = negative ? v / pw : v * pw;
  }
  if (*p != '\0' || digits == 0) return lpread_error(r, ZRVERR_BAD_NUMBER, static_cast<long long>(r->lineno), text);
  // A value beyond the largest double (1.8e308, or a long run of digits) would become infinite.
  if (!(v <= static_cast<long double>(DBL_MAX)))
    return lpread_error(r, ZRVERR_BAD_EXPONENT, static_cast<long long>(r->lineno), text);
  *value = static_cast<double>(sign * v);
  return 0;
}

int lpread_copy_name(const lpreader *r, const char *text, char *buf, int *cut) {
  const uint32_t *cls = r->cls;
  int n = 0, kept = 0;
  *cut = 0;
  while (!(cls[static_cast<unsigned char>(text[n])] & (LC_NAMEEND | LC_EOL))) {
    int len = utf8_length(static_cast<unsigned char>(text[n]));
    int k = 1;
    while (k < len && text[n + k] != '\0' && !(cls[static_cast<unsigned char>(text[n + k])] & (LC_NAMEEND | LC_EOL)))
      ++k;
    if (!*cut && kept + k <= 255) {
      std::memcpy(buf + kept, text + n, static_cast<size_t>(k));
      kept += k;
    } else {
      *cut = 1;
    }
    n += k;
  }
  buf[kept] = '\0';
  return n;
}

int lpread_name(lpreader *r, const char *text, int create, int32_t *col) {
  *col = -1;
  auto c = static_cast<unsigned char>(text[0]);
  if ((r->cls[c] & (LC_NAMEEND | LC_EOL)) || !(r->cls[c] & LC_NAMESTART)) {
    lpread_error(r, ZRVERR_NO_ID, static_cast<long long>(r->lineno), text[0]);
    return 0;
  }
  char name[256];
  int cut = 0;
  int n = lpread_copy_name(r, text, name, &cut);
  if (lpread_is_exponent_name(name)) {
    lpread_error(r, ZRVERR_BAD_ID, static_cast<long long>(r->lineno), name);
    return 0;
  }
  if (cut) lpread_warn(r, "Warning, line %lld: '%s' truncated.\n", static_cast<long long>(r->lineno), name);
  if (create) {
    int st = 0;
    *col = names_find_or_add(r->env, r->cols, name, &st);
    if (st != 0 || *col < 0) {
      r->status = st != 0 ? st : ZRVERR_NO_MEMORY;
      return 0;
    }
  } else {
    *col = names_find(r->cols, name);
  }
  return n;
}

