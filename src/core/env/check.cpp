// Validity checks of environments and problems, the begin/end range check, and the environment
// accessors exported directly for the Java binding.
#include <cstdio>

#include "core/env/env.h"

int env_is_valid(const localenv *env) {
  return (env != nullptr && env->gen != nullptr && env->self == env) ? 1 : 0;
}

int env_check(const localenv *env, const lpproblem *lp) {
  if (!env_is_valid(env)) return ZRVERR_NO_ENVIRONMENT;
  int state = 0;
  localenv *root = env_root(env, &state);
  // Only a valid problem has an owner to compare; anything else is left to the problem checks.
  if (lp != nullptr) {
    const objkindops *ops = env_objkind_ops(OBJ_PROBLEM);
    const localenv *owner = ops != nullptr && ops->root != nullptr ? ops->root(lp) : nullptr;
    if (owner != nullptr && owner != root) return ZRVERR_NOT_MEMBER;
  }
  if (state == ENV_CB_INFO_RUNNING) return ZRVERR_IN_INFOCALLBACK;
  return 0;
}

namespace {
// The report of 1205 or 1206 with the routine name and the two numbers filled in.
void print_range_report(localenv *env, int code, const char *routine, int64_t value, int64_t bound) {
  msgchannel *ch = env_is_valid(env) ? env->channels[CHAN_ERROR] : nullptr;
  if (ch == nullptr) return;
  tickdummyguard quiet(env->ticks);
  const char *fmt = err_format(env, code);
  char line[CHAN_TEXT_SIZE];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  std::snprintf(line, sizeof line, fmt, routine, static_cast<long long>(value), static_cast<long long>(bound));
#pragma GCC diagnostic pop
  err_print(env, ch, line);
}
}  // namespace

int err_check_begin_end(localenv *env, const char *routine, int64_t begin, int64_t end, int64_t lo, int64_t hi) {
  if (begin < lo) print_range_report(env, ZRVERR_BEGIN_BELOW_RANGE, routine, begin, lo);
  if (end >= hi) print_range_report(env, ZRVERR_END_ABOVE_RANGE, routine, end, hi - 1);
  return (begin >= lo && end < hi) ? 1 : 0;
}

int env_get_thread_number(const zrvenv *handle) {
  localenv *env = env_from_handle(handle);
  return env != nullptr ? env->thread_number : -1;
}

int env_set_jni(zrvenv *handle, zrvjni *hooks) {
  localenv *env = env_from_handle(handle);
  if (env != nullptr) env->jni = hooks;
  return 0;
}

double env_big_real() { return ZRV_BIGREAL; }
