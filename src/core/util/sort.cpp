// One sorting scheme for every element type; see sort.h for the order it produces.
#include "core/util/sort.h"

#include <cstring>
#include <tuple>

#include "core/env/ticks.h"
#include "zorva.h"

namespace {

// The one place where the sorts charge their work.
inline void sort_charge(tickcounter *ticks, uint64_t units) { tick_charge(ticks, units); }

constexpr int64_t SORT_HEAP_FROM = 500;

// Ops: gt(j, k) -- the element at j belongs after the one at k (the strict test of every phase);
// stop(r, c) -- a heap parent at r needs no exchange with its child at c; swap(j, k).
template <class Ops>
bool sort_scheme(int64_t n, Ops &op) {
  if (n <= 1) return false;
  if (n == 2) {
    if (op.gt(0, 1)) op.swap(0, 1);
    return false;
  }
  if (n == 3) {
    if (op.gt(0, 1)) op.swap(0, 1);
    if (op.gt(1, 2)) {
      op.swap(1, 2);
      if (op.gt(0, 1)) op.swap(0, 1);
    }
    return false;
  }
  if (n < SORT_HEAP_FROM) {
    for (int64_t h = n / 2; h > 0; h /= 2) {
      for (int64_t i = 0; i < n - h; ++i) {
        for (int64_t j = i, k = i + h; j >= 0 && op.gt(j, k); k = j, j -= h) op.swap(j, k);
      }
    }
    return true;
  }
  // Heap with root 0 whose only child is 1; the first candidate child of p is always 2p.
  auto sift = [&op](int64_t r, int64_t c, int64_t last) {
    while (c <= last) {
      if (c != last && !op.gt(c, c + 1)) ++c;
      // c == r happens only at the root compared with itself; an exchange there would do
      // nothing and would never end, whatever a faulty comparison answers.
      if (op.stop(r, c) || c == r) break;
      op.swap(r, c);
      r = c;
      c = 2 * c;
    }
  };
  for (int64_t p = n / 2; p >= 0; --p) sift(p, 2 * p, n - 1);
  for (int64_t last = n - 1; last >= 1; --last) {
    op.swap(0, last);
    sift(0, 0, last - 1);
  }
  return true;
}

template <class T>
inline void swap_at(T *p, int64_t j, int64_t k) {
  T t = p[j];
  p[j] = p[k];
  p[k] = t;
}

// Companion arrays.
struct comp4 {
  int32_t *p;
  void swap(int64_t j, int64_t k) const { swap_at(p, j, k); }
};
struct comp8 {  // moved whole, never interpreted
  unsigned char *p;
  explicit comp8(void *q) : p(static_cast<unsigned char *>(q)) {}
  void swap(int64_t j, int64_t k) const {
    uint64_t a, b;
    std::memcpy(&a, p + 8 * j, 8);
    std::memcpy(&b, p + 8 * k, 8);
    std::memcpy(p + 8 * j, &b, 8);
    std::memcpy(p + 8 * k, &a, 8);
  }
};
struct comp1 {
  unsigned char *p;
  explicit comp1(void *q) : p(static_cast<unsigned char *>(q)) {}
  void swap(int64_t j, int64_t k) const { swap_at(p, j, k); }
};

// Key policies.
template <class K, bool Desc>
struct plainkeys {
  K *a;
  bool gt(int64_t j, int64_t k) const { return Desc ? a[j] < a[k] : a[j] > a[k]; }
  bool stop(int64_t r, int64_t c) const { return Desc ? a[r] <= a[c] : a[r] >= a[c]; }
  void swap(int64_t j, int64_t k) const { swap_at(a, j, k); }
};

template <class K>
struct pairkeys {
  K *f;
  K *s;
  bool gt(int64_t j, int64_t k) const { return f[j] > f[k] || (f[j] == f[k] && s[j] > s[k]); }
  bool stop(int64_t r, int64_t c) const { return f[r] > f[c] || (f[r] == f[c] && s[r] >= s[c]); }
  void swap(int64_t j, int64_t k) const {
    swap_at(f, j, k);
    swap_at(s, j, k);
  }
};

template <class K, class I, bool Desc>
struct indexkeys {
  const K *a;
  I *idx;
  bool gt(int64_t j, int64_t k) const { return Desc ? a[idx[j]] < a[idx[k]] : a[idx[j]] > a[idx[k]]; }
  bool stop(int64_t r, int64_t c) const { return Desc ? a[idx[r]] <= a[idx[c]] : a[idx[r]] >= a[idx[c]]; }
  void swap(int64_t j, int64_t k) const { swap_at(idx, j, k); }
};

template <class Keys, class... Cs>
struct sortops {
  Keys keys;
  std::tuple<Cs...> cs;
  bool gt(int64_t j, int64_t k) const { return keys.gt(j, k); }
  bool stop(int64_t r, int64_t c) const { return keys.stop(r, c); }
  void swap(int64_t j, int64_t k) const {
    keys.swap(j, k);
    std::apply([j, k](const auto &...c) { (c.swap(j, k), ...); }, cs);
  }
};

template <class Keys, class... Cs>
void run(int64_t n, tickcounter *ticks, uint64_t per_element, Keys keys, Cs... cs) {
  sortops<Keys, Cs...> op{keys, std::tuple<Cs...>(cs...)};
  if (sort_scheme(n, op)) sort_charge(ticks, per_element * uint64_t(n));
}

constexpr uint64_t DIRECT = 2;
constexpr uint64_t INDEXED = 4;

template <class K>
using asc = plainkeys<K, false>;
template <class K>
using desc = plainkeys<K, true>;

}  // namespace

void sort_int(int64_t n, int32_t *keys, tickcounter *t) { run(n, t, DIRECT, asc<int32_t>{keys}); }
void sort_int_desc(int64_t n, int32_t *keys, tickcounter *t) { run(n, t, DIRECT, desc<int32_t>{keys}); }
void sort_long(int64_t n, int64_t *keys, tickcounter *t) { run(n, t, DIRECT, asc<int64_t>{keys}); }
void sort_double(int64_t n, double *keys, tickcounter *t) { run(n, t, DIRECT, asc<double>{keys}); }
void sort_double_desc(int64_t n, double *keys, tickcounter *t) { run(n, t, DIRECT, desc<double>{keys}); }

void sort_int_with_int(int64_t n, int32_t *keys, int32_t *c1, tickcounter *t) {
  run(n, t, DIRECT, asc<int32_t>{keys}, comp4{c1});
}
void sort_int_with_long(int64_t n, int32_t *keys, void *c1, tickcounter *t) {
  run(n, t, DIRECT, asc<int32_t>{keys}, comp8(c1));
}
void sort_int_with_int_long(int64_t n, int32_t *keys, int32_t *c1, void *c2, tickcounter *t) {
  run(n, t, DIRECT, asc<int32_t>{keys}, comp4{c1}, comp8(c2));
}
void sort_int_with_long_byte(int64_t n, int32_t *keys, void *c1, void *c2, tickcounter *t) {
  run(n, t, DIRECT, asc<int32_t>{keys}, comp8(c1), comp1(c2));
}
void sort_long_with_long(int64_t n, int64_t *keys, void *c1, tickcounter *t) {
  run(n, t, DIRECT, asc<int64_t>{keys}, comp8(c1));
}
void sort_long_with_long_long(int64_t n, int64_t *keys, void *c1, void *c2, tickcounter *t) {
  run(n, t, DIRECT, asc<int64_t>{keys}, comp8(c1), comp8(c2));
}
void sort_long_with_int_long(int64_t n, int64_t *keys, int32_t *c1, void *c2, tickcounter *t) {
  run(n, t, DIRECT, asc<int64_t>{keys}, comp4{c1}, comp8(c2));
}
void sort_double_with_int(int64_t n, double *keys, int32_t *c1, tickcounter *t) {
  run(n, t, DIRECT, asc<double>{keys}, comp4{c1});
}
void sort_double_with_long(int64_t n, double *keys, void *c1, tickcounter *t) {
  run(n, t, DIRECT, asc<double>{keys}, comp8(c1));
}
void sort_double_with_int_long(int64_t n, double *keys, int32_t *c1, void *c2, tickcounter *t) {
  run(n, t, DIRECT, asc<double>{keys}, comp4{c1}, comp8(c2));
}
void sort_double_with_int_int_long(int64_t n, double *keys, int32_t *c1, int32_t *c2, void *c3, tickcounter *t) {
  run(n, t, DIRECT, asc<double>{keys}, comp4{c1}, comp4{c2}, comp8(c3));
}
void sort_double_with_long_int_long(int64_t n, double *keys, void *c1, int32_t *c2, void *c3, tickcounter *t) {
  run(n, t, DIRECT, asc<double>{keys}, comp8(c1), comp4{c2}, comp8(c3));
}
void sort_double_desc_with_int(int64_t n, double *keys, int32_t *c1, tickcounter *t) {
  run(n, t, DIRECT, desc<double>{keys}, comp4{c1});
}
void sort_double_desc_with_long(int64_t n, double *keys, void *c1, tickcounter *t) {
  run(n, t, DIRECT, desc<double>{keys}, comp8(c1));
}
void sort_double_desc_with_int_int(int64_t n, double *keys, int32_t *c1, int32_t *c2, tickcounter *t) {
  run(n, t, DIRECT, desc<double>{keys}, comp4{c1}, comp4{c2});
}
void sort_double_desc_with_int_long(int64_t n, double *keys, int32_t *c1, void *c2, tickcounter *t) {
  run(n, t, DIRECT, desc<double>{keys}, comp4{c1}, comp8(c2));
}
void sort_double_desc_with_long_int(int64_t n, double *keys, void *c1, int32_t *c2, tickcounter *t) {
  run(n, t, DIRECT, desc<double>{keys}, comp8(c1), comp4{c2});
}
void sort_double_desc_with_long_long(int64_t n, double *keys, void *c1, void *c2, tickcounter *t) {
  run(n, t, DIRECT, desc<double>{keys}, comp8(c1), comp8(c2));
}
void sort_double_desc_with_int_long3(int64_t n, double *keys, int32_t *c1, void *c2, void *c3, void *c4,
                                     tickcounter *t) {
  run(n, t, DIRECT, desc<double>{keys}, comp4{c1}, comp8(c2), comp8(c3), comp8(c4));
}
void sort_double_desc_with_long4(int64_t n, double *keys, void *c1, void *c2, void *c3, void *c4, tickcounter *t) {
  run(n, t, DIRECT, desc<double>{keys}, comp8(c1), comp8(c2), comp8(c3), comp8(c4));
}

void sort_int_pair_with_long(int64_t n, int32_t *first, int32_t *second, void *c1, tickcounter *t) {
  run(n, t, DIRECT, pairkeys<int32_t>{first, second}, comp8(c1));
}
void sort_long_pair_with_long(int64_t n, int64_t *first, int64_t *second, void *c1, tickcounter *t) {
  run(n, t, DIRECT, pairkeys<int64_t>{first, second}, comp8(c1));
}
void sort_double_pair_with_int(int64_t n, double *first, double *second, int32_t *c1, tickcounter *t) {
  run(n, t, DIRECT, pairkeys<double>{first, second}, comp4{c1});
}

void sort_index_by_int(int64_t n, const int32_t *keys, int32_t *index, tickcounter *t) {
  run(n, t, INDEXED, indexkeys<int32_t, int32_t, false>{keys, index});
}
void sort_index64_by_int(int64_t n, const int32_t *keys, int64_t *index, tickcounter *t) {
  run(n, t, INDEXED, indexkeys<int32_t, int64_t, false>{keys, index});
}
void sort_index_by_int_desc(int64_t n, const int32_t *keys, int32_t *index, tickcounter *t) {
  run(n, t, INDEXED, indexkeys<int32_t, int32_t, true>{keys, index});
}
void sort_index_by_long(int64_t n, const int64_t *keys, int32_t *index, tickcounter *t) {
  run(n, t, INDEXED, indexkeys<int64_t, int32_t, false>{keys, index});
}
void sort_index64_by_long(int64_t n, const int64_t *keys, int64_t *index, tickcounter *t) {
  run(n, t, INDEXED, indexkeys<int64_t, int64_t, false>{keys, index});
}
void sort_index_by_double(int64_t n, const double *keys, int32_t *index, tickcounter *t) {
  run(n, t, INDEXED, indexkeys<double, int32_t, false>{keys, index});
}
void sort_index64_by_double(int64_t n, const double *keys, int64_t *index, tickcounter *t) {
  run(n, t, INDEXED, indexkeys<double, int64_t, false>{keys, index});
}
void sort_index_by_double_desc(int64_t n, const double *keys, int32_t *index, tickcounter *t) {
  run(n, t, INDEXED, indexkeys<double, int32_t, true>{keys, index});
}
void sort_index64_by_double_desc(int64_t n, const double *keys, int64_t *index, tickcounter *t) {
  run(n, t, INDEXED, indexkeys<double, int64_t, true>{keys, index});
}

namespace {
template <class T>
T array_max(int64_t n, const T *a, T empty, tickcounter *t) {
  if (n <= 0) return empty;
  T best = a[0];
  for (int64_t i = 1; i < n; ++i) {
    if (a[i] > best) best = a[i];
  }
  sort_charge(t, uint64_t(n));
  return best;
}
}  // namespace

int32_t array_max_int(int64_t n, const int32_t *a, tickcounter *t) { return array_max<int32_t>(n, a, INT32_MIN, t); }
int64_t array_max_long(int64_t n, const int64_t *a, tickcounter *t) { return array_max<int64_t>(n, a, INT64_MIN, t); }

void swap_bytes(uint64_t size, void *a, void *b) {
  unsigned char *p = static_cast<unsigned char *>(a);
  unsigned char *q = static_cast<unsigned char *>(b);
  unsigned char tmp[64];
  while (size > 0) {
    size_t chunk = size < sizeof tmp ? size_t(size) : sizeof tmp;
    std::memcpy(tmp, p, chunk);
    std::memcpy(p, q, chunk);
    std::memcpy(q, tmp, chunk);
    p += chunk;
    q += chunk;
    size -= chunk;
  }
}

namespace {
struct recordops {
  unsigned char *base;
  uint64_t size;
  recordcompare cmp;
  const void *at(int64_t j) const { return base + uint64_t(j) * size; }
  bool gt(int64_t j, int64_t k) const { return cmp(at(j), at(k)) > 0; }
  bool stop(int64_t r, int64_t c) const { return cmp(at(r), at(c)) >= 0; }
  template <class T>
  void swap_as(int64_t j, int64_t k) const {
    T x, y;
    unsigned char *pj = base + uint64_t(j) * size;
    unsigned char *pk = base + uint64_t(k) * size;
    std::memcpy(&x, pj, sizeof x);
    std::memcpy(&y, pk, sizeof y);
    std::memcpy(pj, &y, sizeof y);
    std::memcpy(pk, &x, sizeof x);
  }
  void swap(int64_t j, int64_t k) const {
    switch (size) {
      case 1:
        swap_as<uint8_t>(j, k);
        break;
      case 2:
        swap_as<uint16_t>(j, k);
        break;
      case 4:
        swap_as<uint32_t>(j, k);
        break;
      case 8:
        swap_as<uint64_t>(j, k);
        break;
      default:
        swap_bytes(size, base + uint64_t(j) * size, base + uint64_t(k) * size);
        break;
    }
  }
};
}  // namespace

void sort_records(void *base, int64_t n, uint64_t size, recordcompare cmp, tickcounter *t) {
  if (n <= 1 || base == nullptr || cmp == nullptr || size == 0) return;
  recordops op{static_cast<unsigned char *>(base), size, cmp};
  if (sort_scheme(n, op)) sort_charge(t, DIRECT * uint64_t(n));
}

uint32_t search_position(const void *key, const void *base, uint32_t low, uint32_t high, uint64_t size,
                         recordcompare cmp, int *status) {
  const unsigned char *b = static_cast<const unsigned char *>(base);
  while (high >= low) {
    uint32_t mid = low + (high - low) / 2;
    int r = cmp(key, b + uint64_t(mid) * size);
    if (r == 0) {
      if (status) *status = 0;
      return mid;
    }
    if (r < 0) {
      if (mid == 0) break;
      high = mid - 1;
    } else {
      if (mid == UINT32_MAX) break;  // low would wrap to 0
      low = mid + 1;
    }
  }
  if (status) *status = ZRVERR_INDEX_RANGE;
  return 0;
}

void *search_binary(const void *key, const void *base, uint32_t low, uint32_t high, uint64_t size, recordcompare cmp) {
  int status = 0;
  uint32_t pos = search_position(key, base, low, high, size, cmp, &status);
  if (status != 0) return nullptr;
  return const_cast<unsigned char *>(static_cast<const unsigned char *>(base)) + uint64_t(pos) * size;
}
