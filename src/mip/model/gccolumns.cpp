// Column hooks of the general-constraint store: the column numbers inside the stored payloads
// follow a deletion of columns. An indicator column, or the result or argument column of a
// piecewise-linear constraint, becomes -1 (none) when it is deleted; deleted terms leave the
// linear part of an indicator constraint with their coefficients.
#include "core/env/env.h"
#include "core/problem/probrec.h"
#include "mip/model/mipmodel.h"

namespace {

template <class Map> void renumber_payloads(lpproblem *lp, const Map &map) {
  genconstore *g = lp->lp->gencons;
  if (g == nullptr || g->kinds == nullptr) return;
  if (g->nkinds > GC_KIND_PWL) {
    const gckind &k = g->kinds[GC_KIND_PWL];
    for (int32_t r = 0; r < k.count; ++r) {
      auto *c = static_cast<pwlcon *>(k.records[r]->payload);
      if (c == nullptr) continue;
      if (c->y >= 0) c->y = map(c->y);
      if (c->x >= 0) c->x = map(c->x);
    }
  }
  if (g->nkinds <= GC_KIND_INDICATOR) return;
  const gckind &k = g->kinds[GC_KIND_INDICATOR];
  for (int32_t r = 0; r < k.count; ++r) {
    auto *c = static_cast<indconstr *>(k.records[r]->payload);
    if (c == nullptr) continue;
    if (c->indvar >= 0) c->indvar = map(c->indvar);
    int32_t kept = 0;
    for (int32_t t = 0; t < c->nterms; ++t) {
      const int32_t j = map(c->ind[t]);
      if (j < 0) continue;
      c->ind[kept] = j;
      c->val[kept++] = c->val[t];
    }
    c->nterms = kept;
  }
}

}  // namespace

void genconstr_on_delcols(localenv *, lpproblem *lp, int32_t first, int32_t last) {
  if (lp == nullptr || lp->lp == nullptr || last < first) return;
  const int32_t width = last - first + 1;
  renumber_payloads(lp, [&](int32_t j) { return j < first ? j : j <= last ? -1 : j - width; });
}

int genconstr_on_delsetcols(localenv *, lpproblem *lp, const int32_t *newnum) {
  if (lp == nullptr || lp->lp == nullptr || newnum == nullptr) return 0;
  const int32_t n = lp->lp->cols;
  renumber_payloads(lp, [&](int32_t j) { return j >= 0 && j < n ? newnum[j] : -1; });
  return 0;
}
