// The registry of problem parts: one table per part, filled by the owners as the library loads.
#include "core/problem/parts.h"

#include "core/problem/probrec.h"

#include <atomic>

#include "zorva.h"

namespace {
// Constant-initialised, so owners may register from their own static initialisers in any order.
std::atomic<const probpartops *> registry[PART_COUNT];
}  // namespace

bool prob_part_register(probpart part, const probpartops *ops) {
  if (part < 0 || part >= PART_COUNT) return false;
  registry[part].store(ops, std::memory_order_release);
  return true;
}

const probpartops *prob_part_ops(probpart part) {
  if (part < 0 || part >= PART_COUNT) return nullptr;
  return registry[part].load(std::memory_order_acquire);
}

void prob_part_free(localenv *env, lpproblem *p, probpart part) {
  const probpartops *ops = prob_part_ops(part);
  if (ops != nullptr && ops->free != nullptr && p != nullptr) ops->free(env, p);
}

void prob_part_discard(localenv *env, lpproblem *p, probpart part, int action) {
  const probpartops *ops = prob_part_ops(part);
  if (ops != nullptr && ops->discard != nullptr && p != nullptr) ops->discard(env, p, action);
}

int64_t prob_part_ask(const lpproblem *p, probpart part, int question, int64_t index) {
  const probpartops *ops = prob_part_ops(part);
  return ops != nullptr && ops->ask != nullptr && p != nullptr ? ops->ask(p, question, index) : 0;
}

int prob_part_fetch(localenv *env, lpproblem *p, probpart part, int what, double *out, int begin, int end) {
  const probpartops *ops = prob_part_ops(part);
  if (ops == nullptr || ops->fetch == nullptr || p == nullptr) return ZRVERR_NO_SOLUTION;
  return ops->fetch(env, p, what, out, begin, end);
}

int prob_part_edited(localenv *env, lpproblem *p, probpart part, const probedit &e) {
  const probpartops *ops = prob_part_ops(part);
  return ops != nullptr && ops->edited != nullptr && p != nullptr ? ops->edited(env, p, &e) : 0;
}

lpproblem *prob_part_held(const lpproblem *p, probpart part) {
  const probpartops *ops = prob_part_ops(part);
  return ops != nullptr && ops->held != nullptr && p != nullptr ? ops->held(p) : nullptr;
}

int prob_part_copy(localenv *env, lpproblem *dst, const lpproblem *src, probpart part) {
  const probpartops *ops = prob_part_ops(part);
  return ops != nullptr && ops->copy != nullptr && src != nullptr ? ops->copy(env, dst, src) : 0;
}

int prob_presolve_state(const lpproblem *p) {
  return p != nullptr && p->presolve != nullptr ? static_cast<int>(prob_part_ask(p, PART_PRESOLVE, PARTASK_PRESOLVE_STATE))
                                                : 0;
}

void prob_presolve_set_state(localenv *env, lpproblem *p, int state) {
  probedit e{};
  e.kind = PROBEDIT_PRESOLVE_STATE;
  e.flag = state;
  prob_part_edited(env, p, PART_PRESOLVE, e);
}
