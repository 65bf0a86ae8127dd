// Hash index over caller-numbered items.
#include "core/util/hash.h"

#include <cstring>

#include "core/env/memory.h"
#include "zorva.h"

namespace {

constexpr int32_t kPrimes[] = {1021,     8191,     65521,     131071,    262139,    524287,
                               1048573,  2097143,  4194301,   8388593,   16777213,  33554393,
                               67108859, 134217689, 268435399, 536870909, 1073741789};
constexpr int kPrimeCount = sizeof(kPrimes) / sizeof(kPrimes[0]);

void mark_free(hashentry *e, int64_t n) {
  for (int64_t i = 0; i < n; ++i) {
    e[i].prev = nullptr;
    e[i].next = nullptr;
    e[i].key = nullptr;
    e[i].item = -1;
    e[i].bucket = 0;
  }
}

void unlink_entry(hashindex *h, hashentry *e) {
  if (e->prev != nullptr)
    e->prev->next = e->next;
  else
    h->buckets[e->bucket] = e->next;
  if (e->next != nullptr) e->next->prev = e->prev;
  e->prev = nullptr;
  e->next = nullptr;
}

void push_head(hashindex *h, hashentry *e, int32_t bucket) {
  e->bucket = bucket;
  e->prev = nullptr;
  e->next = h->buckets[bucket];
  if (e->next != nullptr) e->next->prev = e;
  h->buckets[bucket] = e;
}

// Makes room for item number a: entries first, then buckets when the new capacity asks for more.
int grow_for(memallocator *alloc, hashindex *h, int32_t a) {
  if (a < h->capacity) return 0;
  if (a == INT32_MAX) return ZRVERR_LIMITS_TOO_BIG;
  int64_t doubled = 2 * static_cast<int64_t>(h->capacity);
  if (doubled > 0x3fffffff) doubled = INT32_MAX;
  int64_t cap = doubled > static_cast<int64_t>(a) + 1 ? doubled : static_cast<int64_t>(a) + 1;
  hashentry *old = h->entries;
  auto *fresh = static_cast<hashentry *>(mem_realloc(alloc, old, static_cast<uint64_t>(cap) * sizeof(hashentry)));
  if (fresh == nullptr) return ZRVERR_NO_MEMORY;
  int32_t oldcap = h->capacity;
  if (fresh != old) {
    // Links point into the old block: move them by the same displacement.
    auto rebase = [&](hashentry *q) -> hashentry * {
      return q == nullptr ? nullptr : fresh + (reinterpret_cast<uintptr_t>(q) - reinterpret_cast<uintptr_t>(old)) /
                                                  sizeof(hashentry);
    };
    for (int32_t i = 0; i < oldcap; ++i) {
      fresh[i].prev = rebase(fresh[i].prev);
      fresh[i].next = rebase(fresh[i].next);
    }
    for (int32_t b = 0; b < h->nbuckets; ++b) h->buckets[b] = rebase(h->buckets[b]);
  }
  h->entries = fresh;
  mark_free(fresh + oldcap, cap - oldcap);
  h->capacity = static_cast<int32_t>(cap);
  int32_t nb = mem_hash_bucket_count(cap);
  if (nb > h->nbuckets) {
    auto *nbk = static_cast<hashentry **>(mem_realloc(alloc, h->buckets, static_cast<uint64_t>(nb) * sizeof(void *)));
    if (nbk == nullptr) return ZRVERR_NO_MEMORY;
    h->buckets = nbk;
    h->nbuckets = nb;
    std::memset(nbk, 0, static_cast<size_t>(nb) * sizeof(void *));
    for (int32_t i = 0; i < h->capacity; ++i) {
      hashentry *e = &h->entries[i];
      if (e->item < 0) continue;
      push_head(h, e, static_cast<int32_t>(h->hash(h->data, e->key, nb) % static_cast<uint32_t>(nb)));
    }
  }
  return 0;
}

int32_t walk(const hashindex *h, const void *key, uint32_t b) {
  for (hashentry *e = h->buckets[b % static_cast<uint32_t>(h->nbuckets)]; e != nullptr; e = e->next)
    if (h->equal(h->data, key, e->key)) return e->item;
  return -1;
}

// Grows for the item number, then enters the key at the head of the chain bucketof() names
// (evaluated after the growth, which may change the bucket count).
template <class B> int insert_with(memallocator *a, hashindex *h, const void *key, int32_t item, B bucketof) {
  if (item < 0) return ZRVERR_BAD_ARGUMENT;
  int st = grow_for(a, h, item);
  if (st != 0) return st;
  hashentry *e = &h->entries[item];
  if (e->item >= 0) unlink_entry(h, e);
  e->key = key;
  e->item = item;
  push_head(h, e, static_cast<int32_t>(bucketof() % static_cast<uint32_t>(h->nbuckets)));
  return 0;
}

const void *int_key(int64_t key) { return reinterpret_cast<const void *>(static_cast<intptr_t>(key)); }

}  // namespace

int32_t mem_hash_bucket_count(int64_t capacity) {
  for (int i = 0; i < kPrimeCount; ++i)
    if (static_cast<double>(kPrimes[i]) > 0.35 * static_cast<double>(capacity)) return kPrimes[i];
  return kPrimes[kPrimeCount - 1];
}

hashindex *mem_hash_create(memallocator *a, void *data, hashfn hash, hasheqfn equal, int32_t capacity,
                           int32_t userword, int *status) {
  if (capacity < 1) capacity = 1;
  auto *h = static_cast<hashindex *>(mem_calloc(a, 1, sizeof(hashindex)));
  int32_t nb = mem_hash_bucket_count(capacity);
  if (h != nullptr) {
    h->buckets = static_cast<hashentry **>(mem_calloc(a, static_cast<uint64_t>(nb), sizeof(void *)));
    h->entries = static_cast<hashentry *>(mem_alloc(a, static_cast<uint64_t>(capacity) * sizeof(hashentry)));
  }
  if (h == nullptr || h->buckets == nullptr || h->entries == nullptr) {
    if (h != nullptr) {
      mem_free(a, &h->buckets);
      mem_free(a, &h->entries);
      mem_free(a, &h);
    }
    if (status) *status = ZRVERR_NO_MEMORY;
    return nullptr;
  }
  mark_free(h->entries, capacity);
  h->data = data;
  h->hash = hash;
  h->equal = equal;
  h->capacity = capacity;
  h->nbuckets = nb;
  h->userword = userword;
  if (status) *status = 0;
  return h;
}

void mem_hash_free(memallocator *a, hashindex **hp) {
  if (hp == nullptr || *hp == nullptr) return;
  mem_free(a, &(*hp)->buckets);
  mem_free(a, &(*hp)->entries);
  mem_free(a, hp);
}

int32_t mem_hash_find(const hashindex *h, const void *key) {
  if (h == nullptr) return -1;
  return walk(h, key, h->hash(h->data, key, h->nbuckets));
}

int32_t mem_hash_find_int(const hashindex *h, int64_t key) { return mem_hash_find(h, int_key(key)); }

int32_t mem_hash_find_ctx(const hashindex *h, const void *key, hashctxfn hash, void *c1, void *c2, void *c3,
                          double d) {
  if (h == nullptr) return -1;
  return walk(h, key, hash(h->data, key, h->nbuckets, c1, c2, c3, d));
}

int32_t mem_hash_find_int_ctx(const hashindex *h, int64_t key, hashctxfn hash, void *c1, void *c2, void *c3,
                              double d) {
  return mem_hash_find_ctx(h, int_key(key), hash, c1, c2, c3, d);
}

int mem_hash_insert(memallocator *a, hashindex *h, const void *key, int32_t item) {
  return insert_with(a, h, key, item, [&] { return h->hash(h->data, key, h->nbuckets); });
}

int mem_hash_insert_int(memallocator *a, hashindex *h, int64_t key, int32_t item) {
  return mem_hash_insert(a, h, int_key(key), item);
}

int mem_hash_insert_int2(memallocator *a, hashindex *h, int64_t key, int32_t item) {
  return mem_hash_insert(a, h, int_key(key), item);
}

int mem_hash_insert_ctx(memallocator *a, hashindex *h, const void *key, int32_t item, hashctxfn hash, void *c1,
                        void *c2, void *c3, double d) {
  return insert_with(a, h, key, item, [&] { return hash(h->data, key, h->nbuckets, c1, c2, c3, d); });
}

int mem_hash_reserve(memallocator *a, hashindex *h, int32_t item) {
  if (item < 0) return 0;
  return grow_for(a, h, item);
}

void mem_hash_remove(hashindex *h, int32_t item) {
  if (h == nullptr || item < 0 || item >= h->capacity) return;
  hashentry *e = &h->entries[item];
  if (e->item < 0) return;
  unlink_entry(h, e);
  e->item = -1;
  e->key = nullptr;
}

void mem_hash_truncate(hashindex *h, int32_t first) {
  if (h == nullptr) return;
  if (first < 0) first = 0;
  for (int32_t i = first; i < h->capacity; ++i) mem_hash_remove(h, i);
}

int mem_hash_move(memallocator *a, hashindex *h, int32_t from, int32_t to) {
  if (h == nullptr || from < 0 || to < 0) return ZRVERR_BAD_ARGUMENT;
  if (from == to) return 0;
  int st = grow_for(a, h, to);
  if (st != 0) return st;
  if (from >= h->capacity) return 0;
  hashentry *src = &h->entries[from];
  hashentry *dst = &h->entries[to];
  if (dst->item >= 0) unlink_entry(h, dst);
  if (src->item < 0) return 0;
  *dst = *src;
  dst->item = to;
  if (dst->prev != nullptr)
    dst->prev->next = dst;
  else
    h->buckets[dst->bucket] = dst;
  if (dst->next != nullptr) dst->next->prev = dst;
  src->prev = src->next = nullptr;
  src->key = nullptr;
  src->item = -1;
  return 0;
}

void mem_hash_rekey(hashindex *h, int32_t item, const void *key) {
  if (h == nullptr || item < 0 || item >= h->capacity || h->entries[item].item < 0) return;
  h->entries[item].key = key;
}

void mem_hash_rehash(hashindex *h, int32_t item, const void *key) {
  if (h == nullptr || item < 0 || item >= h->capacity || h->entries[item].item < 0) return;
  hashentry *e = &h->entries[item];
  unlink_entry(h, e);
  e->key = key;
  push_head(h, e, static_cast<int32_t>(h->hash(h->data, key, h->nbuckets) % static_cast<uint32_t>(h->nbuckets)));
}
