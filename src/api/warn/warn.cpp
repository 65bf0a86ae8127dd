// Life of the warning reporter state and the report entry.
#include "api/warn/warn.h"

#include "core/env/env.h"

int warn_state_create(localenv *env, warnstate **out) {
  auto *state = static_cast<warnstate *>(mem_env_calloc(env, 1, sizeof(warnstate)));
  if (state == nullptr) return ZRVERR_NO_MEMORY;
  state->counters = static_cast<int64_t *>(mem_env_calloc(env, WARN_CODE_COUNT, sizeof(int64_t)));
  if (state->counters == nullptr) {
    mem_env_free(env, &state);
    return ZRVERR_NO_MEMORY;
  }
  *out = state;
  return 0;
}

void warn_state_free(localenv *env, warnstate **statep) {
  if (statep == nullptr || *statep == nullptr) return;
  mem_env_free(env, &(*statep)->counters);
  mem_env_free(env, statep);
}

void warn_state_reset(warnstate *state, lpproblem *lp) {
  if (state == nullptr) return;
  for (int i = 0; i < WARN_CODE_COUNT; ++i) state->counters[i] = 0;
  state->problem = lp;
}

int warn_report(const zrvenv *, const warnrecord *, warnstate *) {
  // The warning table and its texts come with the data checks; until then no code is known.
  return 1200;
}
