// The integer heap that a factor object keeps for its solve kernels and that the factorization
// borrows. It lives with the factor record so that the record's owner can set it up; the solve
// kernels (lp/lusolve) use it through this header.
#pragma once

#include <cstdint>

struct localenv;

// Array heap of 32-bit items; a factor object holds one of capacity m.
struct intheap {
  int32_t capacity;
  int32_t count;
  int32_t *items;
};

// capacity := n, count := 0 and n items (1 byte for 0); a negative n allocates nothing. On
// shortage capacity and count 0 and 1001.
int lusolve_heap_alloc(localenv *env, intheap *h, int32_t n);
void lusolve_heap_free(localenv *env, intheap *h);

// Heap operations on items[0..count): root at 0, children of s at 2s+1 and 2s+2. No capacity
// check: the owner sizes the heap for every item that can be pending.
inline void lusolve_minheap_push(intheap *h, int32_t v) {
  int32_t i = h->count++;
  while (i > 0 && v < h->items[(i - 1) / 2]) {
    h->items[i] = h->items[(i - 1) / 2];
    i = (i - 1) / 2;
  }
  h->items[i] = v;
}
inline void lusolve_maxheap_push(intheap *h, int32_t v) {
  int32_t i = h->count++;
  while (i > 0 && v > h->items[(i - 1) / 2]) {
    h->items[i] = h->items[(i - 1) / 2];
    i = (i - 1) / 2;
  }
  h->items[i] = v;
}
// Sifts x down from the root over the first `count` items; `before(a, b)` says a goes above b.
template <class Before> inline void lusolve_heap_sift(intheap *h, int32_t x, int32_t count, Before before) {
  int32_t s = 0;
  for (;;) {
    const int32_t r = 2 * s + 2;
    int32_t c;
    if (r < count) {
      c = before(h->items[r - 1], h->items[r]) ? r - 1 : r;  // the right child on a tie
    } else if (r == count) {
      c = r - 1;
    } else {
      break;
    }
    if (!before(h->items[c], x)) break;
    h->items[s] = h->items[c];
    s = c;
  }
  h->items[s] = x;
}
inline int32_t lusolve_minheap_pop(intheap *h) {
  const int32_t top = h->items[0];
  --h->count;
  lusolve_heap_sift(h, h->items[h->count], h->count, [](int32_t a, int32_t b) { return a < b; });
  return top;
}
inline int32_t lusolve_maxheap_pop(intheap *h) {
  const int32_t top = h->items[0];
  --h->count;
  lusolve_heap_sift(h, h->items[h->count], h->count, [](int32_t a, int32_t b) { return a > b; });
  return top;
}
inline void lusolve_maxheap_sift_root(intheap *h, int32_t v) {
  lusolve_heap_sift(h, v, h->count, [](int32_t a, int32_t b) { return a > b; });
}
