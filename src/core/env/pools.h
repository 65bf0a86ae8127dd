// Pool allocators on top of the environment's allocator: a size-class pool shared between threads
// and a per-environment cache of recently freed blocks.
#pragma once

#include <pthread.h>

#include <cstdint>

struct localenv;
struct memallocator;

constexpr int SIZEPOOL_CLASSES = 20;
constexpr uint64_t SIZEPOOL_MAX_GROWTH = 0x100000;  // units of 16 bytes: 16 MiB

struct sizepoolblock;
struct sizepoolchunk;
struct sizepool {
  pthread_mutex_t *mutex;
  uint64_t growth;
  sizepoolblock *lists[SIZEPOOL_CLASSES];
  sizepoolchunk *chunks;
  int pow2;
};

uint64_t mem_pool_units(uint64_t bytes, int pow2);
int mem_pool_class(uint64_t units);

// The allocator holder is the allocator the pool takes its memory from.
int mem_sizepool_create(memallocator *a, sizepool **out, uint64_t initial_bytes, int pow2);
int mem_sizepool_alloc(memallocator *a, sizepool *pool, void **out, uint64_t size);
void mem_sizepool_release(sizepool *pool, void **blockp, uint64_t size);
int mem_sizepool_realloc(memallocator *a, sizepool *pool, void *old, uint64_t oldsize, void **out,
                         uint64_t newsize);
void mem_sizepool_reset(sizepool *pool);
void mem_sizepool_merge(sizepool *target, sizepool *source);
void mem_sizepool_free(memallocator *a, sizepool **poolp);

struct blockpool {
  void *plain;   // header of the top free block
  void *zeroed;
};
int mem_blockpool_create(localenv *env, blockpool **out);
int mem_blockpool_alloc(localenv *env, blockpool *pool, void **out, uint64_t size, int tag);
void mem_blockpool_free(blockpool *pool, void **blockp);
void mem_blockpool_empty(localenv *env, blockpool *pool);
void mem_blockpool_destroy(localenv *env, blockpool **poolp);
