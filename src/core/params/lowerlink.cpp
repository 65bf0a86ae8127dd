// The parameter values that the environment's error report, the streams and the channels read,
// installed in their tables: those modules sit below the parameters.
#include <cstring>

#include "core/env/env.h"
#include "core/params/params.h"
#include "core/text/chan.h"
#include "io/stream/envlink.h"

namespace {

int stream_chunk_size(localenv *env, int which) {
  int32_t value = 0;
  if (param_get_int(env, which == 3 ? PARAM_h1142 : PARAM_h1141, &value) != 0 || value <= 0) return 4096;
  return value;
}

int stream_datacheck(localenv *env) {
  int32_t value = 0;
  if (param_get_int(env, PARAM_Read_DataCheck, &value) != 0) return 0;
  return value;
}

void stream_file_encoding(localenv *env, char *buffer) { param_get_string(env, PARAM_Read_FileEncoding, buffer); }

int stream_report_file(localenv *env, int code, const char *name) {
  if (env->channels[CHAN_ERROR] == nullptr) return 0;
  // Error reports never count as deterministic work.
  tickdummyguard guard(env->ticks);
  const char *format = err_format(env, code);
  if (format == nullptr) return 0;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  chan_printf(env, env->channels[CHAN_ERROR], format, name);
#pragma GCC diagnostic pop
  return 1;
}

const char *chan_file_encoding(localenv *env) { return env->gen != nullptr ? env->gen->Read_FileEncoding : nullptr; }

const char *chan_function_encoding(localenv *env) {
  if (env->gen == nullptr) return nullptr;
  return env->gen->h1134[0] != '\0' ? env->gen->h1134 : env->gen->Read_APIEncoding;
}

void report_print(localenv *env, msgchannel *channel, const char *line) { chan_printf(env, channel, "%s", line); }

// Hidden general parameter 1043.
int report_presolve_outcomes(const localenv *env) { return env->gen->h1043; }

const errreportops report_ops = {report_print, report_presolve_outcomes};
const iolinkops stream_ops = {stream_chunk_size, stream_datacheck, stream_file_encoding, stream_report_file};
const chanparamops chan_ops = {chan_file_encoding, chan_function_encoding};
const bool registered =
    err_report_register(&report_ops) && io_env_register(&stream_ops) && chan_params_register(&chan_ops);

}  // namespace
