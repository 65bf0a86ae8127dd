// Where the values live, and the four typed operation tables that read and write them.
#include <unicode/utypes.h>

#include <cmath>
#include <cstring>

#include "core/env/env.h"
#include "core/params/params.h"
#include "io/stream/stream.h"
#include "io/stream/convert.h"

void param_blocks_copy(localenv *dst, const localenv *src) {
  for (int b = 0; b < PARAMBLOCK_COUNT; ++b) {
    void *to = param_block_ptr(dst, b);
    const void *from = param_block_ptr(src, b);
    if (to != nullptr && from != nullptr && to != from) std::memcpy(to, from, param_block_size(b));
  }
}

void *param_value_ptr(localenv *env, const paramdesc *d) {
  return static_cast<char *>(param_block_ptr(env, d->block)) + d->offset;
}

namespace {

template <class T> T &val(const paramdesc *d, localenv *env) { return *static_cast<T *>(param_value_ptr(env, d)); }

// Solution polishing is requested by any PolishAfter setting away from "never".
bool polish_requested(const localenv *env) {
  const mipparams *m = env->mip;
  return m->MIP_PolishAfter_AbsMIPGap != 0.0 || m->MIP_PolishAfter_MIPGap != 0.0 ||
         m->MIP_PolishAfter_Nodes < 210000000 || m->MIP_PolishAfter_Solutions < 210000000 ||
         m->MIP_PolishAfter_Time < 1e74 || m->MIP_PolishAfter_DetTime < 1e74;
}

// ---- int ----

int int_info(const paramdesc *d, localenv *, void *def, void *min, void *max) {
  if (def) *static_cast<int32_t *>(def) = int32_t(d->idef);
  if (min) *static_cast<int32_t *>(min) = int32_t(d->imin);
  if (max) *static_cast<int32_t *>(max) = int32_t(d->imax);
  return 0;
}
int int_get(const paramdesc *d, localenv *env, void *out) {
  if (out) *static_cast<int32_t *>(out) = val<int32_t>(d, env);
  return 0;
}
int int_check(const paramdesc *d, localenv *env, int32_t v) {
  if (v < d->imin) return ZRVERR_PARAM_TOO_SMALL;
  if (v > d->imax) return ZRVERR_PARAM_TOO_BIG;
  // A solution type other than 0 needs a crossover, and "no crossover" excludes it.
  if (d->number == PARAM_SolutionType && v != 0 && env->bar->Barrier_Crossover == -1) return ZRVERR_INCOMPATIBLE_PARAMS;
  if (d->number == PARAM_Barrier_Crossover && v == -1 && env->gen->SolutionType != 0) return ZRVERR_INCOMPATIBLE_PARAMS;
  return 0;
}
int int_set(const paramdesc *d, localenv *env, const void *value) {
  int32_t v = *static_cast<const int32_t *>(value);
  int s = int_check(d, env, v);
  if (s == 0) val<int32_t>(d, env) = v;
  return s;
}
int int_reset(const paramdesc *d, localenv *env) { return val<int32_t>(d, env) = int32_t(d->idef), 0; }
int int_set_min(const paramdesc *d, localenv *env) { return val<int32_t>(d, env) = int32_t(d->imin), 0; }
int int_set_max(const paramdesc *d, localenv *env) { return val<int32_t>(d, env) = int32_t(d->imax), 0; }
int int_is_default(const paramdesc *d, localenv *, const void *value) {
  return *static_cast<const int32_t *>(value) == d->idef ? 1 : 0;
}
int int_set_if_default(const paramdesc *d, localenv *env, const void *current, const void *value, int *changed) {
  *changed = 0;
  int32_t cur = current ? *static_cast<const int32_t *>(current) : val<int32_t>(d, env);
  if (cur != d->idef) return 0;
  int s = int_set(d, env, value);
  if (s == 0) *changed = 1;
  return s;
}

// ---- long ----

int long_info(const paramdesc *d, localenv *, void *def, void *min, void *max) {
  if (def) *static_cast<long long *>(def) = d->idef;
  if (min) *static_cast<long long *>(min) = d->imin;
  if (max) *static_cast<long long *>(max) = d->imax;
  return 0;
}
int long_get(const paramdesc *d, localenv *env, void *out) {
  if (out) *static_cast<long long *>(out) = val<long long>(d, env);
  return 0;
}
int long_set(const paramdesc *d, localenv *env, const void *value) {
  long long v = *static_cast<const long long *>(value);
  if (v < d->imin) return ZRVERR_PARAM_TOO_SMALL;
  if (v > d->imax) return ZRVERR_PARAM_TOO_BIG;
  val<long long>(d, env) = v;
  return 0;
}
int long_reset(const paramdesc *d, localenv *env) { return val<long long>(d, env) = d->idef, 0; }
int long_set_min(const paramdesc *d, localenv *env) { return val<long long>(d, env) = d->imin, 0; }
int long_set_max(const paramdesc *d, localenv *env) { return val<long long>(d, env) = d->imax, 0; }
int long_is_default(const paramdesc *d, localenv *, const void *value) {
  return *static_cast<const long long *>(value) == d->idef ? 1 : 0;
}
int long_set_if_default(const paramdesc *d, localenv *env, const void *current, const void *value, int *changed) {
  *changed = 0;
  long long cur = current ? *static_cast<const long long *>(current) : val<long long>(d, env);
  if (cur != d->idef) return 0;
  int s = long_set(d, env, value);
  if (s == 0) *changed = 1;
  return s;
}

// ---- double ----

int dbl_info(const paramdesc *d, localenv *, void *def, void *min, void *max) {
  if (def) *static_cast<double *>(def) = d->ddef;
  if (min) *static_cast<double *>(min) = d->dmin;
  if (max) *static_cast<double *>(max) = d->dmax;
  return 0;
}
int dbl_get(const paramdesc *d, localenv *env, void *out) {
  if (out) *static_cast<double *>(out) = val<double>(d, env);
  return 0;
}
int dbl_check(const paramdesc *d, localenv *env, double v) {
  // A NaN passes every comparison below and would be written to parameter files as such.
  if (std::isnan(v)) return ZRVERR_BAD_ARGUMENT;
  // Equal bounds mark the parameters that take any value.
  if (d->dmin != d->dmax) {
    if (v < d->dmin) return ZRVERR_PARAM_TOO_SMALL;
    if (v > d->dmax) return ZRVERR_PARAM_TOO_BIG;
  }
  const mipparams *m = env->mip;
  switch (d->number) {
    case PARAM_MIP_Limits_PolishTime:  // polishing by time excludes polishing after a condition
      if (v > 0.0 && polish_requested(env)) return ZRVERR_INCOMPATIBLE_PARAMS;
      break;
    case PARAM_MIP_PolishAfter_AbsMIPGap:
    case PARAM_MIP_PolishAfter_MIPGap:
      if (m->MIP_Limits_PolishTime > 0.0 && v > 0.0) return ZRVERR_INCOMPATIBLE_PARAMS;
      break;
    case PARAM_MIP_PolishAfter_Time:
    case PARAM_MIP_PolishAfter_DetTime:
      if (m->MIP_Limits_PolishTime > 0.0 && v < 1e75) return ZRVERR_INCOMPATIBLE_PARAMS;
      break;
    case PARAM_Tune_TimeLimit:  // one tuning limit at a time
      if (v < 1e75 && env->gen->Tune_DetTimeLimit < 1e75) return ZRVERR_INCOMPATIBLE_PARAMS;
      break;
    case PARAM_Tune_DetTimeLimit:
      if (v < 1e75 && env->gen->Tune_TimeLimit < 1e75) return ZRVERR_INCOMPATIBLE_PARAMS;
      break;
    default: break;
  }
  return 0;
}
int dbl_set(const paramdesc *d, localenv *env, const void *value) {
  double v = *static_cast<const double *>(value);
  int s = dbl_check(d, env, v);
  if (s == 0) val<double>(d, env) = v;
  return s;
}
int dbl_reset(const paramdesc *d, localenv *env) { return val<double>(d, env) = d->ddef, 0; }
int dbl_set_min(const paramdesc *d, localenv *env) { return val<double>(d, env) = d->dmin, 0; }
int dbl_set_max(const paramdesc *d, localenv *env) { return val<double>(d, env) = d->dmax, 0; }
int dbl_is_default(const paramdesc *d, localenv *, const void *value) {
  return *static_cast<const double *>(value) == d->ddef ? 1 : 0;  // a NaN never equals
}
int dbl_set_if_default(const paramdesc *d, localenv *env, const void *current, const void *value, int *changed) {
  *changed = 0;
  double cur = current ? *static_cast<const double *>(current) : val<double>(d, env);
  if (!(cur == d->ddef)) return 0;
  int s = dbl_set(d, env, value);
  if (s == 0) *changed = 1;
  return s;
}

// ---- string ----

int str_info(const paramdesc *d, localenv *, void *def, void *min, void *max) {
  if (min != nullptr || max != nullptr) return ZRVERR_BAD_ARGUMENT;
  if (def) std::memcpy(def, d->sdef, std::strlen(d->sdef) + 1);
  return 0;
}
int str_get(const paramdesc *d, localenv *env, void *out) {
  if (out) {
    const char *v = &val<char>(d, env);
    std::memcpy(out, v, std::strlen(v) + 1);
  }
  return 0;
}
// Checks a new text; for the API encoding the opened converter is handed back to install.
int str_check(const paramdesc *d, localenv *env, const char *v, UConverter **newconv) {
  *newconv = nullptr;
  if ((d->number == PARAM_Read_FileEncoding || d->number == PARAM_Read_APIEncoding) &&
      std::strcmp(v, &val<char>(d, env)) != 0) {
    UErrorCode err = U_ZERO_ERROR;
    UConverter *conv = fileio_open_converter(v, &err);
    if (conv == nullptr || U_FAILURE(err)) {
      if (conv) fileio_close_converter(conv);
      return ZRVERR_BAD_ARGUMENT;
    }
    if (d->number == PARAM_Read_APIEncoding)
      *newconv = conv;
    else
      fileio_close_converter(conv);
  }
  int s = 0;
  if (std::strlen(v) > size_t(PARAM_STRING_SIZE - 1))
    s = ZRVERR_STR_PARAM_TOO_LONG;
  else if (param_is_cpumask(d->number))
    s = ZRVERR_UNSUPPORTED_OPERATION;  // this platform cannot bind threads to processors
  if (s != 0 && *newconv != nullptr) {
    fileio_close_converter(*newconv);
    *newconv = nullptr;
  }
  return s;
}
int str_set(const paramdesc *d, localenv *env, const void *value) {
  const char *v = value ? static_cast<const char *>(value) : "";
  UConverter *conv = nullptr;
  int s = str_check(d, env, v, &conv);
  if (s != 0) return s;
  if (conv != nullptr) {
    if (env->api_conv != nullptr) fileio_close_converter(env->api_conv);
    env->api_conv = conv;
    env->api_ascii = unsigned(fileio_converter_is_ascii_compatible(conv));
  }
  char *dst = &val<char>(d, env);
  std::memmove(dst, v, std::strlen(v) + 1);
  return 0;
}
int str_store(const paramdesc *d, localenv *env, const char *text) {
  std::memcpy(&val<char>(d, env), text, std::strlen(text) + 1);
  return 0;
}
int str_reset(const paramdesc *d, localenv *env) { return str_store(d, env, d->sdef); }
int str_set_empty(const paramdesc *d, localenv *env) { return str_store(d, env, ""); }
int str_is_default(const paramdesc *d, localenv *, const void *value) {
  return value != nullptr && std::strcmp(static_cast<const char *>(value), d->sdef) == 0 ? 1 : 0;
}
int str_set_if_default(const paramdesc *d, localenv *env, const void *current, const void *value, int *changed) {
  *changed = 0;
  const char *cur = current ? static_cast<const char *>(current) : &val<char>(d, env);
  if (std::strcmp(cur, d->sdef) != 0) return 0;
  int s = str_set(d, env, value);
  if (s == 0) *changed = 1;
  return s;
}

}  // namespace

const paramops param_ops_int = {int_info,  int_get,        int_set,       int_reset,
                                int_set_min, int_set_max, int_is_default, int_set_if_default};
const paramops param_ops_long = {long_info,    long_get,     long_set,        long_reset,
                                 long_set_min, long_set_max, long_is_default, long_set_if_default};
const paramops param_ops_double = {dbl_info,    dbl_get,     dbl_set,        dbl_reset,
                                   dbl_set_min, dbl_set_max, dbl_is_default, dbl_set_if_default};
const paramops param_ops_string = {str_info,      str_get,       str_set,        str_reset,
                                   str_set_empty, str_set_empty, str_is_default, str_set_if_default};
