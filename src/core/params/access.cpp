// Typed access by number with the side effects some parameters carry, the reset of all
// parameters, and the cores of the public parameter functions.
#include <unicode/ucnv.h>
#include <unicode/ustring.h>

#include <climits>
#include <cstring>

#include "core/env/env.h"
#include "core/params/params.h"
#include "core/text/chan.h"
#include "core/env/random.h"

namespace {

const paramdesc *find_typed(int number, uint32_t type) {
  const paramdesc *d = param_find(number);
  return d != nullptr && param_desc_type(d) == type ? d : nullptr;
}

// Standard output follows ScreenOutput on the results, warning and error channels; the log
// channel never gets it.
void apply_screen_output(localenv *env, int on) {
  const int chans[] = {CHAN_RESULTS, CHAN_WARNING, CHAN_ERROR};
  for (int c : chans) {
    msgchannel *ch = env->channels[c];
    if (ch == nullptr) continue;
    if (on != 0) {
      if (!chan_has_stdout(ch)) chan_attach_stdout(ch);
    } else {
      chan_detach_stdout(ch);
    }
  }
}

void apply_seed(localenv *env) { rand_seed(env, uint64_t(uint32_t(env->gen->RandomSeed))); }

msgchannel *results_channel(localenv *env) { return env->channels[CHAN_RESULTS]; }

int trace_on(localenv *env) { return env->gen->h1075 != 0; }

// A text of the API encoding in UTF-8, through the environment's converter.
int api_text_to_utf8(localenv *env, const char *text, char *out, int32_t size) {
  if (env->api_conv == nullptr) return ZRVERR_ENCODING_CONVERSION;
  UErrorCode err = U_ZERO_ERROR;
  UChar wide[2 * PARAM_STRING_SIZE];
  int32_t n = ucnv_toUChars(env->api_conv, wide, 2 * PARAM_STRING_SIZE, text, -1, &err);
  if (U_FAILURE(err)) return ZRVERR_ENCODING_CONVERSION;
  u_strToUTF8(out, size, nullptr, wide, n, &err);
  return U_FAILURE(err) || err == U_STRING_NOT_TERMINATED_WARNING ? ZRVERR_ENCODING_CONVERSION : 0;
}

}  // namespace

// ---- info ----

int param_info_int(localenv *env, int number, int32_t *def, int32_t *min, int32_t *max) {
  const paramdesc *d = find_typed(number, PARAMTYPE_INT);
  return d ? param_desc_ops(d)->info(d, env, def, min, max) : ZRVERR_BAD_PARAM_NUM;
}
int param_info_long(localenv *env, int number, long long *def, long long *min, long long *max) {
  const paramdesc *d = find_typed(number, PARAMTYPE_LONG);
  return d ? param_desc_ops(d)->info(d, env, def, min, max) : ZRVERR_BAD_PARAM_NUM;
}
int param_info_double(localenv *env, int number, double *def, double *min, double *max) {
  const paramdesc *d = find_typed(number, PARAMTYPE_DOUBLE);
  return d ? param_desc_ops(d)->info(d, env, def, min, max) : ZRVERR_BAD_PARAM_NUM;
}
int param_info_string(localenv *env, int number, char *def) {
  const paramdesc *d = find_typed(number, PARAMTYPE_STRING);
  return d ? param_desc_ops(d)->info(d, env, def, nullptr, nullptr) : ZRVERR_BAD_PARAM_NUM;
}

// ---- get ----

int param_get_int(localenv *env, int number, int32_t *value) {
  const paramdesc *d = find_typed(number, PARAMTYPE_INT);
  return d ? param_desc_ops(d)->get(d, env, value) : ZRVERR_BAD_PARAM_NUM;
}
int param_get_long(localenv *env, int number, long long *value) {
  const paramdesc *d = find_typed(number, PARAMTYPE_LONG);
  return d ? param_desc_ops(d)->get(d, env, value) : ZRVERR_BAD_PARAM_NUM;
}
int param_get_double(localenv *env, int number, double *value) {
  const paramdesc *d = find_typed(number, PARAMTYPE_DOUBLE);
  return d ? param_desc_ops(d)->get(d, env, value) : ZRVERR_BAD_PARAM_NUM;
}
// Reading changes nothing: the getters take a mutable environment only for their table's sake.
int32_t param_int_or(const localenv *env, int number, int32_t fallback) {
  int32_t v = 0;
  return param_get_int(const_cast<localenv *>(env), number, &v) == 0 ? v : fallback;
}
long long param_long_or(const localenv *env, int number, long long fallback) {
  long long v = 0;
  return param_get_long(const_cast<localenv *>(env), number, &v) == 0 ? v : fallback;
}
double param_double_or(const localenv *env, int number, double fallback) {
  double v = 0.0;
  return param_get_double(const_cast<localenv *>(env), number, &v) == 0 ? v : fallback;
}
int param_get_string(localenv *env, int number, char *value) {
  const paramdesc *d = find_typed(number, PARAMTYPE_STRING);
  return d ? param_desc_ops(d)->get(d, env, value) : ZRVERR_BAD_PARAM_NUM;
}

// ---- set ----

int param_set_int(localenv *env, int number, int32_t value) {
  const paramdesc *d = find_typed(number, PARAMTYPE_INT);
  if (d == nullptr) return ZRVERR_BAD_PARAM_NUM;
  int s = param_desc_ops(d)->set(d, env, &value);
  if (s != 0) return s;
  if (number == PARAM_ScreenOutput) apply_screen_output(env, value);
  if (number == PARAM_RandomSeed) apply_seed(env);
  return 0;
}
int param_set_long(localenv *env, int number, long long value) {
  const paramdesc *d = find_typed(number, PARAMTYPE_LONG);
  return d ? param_desc_ops(d)->set(d, env, &value) : ZRVERR_BAD_PARAM_NUM;
}
int param_set_double(localenv *env, int number, double value) {
  const paramdesc *d = find_typed(number, PARAMTYPE_DOUBLE);
  return d ? param_desc_ops(d)->set(d, env, &value) : ZRVERR_BAD_PARAM_NUM;
}
int param_set_string(localenv *env, int number, const char *value) {
  const paramdesc *d = find_typed(number, PARAMTYPE_STRING);
  return d ? param_desc_ops(d)->set(d, env, value) : ZRVERR_BAD_PARAM_NUM;
}

// ---- is-default and set-if-default ----

int param_is_default_int(localenv *env, int number, int32_t value) {
  const paramdesc *d = find_typed(number, PARAMTYPE_INT);
  return d ? param_desc_ops(d)->is_default(d, env, &value) : 0;
}
int param_is_default_long(localenv *env, int number, long long value) {
  const paramdesc *d = find_typed(number, PARAMTYPE_LONG);
  return d ? param_desc_ops(d)->is_default(d, env, &value) : 0;
}
int param_is_default_double(localenv *env, int number, double value) {
  const paramdesc *d = find_typed(number, PARAMTYPE_DOUBLE);
  return d ? param_desc_ops(d)->is_default(d, env, &value) : 0;
}
int param_is_default_string(localenv *env, int number, const char *value) {
  const paramdesc *d = find_typed(number, PARAMTYPE_STRING);
  return d ? param_desc_ops(d)->is_default(d, env, value) : 0;
}

int param_set_int_if_default(localenv *env, int number, const int32_t *current, int32_t value, int *changed) {
  *changed = 0;
  const paramdesc *d = find_typed(number, PARAMTYPE_INT);
  return d ? param_desc_ops(d)->set_if_default(d, env, current, &value, changed) : 0;
}
int param_set_long_if_default(localenv *env, int number, const long long *current, long long value, int *changed) {
  *changed = 0;
  const paramdesc *d = find_typed(number, PARAMTYPE_LONG);
  return d ? param_desc_ops(d)->set_if_default(d, env, current, &value, changed) : 0;
}
int param_set_double_if_default(localenv *env, int number, const double *current, double value, int *changed) {
  *changed = 0;
  const paramdesc *d = find_typed(number, PARAMTYPE_DOUBLE);
  return d ? param_desc_ops(d)->set_if_default(d, env, current, &value, changed) : 0;
}
int param_set_string_if_default(localenv *env, int number, const char *current, const char *value, int *changed) {
  *changed = 0;
  const paramdesc *d = find_typed(number, PARAMTYPE_STRING);
  return d ? param_desc_ops(d)->set_if_default(d, env, current, value, changed) : 0;
}

int param_set_to_max(localenv *env, int number) {
  const paramdesc *d = param_find(number);
  if (d == nullptr || param_desc_type(d) == PARAMTYPE_STRING) return ZRVERR_BAD_PARAM_NUM;
  return param_desc_ops(d)->set_max(d, env);
}
int param_set_to_min(localenv *env, int number) {
  const paramdesc *d = param_find(number);
  if (d == nullptr || param_desc_type(d) == PARAMTYPE_STRING) return ZRVERR_BAD_PARAM_NUM;
  return param_desc_ops(d)->set_min(d, env);
}
int param_is_at_default(localenv *env, int number) {
  const paramdesc *d = param_find(number);
  if (d == nullptr) return 0;
  return param_desc_ops(d)->is_default(d, env, param_value_ptr(env, d));
}

// ---- queries ----

int param_type(int number) {
  const paramdesc *d = param_find(number);
  return d ? int(param_desc_type(d)) : ZRVERR_BAD_PARAM_NUM;
}
int param_is_hidden(int number) {
  const paramdesc *d = param_find(number);
  return d ? (param_desc_hidden(d) ? 1 : 0) : ZRVERR_BAD_PARAM_NUM;
}
namespace {
int copy_name(int number, char *buffer, bool use_new) {
  const paramdesc *d = param_find(number);
  if (d == nullptr) return ZRVERR_BAD_PARAM_NUM;
  const char *n = use_new ? d->newname : d->oldname;
  if (n == nullptr) n = "";
  std::memcpy(buffer, n, std::strlen(n) + 1);
  return 0;
}
}  // namespace
int param_old_name(int number, char *buffer) { return copy_name(number, buffer, false); }
int param_new_name(int number, char *buffer) { return copy_name(number, buffer, true); }
int param_number_by_name(const char *name, int *number) {
  const paramdesc *d = param_find_name(name);
  if (d == nullptr) return ZRVERR_BAD_PARAM_NAME;
  *number = d->number;
  return 0;
}
int param_in_keep_list(int number) {
  switch (number) {
    case PARAM_ScreenOutput:
    case PARAM_TimeLimit:
    case PARAM_Tune_Measure:
    case PARAM_Tune_Repeat:
    case PARAM_Tune_TimeLimit:
    case PARAM_Tune_Display:
    case PARAM_h1119:
    case PARAM_RandomSeed:
    case PARAM_DetTimeLimit:
    case PARAM_Tune_DetTimeLimit:
      return 1;
    default:
      return 0;
  }
}

// ---- environment-wide ----

void param_reset_to_defaults(localenv *env, int all) {
  tickdummyguard quiet(env->ticks);  // restoring parameters is no deterministic work
  for (const paramdesc &d : param_table) {
    if (all == 0 && param_in_keep_list(d.number)) continue;
    param_desc_ops(&d)->reset(&d, env);
  }
  apply_screen_output(env, env->gen->ScreenOutput);
  apply_seed(env);
}
int param_reset_all(localenv *env) {
  param_reset_to_defaults(env, 1);
  return 0;
}
int param_reset_keep(localenv *env) {
  int s = env_check(env, nullptr);
  if (s != 0) return s;
  param_reset_to_defaults(env, 0);
  return 0;
}
void env_params_init(localenv *env) {
  genparams *g = env->gen;
  g->lpcallback = g->profcallback = g->tuningcallback = g->datawarncallback = paramcallback{};
  mipparams *m = env->mip;
  m->mipcallback = m->infocallback = paramcallback{};
  for (paramcallback &c : m->mipslots) c = paramcallback{};
  for (int32_t &v : m->saved_display) v = 0;
  m->savestarts = 0;
  env->net->netcallback = paramcallback{};
  env->logfile = nullptr;
  param_reset_to_defaults(env, 1);
}
void param_display_levels_clear(paramdisplay *levels) { *levels = paramdisplay{}; }

// ---- API cores ----

namespace {
bool api_range_ok(int number) { return number >= PARAM_NUMBER_MIN && number <= PARAM_NUMBER_MAX; }
int32_t clamp_int(long long v) {
  return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : int32_t(v);
}
}  // namespace

int param_api_set_int(localenv *env, int number, int value) {
  if (!api_range_ok(number)) return ZRVERR_BAD_PARAM_NUM;
  int s = param_set_int(env, number, value);
  if (s == ZRVERR_BAD_PARAM_NUM) {
    // The int family reaches long parameters with its own "unbounded" mapped to theirs.
    long long wide = value >= PARAM_INT_INF ? PARAM_LONG_INF : value <= -PARAM_INT_INF ? -PARAM_LONG_INF : value;
    s = param_set_long(env, number, wide);
  }
  if (s == 0 && trace_on(env)) chan_printf(env, results_channel(env), "Parameter %d set to %d.\n", number, value);
  return s;
}

int param_api_set_long(localenv *env, int number, long long value) {
  if (!api_range_ok(number)) return ZRVERR_BAD_PARAM_NUM;
  int s;
  switch (param_type(number)) {
    case PARAMTYPE_INT:
      if (value < INT_MIN)
        s = ZRVERR_PARAM_TOO_SMALL;
      else if (value > INT_MAX)
        s = ZRVERR_PARAM_TOO_BIG;
      else
        s = param_set_int(env, number, int32_t(value));
      break;
    case PARAMTYPE_LONG: s = param_set_long(env, number, value); break;
    default: s = ZRVERR_BAD_PARAM_NUM; break;
  }
  if (s == 0 && trace_on(env)) chan_printf(env, results_channel(env), "Parameter %d set to %lld.\n", number, value);
  return s;
}

int param_api_set_double(localenv *env, int number, double value) {
  if (!api_range_ok(number)) return ZRVERR_BAD_PARAM_NUM;
  int s = param_set_double(env, number, value);
  if (s == 0 && trace_on(env)) chan_printf(env, results_channel(env), "Parameter %d set to %g.\n", number, value);
  return s;
}

int param_api_set_string(localenv *env, int number, const char *value) {
  if (!api_range_ok(number)) return ZRVERR_BAD_PARAM_NUM;
  int s = param_set_string(env, number, value);
  if (s == 0 && trace_on(env)) {
    // The stored text is in the API encoding, except the processor mask which is kept in UTF-8.
    char stored[PARAM_STRING_SIZE];
    param_get_string(env, number, stored);
    if (param_is_cpumask(number)) {
      chan_printf(env, results_channel(env), "Parameter %d set to \"%s\".\n", number, stored);
    } else {
      char utf8[4 * PARAM_STRING_SIZE];
      int c = api_text_to_utf8(env, stored, utf8, sizeof utf8);
      if (c != 0) return c;
      chan_printf(env, results_channel(env), "Parameter %d set to \"%s\".\n", number, utf8);
    }
  }
  return s;
}

int param_api_get_int(localenv *env, int number, int *value) {
  if (!api_range_ok(number)) return ZRVERR_BAD_PARAM_NUM;
  int s = param_get_int(env, number, value);
  if (s == ZRVERR_BAD_PARAM_NUM) {
    long long wide = 0;
    s = param_get_long(env, number, &wide);
    if (s == 0) *value = clamp_int(wide);
  }
  return s;
}

int param_api_get_long(localenv *env, int number, long long *value) {
  if (!api_range_ok(number)) return ZRVERR_BAD_PARAM_NUM;
  switch (param_type(number)) {
    case PARAMTYPE_INT: {
      int32_t v = 0;
      int s = param_get_int(env, number, &v);
      if (s == 0) *value = v;
      return s;
    }
    case PARAMTYPE_LONG: return param_get_long(env, number, value);
    default: return ZRVERR_BAD_PARAM_NUM;
  }
}

int param_api_get_double(localenv *env, int number, double *value) {
  if (!api_range_ok(number)) return ZRVERR_BAD_PARAM_NUM;
  return param_get_double(env, number, value);
}
int param_api_get_string(localenv *env, int number, char *value) {
  if (!api_range_ok(number)) return ZRVERR_BAD_PARAM_NUM;
  return param_get_string(env, number, value);
}

int param_api_info_int(localenv *env, int number, int *def, int *min, int *max) {
  if (!api_range_ok(number)) return ZRVERR_BAD_PARAM_NUM;
  int s = param_info_int(env, number, def, min, max);
  if (s == ZRVERR_BAD_PARAM_NUM) {
    long long d = 0, lo = 0, hi = 0;
    s = param_info_long(env, number, &d, &lo, &hi);
    if (s == 0) {
      if (def) *def = clamp_int(d);
      if (min) *min = clamp_int(lo);
      if (max) *max = clamp_int(hi);
    }
  }
  return s;
}

int param_api_info_long(localenv *env, int number, long long *def, long long *min, long long *max) {
  if (!api_range_ok(number)) return ZRVERR_BAD_PARAM_NUM;
  switch (param_type(number)) {
    case PARAMTYPE_INT: {
      int32_t d = 0, lo = 0, hi = 0;
      int s = param_info_int(env, number, &d, &lo, &hi);
      if (s == 0) {
        if (def) *def = d;
        if (min) *min = lo;
        if (max) *max = hi;
      }
      return s;
    }
    case PARAMTYPE_LONG: return param_info_long(env, number, def, min, max);
    default: return ZRVERR_BAD_PARAM_NUM;
  }
}

int param_api_info_double(localenv *env, int number, double *def, double *min, double *max) {
  if (!api_range_ok(number)) return ZRVERR_BAD_PARAM_NUM;
  return param_info_double(env, number, def, min, max);
}
int param_api_info_string(localenv *env, int number, char *def) {
  if (!api_range_ok(number)) return ZRVERR_BAD_PARAM_NUM;
  return param_info_string(env, number, def);
}

int param_api_name(localenv *, int number, char *name) {
  if (!api_range_ok(number)) {
    if (name) *name = '\0';
    return ZRVERR_BAD_PARAM_NUM;
  }
  return param_old_name(number, name);
}
int param_api_num_by_name(localenv *, const char *name, int *number) { return param_number_by_name(name, number); }
int param_api_type(localenv *, int number, int *type) {
  int t = param_type(number);
  if (t == ZRVERR_BAD_PARAM_NUM) return t;
  *type = t;
  return 0;
}
int param_api_is_encoded(localenv *, int number, int *encoded) {
  *encoded = param_is_cpumask(number) ? 1 : 0;
  return 0;
}
