// The index heap a factor object keeps for the solve kernels.
#include "core/env/env.h"
#include "lp/factor/heap.h"

int lusolve_heap_alloc(localenv *env, intheap *h, int32_t n) {
  h->capacity = n;
  h->count = 0;
  if (n < 0) return 0;
  h->items = static_cast<int32_t *>(mem_env_alloc(env, n == 0 ? 1 : static_cast<uint64_t>(n) * sizeof(int32_t)));
  if (h->items == nullptr) {
    h->capacity = 0;
    return ZRVERR_NO_MEMORY;
  }
  return 0;
}

void lusolve_heap_free(localenv *env, intheap *h) {
  h->capacity = 0;
  h->count = 0;
  mem_env_free(env, &h->items);
}
