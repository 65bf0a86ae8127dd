// A read model freed, and copied into a problem: shared by the MPS and LP loaders.
#include "io/tok/modelparts.h"

#include "core/env/env.h"
#include "core/text/chan.h"
#include "core/problem/additions.h"
#include "core/problem/construct.h"
#include "core/problem/names.h"
#include "core/problem/probrec.h"
#include "core/queries/queries.h"
#include "io/tok/rowbuf.h"
#include "mip/model/mipmodel.h"
#include "mip/support/mipsup.h"

namespace {

using rowadder = int (*)(localenv *, lpproblem *, int32_t, int64_t, const double *, const char *, const int64_t *,
                         const int32_t *, const double *, char **);

int store_rows(localenv *env, lpproblem *lp, const rowbuf *b, rowadder add) {
  if (b == nullptr || b->nrows <= 0) return 0;
  return add(env, lp, b->nrows, b->begin[b->nrows], b->rhs, b->sense, b->begin, b->index, b->value,
             names_pointers(b->names));
}

int column_missing(localenv *env, const char *format, const char *column, const char *expression) {
  tickdummyguard quiet(env->ticks);
  chan_printf(env, env->channels[CHAN_ERROR], format, column, expression);
  return ZRVERR_NAME_NOT_FOUND;
}

// One piecewise-linear constraint by column names.
int modelparts_add_pwl(localenv *env, lpproblem *lp, const pwlout &r) {
  int xi = -1, yi = -1;
  if (lpq_get_colindex(env, lp, r.xname, &xi) != 0 || xi < 0)
    return column_missing(env, "Error: variable name %s in piecewise liner expression %s is not found.\n", r.xname,
                          r.name);
  if (lpq_get_colindex(env, lp, r.yname, &yi) != 0 || yi < 0)
    return column_missing(env, "Error: variable name %s in piecewise linear expression %s is not found.\n", r.yname,
                          r.name);
  return genconstr_add_pwl(env, lp, yi, xi, r.preslope, r.postslope, r.count, r.x, r.y, r.name);
}

}  // namespace

void pwlout_free(localenv *env, pwlout **out, int32_t count) {
  if (out == nullptr || *out == nullptr) return;
  for (int32_t i = 0; i < count; ++i) {
    mem_free(env->alloc, &(*out)[i].x);
    mem_free(env->alloc, &(*out)[i].y);
  }
  mem_free(env->alloc, out);
}

void modelparts_free(localenv *env, modelparts *m) {
  memallocator *a = env->alloc;
  mem_free(a, &m->sostype);
  mem_free(a, &m->sosbeg);
  mem_free(a, &m->sosind);
  mem_free(a, &m->soswt);
  names_free(env, &m->sosnames);
  rowbuf_free(env, &m->usercuts);
  rowbuf_free(env, &m->lazycons);
  rowbuf_free(env, &m->indicators);
  pwlout_free(env, &m->pwl, m->npwl);
  *m = modelparts{};
}

void modelparts_free_data(localenv *env, readmodel *m) {
  modeldata_free(env, m);
  modelparts_free(env, m);
}

void modelparts_hints_out(const modeldata *m, modelhints *h) {
  h->rows = m->rowcap;
  h->cols = m->colcap;
  h->nonzeros = m->nzcap;
  h->rownamebytes = m->rownamesize;
  h->colnamebytes = m->colnamesize;
}

int modelparts_store(localenv *env, lpproblem *lp, const modelparts *m) {
  int st = 0;
  if (m->nsos > 0 && (st = mipsup_copysos(env, lp, m->nsos, m->nsosmembers, m->sostype, m->sosbeg, m->sosind,
                                          m->soswt, names_pointers(m->sosnames))) != 0)
    return st;
  if ((st = store_rows(env, lp, m->usercuts, mipdata_usercuts_add)) != 0) return st;
  if ((st = store_rows(env, lp, m->lazycons, mipdata_lazy_add)) != 0) return st;
  if (const rowbuf *b = m->indicators; b != nullptr) {
    for (int32_t i = 0; i < b->nrows; ++i) {
      const int32_t code = b->second[i];
      // Returned as it is: the add prints nothing itself, so a positive status still needs its report.
      st = indicator_add(env, lp, b->first[i], code < 0, static_cast<int32_t>(b->begin[i + 1] - b->begin[i]),
                         b->sense[i], b->rhs[i], b->index + b->begin[i], b->value + b->begin[i],
                         code < 0 ? -code : code, names_get(b->names, i));
      if (st != 0) return st;
    }
    prob_type_code(lp);
  }
  for (int32_t k = 0; k < m->npwl; ++k)
    if ((st = modelparts_add_pwl(env, lp, m->pwl[k])) != 0) return st;
  return 0;
}

int modelparts_load(localenv *env, lpproblem *lp, readmodel *m, const char *objname) {
  // Without integer columns or special parts the problem stays continuous.
  bool any_type = false;
  for (int32_t j = 0; m->ctype != nullptr && j < m->ncols; ++j) any_type = any_type || m->ctype[j] != 'C';
  bool keep_types = any_type || m->nsos > 0 || m->indicators != nullptr || m->usercuts != nullptr ||
                    m->lazycons != nullptr;
  if (!keep_types) mem_free(env->alloc, &m->ctype);
  bool ranged = false;
  for (int32_t i = 0; m->range != nullptr && i < m->nrows && !ranged; ++i) ranged = m->sense[i] == 'R';
  if (!ranged) mem_free(env->alloc, &m->range);
  int st = prob_takelp(env, lp, m);
  if (st != 0) return st;
  if ((st = prob_copyobjname(env, lp, objname)) != 0) return st;
  return modelparts_store(env, lp, m);
}
