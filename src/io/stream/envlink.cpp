// The streams' view of the environment.
#include "io/stream/envlink.h"

#include <cstring>

#include "core/env/env.h"
#include "core/env/memory.h"
#include "core/env/status.h"
#include "core/env/ticks.h"
#include "core/params/params.h"
#include "core/text/chan.h"

memallocator *io_env_allocator(localenv *env) {
  if (env != nullptr && env->alloc != nullptr) return env->alloc;
  return mem_plain_allocator();
}

int io_env_chunk_size(localenv *env, int which) {
  int32_t value = 0;
  if (env == nullptr || param_get_int(env, which == 3 ? PARAM_h1142 : PARAM_h1141, &value) != 0 || value <= 0)
    return 4096;
  return value;
}

int io_env_datacheck(localenv *env) {
  int32_t value = 0;
  if (env == nullptr || param_get_int(env, PARAM_Read_DataCheck, &value) != 0) return 0;
  return value;
}

const char *io_env_file_encoding(localenv *env, char *buffer) {
  std::strcpy(buffer, "ISO-8859-1");
  if (env != nullptr) param_get_string(env, PARAM_Read_FileEncoding, buffer);
  return buffer;
}

int io_env_report_file(localenv *env, int code, const char *name) {
  if (env == nullptr || env->channels[CHAN_ERROR] == nullptr) return 0;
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
