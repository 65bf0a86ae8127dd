// Error lookup, the one-time report on the error channel and the report texts.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/env/env.h"

namespace {

constexpr errentry default_entry = {-1, "Unknown error code"};

bool is_presolve_outcome(int code) {
  return code == ZRVERR_PRESOLVE_INF_OR_UNBD || code == ZRVERR_PRESOLVE_ABORTED || code == ZRVERR_PRESOLVE_INFEASIBLE ||
         code == ZRVERR_PRESOLVE_UNBOUNDED || code == ZRVERR_PRESOLVE_TIME_LIM || code == ZRVERR_PRESOLVE_DETTIME_LIM;
}

const errreportops *installed = nullptr;  // zero before any initialiser runs

// Hidden general parameter 1043 silences the presolve outcomes when 0 (default 1).
int presolve_reports_on(const localenv *env) {
  return installed != nullptr ? installed->presolve_reports_on(env) : 1;
}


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
    char line[64];
    std::snprintf(line, sizeof line, "ZORVA Error %5d:  Unknown error code.\n", s);
    err_print(env, channel, line);
    return;
  }
  char buf[1024];
  format_report(buf, sizeof buf, s, e->text);
  err_print(env, channel, buf);
}

}  // namespace

bool err_report_register(const errreportops *ops) {
  installed = ops;
  return true;
}

void err_print(localenv *env, msgchannel *channel, const char *line) {
  if (installed != nullptr) installed->print(env, channel, line);
}

// Halving search over the table, which is sorted by code with each code once.
const errentry *err_lookup(int code) {
  int n = 0;
  const errentry *t = err_table(&n);
  const errentry *hit = std::lower_bound(t, t + n, code, [](const errentry &e, int c) { return e.code < c; });
  return hit != t + n && hit->code == code ? hit : &default_entry;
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
    err_print(env, env->channels[CHAN_ERROR], buf);
  }
  return v;
}
