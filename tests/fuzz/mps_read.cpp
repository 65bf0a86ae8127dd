// Fuzz target: any bytes given to the MPS reader end in a status, never in a crash.
#include <cstddef>
#include <cstdint>

#include "core/env/env.h"
#include "core/envlife/envlife.h"
#include "core/params/params.h"
#include "io/mps/mps.h"
#include "io/stream/stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static localenv *env = [] {
    int status = 0;
    localenv *e = env_open_top(&status);
    // Capacity hints of 1: a run does not start by building tables for tens of thousands of names.
    if (e != nullptr) {
      param_set_int(e, ZRVPARAM_Read_Constraints, 1);
      param_set_int(e, ZRVPARAM_Read_Variables, 1);
      param_set_long(e, ZRVPARAM_Read_Nonzeros, 1);
      param_set_long(e, ZRVPARAM_Read_QPNonzeros, 1);
    }
    return e;
  }();
  if (env == nullptr) return 0;
  encstream *s = nullptr;
  if (iodev_stream_open(env->alloc, env, nullptr, data, nullptr, nullptr, nullptr, "r", nullptr, size, nullptr,
                        "UTF-8", IODEV_COMP_NONE, &s) != 0)
    return 0;
  mpsmodel m{};
  mpshints hints{};
  mps_read(env, "fuzz.mps", s, &m, &hints);
  mps_model_free(env, &m);
  iodev_stream_close(env->alloc, &s);
  return 0;
}
