// Child environments and the parameter blocks they copy, save and restore.
#include <cstring>

#include "core/env/env.h"
#include "core/params/params.h"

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
    // Call point: clear every callback slot of the copied blocks (callback module).
    child->callback_state.store(ENV_CB_CLEARED);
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
  *out = static_cast<T *>(mem_env_alloc(env, sizeof(T)));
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

void env_params_copy_tolerances(localenv *env, const localenv *src) {
  genparams *g = env->gen;
  const genparams *sg = src->gen;
  g->Emphasis_Numerical = sg->Emphasis_Numerical;
  g->h1055 = sg->h1055;
  g->Simplex_Tolerances_Optimality = sg->Simplex_Tolerances_Optimality;
  g->Simplex_Tolerances_Feasibility = sg->Simplex_Tolerances_Feasibility;
  g->h1049 = sg->h1049;
  g->h1050 = sg->h1050;
  g->Simplex_Tolerances_Markowitz = sg->Simplex_Tolerances_Markowitz;
  mipparams *m = env->mip;
  const mipparams *sm = src->mip;
  m->h2087 = sm->h2087;
  m->MIP_Tolerances_Integrality = sm->MIP_Tolerances_Integrality;
  m->h2170 = sm->h2170;
  m->Feasopt_Tolerance = sm->Feasopt_Tolerance;
  m->h2068 = sm->h2068;
  env->bar->h3028 = src->bar->h3028;
  env->bar->h3032 = src->bar->h3032;
  env->bar->h3037 = src->bar->h3037;
  env->net->Network_Tolerances_Optimality = src->net->Network_Tolerances_Optimality;
  env->net->Network_Tolerances_Feasibility = src->net->Network_Tolerances_Feasibility;
}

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
  // Call point: re-apply the information callback of the restored MIP block through its setter,
  // then ScreenOutput and RandomSeed through the parameter setter so that their side effects
  // take place. Until the setters are at hand the seed is applied here.
  rand_seed(env, static_cast<uint64_t>(env->gen->RandomSeed));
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

int env_callbacks_clear_for_tuning(localenv *env) {
  (void)env;
  // Call point: the callback slots live in the parameter blocks (callback module).
  return 0;
}
