// Default weights of special ordered sets.
#include "mip/support/sosweights.h"

#include <cmath>

#include "core/env/env.h"
#include "core/text/chan.h"
#include "core/problem/names.h"

void sos_default_weights(localenv *env, int32_t nsets, const int64_t *begins, double *weights, namearray *names) {
  int32_t changed = 0;
  uint64_t work = 0;
  for (int32_t s = 0; s < nsets; ++s) {
    bool tiny = true;
    for (int64_t k = begins[s]; k < begins[s + 1]; ++k) {
      ++work;
      if (std::fabs(weights[k]) > 1e-13) {
        tiny = false;
        break;
      }
    }
    if (!tiny) continue;
    for (int64_t k = begins[s]; k < begins[s + 1]; ++k) {
      weights[k] = static_cast<double>(k - begins[s] + 1);
      ++work;
    }
    if (++changed <= 5) {
      tickdummyguard quiet(env->ticks);
      const char *name = names != nullptr ? names_get(names, s) : nullptr;
      chan_printf(env, env->channels[CHAN_WARNING], "Default weights 1, 2,... generated for set '%.255s'\n",
                  name != nullptr ? name : "");
    }
  }
  tick_env_charge(env, work);
  if (changed > 5) {
    tickdummyguard quiet(env->ticks);
    chan_printf(env, env->channels[CHAN_WARNING], "Default weight warnings in excess of 5 not printed.\n");
  }
}
