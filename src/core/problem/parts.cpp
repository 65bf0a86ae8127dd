// The registry of problem parts: one table per part, filled by the owners as the library loads.
#include "core/problem/parts.h"

#include <atomic>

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

int prob_part_ask(const lpproblem *p, probpart part, int question) {
  const probpartops *ops = prob_part_ops(part);
  return ops != nullptr && ops->ask != nullptr && p != nullptr ? ops->ask(p, question) : 0;
}
