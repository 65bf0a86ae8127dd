// The LP writer's sections for indicator constraints, user cuts and lazy constraints, special
// ordered sets and piecewise-linear constraints, read from the problem's stores.
#include <cstring>

#include "core/env/env.h"
#include "core/problem/probrec.h"
#include "core/queries/queries.h"
#include "io/lp/lpwrite_internal.h"
#include "io/stream/stream.h"
#include "mip/model/mipmodel.h"
#include "mip/support/mipsup.h"

namespace {

void put(localenv *env, encstream *s, const char *text) { iodev_put_string(env->alloc, text, s); }

void label(linebuf *b, const char *name) { linebuf_append(b, lpwrite_label(linebuf_end(b), b->indent, name)); }

// Appends one number token: a blank (or the given prefix) and the signed number text.
int number_token(linebuf *b, const char *prefix, double v, int check) {
  char *e = linebuf_end(b);
  int n = static_cast<int>(std::strlen(prefix));
  std::memcpy(e, prefix, static_cast<size_t>(n));
  int st = 0;
  n += lpwrite_format_signed(e + n, check, &st, v);
  if (st != 0) return st;
  linebuf_append(b, n);
  return 0;
}

int copy_text(char *dst, const char *text) {
  size_t n = std::strlen(text);
  std::memcpy(dst, text, n);
  return static_cast<int>(n);
}

}  // namespace

int lpwrite_cuts(localenv *env, lpproblem *lp, encstream *s, int check, const rowset *cuts, char *const *colname,
                     char *const *names) {
  if (cuts == nullptr || cuts->count <= 0) return 0;
  linebuf b;
  linebuf_init(&b, env, s, lpwrite_label_width(names, cuts->count));
  const int32_t ncols = lpq_get_numcols(env, lp);
  for (int32_t i = 0; i < cuts->count; ++i) {
    label(&b, names[i]);
    int first = 1;
    int st = lpwrite_terms(&b, check, cuts->ind + cuts->begin[i], cuts->val + cuts->begin[i],
                           cuts->begin[i + 1] - cuts->begin[i], colname, ncols, &first);
    if (st != 0) return st;
    st = lpwrite_sense_rhs(&b, cuts->sense[i], cuts->rhs[i], check);
    linebuf_finish(&b);
    if (st != 0) return st;
  }
  return 0;
}

int lpwrite_indicator_rows(localenv *env, lpproblem *lp, encstream *s, int check, char *const *colname,
                           char *const *names) {
  const int32_t count = indicator_count(env, lp);
  if (count <= 0) return 0;
  linebuf b;
  linebuf_init(&b, env, s, lpwrite_label_width(names, count));
  const int32_t ncols = lpq_get_numcols(env, lp);
  for (int32_t i = 0; i < count; ++i) {
    const indconstr *p = indicator_payload(lp, i);
    if (p == nullptr) return ZRVERR_INDEX_RANGE;
    if (p->indvar >= ncols) return ZRVERR_INDEX_RANGE;
    label(&b, names[i]);
    // Condition and arrow form one token, so that the arrow never begins a line.
    char *e = linebuf_end(&b);
    int n = 0;
    if (p->indvar >= 0) {
      e[n++] = ' ';
      n += lpwrite_copy_name(e + n, colname[p->indvar]);
    }
    n += copy_text(e + n, (p->flags & 2) != 0 ? " = 0 " : " = 1 ");
    const int type = (p->flags >> 2) & 15;
    n += copy_text(e + n, type == 1 ? "->" : type == 2 ? "<-" : type == 3 ? "<->" : "?");
    linebuf_append(&b, n);
    int first = 1;
    int st = lpwrite_terms(&b, check, p->ind, p->val, p->nterms, colname, ncols, &first);
    if (st != 0) return st;
    st = lpwrite_sense_rhs(&b, p->sense, p->rhs, check);
    linebuf_finish(&b);
    if (st != 0) return st;
  }
  return 0;
}

int lpwrite_sos(localenv *env, lpproblem *lp, encstream *s, int check, char *const *colname,
                        char *const *names) {
  const int32_t count = mipsup_sos_count(env, lp);
  if (count <= 0) return 0;
  if (!lpq_prob_is_mip(lp) || lp->lp->ctype == nullptr) return ZRVERR_NOT_MIP;
  const sosset *sos = lp->lp->sos;
  const int32_t ncols = lpq_get_numcols(env, lp);
  put(env, s, "SOS\n");
  linebuf b;
  linebuf_init(&b, env, s, lpwrite_label_width(names, count));
  for (int32_t i = 0; i < count; ++i) {
    // Name and type form one token: the reader takes "name:" and the type on one line only.
    char *e = linebuf_end(&b);
    int n = lpwrite_label(e, b.indent, names[i]);
    n += copy_text(e + n, " S");
    e[n++] = sos->types[i];
    n += copy_text(e + n, " ::");
    linebuf_append(&b, n);
    for (int64_t k = sos->begin[i]; k < sos->begin[i + 1]; ++k) {
      const int32_t j = sos->members[k];
      if (j < 0 || j >= ncols) return ZRVERR_INDEX_RANGE;
      e = linebuf_end(&b);
      n = copy_text(e, "  ");
      n += lpwrite_copy_name(e + n, colname[j]);
      n += copy_text(e + n, " : ");
      int st = 0;
      n += lpwrite_format_signed(e + n, check, &st, sos->weights[k]);
      if (st != 0) return st;
      linebuf_append(&b, n);
    }
    linebuf_finish(&b);
  }
  return 0;
}

int lpwrite_pwl_section(localenv *env, lpproblem *lp, encstream *s, int check, char *const *colname,
                        char *const *names) {
  const int32_t count = genconstr_num_pwl(env, lp);
  if (count <= 0) return 0;
  const int32_t ncols = lpq_get_numcols(env, lp);
  put(env, s, "Pwl\n");
  linebuf b;
  linebuf_init(&b, env, s, lpwrite_label_width(names, count));
  for (int32_t k = 0; k < count; ++k) {
    int32_t y = -1, x = -1, nb = 0;
    double pre = 0.0, post = 0.0;
    const double *px = nullptr, *py = nullptr;
    int st = genconstr_pwl_view(env, lp, k, &y, &x, &pre, &post, &nb, &px, &py);
    if (st != 0) return st;
    if (y >= ncols || x >= ncols) return ZRVERR_INDEX_RANGE;
    // The label carries its colon: without it the name would read back as the y variable.
    label(&b, names[k]);
    char *e = linebuf_end(&b);
    int n = 0;
    e[n++] = ' ';
    if (y >= 0) n += lpwrite_copy_name(e + n, colname[y]);
    n += copy_text(e + n, " = ");
    if (x >= 0) n += lpwrite_copy_name(e + n, colname[x]);
    linebuf_append(&b, n);
    if ((st = number_token(&b, " ", pre, check)) != 0) return st;
    for (int32_t i = 0; i < nb; ++i) {
      // One token per breakpoint, so that a breakpoint never spans two lines.
      e = linebuf_end(&b);
      n = copy_text(e, " (");
      n += lpwrite_format_signed(e + n, check, &st, px[i]);
      if (st != 0) return st;
      n += copy_text(e + n, ", ");
      n += lpwrite_format_signed(e + n, check, &st, py[i]);
      if (st != 0) return st;
      e[n++] = ')';
      linebuf_append(&b, n);
    }
    if ((st = number_token(&b, " ", post, check)) != 0) return st;
    linebuf_finish(&b);
  }
  return 0;
}
