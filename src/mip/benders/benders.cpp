#include "mip/benders/benders.h"

#include "core/env/env.h"
#include "core/params/params.h"
#include "core/problem/parts.h"
#include "core/problem/probrec.h"

void benders_free_record(localenv *env, bendersrec **rec) { mem_env_free(env, rec); }

int benders_is_decomposed(const lpproblem *lp) {
  return lp != nullptr && lp->benders != nullptr && lp->benders->master == 0;
}

namespace {

void benders_release(localenv *env, lpproblem *lp) {
  if (lp != nullptr) benders_free_record(env, &lp->benders);
}
void benders_discard(localenv *env, lpproblem *lp, int) { benders_release(env, lp); }

int64_t benders_ask(const lpproblem *lp, int question, int64_t) {
  return question == PARTASK_BENDERS_DECOMPOSED ? benders_is_decomposed(lp) : 0;
}

const probpartops benders_part = {"Benders", benders_release, benders_discard, benders_ask, nullptr, nullptr, nullptr, nullptr};
const bool registered = prob_part_register(PART_BENDERS, &benders_part);

}  // namespace
