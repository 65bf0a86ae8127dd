// In-place sorts with a fixed tie order and a data-independent tick charge, and searches over
// sorted tables of records.
//
// Every sort uses one scheme: counts 2 and 3 by compare-exchange, 4..499 by a Shell sort with the
// gaps n/2, n/4, ..., 1, and 500 or more by a heap sort whose root has the single child 1 (the
// children of p >= 1 are 2p and 2p+1). All tests are strict, so the order of equal keys is the
// one those exact steps produce (not stable). From 4 elements on a sort charges 2n work units to
// the tick counter (4n for index sorts); smaller counts charge nothing.
//
// Companion arrays move with their keys. "8-byte" companions (64-bit integers, doubles or
// pointers) are passed as void * and moved whole, never interpreted; "byte" companions hold one
// byte per element.
#pragma once

#include <cstddef>
#include <cstdint>

struct tickcounter;

// Direct sorts: the keys themselves are reordered.
void sort_int(int64_t n, int32_t *keys, tickcounter *ticks);
void sort_int_desc(int64_t n, int32_t *keys, tickcounter *ticks);
void sort_long(int64_t n, int64_t *keys, tickcounter *ticks);
void sort_double(int64_t n, double *keys, tickcounter *ticks);
void sort_double_desc(int64_t n, double *keys, tickcounter *ticks);

void sort_int_with_int(int64_t n, int32_t *keys, int32_t *c1, tickcounter *ticks);
void sort_int_with_long(int64_t n, int32_t *keys, void *c1, tickcounter *ticks);
void sort_int_with_int_long(int64_t n, int32_t *keys, int32_t *c1, void *c2, tickcounter *ticks);
void sort_int_with_long_byte(int64_t n, int32_t *keys, void *c1, void *c2, tickcounter *ticks);
void sort_long_with_long(int64_t n, int64_t *keys, void *c1, tickcounter *ticks);
void sort_long_with_long_long(int64_t n, int64_t *keys, void *c1, void *c2, tickcounter *ticks);
void sort_long_with_int_long(int64_t n, int64_t *keys, int32_t *c1, void *c2, tickcounter *ticks);
void sort_double_with_int(int64_t n, double *keys, int32_t *c1, tickcounter *ticks);
void sort_double_with_long(int64_t n, double *keys, void *c1, tickcounter *ticks);
void sort_double_with_int_long(int64_t n, double *keys, int32_t *c1, void *c2, tickcounter *ticks);
void sort_double_with_int_int_long(int64_t n, double *keys, int32_t *c1, int32_t *c2, void *c3, tickcounter *ticks);
void sort_double_with_long_int_long(int64_t n, double *keys, void *c1, int32_t *c2, void *c3, tickcounter *ticks);
void sort_double_desc_with_int(int64_t n, double *keys, int32_t *c1, tickcounter *ticks);
void sort_double_desc_with_long(int64_t n, double *keys, void *c1, tickcounter *ticks);
void sort_double_desc_with_int_int(int64_t n, double *keys, int32_t *c1, int32_t *c2, tickcounter *ticks);
void sort_double_desc_with_int_long(int64_t n, double *keys, int32_t *c1, void *c2, tickcounter *ticks);
void sort_double_desc_with_long_int(int64_t n, double *keys, void *c1, int32_t *c2, tickcounter *ticks);
void sort_double_desc_with_long_long(int64_t n, double *keys, void *c1, void *c2, tickcounter *ticks);
void sort_double_desc_with_int_long3(int64_t n, double *keys, int32_t *c1, void *c2, void *c3, void *c4,
                                     tickcounter *ticks);
void sort_double_desc_with_long4(int64_t n, double *keys, void *c1, void *c2, void *c3, void *c4,
                                 tickcounter *ticks);

// Lexicographic sorts: by the first keys, equal first keys by the second keys.
void sort_int_pair_with_long(int64_t n, int32_t *first, int32_t *second, void *c1, tickcounter *ticks);
void sort_long_pair_with_long(int64_t n, int64_t *first, int64_t *second, void *c1, tickcounter *ticks);
void sort_double_pair_with_int(int64_t n, double *first, double *second, int32_t *c1, tickcounter *ticks);

// Index sorts: the keys are only read; the index array (positions into the keys) is reordered.
void sort_index_by_int(int64_t n, const int32_t *keys, int32_t *index, tickcounter *ticks);
void sort_index64_by_int(int64_t n, const int32_t *keys, int64_t *index, tickcounter *ticks);
void sort_index_by_int_desc(int64_t n, const int32_t *keys, int32_t *index, tickcounter *ticks);
void sort_index_by_long(int64_t n, const int64_t *keys, int32_t *index, tickcounter *ticks);
void sort_index64_by_long(int64_t n, const int64_t *keys, int64_t *index, tickcounter *ticks);
void sort_index_by_double(int64_t n, const double *keys, int32_t *index, tickcounter *ticks);
void sort_index64_by_double(int64_t n, const double *keys, int64_t *index, tickcounter *ticks);
void sort_index_by_double_desc(int64_t n, const double *keys, int32_t *index, tickcounter *ticks);
void sort_index64_by_double_desc(int64_t n, const double *keys, int64_t *index, tickcounter *ticks);

// Largest element; charges n. An empty array (n <= 0) gives the type's minimum and charges nothing.
int32_t array_max_int(int64_t n, const int32_t *a, tickcounter *ticks);
int64_t array_max_long(int64_t n, const int64_t *a, tickcounter *ticks);

// Comparator of records (or, in the searches, of the caller's key and a record): negative, 0 or
// positive as the first sorts before, with or after the second. It must report a record equal to
// itself.
using recordcompare = int (*)(const void *a, const void *b);

// Sorts n records of the given size ascending by the comparator, in place, by the same scheme
// (2n charged from 4 records on). A negative count does nothing.
void sort_records(void *base, int64_t n, uint64_t size, recordcompare cmp, tickcounter *ticks);
// Exchanges two blocks of the given length.
void swap_bytes(uint64_t size, void *a, void *b);

// Binary search of records low..high (both inclusive, unsigned): the address of a record equal to
// the key, or null.
void *search_binary(const void *key, const void *base, uint32_t low, uint32_t high, uint64_t size,
                    recordcompare cmp);
// The same answering the record's position with *status 0; 0 with *status 1200 when absent.
uint32_t search_position(const void *key, const void *base, uint32_t low, uint32_t high, uint64_t size,
                         recordcompare cmp, int *status);
