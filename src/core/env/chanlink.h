// The channel routines the environment calls. Until the channel module is part of every build
// they are optional: an environment without them prints nothing.
#pragma once

#include "core/text/chan.h"

__attribute__((weak)) void chan_init(localenv *env, msgchannel *channel);
__attribute__((weak)) void chan_close(localenv *env, msgchannel *channel);
__attribute__((weak)) int chan_flush(msgchannel *channel);
__attribute__((weak)) int chan_vprintf(localenv *env, msgchannel *channel, const char *format, va_list args);

inline void env_chan_init(localenv *env, msgchannel *channel) {
  if (chan_init != nullptr) chan_init(env, channel);
}
inline void env_chan_close(localenv *env, msgchannel *channel) {
  if (chan_close != nullptr) chan_close(env, channel);
}
inline void env_chan_flush(msgchannel *channel) {
  if (chan_flush != nullptr) chan_flush(channel);
}
inline int env_chan_printf(localenv *env, msgchannel *channel, const char *format, ...)
    __attribute__((format(printf, 3, 4)));
inline int env_chan_printf(localenv *env, msgchannel *channel, const char *format, ...) {
  if (chan_vprintf == nullptr) return 0;
  va_list args;
  va_start(args, format);
  int n = chan_vprintf(env, channel, format, args);
  va_end(args);
  return n;
}
