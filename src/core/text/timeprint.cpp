// Timer readings printed on a channel.
#include "core/env/ticks.h"
#include "core/text/chan.h"

void clock_print_dettime(localenv *env, msgchannel *channel, const timerrec *t) {
  double ticks = clock_timer_ticks(env, t);
  double secs = clock_timer_seconds(env, t);
  chan_printf(env, channel, "Deterministic time = %.2f ticks  (%.2f ticks/sec)\n", ticks,
              ticks / (secs > 0.001 ? secs : 0.001));
}

void clock_print_elapsed(localenv *env, msgchannel *channel, const char *label, const timerrec *t, int64_t count,
                         const char *unit) {
  double secs = clock_timer_seconds(env, t);
  double ticks = clock_timer_ticks(env, t);
  if (count < 0) chan_printf(env, channel, "%s%.2f sec. (%.2f ticks)\n", label, secs, ticks);
  else chan_printf(env, channel, "%s%.2f sec. (%.2f ticks, %lld %s)\n", label, secs, ticks,
                   static_cast<long long>(count), unit);
  chan_flush(channel);
}
