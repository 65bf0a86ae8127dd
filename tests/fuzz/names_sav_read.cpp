// Fuzz target: any bytes read as the name-array section of a SAV file end in a status and a
// well-formed array, never in a crash or a read outside the data.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/env/env.h"
#include "core/envlife/envlife.h"
#include "core/problem/names.h"
#include "io/sav/ber.h"
#include "io/sav/savelem.h"
#include "io/sav/savnames.h"

namespace {

struct input {
  const uint8_t *data;
  size_t size, at;
};

size_t read_input(void *dest, size_t size, size_t count, void *user, int *, int *eof) {
  auto *in = static_cast<input *>(user);
  size_t n = size * count < in->size - in->at ? size * count : in->size - in->at;
  if (n != 0) std::memcpy(dest, in->data + in->at, n);
  in->at += n;
  if (in->at == in->size) *eof = 1;
  return n / size;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static localenv *env = [] {
    int status = 0;
    return env_open_top(&status);
  }();
  if (env == nullptr) return 0;
  input in{data, size, 0};
  berreader *r = berreader_create(&in, read_input);
  if (r == nullptr) return 0;
  savctx ctx;
  sav_ctx_init(&ctx, r, env);
  namearray *a = nullptr;
  int status = names_sav_read(&ctx, &a);
  if ((status == 0) != (a != nullptr)) std::abort();
  if (a != nullptr) {
    // What was read must satisfy the array's own invariants.
    if (names_check_layout(a->count, a->ptr, a->store, a->used) != 0) std::abort();
    if (names_build_hash(env, a) == 0 && a->count > 0 && names_find(a, a->ptr[0]) < 0) std::abort();
    names_free(env, &a);
  }
  berreader_free(r);
  return 0;
}
