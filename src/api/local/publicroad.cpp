// Runtime services that take the public road: a message and a parameter set go through the
// handle's public entry points, so that they reach the environment wherever it runs (locally or
// through a remote handle) and in its API encoding.
#include <cstdio>

#include "api/local/local.h"
#include "core/env/env.h"
#include "core/params/params.h"
#include "core/text/chan.h"
#include "zorva.h"

int msg_vprintf(localenv *, msgchannel *channel, const char *format, va_list args) {
  if (format == nullptr) return 0;
  char buf[CHAN_MSG_SIZE];
  std::vsnprintf(buf, sizeof buf, format, args);
  buf[sizeof buf - 1] = '\0';
  // Through the public entry, so that the text takes the handle's road and its encoding.
  return ZRVmsgstr(channel, buf);
}

int msg_vprintf_noenv(void *, msgchannel *channel, const char *format, va_list args) {
  return msg_vprintf(nullptr, channel, format, args);
}

int paramset_apply_api(ZRVENVptr handle, const paramset *set) {
  // Through the handle's public setters, so that a set reaches the environment wherever it runs.
  int s = 0;
  for (int i = 0; s == 0 && i < set->ints.count; ++i) s = ZRVsetintparam(handle, set->ints.numbers[i], set->ints.values[i]);
  for (int i = 0; s == 0 && i < set->longs.count; ++i)
    s = ZRVsetlongparam(handle, set->longs.numbers[i], set->longs.values[i]);
  for (int i = 0; s == 0 && i < set->doubles.count; ++i)
    s = ZRVsetdblparam(handle, set->doubles.numbers[i], set->doubles.values[i]);
  for (int i = 0; s == 0 && i < set->strings.count; ++i)
    s = ZRVsetstrparam(handle, set->strings.numbers[i], set->strings.values[i]);
  return s;
}
