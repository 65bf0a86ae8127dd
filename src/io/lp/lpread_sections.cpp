// Bounds, type, SOS and piecewise-linear sections of the LP reader. Entries are only collected
// here; the driver applies them after the whole file is read.
#include <cmath>
#include <cstring>

#include "core/env/env.h"
#include "core/env/status.h"
#include "core/env/ticks.h"
#include "core/problem/names.h"
#include "core/text/chan.h"
#include "io/lp/lpread_internal.h"
#include "io/tok/tok.h"

namespace {

inline uint32_t cl(const lpreader *r, char c) { return r->cls[static_cast<unsigned char>(c)]; }

int grow_bounds(lpreader *r) {
  int64_t c = r->boundcap;
  int64_t cap = c < 60000 ? 2 * c + 1 : c + 60000;
  if (cap > 1152921504599999999LL) cap = 1152921504599999999LL;
  if (cap <= c) return ZRVERR_LIMITS_TOO_BIG;
  if (mem_resize(r->env->alloc, &r->bcol, cap) || mem_resize(r->env->alloc, &r->bkind, cap) ||
      mem_resize(r->env->alloc, &r->bval, cap))
    return ZRVERR_NO_MEMORY;
  r->boundcap = cap;
  return 0;
}

int store_bound(lpreader *r, int32_t col, char kind, double value) {
  if (r->nbounds >= r->boundcap) {
    int st = grow_bounds(r);
    if (st != 0) return r->status = st;
  }
  r->bcol[r->nbounds] = col;
  r->bkind[r->nbounds] = kind;
  r->bval[r->nbounds] = value;
  ++r->nbounds;
  return 0;
}

bool ieq(const char *a, const char *b) {
  for (; *a != '\0' && *b != '\0'; ++a, ++b) {
    char c = *a;
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != *b) return false;
  }
  return *a == '\0' && *b == '\0';
}

// A bound value: optional sign and an infinity word, or a number. Text is NUL-terminated.
int bound_value(lpreader *r, const char *text, double *v) {
  const char *p = text;
  double sign = 1.0;
  if (*p == '+' || *p == '-') sign = *p++ == '-' ? -1.0 : 1.0;
  if (ieq(p, "INF") || ieq(p, "INFINITY")) {
    *v = sign * 1e20;
    return 0;
  }
  return lpread_number(r, text, v);
}

// Sense at p: 'L', 'G' or 'E' and its length.
char sense_at(const char *p, int *n) {
  *n = 1;
  if (p[0] == '=') {
    if (p[1] == '<') return *n = 2, 'L';
    if (p[1] == '>') return *n = 2, 'G';
    return 'E';
  }
  if (p[1] == '=') *n = 2;
  return p[0] == '<' ? 'L' : 'G';
}

int first_sense(const lpreader *r, const char *s) {
  for (int i = 0; s[i] != '\0'; ++i)
    if (cl(r, s[i]) & LC_SENSE) return i;
  return -1;
}

// One compacted bound statement; 0 after storing or ignoring it, else the status.
int bound_line(lpreader *r, char *s) {
  long long ln = static_cast<long long>(r->lineno);
  if (cl(r, s[0]) & LC_NAMESTART) {
    int i = first_sense(r, s);
    if (i < 0) {
      int len = static_cast<int>(std::strlen(s));
      if (len < 4 || !ieq(s + len - 4, "FREE")) return lpread_error(r, ZRVERR_NO_BOUND_SENSE, ln);
      s[len - 4] = '\0';
      int32_t col = names_find(r->cols, s);
      if (col < 0) {
        lpread_name_warning(r, s, 0);
        return 0;
      }
      if (store_bound(r, col, 'L', -1e20) != 0) return r->status;
      return store_bound(r, col, 'U', 1e20);
    }
    char save = s[i];
    s[i] = '\0';
    int32_t col = names_find(r->cols, s);
    if (col < 0) {
      lpread_name_warning(r, s, 0);
      return 0;
    }
    s[i] = save;
    int n = 0;
    char g = sense_at(s + i, &n);
    const char *value = s + i + n;
    if (*value == '\0') return lpread_error(r, ZRVERR_NO_NUMBER_BOUND, ln);
    double v = 0;
    if (bound_value(r, value, &v) != 0) return r->status;
    return store_bound(r, col, g == 'L' ? 'U' : g == 'G' ? 'L' : 'B', v);
  }
  if (cl(r, s[0]) & LC_NUMBER) {
    int i = first_sense(r, s);
    if (i < 0) return lpread_error(r, ZRVERR_BAD_BOUND_SENSE, ln);
    char save = s[i];
    s[i] = '\0';
    double v1 = 0;
    if (bound_value(r, s, &v1) != 0) return r->status;
    s[i] = save;
    int n = 0;
    char g = sense_at(s + i, &n);
    char *var = s + i + n;
    int k = first_sense(r, var);
    char save2 = k >= 0 ? var[k] : '\0';
    if (k >= 0) var[k] = '\0';
    int32_t col = names_find(r->cols, var);
    if (col < 0) {
      lpread_name_warning(r, var, 0);
      return 0;
    }
    char kind1 = g == 'G' ? 'U' : g == 'L' ? 'L' : 'B';
    if (k < 0) return store_bound(r, col, kind1, v1);
    var[k] = save2;
    int n2 = 0;
    char o = sense_at(var + k, &n2);
    if (o != g) lpread_warn(r, "Warning, line %lld: Possible sense conflict.\n", ln);
    const char *second = var + k + n2;
    if (*second == '\0') return lpread_error(r, ZRVERR_NO_NUMBER_BOUND, ln);
    double v2 = 0;
    if (bound_value(r, second, &v2) != 0) return r->status;
    if (store_bound(r, col, kind1, v1) != 0) return r->status;
    return store_bound(r, col, o == 'L' ? 'U' : o == 'G' ? 'L' : 'B', v2);
  }
  return lpread_error(r, ZRVERR_NO_NUMBER_BOUND, ln);
}

bool ends_types(int code) {
  return code == LPK_SOS || code == LPK_PWL || code == LPK_END || code == LPK_EOF || code == LPK_ERROR;
}

}  // namespace

int lpread_bounds(lpreader *r) {
  int code = LPK_DATA;
  if (r->line[0] == '\0') code = lpread_next_line(r, LPK_INTEGER, 0);
  while (code == LPK_DATA) {
    lpsnapshot snap;
    lpread_save(r, &snap);
    int st = bound_line(r, r->line);
    if (st != 0 && !lpread_retry(r, &snap)) return LPK_ERROR;
    // In interactive entry a line ignored with a warning is asked for again too.
    if (st == 0 && r->interactive && r->nbounds == snap.bounds) {
      r->status = 1;
      lpread_retry(r, &snap);
    }
    code = lpread_next_line(r, LPK_INTEGER, 0);
  }
  return code;
}

int lpread_types(lpreader *r, int section) {
  auto kind_of = [](int code) { return code == LPK_INTEGER ? 'I' : code == LPK_BINARY ? 'B' : code == LPK_GENERAL ? 'G' : 'S'; };
  char kind = kind_of(section);
  int code = LPK_DATA;
  if (r->line[0] == '\0') code = lpread_next_line(r, LPK_INTEGER, 1);
  for (;;) {
    if (ends_types(code)) return code;
    if (lpk_is_type(code)) {
      kind = kind_of(code);
    } else {
      char *s = r->line;
      while (*s != '\0') {
        while (*s == ' ') ++s;
        if (*s == '\0') break;
        char *e = s;
        while (*e != '\0' && *e != ' ') ++e;
        char save = *e;
        *e = '\0';
        int32_t col = names_find(r->cols, s);
        if (col < 0) {
          lpread_name_warning(r, s, 1);
        } else {
          if (r->ntypes >= r->typecap) {
            int32_t c = r->typecap;
            if (c == INT32_MAX) {
              r->status = ZRVERR_LIMITS_TOO_BIG;
              return LPK_ERROR;
            }
            int64_t cap = c < 60000 ? (2LL * c > c + 1LL ? 2LL * c : c + 1LL) : c + 60000LL;
            if (cap > INT32_MAX) cap = INT32_MAX;
            if (mem_resize(r->env->alloc, &r->tcol, cap) || mem_resize(r->env->alloc, &r->tkind, cap)) {
              r->status = ZRVERR_NO_MEMORY;
              return LPK_ERROR;
            }
            r->typecap = static_cast<int32_t>(cap);
          }
          r->tcol[r->ntypes] = col;
          r->tkind[r->ntypes] = kind;
          ++r->ntypes;
        }
        *e = save;
        s = e;
      }
    }
    code = lpread_next_line(r, LPK_INTEGER, 1);
  }
}

// ---------------------------------------------------------------------------------------------
// SOS section.

namespace {

enum { TOK_EOL = 1, TOK_COLON = 2, TOK_DCOLON = 3, TOK_TYPE = 4, TOK_WORD = 5 };

int sos_token(const lpreader *r, char *line, int *cursor, int *start, int *len) {
  int p = *cursor;
  while (line[p] == ' ') ++p;
  if (line[p] == '\0') {
    *cursor = p;
    return TOK_EOL;
  }
  if ((cl(r, line[p]) & LC_SIGN) && line[p + 1] == ' ') {
    int q = p + 1;
    while (line[q] == ' ') ++q;
    if (line[q] != '\0') {
      line[q - 1] = line[p];
      p = q - 1;
    }
  }
  *start = p;
  if (line[p] == ':') {
    int n = line[p + 1] == ':' ? 2 : 1;
    *len = n;
    *cursor = p + n;
    return n == 2 ? TOK_DCOLON : TOK_COLON;
  }
  int q = p + 1;
  while (line[q] != '\0' && line[q] != ' ' && !(cl(r, line[q]) & LC_NAMEEND)) ++q;
  if (q - p == 2 && (line[p] == 'S' || line[p] == 's') && (line[p + 1] == '1' || line[p + 1] == '2')) {
    *len = 2;
    *cursor = q;
    return TOK_TYPE;
  }
  if (line[q] != '\0' && (cl(r, line[q]) & LC_NUMBER))
    while (line[q] != '\0' && line[q] != ' ' && (cl(r, line[q]) & (LC_NUMBER | LC_DIGIT)) ) ++q;
  while (line[q] != '\0' && line[q] != ' ' && !(cl(r, line[q]) & LC_NAMEEND)) ++q;
  *len = q - p;
  *cursor = q;
  return TOK_WORD;
}

int grow_sets(lpreader *r) {
  int64_t c = r->soscap;
  int64_t cap = 2 * c > c + 16 ? 2 * c : c + 16;
  if (cap > INT32_MAX - 1) cap = INT32_MAX - 1;
  if (cap <= c) return ZRVERR_LIMITS_TOO_BIG;
  if (mem_resize(r->env->alloc, &r->sostype, cap) || mem_resize(r->env->alloc, &r->sosbeg, cap + 1))
    return ZRVERR_NO_MEMORY;
  r->soscap = static_cast<int32_t>(cap);
  return 0;
}

int add_member(lpreader *r, int32_t col) {
  if (r->nmembers >= r->membercap) {
    int64_t c = r->membercap;
    int64_t cap = 2 * c > c + 128 ? 2 * c : c + 128;
    if (mem_resize(r->env->alloc, &r->sosind, cap) || mem_resize(r->env->alloc, &r->soswt, cap))
      return ZRVERR_NO_MEMORY;
    r->membercap = cap;
  }
  r->sosind[r->nmembers] = col;
  r->soswt[r->nmembers] = 0.0;
  ++r->nmembers;
  return 0;
}

}  // namespace

namespace {

// One line of the SOS section; 0 or the status.
int sos_line(lpreader *r, char *line, int *mstate_io, bool *skipped_io) {
  int &mstate = *mstate_io;
  bool &skipped = *skipped_io;
  {
    int cursor = 0, start = 0, len = 0;
    int set_start = r->nsos;
    if (mstate == 0) {
      int c1 = cursor, s1 = 0, l1 = 0;
      int t1 = sos_token(r, line, &c1, &s1, &l1);
      int c2 = c1, s2 = 0, l2 = 0;
      int t2 = t1 == TOK_EOL ? TOK_EOL : sos_token(r, line, &c2, &s2, &l2);
      int header = 0, typepos = 0, after = 0;
      char *name = nullptr;
      if (t1 == TOK_TYPE && t2 == TOK_DCOLON) {
        header = 1, typepos = s1, after = c2;
      } else if ((t1 == TOK_TYPE || t1 == TOK_WORD) && t2 == TOK_COLON) {
        int c3 = c2, s3 = 0, l3 = 0;
        int t3 = sos_token(r, line, &c3, &s3, &l3);
        int c4 = c3, s4 = 0, l4 = 0;
        int t4 = t3 == TOK_TYPE ? sos_token(r, line, &c4, &s4, &l4) : TOK_EOL;
        if (t3 == TOK_TYPE && t4 == TOK_DCOLON) {
          header = 2, typepos = s3, after = c4;
          line[s1 + l1] = '\0';  // the ':' token follows; the name ends here
          name = line + s1;
        }
      }
      if (header != 0) {
        if (r->nsos >= r->soscap - 1) {
          int st = grow_sets(r);
          if (st != 0) {
            r->status = st;
            return r->status != 0 ? r->status : ZRVERR_NO_MEMORY;
          }
        }
        char type = line[typepos + 1];
        char *one[1] = {name != nullptr ? name : const_cast<char *>(LP_PLACEHOLDER)};
        int st = names_add(r->env, r->sosnames, 1, one);
        if (st != 0) {
          r->status = st;
          return r->status != 0 ? r->status : ZRVERR_NO_MEMORY;
        }
        r->sostype[r->nsos] = type;
        r->sosbeg[r->nsos] = r->nmembers;
        ++r->nsos;
        cursor = after;
      }
    }
    (void)set_start;
    for (;;) {
      int t = sos_token(r, line, &cursor, &start, &len);
      if (t == TOK_EOL) break;
      char save = line[start + len];
      line[start + len] = '\0';
      const char *tok = line + start;
      if (mstate == 1) {
        if (t == TOK_COLON) {
          mstate = 2;
          line[start + len] = save;
          continue;
        }
        mstate = 0;
      }
      if (mstate == 2) {
        if (len == 1 && (cl(r, tok[0]) & (LC_SIGN | LC_SENSE))) {
          lpread_error(r, ZRVERR_BAD_NUMBER, static_cast<long long>(r->lineno), tok);
          return r->status != 0 ? r->status : ZRVERR_NO_MEMORY;
        }
        double w = 0;
        if (lpread_number(r, tok, &w) != 0) return r->status != 0 ? r->status : ZRVERR_NO_MEMORY;
        if (!skipped && r->nmembers > 0) r->soswt[r->nmembers - 1] = w;
        mstate = 0;
        line[start + len] = save;
        continue;
      }
      if (!(cl(r, tok[0]) & LC_NAMESTART)) {
        lpread_error(r, ZRVERR_NO_ID, static_cast<long long>(r->lineno), tok[0]);
        return r->status != 0 ? r->status : ZRVERR_NO_MEMORY;
      }
      int32_t col = names_find(r->cols, tok);
      skipped = col < 0;
      if (skipped) {
        lpread_name_warning(r, tok, 1);
      } else if (r->nsos == 0) {
        // Members before any set header belong to no set.
        skipped = true;
      } else {
        int st = add_member(r, col);
        if (st != 0) {
          r->status = st;
          return r->status != 0 ? r->status : ZRVERR_NO_MEMORY;
        }
      }
      mstate = 1;
      line[start + len] = save;
    }
  }
  return 0;
}

}  // namespace

int lpread_sos(lpreader *r) {
  char *line = r->line;
  int code = LPK_DATA;
  if (line[0] == '\0') code = lpread_next_line(r, LPK_END, 1);
  int mstate = 0;  // 0 member next, 1 a member may take ':', 2 weight next
  bool skipped = false;
  while (code == LPK_DATA) {
    lpsnapshot snap;
    lpread_save(r, &snap);
    int line_mstate = mstate;
    bool line_skipped = skipped;
    int result = sos_line(r, line, &mstate, &skipped);
    if (result != 0) {
      if (!lpread_retry(r, &snap)) return LPK_ERROR;
      mstate = line_mstate;
      skipped = line_skipped;
    }
    code = lpread_next_line(r, LPK_PWL, 1);
  }
  return code;
}

void lpread_sos_default_weights(lpreader *r) {
  int64_t made = 0;
  for (int32_t s = 0; s < r->nsos; ++s) {
    bool zero = true;
    for (int64_t k = r->sosbeg[s]; k < r->sosbeg[s + 1]; ++k)
      if (std::fabs(r->soswt[k]) > 1e-13) zero = false;
    if (!zero) continue;
    for (int64_t k = r->sosbeg[s]; k < r->sosbeg[s + 1]; ++k)
      r->soswt[k] = static_cast<double>(k - r->sosbeg[s] + 1);
    if (made++ < 5)
      lpread_warn(r, "Default weights 1, 2,... generated for set '%.255s'\n", names_get(r->sosnames, s));
  }
  if (made > 5) lpread_warn(r, "Default weight warnings in excess of 5 not printed.\n");
}

// ---------------------------------------------------------------------------------------------
// PWL section.

namespace {

struct pwlcursor {
  int p = 0;
  int keyword = LPK_DATA;  // END or end of input met while reading further lines
};

// Skips blanks, reading further lines; false when the section ended (keyword set) or on error.
bool skip(lpreader *r, pwlcursor *c) {
  for (;;) {
    while (r->line[c->p] == ' ') ++c->p;
    if (r->line[c->p] != '\0') return true;
    int code = lpread_next_line(r, LPK_END, 1);
    c->p = 0;
    if (code != LPK_DATA) {
      c->keyword = code;
      return false;
    }
  }
}

// A word at the cursor into buf (at most 255 bytes); 0, or a printed negative status.
int word(lpreader *r, pwlcursor *c, char *buf) {
  const char *s = r->line + c->p;
  if (!(cl(r, s[0]) & LC_NAMESTART)) return lpread_error(r, ZRVERR_NO_ID, static_cast<long long>(r->lineno), s[0]);
  int cut = 0;
  int n = lpread_copy_name(r, s, buf, &cut);
  if (cut) lpread_warn(r, "Warning, line %lld: '%s' truncated.\n", static_cast<long long>(r->lineno), buf);
  c->p += n;
  return 0;
}

int value(lpreader *r, pwlcursor *c, double *v) {
  if (!skip(r, c)) return r->status != 0 ? r->status : ZRVERR_BAD_PWL;
  const char *s = r->line + c->p;
  int n = lpread_number_run(r, s, 1);
  if (n == 0) {
    char tok[32];
    int k = 0;
    while (k < 31 && s[k] != '\0' && s[k] != ' ') tok[k] = s[k], ++k;
    tok[k] = '\0';
    return lpread_error(r, ZRVERR_BAD_NUMBER, static_cast<long long>(r->lineno), tok);
  }
  char text[64];
  char *big = nullptr;
  char *t = text;
  if (n >= 64) {
    big = static_cast<char *>(mem_alloc(r->env->alloc, static_cast<uint64_t>(n) + 1));
    if (big == nullptr) return ZRVERR_NO_MEMORY;
    t = big;
  }
  std::memcpy(t, s, static_cast<size_t>(n));
  t[n] = '\0';
  int st = lpread_number(r, t, v);
  if (big != nullptr) mem_free(r->env->alloc, &big);
  c->p += n;
  return st;
}

int find_var(lpreader *r, const char *name, int32_t *col) {
  *col = names_find(r->cols, name);
  if (*col < 0) return lpread_error(r, ZRVERR_BAD_ID, static_cast<long long>(r->lineno), name);
  return 0;
}

// One definition; 0, a positive unprinted status or a negative printed one. *started tells
// whether anything of a definition was read.
int pwl_one(lpreader *r, pwlcursor *c, bool *started) {
  pwlrec *w = r->pwl;
  *started = false;
  if (!skip(r, c)) return r->status;
  *started = true;
  char first[256], name[256];
  int st = word(r, c, first);
  if (st != 0) return st;
  if (w->count >= w->cap && (st = pwlrec_grow(r->env, w)) != 0) return st;
  if (!skip(r, c)) return r->status != 0 ? r->status : ZRVERR_BAD_PWL;
  char *label = const_cast<char *>(LP_PLACEHOLDER);
  if (r->line[c->p] == ':') {
    ++c->p;
    std::memcpy(name, first, sizeof(name));
    label = name;
    if (!skip(r, c)) return r->status != 0 ? r->status : ZRVERR_BAD_PWL;
    if ((st = word(r, c, first)) != 0) return st;
    if (!skip(r, c)) return r->status != 0 ? r->status : ZRVERR_BAD_PWL;
  }
  char *one[1] = {label};
  if ((st = names_add(r->env, w->names, 1, one)) != 0) return st;
  int32_t ycol = -1, xcol = -1;
  if ((st = find_var(r, first, &ycol)) != 0) return st;
  if (r->line[c->p] != '=') return ZRVERR_BAD_PWL;
  ++c->p;
  if (!skip(r, c)) return r->status != 0 ? r->status : ZRVERR_BAD_PWL;
  if ((st = word(r, c, first)) != 0) return st;
  if ((st = find_var(r, first, &xcol)) != 0) return st;
  double pre = 0, post = 0;
  if ((st = value(r, c, &pre)) != 0) return st;
  int64_t npts = 0;
  while (skip(r, c) && r->line[c->p] == '(') {
    ++c->p;
    while (w->pointcap <= w->npoints + npts)
      if ((st = pwlrec_grow_points(r->env, w)) != 0) return st;
    double x = 0, y = 0;
    if ((st = value(r, c, &x)) != 0) return st;
    if (!skip(r, c) || r->line[c->p] != ',') return r->status != 0 ? r->status : ZRVERR_BAD_PWL;
    ++c->p;
    if ((st = value(r, c, &y)) != 0) return st;
    if (!skip(r, c) || r->line[c->p] != ')') return r->status != 0 ? r->status : ZRVERR_BAD_PWL;
    ++c->p;
    w->px[w->npoints + npts] = x;
    w->py[w->npoints + npts] = y;
    ++npts;
  }
  if (r->status != 0) return r->status;
  if (npts == 0 || c->keyword != LPK_DATA) return ZRVERR_BAD_PWL;
  if ((st = value(r, c, &post)) != 0) return st;
  int q = c->p;
  while (r->line[q] == ' ') ++q;
  if (r->line[q] != '\0') {
    {
      localenv *env = r->env;
      lpread_error(r, ZRVERR_BAD_CHARACTER);
      (void)env;
    }
    lpread_warn(r,
                "      line %lld: Unexpected character after the definition\n"
                "                 of a piecewise linear constraint.\n",
                static_cast<long long>(r->lineno));
    return -ZRVERR_BAD_CHARACTER;
  }
  int32_t k = w->count;
  w->ycol[k] = ycol;
  w->xcol[k] = xcol;
  w->preslope[k] = pre;
  w->postslope[k] = post;
  w->npoints += npts;
  ++w->count;
  w->start[w->count] = w->npoints;
  c->p = q;
  return 0;
}

}  // namespace

int lpread_pwl(lpreader *r) {
  pwlcursor c;
  for (;;) {
    bool started = false;
    int st = pwl_one(r, &c, &started);
    if (st != 0) {
      r->status = st;
      if (!r->interactive || st == ZRVERR_NO_MEMORY || st == -ZRVERR_NO_MEMORY) return LPK_ERROR;
      localenv *env = r->env;
      {
        tickdummyguard guard(env->ticks);
        if (st > 0) chan_printf(env, env->channels[CHAN_ERROR], "%s", err_format(env, st));
      }
      // The rest of the line goes; the definition in progress is forgotten.
      pwlrec *w = r->pwl;
      if (names_count(w->names) > w->count) names_truncate(w->names, w->count);
      w->npoints = w->start[w->count];
      r->line[0] = '\0';
      c.p = 0;
      lpsnapshot none;
      lpread_save(r, &none);
      lpread_retry(r, &none);
    }
    if (c.keyword != LPK_DATA) return c.keyword;
  }
}

int lpread_finish_names(lpreader *r, namearray *names, const char *kind) {
  int st = names_replace_placeholders(names, '*', nullptr, nullptr, 0, r->env);
  if (st == 0) st = names_warn_repeats(names, kind, nullptr, nullptr, 0, r->env);
  return st;
}
