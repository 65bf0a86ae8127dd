// BAS writers: the basis of the simplex solution or of the stored start record, by name.
#include <cstring>

#include "core/env/env.h"
#include "core/env/status.h"
#include "core/env/ticks.h"
#include "core/params/params.h"
#include "core/problem/cache.h"
#include "core/problem/namehelp.h"
#include "core/problem/parts.h"
#include "core/problem/probrec.h"
#include "core/queries/queries.h"
#include "core/text/chan.h"
#include "io/bas/bas.h"
#include "io/stream/stream.h"
#include "io/tok/tok.h"

namespace {

struct baswriter {
  localenv *env;
  lpproblem *lp;
  lpdata *d;
  encstream *s;
  int cw = 8, rw = 8;
  char *cfield = nullptr;  // cw + 1
  char *wide = nullptr;    // cw + rw + 3
  char *pad2 = nullptr;    // rw + 1
  char buf[2][24];
};

void put(baswriter *w, const char *text) { iodev_put_string(w->env->alloc, text, w->s); }

const char *colname(baswriter *w, int32_t j) { return prob_colname_or_default(w->d->colname, w->d->cols, j, w->buf[0]); }
const char *rowname(baswriter *w, int32_t i) { return prob_rowname_or_default(w->d->rowname, w->d->rows, i, w->buf[1]); }

void value(baswriter *w, double v) {
  iodev_write_number(w->env, w->s, "23.15e", v);
  put(w, "\n");
}

void xrecord(baswriter *w, char letter, int32_t j, int32_t i, bool withvalue, double v) {
  tickcounter *t = tick_env_counter(w->env);
  iodev_printf(w->env->alloc, w->s, " X%c %.255s  %.255s", letter, tok_pad_field(colname(w, j), w->cw, w->cfield, t),
               tok_pad_field(rowname(w, i), w->rw, w->pad2, t));
  if (withvalue) {
    put(w, "  ");
    value(w, v);
  } else {
    put(w, "\n");
  }
}

void named_value(baswriter *w, const char *marker, const char *name, double v) {
  iodev_printf(w->env->alloc, w->s, " %s %.255s  ", marker,
               tok_pad_field(name, w->cw + w->rw + 2, w->wide, tick_env_counter(w->env)));
  value(w, v);
}

double colvalue(baswriter *w, int32_t j, double v) {
  if (lpq_prob_is_scaled(w->lp) && w->d->colscale != nullptr) v /= w->d->colscale[j];
  return v;
}
double rowvalue(baswriter *w, int32_t i, double v) {
  if (lpq_prob_is_scaled(w->lp) && w->d->rowscale != nullptr) v *= w->d->rowscale[i];
  return w->d->sense[i] == 'G' ? -v : v;
}

void header(baswriter *w) {
  const char *name = w->d->name != nullptr ? w->d->name : "";
  if (lpq_prob_has_solution_record(w->lp))
    iodev_printf(w->env->alloc, w->s, "NAME          %.255s  Iterations %lld  Rows %lld  Cols %lld\n", name,
                 static_cast<long long>(prob_part_ask(w->lp, PART_SOLUTION, PARTASK_SOLN_COUNTER, 4)), static_cast<long long>(w->d->rows),
                 static_cast<long long>(w->d->cols));
  else
    iodev_printf(w->env->alloc, w->s, "NAME          %.255s\n", name);
}

// The row a non-structural internal variable stands for.
int32_t row_of(baswriter *w, int32_t h) {
  lpdata *d = w->d;
  if (h >= d->cols && h < d->colswithranges) return d->matind[d->matbeg[h]];
  int32_t k = h - d->colswithranges;
  return d->slackrow != nullptr && k >= 0 && k < d->rows ? d->slackrow[k] : -1;
}

int write_solution(baswriter *w) {
  lpdata *d = w->d;
  // Basis header and statuses come from the solution record's owner.
  auto head = [w](int32_t p) { return static_cast<int32_t>(prob_part_ask(w->lp, PART_SOLUTION, PARTASK_SOLN_HEAD, p)); };
  auto cstat = [w](int32_t j) { return static_cast<int32_t>(prob_part_ask(w->lp, PART_SOLUTION, PARTASK_SOLN_COLSTAT, j)); };
  int32_t m = d->rows, n = d->cols;
  int32_t *mark = static_cast<int32_t *>(mem_calloc(w->env->alloc, static_cast<uint64_t>(m > 0 ? m : 1), sizeof(int32_t)));
  if (mark == nullptr) return ZRVERR_NO_MEMORY;
  for (int32_t p = 0; p < m; ++p) {
    int32_t h = head(p);
    if (h >= d->colswithranges) {
      int32_t r = row_of(w, h);
      if (r >= 0) mark[r] = 1;
    }
  }
  for (int32_t h = n; h < d->colswithranges; ++h) {
    int32_t r = row_of(w, h);
    if (r >= 0 && mark[r] == 0) mark[r] = cstat(h);
  }
  header(w);
  int32_t cursor = 0;
  for (int32_t p = 0; p < m; ++p) {
    int32_t j = head(p);
    if (j < 0 || j >= n) continue;
    while (cursor < m && mark[cursor] == 1) ++cursor;
    if (cursor >= m) break;
    char letter = d->sense[cursor] == 'G' || mark[cursor] == 2 ? 'U' : 'L';
    xrecord(w, letter, j, cursor, false, 0.0);
    ++cursor;
  }
  for (int32_t j = 0; j < n; ++j)
    if (cstat(j) == 2) iodev_printf(w->env->alloc, w->s, " UL %.255s\n", colname(w, j));
  mem_free(w->env->alloc, &mark);
  return 0;
}

int write_start(baswriter *w) {
  lpdata *d = w->d;
  startrec *sr = w->lp->start;
  int32_t m = d->rows, n = d->cols;
  int64_t b = 0;
  for (int32_t j = 0; j < n; ++j) b += sr->cstat[j] == 1;
  for (int32_t i = 0; i < m; ++i) b += sr->rstat[i] == 1;
  if (b < m || (b > m && !lpq_prob_is_qp_class(w->lp))) {
    return tok_error(w->env, ZRVERR_BAS_WRONG_BASIC_COUNT, static_cast<long long>(b < m ? m - b : b - m),
                     b < m ? "too few" : "extra");
  }
  bool values = lpq_prob_has_primal_start(w->lp) != 0;
  header(w);
  int32_t cursor = 0;
  for (int32_t i = 0; i < m; ++i) {
    if (sr->rstat[i] == 1) continue;
    while (cursor < n && sr->cstat[cursor] != 1) ++cursor;
    if (cursor >= n) break;
    char letter = d->sense[i] == 'G' || sr->rstat[i] == 2 ? 'U' : 'L';
    xrecord(w, letter, cursor, i, values, values ? colvalue(w, cursor, sr->x[cursor]) : 0.0);
    ++cursor;
  }
  for (; cursor < n; ++cursor)
    if (sr->cstat[cursor] == 1) iodev_printf(w->env->alloc, w->s, " BS %.255s\n", colname(w, cursor));
  for (int32_t j = 0; j < n; ++j)
    if (sr->cstat[j] == 2) iodev_printf(w->env->alloc, w->s, " UL %.255s\n", colname(w, j));
  if (values) {
    for (int32_t i = 0; i < m; ++i)
      named_value(w, sr->rstat[i] == 1 ? "BR" : "SR", rowname(w, i), rowvalue(w, i, sr->slack[i]));
    for (int32_t j = 0; j < n; ++j)
      if (sr->cstat[j] != 1) named_value(w, "SC", colname(w, j), colvalue(w, j, sr->x[j]));
  }
  return 0;
}

int write_file(localenv *env, lpproblem *lp, const char *filename, iodevice *device, bool solution) {
  if (filename == nullptr || filename[0] == '\0') return ZRVERR_NO_FILENAME;
  char encoding[512] = "ISO-8859-1";
  param_get_string(env, PARAM_Read_FileEncoding, encoding);
  encstream *s = nullptr;
  int comp = IODEV_COMP_AUTO;
  if (device != nullptr) {
    uint64_t len = 0, suffix = 0;
    comp = fileio_compression_of_name(filename, &len, &suffix);
  }
  int st = iodev_stream_open(env->alloc, env, device == nullptr ? filename : nullptr, nullptr, nullptr, nullptr, device,
                             "w", nullptr, 0, nullptr, encoding, comp, &s);
  if (st != 0) {
    // Only a file that cannot be created is reported as such; memory running out stays 1001.
    if (st == ZRVERR_FILE_WRITE_OPEN) return tok_error(env, ZRVERR_FILE_WRITE_OPEN, filename);
    return st;
  }
  baswriter w{};
  w.env = env;
  w.lp = lp;
  w.d = lp->lp;
  w.s = s;
  tok_name_widths(env, lp, &w.cw, &w.rw);
  w.cfield = static_cast<char *>(mem_alloc(env->alloc, static_cast<uint64_t>(w.cw) + 1));
  w.pad2 = static_cast<char *>(mem_alloc(env->alloc, static_cast<uint64_t>(w.rw) + 1));
  w.wide = static_cast<char *>(mem_alloc(env->alloc, static_cast<uint64_t>(w.cw) + w.rw + 3));
  if (w.cfield == nullptr || w.pad2 == nullptr || w.wide == nullptr) {
    st = ZRVERR_NO_MEMORY;
  } else {
    const char *enc = iodev_encoding_name(s);
    iodev_printf(env->alloc, s, "* ENCODING=%s\n", enc != nullptr ? enc : "no_encoding");
    st = solution ? write_solution(&w) : write_start(&w);
    if (st == 0) put(&w, "ENDATA\n");
  }
  mem_free(env->alloc, &w.cfield);
  mem_free(env->alloc, &w.pad2);
  mem_free(env->alloc, &w.wide);
  int closed = iodev_stream_close(env->alloc, &s);
  return st != 0 ? st : closed;
}

int write_either(localenv *env, lpproblem *lp, const char *filename, iodevice *device) {
  int st = prob_refresh(env, lp);
  if (st != 0) return st;
  bool sol = sol_has_simplex_solution(lp) != 0;
  if (!sol && !lpq_prob_has_basis(lp)) return ZRVERR_NO_BASIS;
  {
    tickdummyguard guard(env->ticks);
    if (lp->lp->colname == nullptr)
      chan_printf(env, env->channels[CHAN_WARNING], "Default variable names x1, x2 ... to be created.\n");
    if (lp->lp->rowname == nullptr)
      chan_printf(env, env->channels[CHAN_WARNING], "Default row names c1, c2 ... to be created.\n");
  }
  return write_file(env, lp, filename, device, sol);
}

}  // namespace

int bas_write(localenv *env, lpproblem *lp, const char *filename) { return write_either(env, lp, filename, nullptr); }

int bas_write_dev(localenv *env, lpproblem *lp, const char *filename, iodevice *device) {
  if (device == nullptr) return ZRVERR_NULL_POINTER;
  return write_either(env, lp, filename, device);
}

int bas_write_solution(localenv *env, lpproblem *lp, const char *filename, iodevice *device) {
  return write_file(env, lp, filename, device, true);
}

int bas_write_start(localenv *env, lpproblem *lp, const char *filename, iodevice *device) {
  return write_file(env, lp, filename, device, false);
}

int bas_readcopybase_stream(localenv *env, lpproblem *lp, encstream *s) {
  if (env == nullptr || !lpq_env_is_valid(env)) return ZRVERR_NO_ENVIRONMENT;
  if (!lpq_prob_is_valid(lp)) return ZRVERR_NO_PROBLEM;
  if (s == nullptr) return ZRVERR_NULL_POINTER;
  int st = prob_refresh(env, lp);
  if (st != 0) return st;
  lpdata *d = lp->lp;
  int32_t n = d->cols, m = d->rows;
  // Default names stand in for a problem without names.
  char **cn = d->colname, **rn = d->rowname;
  char *cstore = nullptr, *rstore = nullptr;
  int64_t csize = 0, rsize = 0;
  int32_t counter = 0;
  if (cn == nullptr && n > 0)
    st = lpq_make_default_names(env->alloc, 0, n, &cn, n, &cstore, &csize, 'x', nullptr, &counter);
  counter = 0;
  if (st == 0 && rn == nullptr && m > 0)
    st = lpq_make_default_names(env->alloc, 0, m, &rn, m, &rstore, &rsize, 'c', nullptr, &counter);
  int32_t *cstat = static_cast<int32_t *>(mem_alloc(env->alloc, static_cast<uint64_t>(n > 0 ? n : 1) * sizeof(int32_t)));
  int32_t *rstat = static_cast<int32_t *>(mem_alloc(env->alloc, static_cast<uint64_t>(m > 0 ? m : 1) * sizeof(int32_t)));
  double *cv = nullptr, *rv = nullptr;
  if (st == 0 && (cstat == nullptr || rstat == nullptr)) st = ZRVERR_NO_MEMORY;
  if (st == 0) {
    st = bas_read_base(env, s, n, m, cn, rn, cstat, rstat, &cv, &rv, d->sense);
    if (st != 0) st = -st;
  }
  if (st == 0 && cv != nullptr) {
    // Nonbasic columns sit at their bound; a free one becomes superbasic at 0.
    for (int32_t j = 0; j < n; ++j) {
      if (cstat[j] != 0 && cstat[j] != 2) continue;
      double lo = d->lb[j], up = d->ub[j];
      double bound = cstat[j] == 0 ? lo : up, other = cstat[j] == 0 ? up : lo;
      if (bound > -1e20 && bound < 1e20) {
        cv[j] = bound;
      } else if (other > -1e20 && other < 1e20) {
        cv[j] = other;
        cstat[j] = 2 - cstat[j];
      } else {
        cstat[j] = 3;
        cv[j] = 0.0;
      }
    }
  }
  if (st == 0) st = lpq_copystart(env, lp, cstat, rstat, cv, rv, nullptr, nullptr);
  mem_free(env->alloc, &cstat);
  mem_free(env->alloc, &rstat);
  mem_free(env->alloc, &cv);
  mem_free(env->alloc, &rv);
  if (cn != d->colname) mem_free(env->alloc, &cn);
  if (rn != d->rowname) mem_free(env->alloc, &rn);
  mem_free(env->alloc, &cstore);
  mem_free(env->alloc, &rstore);
  return st;
}

int bas_readcopybase(localenv *env, lpproblem *lp, const char *filename) {
  if (env == nullptr || !lpq_env_is_valid(env)) return ZRVERR_NO_ENVIRONMENT;
  if (!lpq_prob_is_valid(lp)) return ZRVERR_NO_PROBLEM;
  if (filename == nullptr || filename[0] == '\0') return ZRVERR_NO_FILENAME;
  char encoding[512] = "ISO-8859-1";
  param_get_string(env, PARAM_Read_FileEncoding, encoding);
  encstream *s = nullptr;
  int st = iodev_stream_open(env->alloc, env, filename, nullptr, nullptr, nullptr, nullptr, "rb", ".bas", 0, nullptr,
                             encoding, IODEV_COMP_AUTO, &s);
  if (st != 0) return st;
  st = bas_readcopybase_stream(env, lp, s);
  int closed = iodev_stream_close(env->alloc, &s);
  return st != 0 ? st : closed;
}
