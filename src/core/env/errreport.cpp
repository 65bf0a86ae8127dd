// Error lookup, the one-time report on the error channel and the report texts.
#include <cstdio>
#include <cstring>

#include "core/env/env.h"
#include "core/util/sort.h"
#include "core/params/params.h"

namespace {

constexpr errentry default_entry = {-1, "Unknown error code"};

bool is_presolve_outcome(int code) {
  return code == ZRVERR_PRESOLVE_INF_OR_UNBD || code == ZRVERR_PRESOLVE_ABORTED || code == ZRVERR_PRESOLVE_INFEASIBLE ||
         code == ZRVERR_PRESOLVE_UNBOUNDED || code == ZRVERR_PRESOLVE_TIME_LIM || code == ZRVERR_PRESOLVE_DETTIME_LIM;
}

// Hidden general parameter 1043 silences the presolve outcomes when 0 (default 1).
int presolve_reports_on(const localenv *env) { return env->gen->h1043; }

// "ZORVA Error %5d: " + text + ".\n", bounded by the buffer.
void format_report(char *buf, size_t size, int code, const char *text) {
  int n = std::snprintf(buf, size, "ZORVA Error %5d: ", code);
  if (n < 0 || static_cast<size_t>(n) >= size) return;
  std::snprintf(buf + n, size - static_cast<size_t>(n), "%s.\n", text);
}

void report_on(localenv *env, msgchannel *channel, int *status) {
  int s = *status;
  if (s <= 0) {
    *status = -s;
    return;
  }
  if (!env_is_valid(env)) return;
  if (s == ZRVERR_INTERNAL_INTERRUPTED) return;
  if (is_presolve_outcome(s) && presolve_reports_on(env) == 0) return;
  tickdummyguard quiet(env->ticks);
  const errentry *e = err_lookup(s);
  if (e->code < 0) {
    chan_printf(env, channel, "ZORVA Error %5d:  Unknown error code.\n", s);
    return;
  }
  char buf[1024];
  format_report(buf, sizeof buf, s, e->text);
  chan_printf(env, channel, "%s", buf);
}

}  // namespace

// Halving search over the whole table with the library's generic search, comparing codes.
const errentry *err_lookup(int code) {
  int n = 0;
  const errentry *t = err_table(&n);
  auto cmp = [](const void *key, const void *rec) {
    int a = *static_cast<const int *>(key), b = static_cast<const errentry *>(rec)->code;
    return a < b ? -1 : (a > b ? 1 : 0);
  };
  const void *hit = search_binary(&code, t, 0, static_cast<uint32_t>(n - 1), sizeof(errentry), cmp);
  return hit != nullptr ? static_cast<const errentry *>(hit) : &default_entry;
}

void err_report(localenv *env, int *status) {
  report_on(env, env_is_valid(env) ? env->channels[CHAN_ERROR] : nullptr, status);
}

void err_report_to(localenv *env, msgchannel *channel, int *status) { report_on(env, channel, status); }

const char *err_format(localenv *env, int code) {
  if (env == nullptr) return "";
  const errentry *e = err_lookup(code);
  if (e->code < 0) std::snprintf(env->errbuf, sizeof env->errbuf, "Unknown error code %d.\n", code);
  else format_report(env->errbuf, sizeof env->errbuf, code, e->text);
  return env->errbuf;
}

char *err_string(int code, char *buf) {
  if (buf == nullptr) return nullptr;
  const errentry *e = err_lookup(code);
  format_report(buf, ERR_STRING_SIZE, code, e->text);
  return e->code < 0 ? nullptr : buf;
}

int32_t err_clamp_int_report(localenv *env, int64_t value) {
  int32_t v = 0;
  if (err_clamp_int(value, &v) != 0 && env_is_valid(env)) {
    tickdummyguard quiet(env->ticks);
    char buf[1024];
    format_report(buf, sizeof buf, ZRVERR_32BIT_OVERFLOW, err_lookup(ZRVERR_32BIT_OVERFLOW)->text);
    chan_printf(env, env->channels[CHAN_ERROR], "%s", buf);
  }
  return v;
}

// Through the handle's own tables, so that remote environments report the same way.
