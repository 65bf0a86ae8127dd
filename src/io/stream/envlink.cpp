// The streams' view of the environment.
#include "io/stream/envlink.h"

#include "core/env/env.h"
#include "core/env/memory.h"

memallocator *io_env_allocator(localenv *env) {
  if (env != nullptr && env->alloc != nullptr) return env->alloc;
  return mem_plain_allocator();
}

// The data check, the file encoding and the compressor chunk parameters keep their default until the parameter table answers them.
int io_env_chunk_size(localenv *, int) { return 4096; }

int io_env_datacheck(localenv *) { return 0; }

const char *io_env_file_encoding(localenv *) { return "ISO-8859-1"; }

// Until the error table's formatter and the channels are linked in, nothing is printed and the
// caller keeps the status unreported.
int io_env_report_file(localenv *, int, const char *) { return 0; }
