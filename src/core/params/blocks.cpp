// The parameter blocks of one environment copied from another, saved and restored.
#include <cstring>

#include "core/env/env.h"
#include "core/params/params.h"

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
  // Re-applied here what the copies alone do not: the callback state of the information callback
  // (a set one puts it back to normal, as setting that callback does), and through the setters
  // standard output on the channels and the random state.
  if (env->mip->infocallback.func != nullptr) env->callback_state.store(ENV_CB_NORMAL);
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
