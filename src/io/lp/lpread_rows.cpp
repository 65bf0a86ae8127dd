// Objective and constraint rows of the LP reader: the row step, quadratic brackets, indicator
// conditions and the constraint-section driver. Rows arrive compacted (no blanks) and may run over
// any number of lines, so parsing is a state machine kept in the reader between lines.
#include <cmath>
#include <cstring>

#include "core/env/env.h"
#include "core/env/ticks.h"
#include "core/problem/names.h"
#include "core/text/chan.h"
#include "io/lp/lpread_internal.h"
#include "io/tok/rowbuf.h"
#include "quadratic/qcp/qcp.h"

namespace {

inline uint32_t cl(const lpreader *r, const char *line, int p) { return r->cls[static_cast<unsigned char>(line[p])]; }

int add_entry(lpreader *r, rowbuf *b, int32_t col, double v) {
  if (b->nentries >= b->entrycap) {
    int st = rowbuf_grow_entries(r->env, b, nullptr, nullptr);
    if (st != 0) {
      r->status = st;
      return st;
    }
  }
  b->index[b->nentries] = col;
  b->value[b->nentries] = v;
  ++b->nentries;
  return 0;
}

// Text of a number run, NUL-terminated, for conversion and messages.
struct runtext {
  char small[64];
  char *text = small;
  mem_array<char> big;
  explicit runtext(localenv *e) : big(e) {}
  bool set(const char *from, int n) {
    if (n >= static_cast<int>(sizeof(small))) {
      if (big.resize(int64_t{n} + 1) != 0) return false;
      text = big.get();
    }
    std::memcpy(text, from, static_cast<size_t>(n));
    text[n] = '\0';
    return true;
  }
};

// Converts the run of n bytes at text; 0 or the (negative, printed) status.
int convert(lpreader *r, const char *text, int n, double *v) {
  runtext t(r->env);
  if (!t.set(text, n)) return r->status = ZRVERR_NO_MEMORY;
  return lpread_number(r, t.text, v);
}

// A sign (and maybe a sense) ended the line: the next line goes on from `state`.
int pend(lpreader *r, char sign, int state, int *cursor) {
  r->psign = sign;
  r->pline = r->lineno;
  r->rstate = state;
  *cursor = -1;
  return 0;
}

int fail_row(lpreader *r) {
  r->rstate = RS_ERROR;
  return r->status != 0 ? r->status : ZRVERR_NO_MEMORY;
}

void start_row(lpreader *r) {
  rowbuf *b = r->target;
  b->begin[b->nrows] = b->nentries;
  r->rowcols = names_count(r->cols);
}

int complete_row(lpreader *r, double rhs) {
  rowbuf *b = r->target;
  b->rhs[b->nrows] = rhs;
  b->sense[b->nrows] = r->psense;
  ++b->nrows;
  b->begin[b->nrows] = b->nentries;
  r->headrow = b == r->rows ? b->nrows - 1 : -1;
  if (names_count(b->names) < b->nrows) {
    char *ph[1] = {const_cast<char *>(LP_PLACEHOLDER)};
    int st = names_add(r->env, b->names, 1, ph);
    if (st != 0) return r->status = st;
  }
  r->rstate = RS_DONE;
  return 0;
}

int arrow_at(const char *s, int *len) {
  if (s[0] == '<' && s[1] == '-' && s[2] == '>') return *len = 3, 3;
  if (s[0] == '<' && s[1] == '-') return *len = 2, 2;
  if (s[0] == '-' && s[1] == '>') return *len = 2, 1;
  return 0;
}

// Right-hand side at p; `negate` for a '-' that ended the previous line.
int rhs_at(lpreader *r, const char *line, int p, int negate, int *cursor) {
  int n = lpread_number_run(r, line + p, 1);
  if (n == 0 || (n == 1 && (cl(r, line, p) & LC_SIGN)))
    return lpread_error(r, ZRVERR_NO_NUMBER, static_cast<long long>(r->lineno), line[p]), fail_row(r);
  double v = 0;
  if (convert(r, line + p, n, &v) != 0) return fail_row(r);
  if (negate) v = -v;
  if (complete_row(r, v) != 0) return fail_row(r);
  int q = p + n;
  int len = 0;
  int kind = r->brackets ? arrow_at(line + q, &len) : 0;
  if (kind != 0) {
    r->arrow = kind;
    r->rstate = RS_ARROW;
    *cursor = q + len;
    return 0;
  }
  if (line[q] != '\0')
    lpread_warn(r, "Warning, line %lld: Characters after RHS value are ignored.\n", static_cast<long long>(r->lineno));
  *cursor = -1;
  return 0;
}

int sense_step(lpreader *r, const char *line, int p, int *cursor) {
  char s = 'E';
  int n = 1;
  if (line[p] == '=') {
    if (line[p + 1] == '<') s = 'L', n = 2;
    else if (line[p + 1] == '>') s = 'G', n = 2;
  } else {
    s = line[p] == '<' ? 'L' : 'G';
    if (line[p + 1] == '=') n = 2;
  }
  if (r->objective) return lpread_error(r, ZRVERR_RHS_IN_OBJ, static_cast<long long>(r->lineno)), fail_row(r);
  r->psense = s;
  p += n;
  if (line[p] == '\0') {
    r->rstate = RS_SENSE;
    r->pline = r->lineno;
    *cursor = -1;
    return 0;
  }
  if ((cl(r, line, p) & LC_SIGN) && line[p + 1] == '\0') return pend(r, line[p], RS_SENSESIGN, cursor);
  if (cl(r, line, p) & LC_NUMBER) return rhs_at(r, line, p, 0, cursor);
  return lpread_error(r, ZRVERR_NO_NUMBER, static_cast<long long>(r->lineno), line[p]), fail_row(r);
}

int open_bracket(lpreader *r, int p, char sign, int *cursor) {
  if (!r->objective && !r->brackets)
    return lpread_error(r, ZRVERR_Q_IN_CONSTRAINT, static_cast<long long>(r->lineno)), fail_row(r);
  r->psign = sign;
  r->qstate = 1;
  *cursor = p;
  return 0;
}

int term(lpreader *r, const char *line, int p, double coef, int *next) {
  int32_t col = -1;
  int n = lpread_name(r, line + p, 1, &col);
  if (n == 0) return fail_row(r);
  if (coef != 0.0 && add_entry(r, r->target, col, coef) != 0) return fail_row(r);
  *next = p + n;
  return 0;
}

// After a complete term at p: 1 to go on with the term loop, 0 when the step is over.
int after_term(lpreader *r, const char *line, int p, int *cursor, int *st) {
  uint32_t c = cl(r, line, p);
  if (c & LC_SIGN) {
    if (line[p + 1] == '\0') return pend(r, line[p], RS_SIGN, cursor);
    *cursor = p;
    return 1;
  }
  if (line[p] == '\0') {
    r->rstate = RS_TERM;
    *cursor = -1;
    return 0;
  }
  if (c & LC_SENSE) {
    *st = sense_step(r, line, p, cursor);
    return 0;
  }
  lpread_error(r, r->objective ? ZRVERR_NO_SIGN : ZRVERR_NO_SIGN_OR_SENSE, static_cast<long long>(r->lineno), line[p]);
  *st = fail_row(r);
  return 0;
}

int term_loop(lpreader *r, const char *line, int p, int *cursor) {
  for (;;) {
    if (line[p] == '\0') {
      r->rstate = RS_TERM;
      *cursor = -1;
      return 0;
    }
    uint32_t c = cl(r, line, p);
    if (c & LC_SENSE) return sense_step(r, line, p, cursor);
    if ((c & LC_SIGN) && line[p + 1] == '[') return open_bracket(r, p + 2, line[p], cursor);
    int next = 0;
    if (c & LC_NAMESTART) {
      if (term(r, line, p, 1.0, &next) != 0) return r->status;
    } else if (c & LC_NUMBER) {
      int n = lpread_number_run(r, line + p, 0);
      double v = 0;
      if (convert(r, line + p, n, &v) != 0) return fail_row(r);
      int q = p + n;
      if (line[q] == '\0') {
        r->pcoef = v;
        r->pline = r->lineno;
        r->rstate = RS_COEF;
        *cursor = -1;
        return 0;
      }
      if (!(cl(r, line, q) & LC_NAMESTART))
        return lpread_error(r, ZRVERR_NO_ID, static_cast<long long>(r->lineno), line[q]), fail_row(r);
      if (term(r, line, q, v, &next) != 0) return r->status;
    } else {
      return lpread_error(r, ZRVERR_NO_NUMBER, static_cast<long long>(r->lineno), line[p]), fail_row(r);
    }
    int st = 0;
    if (!after_term(r, line, next, cursor, &st)) return st;
    p = *cursor;
  }
}

}  // namespace

int lpread_row_step(lpreader *r, const char *line, int *cursor) {
  int p = *cursor;
  rowbuf *b = r->target;
  int st = 0;
  switch (r->rstate) {
    case RS_DONE: {
      int len = 0;
      int kind = arrow_at(line + p, &len);
      if (kind != 0) {
        r->arrow = kind;
        r->rstate = RS_ARROW;
        *cursor = p + len;
        return 0;
      }
      r->arrow = 0;
    }
      [[fallthrough]];
    case RS_START: {
      if (b->nrows >= b->rowcap && (st = rowbuf_grow_rows(r->env, b)) != 0) {
        r->status = st;
        return fail_row(r);
      }
      start_row(r);
      r->rstate = RS_START;
      if (cl(r, line, p) & LC_NAMESTART) {
        char name[256];
        int cut = 0;
        int n = lpread_copy_name(r, line + p, name, &cut);
        if (line[p + n] == ':') {
          if (cut) lpread_warn(r, "Warning, line %lld: '%s' truncated.\n", static_cast<long long>(r->lineno), name);
          if (r->objective) {
            std::memcpy(r->objname, name, std::strlen(name) + 1);
            r->haveobjname = 1;
          } else {
            char *one[1] = {name};
            if ((st = names_add(r->env, b->names, 1, one)) != 0) {
              r->status = st;
              return fail_row(r);
            }
          }
          p += n + 1;
          r->rstate = RS_LABEL;
          *cursor = p;
          return lpread_row_step(r, line, cursor);
        }
      }
      if (line[p] == '\0') {
        *cursor = -1;
        return 0;
      }
      if (line[p] == '[') return open_bracket(r, p + 1, '+', cursor);
      if ((cl(r, line, p) & LC_SIGN) && line[p + 1] == '\0') return pend(r, line[p], RS_SIGN, cursor);
      return term_loop(r, line, p, cursor);
    }
    case RS_LABEL:
      if (line[p] == '\0') {
        *cursor = -1;
        return 0;
      }
      if ((cl(r, line, p) & LC_SIGN) && line[p + 1] == '\0') return pend(r, line[p], RS_SIGN, cursor);
      if (line[p] == '[') return open_bracket(r, p + 1, '+', cursor);
      return term_loop(r, line, p, cursor);
    case RS_SIGN: {
      uint32_t c = cl(r, line, p);
      long long prev = static_cast<long long>(r->pline), now = static_cast<long long>(r->lineno);
      if (c & LC_SIGN) return lpread_error(r, ZRVERR_ADJACENT_SIGNS, prev, now), fail_row(r);
      if (c & LC_SENSE) {
        if (r->objective) return lpread_error(r, ZRVERR_RHS_IN_OBJ, now), fail_row(r);
        return lpread_error(r, ZRVERR_ADJACENT_SIGN_SENSE, prev, now), fail_row(r);
      }
      if (line[p] == '[') return open_bracket(r, p + 1, r->psign, cursor);
      if (c & LC_QOP) return lpread_error(r, ZRVERR_ADJACENT_SIGN_QUAD, prev, now), fail_row(r);
      double sign = r->psign == '-' ? -1.0 : 1.0;
      int next = 0;
      if (c & LC_NAMESTART) {
        if (term(r, line, p, sign, &next) != 0) return r->status;
      } else if (c & LC_NUMBER) {
        int n = lpread_number_run(r, line + p, 0);
        double v = 0;
        if (convert(r, line + p, n, &v) != 0) return fail_row(r);
        int q = p + n;
        if (line[q] == '\0') {
          r->pcoef = sign * v;
          r->pline = r->lineno;
          r->rstate = RS_COEF;
          *cursor = -1;
          return 0;
        }
        if (!(cl(r, line, q) & LC_NAMESTART))
          return lpread_error(r, ZRVERR_NO_ID, now, line[q]), fail_row(r);
        if (term(r, line, q, sign * v, &next) != 0) return r->status;
      } else {
        return lpread_error(r, ZRVERR_NO_NUMBER, now, line[p]), fail_row(r);
      }
      if (!after_term(r, line, next, cursor, &st)) return st;
      return term_loop(r, line, *cursor, cursor);
    }
    case RS_COEF: {
      if (!(cl(r, line, p) & LC_NAMESTART))
        return lpread_error(r, ZRVERR_NO_ID_FIRST, static_cast<long long>(r->lineno)), fail_row(r);
      int next = 0;
      if (term(r, line, p, r->pcoef, &next) != 0) return r->status;
      if (!after_term(r, line, next, cursor, &st)) return st;
      return term_loop(r, line, *cursor, cursor);
    }
    case RS_TERM: {
      uint32_t c = cl(r, line, p);
      if (line[p] == '\0') {
        *cursor = -1;
        return 0;
      }
      if (c & LC_SIGN) {
        if (line[p + 1] == '\0') return pend(r, line[p], RS_SIGN, cursor);
        return term_loop(r, line, p, cursor);
      }
      if (c & LC_SENSE) return sense_step(r, line, p, cursor);
      return lpread_error(r, r->objective ? ZRVERR_NO_SIGN : ZRVERR_NO_SIGN_OR_SENSE, static_cast<long long>(r->lineno),
                          line[p]),
             fail_row(r);
    }
    case RS_SENSE: {
      uint32_t c = cl(r, line, p);
      if ((c & LC_SIGN) && line[p + 1] == '\0') return pend(r, line[p], RS_SENSESIGN, cursor);
      if (c & LC_NUMBER) return rhs_at(r, line, p, 0, cursor);
      return lpread_error(r, ZRVERR_NO_RHS_COEFF, static_cast<long long>(r->lineno)), fail_row(r);
    }
    case RS_SENSESIGN: {
      uint32_t c = cl(r, line, p);
      if (c & LC_SIGN)
        return lpread_error(r, ZRVERR_ADJACENT_SIGNS, static_cast<long long>(r->pline),
                            static_cast<long long>(r->lineno)),
               fail_row(r);
      if ((c & LC_NUMBER) && !(c & LC_EXPONENT)) return rhs_at(r, line, p, r->psign == '-', cursor);
      return lpread_error(r, ZRVERR_NO_NUMBER_FIRST, static_cast<long long>(r->lineno)), fail_row(r);
    }
    default:
      *cursor = -1;
      return r->status;
  }
}

// ---------------------------------------------------------------------------------------------
// Quadratic brackets.

int lpqterms_create(localenv *env, lpqterms **out) {
  auto *l = static_cast<lpqterms *>(mem_calloc(env->alloc, 1, sizeof(lpqterms)));
  if (l == nullptr) return ZRVERR_NO_MEMORY;
  l->first = static_cast<int32_t *>(mem_alloc(env->alloc, 20 * sizeof(int32_t)));
  l->second = static_cast<int32_t *>(mem_alloc(env->alloc, 20 * sizeof(int32_t)));
  l->value = static_cast<double *>(mem_alloc(env->alloc, 20 * sizeof(double)));
  l->cap = 20;
  *out = l;
  if (l->first == nullptr || l->second == nullptr || l->value == nullptr) {
    lpqterms_free(env, out);
    return ZRVERR_NO_MEMORY;
  }
  return 0;
}

void lpqterms_free(localenv *env, lpqterms **lp) {
  if (lp == nullptr || *lp == nullptr) return;
  mem_free(env->alloc, &(*lp)->first);
  mem_free(env->alloc, &(*lp)->second);
  mem_free(env->alloc, &(*lp)->value);
  mem_free(env->alloc, lp);
}

int lpqterms_add(localenv *env, lpqterms *l, int32_t a, int32_t b, double v) {
  if (l->count >= l->cap) {
    int64_t cap = l->cap * 2 > l->cap + 128 ? l->cap * 2 : l->cap + 128;
    if (mem_resize(env->alloc, &l->first, cap) || mem_resize(env->alloc, &l->second, cap) ||
        mem_resize(env->alloc, &l->value, cap))
      return ZRVERR_NO_MEMORY;
    l->cap = cap;
  }
  l->first[l->count] = a;
  l->second[l->count] = b;
  l->value[l->count] = v;
  ++l->count;
  return 0;
}

namespace {

int qfail(lpreader *r) {
  r->qstate = RS_ERROR;
  r->rstate = RS_ERROR;
  return r->status != 0 ? r->status : ZRVERR_NO_MEMORY;
}

int qname(lpreader *r, const char *line, int p, int32_t *col, int *next) {
  int n = lpread_name(r, line + p, 1, col);
  if (n == 0) return qfail(r);
  *next = p + n;
  return 0;
}

}  // namespace

int lpread_qterm_step(lpreader *r, lpqterms *list, const char *line, int *cursor) {
  int p = *cursor;
  long long now = static_cast<long long>(r->lineno);
  enum { START_TERM = 100, OPERATOR = 101, COMPLETE = 102, EXPONENT = 103, TERM_BODY = 104, AFTER_TERM = 105 };
  int step = r->qstate;
  double factor = 1.0;  // a sign that ended the previous line
  // The line is used up in this state.
  auto pause = [&](int state) {
    r->qstate = state;
    *cursor = -1;
    return 0;
  };
  int32_t second = -1;
  for (;;) {
    switch (step) {
      case 1:
        r->osign = r->psign;
        if ((cl(r, line, p) & LC_SIGN) && line[p + 1] == '\0') {
          r->psign = line[p];
          r->pline = r->lineno;
          return pause(2);
        }
        r->psign = '+';
        step = START_TERM;
        break;
      case 2: {
        uint32_t c = cl(r, line, p);
        double sign = r->psign == '-' ? -1.0 : 1.0;
        r->psign = '+';
        if (c & LC_SIGN) return lpread_error(r, ZRVERR_ADJACENT_SIGNS, static_cast<long long>(r->pline), now), qfail(r);
        if (c & LC_SENSE) return lpread_error(r, ZRVERR_RHS_IN_OBJ, now), qfail(r);
        if (c & LC_QOP)
          return lpread_error(r, ZRVERR_ADJACENT_SIGN_QUAD, static_cast<long long>(r->pline), now), qfail(r);
        factor = sign;
        step = TERM_BODY;
        break;
      }
      case 3:
        if (!(cl(r, line, p) & LC_NAMESTART)) return lpread_error(r, ZRVERR_NO_ID_FIRST, now), qfail(r);
        if (qname(r, line, p, &r->qfirst, &p) != 0) return r->status;
        step = OPERATOR;
        break;
      case 4:
        step = OPERATOR;
        break;
      case 5:
        step = AFTER_TERM;
        break;
      case 6:
        step = EXPONENT;
        break;
      case 8:
        if (!(cl(r, line, p) & LC_NAMESTART)) return lpread_error(r, ZRVERR_NO_ID_FIRST, now), qfail(r);
        if (qname(r, line, p, &second, &p) != 0) return r->status;
        step = COMPLETE;
        break;
      case 9:
        if (r->objective) {
          if (line[p] == '\0') return pause(9);
          if (line[p] == '/') {
            ++p;
            step = 10;
            if (line[p] == '\0') return pause(10);
            break;
          }
          lpread_warn(r, "Warning, line %lld: Deprecated format, expecting '] / 2'.\n", now);
        }
        r->qstate = 0;
        *cursor = line[p] == '\0' ? -1 : p;
        return 0;
      case 10: {
        if (!(cl(r, line, p) & LC_NUMBER)) return lpread_error(r, ZRVERR_NO_NUMBER, now, line[p]), qfail(r);
        int n = lpread_number_run(r, line + p, 1);
        double v = 0;
        if (convert(r, line + p, n, &v) != 0) return qfail(r);
        if (std::fabs(v - 2.0) > 1e-10) return lpread_error(r, ZRVERR_Q_DIVISOR, now), qfail(r);
        p += n;
        r->qstate = 0;
        *cursor = line[p] == '\0' ? -1 : p;
        return 0;
      }
      case START_TERM: {
        if (line[p] == '\0') return pause(5);
        if (line[p] == ']') {
          ++p;
          step = 9;
          break;
        }
        step = TERM_BODY;
        break;
      }
      case TERM_BODY: {
        uint32_t c = cl(r, line, p);
        if (c & LC_NAMESTART) {
          r->pcoef = factor;
          if (qname(r, line, p, &r->qfirst, &p) != 0) return r->status;
          step = OPERATOR;
          break;
        }
        if (c & LC_NUMBER) {
          int n = lpread_number_run(r, line + p, 0);
          double v = 0;
          if (convert(r, line + p, n, &v) != 0) return qfail(r);
          p += n;
          r->pcoef = factor * v;
          if (line[p] == '\0') return pause(3);
          if (!(cl(r, line, p) & LC_NAMESTART)) return lpread_error(r, ZRVERR_NO_ID, now, line[p]), qfail(r);
          if (qname(r, line, p, &r->qfirst, &p) != 0) return r->status;
          step = OPERATOR;
          break;
        }
        return lpread_error(r, ZRVERR_NO_NUMBER, now, line[p]), qfail(r);
      }
      case OPERATOR:
        if (line[p] == '\0') return pause(4);
        if (line[p] == '^') {
          ++p;
          if (line[p] == '\0') return pause(6);
          step = EXPONENT;
          break;
        }
        if (line[p] == '*') {
          ++p;
          if (line[p] == '\0') return pause(8);
          if ((cl(r, line, p) & (LC_NAMEEND | LC_EOL)) || !(cl(r, line, p) & LC_NAMESTART))
            return lpread_error(r, ZRVERR_NO_ID, now, line[p]), qfail(r);
          if (qname(r, line, p, &second, &p) != 0) return r->status;
          step = COMPLETE;
          break;
        }
        return lpread_error(r, ZRVERR_NO_OP_OR_SENSE, now), qfail(r);
      case EXPONENT: {
        int q = p;
        if (line[q] == '+') ++q;
        long long e = 0;
        int digits = 0;
        while (line[q] >= '0' && line[q] <= '9') {
          if (e < 1000) e = e * 10 + (line[q] - '0');
          ++q, ++digits;
        }
        if (digits == 0) return lpread_error(r, ZRVERR_NO_QUAD_EXP, now), qfail(r);
        if (e != 2) return lpread_error(r, ZRVERR_QUAD_EXP_NOT_2, now), qfail(r);
        p = q;
        second = r->qfirst;
        step = COMPLETE;
        break;
      }
      case COMPLETE: {
        double v = r->pcoef;
        if (v != 0.0) {
          if (r->osign == '-') v = -v;
          int st = lpqterms_add(r->env, list, second, r->qfirst, v);
          if (st != 0) {
            r->status = st;
            return qfail(r);
          }
        }
        step = AFTER_TERM;
        break;
      }
      case AFTER_TERM: {
        uint32_t c = cl(r, line, p);
        if (c & LC_SIGN) {
          if (line[p + 1] == '\0') {
            r->psign = line[p];
            r->pline = r->lineno;
            return pause(2);
          }
          step = START_TERM;
          break;
        }
        if (line[p] == ']') {
          ++p;
          step = 9;
          break;
        }
        if (line[p] == '\0') return pause(5);
        return lpread_error(r, ZRVERR_NO_SIGN, now, line[p]), qfail(r);
      }
      default:
        *cursor = -1;
        return r->status;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Quadratic constraints and the constraint sections.

void lpread_qcons_free(localenv *env, qconstrlist **list) {
  if (list == nullptr || *list == nullptr) return;
  qconstrlist *l = *list;
  for (int32_t i = 0; i < l->count; ++i) {
    qconstr *q = l->items[i];
    if (q == nullptr) continue;
    mem_free(env->alloc, &q->linind);
    mem_free(env->alloc, &q->linval);
    mem_free(env->alloc, &q->qrow);
    mem_free(env->alloc, &q->qcol);
    mem_free(env->alloc, &q->qval);
    mem_free(env->alloc, &l->items[i]);
  }
  mem_free(env->alloc, &l->items);
  mem_free(env->alloc, list);
}

// The last row of b with the scratch terms becomes a quadratic constraint.
int lpread_qcon_add(lpreader *r, rowbuf *b, lpqterms *q) {
  localenv *env = r->env;
  if (r->qcons == nullptr) {
    r->qcons = static_cast<qconstrlist *>(mem_calloc(env->alloc, 1, sizeof(qconstrlist)));
    if (r->qcons == nullptr) return ZRVERR_NO_MEMORY;
  }
  qconstrlist *l = r->qcons;
  if (l->count >= r->qconcap) {
    int32_t cap = r->qconcap < 8 ? 16 : (r->qconcap > 1000000000 ? INT32_MAX : r->qconcap * 2);
    if (cap <= r->qconcap) return ZRVERR_LIMITS_TOO_BIG;
    if (mem_resize(env->alloc, &l->items, cap) != 0) return ZRVERR_NO_MEMORY;
    r->qconcap = cap;
  }
  int32_t row = b->nrows - 1;
  int64_t first = b->begin[row], n = b->begin[row + 1] - first;
  auto *c = static_cast<qconstr *>(mem_calloc(env->alloc, 1, sizeof(qconstr)));
  if (c == nullptr) return ZRVERR_NO_MEMORY;
  l->items[l->count++] = c;
  c->sense = b->sense[row];
  c->rhs = b->rhs[row];
  if (n > INT32_MAX || q->count > INT32_MAX) return ZRVERR_LIMITS_TOO_BIG;
  c->nlin = static_cast<int32_t>(n);
  c->nquad = static_cast<int32_t>(q->count);
  if (mem_resize(env->alloc, &c->linind, n) || mem_resize(env->alloc, &c->linval, n)) return ZRVERR_NO_MEMORY;
  std::memcpy(c->linind, b->index + first, static_cast<size_t>(n) * sizeof(int32_t));
  std::memcpy(c->linval, b->value + first, static_cast<size_t>(n) * sizeof(double));
  if (mem_resize(env->alloc, &c->qrow, q->count) || mem_resize(env->alloc, &c->qcol, q->count) ||
      mem_resize(env->alloc, &c->qval, q->count))
    return ZRVERR_NO_MEMORY;
  std::memcpy(c->qrow, q->first, static_cast<size_t>(q->count) * sizeof(int32_t));
  std::memcpy(c->qcol, q->second, static_cast<size_t>(q->count) * sizeof(int32_t));
  std::memcpy(c->qval, q->value, static_cast<size_t>(q->count) * sizeof(double));
  char *name[1] = {const_cast<char *>(names_get(b->names, row))};
  int st = names_add(env, r->qnames, 1, name);
  if (st != 0) return st;
  --b->nrows;
  b->nentries = b->begin[b->nrows];
  names_truncate(b->names, b->nrows);
  q->count = 0;
  r->headrow = -1;
  return 0;
}

namespace {

rowbuf *section_target(lpreader *r) {
  return r->section == LPK_USERCUTS ? r->cuts : r->section == LPK_LAZY ? r->lazy : r->rows;
}

void enter_section(lpreader *r, int section) {
  r->section = section;
  r->target = section_target(r);
  r->brackets = section == LPK_ST;
}

// Drops the open row with its name, entries and the columns only it created.
void drop_open_row(lpreader *r) {
  if (r->rstate == RS_START || r->rstate == RS_DONE) return;
  rowbuf *b = r->target;
  lpread_warn(r, "Warning, line %lld: Unfinished constraint is discarded.\n", static_cast<long long>(r->lineno));
  if (names_count(b->names) > b->nrows) names_truncate(b->names, b->nrows);
  b->nentries = b->begin[b->nrows];
  if (names_count(r->cols) > r->rowcols) names_truncate(r->cols, r->rowcols);
  r->qrow->count = 0;
  r->qstate = 0;
  r->rstate = RS_START;
  enter_section(r, r->section);
}

// The row just completed is the condition of an indicator. After an indicator, a quadratic
// constraint or a row of another section there is none: an older row must not stand in, since the
// unfinished indicator, when dropped, then takes along columns that finished rows use.
int indicator_head(lpreader *r) {
  rowbuf *b = r->target;
  int32_t row = b->nrows - 1;
  bool ok = r->section == LPK_ST && b == r->rows && row >= 0 && row == r->headrow && r->qrow->count == 0 &&
            b->begin[row + 1] - b->begin[row] == 1;
  if (ok) {
    double v = b->value[b->begin[row]], rhs = b->rhs[row];
    ok = std::fabs(v - 1.0) <= 1e-10 && b->sense[row] == 'E' &&
         (std::fabs(rhs) <= 1e-10 || std::fabs(rhs - 1.0) <= 1e-10);
  }
  if (!ok) {
    lpread_error(r, ZRVERR_BAD_INDICATOR, static_cast<long long>(r->lineno));
    r->rstate = RS_ERROR;
    return r->status;
  }
  rowbuf *ind = r->ind;
  int st = 0;
  if (ind->nrows >= ind->rowcap && (st = rowbuf_grow_rows(r->env, ind)) != 0) return r->status = st;
  ind->first[ind->nrows] = b->index[b->begin[row]];
  ind->second[ind->nrows] = std::fabs(b->rhs[row]) <= 1e-10 ? -r->arrow : r->arrow;
  char *name[1] = {const_cast<char *>(names_get(b->names, row))};
  if ((st = names_add(r->env, ind->names, 1, name)) != 0) return r->status = st;
  std::strncpy(r->condname, name[0], sizeof(r->condname) - 1);
  r->condname[sizeof(r->condname) - 1] = '\0';
  r->condmoved = 1;
  r->headrow = -1;
  --b->nrows;
  b->nentries = b->begin[b->nrows];
  names_truncate(b->names, b->nrows);
  ind->begin[ind->nrows] = ind->nentries;
  r->target = ind;
  r->brackets = 0;
  r->rstate = RS_LABEL;
  return 0;
}

}  // namespace

int lpread_parse_line(lpreader *r, lpqterms *q) {
  const char *line = r->line;
  int cursor = line[0] == '\0' ? -1 : 0;
  while (cursor >= 0) {
    bool inbracket = r->qstate != 0;
    int st = inbracket ? lpread_qterm_step(r, q, line, &cursor) : lpread_row_step(r, line, &cursor);
    if (st != 0 || r->rstate == RS_ERROR) return st != 0 ? st : (r->status != 0 ? r->status : ZRVERR_NO_MEMORY);
    if (inbracket && r->qstate == 0) r->rstate = RS_TERM;
    if (cursor >= 0 && line[cursor] == '\0' && r->qstate == 0 && r->rstate != RS_ARROW) {
      if (r->rstate == RS_START || r->rstate == RS_LABEL || r->rstate == RS_TERM) cursor = -1;
    }
    if (r->rstate == RS_ARROW && indicator_head(r) != 0) return r->status != 0 ? r->status : ZRVERR_NO_MEMORY;
  }
  return 0;
}

void lpread_save(const lpreader *r, lpsnapshot *s) {
  s->cols = names_count(r->cols);
  s->target = r->target;
  rowbuf *bufs[4] = {r->rows, r->cuts, r->lazy, r->ind};
  for (int k = 0; k < 4; ++k) {
    s->rows[k] = bufs[k]->nrows;
    s->entries[k] = bufs[k]->nentries;
    s->names[k] = names_count(bufs[k]->names);
  }
  s->qrow = r->qrow->count;
  s->qobj = r->qobj->count;
  s->qcons = r->qcons != nullptr ? r->qcons->count : 0;
  s->qnames = names_count(r->qnames);
  s->bounds = r->nbounds;
  s->types = r->ntypes;
  s->sos = r->nsos;
  s->members = r->nmembers;
  s->lastweight = r->nmembers > 0 ? r->soswt[r->nmembers - 1] : 0.0;
  s->rstate = r->rstate, s->qstate = r->qstate, s->arrow = r->arrow, s->brackets = r->brackets;
  s->haveobjname = r->haveobjname;
  s->psign = r->psign, s->osign = r->osign, s->psense = r->psense;
  s->pcoef = r->pcoef, s->pline = r->pline, s->qfirst = r->qfirst, s->rowcols = r->rowcols;
  s->headrow = r->headrow;
}

bool lpread_retry(lpreader *r, const lpsnapshot *s) {
  int code = r->status < 0 ? -r->status : r->status;
  if (!r->interactive || code == ZRVERR_NO_MEMORY) return false;
  localenv *env = r->env;
  if (names_count(r->cols) > s->cols) names_truncate(r->cols, s->cols);
  rowbuf *bufs[4] = {r->rows, r->cuts, r->lazy, r->ind};
  for (int k = 0; k < 4; ++k) {
    bufs[k]->nrows = s->rows[k];
    bufs[k]->nentries = s->entries[k];
    if (names_count(bufs[k]->names) > s->names[k]) names_truncate(bufs[k]->names, s->names[k]);
  }
  // A condition that an arrow on this line moved to the indicators goes back with its name.
  if (r->condmoved && names_count(r->rows->names) < s->names[0]) {
    char *one[1] = {r->condname};
    if (names_add(env, r->rows->names, 1, one) != 0) return false;
  }
  if (r->objective) r->rows->nentries = s->entries[0];
  r->qrow->count = s->qrow;
  r->qobj->count = s->qobj;
  if (r->qcons != nullptr) {
    for (int32_t i = s->qcons; i < r->qcons->count; ++i) {
      qconstr *q = r->qcons->items[i];
      mem_free(env->alloc, &q->linind), mem_free(env->alloc, &q->linval), mem_free(env->alloc, &q->qrow);
      mem_free(env->alloc, &q->qcol), mem_free(env->alloc, &q->qval), mem_free(env->alloc, &r->qcons->items[i]);
    }
    r->qcons->count = s->qcons;
  }
  if (names_count(r->qnames) > s->qnames) names_truncate(r->qnames, s->qnames);
  r->nbounds = s->bounds;
  r->ntypes = s->types;
  r->nsos = s->sos;
  r->nmembers = s->members;
  if (s->members > 0) r->soswt[s->members - 1] = s->lastweight;
  if (r->sosnames != nullptr && names_count(r->sosnames) > s->sos) names_truncate(r->sosnames, s->sos);
  r->target = s->target;
  r->rstate = s->rstate, r->qstate = s->qstate, r->arrow = s->arrow, r->brackets = s->brackets;
  r->haveobjname = s->haveobjname;
  r->psign = s->psign, r->osign = s->osign, r->psense = s->psense;
  r->pcoef = s->pcoef, r->pline = s->pline, r->qfirst = s->qfirst, r->rowcols = s->rowcols;
  r->headrow = s->headrow;
  r->status = 0;
  {
    tickdummyguard guard(env->ticks);
    chan_printf(env, r->prompt, "Please reenter last line:\n");
    chan_flush(r->prompt);
  }
  return true;
}

int lpread_rows(lpreader *r, int section) {
  enter_section(r, section);
  r->rstate = RS_START;
  r->qstate = 0;
  r->objective = 0;
  r->headrow = -1;
  char *line = r->line;
  int code = LPK_DATA;
  if (line[0] == '\0') code = lpread_next_line(r, LPK_ST, 0);
  for (;;) {
    if (code == LPK_ERROR) return LPK_ERROR;
    if (code == LPK_BOUNDS || code == LPK_SOS || code == LPK_PWL || code == LPK_END || code == LPK_EOF ||
        lpk_is_type(code)) {
      drop_open_row(r);
      return code;
    }
    if (code == LPK_ST || code == LPK_USERCUTS || code == LPK_LAZY) {
      drop_open_row(r);
      enter_section(r, code);
    }
    lpsnapshot snap;
    lpread_save(r, &snap);
    r->condmoved = 0;
    if (lpread_parse_line(r, r->qrow) != 0) {
      if (!lpread_retry(r, &snap)) return LPK_ERROR;
      code = lpread_next_line(r, LPK_ST, 0);
      continue;
    }
    if (r->rstate == RS_DONE) {
      if (r->qrow->count > 0) {
        int st = lpread_qcon_add(r, r->target, r->qrow);
        if (st != 0) {
          r->status = st;
          return LPK_ERROR;
        }
      }
      if (r->target == r->ind) enter_section(r, r->section);
    }
    code = lpread_next_line(r, LPK_ST, 0);
  }
}
