// Grammar-based LP reader: a longest-match scanner and a recursive-descent parser over the LP
// grammar, filling the same collections as the line-oriented reader. Errors travel back as
// statuses through every level; nothing jumps across frames.
#include <cerrno>
#include <cmath>
#include <cstring>

#include "core/env/env.h"
#include "core/env/status.h"
#include "core/env/ticks.h"
#include "core/problem/names.h"
#include "core/text/chan.h"
#include "core/numtext/numtext.h"
#include "io/lp/lpread_internal.h"
#include "io/stream/stream.h"
#include "io/tok/rowbuf.h"

namespace {

enum tok : int {
  T_EOF = 0,
  T_END = 258,
  T_SUBJECT_TO,
  T_LAZY,
  T_USERCUTS,
  T_BOUNDS,
  T_GENERAL,
  T_BINARY,
  T_SEMI,
  T_SOS,
  T_SOS1,
  T_SOS2,
  T_PWL,
  T_NEWLINE,
  T_LE,
  T_GE,
  T_INF,
  T_MINUS_INF,
  T_FREE,
  T_EQ,
  T_MINUS,
  T_PLUS,
  T_TIMES,
  T_LBRACKET,
  T_RBRACKET_HALF,
  T_RBRACKET,
  T_SQUARE,
  T_OTHER,
  T_SENSE,
  T_NUMBER,
  T_NAME,
  T_LABEL,
  T_COEF_TERM,
  T_SOS_MEMBER,
  T_INDICATOR,
  T_POINT,
};

struct token {
  int kind = T_EOF;
  int64_t start = 0, len = 0;  // text in the input
  int64_t line = 1;            // scanner line after the token
  double num = 0, num2 = 0;    // number, coefficient or weight; point x and y
  int64_t name = 0, namelen = 0;
  int flag = 0, arrow = 0;     // sense or complemented flag; arrow kind
  bool bad = false;            // a number that could not be converted
};

struct gram {
  lpreader *r;
  const char *in = nullptr;
  int64_t size = 0;
  int64_t pos = 0;
  int64_t line = 1;
  bool second = false;
  token look[16];
  int nlook = 0;
  int section = -1;  // 0 subject to, 1 lazy, 2 user cuts
  int status = 0;
  char label[256];
  bool haslabel = false;
};

// ---------------------------------------------------------------------------------------------
// Scanner.

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\f' || c == '\r'; }
bool name_first(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c != 0 && std::strchr("!\"#$%&'(),;?@_{}~`", c));
}
bool name_next(unsigned char c) { return name_first(c) || (c >= '0' && c <= '9') || c == '.'; }
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

struct scan {
  const char *s;
  int64_t n;
  char at(int64_t i) const { return i < n ? s[i] : '\0'; }
  int64_t name(int64_t i) const {
    if (!name_first(static_cast<unsigned char>(at(i)))) return -1;
    int64_t k = i + 1;
    while (k < n && name_next(static_cast<unsigned char>(s[k]))) ++k;
    return k;
  }
  int64_t num(int64_t i) const {
    int64_t k = i;
    bool digits = false;
    while (k < n && s[k] >= '0' && s[k] <= '9') ++k, digits = true;
    if (at(k) == '.') {
      int64_t f = k + 1;
      bool fd = false;
      while (f < n && s[f] >= '0' && s[f] <= '9') ++f, fd = true;
      if (!digits && !fd) return -1;
      k = f;
    } else if (!digits) {
      return -1;
    }
    if (at(k) == 'e' || at(k) == 'E') {
      int64_t e = k + 1;
      if (at(e) == '+' || at(e) == '-') ++e;
      int64_t d = e;
      while (d < n && s[d] >= '0' && s[d] <= '9') ++d;
      if (d > e) k = d;
    }
    return k;
  }
  int64_t sp(int64_t i) const {
    while (at(i) == ' ') ++i;
    return i;
  }
  int64_t filler(int64_t i) const {
    for (;;) {
      char c = at(i);
      if (is_blank(c) || c == '\n') {
        ++i;
      } else if (c == '\\') {
        while (i < n && s[i] != '\n') ++i;
      } else {
        return i;
      }
    }
  }
  // Case-insensitive word at i; end or -1.
  int64_t word(int64_t i, const char *w) const {
    for (; *w != '\0'; ++w, ++i)
      if (lower(at(i)) != *w) return -1;
    return i;
  }
};

void scan_token(gram *g, token *t) {
  scan sc{g->in, g->size};
  for (;;) {
    int64_t p = g->pos;
    if (p >= g->size) {
      t->kind = T_EOF;
      t->start = p, t->len = 0, t->line = g->line;
      return;
    }
    char c = g->in[p];
    if (c == '\\') {
      while (g->pos < g->size && g->in[g->pos] != '\n') ++g->pos;
      continue;
    }
    if (is_blank(c)) {
      ++g->pos;
      continue;
    }
    // Longest match; on equal lengths the earlier rule wins.
    int best = 0;
    int64_t bestend = p + 1;
    int bestrule = 48;
    auto offer = [&](int rule, int64_t end, int kind) {
      if (end < 0) return;
      if (end > bestend || (end == bestend && rule < bestrule)) bestend = end, bestrule = rule, best = kind;
    };
    best = T_OTHER;
    for (const char *w : {"min", "minimize", "minimum"}) offer(3, sc.word(p, w) < 0 ? -1 : sc.filler(sc.word(p, w)), T_SENSE);
    for (const char *w : {"max", "maximize", "maximum"}) offer(4, sc.word(p, w) < 0 ? -1 : sc.filler(sc.word(p, w)), T_SENSE);
    offer(5, sc.word(p, "end"), T_END);
    auto filled = [&](int64_t e) { return e < 0 ? -1 : sc.filler(e); };
    offer(6, filled(sc.word(p, "subject to")), T_SUBJECT_TO);
    offer(7, filled(sc.word(p, "st")), T_SUBJECT_TO);
    offer(7, filled(sc.word(p, "s.t.")), T_SUBJECT_TO);
    offer(8, filled(sc.word(p, "such that")), T_SUBJECT_TO);
    offer(9, filled(sc.word(p, "lazy constraints")), T_LAZY);
    offer(10, filled(sc.word(p, "user cuts")), T_USERCUTS);
    for (const char *w : {"bound", "bounds"}) offer(11, sc.word(p, w), T_BOUNDS);
    for (const char *w : {"gen", "general", "generals"}) offer(12, sc.word(p, w), T_GENERAL);
    for (const char *w : {"int", "integer", "integers"}) offer(13, sc.word(p, w), T_GENERAL);
    for (const char *w : {"bin", "binary", "binaries"}) offer(14, sc.word(p, w), T_BINARY);
    for (const char *w : {"semi", "semis", "semi-continuous"}) offer(15, sc.word(p, w), T_SEMI);
    offer(16, sc.word(p, "sos"), T_SOS);
    if (c == 'S' && (sc.at(p + 1) == '1' || sc.at(p + 1) == '2')) {
      int64_t q = sc.sp(p + 2);
      if (sc.at(q) == ':' && sc.at(q + 1) == ':') offer(sc.at(p + 1) == '1' ? 17 : 18, q + 2, sc.at(p + 1) == '1' ? T_SOS1 : T_SOS2);
    }
    offer(19, sc.word(p, "free"), T_FREE);
    {
      int64_t q = c == '+' ? p + 1 : p;
      for (const char *w : {"inf", "infinity"}) offer(20, sc.word(q, w), T_INF);
      if (c == '-')
        for (const char *w : {"inf", "infinity"}) offer(21, sc.word(p + 1, w), T_MINUS_INF);
    }
    int64_t num = sc.num(p);
    offer(22, num, T_NUMBER);
    if (num >= 0 && !g->second) offer(23, sc.name(sc.sp(num)), T_COEF_TERM);
    int64_t nm = sc.name(p);
    if (nm >= 0) {
      int64_t q = sc.sp(nm);
      if (sc.at(q) == ':') {
        int64_t v = sc.sp(q + 1);
        if (g->second) {
          int64_t w = sc.at(v) == '-' ? v + 1 : v;
          int64_t e = sc.num(w);
          if (e >= 0) offer(24, sc.filler(e), T_SOS_MEMBER);
        }
        offer(27, sc.filler(q + 1), T_LABEL);
      }
      if (sc.at(q) == '=') {
        int64_t v = sc.sp(q + 1);
        int64_t after0 = sc.at(v) == '0' ? sc.sp(v + 1) : v;
        int64_t after1 = sc.at(v) == '1' ? sc.sp(v + 1) : -1;
        struct arrowform {
          const char *text;
          int rule0, rule1;
        } forms[] = {{"->", 28, 29}, {"<->", 30, 31}, {"<-", 32, 33}};
        for (const auto &f : forms) {
          int64_t e0 = sc.word(after0, f.text);
          if (e0 >= 0) offer(f.rule0, sc.filler(e0), T_INDICATOR);
          if (after1 >= 0) {
            int64_t e1 = sc.word(after1, f.text);
            if (e1 >= 0) offer(f.rule1, sc.filler(e1), T_INDICATOR);
          }
        }
      }
      offer(34, nm, T_NAME);
    }
    offer(25, sc.word(p, "pwl"), T_PWL);
    // Breakpoint coordinates may be negative, as the writer writes them: an optional '-' before
    // each number.
    if (g->second && c == '(') {
      int64_t q = sc.sp(p + 1);
      if (sc.at(q) == '-') ++q;
      int64_t e = sc.num(q);
      if (e >= 0 && sc.at(sc.sp(e)) == ',') {
        int64_t q2 = sc.sp(sc.sp(e) + 1);
        if (sc.at(q2) == '-') ++q2;
        int64_t e2 = sc.num(q2);
        if (e2 >= 0 && sc.at(sc.sp(e2)) == ')') offer(26, sc.filler(sc.sp(e2) + 1), T_POINT);
      }
    }
    switch (c) {
      case '=': {
        offer(35, p + 1, T_EQ);
        int64_t q = sc.sp(p + 1);
        if (sc.at(q) == '<') offer(44, q + 1, T_LE);
        if (sc.at(q) == '>') offer(46, q + 1, T_GE);
        break;
      }
      case '-': offer(36, p + 1, T_MINUS); break;
      case '+': offer(37, p + 1, T_PLUS); break;
      case '*': offer(38, p + 1, T_TIMES); break;
      case '[': offer(39, sc.filler(p + 1), T_LBRACKET); break;
      case ']': {
        offer(40, sc.filler(p + 1), T_RBRACKET);
        int64_t q = sc.sp(p + 1);
        if (sc.at(q) == '/') {
          q = sc.sp(q + 1);
          if (sc.at(q) == '2') offer(41, sc.filler(q + 1), T_RBRACKET_HALF);
        }
        break;
      }
      case '^': {
        int64_t q = sc.sp(p + 1);
        if (sc.at(q) == '2') offer(42, q + 1, T_SQUARE);
        break;
      }
      case '<': case '>': {
        offer(c == '<' ? 43 : 45, p + 1, c == '<' ? T_LE : T_GE);
        int64_t q = sc.sp(p + 1);
        if (sc.at(q) == '=') offer(c == '<' ? 43 : 45, q + 1, c == '<' ? T_LE : T_GE);
        break;
      }
      case '\n': offer(47, p + 1, T_NEWLINE); break;
      default: break;
    }
    t->kind = best;
    t->start = p;
    t->len = bestend - p;
    t->bad = false;
    for (int64_t k = p; k < bestend; ++k) g->line += g->in[k] == '\n';
    t->line = g->line;
    g->pos = bestend;
    const char *s = g->in + p;
    auto convert = [&](const char *text, double *v) {
      char *end = nullptr;
      int saved = errno_get();
      errno_set(0);
      *v = num_from_text(text, &end);
      if (end == text || errno_get() != 0) t->bad = true, *v = 0;
      errno_set(saved);
      return end;
    };
    switch (best) {
      case T_SENSE: t->flag = bestrule == 3 ? 1 : -1; break;
      case T_SOS: case T_PWL: g->second = true; break;
      case T_NUMBER: convert(s, &t->num); break;
      case T_COEF_TERM: {
        if (s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
          t->num = 0;
          t->name = p + 1;
        } else {
          const char *e = convert(s, &t->num);
          int64_t q = sc.sp(e - g->in);
          t->name = q;
        }
        t->namelen = sc.name(t->name) - t->name;
        break;
      }
      case T_SOS_MEMBER: case T_LABEL: {
        t->name = p;
        t->namelen = nm - p;
        if (best == T_SOS_MEMBER) convert(g->in + sc.sp(sc.sp(nm) + 1), &t->num);
        break;
      }
      case T_INDICATOR:
        t->name = p;
        t->namelen = nm - p;
        t->flag = bestrule % 2 == 0 ? 1 : 0;  // even rules act on value 0
        t->arrow = bestrule <= 29 ? 1 : bestrule <= 31 ? 3 : 2;
        break;
      case T_NAME: t->name = p, t->namelen = nm - p; break;
      case T_POINT: {
        const char *q = g->in + sc.sp(p + 1);
        const bool negx = *q == '-';
        const char *e = convert(q + (negx ? 1 : 0), &t->num);
        q = g->in + sc.sp(sc.sp(e - g->in) + 1);
        const bool negy = *q == '-';
        convert(q + (negy ? 1 : 0), &t->num2);
        if (negx) t->num = -t->num;
        if (negy) t->num2 = -t->num2;
        break;
      }
      default: break;
    }
    return;
  }
}

token &peek(gram *g, int k = 0) {
  while (g->nlook <= k) scan_token(g, &g->look[g->nlook++]);
  return g->look[k];
}

token take(gram *g) {
  token t = peek(g);
  for (int i = 1; i < g->nlook; ++i) g->look[i - 1] = g->look[i];
  --g->nlook;
  return t;
}

// ---------------------------------------------------------------------------------------------
// Errors.

int syntax_error(gram *g) {
  if (g->status != 0) return g->status;
  token &t = peek(g);
  char text[64];
  int64_t n = t.len < 63 ? t.len : 63;
  std::memcpy(text, g->in + t.start, static_cast<size_t>(n));
  text[n] = '\0';
  localenv *env = g->r->env;
  tickdummyguard guard(env->ticks);
  chan_printf(env, env->channels[CHAN_ERROR], err_format(env, ZRVERR_LP_SYNTAX), static_cast<int>(t.line), text);
  return g->status = -ZRVERR_LP_SYNTAX;
}

int line_error(gram *g, int code) {
  localenv *env = g->r->env;
  tickdummyguard guard(env->ticks);
  chan_printf(env, env->channels[CHAN_ERROR], err_format(env, code), static_cast<long long>(peek(g).line - 1));
  return g->status = -code;
}

bool is(gram *g, int kind, int k = 0) { return peek(g, k).kind == kind; }

int expect(gram *g, int kind, token *out = nullptr) {
  // A number that could not be converted is reported at itself.
  if (!is(g, kind) || peek(g).bad) return syntax_error(g);
  token t = take(g);
  if (out != nullptr) *out = t;
  return 0;
}

int newlines(gram *g) {
  if (!is(g, T_NEWLINE)) return syntax_error(g);
  while (is(g, T_NEWLINE)) take(g);
  return 0;
}

// ---------------------------------------------------------------------------------------------
// Semantic actions.

int column(gram *g, int64_t name, int64_t len, int32_t *col) {
  char buf[256];
  int64_t n = len < 255 ? len : 255;
  std::memcpy(buf, g->in + name, static_cast<size_t>(n));
  buf[n] = '\0';
  int st = 0;
  *col = names_find_or_add(g->r->env, g->r->cols, buf, &st);
  if (st != 0 || *col < 0) return g->status = st != 0 ? st : ZRVERR_NO_MEMORY;
  return 0;
}

int add_entry(gram *g, rowbuf *b, int32_t col, double v) {
  if (b->nentries >= b->entrycap) {
    int st = rowbuf_grow_entries(g->r->env, b, nullptr, nullptr);
    if (st != 0) return g->status = st;
  }
  b->index[b->nentries] = col;
  b->value[b->nentries++] = v;
  return 0;
}

int open_row(gram *g, rowbuf *b) {
  if (b->nrows >= b->rowcap) {
    int st = rowbuf_grow_rows(g->r->env, b);
    if (st != 0) return g->status = st;
  }
  b->begin[b->nrows] = b->nentries;
  return 0;
}

int close_row(gram *g, rowbuf *b, char sense, double rhs) {
  b->sense[b->nrows] = sense;
  b->rhs[b->nrows] = rhs;
  ++b->nrows;
  b->begin[b->nrows] = b->nentries;
  char *one[1] = {g->haslabel ? g->label : const_cast<char *>(LP_PLACEHOLDER)};
  g->haslabel = false;
  int st = names_add(g->r->env, b->names, 1, one);
  return st != 0 ? g->status = st : 0;
}

void set_label(gram *g, const token &t) {
  int64_t n = t.namelen < 255 ? t.namelen : 255;
  std::memcpy(g->label, g->in + t.name, static_cast<size_t>(n));
  g->label[n] = '\0';
  g->haslabel = true;
}

// ---------------------------------------------------------------------------------------------
// Parser.

bool is_sign(gram *g, int k = 0) { return is(g, T_MINUS, k) || is(g, T_PLUS, k); }
bool is_term(gram *g, int k = 0) { return is(g, T_NAME, k) || is(g, T_COEF_TERM, k); }

// sign ::= (MINUS | PLUS) {NEWLINE}; +1 or -1.
double sign(gram *g) {
  double s = take(g).kind == T_MINUS ? -1.0 : 1.0;
  while (is(g, T_NEWLINE)) take(g);
  return s;
}

// Index of the first token after a sign and its newlines, from position k.
int after_sign(gram *g, int k) {
  ++k;
  while (k < 15 && is(g, T_NEWLINE, k)) ++k;
  return k;
}

int term(gram *g, double factor, int32_t *col, double *coef) {
  token t = take(g);
  if (t.bad) return syntax_error(g);
  *coef = factor * (t.kind == T_COEF_TERM ? t.num : 1.0);
  return column(g, t.name, t.namelen, col);
}

// linear ::= [sign] term {NEWLINE | sign term}; each term goes to the row (or objective) b.
int linear(gram *g, rowbuf *b) {
  double s = 1.0;
  if (is_sign(g)) s = sign(g);
  if (!is_term(g)) return syntax_error(g);
  for (;;) {
    int32_t col = -1;
    double v = 0;
    if (term(g, s, &col, &v) != 0 || add_entry(g, b, col, v) != 0) return g->status;
    for (;;) {
      if (is(g, T_NEWLINE)) {
        take(g);
        continue;
      }
      break;
    }
    if (is_sign(g) && is_term(g, after_sign(g, 0))) {
      s = sign(g);
      continue;
    }
    return 0;
  }
}

// qterms up to and including the closing bracket; returns the closing token kind.
int bracket(gram *g, lpqterms *q, double outer, int *closing) {
  if (expect(g, T_LBRACKET) != 0) return g->status;
  int64_t first = q->count;
  bool start = true;
  for (;;) {
    if (is(g, T_RBRACKET) || is(g, T_RBRACKET_HALF)) {
      *closing = take(g).kind;
      for (int64_t k = first; k < q->count; ++k) q->value[k] *= outer;
      return 0;
    }
    if (is(g, T_NEWLINE) && !start) {
      take(g);
      continue;
    }
    double s = 1.0;
    if (is_sign(g)) s = sign(g);
    else if (!start) return syntax_error(g);
    start = false;
    if (!is_term(g)) return syntax_error(g);
    int32_t a = -1, b = -1;
    double ca = 0, cb = 1;
    if (term(g, s, &a, &ca) != 0) return g->status;
    if (is(g, T_SQUARE)) {
      take(g);
      b = a;
    } else if (is(g, T_TIMES)) {
      take(g);
      if (!is_term(g)) return syntax_error(g);
      // The second factor's coefficient multiplies the term too.
      if (term(g, 1.0, &b, &cb) != 0) return g->status;
    } else {
      return syntax_error(g);
    }
    int st = lpqterms_add(g->r->env, q, b, a, ca * cb);
    if (st != 0) return g->status = st;
  }
}

int objective(gram *g, lpmodel *out) {
  lpreader *r = g->r;
  token t;
  if (expect(g, T_SENSE, &t) != 0) return g->status;
  out->objsen = t.flag;
  rowbuf *b = r->rows;
  b->begin[0] = 0;
  if (is(g, T_LABEL)) {
    token l = take(g);
    int64_t n = l.namelen < 255 ? l.namelen : 255;
    std::memcpy(r->objname, g->in + l.name, static_cast<size_t>(n));
    r->objname[n] = '\0';
    r->haveobjname = 1;
  }
  auto constant = [&](double s) -> int {
    token c;
    if (expect(g, T_NUMBER, &c) != 0) return g->status;
    out->objconst = s * c.num;
    return newlines(g);
  };
  auto oquad = [&](double s) -> int {
    int closing = 0;
    return bracket(g, r->qobj, s, &closing);
  };
  if (is(g, T_NUMBER)) return constant(1.0);
  if (is_sign(g) && is(g, T_NUMBER, after_sign(g, 0))) return constant(sign(g));
  if (is(g, T_LBRACKET)) {
    if (oquad(1.0) != 0) return g->status;
    if (is_sign(g)) return constant(sign(g));
    return 0;
  }
  if (is_sign(g) || is_term(g)) {
    if (linear(g, b) != 0) return g->status;
    if (is_sign(g)) {
      double s = sign(g);
      if (is(g, T_NUMBER)) return constant(s);
      if (oquad(s) != 0) return g->status;
      if (is_sign(g)) return constant(sign(g));
    }
  }
  return 0;
}

int relation(gram *g, char *sense, double *rhs) {
  token op = take(g);
  *sense = op.kind == T_LE ? 'L' : op.kind == T_GE ? 'G' : 'E';
  double s = 1.0;
  if (is_sign(g)) s = sign(g);
  token n;
  if (expect(g, T_NUMBER, &n) != 0) return g->status;
  *rhs = s * n.num;
  return 0;
}

bool is_relop(gram *g) { return is(g, T_LE) || is(g, T_GE) || is(g, T_EQ); }

int row(gram *g) {
  lpreader *r = g->r;
  if (is(g, T_LABEL)) set_label(g, take(g));
  rowbuf *target = g->section == 1 ? r->lazy : g->section == 2 ? r->cuts : r->rows;
  char sense = 'E';
  double rhs = 0;
  if (is(g, T_INDICATOR)) {
    token ind = take(g);
    rowbuf *b = r->ind;
    if (open_row(g, b) != 0) return g->status;
    int32_t col = -1;
    if (column(g, ind.name, ind.namelen, &col) != 0) return g->status;
    b->first[b->nrows] = col;
    b->second[b->nrows] = ind.flag ? -ind.arrow : ind.arrow;
    if (!is_relop(g) && linear(g, b) != 0) return g->status;
    if (!is_relop(g)) return syntax_error(g);
    if (relation(g, &sense, &rhs) != 0) return g->status;
    if (newlines(g) != 0) return g->status;
    if (g->section != 0) return line_error(g, ZRVERR_BAD_INDICATOR);
    return close_row(g, b, sense, rhs);
  }
  if (open_row(g, target) != 0) return g->status;
  bool quad = false;
  double outer = 1.0;
  if (is(g, T_LBRACKET)) {
    quad = true;
  } else if (!is_relop(g)) {
    if (linear(g, target) != 0) return g->status;
    if (is_sign(g)) {
      outer = sign(g);
      if (!is(g, T_LBRACKET)) return syntax_error(g);
      quad = true;
    }
  }
  if (quad) {
    int closing = 0;
    if (bracket(g, r->qrow, outer, &closing) != 0) return g->status;
    if (closing != T_RBRACKET) return syntax_error(g);
  }
  if (!is_relop(g)) return syntax_error(g);
  if (relation(g, &sense, &rhs) != 0 || newlines(g) != 0) return g->status;
  if (quad && g->section != 0) return line_error(g, ZRVERR_Q_IN_CONSTRAINT);
  if (close_row(g, target, sense, rhs) != 0) return g->status;
  if (quad && r->qrow->count > 0) {
    int st = lpread_qcon_add(r, target, r->qrow);
    if (st != 0) return g->status = st;
  }
  r->qrow->count = 0;
  return 0;
}

bool row_start(gram *g) {
  int k = peek(g).kind;
  return k == T_LABEL || k == T_INDICATOR || k == T_NAME || k == T_COEF_TERM || k == T_MINUS || k == T_PLUS ||
         k == T_LBRACKET || k == T_LE || k == T_GE || k == T_EQ;
}

int bound_store(gram *g, int32_t col, char kind, double v) {
  lpreader *r = g->r;
  if (r->nbounds >= r->boundcap) {
    int64_t cap = r->boundcap < 60000 ? 2 * r->boundcap + 1 : r->boundcap + 60000;
    if (mem_resize(r->env->alloc, &r->bcol, cap) || mem_resize(r->env->alloc, &r->bkind, cap) ||
        mem_resize(r->env->alloc, &r->bval, cap))
      return g->status = ZRVERR_NO_MEMORY;
    r->boundcap = cap;
  }
  r->bcol[r->nbounds] = col;
  r->bkind[r->nbounds] = kind;
  r->bval[r->nbounds++] = v;
  return 0;
}

int value(gram *g, double *v) {
  if (is(g, T_INF)) return take(g), *v = 1e20, 0;
  if (is(g, T_MINUS_INF)) return take(g), *v = -1e20, 0;
  double s = 1.0;
  if (is_sign(g)) s = sign(g);
  token n;
  if (expect(g, T_NUMBER, &n) != 0) return g->status;
  *v = s * n.num;
  return 0;
}

int bound_line(gram *g) {
  int32_t col = -1;
  if (is(g, T_NAME)) {
    token n = take(g);
    if (column(g, n.name, n.namelen, &col) != 0) return g->status;
    if (is(g, T_FREE)) {
      take(g);
      if (bound_store(g, col, 'L', -1e20) || bound_store(g, col, 'U', 1e20)) return g->status;
      return newlines(g);
    }
    if (!is_relop(g)) return syntax_error(g);
    int op = take(g).kind;
    double v = 0;
    if (value(g, &v) != 0) return g->status;
    if (bound_store(g, col, op == T_LE ? 'U' : op == T_GE ? 'L' : 'B', v) != 0) return g->status;
    return newlines(g);
  }
  double v1 = 0;
  if (value(g, &v1) != 0) return g->status;
  if (!is_relop(g)) return syntax_error(g);
  int op1 = take(g).kind;
  token n;
  if (expect(g, T_NAME, &n) != 0 || column(g, n.name, n.namelen, &col) != 0) return g->status;
  if (bound_store(g, col, op1 == T_LE ? 'L' : op1 == T_GE ? 'U' : 'B', v1) != 0) return g->status;
  if (is_relop(g)) {
    int op2 = take(g).kind;
    double v2 = 0;
    if (value(g, &v2) != 0) return g->status;
    if (bound_store(g, col, op2 == T_LE ? 'U' : op2 == T_GE ? 'L' : 'B', v2) != 0) return g->status;
  }
  return newlines(g);
}

int name_list(gram *g, char kind) {
  lpreader *r = g->r;
  while (is(g, T_NAME) || is(g, T_NEWLINE)) {
    token t = take(g);
    if (t.kind == T_NEWLINE) continue;
    int32_t col = -1;
    if (column(g, t.name, t.namelen, &col) != 0) return g->status;
    if (r->ntypes >= r->typecap) {
      int64_t cap = r->typecap < 60000 ? 2LL * r->typecap + 1 : r->typecap + 60000LL;
      if (cap > INT32_MAX) return g->status = ZRVERR_LIMITS_TOO_BIG;
      if (mem_resize(r->env->alloc, &r->tcol, cap) || mem_resize(r->env->alloc, &r->tkind, cap))
        return g->status = ZRVERR_NO_MEMORY;
      r->typecap = static_cast<int32_t>(cap);
    }
    r->tcol[r->ntypes] = col;
    r->tkind[r->ntypes++] = kind;
  }
  return 0;
}

int sos_section(gram *g) {
  lpreader *r = g->r;
  take(g);
  if (newlines(g) != 0) return g->status;
  int st = 0;
  r->sosnames = names_create(r->env, 100, 1700, 's', 0, &st);
  if (r->sosnames == nullptr) return g->status = st != 0 ? st : ZRVERR_NO_MEMORY;
  r->soscap = 0;
  while (is(g, T_LABEL) || is(g, T_SOS1) || is(g, T_SOS2)) {
    if (is(g, T_LABEL)) set_label(g, take(g));
    if (!is(g, T_SOS1) && !is(g, T_SOS2)) return syntax_error(g);
    char type = take(g).kind == T_SOS1 ? '1' : '2';
    if (r->nsos + 1 >= r->soscap) {
      int32_t cap = r->soscap < 16 ? 32 : r->soscap * 2;
      if (mem_resize(r->env->alloc, &r->sostype, cap) ||
          mem_resize(r->env->alloc, &r->sosbeg, static_cast<uint64_t>(cap) + 1))
        return g->status = ZRVERR_NO_MEMORY;
      r->soscap = cap;
    }
    r->sostype[r->nsos] = type;
    r->sosbeg[r->nsos] = r->nmembers;
    char *one[1] = {g->haslabel ? g->label : const_cast<char *>(LP_PLACEHOLDER)};
    g->haslabel = false;
    if ((st = names_add(r->env, r->sosnames, 1, one)) != 0) return g->status = st;
    ++r->nsos;
    if (is(g, T_NEWLINE)) {
      if (newlines(g) != 0) return g->status;
      continue;
    }
    if (!is(g, T_SOS_MEMBER)) return syntax_error(g);
    while (is(g, T_SOS_MEMBER)) {
      token m = take(g);
      if (m.bad) return syntax_error(g);
      int32_t col = -1;
      if (column(g, m.name, m.namelen, &col) != 0) return g->status;
      if (r->nmembers >= r->membercap) {
        int64_t cap = r->membercap < 64 ? 128 : 2 * r->membercap;
        if (mem_resize(r->env->alloc, &r->sosind, cap) || mem_resize(r->env->alloc, &r->soswt, cap))
          return g->status = ZRVERR_NO_MEMORY;
        r->membercap = cap;
      }
      r->sosind[r->nmembers] = col;
      r->soswt[r->nmembers++] = m.num;
    }
  }
  if (r->soscap > 0) r->sosbeg[r->nsos] = r->nmembers;
  return 0;
}

int pwl_section(gram *g) {
  lpreader *r = g->r;
  take(g);
  if (newlines(g) != 0) return g->status;
  int st = 0;
  r->pwl = pwlrec_create(r->env, 100, 1000, &st);
  if (r->pwl == nullptr) return g->status = st;
  pwlrec *w = r->pwl;
  while (is(g, T_LABEL) || is(g, T_NAME)) {
    if (is(g, T_LABEL)) set_label(g, take(g));
    token y, x;
    if (expect(g, T_NAME, &y) != 0 || expect(g, T_EQ) != 0 || expect(g, T_NAME, &x) != 0) return g->status;
    while (is(g, T_NEWLINE)) take(g);
    double pre = 0, post = 0;
    double s = is_sign(g) ? sign(g) : 1.0;
    token n;
    if (expect(g, T_NUMBER, &n) != 0) return g->status;
    pre = s * n.num;
    while (is(g, T_NEWLINE)) take(g);
    if (!is(g, T_POINT)) return syntax_error(g);
    int64_t first = w->npoints;
    while (is(g, T_POINT)) {
      token p = take(g);
      if (p.bad) return syntax_error(g);
      while (w->pointcap <= w->npoints)
        if ((st = pwlrec_grow_points(r->env, w)) != 0) return g->status = st;
      w->px[w->npoints] = p.num;
      w->py[w->npoints++] = p.num2;
    }
    (void)first;
    s = is_sign(g) ? sign(g) : 1.0;
    if (expect(g, T_NUMBER, &n) != 0) return g->status;
    post = s * n.num;
    if (newlines(g) != 0) return g->status;
    if (w->count >= w->cap && (st = pwlrec_grow(r->env, w)) != 0) return g->status = st;
    int32_t yc = -1, xc = -1;
    if (column(g, y.name, y.namelen, &yc) != 0 || column(g, x.name, x.namelen, &xc) != 0) return g->status;
    char *one[1] = {g->haslabel ? g->label : const_cast<char *>(LP_PLACEHOLDER)};
    g->haslabel = false;
    if ((st = names_add(r->env, w->names, 1, one)) != 0) return g->status = st;
    w->ycol[w->count] = yc;
    w->xcol[w->count] = xc;
    w->preslope[w->count] = pre;
    w->postslope[w->count] = post;
    ++w->count;
    w->start[w->count] = w->npoints;
  }
  return 0;
}

int parse(gram *g, lpmodel *out) {
  while (is(g, T_NEWLINE)) take(g);
  if (objective(g, out) != 0) return g->status;
  lpreader *r = g->r;
  r->objcols = names_count(r->cols);
  double *o = nullptr;
  int st = mem_resize(r->env->alloc, &o, r->objcols);
  if (st != 0) return g->status = st;
  out->obj = o;
  for (int32_t j = 0; j < r->objcols; ++j) out->obj[j] = 0.0;
  // Repeated objective terms add up.
  for (int64_t k = 0; k < r->rows->nentries; ++k) out->obj[r->rows->index[k]] += r->rows->value[k];
  if (r->haveobjname) std::memcpy(out->objname, r->objname, sizeof(out->objname));
  rowbuf_clear(r->rows);
  while (is(g, T_SUBJECT_TO) || is(g, T_LAZY) || is(g, T_USERCUTS)) {
    int k = take(g).kind;
    g->section = k == T_SUBJECT_TO ? 0 : k == T_LAZY ? 1 : 2;
    while (row_start(g))
      if (row(g) != 0) return g->status;
  }
  if (is(g, T_BOUNDS)) {
    take(g);
    if (newlines(g) != 0) return g->status;
    while (is(g, T_NAME) || is(g, T_NUMBER) || is(g, T_INF) || is(g, T_MINUS_INF) || is_sign(g))
      if (bound_line(g) != 0) return g->status;
  }
  const struct {
    int kind;
    char letter;
  } types[] = {{T_BINARY, 'B'}, {T_GENERAL, 'G'}, {T_SEMI, 'S'}};
  for (const auto &t : types) {
    if (!is(g, t.kind)) continue;
    take(g);
    if (newlines(g) != 0 || name_list(g, t.letter) != 0) return g->status;
  }
  if (is(g, T_SOS) && sos_section(g) != 0) return g->status;
  if (is(g, T_PWL) && pwl_section(g) != 0) return g->status;
  return expect(g, T_END);
}

// The whole input as UTF-8 text.
int slurp(localenv *env, encstream *s, char **text, int64_t *size) {
  int64_t cap = 1 << 16, n = 0;
  char *buf = static_cast<char *>(mem_alloc(env->alloc, static_cast<uint64_t>(cap)));
  if (buf == nullptr) return ZRVERR_NO_MEMORY;
  for (;;) {
    if (cap - n < (1 << 15)) {
      if (cap > INT64_MAX / 4) {
        mem_free(env->alloc, &buf);
        return ZRVERR_LIMITS_TOO_BIG;
      }
      void *p = mem_realloc(env->alloc, buf, static_cast<uint64_t>(cap) * 2);
      if (p == nullptr) {
        mem_free(env->alloc, &buf);
        return ZRVERR_NO_MEMORY;
      }
      buf = static_cast<char *>(p);
      cap *= 2;
    }
    uint64_t got = 0;
    int st = iodev_read_until(buf + n, static_cast<uint64_t>(cap - n), &got, s, -1);
    if (st != 0) {
      mem_free(env->alloc, &buf);
      return st;
    }
    if (got == 0) break;
    n += static_cast<int64_t>(got);
    tick_env_charge(env, got);
  }
  buf[n] = '\0';
  *text = buf;
  *size = n;
  return 0;
}

}  // namespace

int lpgram_read(localenv *env, encstream *stream, int want, lpmodel *out) {
  if (env == nullptr) return ZRVERR_NO_ENVIRONMENT;
  if (out == nullptr || stream == nullptr) return ZRVERR_NULL_POINTER;
  std::memset(out, 0, sizeof(*out));
  lpreader r{};
  r.env = env;
  r.stream = stream;
  int st = lpread_setup(&r, out);
  char *text = nullptr;
  int64_t size = 0;
  if (st == 0) st = slurp(env, stream, &text, &size);
  if (st == 0) {
    mem_free(env->alloc, &r.line);
    gram g{};
    g.r = &r;
    g.in = text;
    g.size = size;
    r.target = r.rows;
    st = parse(&g, out);
    if (st == 0 && g.status != 0) st = g.status;
    if (st == 0 && r.nsos > 0) {
      st = lpread_finish_names(&r, r.sosnames, "SOS");
    }
    if (st == 0 && r.pwl != nullptr && r.pwl->count > 0) st = lpread_finish_names(&r, r.pwl->names, "PWL");
    if (st == 0) st = lpread_assemble(&r, want, out, nullptr);
    if (st == 0) {
      bool any = false;
      for (int32_t j = 0; j < out->ncols && !any; ++j) any = out->obj[j] != 0.0;
      for (int64_t k = 0; k < out->qnz && !any; ++k) any = out->qval[k] != 0.0;
      if (!any) out->objsen = 1;  // an empty objective is minimised
      if (out->ctype != nullptr) {
        bool typed = false;
        for (int32_t j = 0; j < out->ncols && !typed; ++j) typed = out->ctype[j] != 'C';
        if (!typed) mem_free(env->alloc, &out->ctype);
      }
    }
  }
  mem_free(env->alloc, &text);
  lpread_reader_free(&r);
  if (st != 0) lpmodel_free(env, out);
  return st;
}
