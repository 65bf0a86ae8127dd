// Solve and update kernels of the basis factors. So far: the index heap that a factor object
// keeps for the kernels, and the rebuild of the row-wise copy of U that ends every
// factorization.
#pragma once

#include <cstdint>

struct localenv;
struct tickcounter;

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

template <class Val, class Pos> struct factorrec;

// Lays the row file out again as the row-wise copy of U from the column-wise copy: rows packed
// tightly or with room 2 count + 1 each; sets row_used. Returns the work charged.
template <class Val, class Pos> uint64_t luupd_build_row_file(factorrec<Val, Pos> *f, int32_t m, tickcounter *t);
uint64_t luupd_build_row_file_v1(factorrec<double, int64_t> *f, int32_t m, tickcounter *t);
uint64_t luupd_build_row_file_v2(factorrec<double, int32_t> *f, int32_t m, tickcounter *t);
uint64_t luupd_build_row_file_v3(factorrec<long double, int64_t> *f, int32_t m, tickcounter *t);
uint64_t luupd_build_row_file_v4(factorrec<long double, int32_t> *f, int32_t m, tickcounter *t);
