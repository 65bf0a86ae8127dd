// Fuzz target: the user's path for MPS files (read from memory into a problem, write, read back,
// compare).
#include "fuzz_api.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fuzzapi::roundtrip(data, size, "fuzz.mps", "MPS", true);
  return 0;
}
