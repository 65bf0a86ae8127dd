// The streams' view of the environment.
#include "io/stream/envlink.h"

#include <cstring>

#include "core/env/env.h"
#include "core/env/memory.h"

namespace {
const iolinkops *installed = nullptr;  // zero before any initialiser runs
}  // namespace

bool io_env_register(const iolinkops *ops) {
  installed = ops;
  return true;
}

memallocator *io_env_allocator(localenv *env) {
  if (env != nullptr && env->alloc != nullptr) return env->alloc;
  return mem_plain_allocator();
}

int io_env_chunk_size(localenv *env, int which) {
  if (env == nullptr || installed == nullptr) return 4096;
  return installed->chunk_size(env, which);
}

int io_env_datacheck(localenv *env) {
  if (env == nullptr || installed == nullptr) return 0;
  return installed->datacheck(env);
}

const char *io_env_file_encoding(localenv *env, char *buffer) {
  std::strcpy(buffer, "ISO-8859-1");
  if (env != nullptr && installed != nullptr) installed->file_encoding(env, buffer);
  return buffer;
}

int io_env_report_file(localenv *env, int code, const char *name) {
  if (env == nullptr || installed == nullptr) return 0;
  return installed->report_file(env, code, name);
}
