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
