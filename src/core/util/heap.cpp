// Indexed min-heaps over 32- and 64-bit entry indices.
#include "core/util/heap.h"

#include <cstring>
#include <limits>

#include "core/threads/envlink.h"
#include "zorva.h"

namespace {

// How two entries compare.  Plain: by key, an equal parent stays above.  EqualUp: sift-up
// also passes an equal parent.  Tie: by (key, index).
enum class order { plain, equal_up, tie };

template <class I, order O>
bool up_before(const heapidx_basic<I> *h, I a, I b) {  // may a rise above parent b?
  if constexpr (O == order::plain) return h->key[a] < h->key[b];
  if constexpr (O == order::equal_up) return h->key[a] <= h->key[b];
  return h->key[a] < h->key[b] || (h->key[a] == h->key[b] && a < b);
}

template <class I, order O>
bool less(const heapidx_basic<I> *h, I a, I b) {  // strict order used when sinking
  if constexpr (O == order::tie) return h->key[a] < h->key[b] || (h->key[a] == h->key[b] && a < b);
  return h->key[a] < h->key[b];
}

template <class I>
void place(heapidx_basic<I> *h, I p, I e) {
  h->heap[p] = e;
  h->pos[e] = p;
}

template <class I, order O>
void sift_up(heapidx_basic<I> *h, I p) {
  I e = h->heap[p];
  while (p > 0) {
    I parent = (p + 1) / 2 - 1;
    I pe = h->heap[parent];
    if (!up_before<I, O>(h, e, pe)) break;
    place(h, p, pe);
    p = parent;
  }
  place(h, p, e);
}

template <class I, order O>
void sift_down(heapidx_basic<I> *h, I p) {
  I e = h->heap[p];
  for (;;) {
    I left = 2 * p + 1;
    if (left >= h->count) break;
    I child = left;
    I right = left + 1;
    // The left child only when it is strictly smaller than the right one.
    if (right < h->count && !less<I, O>(h, h->heap[left], h->heap[right])) child = right;
    I ce = h->heap[child];
    if (!less<I, O>(h, ce, e)) break;
    place(h, p, ce);
    p = child;
  }
  place(h, p, e);
}

template <class I>
bool bytes_for(I capacity, size_t width, size_t *bytes) {
  if (capacity < 0) return false;
  auto c = static_cast<uint64_t>(capacity);
  if (c > std::numeric_limits<size_t>::max() / width) return false;
  *bytes = static_cast<size_t>(c) * width;
  return true;
}

template <class I>
int resize(localenv *env, heapidx_basic<I> *h, I capacity) {
  size_t ib = 0, kb = 0;
  if (!bytes_for(capacity, sizeof(I), &ib) || !bytes_for(capacity, sizeof(double), &kb)) return ZRVERR_NO_MEMORY;
  // Each array is kept as soon as it moved, so a later failure loses nothing.
  void *p = thr_realloc(env, h->heap, ib);
  if (p == nullptr) return ZRVERR_NO_MEMORY;
  h->heap = static_cast<I *>(p);
  p = thr_realloc(env, h->pos, ib);
  if (p == nullptr) return ZRVERR_NO_MEMORY;
  h->pos = static_cast<I *>(p);
  p = thr_realloc(env, h->key, kb);
  if (p == nullptr) return ZRVERR_NO_MEMORY;
  h->key = static_cast<double *>(p);
  h->capacity = capacity;
  if (h->count > capacity) h->count = capacity;
  return 0;
}

template <class I>
heapidx_basic<I> *create(localenv *env, I capacity, int *status) {
  auto *h = static_cast<heapidx_basic<I> *>(thr_calloc(env, 1, sizeof(heapidx_basic<I>)));
  size_t ib = 0, kb = 0;
  bool ok = h != nullptr && bytes_for(capacity, sizeof(I), &ib) && bytes_for(capacity, sizeof(double), &kb);
  if (ok) {
    h->heap = static_cast<I *>(thr_calloc(env, 1, ib));
    h->pos = static_cast<I *>(thr_calloc(env, 1, ib));
    h->key = static_cast<double *>(thr_calloc(env, 1, kb));
    ok = h->heap != nullptr && h->pos != nullptr && h->key != nullptr;
  }
  if (!ok) {
    if (h != nullptr) {
      thr_free(env, h->heap);
      thr_free(env, h->pos);
      thr_free(env, h->key);
      thr_free(env, h);
    }
    if (status) *status = ZRVERR_NO_MEMORY;
    return nullptr;
  }
  h->capacity = capacity;
  if (status) *status = 0;
  return h;
}

template <class I>
void destroy(localenv *env, heapidx_basic<I> **hp) {
  if (hp == nullptr || *hp == nullptr) return;
  heapidx_basic<I> *h = *hp;
  if (h->capacity != -1) {
    thr_free(env, h->heap);
    thr_free(env, h->pos);
    thr_free(env, h->key);
  }
  thr_free(env, h);
  *hp = nullptr;
}

template <class I, order O>
int insert(localenv *env, heapidx_basic<I> *h, I index, double key) {
  if (index < 0) return ZRVERR_BAD_ARGUMENT;
  if (h->capacity != -1 && index >= h->capacity) {
    // Grow by a fifth; near the top of the index range, just enough for this index.
    constexpr I top = std::numeric_limits<I>::max();
    double want = 1.2 * static_cast<double>(index) + 1.0;
    I capacity;
    if (want < static_cast<double>(top)) {
      capacity = static_cast<I>(want);
      if (capacity <= index) capacity = index + 1;
    } else if (index < top) {
      capacity = index + 1;
    } else {
      return ZRVERR_NO_MEMORY;
    }
    int status = resize(env, h, capacity);
    if (status != 0) return status;
  }
  h->key[index] = key;
  I p = h->count++;
  place(h, p, index);
  sift_up<I, O>(h, p);
  return 0;
}

template <class I, order O>
void update(heapidx_basic<I> *h, I index, double key) {
  h->key[index] = key;
  sift_up<I, O>(h, h->pos[index]);
  sift_down<I, O>(h, h->pos[index]);
}

template <class I, order O>
void remove(heapidx_basic<I> *h, I index, double key) {
  I p = h->pos[index];
  h->pos[index] = -1;
  h->key[index] = key;
  I last = h->heap[--h->count];
  if (p == h->count) return;
  place(h, p, last);
  sift_up<I, O>(h, p);
  sift_down<I, O>(h, h->pos[last]);
}

template <class I>
void build(localenv *, heapidx_basic<I> *h, I n, I *list, double *keys, I *positions) {
  h->heap = list;
  h->key = keys;
  h->pos = positions;
  h->capacity = -1;
  h->count = 0;
  for (I i = 0; i < n; ++i) {
    I e = list[i];
    I p = h->count++;
    place(h, p, e);
    sift_up<I, order::plain>(h, p);
  }
}

template <class I>
int64_t footprint(const heapidx_basic<I> *h) {
  if (h == nullptr || h->capacity <= 0) return 0;
  return static_cast<int64_t>(h->capacity) * 24;
}

template <class I>
void do_export(localenv *env, const heapidx_basic<I> *h, void *buffer) {
  auto *out = static_cast<unsigned char *>(buffer);
  for (I p = 0; p < h->count; ++p) {
    double key = h->key[h->heap[p]];
    int64_t index = h->heap[p];
    std::memcpy(out + 16 * p, &key, 8);
    std::memcpy(out + 16 * p + 8, &index, 8);
  }
  thr_charge(env, 3 * static_cast<uint64_t>(h->count));
}

}  // namespace

heapidx *sort_heap_create(localenv *env, int32_t capacity, int *status) { return create(env, capacity, status); }
void sort_heap_free(localenv *env, heapidx **heap) { destroy(env, heap); }
int sort_heap_insert(localenv *env, heapidx *heap, int32_t index, double key) {
  return insert<int32_t, order::plain>(env, heap, index, key);
}
void sort_heap_update(heapidx *heap, int32_t index, double key) { update<int32_t, order::plain>(heap, index, key); }
void sort_heap_remove(heapidx *heap, int32_t index, double key) { remove<int32_t, order::plain>(heap, index, key); }
void sort_heap_clear(heapidx *heap) { heap->count = 0; }
void sort_heap_build(localenv *env, heapidx *heap, int32_t n, int32_t *list, double *keys, int32_t *positions) {
  build(env, heap, n, list, keys, positions);
}
int sort_heap_resize(localenv *env, heapidx *heap, int32_t capacity) { return resize(env, heap, capacity); }
int64_t sort_heap_footprint(const heapidx *heap) { return footprint(heap); }
void sort_heap_export(localenv *env, const heapidx *heap, void *buffer) { do_export(env, heap, buffer); }
int sort_heap_insert_equp(localenv *env, heapidx *heap, int32_t index, double key) {
  return insert<int32_t, order::equal_up>(env, heap, index, key);
}
void sort_heap_remove_equp(heapidx *heap, int32_t index, double key) {
  remove<int32_t, order::equal_up>(heap, index, key);
}
int sort_heap_insert_tie(localenv *env, heapidx *heap, int32_t index, double key) {
  return insert<int32_t, order::tie>(env, heap, index, key);
}
void sort_heap_update_tie(heapidx *heap, int32_t index, double key) { update<int32_t, order::tie>(heap, index, key); }
void sort_heap_remove_tie(heapidx *heap, int32_t index, double key) { remove<int32_t, order::tie>(heap, index, key); }

heapidx64 *sort_heap64_create(localenv *env, int64_t capacity, int *status) { return create(env, capacity, status); }
void sort_heap64_free(localenv *env, heapidx64 **heap) { destroy(env, heap); }
int sort_heap64_insert(localenv *env, heapidx64 *heap, int64_t index, double key) {
  return insert<int64_t, order::plain>(env, heap, index, key);
}
void sort_heap64_update(heapidx64 *heap, int64_t index, double key) { update<int64_t, order::plain>(heap, index, key); }
void sort_heap64_remove(heapidx64 *heap, int64_t index, double key) { remove<int64_t, order::plain>(heap, index, key); }
void sort_heap64_clear(heapidx64 *heap) { heap->count = 0; }
void sort_heap64_build(localenv *env, heapidx64 *heap, int64_t n, int64_t *list, double *keys, int64_t *positions) {
  build(env, heap, n, list, keys, positions);
}
int sort_heap64_resize(localenv *env, heapidx64 *heap, int64_t capacity) {
  if (capacity >= 0x1ffffffffffffffeLL) return ZRVERR_NO_MEMORY;
  return resize(env, heap, capacity);
}
int64_t sort_heap64_footprint(const heapidx64 *heap) { return footprint(heap); }
void sort_heap64_export(localenv *env, const heapidx64 *heap, void *buffer) { do_export(env, heap, buffer); }
int sort_heap64_insert_equp(localenv *env, heapidx64 *heap, int64_t index, double key) {
  return insert<int64_t, order::equal_up>(env, heap, index, key);
}
void sort_heap64_remove_equp(heapidx64 *heap, int64_t index, double key) {
  remove<int64_t, order::equal_up>(heap, index, key);
}
int sort_heap64_insert_tie(localenv *env, heapidx64 *heap, int64_t index, double key) {
  return insert<int64_t, order::tie>(env, heap, index, key);
}
void sort_heap64_update_tie(heapidx64 *heap, int64_t index, double key) {
  update<int64_t, order::tie>(heap, index, key);
}
void sort_heap64_remove_tie(heapidx64 *heap, int64_t index, double key) {
  remove<int64_t, order::tie>(heap, index, key);
}
