// Hash index: maps caller keys to item numbers 0..capacity-1. The caller owns the keyed items and
// supplies the hash and equality functions; entries are addressed by item number, so remove, move
// and truncate need no search. Buckets come from a fixed list of primes at 0.35 x capacity.
#pragma once

#include <cstdint>

struct memallocator;

using hashfn = uint32_t (*)(void *data, const void *key, int32_t nbuckets);
using hashctxfn = uint32_t (*)(void *data, const void *key, int32_t nbuckets, void *c1, void *c2, void *c3,
                               double d);
using hasheqfn = int (*)(void *data, const void *key, const void *entrykey);

struct hashentry {
  hashentry *prev;
  hashentry *next;
  const void *key;  // the caller's key pointer, or an integer key held in place
  int32_t item;     // -1 when free
  int32_t bucket;
};

struct hashindex {
  void *data;
  hashfn hash;
  hasheqfn equal;
  int32_t capacity;
  int32_t nbuckets;
  hashentry **buckets;
  hashentry *entries;
  int32_t userword;
};

// Bucket count for a capacity: the first listed prime above 0.35 x capacity (the last beyond).
int32_t mem_hash_bucket_count(int64_t capacity);

hashindex *mem_hash_create(memallocator *a, void *data, hashfn hash, hasheqfn equal, int32_t capacity,
                           int32_t userword, int *status);
void mem_hash_free(memallocator *a, hashindex **hp);
int32_t mem_hash_find(const hashindex *h, const void *key);
int32_t mem_hash_find_int(const hashindex *h, int64_t key);
int32_t mem_hash_find_ctx(const hashindex *h, const void *key, hashctxfn hash, void *c1, void *c2, void *c3,
                          double d);
int32_t mem_hash_find_int_ctx(const hashindex *h, int64_t key, hashctxfn hash, void *c1, void *c2, void *c3,
                              double d);
// 0, 1001 or 1012 (item number beyond the i32 range).
int mem_hash_insert(memallocator *a, hashindex *h, const void *key, int32_t item);
int mem_hash_insert_int(memallocator *a, hashindex *h, int64_t key, int32_t item);
int mem_hash_insert_int2(memallocator *a, hashindex *h, int64_t key, int32_t item);
int mem_hash_insert_ctx(memallocator *a, hashindex *h, const void *key, int32_t item, hashctxfn hash, void *c1,
                        void *c2, void *c3, double d);
int mem_hash_reserve(memallocator *a, hashindex *h, int32_t item);
void mem_hash_remove(hashindex *h, int32_t item);
void mem_hash_truncate(hashindex *h, int32_t first);
int mem_hash_move(memallocator *a, hashindex *h, int32_t from, int32_t to);
// Gives entry item a new key pointer (same text, moved storage): links unchanged.
void mem_hash_rekey(hashindex *h, int32_t item, const void *key);
// Re-hashes entry item under a new key and moves it to that bucket's head.
void mem_hash_rehash(hashindex *h, int32_t item, const void *key);
