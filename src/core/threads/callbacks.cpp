// User callback slots and the callback guard.
#include "core/threads/callbacks.h"

#include <cstring>

#include "core/env/env.h"
#include "core/params/params.h"

namespace {

paramcallback *slot_of(const localenv *env, int slot) {
  switch (slot) {
    case CB_LP: return env->gen ? &env->gen->lpcallback : nullptr;
    case CB_PROFILE: return env->gen ? &env->gen->profcallback : nullptr;
    case CB_TUNING: return env->gen ? &env->gen->tuningcallback : nullptr;
    case CB_DATAWARNING: return env->gen ? &env->gen->datawarncallback : nullptr;
    case CB_NETWORK: return env->net ? &env->net->netcallback : nullptr;
    case CB_MIP: return env->mip ? &env->mip->mipcallback : nullptr;
    case CB_INFO: return env->mip ? &env->mip->infocallback : nullptr;
    default: break;
  }
  if (slot >= CB_MIP_DRIVER && slot < CB_SLOT_COUNT && env->mip != nullptr) {
    return &env->mip->mipslots[CB_MIP_DRIVER_INDEX + (slot - CB_MIP_DRIVER)];
  }
  return nullptr;
}

}  // namespace

int env_callback_set(localenv *env, int slot, void *func, void *handle) {
  if (env == nullptr) return ZRVERR_NO_ENVIRONMENT;
  paramcallback *c = slot_of(env, slot);
  if (c == nullptr) return ZRVERR_BAD_ARGUMENT;
  if (slot == CB_DELETENODE && (c->func != func || c->handle != handle)) {
    // Search records made under the old function must not reach the new one.
    env_objlist_drop_search_records(env);
  }
  c->func = func;
  c->handle = handle;
  if (slot == CB_INFO && func != nullptr) env->callback_state.store(ENV_CB_NORMAL);
  return 0;
}

int env_callback_get(const localenv *env, int slot, void **func, void **handle) {
  if (env == nullptr) return ZRVERR_NO_ENVIRONMENT;
  const paramcallback *c = slot_of(env, slot);
  if (c == nullptr) return ZRVERR_BAD_ARGUMENT;
  if (func) *func = c->func;
  if (handle) *handle = c->handle;
  return 0;
}

int env_get_lpcallback(const localenv *env, void **func, void **handle) {
  return env_callback_get(env, CB_LP, func, handle);
}

void env_callback_enter(callbackguard *guard, localenv *env) {
  guard->env = env;
  guard->saved = env != nullptr && env->ticks != nullptr ? env->ticks->current : tick_dummy_counter();
  if (env != nullptr && env->callback_mutex != nullptr) {
    pthread_mutex_lock(env->callback_mutex);
    guard->nomutex = 0;
  } else {
    guard->nomutex = 1;
  }
}

void env_callback_leave(callbackguard *guard) {
  localenv *env = guard->env;
  if (env == nullptr) return;
  if (!guard->nomutex && env->callback_mutex != nullptr) pthread_mutex_unlock(env->callback_mutex);
  if (env->ticks != nullptr) env->ticks->current = guard->saved;
}

// ---- clearing the slots of a child or a clone ----

namespace {

constexpr int mip_block_slots[] = {CB_MIP,  CB_MIP_DRIVER,  CB_BRANCH, CB_BRANCHNOSOLN,    CB_NODE,      CB_HEURISTIC,
                                   CB_INCUMBENT, CB_SOLVE, CB_LAZYCONSTRAINT, CB_USERCUT, CB_DELETENODE};

bool slot_set(const localenv *env, int slot) {
  void *func = nullptr;
  env_callback_get(env, slot, &func, nullptr);
  return func != nullptr;
}

void clear_slot(localenv *env, int slot) { env_callback_set(env, slot, nullptr, nullptr); }

}  // namespace

void env_callbacks_clear_all(localenv *env) {
  for (int slot : {CB_LP, CB_PROFILE, CB_DATAWARNING, CB_NETWORK, CB_INFO}) clear_slot(env, slot);
  for (int slot : mip_block_slots) clear_slot(env, slot);
  env->callback_state.store(ENV_CB_CLEARED);
}

void env_callbacks_clear_for_clone(localenv *env) {
  clear_slot(env, CB_INFO);
  clear_slot(env, CB_MIP_DRIVER);
  env->callback_state.store(ENV_CB_CLEARED);
}

int env_callbacks_clear_for_tuning(localenv *env) {
  bool any = slot_set(env, CB_LP) || slot_set(env, CB_NETWORK);
  for (int slot : mip_block_slots) any = any || slot_set(env, slot);
  for (int slot : {CB_LP, CB_PROFILE, CB_DATAWARNING, CB_NETWORK}) clear_slot(env, slot);
  for (int slot : mip_block_slots) clear_slot(env, slot);
  return any ? 1 : 0;
}
