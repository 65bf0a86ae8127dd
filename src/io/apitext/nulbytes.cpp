// Worker of ZRVEgetnulbytes.
#include "core/env/env.h"
#include "io/apitext/apitext.h"
#include "io/stream/stream.h"
#include "io/stream/convert.h"

int fileio_api_nul_bytes(localenv *env, int *count) {
  int status = env_check(env, nullptr);
  if (status != 0) return status;
  if (count == nullptr) return ZRVERR_NULL_POINTER;
  *count = env->api_conv ? fileio_converter_unit_width(env->api_conv) : 1;
  return 0;
}
