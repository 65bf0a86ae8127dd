// Growable sparse storage of the aggregator: vectors in one array pair with free space between
// them, so that a row or column grows in place, borrows from its neighbour or moves to the end,
// and no substitution rebuilds the matrix.
#include <cmath>
#include <cstring>

#include "core/env/env.h"
#include "presolve/presolve/aggr.h"

namespace {

constexpr int64_t INT64_LARGEST = INT64_MAX;
constexpr int64_t DOUBLING_LIMIT = (int64_t{1} << 62) - 1;

// The nearest live vector along links (prev or next), following dead vectors; the link followed
// is shortened to point at it.
int32_t live_along(aggrstorage *s, int32_t *links, int32_t v, uint64_t *work) {
  int32_t p = links[v];
  while (p >= 0 && s->cap[p] == 0) {
    p = links[p];
    ++*work;
  }
  links[v] = p;
  return p;
}

void copy_entries(aggrstorage *s, int64_t from, int64_t to, int32_t n) {
  int32_t *ind = *s->ind;
  double *val = *s->val;
  for (int32_t k = 0; k < n; ++k) {
    ind[to + k] = ind[from + k];
    val[to + k] = val[from + k];
  }
}

}  // namespace

void aggr_storage_link(aggrstorage *s, const int32_t *othercount, int64_t *ends, tickcounter *tc) {
  uint64_t work = 5 * static_cast<uint64_t>(s->nvec);
  int32_t *ind = *s->ind;
  double *val = *s->val;
  int32_t p = -1;
  for (int32_t v = 0; v < s->nvec; ++v) {
    s->prev[v] = p;
    if (s->count[v] <= 0) {
      if (ends != nullptr) ends[v] = s->start[v];
      s->cap[v] = 0;
      continue;
    }
    // Entries of removed or emptied lines of the other storage go; the count follows the kept ones.
    const int64_t b = s->start[v], e = ends != nullptr ? ends[v] : b + s->count[v];
    int64_t q = b;
    for (int64_t t = b; t < e; ++t) {
      const int32_t o = ind[t];
      if (o < 0 || othercount[o] <= 0) continue;
      ind[q] = o;
      val[q++] = val[t];
    }
    work += 3 * static_cast<uint64_t>(e - b);
    s->count[v] = static_cast<int32_t>(q - b);
    if (ends != nullptr) ends[v] = q;
    if (p >= 0) s->cap[p] = b - s->start[p];
    p = v;
  }
  if (p >= 0) s->cap[p] = s->size - s->start[p];
  s->last = p;
  int32_t q = -1;
  for (int32_t v = s->nvec - 1; v >= 0; --v) {
    s->next[v] = q;
    if (s->count[v] > 0) q = v;
  }
  tick_charge(tc, work);
}

void aggr_storage_unlink(aggrstorage *s, int32_t v, tickcounter *tc) {
  uint64_t work = 2;
  const int32_t p = live_along(s, s->prev, v, &work), q = live_along(s, s->next, v, &work);
  if (p >= 0) {
    s->cap[p] += s->cap[v];
    s->next[p] = q;
  }
  if (q >= 0) s->prev[q] = p;
  s->cap[v] = 0;
  if (s->last == v) s->last = p;
  tick_charge(tc, work);
}

int aggr_storage_grow_in_place(aggrstorage *s, int32_t v, int64_t need, tickcounter *tc) {
  uint64_t work = 2;
  const int32_t p = live_along(s, s->prev, v, &work);
  if (p < 0) {
    tick_charge(tc, work);
    return 0;
  }
  const int64_t freeslots = s->cap[p] - (s->count[p] > 0 ? s->count[p] : 0), have = s->cap[v];
  if (freeslots + have < need) {
    tick_charge(tc, work);
    return 0;
  }
  const int64_t half = freeslots / 2;
  const int64_t t = have + freeslots - half >= need ? freeslots - half : need - have;
  s->cap[p] -= t;
  s->cap[v] += t;
  const int64_t to = s->start[p] + s->cap[p];
  const int32_t n = s->count[v] > 0 ? s->count[v] : 0;
  copy_entries(s, s->start[v], to, n);  // front to back: the new start lies below the old one
  s->start[v] = to;
  tick_charge(tc, work + static_cast<uint64_t>(n));
  return 1;
}

int aggr_storage_move_to_end(localenv *env, aggrstorage *s, int32_t v, int64_t need, tickcounter *tc) {
  uint64_t work = 2;
  const int32_t L = s->last;
  const int64_t lastcount = L >= 0 && s->count[L] > 0 ? s->count[L] : 0;
  int64_t e = L >= 0 ? s->cap[L] - need - lastcount : s->size - need;
  if (e < 0) {
    if (s->size > INT64_LARGEST + e) return ZRVERR_LIMITS_TOO_BIG;
    int64_t g = s->size - e;
    if (g <= DOUBLING_LIMIT) g *= 2;
    if (mem_env_resize(env, s->ind, g) != 0 || mem_env_resize(env, s->val, g) != 0) return ZRVERR_NO_MEMORY;
    if (L >= 0) s->cap[L] += g - s->size;
    s->size = g;
    e = L >= 0 ? s->cap[L] - need - lastcount : s->size - need;
  }
  if (v == L) {
    tick_charge(tc, work);
    return 0;
  }
  const int64_t gap = e < 2 ? e : 2;
  const int64_t to = L >= 0 ? s->start[L] + lastcount + gap : 0;
  if (L >= 0) s->cap[L] = lastcount + gap;
  const int32_t n = s->count[v] > 0 ? s->count[v] : 0;
  copy_entries(s, s->start[v], to, n);
  aggr_storage_unlink(s, v, tc);
  s->start[v] = to;
  s->prev[v] = L;
  s->next[v] = -1;
  if (L >= 0) s->next[L] = v;
  s->last = v;
  s->cap[v] = s->size - to;
  tick_charge(tc, work + static_cast<uint64_t>(n));
  return 0;
}

int64_t aggr_sorted_lower_bound(int64_t lo, int64_t hi, int32_t key, const int32_t *ind, tickcounter *tc) {
  uint64_t halvings = 0;
  int64_t a = lo, b = hi + 1;
  while (a < b) {
    const int64_t mid = a + (b - a) / 2;
    if (ind[mid] < key) a = mid + 1;
    else b = mid;
    ++halvings;
  }
  tick_charge(tc, halvings);
  return a;
}

bool aggr_is_cancellation(double oldv, double newv) {
  const double m = std::fabs(newv);
  return m <= 1e-13 || (m <= 1e-10 && m <= 1e-10 * std::fabs(oldv));
}
