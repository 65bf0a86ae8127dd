// The MIP model parts a problem holds in its data record (special ordered sets, general and
// indicator constraints, lazy constraints, user cuts) as one part of the problem's parts table:
// the problem frees and clones them through it.
#include "core/env/env.h"
#include "core/env/memory.h"
#include "core/env/status.h"
#include "core/problem/names.h"
#include "core/problem/parts.h"
#include "core/problem/probrec.h"
#include "mip/model/mipmodel.h"
#include "mip/support/mipsup.h"

namespace {

// Rows of user cuts or lazy constraints, with their names.
int copy_rowset(localenv *env, lpproblem *dst, const rowset *set, bool cuts) {
  if (set == nullptr || set->count <= 0) return 0;
  char **names = set->names != nullptr ? names_pointers(set->names) : nullptr;
  const int64_t nz = set->begin[set->count];
  return cuts ? mipdata_usercuts_add(env, dst, set->count, nz, set->rhs, set->sense, set->begin, set->ind, set->val,
                                     names)
              : mipdata_lazy_add(env, dst, set->count, nz, set->rhs, set->sense, set->begin, set->ind, set->val, names);
}

// Indicator and piecewise-linear constraints, in order, with their names; the store holds no
// other kinds yet, and a source with records of another kind cannot be copied.
int copy_general(localenv *env, lpproblem *dst, lpproblem *src) {
  const genconstore *g = src->lp->gencons;
  if (g == nullptr || g->count <= 0 || g->kinds == nullptr) return 0;
  for (int32_t kind = 0; kind < g->nkinds; ++kind)
    if (g->kinds[kind].count > 0 && kind != GC_KIND_INDICATOR && kind != GC_KIND_PWL)
      return ZRVERR_UNSUPPORTED_OPERATION;
  int st = 0;
  const bool indnames = indicator_has_names(src) != 0;
  for (int32_t i = 0; g->nkinds > GC_KIND_INDICATOR && i < g->kinds[GC_KIND_INDICATOR].count; ++i) {
    const indconstr *c = indicator_payload(src, i);
    int32_t comp = 0, type = 0;
    if ((st = indicator_get(env, src, nullptr, &comp, nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr, &type,
                            i)) != 0 && st != ZRVERR_ARRAY_TOO_SHORT)
      return st;
    char buf[24];
    const char *name = indnames ? indicator_name(src, i, buf) : nullptr;
    if ((st = indicator_add(env, dst, c->indvar, comp, c->nterms, c->sense, c->rhs, c->ind, c->val, type, name)) != 0)
      return st;
  }
  const namearray *pwlnames = g->nkinds > GC_KIND_PWL ? genconstr_kind_names(g, GC_KIND_PWL) : nullptr;
  for (int32_t i = 0; g->nkinds > GC_KIND_PWL && i < g->kinds[GC_KIND_PWL].count; ++i) {
    int32_t y = 0, x = 0, nb = 0;
    double pre = 0, post = 0;
    const double *px = nullptr, *py = nullptr;
    if ((st = genconstr_pwl_view(env, src, i, &y, &x, &pre, &post, &nb, &px, &py)) != 0) return st;
    const char *name = pwlnames != nullptr ? names_get(pwlnames, i) : nullptr;
    if ((st = genconstr_add_pwl(env, dst, y, x, pre, post, nb, px, py, name)) != 0) return st;
  }
  return 0;
}

void mipmodel_release(localenv *env, lpproblem *p) {
  lpdata *d = p->lp;
  if (d == nullptr) return;
  mipsup_sos_free(env, &d->sos);
  genconstr_store_free(env, &d->gencons);
  mem_env_free(env, &d->indicators);
  mipdata_usercuts_free(env, p);
  mipdata_lazy_free_keep(env, p);
}

void mipmodel_discard(localenv *env, lpproblem *p, int) { mipmodel_release(env, p); }

int64_t mipmodel_ask(const lpproblem *p, int question, int64_t) {
  const lpdata *d = p->lp;
  if (d == nullptr) return 0;
  switch (question) {
    case PARTASK_MIPMODEL_INDICATORS: return d->indicators != nullptr ? d->indicators->count : 0;
    case PARTASK_MIPMODEL_GENERAL: return d->gencons != nullptr ? d->gencons->count : 0;
    default: return 0;
  }
}

// Names go with the problem's names: those of the sets first, then those of general constraints.
int mipmodel_edited(localenv *env, lpproblem *p, const probedit *e) {
  if (e->kind != PROBEDIT_NAMES_DROPPED) return 0;
  if (int st = mipsup_free_sos_names(env, p); st != 0) return st;
  genconstr_free_names(env, p);
  return 0;
}

// Sets, general constraints, lazy constraints and user cuts, in that order.
int mipmodel_copy(localenv *env, lpproblem *dst, const lpproblem *src) {
  const lpdata *d = src->lp;
  int st = 0;
  if (const sosset *s = d->sos; s != nullptr && s->nsets > 0) {
    char **names = s->names != nullptr ? names_pointers(s->names) : nullptr;
    if ((st = mipsup_sos_store(env, dst, s->nsets, s->begin[s->nsets], s->types, s->begin, s->members, s->weights,
                               names)) != 0)
      return st;
  }
  if ((st = copy_general(env, dst, const_cast<lpproblem *>(src))) != 0) return st;
  if ((st = copy_rowset(env, dst, d->lazycons, false)) != 0) return st;
  return copy_rowset(env, dst, d->usercuts, true);
}

const probpartops mipmodel_part = {"MIP model parts", mipmodel_release, mipmodel_discard, mipmodel_ask, nullptr,
                                   mipmodel_edited, nullptr, mipmodel_copy};
const bool registered = prob_part_register(PART_MIPMODEL, &mipmodel_part);

}  // namespace
