// Parameter sets: free-standing lists of (number, value) pairs, one list per value type.
#include <climits>
#include <cstdio>
#include <cstring>
#include <type_traits>

#include "core/env/env.h"
#include "core/params/params.h"
#include "core/text/chan.h"

namespace {

void charge(localenv *env, uint64_t n) {
  if (env != nullptr) tick_env_charge(env, n);
}

// Grows the two arrays of a list to 2 * capacity + 20 entries; the list is unchanged on failure.
template <class L> int grow_list(localenv *env, L &list) {
  using V = std::remove_pointer_t<decltype(list.values)>;
  long long want = 2LL * list.capacity + 20;
  if (want > INT32_MAX) return ZRVERR_NO_MEMORY;
  uint64_t nbytes = 0, vbytes = 0;
  if (!mem_size_add1(&nbytes, sizeof(int32_t), uint64_t(want)) || !mem_size_add1(&vbytes, sizeof(V), uint64_t(want)))
    return ZRVERR_NO_MEMORY;
  auto *nums = static_cast<int32_t *>(mem_env_realloc(env, list.numbers, nbytes));
  if (nums == nullptr) return ZRVERR_NO_MEMORY;
  list.numbers = nums;
  auto *vals = static_cast<V *>(mem_env_realloc(env, list.values, vbytes));
  if (vals == nullptr) return ZRVERR_NO_MEMORY;  // numbers grew already; harmless, capacity stays
  list.values = vals;
  list.capacity = int32_t(want);
  return 0;
}

template <class L, class V> int list_add(localenv *env, L &list, int number, V value) {
  if (list.count >= list.capacity) {
    int s = grow_list(env, list);
    if (s != 0) return s;
  }
  list.numbers[list.count] = number;
  list.values[list.count] = value;
  ++list.count;
  return 0;
}

template <class L> int list_find(const L &list, int number) {
  for (int i = 0; i < list.count; ++i)
    if (list.numbers[i] == number) return i;
  return -1;
}

template <class L> void list_remove(L &list, int number) {
  int i = list_find(list, number);
  if (i < 0) return;
  for (int k = i + 1; k < list.count; ++k) {
    list.numbers[k - 1] = list.numbers[k];
    list.values[k - 1] = list.values[k];
  }
  --list.count;
}

template <class L> int list_alloc(localenv *env, L &list, int capacity) {
  using V = std::remove_pointer_t<decltype(list.values)>;
  if (capacity < 1) capacity = 1;
  list.numbers = static_cast<int32_t *>(mem_env_alloc(env, uint64_t(capacity) * sizeof(int32_t)));
  list.values = static_cast<V *>(mem_env_alloc(env, uint64_t(capacity) * sizeof(V)));
  list.count = 0;
  list.capacity = capacity;
  return list.numbers != nullptr && list.values != nullptr ? 0 : ZRVERR_NO_MEMORY;
}

template <class L> void list_free(localenv *env, L &list) {
  mem_env_free(env, &list.numbers);
  mem_env_free(env, &list.values);
}

// Room for `need` more text bytes; string value pointers follow the buffer when it moves.
int text_reserve(localenv *env, paramset *set, uint64_t need) {
  if (set->text_used + need <= set->text_capacity) return 0;
  uint64_t want = need;
  if (want > ~uint64_t(0) - 1 - 2 * set->text_capacity) return ZRVERR_NO_MEMORY;
  want += 2 * set->text_capacity + 1;
  if (want < set->text_used + need) return ZRVERR_NO_MEMORY;
  // Keep the strings' positions as offsets across the move.
  for (int i = 0; i < set->strings.count; ++i)
    set->strings.values[i] = reinterpret_cast<char *>(uintptr_t(set->strings.values[i] - set->text));
  char *buf = static_cast<char *>(mem_env_realloc(env, set->text, want));
  char *base = buf != nullptr ? buf : set->text;
  for (int i = 0; i < set->strings.count; ++i)
    set->strings.values[i] = base + reinterpret_cast<uintptr_t>(set->strings.values[i]);
  if (buf == nullptr) return ZRVERR_NO_MEMORY;
  set->text = buf;
  set->text_capacity = want;
  return 0;
}

}  // namespace

paramset *paramset_create(localenv *env, int capacity, long long text_capacity, int *status) {
  auto *set = static_cast<paramset *>(mem_env_calloc(env, 1, sizeof(paramset)));
  if (set == nullptr) {
    *status = ZRVERR_NO_MEMORY;
    return nullptr;
  }
  if (text_capacity < 1) text_capacity = 1;
  int s = list_alloc(env, set->ints, capacity);
  if (s == 0) s = list_alloc(env, set->longs, capacity);
  if (s == 0) s = list_alloc(env, set->doubles, capacity);
  if (s == 0) s = list_alloc(env, set->strings, capacity);
  if (s == 0) {
    set->text = static_cast<char *>(mem_env_alloc(env, uint64_t(text_capacity)));
    if (set->text == nullptr) s = ZRVERR_NO_MEMORY;
    set->text_capacity = uint64_t(text_capacity);
  }
  if (s != 0) {
    param_paramset_free(env, &set);
    *status = s;
    return nullptr;
  }
  *status = 0;
  return set;
}

void param_paramset_free(localenv *env, paramset **setp) {
  if (setp == nullptr || *setp == nullptr) return;
  paramset *set = *setp;
  list_free(env, set->ints);
  list_free(env, set->longs);
  list_free(env, set->doubles);
  list_free(env, set->strings);
  mem_env_free(env, &set->text);
  mem_env_free(env, setp);
}

int paramset_add_int(localenv *env, paramset *set, int number, int32_t value) {
  return list_add(env, set->ints, number, value);
}
int paramset_add_long(localenv *env, paramset *set, int number, long long value) {
  return list_add(env, set->longs, number, value);
}
int paramset_add_double(localenv *env, paramset *set, int number, double value) {
  return list_add(env, set->doubles, number, value);
}
int paramset_add_string(localenv *env, paramset *set, int number, const char *value) {
  if (value == nullptr) value = "";
  uint64_t len = std::strlen(value) + 1;
  if (set->strings.count >= set->strings.capacity) {
    int s = grow_list(env, set->strings);
    if (s != 0) return s;
  }
  int s = text_reserve(env, set, len);
  if (s != 0) return s;
  char *at = set->text + set->text_used;
  std::memcpy(at, value, len);
  set->text_used += len;
  charge(env, len);
  return list_add(env, set->strings, number, at);
}

int paramset_put_int(localenv *env, paramset *set, int number, int32_t value) {
  int i = list_find(set->ints, number);
  if (i < 0) return paramset_add_int(env, set, number, value);
  set->ints.values[i] = value;
  return 0;
}
int paramset_put_long(localenv *env, paramset *set, int number, long long value) {
  int i = list_find(set->longs, number);
  if (i < 0) return paramset_add_long(env, set, number, value);
  set->longs.values[i] = value;
  return 0;
}
int paramset_put_double(localenv *env, paramset *set, int number, double value) {
  int i = list_find(set->doubles, number);
  if (i < 0) return paramset_add_double(env, set, number, value);
  set->doubles.values[i] = value;
  return 0;
}

int paramset_append(localenv *env, paramset *a, const paramset *b) {
  if (a == nullptr || b == nullptr) return 0;
  int s = 0;
  for (int i = 0; s == 0 && i < b->ints.count; ++i) s = paramset_add_int(env, a, b->ints.numbers[i], b->ints.values[i]);
  for (int i = 0; s == 0 && i < b->longs.count; ++i)
    s = paramset_add_long(env, a, b->longs.numbers[i], b->longs.values[i]);
  for (int i = 0; s == 0 && i < b->doubles.count; ++i)
    s = paramset_add_double(env, a, b->doubles.numbers[i], b->doubles.values[i]);
  for (int i = 0; s == 0 && i < b->strings.count; ++i)
    s = paramset_add_string(env, a, b->strings.numbers[i], b->strings.values[i]);
  charge(env, uint64_t(paramset_size(b)));
  return s;
}

paramset *paramset_copy(localenv *env, const paramset *set, int *status) {
  *status = 0;
  if (set == nullptr) return nullptr;
  int cap = set->ints.count;
  if (set->longs.count > cap) cap = set->longs.count;
  if (set->doubles.count > cap) cap = set->doubles.count;
  if (set->strings.count > cap) cap = set->strings.count;
  paramset *copy = paramset_create(env, cap, (long long)set->text_used, status);
  if (copy == nullptr) return nullptr;
  *status = paramset_append(env, copy, set);
  return copy;
}

paramset *paramset_from_arrays(localenv *env, int icount, const int *inums, const int *ivals, int lcount,
                               const int *lnums, const long long *lvals, int dcount, const int *dnums,
                               const double *dvals, int scount, const int *snums, const char *const *svals,
                               int *status) {
  long long total = 0;
  for (int c : {icount, lcount, dcount, scount}) total += c > 0 ? c : 0;
  if (total > INT32_MAX) {
    *status = ZRVERR_NO_MEMORY;
    return nullptr;
  }
  paramset *set = paramset_create(env, int(total), 1, status);
  if (set == nullptr) return nullptr;
  int s = 0;
  for (int i = 0; s == 0 && i < icount; ++i) {
    // An int value for a long parameter travels as a long.
    if (param_type(inums[i]) == int(PARAMTYPE_LONG))
      s = paramset_add_long(env, set, inums[i], ivals[i]);
    else
      s = paramset_add_int(env, set, inums[i], ivals[i]);
  }
  for (int i = 0; s == 0 && i < lcount; ++i) {
    if (param_type(lnums[i]) == int(PARAMTYPE_INT)) {
      if (lvals[i] < INT32_MIN || lvals[i] > INT32_MAX)
        s = ZRVERR_32BIT_OVERFLOW;
      else
        s = paramset_add_int(env, set, lnums[i], int32_t(lvals[i]));
    } else {
      s = paramset_add_long(env, set, lnums[i], lvals[i]);
    }
  }
  for (int i = 0; s == 0 && i < dcount; ++i) s = paramset_add_double(env, set, dnums[i], dvals[i]);
  for (int i = 0; s == 0 && i < scount; ++i) s = paramset_add_string(env, set, snums[i], svals[i]);
  *status = s;
  return set;
}

int paramset_contains(const paramset *set, int number) {
  if (set == nullptr) return 0;
  return list_find(set->ints, number) >= 0 || list_find(set->longs, number) >= 0 ||
                 list_find(set->doubles, number) >= 0 || list_find(set->strings, number) >= 0
             ? 1
             : 0;
}

int paramset_size(const paramset *set) {
  if (set == nullptr) return 0;
  return set->ints.count + set->longs.count + set->doubles.count + set->strings.count;
}

void paramset_clear(paramset *set) {
  set->ints.count = set->longs.count = set->doubles.count = set->strings.count = 0;
}

int paramset_find_int(const paramset *set, int number, int32_t *value) {
  int i = list_find(set->ints, number);
  if (i < 0) return 0;
  *value = set->ints.values[i];
  return 1;
}
int paramset_find_long(const paramset *set, int number, long long *value) {
  int i = list_find(set->longs, number);
  if (i < 0) return 0;
  *value = set->longs.values[i];
  return 1;
}
void paramset_remove_int(paramset *set, int number) { list_remove(set->ints, number); }
void paramset_remove_long(paramset *set, int number) { list_remove(set->longs, number); }

int paramset_apply(localenv *env, const paramset *set) {
  int s = 0;
  // 1053 belongs to the environment that runs, never to a saved set.
  for (int i = 0; s == 0 && i < set->ints.count; ++i)
    if (set->ints.numbers[i] != PARAM_h1053) s = param_set_int(env, set->ints.numbers[i], set->ints.values[i]);
  for (int i = 0; s == 0 && i < set->longs.count; ++i)
    if (set->longs.numbers[i] != PARAM_h1053) s = param_set_long(env, set->longs.numbers[i], set->longs.values[i]);
  for (int i = 0; s == 0 && i < set->doubles.count; ++i)
    s = param_set_double(env, set->doubles.numbers[i], set->doubles.values[i]);
  for (int i = 0; s == 0 && i < set->strings.count; ++i)
    s = param_set_string(env, set->strings.numbers[i], set->strings.values[i]);
  charge(env, uint64_t(paramset_size(set)));
  return s;
}


namespace {
// Old name, "" for a hidden parameter, the number itself when it is no parameter.
const char *print_name(int number, char *buf) {
  const paramdesc *d = param_find(number);
  if (d != nullptr) return d->oldname != nullptr ? d->oldname : "";
  std::snprintf(buf, 16, "%d", number);
  return buf;
}
}  // namespace

int paramset_print(localenv *env, const paramset *set) {
  msgchannel *ch = env->channels[CHAN_RESULTS];
  char buf[16];
  for (int i = 0; i < set->ints.count; ++i)
    chan_printf(env, ch, "%s  %d\n", print_name(set->ints.numbers[i], buf), set->ints.values[i]);
  for (int i = 0; i < set->longs.count; ++i)
    chan_printf(env, ch, "%s  %lld\n", print_name(set->longs.numbers[i], buf), set->longs.values[i]);
  for (int i = 0; i < set->doubles.count; ++i)
    chan_printf(env, ch, "%s  %f\n", print_name(set->doubles.numbers[i], buf), set->doubles.values[i]);
  for (int i = 0; i < set->strings.count; ++i)
    chan_printf(env, ch, "%s  %s\n", print_name(set->strings.numbers[i], buf), set->strings.values[i]);
  return 0;
}

int paramset_write_xml(localenv *env, const paramset *set, msgchannel *channel, const char *prefix) {
  if (prefix == nullptr) prefix = "";
  for (int i = 0; i < set->ints.count; ++i) {
    int n = set->ints.numbers[i];
    int len =
        n == PARAM_Threads
            ? chan_printf(env, channel, "    <param name=\"threads\" value=\"%d\"/>\n", set->ints.values[i])
            : chan_printf(env, channel, "    <param name=\"%s%d\" value=\"%d\"/>\n", prefix, n, set->ints.values[i]);
    if (len <= 0) return 0;
  }
  for (int i = 0; i < set->longs.count; ++i)
    if (chan_printf(env, channel, "    <param name=\"%s%d\" value=\"%lld\"/>\n", prefix, set->longs.numbers[i],
                    set->longs.values[i]) <= 0)
      return 0;
  for (int i = 0; i < set->doubles.count; ++i)
    if (chan_printf(env, channel, "    <param name=\"%s%d\" value=\"%f\"/>\n", prefix, set->doubles.numbers[i],
                    set->doubles.values[i]) <= 0)
      return 0;
  for (int i = 0; i < set->strings.count; ++i)
    if (chan_printf(env, channel, "    <param name=\"%s%d\" value=\"%s\"/>\n", prefix, set->strings.numbers[i],
                    set->strings.values[i]) <= 0)
      return 0;
  return 0;
}
