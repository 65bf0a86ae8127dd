// Fuzz target: any bytes given to either LP reader end in a status, never in a crash. The first
// byte chooses the reader (bit 0: grammar reader, bit 1: interactive entry), the rest is the file.
#include <cstddef>
#include <cstdint>

#include "core/env/env.h"
#include "core/envlife/envlife.h"
#include "core/params/params.h"
#include "io/lp/lp.h"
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
  if (env == nullptr || size == 0) return 0;
  param_set_int(env, 1152, data[0] & 1);
  encstream *s = nullptr;
  if (iodev_stream_open(env->alloc, env, nullptr, data + 1, nullptr, nullptr, nullptr, "r", nullptr, size - 1, nullptr,
                        "UTF-8", IODEV_COMP_NONE, &s) != 0)
    return 0;
  lpmodel m{};
  lphints hints{};
  if ((data[0] & 3) == 2)
    lpread_interactive(env, env->channels[CHAN_RESULTS], s, LPREAD_ALL, &m, &hints);
  else
    lpread_any(env, "fuzz.lp", s, LPREAD_ALL, &m, &hints);
  lpmodel_free(env, &m);
  iodev_stream_close(env->alloc, &s);
  return 0;
}
