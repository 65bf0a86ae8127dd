// Child environments and the parameter blocks they copy, save and restore.
#include <cstring>

#include "core/env/env.h"
#include "core/params/params.h"
#include "core/threads/callbacks.h"

// ---- child environments ----

namespace {

localenv *make_child(localenv *parent, int channels, int *status) {
  int s = 0;
  localenv *child = env_construct(&s, 0, channels, parent);
  if (s == 0 && parent->objlist_ready) s = env_objlist_add(parent, OBJ_CHILD_ENV, child);
  if (s != 0) {
    if (child != nullptr) {
      child->parent = nullptr;  // nothing to hand back to a parent that never knew it
      env_destroy(&child);
    }
    *status = s;
    return nullptr;
  }
  child->parent = parent;
  ++parent->child_count;
  *status = 0;
  return child;
}

}  // namespace

localenv *env_open_user_child(localenv *parent, int *status) {
  int s = 0;
  if (parent->parent != nullptr) {
    if (status) *status = ZRVERR_CLONE_OF_CLONE;
    return nullptr;
  }
  localenv *child = make_child(parent, 1, &s);
  if (child != nullptr) {
    env_params_copy(child, parent);
    child->thread = nullptr;
    child->nesting = 0;
  }
  if (status) *status = s;
  return child;
}

localenv *env_open_thread_child(localenv *parent, int channels, int *status) {
  int s = 0;
  localenv *child = make_child(parent, channels, &s);
  if (child == nullptr) {
    int r = s;
    err_report(parent, &r);
  } else {
    child->callback_state.store(ENV_CB_CLEARED);
  }
  if (status) *status = s;
  return child;
}

localenv *env_open_copy_child(localenv *parent, int keep_callbacks, int channels, int *status) {
  localenv *child = env_open_thread_child(parent, channels, status);
  if (child == nullptr) return nullptr;
  env_params_copy(child, parent);
  if (keep_callbacks) {
    child->callback_state.store(ENV_CB_NORMAL);
  } else {
    env_callbacks_clear_all(child);
  }
  env_limits_copy_starts(child, parent);
  return child;
}

void env_free_child(localenv *parent, localenv **childp) {
  if (childp == nullptr || *childp == nullptr) return;
  if (parent != nullptr && parent->objlist_ready) env_objlist_remove(parent, OBJ_CHILD_ENV, *childp);
  env_destroy(childp);
  if (parent != nullptr) --parent->child_count;
}

// ---- parameter blocks between environments ----

namespace {

template <class T> void copy_block(T *dst, const T *src) {
  if (dst != nullptr && src != nullptr && dst != src) std::memcpy(dst, src, sizeof(T));
}

template <class T> bool save_block(localenv *env, T **out, const T *src) {
  *out = mem_env_alloc_array<T>(env, 1);
  if (*out == nullptr) return false;
  copy_block(*out, src);
  return true;
}

}  // namespace

void env_params_copy(localenv *env, const localenv *src) {
  copy_block(env->gen, src->gen);
  copy_block(env->mip, src->mip);
  copy_block(env->bar, src->bar);
  copy_block(env->qp, src->qp);
  copy_block(env->net, src->net);
  copy_block(env->benders, src->benders);
}

// One parameter value of block `blk` taken from another environment.
#define TAKE(blk, field) env->blk->field = src->blk->field

void env_child_take_settings(localenv *env, const localenv *src) {
  TAKE(gen, ClockType);
  TAKE(gen, RandomSeed);
  TAKE(gen, Parallel);
  TAKE(gen, Threads);
  TAKE(gen, h1145);
  TAKE(mip, h2014);
  TAKE(mip, h2189);
  TAKE(mip, h2200);
  TAKE(bar, h3026);
  TAKE(bar, h3041);
  TAKE(benders, h1504);
  TAKE(benders, h1505);
  TAKE(benders, h1506);
  if (src->mip->MIP_Limits_AuxRootThreads == -1) env->mip->MIP_Limits_AuxRootThreads = -1;
  if (src->mip->h2177 == 0) env->mip->h2177 = 0;
}

void env_params_copy_tolerances(localenv *env, const localenv *src) {
  TAKE(gen, Emphasis_Numerical);
  TAKE(gen, h1055);
  TAKE(gen, Simplex_Tolerances_Optimality);
  TAKE(gen, Simplex_Tolerances_Feasibility);
  TAKE(gen, h1049);
  TAKE(gen, h1050);
  TAKE(gen, Simplex_Tolerances_Markowitz);
  TAKE(mip, h2087);
  TAKE(mip, MIP_Tolerances_Integrality);
  TAKE(mip, h2170);
  TAKE(mip, Feasopt_Tolerance);
  TAKE(mip, h2068);
  TAKE(bar, h3028);
  TAKE(bar, h3032);
  TAKE(bar, h3037);
  TAKE(net, Network_Tolerances_Optimality);
  TAKE(net, Network_Tolerances_Feasibility);
}

#undef TAKE

int env_params_save(localenv *env, paramsave **out) {
  *out = nullptr;
  auto *s = static_cast<paramsave *>(mem_env_calloc(env, 1, sizeof(paramsave)));
  if (s == nullptr) return ZRVERR_NO_MEMORY;
  bool ok = save_block(env, &s->gen, env->gen) && save_block(env, &s->mip, env->mip) &&
            save_block(env, &s->bar, env->bar) && save_block(env, &s->qp, env->qp) &&
            save_block(env, &s->net, env->net) && save_block(env, &s->benders, env->benders);
  if (!ok) {
    env_params_free_save(env, &s);
    return ZRVERR_NO_MEMORY;
  }
  *out = s;
  return 0;
}

void env_params_restore(localenv *env, const paramsave *save) {
  if (save == nullptr) return;
  tickdummyguard quiet(env->ticks);
  copy_block(env->gen, save->gen);
  copy_block(env->mip, save->mip);
  copy_block(env->bar, save->bar);
  copy_block(env->qp, save->qp);
  copy_block(env->net, save->net);
  copy_block(env->benders, save->benders);
  // The setters re-apply what the copies alone do not: the callback state of the information
  // callback, standard output on the channels and the random state.
  const paramcallback info = env->mip->infocallback;
  env_callback_set(env, CB_INFO, info.func, info.handle);
  param_set_int(env, PARAM_ScreenOutput, env->gen->ScreenOutput);
  param_set_int(env, PARAM_RandomSeed, env->gen->RandomSeed);
}

void env_params_free_save(localenv *env, paramsave **savep) {
  if (savep == nullptr || *savep == nullptr) return;
  paramsave *s = *savep;
  mem_env_free(env, &s->gen);
  mem_env_free(env, &s->mip);
  mem_env_free(env, &s->bar);
  mem_env_free(env, &s->qp);
  mem_env_free(env, &s->net);
  mem_env_free(env, &s->benders);
  mem_env_free(env, savep);
}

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
