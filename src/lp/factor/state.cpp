// Small services the simplex codes call on a problem's factor object: the refactor check before
// acting on a conclusion drawn from the current factors, the kept mark of the quadratic simplex
// and the unit preset of the saved row solve.
#include "core/env/random.h"
#include "lp/factor/factorrec.h"
#include "core/problem/problem.h"

int factor_should_refactor(localenv *env, lpproblem *lp) {
  if (lp == nullptr || lp->factor == nullptr) return 0;
  return factor_visit(lp->factor, [env](auto *f) {
    const int32_t u = f->nupdates;
    int answer;
    if (f->nconfirm < 20) {
      answer = u > 1 ? 1 : u == 1 ? (rand_double(env) > 0.5 ? 1 : 0) : 0;
    } else {
      answer = u == 0 ? 0 : (rand_double(env) > 0.95 ? 1 : 0);
    }
    if (answer != 0 && u < 20) ++f->nconfirm;
    return answer;
  });
}

void factor_mark_kept(lpproblem *lp) {
  if (lp != nullptr && lp->factor != nullptr) lp->factor->valid_kept = lp->factor->valid;
}

void factor_discard_unless_kept(localenv *env, lpproblem *lp) {
  if (lp == nullptr || lp->factor == nullptr) return;
  if (lp->factor->valid_kept != 0) {
    lp->factor->valid = 0;
    return;
  }
  factor_discard_any(env, lp);
}

void factor_urow_unit(factorobj *obj, int32_t j) {
  factor_visit(obj, [j](auto *f) {
    const int32_t p = f->upos_piv[f->col_upos[j]];
    f->urow_saved.value[0] = 1;
    f->urow_saved.index[0] = p;
    f->urow_saved.count = 1;
  });
}

int32_t factor_update_count(const lpproblem *lp) {
  if (lp == nullptr || lp->factor == nullptr || lp->factor->valid == 0) return 0;
  return factor_visit(lp->factor, [](auto *f) { return f->nupdates; });
}

void factor_saved_vectors_reset(lpproblem *lp) {
  if (lp == nullptr || lp->factor == nullptr) return;
  factor_visit(lp->factor, [](auto *f) {
    f->urow_saved.count = 0;
    f->urow_key = -1;
  });
}
