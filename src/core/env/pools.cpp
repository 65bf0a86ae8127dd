// Size-class pool and block pool.
#include "core/env/pools.h"

#include <cstring>

#include "core/env/env.h"

struct sizepoolblock {
  uint64_t units;
  sizepoolblock *next;
};
struct sizepoolchunk {
  uint64_t units;
  sizepoolchunk *next;
  void *area;
};
static_assert(sizeof(sizepoolblock) == 16);

namespace {

constexpr uint64_t UNIT = 16;
constexpr uint64_t CHUNK_MIN_UNITS = 1024;

uint64_t next_pow2(uint64_t u) {
  uint64_t p = 1;
  while (p < u && p != (uint64_t(1) << 63)) p <<= 1;
  return p;
}

void push_free(sizepool *pool, void *at, uint64_t units) {
  auto *b = static_cast<sizepoolblock *>(at);
  int k = mem_pool_class(units);
  b->units = units;
  b->next = pool->lists[k];
  pool->lists[k] = b;
}

void *take_fitting(sizepool *pool, uint64_t u) {
  for (int k = mem_pool_class(u); k < SIZEPOOL_CLASSES; ++k) {
    sizepoolblock **link = &pool->lists[k];
    for (sizepoolblock *b = *link; b != nullptr; link = &b->next, b = b->next) {
      if (b->units < u) continue;
      *link = b->next;
      uint64_t rest = b->units - u;
      if (rest > 0) push_free(pool, reinterpret_cast<unsigned char *>(b) + u * UNIT, rest);
      return b;
    }
  }
  return nullptr;
}

// Units plus 16 bytes of header, overflow-checked.
bool blockpool_bytes(uint64_t units, uint64_t *bytes) {
  if (units > (UINT64_MAX - 32) / UNIT) return false;
  *bytes = units * UNIT + 16;
  return true;
}

struct bphdr {
  uint64_t units;
  union {
    bphdr *next;
    int tag;
  };
};
static_assert(sizeof(bphdr) == 16);

}  // namespace

uint64_t mem_pool_units(uint64_t bytes, int pow2) {
  uint64_t u = bytes / UNIT + (bytes % UNIT != 0 ? 1 : 0);
  if (u == 0) u = 1;
  return pow2 ? next_pow2(u) : u;
}

int mem_pool_class(uint64_t units) {
  if (units >= 0x80000) return 19;
  int k = 0;
  while (units > 1) {
    units >>= 1;
    ++k;
  }
  return k;
}

int mem_sizepool_create(memallocator *a, sizepool **out, uint64_t initial_bytes, int pow2) {
  *out = nullptr;
  auto *pool = static_cast<sizepool *>(mem_calloc(a, 1, sizeof(sizepool)));
  auto *mutex = static_cast<pthread_mutex_t *>(mem_alloc(a, sizeof(pthread_mutex_t)));
  if (pool == nullptr || mutex == nullptr) {
    mem_free(a, &pool);
    mem_free(a, &mutex);
    return ZRVERR_NO_MEMORY;
  }
  if (pthread_mutex_init(mutex, nullptr) != 0) {
    mem_free(a, &pool);
    mem_free(a, &mutex);
    return ZRVERR_THREAD_FAILED;
  }
  pool->mutex = mutex;
  pool->pow2 = pow2;
  pool->growth = mem_pool_units(initial_bytes, pow2);
  *out = pool;
  return 0;
}

int mem_sizepool_alloc(memallocator *a, sizepool *pool, void **out, uint64_t size) {
  *out = nullptr;
  if (size > UINT64_MAX - UNIT) return ZRVERR_NO_MEMORY;
  uint64_t u = mem_pool_units(size, pool->pow2);
  pthread_mutex_lock(pool->mutex);
  void *b = take_fitting(pool, u);
  if (b == nullptr) {
    uint64_t e = pool->growth;
    if (e < u) e = u;
    if (e < CHUNK_MIN_UNITS) e = CHUNK_MIN_UNITS;
    // Header {units, next, area} rounded up to one 32-byte prefix keeps the area 16-aligned.
    sizepoolchunk *c = nullptr;
    if (e <= (UINT64_MAX - 32) / UNIT) c = static_cast<sizepoolchunk *>(mem_alloc(a, e * UNIT + 32));
    if (c == nullptr) {
      pthread_mutex_unlock(pool->mutex);
      return ZRVERR_NO_MEMORY;
    }
    c->units = e;
    c->area = reinterpret_cast<unsigned char *>(c) + 32;
    c->next = pool->chunks;
    pool->chunks = c;
    push_free(pool, c->area, e);
    pool->growth = e > SIZEPOOL_MAX_GROWTH / 2 ? SIZEPOOL_MAX_GROWTH : 2 * e;
    b = take_fitting(pool, u);
  }
  pthread_mutex_unlock(pool->mutex);
  *out = b;
  return b == nullptr ? ZRVERR_NO_MEMORY : 0;
}

void mem_sizepool_release(sizepool *pool, void **blockp, uint64_t size) {
  if (blockp == nullptr || *blockp == nullptr) return;
  pthread_mutex_lock(pool->mutex);
  push_free(pool, *blockp, mem_pool_units(size, pool->pow2));
  pthread_mutex_unlock(pool->mutex);
  *blockp = nullptr;
}

int mem_sizepool_realloc(memallocator *a, sizepool *pool, void *old, uint64_t oldsize, void **out, uint64_t newsize) {
  if (old == nullptr) return mem_sizepool_alloc(a, pool, out, newsize);
  if (mem_pool_units(oldsize, pool->pow2) == mem_pool_units(newsize, pool->pow2)) {
    *out = old;
    return 0;
  }
  void *b = nullptr;
  int status = mem_sizepool_alloc(a, pool, &b, newsize);
  if (status != 0) {
    *out = nullptr;
    return status;
  }
  std::memcpy(b, old, oldsize < newsize ? oldsize : newsize);
  mem_sizepool_release(pool, &old, oldsize);
  *out = b;
  return 0;
}

void mem_sizepool_reset(sizepool *pool) {
  if (pool == nullptr) return;
  for (auto &l : pool->lists) l = nullptr;
  for (sizepoolchunk *c = pool->chunks; c != nullptr; c = c->next) push_free(pool, c->area, c->units);
}

void mem_sizepool_merge(sizepool *target, sizepool *source) {
  pthread_mutex_lock(source->mutex);
  if (source->chunks != nullptr) {
    pthread_mutex_lock(target->mutex);
    sizepoolchunk **tail = &target->chunks;
    while (*tail != nullptr) tail = &(*tail)->next;
    *tail = source->chunks;
    source->chunks = nullptr;
    for (int k = 0; k < SIZEPOOL_CLASSES; ++k) {
      sizepoolblock **lt = &target->lists[k];
      while (*lt != nullptr) lt = &(*lt)->next;
      *lt = source->lists[k];
      source->lists[k] = nullptr;
    }
    pthread_mutex_unlock(target->mutex);
  }
  pthread_mutex_unlock(source->mutex);
}

void mem_sizepool_free(memallocator *a, sizepool **poolp) {
  if (poolp == nullptr || *poolp == nullptr) return;
  sizepool *pool = *poolp;
  for (sizepoolchunk *c = pool->chunks; c != nullptr;) {
    sizepoolchunk *next = c->next;
    mem_free_block(a, c);
    c = next;
  }
  pthread_mutex_destroy(pool->mutex);
  mem_free(a, &pool->mutex);
  mem_free(a, poolp);
}

// ---- block pool ----

int mem_blockpool_create(localenv *env, blockpool **out) {
  *out = static_cast<blockpool *>(mem_env_calloc(env, 1, sizeof(blockpool)));
  return *out == nullptr ? ZRVERR_NO_MEMORY : 0;
}

int mem_blockpool_alloc(localenv *env, blockpool *pool, void **out, uint64_t size, int tag) {
  *out = nullptr;
  if (pool == nullptr) return ZRVERR_NO_MEMORY;
  if (size > UINT64_MAX - UNIT) return ZRVERR_NO_MEMORY;
  uint64_t b = mem_pool_units(size, 0), bytes = 0;
  if (!blockpool_bytes(b, &bytes)) return ZRVERR_NO_MEMORY;
  void **list = tag != 0 ? &pool->zeroed : &pool->plain;
  auto *h = static_cast<bphdr *>(*list);
  if (h == nullptr) {
    h = static_cast<bphdr *>(tag != 0 ? mem_env_calloc(env, 1, bytes) : mem_env_alloc(env, bytes));
    if (h == nullptr) return ZRVERR_NO_MEMORY;
    h->units = b;
  } else {
    bphdr *next = h->next;
    if (h->units < b) {
      uint64_t oldbytes = h->units * UNIT + 16;
      auto *g = static_cast<bphdr *>(mem_env_realloc(env, h, bytes));
      if (g == nullptr) return ZRVERR_NO_MEMORY;
      if (tag != 0) std::memset(reinterpret_cast<unsigned char *>(g) + oldbytes, 0, bytes - oldbytes);
      g->units = b;
      h = g;
    }
    *list = next;
  }
  h->tag = tag;
  *out = h + 1;
  return 0;
}

void mem_blockpool_free(blockpool *pool, void **blockp) {
  if (blockp == nullptr || *blockp == nullptr) return;
  bphdr *h = static_cast<bphdr *>(*blockp) - 1;
  void **list = h->tag != 0 ? &pool->zeroed : &pool->plain;
  h->next = static_cast<bphdr *>(*list);
  *list = h;
  *blockp = nullptr;
}

void mem_blockpool_empty(localenv *env, blockpool *pool) {
  if (pool == nullptr) return;
  for (void **list : {&pool->plain, &pool->zeroed}) {
    auto *h = static_cast<bphdr *>(*list);
    while (h != nullptr) {
      bphdr *next = h->next;
      mem_env_free_block(env, h);
      h = next;
    }
    *list = nullptr;
  }
}

void mem_blockpool_destroy(localenv *env, blockpool **poolp) {
  if (poolp == nullptr || *poolp == nullptr) return;
  mem_blockpool_empty(env, *poolp);
  mem_env_free(env, poolp);
}
