// Fuzz target: any bytes read as a parameter file end in a status, never in a crash or a hang; a
// failed read leaves every parameter as it was, a successful one writes a file that reads back.
#include <cstring>

#include "fuzz_api.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  ZRVENVptr env = fuzzapi::env();
  int threads = 0;
  ZRVsetintparam(env, ZRVPARAM_Threads, 3);
  int status = ZRVEreadcopyparam(env, "fuzz.prm", reinterpret_cast<const char *>(data), ZRVINT64(size));
  ZRVgetintparam(env, ZRVPARAM_Threads, &threads);
  if (status != 0) fuzzapi::require(threads == 3);
  if (status == 0) {
    ZRVIODEVICEptr dev = nullptr;
    if (ZRVEiodeviceOpenMemory(nullptr, 0, ZRV_IODEVICE_WRITE, &dev) != 0) return 0;
    if (ZRVEwriteparamdev(env, "fuzz.prm", dev) == 0) {
      auto *text = static_cast<const char *>(ZRVEiodeviceMemoryData(dev));
      ZRVINT64 length = ZRVEiodeviceMemoryLength(dev);
      fuzzapi::require(ZRVEreadcopyparam(env, "again.prm", text, length) == 0);
    }
    ZRVEiodeviceClose(&dev);
  }
  ZRVsetdefaults(env);
  // The harness's own settings come back after the defaults.
  ZRVsetintparam(env, ZRVPARAM_Read_Constraints, 1);
  ZRVsetintparam(env, ZRVPARAM_Read_Variables, 1);
  ZRVsetlongparam(env, ZRVPARAM_Read_Nonzeros, 1);
  ZRVsetlongparam(env, ZRVPARAM_Read_QPNonzeros, 1);
  return 0;
}
