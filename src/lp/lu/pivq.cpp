// Count buckets and the pivot candidate queue of the factorizations. Every push goes to the
// front of a list, so items of equal count come out last in, first out: that order breaks ties
// in the pivot searches.
#include <cstring>

#include "core/env/env.h"
#include "core/env/ticks.h"
#include "core/util/heap.h"
#include "lp/lu/lu.h"

void lu_bucket_unlink(lunode *nodes, int32_t *heads, int32_t item, int32_t bucket) {
  lunode &n = nodes[item];
  if (n.prev < 0) {
    heads[bucket] = n.next;
  } else {
    nodes[n.prev].next = n.next;
  }
  if (n.next >= 0) nodes[n.next].prev = n.prev;
}

void lu_bucket_push(lunode *nodes, int32_t *heads, int32_t item, int32_t bucket) {
  lunode &n = nodes[item];
  n.next = heads[bucket];
  n.prev = -1;
  if (n.next >= 0) nodes[n.next].prev = item;
  heads[bucket] = item;
}

void lu_bucket_retire(lunode *nodes, int32_t *heads, int32_t item, int32_t count, int32_t maxcount) {
  lu_bucket_unlink(nodes, heads, item, count);
  lu_bucket_push(nodes, heads, item, maxcount + 1);
  nodes[item].index = ~item;
}

namespace {
uint64_t build_side(int32_t n, int32_t maxcount, lunode *nodes, int32_t *heads, const int32_t *counts,
                    const int32_t *marks) {
  for (int32_t b = 0; b <= maxcount + 1; ++b) heads[b] = -1;
  uint64_t items = 0;
  for (int32_t i = 0; i < n; ++i) {
    if (marks[i] != 0) continue;
    nodes[i].index = i;
    lu_bucket_push(nodes, heads, i, counts[i]);
    ++items;
  }
  return static_cast<uint64_t>(maxcount) + 4 + 7 * items + 2 * (static_cast<uint64_t>(maxcount) + 2);
}
}  // namespace

void lu_build_count_buckets(int32_t m, lunode *rnodes, lunode *cnodes, int32_t *rheads, int32_t *cheads,
                            const int32_t *rcounts, const int32_t *ccounts, const int32_t *rmarks,
                            const int32_t *cmarks, int32_t, int32_t max, int32_t count, tickcounter *t) {
  uint64_t work = 0;
  if (rmarks != nullptr) work += build_side(m, max, rnodes, rheads, rcounts, rmarks);
  if (cmarks != nullptr) work += build_side(count, m, cnodes, cheads, ccounts, cmarks);
  tick_charge(t, work);
}

void lu_pivq_unlink_range(int64_t first, int64_t end, const int32_t *counts, const int32_t *list, lunode *nodes,
                          int32_t *heads, tickcounter *t) {
  for (int64_t k = first; k < end; ++k) {
    const int32_t i = list[k];
    if (nodes[i].index < 0) continue;
    lu_bucket_unlink(nodes, heads, i, counts[i]);
  }
  tick_charge(t, 3 * static_cast<uint64_t>(end - first));
}

void lu_pivq_relink_range(int64_t first, int64_t end, const int32_t *counts, const int32_t *list, lunode *nodes,
                          int32_t *heads, tickcounter *t) {
  for (int64_t k = first; k < end; ++k) {
    const int32_t i = list[k];
    if (nodes[i].index < 0) continue;
    lu_bucket_push(nodes, heads, i, counts[i]);
  }
  tick_charge(t, 5 * static_cast<uint64_t>(end - first));
}

void lu_pivq_move_range(int64_t first, int64_t end, const int32_t *counts, const int32_t *list, lunode *nodes,
                        int32_t *heads, int32_t maxcount, char mode, tickcounter *t) {
  for (int64_t k = first; k < end; ++k) {
    const int32_t i = list[k];
    if (nodes[i].index < 0) {
      if (mode != 'r' && counts[i] != 1) continue;
      lu_bucket_unlink(nodes, heads, i, maxcount + 1);
      nodes[i].index = i;
    }
    lu_bucket_push(nodes, heads, i, counts[i]);
  }
  tick_charge(t, 5 * static_cast<uint64_t>(end - first));
}

// ---- the queue record -----------------------------------------------------------------------

struct pivotqueue {
  int kind;  // 1 count buckets, 2 weighted heap
  char mode;
  int32_t n;
  int32_t maxcount;
  int32_t cursor;
  int32_t *heads;
  lunode *nodes;
  void *block;
  // heap form
  int32_t boundary;  // slots boundary..n-1 hold the retired items
  const double *weights;
  heapidx heap;  // over the slot, position and key arrays of the block
};

double lu_pivq_priority(char mode, int32_t count, double weight) {
  if (count < 0) return -1e75;
  const double d = weight >= 1 ? 10 * (1 - 10 / (weight + 9)) + 1 : 1 / (10 * (1 - 10 / (1 / weight + 9)) + 1);
  const double num = mode == 'c' ? 0.1 * d + 1 : 0.1 / d + 1;
  return num / (1 + 0.9 * count);
}

int lu_pivq_create(localenv *env, int32_t n, int32_t maxcount, char mode, const double *weights, pivotqueue **out) {
  *out = nullptr;
  if (n < 0 || maxcount < 0) return ZRVERR_NO_MEMORY;
  auto *q = static_cast<pivotqueue *>(mem_env_calloc(env, 1, sizeof(pivotqueue)));
  if (q == nullptr) return ZRVERR_NO_MEMORY;
  q->mode = mode;
  q->n = n;
  q->maxcount = maxcount;
  q->cursor = 1;
  const uint64_t un = static_cast<uint64_t>(n);
  if (weights == nullptr) {
    q->kind = 1;
    const uint64_t heads = (static_cast<uint64_t>(maxcount) + 2) * sizeof(int32_t);
    const uint64_t hpad = (heads + 15) & ~uint64_t{15};
    q->block = mem_env_alloc(env, hpad + un * sizeof(lunode) + 1);
    if (q->block != nullptr) {
      q->heads = static_cast<int32_t *>(q->block);
      q->nodes = reinterpret_cast<lunode *>(static_cast<char *>(q->block) + hpad);
      for (int32_t b = 0; b <= maxcount + 1; ++b) q->heads[b] = -1;
    }
  } else {
    q->kind = 2;
    q->weights = weights;
    const uint64_t ipad = (un * 4 + 15) & ~uint64_t{15};
    q->block = mem_env_alloc(env, 2 * ipad + un * sizeof(double) + 1);
    if (q->block != nullptr) {
      char *b = static_cast<char *>(q->block);
      q->heap.heap = reinterpret_cast<int32_t *>(b);
      q->heap.pos = reinterpret_cast<int32_t *>(b + ipad);
      q->heap.key = reinterpret_cast<double *>(b + 2 * ipad);
      q->heap.count = 0;
      q->heap.capacity = -1;
      for (int32_t i = 0; i < n; ++i) {
        q->heap.heap[i] = i;
        q->heap.pos[i] = -1;
      }
      q->boundary = n;
    }
  }
  if (q->block == nullptr) {
    mem_env_free(env, &q);
    return ZRVERR_NO_MEMORY;
  }
  *out = q;
  return 0;
}

void lu_pivq_free(localenv *env, pivotqueue **q) {
  if (q == nullptr || *q == nullptr) return;
  mem_env_free(env, &(*q)->block);
  mem_env_free(env, q);
}

namespace {
void heap_insert(pivotqueue *q, int32_t item, int32_t count) {
  sort_heap_insert(nullptr, &q->heap, item, -lu_pivq_priority(q->mode, count, q->weights[item]));
}
// Takes a retired item out of the retired slots: the first retired slot's item fills its slot.
void heap_unretire(pivotqueue *q, int32_t item) {
  const int32_t slot = q->heap.pos[item];
  const int32_t first = q->heap.heap[q->boundary];
  q->heap.heap[slot] = first;
  q->heap.pos[first] = slot;
  q->heap.pos[item] = -1;
  ++q->boundary;
}
bool heap_retired(const pivotqueue *q, int32_t item) {
  const int32_t s = q->heap.pos[item];
  return s >= q->boundary && s < q->n && q->heap.heap[s] == item;
}
bool heap_queued(const pivotqueue *q, int32_t item) {
  const int32_t s = q->heap.pos[item];
  return s >= 0 && s < q->heap.count;
}
}  // namespace

void lu_pivq_build(pivotqueue *q, int32_t n, int32_t maxcount, const int32_t *counts, const int32_t *flags,
                   tickcounter *t) {
  if (q->kind == 1) {
    q->cursor = 1;
    for (int32_t b = 0; b <= maxcount + 1; ++b) q->heads[b] = -1;
    uint64_t items = 0;
    for (int32_t i = 0; i < n; ++i) {
      if (flags != nullptr && flags[i] != 0) continue;
      q->nodes[i].index = i;
      lu_bucket_push(q->nodes, q->heads, i, counts[i]);
      ++items;
    }
    tick_charge(t, static_cast<uint64_t>(maxcount) + 4 + 7 * items + 2 * static_cast<uint64_t>(maxcount));
    return;
  }
  q->heap.count = 0;
  for (int32_t i = 0; i < n; ++i) {
    q->heap.heap[i] = i;
    q->heap.pos[i] = -1;
  }
  q->boundary = n;
  uint64_t items = 0;
  for (int32_t i = 0; i < n; ++i) {
    if ((flags != nullptr && flags[i] != 0) || counts[i] <= 0) continue;
    heap_insert(q, i, counts[i]);
    ++items;
  }
  tick_charge(t, static_cast<uint64_t>(n) / 2 + 8 * items);
}

void lu_pivq_insert_list(pivotqueue *q, int32_t k, const int32_t *items, const int32_t *counts, tickcounter *t) {
  if (q->kind == 1) {
    if (q->heads[q->maxcount + 1] < 0) {
      lu_pivq_relink_range(0, k, counts, items, q->nodes, q->heads, t);
    } else {
      lu_pivq_move_range(0, k, counts, items, q->nodes, q->heads, q->maxcount, q->mode, t);
    }
    return;
  }
  for (int32_t l = 0; l < k; ++l) {
    const int32_t i = items[l];
    if (counts[i] < 1) continue;
    if (heap_retired(q, i)) {
      if (q->mode != 'r' && counts[i] != 1) continue;
      heap_unretire(q, i);
    }
    if (heap_queued(q, i)) continue;
    heap_insert(q, i, counts[i]);
  }
  tick_charge(t, 7 * static_cast<uint64_t>(k));
}

void lu_pivq_remove_list(pivotqueue *q, int32_t k, const int32_t *items, const int32_t *counts, tickcounter *t) {
  if (q->kind == 1) {
    lu_pivq_unlink_range(0, k, counts, items, q->nodes, q->heads, t);
    return;
  }
  for (int32_t l = 0; l < k; ++l) {
    const int32_t i = items[l];
    if (heap_queued(q, i)) sort_heap_remove(&q->heap, i, 0.0);
  }
  tick_charge(t, 7 * static_cast<uint64_t>(k));
}

void lu_pivq_update(pivotqueue *q, int32_t item, int32_t oldcount, int32_t newcount) {
  if (q->kind == 1) {
    if (oldcount == newcount) return;
    if (q->nodes[item].index < 0) {
      lu_bucket_unlink(q->nodes, q->heads, item, q->maxcount + 1);
      q->nodes[item].index = item;
    } else {
      lu_bucket_unlink(q->nodes, q->heads, item, oldcount);
    }
    lu_bucket_push(q->nodes, q->heads, item, newcount);
    return;
  }
  const double key = -lu_pivq_priority(q->mode, newcount, q->weights[item]);
  if (heap_retired(q, item)) {
    heap_unretire(q, item);
    sort_heap_insert(nullptr, &q->heap, item, key);
  } else if (heap_queued(q, item)) {
    sort_heap_update(&q->heap, item, key);
  }
}

int32_t lu_pivq_best(pivotqueue *q, double *score, tickcounter *t) {
  if (q->kind == 1) {
    int32_t b = q->cursor;
    for (; b <= q->maxcount; ++b) {
      if (q->heads[b] >= 0) break;
    }
    tick_charge(t, static_cast<uint64_t>(b - q->cursor) + 1);
    q->cursor = b;
    if (b > q->maxcount) {
      *score = 0;
      return -1;
    }
    *score = 1.0 / b;
    return q->heads[b];
  }
  if (q->heap.count == 0) {
    *score = -1e75;
    return -1;
  }
  const int32_t top = q->heap.heap[0];
  *score = -q->heap.key[top];
  return top;
}

int32_t lu_pivq_next(pivotqueue *q, double *score, tickcounter *t) {
  if (q->kind == 1) {
    int32_t b = q->cursor;
    for (; b <= q->maxcount && q->heads[b] < 0; ++b) {
    }
    if (b <= q->maxcount) {
      const int32_t second = q->nodes[q->heads[b]].next;
      if (second >= 0) {
        *score = 1.0 / b;
        tick_charge(t, static_cast<uint64_t>(b - q->cursor) + 1);
        return second;
      }
      for (++b; b <= q->maxcount && q->heads[b] < 0; ++b) {
      }
    }
    tick_charge(t, static_cast<uint64_t>(b - q->cursor) + 1);
    if (b > q->maxcount) {
      *score = 0;
      return -1;
    }
    *score = 1.0 / b;
    return q->heads[b];
  }
  if (q->heap.count < 2) {
    *score = -1e75;
    return -1;
  }
  int32_t child = q->heap.heap[1];
  if (q->heap.count > 2) {
    const int32_t right = q->heap.heap[2];
    if (!(q->heap.key[child] < q->heap.key[right])) child = right;
  }
  *score = -q->heap.key[child];
  return child;
}

void lu_pivq_retire(pivotqueue *q, int32_t item, int32_t count) {
  if (q->kind == 1) {
    lu_bucket_retire(q->nodes, q->heads, item, count, q->maxcount);
    return;
  }
  if (heap_queued(q, item)) sort_heap_remove(&q->heap, item, 0.0);
  --q->boundary;
  const int32_t moved = q->heap.heap[q->boundary];
  // The slot's previous occupant (an item outside the heap) takes the retired item's old place.
  if (moved != item && q->heap.pos[moved] == q->boundary) q->heap.pos[moved] = -1;
  q->heap.heap[q->boundary] = item;
  q->heap.pos[item] = q->boundary;
}

void lu_pivq_restore(pivotqueue *q, const int32_t *flags, const int32_t *counts, tickcounter *t) {
  if (q->kind == 1) {
    const int32_t r = q->maxcount + 1;
    int32_t i = q->heads[r];
    uint64_t nodes = 0;
    q->heads[r] = -1;
    while (i >= 0) {
      const int32_t next = q->nodes[i].next;
      ++nodes;
      if (flags == nullptr || flags[i] == 0) {
        q->nodes[i].index = i;
        lu_bucket_push(q->nodes, q->heads, i, counts[i]);
      }
      i = next;
    }
    tick_charge(t, 2 * nodes);
    return;
  }
  const int32_t first = q->boundary;
  uint64_t slots = static_cast<uint64_t>(q->n - first);
  for (int32_t s = first; s < q->n; ++s) {
    const int32_t item = q->heap.heap[s];
    q->heap.pos[item] = -1;
  }
  int32_t *items = q->heap.heap;
  q->boundary = q->n;
  for (int32_t s = first; s < q->n; ++s) {
    const int32_t item = items[s];
    if (flags != nullptr && flags[item] != 0) continue;
    if (heap_queued(q, item)) continue;
    heap_insert(q, item, counts[item]);
  }
  tick_charge(t, 5 * slots);
}

void lu_pivq_rewind(pivotqueue *q) {
  if (q->kind == 1) q->cursor = 1;
}
