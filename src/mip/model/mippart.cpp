// The MIP model parts a problem holds in its data record (special ordered sets, general and
// indicator constraints, lazy constraints, user cuts) as one part of the problem's parts table:
// the problem frees and clones them through it.
#include "core/env/env.h"
#include "core/env/memory.h"
#include "core/env/status.h"
#include "core/env/ticks.h"
#include "core/problem/link.h"
#include "core/problem/names.h"
#include "core/problem/parts.h"
#include "core/problem/probrec.h"
#include "mip/model/mipmodel.h"
#include "mip/model/mipstarts.h"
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
    case PARTASK_MIPMODEL_INDICATOR_COUNT: return indicator_count(nullptr, const_cast<lpproblem *>(p));
    default: return 0;
  }
}

// Columns named by piecewise-linear constraints (x and y) and indicator constraints (the
// indicator and the terms): 1, others 0, for columns begin..end.
int mipmodel_fetch(localenv *, lpproblem *p, int what, double *out, int begin, int end) {
  if (what != PARTGET_MIPMODEL_GENERAL_COLUMNS) return ZRVERR_NO_SOLUTION;
  for (int32_t j = begin; j <= end; ++j) out[j - begin] = 0.0;
  const genconstore *g = p->lp != nullptr ? p->lp->gencons : nullptr;
  if (g == nullptr || g->kinds == nullptr) return 0;
  auto mark = [&](int32_t j) {
    if (j >= begin && j <= end) out[j - begin] = 1.0;
  };
  if (g->nkinds > GC_KIND_PWL)
    for (int32_t r = 0; r < g->kinds[GC_KIND_PWL].count; ++r)
      if (const auto *c = static_cast<const pwlcon *>(g->kinds[GC_KIND_PWL].records[r]->payload)) {
        mark(c->y);
        mark(c->x);
      }
  if (g->nkinds > GC_KIND_INDICATOR)
    for (int32_t r = 0; r < g->kinds[GC_KIND_INDICATOR].count; ++r)
      if (const auto *c = static_cast<const indconstr *>(g->kinds[GC_KIND_INDICATOR].records[r]->payload)) {
        mark(c->indvar);
        for (int32_t t = 0; t < c->nterms; ++t) mark(c->ind[t]);
      }
  return 0;
}

// User cuts and lazy constraints are stated over the old columns: they go whole.
void free_cuts(localenv *env, lpproblem *p) {
  lpdata *d = p->lp;
  if (d->usercuts != nullptr) {
    if (mipdata_num_usercuts(p) > 0) probi::print_warning(env, "Warning:  User cuts freed during column deletion.\n");
    mipdata_usercuts_free(env, p);
  }
  if (d->lazycons != nullptr) {
    if (mipdata_num_lazy(p) > 0) probi::print_warning(env, "Warning:  Lazy constraints freed during column deletion.\n");
    mipdata_lazy_free_keep(env, p);
  }
}

// Members of special ordered sets follow their columns; deleted members leave their sets, which
// stay (possibly empty) with their names.
template <class M> void renumber_sos(lpdata *d, const M &map, int32_t n, tickcounter *tc) {
  sosset *s = d->sos;
  if (s == nullptr || s->nsets <= 0 || s->begin == nullptr || s->members == nullptr) return;
  int64_t out = 0, b = s->begin[0];
  for (int32_t i = 0; i < s->nsets; ++i) {
    const int64_t e = s->begin[i + 1];
    s->begin[i] = out;
    for (int64_t k = b; k < e; ++k) {
      const int32_t c = s->members[k] >= 0 && s->members[k] < n ? map(s->members[k]) : -1;
      if (c < 0) continue;
      s->members[out] = c;
      if (s->weights != nullptr) s->weights[out] = s->weights[k];
      ++out;
    }
    b = e;
  }
  tick_charge(tc, 2 * static_cast<uint64_t>(b));
  s->begin[s->nsets] = out;
}

// New index of old column k of a deletion: the map's, or the range's.
struct deletedcols {
  const probedit *e;
  int32_t operator()(int32_t k) const {
    if (e->map != nullptr) return e->map[k];
    return k < e->index ? k : k < e->index + e->count ? -1 : k - e->count;
  }
};

int columns_deleted(localenv *env, lpproblem *p, const probedit *e) {
  switch (e->kind) {
    case PROBEDIT_COLS_RENUMBERING: return genconstr_on_delsetcols(env, p, e->map);
    case PROBEDIT_COLS_DELETING:
      free_cuts(env, p);
      if (e->map == nullptr && e->count > 0) genconstr_on_delcols(env, p, e->index, e->index + e->count - 1);
      return 0;
    case PROBEDIT_COLS_DELETED:
      renumber_sos(p->lp, deletedcols{e}, e->base, tick_env_counter(env));
      if (p->mip == nullptr) return 0;
      if (e->map != nullptr)
        mipdata_mipstarts_delcols_set(p->mip->starts, e->map, e->base, tick_env_counter(env));
      else
        mipdata_mipstarts_delcols_range(p->mip->starts, e->index, e->index + e->count - 1, tick_env_counter(env));
      return 0;
    default: return 0;
  }
}

// Names go with the problem's names: those of the sets first, then those of general constraints.
int mipmodel_edited(localenv *env, lpproblem *p, const probedit *e) {
  if (e->kind != PROBEDIT_NAMES_DROPPED) return columns_deleted(env, p, e);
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

const probpartops mipmodel_part = {"MIP model parts", mipmodel_release, mipmodel_discard, mipmodel_ask,
                                   mipmodel_fetch,    mipmodel_edited,  nullptr,          mipmodel_copy};
const bool registered = prob_part_register(PART_MIPMODEL, &mipmodel_part);

}  // namespace
