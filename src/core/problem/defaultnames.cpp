// Default names "%c%lld" for objects that the caller left unnamed: the first free number of a
// run, the run itself, and the names a file writer prints when a kind has none.
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "core/env/env.h"
#include "core/problem/probquery.h"
#include "core/text/chan.h"

namespace {

int decimal_digits(int64_t v) {
  int d = 1;
  while (v >= 10) {
    v /= 10;
    ++d;
  }
  return d;
}

// Largest number among names of the form prefix + digits (leading zeros ignored), or 1209 when
// one of them has more than 11 significant digits.
int scan_largest(int64_t first, char prefix, char *const *names, int64_t *start) {
  const char *best = "";
  size_t bestlen = 0;
  for (int64_t k = 0; k < first; ++k) {
    const char *s = names[k];
    if (s == nullptr || s[0] != prefix) continue;
    const char *p = s + 1;
    bool digits = true;
    for (const char *q = p; *q != '\0'; ++q)
      if (*q < '0' || *q > '9') {
        digits = false;
        break;
      }
    if (!digits) continue;
    while (*p == '0') ++p;
    size_t len = std::strlen(p);
    if (len > 11) return ZRVERR_NO_DEFAULT_NAMES;
    if (len > bestlen || (len == bestlen && std::strcmp(p, best) > 0)) {
      best = p;
      bestlen = len;
    }
  }
  int64_t v = 0;
  for (const char *p = best; *p != '\0'; ++p) v = v * 10 + (*p - '0');
  *start = v;
  return 0;
}

int name_start(int64_t first, int64_t last, char prefix, char *const *names, int64_t counter, int64_t *start,
               int64_t *width) {
  int64_t n = last - first;
  if (counter >= 0 && counter <= 999999999 && counter + n < 2100000000) {
    *start = counter;
  } else if (names != nullptr) {
    int st = scan_largest(first, prefix, names, start);
    if (st != 0) return st;
  } else {
    *start = 0;
  }
  *width = 2 + decimal_digits(*start + n);
  return 0;
}

template <class Counter>
int make_names(memallocator *a, int64_t first, int64_t last, char ***names_slot, int64_t min_capacity,
               char **store_slot, int64_t *store_size, char prefix, char *const *names, Counter *counter) {
  int64_t start = 0, width = 0;
  int st = name_start(first, last, prefix, names, counter ? int64_t(*counter) : -1, &start, &width);
  if (st != 0) return st;
  int64_t n = last - first;
  if (n < 0) n = 0;
  // The narrow counter must hold the last number of the run.
  if (start + n > int64_t(INT64_MAX >> 1) || int64_t(Counter(start + n)) != start + n)
    return ZRVERR_NO_DEFAULT_NAMES;
  mem_free(a, names_slot);
  mem_free(a, store_slot);
  int64_t ptrs = min_capacity > n ? min_capacity : n;
  // n names of width bytes each, raised to a multiple of 8; overflow-checked.
  if (ptrs > INT64_MAX / int64_t(sizeof(char *)) || (width > 0 && n > (INT64_MAX - 8) / width))
    return ZRVERR_NO_MEMORY;
  int64_t size = (n * width + 7) / 8 * 8;
  char **arr = static_cast<char **>(mem_alloc(a, ptrs > 0 ? uint64_t(ptrs) * sizeof(char *) : 1));
  char *store = static_cast<char *>(mem_alloc(a, size > 0 ? uint64_t(size) : 8));
  if (arr == nullptr || store == nullptr) {
    mem_free(a, &arr);
    mem_free(a, &store);
    return ZRVERR_NO_MEMORY;
  }
  char *p = store;
  for (int64_t k = 1; k <= n; ++k) {
    arr[k - 1] = p;
    int len = std::snprintf(p, size_t(width), "%c%" PRId64, prefix, start + k);
    p += len + 1;
  }
  *names_slot = arr;
  *store_slot = store;
  if (store_size != nullptr) *store_size = size;
  if (counter != nullptr) *counter = Counter(start + n);
  return 0;
}

}  // namespace

int lpq_default_name_start64(int64_t first, int64_t last, char prefix, char *const *names, int64_t *counter,
                             int64_t *width) {
  int64_t start = 0, w = 0;
  int st = name_start(first, last, prefix, names, counter ? *counter : -1, &start, &w);
  if (st != 0) return st;
  if (counter != nullptr) *counter = start;
  if (width != nullptr) *width = w;
  return 0;
}

int lpq_default_name_start(int64_t first, int64_t last, char prefix, char *const *names, int32_t *counter,
                           int64_t *width) {
  int64_t start = 0, w = 0;
  int st = name_start(first, last, prefix, names, counter ? int64_t(*counter) : -1, &start, &w);
  if (st != 0) return st;
  // A number found among the names may need more than 32 bits: such a run cannot be numbered.
  if (start + (last - first) > INT32_MAX) return ZRVERR_NO_DEFAULT_NAMES;
  if (counter != nullptr) *counter = int32_t(start);
  if (width != nullptr) *width = w;
  return 0;
}

int lpq_make_default_names(memallocator *a, int64_t first, int64_t last, char ***names_slot, int64_t min_capacity,
                           char **store_slot, int64_t *store_size, char prefix, char *const *names,
                           int32_t *counter) {
  return make_names(a, first, last, names_slot, min_capacity, store_slot, store_size, prefix, names, counter);
}

int lpq_make_default_names64(memallocator *a, int64_t first, int64_t last, char ***names_slot,
                             int64_t min_capacity, char **store_slot, int64_t *store_size, char prefix,
                             char *const *names, int64_t *counter) {
  return make_names(a, first, last, names_slot, min_capacity, store_slot, store_size, prefix, names, counter);
}

int lpq_names_for_writer(localenv *env, char *const *names, int64_t count, char prefix, const char *kindword,
                         char ***names_out, char **store_inout, int64_t *longest_inout, int *made) {
  tickcounter *ticks = tick_env_counter(env);
  *made = 0;
  if (names == nullptr && count != 0) {
    chan_printf(env, env->channels[CHAN_WARNING], "Default %-6s names %c1, %c2 ... being created.\n", kindword,
                prefix, prefix);
    char **made_names = nullptr;
    int64_t counter = -1;
    mem_free(env->alloc, store_inout);
    int st = make_names(env->alloc, 0, count, &made_names, count, store_inout, nullptr, prefix, nullptr, &counter);
    if (st != 0) {
      *names_out = nullptr;
      return st;
    }
    *names_out = made_names;
    int64_t len = decimal_digits(count) + 1;
    if (len > *longest_inout) *longest_inout = len;
    *made = 1;
    tick_charge(ticks, uint64_t(count) * 2);
    return 0;
  }
  *names_out = const_cast<char **>(names);
  for (int64_t k = 0; k < count; ++k) {
    if (names[k] == nullptr) continue;
    int64_t len = int64_t(std::strlen(names[k]));
    if (len > *longest_inout) *longest_inout = len;
  }
  tick_charge(ticks, uint64_t(count > 0 ? count : 0));
  return 0;
}
