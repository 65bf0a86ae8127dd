// Removing the names of the general constraints (part of deleting all names of a problem).
#include "core/problem/names.h"
#include "core/problem/probrec.h"
#include "mip/model/mipmodel.h"

void genconstr_free_names(localenv *env, lpproblem *lp) {
  if (lp == nullptr || lp->lp == nullptr) return;
  genconstore *g = lp->lp->gencons;
  if (g == nullptr || g->kinds == nullptr) return;
  for (int32_t kind = GC_KIND_INDICATOR; kind < g->nkinds; ++kind) names_free(env, &g->kinds[kind].names);
}
