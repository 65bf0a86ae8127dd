// Indexed min-heaps: entries 0..n-1 ordered by a double key, with each entry's heap
// position at hand so that keys change and entries leave in logarithmic time.
#pragma once

#include <cstdint>

struct localenv;

template <class I>
struct heapidx_basic {
  I *heap;        // entry indices in heap order
  double *key;    // by entry
  I *pos;         // by entry: place in the heap array, -1 once removed
  I count;
  I capacity;     // -1: the arrays belong to someone else and never grow
};
using heapidx = heapidx_basic<int32_t>;
using heapidx64 = heapidx_basic<int64_t>;

// 32-bit indices.  A negative capacity, or arrays that cannot be had, give null and 1001.
heapidx *sort_heap_create(localenv *env, int32_t capacity, int *status);
void sort_heap_free(localenv *env, heapidx **heap);
int sort_heap_insert(localenv *env, heapidx *heap, int32_t index, double key);
void sort_heap_update(heapidx *heap, int32_t index, double key);
// The entry leaves the heap; its position becomes -1 and its key `key`.
void sort_heap_remove(heapidx *heap, int32_t index, double key);
void sort_heap_clear(heapidx *heap);
// Takes the caller's arrays (list doubles as the heap array) and inserts the n listed
// entries in list order; keys must already hold their values.
void sort_heap_build(localenv *env, heapidx *heap, int32_t n, int32_t *list, double *keys, int32_t *positions);
int sort_heap_resize(localenv *env, heapidx *heap, int32_t capacity);
int64_t sort_heap_footprint(const heapidx *heap);
// Writes (key, index) pairs in heap order: 16 bytes per entry, the index widened to 64 bits.
void sort_heap_export(localenv *env, const heapidx *heap, void *buffer);
// Sift-up also moves an entry above a parent with an equal key.
int sort_heap_insert_equp(localenv *env, heapidx *heap, int32_t index, double key);
void sort_heap_remove_equp(heapidx *heap, int32_t index, double key);
// Ordered by (key, index): equal keys come out in ascending index order.
int sort_heap_insert_tie(localenv *env, heapidx *heap, int32_t index, double key);
void sort_heap_update_tie(heapidx *heap, int32_t index, double key);
void sort_heap_remove_tie(heapidx *heap, int32_t index, double key);

// 64-bit indices.
heapidx64 *sort_heap64_create(localenv *env, int64_t capacity, int *status);
void sort_heap64_free(localenv *env, heapidx64 **heap);
int sort_heap64_insert(localenv *env, heapidx64 *heap, int64_t index, double key);
void sort_heap64_update(heapidx64 *heap, int64_t index, double key);
void sort_heap64_remove(heapidx64 *heap, int64_t index, double key);
void sort_heap64_clear(heapidx64 *heap);
void sort_heap64_build(localenv *env, heapidx64 *heap, int64_t n, int64_t *list, double *keys, int64_t *positions);
// 1001 when the arrays cannot be had, also for capacities from 0x1ffffffffffffffe up.
int sort_heap64_resize(localenv *env, heapidx64 *heap, int64_t capacity);
int64_t sort_heap64_footprint(const heapidx64 *heap);
void sort_heap64_export(localenv *env, const heapidx64 *heap, void *buffer);
int sort_heap64_insert_equp(localenv *env, heapidx64 *heap, int64_t index, double key);
void sort_heap64_remove_equp(heapidx64 *heap, int64_t index, double key);
int sort_heap64_insert_tie(localenv *env, heapidx64 *heap, int64_t index, double key);
void sort_heap64_update_tie(heapidx64 *heap, int64_t index, double key);
void sort_heap64_remove_tie(heapidx64 *heap, int64_t index, double key);
