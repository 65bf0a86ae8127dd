// The LP writer: names made acceptable to the format (or replaced by generic or annotated ones),
// the header, the sections in their order and the final "End". The problem itself is never
// changed: the names written are built beside it.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/env/env.h"
#include "core/env/status.h"
#include "core/env/ticks.h"
#include "core/params/params.h"
#include "core/problem/cache.h"
#include "core/problem/names.h"
#include "core/problem/probrec.h"
#include "core/queries/queries.h"
#include "core/text/chan.h"
#include "core/numtext/numtext.h"
#include "io/lp/lpwrite_internal.h"
#include "io/stream/stream.h"
#include "io/tok/tok.h"
#include "mip/model/mipmodel.h"
#include "mip/support/mipsup.h"

namespace {

// A list of names owned by the writer: pointers into one store.
struct namelist {
  char **ptr = nullptr;
  char *store = nullptr;
  int32_t count = 0;
};

void namelist_free(localenv *env, namelist *l) {
  mem_free(env->alloc, &l->ptr);
  mem_free(env->alloc, &l->store);
  l->count = 0;
}

int namelist_alloc(localenv *env, namelist *l, int32_t count, int64_t bytes) {
  uint64_t pb = 0;
  if (!mem_size_add1(&pb, sizeof(char *), static_cast<uint64_t>(count > 0 ? count : 1))) return ZRVERR_NO_MEMORY;
  l->ptr = static_cast<char **>(mem_alloc(env->alloc, pb));
  l->store = static_cast<char *>(mem_alloc(env->alloc, static_cast<uint64_t>(bytes > 0 ? bytes : 1)));
  l->count = count;
  if (l->ptr == nullptr || l->store == nullptr) {
    namelist_free(env, l);
    return ZRVERR_NO_MEMORY;
  }
  return 0;
}

int namelist_defaults(localenv *env, namelist *l, int32_t count, char letter) {
  int st = namelist_alloc(env, l, count, static_cast<int64_t>(count) * 13);
  if (st != 0) return st;
  char *p = l->store;
  for (int32_t i = 0; i < count; ++i) {
    l->ptr[i] = p;
    p += std::snprintf(p, 13, "%c%d", letter, i + 1) + 1;
  }
  return 0;
}

// Bytes that may begin a name, and bytes that may stand nowhere in one.
bool may_begin(unsigned char c) {
  if (c >= 128) return true;
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return c != 'e' && c != 'E';
  return std::strchr("@\"`!#$%&'(),;?_{}~", c) != nullptr && c != 0;
}
bool forbidden(unsigned char c) {
  return (c >= 1 && c <= 31) || c == 127 || c == ' ' || (c != 0 && std::strchr(":|=<>+-*/[]^\\", c) != nullptr);
}
char replacement(unsigned char c) {
  if (c < 32 || c == 127 || c == ' ' || c == '\\') return '_';
  switch (c) {
    case '[': return '(';
    case ']': return ')';
    case '|': return 'b';
    case '*': return 'a';
    case '/': return 'd';
    case '^': return 'c';
    case ':': return '.';
    case '<': return 'l';
    case '>': return 'g';
    case '=': return 'e';
    case '+': return 'p';
    case '-': return 'm';
    default: return static_cast<char>(c);
  }
}

// Length of the well-formed UTF-8 sequence at s and its code point; 0 when malformed.
int utf8_seq(const unsigned char *s, uint32_t *cp) {
  unsigned char b = s[0];
  int len = b >= 0xF0 && b <= 0xF4 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 && b < 0xE0 ? 2 : 0;
  if (len == 0) return 0;
  uint32_t v = b & (len == 2 ? 0x1F : len == 3 ? 0x0F : 0x07);
  for (int k = 1; k < len; ++k) {
    if ((s[k] & 0xC0) != 0x80) return 0;
    v = (v << 6) | (s[k] & 0x3F);
  }
  *cp = v;
  return len;
}

// Whether a non-ASCII character can be written in the file encoding.
bool representable(const char *encoding, uint32_t cp) {
  if (encoding == nullptr) return true;
  if (std::strcmp(encoding, "ISO-8859-1") == 0) return cp <= 0xFF;
  if (std::strcmp(encoding, "US-ASCII") == 0) return cp < 0x80;
  return true;
}

bool name_ok(const char *name, const char *encoding) {
  if (name == nullptr || name[0] == '\0' || std::strlen(name) > 255) return false;
  for (auto p = reinterpret_cast<const unsigned char *>(name); *p != 0;) {
    if (*p < 128) {
      if (forbidden(*p)) return false;
      ++p;
      continue;
    }
    uint32_t cp = 0;
    int len = utf8_seq(p, &cp);
    if (len == 0 || !representable(encoding, cp)) return false;
    p += len;
  }
  return true;
}

// The names as written: unchanged when every one reads back as itself, else every one rewritten
// with its position appended. Repeated names are rewritten too, or they would merge on reading.
int repair(localenv *env, char *const *names, int32_t count, const char *encoding, namelist *out, bool *changed) {
  *changed = false;
  bool need = false;
  for (int32_t i = 0; i < count && !need; ++i) need = !name_ok(names[i], encoding);
  if (!need) {
    for (int32_t i = 0; i < count && !need; ++i) need = !may_begin(static_cast<unsigned char>(names[i][0]));
  }
  if (!need && count > 1) {
    int32_t *idx = static_cast<int32_t *>(mem_alloc(env->alloc, static_cast<uint64_t>(count) * sizeof(int32_t)));
    if (idx == nullptr) return ZRVERR_NO_MEMORY;
    for (int32_t i = 0; i < count; ++i) idx[i] = i;
    tok_sort_names(count, names, idx, tick_env_counter(env));
    for (int32_t k = 1; k < count && !need; ++k) need = std::strcmp(names[idx[k]], names[idx[k - 1]]) == 0;
    mem_free(env->alloc, &idx);
  }
  if (!need) return 0;
  *changed = true;
  int st = namelist_alloc(env, out, count, static_cast<int64_t>(count) * 257);
  if (st != 0) return st;
  char *p = out->store;
  for (int32_t i = 0; i < count; ++i) {
    out->ptr[i] = p;
    char suffix[16];
    int sl = std::snprintf(suffix, sizeof(suffix), "#%d", i);
    int room = 255 - sl;
    int n = 0;
    const char *s = names[i] == nullptr ? "" : names[i];
    if (s[0] != '\0' && static_cast<unsigned char>(s[0]) < 128 && !may_begin(static_cast<unsigned char>(s[0])))
      p[n++] = '_';
    for (auto q = reinterpret_cast<const unsigned char *>(s); *q != 0;) {
      if (*q < 128) {
        if (n + 1 > room) break;
        p[n++] = replacement(*q++);
        continue;
      }
      uint32_t cp = 0;
      int len = utf8_seq(q, &cp);
      if (len > 0 && representable(encoding, cp)) {
        if (n + len > room) break;
        std::memcpy(p + n, q, static_cast<size_t>(len));
        n += len;
        q += len;
      } else {
        if (n + 1 > room) break;
        p[n++] = '_';
        q += len > 0 ? len : 1;
      }
    }
    std::memcpy(p + n, suffix, static_cast<size_t>(sl) + 1);
    p += n + sl + 1;
  }
  return 0;
}

void bound_text(char *out, double v, int check) {
  if (v <= -1e20) {
    std::strcpy(out, "~Inf");
    return;
  }
  if (v >= 1e20) {
    std::strcpy(out, "Inf");
    return;
  }
  char buf[64];
  int len = 0;
  if (num_format_spec(buf, ".6g", check, &len, v) != 0) len = 0;
  buf[len] = '\0';
  int n = 0;
  for (int k = 0; buf[k] != '\0' && n < 13; ++k) {
    if (buf[k] == '+') continue;
    out[n++] = buf[k] == '-' ? '~' : buf[k];
  }
  out[n] = '\0';
}

struct problemdata {
  int32_t n = 0, m = 0;
  double *obj = nullptr, *rhs = nullptr, *lb = nullptr, *ub = nullptr, *range = nullptr;
  char *sense = nullptr;
  int64_t *rbeg = nullptr;  // row-wise copy, m + 1 entries
  int32_t *rind = nullptr;
  double *rval = nullptr;
  int32_t *ccount = nullptr;  // entries per column
};

void data_free(localenv *env, problemdata *d) {
  memallocator *a = env->alloc;
  mem_free(a, &d->obj), mem_free(a, &d->rhs), mem_free(a, &d->lb), mem_free(a, &d->ub), mem_free(a, &d->range);
  mem_free(a, &d->sense), mem_free(a, &d->rbeg), mem_free(a, &d->rind), mem_free(a, &d->rval);
  mem_free(a, &d->ccount);
}

int data_load(localenv *env, lpproblem *lp, problemdata *d) {
  d->n = lpq_get_numcols(env, lp);
  d->m = lpq_get_numrows(env, lp);
  int32_t n = d->n, m = d->m;
  d->obj = mem_env_alloc_array<double>(env, n), d->lb = mem_env_alloc_array<double>(env, n);
  d->ub = mem_env_alloc_array<double>(env, n), d->rhs = mem_env_alloc_array<double>(env, m);
  d->range = mem_env_alloc_array<double>(env, m), d->sense = mem_env_alloc_array<char>(env, m);
  d->ccount = mem_env_alloc_array<int32_t>(env, n);
  d->rbeg = mem_env_alloc_array<int64_t>(env, static_cast<int64_t>(m) + 1);
  if (!d->obj || !d->lb || !d->ub || !d->rhs || !d->range || !d->sense || !d->ccount || !d->rbeg)
    return ZRVERR_NO_MEMORY;
  int st = 0;
  if (n > 0 && ((st = lpq_get_obj(env, lp, d->obj, 0, n - 1)) || (st = lpq_get_lb(env, lp, d->lb, 0, n - 1)) ||
                (st = lpq_get_ub(env, lp, d->ub, 0, n - 1))))
    return st;
  if (m > 0 && ((st = lpq_get_rhs(env, lp, d->rhs, 0, m - 1)) || (st = lpq_get_sense(env, lp, d->sense, 0, m - 1))))
    return st;
  for (int32_t i = 0; i < m; ++i) d->range[i] = 0.0;
  bool ranged = false;
  for (int32_t i = 0; i < m; ++i) ranged = ranged || d->sense[i] == 'R';
  if (ranged && (st = lpq_get_rngval(env, lp, d->range, 0, m - 1)) != 0) return st;
  // Column-wise matrix in caller units, turned into a row-wise copy (columns ascending per row).
  int64_t nz = 0, surplus = 0;
  int64_t *cbeg = mem_env_alloc_array<int64_t>(env, n);
  if (cbeg == nullptr) return ZRVERR_NO_MEMORY;
  if (n > 0) lpq_get_cols(env, lp, &nz, cbeg, nullptr, nullptr, 0, &surplus, 0, n - 1);
  nz = -surplus;
  int32_t *cind = mem_env_alloc_array<int32_t>(env, nz);
  double *cval = mem_env_alloc_array<double>(env, nz);
  d->rind = mem_env_alloc_array<int32_t>(env, nz);
  d->rval = mem_env_alloc_array<double>(env, nz);
  if (cind == nullptr || cval == nullptr || d->rind == nullptr || d->rval == nullptr) st = ZRVERR_NO_MEMORY;
  if (st == 0 && n > 0 && nz > 0) st = lpq_get_cols(env, lp, &nz, cbeg, cind, cval, nz, &surplus, 0, n - 1);
  if (st == 0) {
    for (int32_t i = 0; i <= m; ++i) d->rbeg[i] = 0;
    for (int64_t k = 0; k < nz; ++k) ++d->rbeg[cind[k] + 1];
    for (int32_t i = 0; i < m; ++i) d->rbeg[i + 1] += d->rbeg[i];
    for (int32_t j = 0; j < n; ++j) {
      int64_t e = j + 1 < n ? cbeg[j + 1] : nz;
      d->ccount[j] = static_cast<int32_t>(e - cbeg[j]);
      for (int64_t k = cbeg[j]; k < e; ++k) {
        int64_t p = d->rbeg[cind[k]]++;
        d->rind[p] = j;
        d->rval[p] = cval[k];
      }
    }
    for (int32_t i = m; i > 0; --i) d->rbeg[i] = d->rbeg[i - 1];
    d->rbeg[0] = 0;
  }
  mem_free(env->alloc, &cbeg), mem_free(env->alloc, &cind), mem_free(env->alloc, &cval);
  return st;
}

struct writer {
  localenv *env;
  lpproblem *lp;
  encstream *s;
  int check;
  problemdata d;
  char **colname;  // names as written
  char **rowname;
  const char *objname;
  char *ctype;
  int conflict;  // the last row is the sum of a conflict's equality rows
};

void out(writer *w, const char *text) { iodev_put_string(w->env->alloc, text, w->s); }

int write_objective(writer *w) {
  out(w, w->lp->lp->objsen == 1 ? "Minimize\n" : "Maximize\n");
  linebuf b;
  const char *name = w->objname != nullptr && w->objname[0] != '\0' ? w->objname : "obj";
  char label[300];
  lpwrite_copy_name(label, name);
  int64_t indent = lpwrite_utf8_length(label) + 2;
  linebuf_init(&b, w->env, w->s, indent);
  lpwrite_label(linebuf_end(&b), 0, name);
  linebuf_append(&b, static_cast<int64_t>(std::strlen(linebuf_end(&b))));
  int32_t all = 0;
  param_get_int(w->env, PARAM_h1086, &all);
  int first = 1, st = 0;
  for (int32_t j = 0; j < w->d.n; ++j) {
    double c = w->d.obj[j];
    if (!(all == 1 || c != 0.0 || w->d.ccount[j] == 0)) continue;
    int n = lpwrite_term(linebuf_end(&b), c, w->check, w->colname[j], &first, &st);
    if (st != 0) return st;
    linebuf_append(&b, n);
  }
  double k = w->lp->lp->objoffset;
  if (k != 0.0) {
    char *e = linebuf_end(&b);
    int n = 0;
    if (k < 0) e[n++] = ' ', e[n++] = '-';
    else if (!first) e[n++] = ' ', e[n++] = '+';
    e[n++] = ' ';
    n += lpwrite_format_number(e + n, w->check, &st, std::fabs(k));
    if (st != 0) return st;
    linebuf_append(&b, n);
  }
  linebuf_finish(&b);
  return 0;
}

int write_rows(writer *w) {
  int32_t m = w->d.m;
  if (m == 0) return 0;
  int64_t width = lpwrite_label_width(w->rowname, m);
  linebuf b;
  linebuf_init(&b, w->env, w->s, width);
  char rg[300];
  for (int32_t i = 0; i < m; ++i) {
    if (w->conflict && i == m - 1) {
      out(w, "\\Sum of equality rows in the conflict:\n");
      b.comment = 1;
    }
    linebuf_append(&b, lpwrite_label(linebuf_end(&b), width, w->rowname[i]));
    int first = 1;
    int st = lpwrite_terms(&b, w->check, w->d.rind + w->d.rbeg[i], w->d.rval + w->d.rbeg[i],
                           w->d.rbeg[i + 1] - w->d.rbeg[i], w->colname, w->d.n, &first);
    if (st != 0) return st;
    if (w->d.sense[i] == 'R') {
      rg[0] = 'R', rg[1] = 'g';
      lpwrite_copy_name(rg + 2, w->rowname[i]);
      linebuf_append(&b, lpwrite_term(linebuf_end(&b), -1.0, w->check, rg, &first, &st));
    }
    st = lpwrite_sense_rhs(&b, w->d.sense[i], w->d.rhs[i], w->check);
    linebuf_finish(&b);
    if (st != 0) return st;
  }
  return 0;
}

// One bound line of a column, or nothing for default bounds.
int bound_line(writer *w, linebuf *b, const char *name, double lb, double ub, char type) {
  if (lb == 0.0 && ub >= 1e20 && type != 'I' && type != 'B') return 0;
  char *e = linebuf_end(b);
  int n = 0, st = 0;
  char nm[300];
  lpwrite_copy_name(nm, name);
  auto num = [&](double v) {
    if (v < 0) e[n++] = '-';
    n += lpwrite_format_number(e + n, w->check, &st, std::fabs(v));
  };
  auto text = [&](const char *t) {
    size_t k = std::strlen(t);
    std::memcpy(e + n, t, k);
    n += static_cast<int>(k);
  };
  if (lb <= -1e20 && ub >= 1e20) {
    text("      "), text(nm), text(" Free");
  } else if (lb <= -1e20) {
    text(" -Inf <= "), text(nm), text(" <= "), num(ub);
  } else if (ub < 1e20 && lb != ub) {
    e[n++] = lb < 0 ? '-' : ' ';
    n += lpwrite_format_number(e + n, w->check, &st, std::fabs(lb));
    text(" <= "), text(nm), text(" <= "), num(ub);
  } else if (lb == ub) {
    text("      "), text(nm), text(" = "), num(lb);
  } else if (type == 'B') {
    e[n++] = lb < 0 ? '-' : ' ';
    n += lpwrite_format_number(e + n, w->check, &st, std::fabs(lb));
    text(" <= "), text(nm), text(" <= Inf");
  } else {
    text("      "), text(nm), text(" >= "), num(lb);
  }
  if (st != 0) return st;
  linebuf_append(b, n);
  linebuf_finish(b);
  return 0;
}

int write_bounds(writer *w) {
  bool ranged = false, typed = false, nondefault = false;
  for (int32_t i = 0; i < w->d.m; ++i) ranged = ranged || w->d.sense[i] == 'R';
  for (int32_t j = 0; j < w->d.n; ++j) {
    if (w->ctype != nullptr && w->ctype[j] != 'C') typed = true;
    if (!(w->d.lb[j] == 0.0) || w->d.ub[j] < 1e20) nondefault = true;
  }
  if (w->d.n == 0 || !(ranged || typed || nondefault || sol_has_superbasics(w->lp))) return 0;
  out(w, "Bounds\n");
  linebuf b;
  linebuf_init(&b, w->env, w->s, 0);
  int st = 0;
  for (int32_t j = 0; j < w->d.n && st == 0; ++j)
    st = bound_line(w, &b, w->colname[j], w->d.lb[j], w->d.ub[j], w->ctype != nullptr ? w->ctype[j] : 'C');
  char rg[300];
  for (int32_t i = 0; i < w->d.m && st == 0; ++i) {
    if (w->d.sense[i] != 'R') continue;
    rg[0] = 'R', rg[1] = 'g';
    lpwrite_copy_name(rg + 2, w->rowname[i]);
    double r = w->d.range[i];
    st = bound_line(w, &b, rg, r >= 0 ? 0.0 : r, r >= 0 ? r : 0.0, 'C');
  }
  return st;
}

void write_types(writer *w, const char *letters, const char *header) {
  if (w->ctype == nullptr) return;
  linebuf b;
  linebuf_init(&b, w->env, w->s, 0);
  bool any = false;
  for (int32_t j = 0; j < w->d.n; ++j) {
    if (std::strchr(letters, w->ctype[j]) == nullptr || w->ctype[j] == '\0') continue;
    if (!any) {
      out(w, header);
      any = true;
    }
    char *e = linebuf_end(&b);
    e[0] = ' ';
    int n = 1 + lpwrite_copy_name(e + 1, w->colname[j]);
    e[n++] = ' ';
    linebuf_append(&b, n);
  }
  linebuf_finish(&b);
}

// The names of one kind of items as written: the kind's own, a repaired copy or defaults.
struct itemnames {
  int32_t count;
  char **own;
  char letter;
  const char *warning;
  char **written = nullptr;
  namelist made = {};
};
enum { KIND_SOS, KIND_IND, KIND_PWL, KIND_UCUT, KIND_LAZY, KINDS };

int write_all(localenv *env, lpproblem *lp, encstream *s, int mode, int conflict) {
  writer w{};
  w.conflict = conflict;
  w.env = env;
  w.lp = lp;
  w.s = s;
  int32_t check = 0;
  param_get_int(env, PARAM_Read_DataCheck, &check);
  lpwrite_take_unreadable();  // a count left by an earlier write that failed
  w.check = check;
  int st = prob_refresh(env, lp);
  if (st != 0) return st;
  st = data_load(env, lp, &w.d);
  namelist cols, rows, objn;
  namelist annotated;
  const char *encoding = iodev_encoding_name(s);
  lpdata *d = lp->lp;
  // Items beyond rows and columns, in the order their names are checked and announced.
  const rowset *ucuts = d->usercuts, *lazy = d->lazycons;
  itemnames kinds[KINDS] = {
      {mipsup_sos_count(env, lp), d->sos != nullptr ? names_pointers(d->sos->names) : nullptr, 's',
       "Default sos names s1, s2 ... being created.\n"},
      {indicator_count(env, lp), genconstr_names_of_kind(d->gencons, GC_KIND_INDICATOR), 'i',
       "Default indicator names i1, i2 ... being created.\n"},
      {genconstr_num_pwl(env, lp), genconstr_names_of_kind(d->gencons, GC_KIND_PWL), 'p',
       "Default piecewise linear names p1, p2 ... being created.\n"},
      {mipdata_num_usercuts(lp), ucuts != nullptr ? names_pointers(ucuts->names) : nullptr, 'u',
       "Default user cut names u1, u2 ... being created.\n"},
      {mipdata_num_lazy(lp), lazy != nullptr ? names_pointers(lazy->names) : nullptr, 'l',
       "Default lazy constraint names l1, l2 ... being created.\n"}};
  // An indicator table belongs to presolved problems only, which are never written here.
  if (st == 0 && d->gencons == nullptr && kinds[KIND_IND].count > 0) st = ZRVERR_UNSUPPORTED_OPERATION;
  w.ctype = d->ctype;
  w.objname = d->objname;
  bool changed = false;
  if (st == 0) {
    if (mode == LPWRITE_OWN) {
      int32_t fix = 1;
      param_get_int(env, PARAM_h1105, &fix);
      bool any = false;
      if (d->colname != nullptr) {
        w.colname = d->colname;
        if (fix == 1 && (st = repair(env, d->colname, w.d.n, encoding, &cols, &changed)) == 0 && changed)
          w.colname = cols.ptr, any = true;
      }
      if (st == 0 && d->rowname != nullptr) {
        w.rowname = d->rowname;
        if (fix == 1 && (st = repair(env, d->rowname, w.d.m, encoding, &rows, &changed)) == 0 && changed)
          w.rowname = rows.ptr, any = true;
      }
      for (itemnames &k : kinds) {
        if (st != 0 || k.count <= 0 || k.own == nullptr) continue;
        k.written = k.own;
        if (fix == 1 && (st = repair(env, k.own, k.count, encoding, &k.made, &changed)) == 0 && changed)
          k.written = k.made.ptr, any = true;
      }
      if (st == 0 && fix == 1 && w.objname != nullptr && w.objname[0] != '\0') {
        char *one[1] = {const_cast<char *>(w.objname)};
        // A failure on the objective name only leaves it as it is.
        if (repair(env, one, 1, encoding, &objn, &changed) == 0 && changed) w.objname = objn.ptr[0], any = true;
      }
      if (st == 0 && any) {
        tickdummyguard guard(env->ticks);
        chan_printf(env, env->channels[CHAN_WARNING], "Warning:  Output names have been modified to conform to LP format.\n");
      }
    } else {
      w.objname = nullptr;
      if (mode == LPWRITE_ANNOTATED) {
        int digits = std::snprintf(nullptr, 0, "%d", w.d.n);
        int slot = digits + 31;
        st = namelist_alloc(env, &annotated, w.d.n, static_cast<int64_t>(w.d.n) * slot);
        for (int32_t j = 0; j < w.d.n && st == 0; ++j) {
          char lo[32], hi[32];
          bound_text(lo, w.d.lb[j], 0);
          bound_text(hi, w.d.ub[j], 0);
          annotated.ptr[j] = annotated.store + static_cast<int64_t>(j) * slot;
          std::snprintf(annotated.ptr[j], static_cast<size_t>(slot), "%c%lld(%.13s,%.13s)",
                        d->ctype != nullptr ? d->ctype[j] : 'C', static_cast<long long>(j) + 1, lo, hi);
        }
        if (st == 0) w.colname = annotated.ptr;
      }
    }
  }
  if (st == 0) {
    tickdummyguard guard(env->ticks);
    msgchannel *warn = env->channels[CHAN_WARNING];
    if (w.colname == nullptr) {
      chan_printf(env, warn, "Default variable names x1, x2 ... being created.\n");
      st = namelist_defaults(env, &cols, w.d.n, 'x');
      w.colname = cols.ptr;
    }
    if (st == 0 && w.rowname == nullptr) {
      chan_printf(env, warn, "Default row names c1, c2 ... being created.\n");
      st = namelist_defaults(env, &rows, w.d.m, 'c');
      w.rowname = rows.ptr;
    }
    for (itemnames &k : kinds) {
      if (st != 0 || k.count <= 0 || k.written != nullptr) continue;
      chan_printf(env, warn, k.warning);
      st = namelist_defaults(env, &k.made, k.count, k.letter);
      k.written = k.made.ptr;
    }
  }
  if (st == 0) {
    char header[600];
    std::snprintf(header, sizeof(header), "\\ENCODING=%s\n\\Problem name: %.255s\n\n",
                  encoding != nullptr ? encoding : "no_encoding", d->name != nullptr ? d->name : "");
    out(&w, header);
    st = write_objective(&w);
    if (st == 0 && (w.d.m > 0 || kinds[KIND_IND].count > 0)) {
      out(&w, "Subject To\n");
      st = write_rows(&w);
      if (st == 0) st = lpwrite_indicator_rows(env, lp, s, w.check, w.colname, kinds[KIND_IND].written);
    }
    if (st == 0 && kinds[KIND_UCUT].count > 0) {
      out(&w, "User Cuts\n");
      st = lpwrite_cuts(env, lp, s, w.check, ucuts, w.colname, kinds[KIND_UCUT].written);
    }
    if (st == 0 && kinds[KIND_LAZY].count > 0) {
      out(&w, "Lazy Constraints\n");
      st = lpwrite_cuts(env, lp, s, w.check, lazy, w.colname, kinds[KIND_LAZY].written);
    }
    if (st == 0) st = write_bounds(&w);
    if (st == 0) {
      write_types(&w, "B", "Binaries\n");
      write_types(&w, "IN", "Generals\n");
      write_types(&w, "SN", "Semi-Continuous\n");
    }
    if (st == 0) st = lpwrite_sos(env, lp, s, w.check, w.colname, kinds[KIND_SOS].written);
    if (st == 0) st = lpwrite_pwl_section(env, lp, s, w.check, w.colname, kinds[KIND_PWL].written);
    if (st != 0) {
      err_report(env, &st);
      st = -st;
    }
    out(&w, "End\n");
    int64_t unreadable = lpwrite_take_unreadable();
    if (st == 0 && unreadable > 0) {
      tickdummyguard guard(env->ticks);
      chan_printf(env, env->channels[CHAN_WARNING],
                  "Warning:  %lld numbers that are not finite written as '?' cannot be read back from an LP file.\n",
                  static_cast<long long>(unreadable));
    }
  }
  namelist_free(env, &cols);
  namelist_free(env, &rows);
  namelist_free(env, &objn);
  namelist_free(env, &annotated);
  for (itemnames &k : kinds) namelist_free(env, &k.made);
  data_free(env, &w.d);
  return st;
}

int open_and_write(localenv *env, lpproblem *lp, const char *filename, iodevice *device, int mode, int conflict = 0) {
  if (env == nullptr || !lpq_env_is_valid(env)) return ZRVERR_NO_ENVIRONMENT;
  lpproblem *p = lp;  // a fixed-type problem stands for its fixed child
  if (!lpq_prob_resolve(lp, &p) || p == nullptr) return ZRVERR_NO_PROBLEM;
  if (filename == nullptr || filename[0] == '\0') return ZRVERR_NO_FILENAME;
  char encoding[512] = "ISO-8859-1";
  param_get_string(env, PARAM_Read_FileEncoding, encoding);
  encstream *s = nullptr;
  int comp = IODEV_COMP_AUTO;
  if (device != nullptr) {
    uint64_t len = 0, suffix = 0;
    comp = fileio_compression_of_name(filename, &len, &suffix);
  }
  int st = iodev_stream_open(env->alloc, env, device == nullptr ? filename : nullptr, nullptr, nullptr, nullptr,
                             device, "w", nullptr, 0, nullptr, encoding, comp, &s);
  if (st != 0) {
    // Only a file that cannot be created is reported as such; memory running out stays 1001.
    if (st == ZRVERR_FILE_WRITE_OPEN || st == -ZRVERR_FILE_WRITE_OPEN) {
      tickdummyguard guard(env->ticks);
      chan_printf(env, env->channels[CHAN_ERROR], err_format(env, ZRVERR_FILE_WRITE_OPEN), filename);
      return -ZRVERR_FILE_WRITE_OPEN;
    }
    return st;
  }
  st = write_all(env, p, s, mode, conflict);
  int closed = iodev_stream_close(env->alloc, &s);
  return st != 0 ? st : closed;
}

}  // namespace

int lpfile_write_stream(localenv *env, lpproblem *lp, encstream *stream, int mode) {
  if (env == nullptr || !lpq_env_is_valid(env)) return ZRVERR_NO_ENVIRONMENT;
  lpproblem *p = lp;  // a fixed-type problem stands for its fixed child
  if (!lpq_prob_resolve(lp, &p) || p == nullptr) return ZRVERR_NO_PROBLEM;
  if (stream == nullptr) return ZRVERR_NULL_POINTER;
  return write_all(env, p, stream, mode, 0);
}

int lpfile_write(localenv *env, lpproblem *lp, const char *filename) {
  return open_and_write(env, lp, filename, nullptr, LPWRITE_OWN);
}
int lpfile_write_dev(localenv *env, lpproblem *lp, const char *filename, iodevice *device) {
  if (device == nullptr) return ZRVERR_NULL_POINTER;
  return open_and_write(env, lp, filename, device, LPWRITE_OWN);
}
int lpfile_rewrite(localenv *env, lpproblem *lp, const char *filename) {
  return open_and_write(env, lp, filename, nullptr, LPWRITE_GENERIC);
}
int lpfile_rewrite_dev(localenv *env, lpproblem *lp, const char *filename, iodevice *device) {
  if (device == nullptr) return ZRVERR_NULL_POINTER;
  return open_and_write(env, lp, filename, device, LPWRITE_GENERIC);
}
int lpfile_write_annotated(localenv *env, lpproblem *lp, const char *filename) {
  return open_and_write(env, lp, filename, nullptr, LPWRITE_ANNOTATED);
}
int lpfile_write_annotated_dev(localenv *env, lpproblem *lp, const char *filename, iodevice *device) {
  if (device == nullptr) return ZRVERR_NULL_POINTER;
  return open_and_write(env, lp, filename, device, LPWRITE_ANNOTATED);
}

int lpfile_write_conflict(localenv *env, lpproblem *lp, const char *filename, int conflict) {
  return open_and_write(env, lp, filename, nullptr, LPWRITE_OWN, conflict);
}
int lpfile_write_conflict_dev(localenv *env, lpproblem *lp, const char *filename, iodevice *device, int conflict) {
  if (device == nullptr) return ZRVERR_NULL_POINTER;
  return open_and_write(env, lp, filename, device, LPWRITE_OWN, conflict);
}
