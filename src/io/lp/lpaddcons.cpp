// The add-constraints reader: constraints, bounds and declarations in LP syntax read against an
// existing problem's columns, handed back in the problem's numbering.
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
#include "io/lp/lpread_internal.h"
#include "io/stream/stream.h"
#include "io/tok/rowbuf.h"
#include "io/tok/tok.h"
#include "quadratic/qcp/qcp.h"

namespace {

// Names from index `first` on, in one store of exactly their bytes.
int export_from(localenv *env, const namearray *a, int32_t first, char ***ptrs, char **store) {
  int32_t n = names_count(a) - first;
  if (n <= 0) return 0;
  return lpread_export_names(env, a, first, n, 0, ptrs, store, nullptr);
}

int read_sections(lpreader *r, lpproblem *lp, lpaddmodel *out, int want_indicators) {
  localenv *env = r->env;
  lpdata *d = lp->lp;
  int32_t n = d->cols;
  char **existing = d->colname;
  int st = 0;
  for (int32_t j = 0; j < n && st == 0; ++j) {
    int32_t got = names_find_or_add(env, r->cols, existing[j], &st);
    // Repeated names in the problem keep their first column.
    (void)got;
  }
  if (st != 0) return st;
  if (names_count(r->cols) != n) {
    // The name array must hold one entry per column for the numbering to agree.
    names_truncate(r->cols, 0);
    for (int32_t j = 0; j < n && st == 0; ++j) {
      char *one[1] = {existing[j]};
      st = names_add(env, r->cols, 1, one);
    }
    if (st != 0) return st;
  }
  int code = lpread_next_line(r, LPK_ST, 0);
  if (code == LPK_DATA) code = lpread_rows(r, LPK_ST);
  else if (code == LPK_ST || code == LPK_USERCUTS || code == LPK_LAZY) code = lpread_rows(r, code);
  code = lpread_after_rows(r, code, &st);
  if (st != 0) return st;

  // Rows, with default names above those the problem uses.
  int32_t total = names_count(r->cols);
  rowbuf *b = r->rows;
  if ((st = rowbuf_merge_duplicates(env, b, total)) != 0) return st;
  out->nrows = b->nrows;
  out->nnz = b->nentries;
  if (b->nrows > 0) {
    if ((st = lpread_alloc(env, &out->rhs, b->nrows)) || (st = lpread_alloc(env, &out->sense, b->nrows)) ||
        (st = lpread_alloc(env, &out->rowbeg, static_cast<int64_t>(b->nrows) + 1)) ||
        (st = lpread_alloc(env, &out->rowind, b->nentries)) ||
        (st = lpread_alloc(env, &out->rowval, b->nentries)))
      return st;
    std::memcpy(out->rhs, b->rhs, static_cast<size_t>(b->nrows) * sizeof(double));
    std::memcpy(out->sense, b->sense, static_cast<size_t>(b->nrows));
    std::memcpy(out->rowbeg, b->begin, (static_cast<size_t>(b->nrows) + 1) * sizeof(int64_t));
    std::memcpy(out->rowind, b->index, static_cast<size_t>(b->nentries) * sizeof(int32_t));
    std::memcpy(out->rowval, b->value, static_cast<size_t>(b->nentries) * sizeof(double));
    st = names_replace_placeholders(b->names, '*', d->objname, d->rowname, d->rowname != nullptr ? d->rows : 0, env);
    if (st == 0)
      st = names_warn_repeats(b->names, "Row", d->objname, d->rowname, d->rowname != nullptr ? d->rows : 0, env);
    if (st == 0) st = export_from(env, b->names, 0, &out->rowname, &out->rownamestore);
    if (st != 0) return st;
  }
  // New columns.
  out->newcols = total - n;
  if (out->newcols > 0 && (st = export_from(env, r->cols, n, &out->colname, &out->colnamestore)) != 0) return st;

  // Cuts, lazy constraints, indicators, quadratic constraints.
  struct {
    rowbuf **buf;
    rowbuf **slot;
    const char *kind;
    bool wanted;
  } extras[] = {{&r->cuts, &out->usercuts, "User Cut", true},
                {&r->lazy, &out->lazycons, "Lazy Constraint", true},
                {&r->ind, &out->indicators, "Indicator", want_indicators != 0}};
  for (auto &e : extras) {
    if ((*e.buf)->nrows == 0 || !e.wanted) continue;
    if ((st = rowbuf_merge_duplicates(env, *e.buf, total)) != 0) return st;
    if ((st = lpread_finish_names(r, (*e.buf)->names, e.kind)) != 0) return st;
    *e.slot = *e.buf;
    *e.buf = nullptr;
  }
  if (r->qcons != nullptr && r->qcons->count > 0) {
    if ((st = lpread_finish_names(r, r->qnames, "Quadratic constraint")) != 0) return st;
    out->qcons = r->qcons;
    out->qconnames = r->qnames;
    r->qcons = nullptr;
    r->qnames = nullptr;
  }

  // Bounds, then an upper bound of 1 for new binaries that have no bound statement.
  int64_t extra = 0;
  for (int32_t k = 0; k < r->ntypes; ++k) extra += r->tkind[k] == 'B' && r->tcol[k] >= n;
  int64_t nb = r->nbounds + extra;
  if ((st = lpread_alloc(env, &out->boundcol, nb)) || (st = lpread_alloc(env, &out->boundkind, nb)) ||
      (st = lpread_alloc(env, &out->boundval, nb)))
    return st;
  int64_t w = 0;
  for (int64_t k = 0; k < r->nbounds; ++k, ++w)
    out->boundcol[w] = r->bcol[k], out->boundkind[w] = r->bkind[k], out->boundval[w] = r->bval[k];
  for (int32_t k = 0; k < r->ntypes; ++k) {
    int32_t j = r->tcol[k];
    if (r->tkind[k] != 'B' || j < n) continue;
    bool bounded = false;
    for (int64_t q = 0; q < r->nbounds && !bounded; ++q) bounded = r->bcol[q] == j;
    for (int64_t q = r->nbounds; q < w && !bounded; ++q) bounded = out->boundcol[q] == j;
    if (!bounded) out->boundcol[w] = j, out->boundkind[w] = 'U', out->boundval[w++] = 1.0;
  }
  out->nbounds = w;
  out->ntypes = r->ntypes;
  if ((st = lpread_alloc(env, &out->typecol, r->ntypes)) || (st = lpread_alloc(env, &out->typekind, r->ntypes)))
    return st;
  if (r->ntypes > 0) {
    std::memcpy(out->typecol, r->tcol, static_cast<size_t>(r->ntypes) * sizeof(int32_t));
    std::memcpy(out->typekind, r->tkind, static_cast<size_t>(r->ntypes));
  }
  // Sets, at the size the SOS reader grew them to.
  if (r->nsos > 0) {
    out->nsos = r->nsos;
    out->nsosmembers = r->nmembers;
    out->sostype = r->sostype, r->sostype = nullptr;
    out->sosbeg = r->sosbeg, r->sosbeg = nullptr;
    out->sosind = r->sosind, r->sosind = nullptr;
    out->soswt = r->soswt, r->soswt = nullptr;
    out->sosnames = r->sosnames, r->sosnames = nullptr;
  }
  if (r->pwl != nullptr && r->pwl->count > 0 && (st = pwlrec_export(env, r->pwl, r->cols, &out->npwl, &out->pwl)) != 0)
    return st;
  return 0;
}

}  // namespace

void lpaddmodel_free(localenv *env, lpaddmodel *m) {
  if (env == nullptr || m == nullptr) return;
  memallocator *a = env->alloc;
  mem_free(a, &m->colname), mem_free(a, &m->colnamestore);
  mem_free(a, &m->rhs), mem_free(a, &m->sense), mem_free(a, &m->rowbeg), mem_free(a, &m->rowind);
  mem_free(a, &m->rowval), mem_free(a, &m->rowname), mem_free(a, &m->rownamestore);
  mem_free(a, &m->boundcol), mem_free(a, &m->boundkind), mem_free(a, &m->boundval);
  mem_free(a, &m->typecol), mem_free(a, &m->typekind);
  modelparts_free(env, m);
  lpread_qcons_free(env, &m->qcons);
  names_free(env, &m->qconnames);
  std::memset(m, 0, sizeof(*m));
}

int lpread_addcons(localenv *env, msgchannel *prompt, lpproblem *lp, const char *filename, encstream *stream,
                   int want_indicators, lpaddmodel *out) {
  if (env == nullptr || !lpq_env_is_valid(env)) return ZRVERR_NO_ENVIRONMENT;
  if (out == nullptr) return ZRVERR_NULL_POINTER;
  std::memset(out, 0, sizeof(*out));
  lpproblem *p = lp;
  int st = 0;
  if (!lpq_prob_resolve(lp, &p) || p == nullptr) st = ZRVERR_NO_PROBLEM;
  if (st == 0) st = prob_refresh(env, p);
  if (st == 0 && (p->lp->colname == nullptr && p->lp->cols > 0)) st = ZRVERR_NO_NAMES;
  encstream *own = nullptr;
  if (st == 0 && stream == nullptr) {
    char encoding[512] = "ISO-8859-1";
    param_get_string(env, PARAM_Read_FileEncoding, encoding);
    st = iodev_stream_open(env->alloc, env, filename, nullptr, nullptr, nullptr, nullptr, "rb", ".lp", 0, nullptr,
                           encoding, IODEV_COMP_AUTO, &own);
    if (st == 0) tok_results(env, "Input file '%s' successfully opened.\n", filename);
  }
  lpreader r{};
  r.env = env;
  r.stream = stream != nullptr ? stream : own;
  r.filename = filename;
  r.interactive = stream != nullptr && prompt != nullptr;
  r.prompt = prompt;
  lpmodel scratch{};
  if (st == 0) st = lpread_setup(&r, &scratch);
  if (st == 0 && r.interactive) {
    tickdummyguard guard(env->ticks);
    chan_printf(env, prompt, "Enter new constraints and bounds ['end' terminates]:\n");
    chan_flush(prompt);
  }
  if (st == 0) st = read_sections(&r, p, out, want_indicators);
  if (r.namewarnings > TOK_WARNING_CAP)
    lpread_warn(&r, "%d name warnings not printed.\n", static_cast<int>(r.namewarnings - TOK_WARNING_CAP));
  lpread_reader_free(&r);
  lpmodel_free(env, &scratch);
  if (own != nullptr) {
    int closed = iodev_stream_close(env->alloc, &own);
    if (st == 0) st = closed;
  }
  if (st != 0) {
    lpaddmodel_free(env, out);
    err_report(env, &st);
  }
  return st;
}
