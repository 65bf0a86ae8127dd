// Fuzz target: any bytes read through ZRVEreadcopyorder into a small named problem end in a status,
// never in a crash, and the problem stays whole.
#include "fuzz_api.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static ZRVLPptr lp = fuzzapi::small_problem();
  if (lp == nullptr) return 0;
  ZRVEreadcopyorder(fuzzapi::env(), lp, "fuzz.ord", data, ZRVINT64(size));
  fuzzapi::require(ZRVgetnumcols(fuzzapi::env(), lp) == 3 && ZRVgetnumrows(fuzzapi::env(), lp) == 2);
  return 0;
}
