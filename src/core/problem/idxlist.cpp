// Lists that refer to rows and columns by number, brought up to date after rows or columns a..b
// were deleted. Kept entries keep their order; nothing is allocated.
#include "core/env/env.h"
#include "core/problem/modify.h"

void idxlist_drop_rows(int32_t *codes, void **payloads, int32_t *count, int32_t a, int32_t b, tickcounter *tc) {
  const int32_t n = *count, width = b - a + 1;
  int32_t kept = 0;
  for (int32_t k = 0; k < n; ++k) {
    int32_t c = codes[k];
    if (c < 0) {
      const int32_t row = -(c + 1);
      if (row >= a && row <= b) continue;
      if (row > b) c += width;
    }
    codes[kept] = c;
    payloads[kept++] = payloads[k];
  }
  *count = kept;
  tick_charge(tc, 5 * static_cast<uint64_t>(n > 0 ? n : 0));
}

void idxlist_drop_cols(int32_t *codes, void **payloads, int32_t *count, int32_t a, int32_t b, tickcounter *tc) {
  const int32_t n = *count, width = b - a + 1;
  int32_t kept = 0;
  for (int32_t k = 0; k < n; ++k) {
    int32_t c = codes[k];
    if (c >= a && c <= b) continue;
    if (c > b) c -= width;
    codes[kept] = c;
    payloads[kept++] = payloads[k];
  }
  *count = kept;
  tick_charge(tc, 4 * static_cast<uint64_t>(n > 0 ? n : 0));
}

void ptrlist_drop_range(void **ptrs, int32_t *count, int32_t a, int32_t b, tickcounter *tc) {
  const int32_t n = *count;
  if (a < 0 || b < a || a >= n) return;
  if (b >= n) {
    *count = a;
    return;
  }
  for (int32_t k = b + 1; k < n; ++k) ptrs[a + k - (b + 1)] = ptrs[k];
  *count = n - (b - a + 1);
  tick_charge(tc, 2 * static_cast<uint64_t>(n - (b + 1)));
}

void ptrlist_drop_range_clamped(void **ptrs, int32_t *count, int32_t a, int32_t b, tickcounter *tc) {
  ptrlist_drop_range(ptrs, count, a, b, tc);
}
