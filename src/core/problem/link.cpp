// Printing and parameter access for the problem module.
#include "core/problem/link.h"

#include "core/params/params.h"
#include "core/text/chan.h"

namespace probi {

void print_error(localenv *env, int code, ...) {
  if (env == nullptr) return;
  msgchannel *ch = env->channels[CHAN_ERROR];
  if (ch == nullptr) return;
  tickdummyguard guard(env->ticks);
  const char *fmt = err_format(env, code);
  if (code == ZRVERR_NAN_ENTRY || code == ZRVERR_BAD_ARGUMENT) {
    chan_printf(env, ch, "%s", fmt);
    return;
  }
  va_list ap;
  va_start(ap, code);
  chan_vprintf(env, ch, fmt, ap);
  va_end(ap);
}

void print_warning(localenv *env, const char *format, ...) {
  if (env == nullptr) return;
  msgchannel *ch = env->channels[CHAN_WARNING];
  if (ch == nullptr) return;
  tickdummyguard guard(env->ticks);
  va_list ap;
  va_start(ap, format);
  chan_vprintf(env, ch, format, ap);
  va_end(ap);
}

}  // namespace probi
