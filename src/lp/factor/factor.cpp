#include "lp/factor/factor.h"

#include "core/env/env.h"
#include "core/problem/parts.h"
#include "core/problem/problem.h"

int factor_variant(const factorobj *f) { return 1 + (f->ext80 ? 2 : 0) + (f->pos32 ? 1 : 0); }

namespace {
void free_object(localenv *env, lpproblem *lp) {
  if (lp != nullptr) mem_env_free(env, &lp->factor);
}
void discard_object(lpproblem *lp) {
  if (lp == nullptr || lp->factor == nullptr) return;
  lp->factor->state1 = 0;
  lp->factor->state2 = 0;
  lp->factor->dim = 0;
}
}  // namespace

// The four storage variants share the record head; their LU data join them later.
void factor_free_v1(localenv *env, lpproblem *lp) { free_object(env, lp); }
void factor_free_v2(localenv *env, lpproblem *lp) { free_object(env, lp); }
void factor_free_v3(localenv *env, lpproblem *lp) { free_object(env, lp); }
void factor_free_v4(localenv *env, lpproblem *lp) { free_object(env, lp); }
void factor_discard_v1(localenv *, lpproblem *lp) { discard_object(lp); }
void factor_discard_v2(localenv *, lpproblem *lp) { discard_object(lp); }
void factor_discard_v3(localenv *, lpproblem *lp) { discard_object(lp); }
void factor_discard_v4(localenv *, lpproblem *lp) { discard_object(lp); }

void factor_free_any(localenv *env, lpproblem *lp) {
  if (lp == nullptr || lp->factor == nullptr) return;
  switch (factor_variant(lp->factor)) {
    case 1: factor_free_v1(env, lp); break;
    case 2: factor_free_v2(env, lp); break;
    case 3: factor_free_v3(env, lp); break;
    default: factor_free_v4(env, lp); break;
  }
}

void factor_discard_any(localenv *env, lpproblem *lp) {
  if (lp == nullptr || lp->factor == nullptr) return;
  switch (factor_variant(lp->factor)) {
    case 1: factor_discard_v1(env, lp); break;
    case 2: factor_discard_v2(env, lp); break;
    case 3: factor_discard_v3(env, lp); break;
    default: factor_discard_v4(env, lp); break;
  }
}

int factor_btran(localenv *, lpproblem *, double *) { return ZRVERR_UNSUPPORTED_OPERATION; }

namespace {

void factor_part_discard(localenv *env, lpproblem *lp, int action) {
  if (action == PARTDO_FACTOR_FORGET) factor_discard_any(env, lp);
  else factor_free_any(env, lp);
}

const probpartops factor_part = {"factor", factor_free_any, factor_part_discard, nullptr};
const bool registered = prob_part_register(PART_FACTOR, &factor_part);

}  // namespace
