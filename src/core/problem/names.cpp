// Name arrays: one storage block, a pointer array into it, an optional hash index.
#include "core/problem/names.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "core/problem/additions.h"
#include "core/problem/link.h"
#include "core/problem/probrec.h"
#include "core/problem/probquery.h"
#include "core/text/text.h"
#include "core/util/hash.h"
#include "io/apitext/apitext.h"

using namespace probi;

namespace {

uint32_t name_hash(void *, const void *key, int32_t nbuckets) {
  uint32_t h = 0;
  for (const auto *c = static_cast<const signed char *>(key); *c != 0; ++c)
    h = h * 31u + static_cast<uint32_t>(static_cast<int32_t>(*c));
  return h % static_cast<uint32_t>(nbuckets);
}

int name_equal(void *, const void *key, const void *entrykey) {
  return std::strcmp(static_cast<const char *>(key), static_cast<const char *>(entrykey)) == 0;
}

memallocator *allocator(localenv *env) { return env->alloc; }

}  // namespace

// Open addressing over name indices: a slot holds an index (-1 empty) and the text's hash, so
// that probing past other names seldom reads their texts. At most 70% of the slots are taken (at
// least 1024 slots: small collections, such as a model's rows, are looked up once per entry).
struct namelookup {
  memallocator *alloc;
  uint32_t mask;
  struct entry {
    int32_t index;
    uint32_t hash;
  } slot[1];
};

namespace {

uint32_t lookup_hash(const char *text) {
  uint32_t h = 2166136261u;
  for (const auto *c = reinterpret_cast<const unsigned char *>(text); *c != 0; ++c) h = (h ^ *c) * 16777619u;
  return h ^ (h >> 15);
}

// The last index holding the text (as a scan from the end finds it), or -1.
int32_t lookup_find(const namelookup *l, char *const *ptr, const char *text) {
  const uint32_t h = lookup_hash(text);
  for (uint32_t s = h & l->mask;; s = (s + 1) & l->mask) {
    const namelookup::entry &e = l->slot[s];
    if (e.index < 0 || (e.hash == h && std::strcmp(ptr[e.index], text) == 0)) return e.index;
  }
}

// Any change of which text an index holds makes the compact index stale.
void forget_lookup(namearray *a) {
  if (a->lookup == nullptr) return;
  memallocator *alloc = a->lookup->alloc;
  mem_free(alloc, &a->lookup);
}

int build_lookup(localenv *env, namearray *a) {
  uint64_t slots = 1024;
  while (slots * 7 < static_cast<uint64_t>(a->count) * 10) slots *= 2;
  auto *l = static_cast<namelookup *>(
      mem_alloc(allocator(env), sizeof(namelookup) + (slots - 1) * sizeof(namelookup::entry)));
  if (l == nullptr) return ZRVERR_NO_MEMORY;
  l->alloc = allocator(env);
  l->mask = static_cast<uint32_t>(slots - 1);
  for (uint64_t k = 0; k < slots; ++k) l->slot[k] = {-1, 0};
  for (int32_t i = 0; i < a->count; ++i) {
    const uint32_t h = lookup_hash(a->ptr[i]);
    uint32_t s = h & l->mask;
    for (; l->slot[s].index >= 0; s = (s + 1) & l->mask)
      if (l->slot[s].hash == h && std::strcmp(a->ptr[l->slot[s].index], a->ptr[i]) == 0) break;
    l->slot[s] = {i, h};  // a repeated text: the later index is the one found
  }
  a->lookup = l;
  return 0;
}

int64_t text_len(const char *t) { return t == nullptr ? 0 : static_cast<int64_t>(std::strlen(t)); }

// Moves every pointer (and hash key) by the displacement of a moved store.
void rebase(namearray *a, const char *oldstore) {
  if (oldstore == a->store) return;
  for (int32_t i = 0; i < a->count; ++i) {
    a->ptr[i] = a->store + (a->ptr[i] - oldstore);
    mem_hash_rekey(a->hash, i, a->ptr[i]);
  }
}

void compact(namearray *a) {
  int64_t pos = 0;
  for (int32_t i = 0; i < a->count; ++i) {
    int64_t n = text_len(a->ptr[i]) + 1;
    char *dst = a->store + pos;
    if (dst != a->ptr[i]) std::memmove(dst, a->ptr[i], static_cast<size_t>(n));
    a->ptr[i] = dst;
    mem_hash_rekey(a->hash, i, dst);
    pos += n;
  }
  a->used = pos;
  a->garbage = 0;
  a->packed = 1;
}

int grow_store(localenv *env, namearray *a, int64_t need) {
  if (need <= a->bytecap) return 0;
  int64_t cap;
  if (a->growmode == 1)
    cap = need > NAMES_MAX_BYTES - a->bytestep ? NAMES_MAX_BYTES + 1 : need + a->bytestep;
  else
    cap = static_cast<double>(need) * 1.2 + 100 >= 9.2e18 ? NAMES_MAX_BYTES + 1
                                                           : static_cast<int64_t>(static_cast<double>(need) * 1.2 + 100);
  cap = std::max(cap, need);
  if (cap > NAMES_MAX_BYTES) {
    if (a->bytecap == NAMES_MAX_BYTES) return ZRVERR_LIMITS_TOO_BIG;
    cap = NAMES_MAX_BYTES;
  }
  char *old = a->store;
  if (mem_env_resize(env, &a->store, cap) != 0) return ZRVERR_NO_MEMORY;
  a->bytecap = cap;
  rebase(a, old);
  return 0;
}

int grow_ptrs(localenv *env, namearray *a, int64_t need) {
  if (need <= a->ptrcap) return 0;
  int64_t cap = a->growmode == 1 ? need + a->namestep : static_cast<int64_t>(static_cast<double>(need) * 1.2 + 100);
  cap = std::min<int64_t>(std::max(cap, need), INT32_MAX);
  if (mem_env_resize(env, &a->ptr, cap) != 0) return ZRVERR_NO_MEMORY;
  a->ptrcap = static_cast<int32_t>(cap);
  return 0;
}

int check_texts(int32_t n, char *const *texts) {
  if (texts == nullptr) return 0;
  for (int32_t k = 0; k < n; ++k)
    if (texts[k] != nullptr && !names_text_ok(texts[k])) return ZRVERR_CONTROL_CHARACTER;
  return 0;
}

// Appends n non-empty texts whose total size (with NULs) is needed.
int append_texts(localenv *env, namearray *a, int32_t n, char *const *texts, int64_t needed, bool raise) {
  if (needed + a->used > a->bytecap && !a->packed && (a->garbage > needed || a->used < a->garbage / 2)) compact(a);
  if (static_cast<int64_t>(a->count) + n > INT32_MAX) return ZRVERR_LIMITS_TOO_BIG;
  if (a->used > NAMES_MAX_BYTES - needed) return ZRVERR_LIMITS_TOO_BIG;
  int st = grow_store(env, a, a->used + needed);
  if (st == 0) st = grow_ptrs(env, a, static_cast<int64_t>(a->count) + n);
  if (st != 0) return st;
  forget_lookup(a);
  for (int32_t k = 0; k < n; ++k) {
    int64_t len = text_len(texts[k]) + 1;
    char *dst = a->store + a->used;
    std::memcpy(dst, texts[k], static_cast<size_t>(len));
    a->ptr[a->count] = dst;
    a->used += len;
    if (a->hash != nullptr && (st = mem_hash_insert(allocator(env), a->hash, dst, a->count)) != 0) {
      ++a->count;
      return st;
    }
    ++a->count;
  }
  if (raise && a->defnumber >= 0) a->defnumber += n;
  return 0;
}

// Largest default number among names of the letter-plus-digits form; 1209 for a too long one.
int scan_default_number(int letter, int64_t count, char *const *names, int32_t *out) {
  int32_t counter = -1;
  int64_t width = 0;
  int st = lpq_default_name_start(count, count, static_cast<char>(letter), names, &counter, &width);
  *out = counter;
  return st;
}

int add_defaults(localenv *env, namearray *a, int32_t n) {
  int32_t start = a->defnumber;
  int64_t width = 0;
  int st = lpq_default_name_start(a->count, static_cast<int64_t>(a->count) + n, static_cast<char>(a->letter),
                                  a->count > 0 ? a->ptr : nullptr, &start, &width);
  if (st != 0) return st;
  if (n == 0) return 0;
  // The texts, packed one after another.
  char *block = mem_env_alloc_array<char>(env, static_cast<int64_t>(n) * width);
  char **texts = mem_env_alloc_array<char *>(env, n);
  if (block == nullptr || texts == nullptr) {
    release(env, &block);
    release(env, &texts);
    return ZRVERR_NO_MEMORY;
  }
  int64_t pos = 0;
  for (int32_t k = 0; k < n; ++k) {
    texts[k] = block + pos;
    pos += std::snprintf(block + pos, static_cast<size_t>(width), "%c%lld", a->letter,
                         static_cast<long long>(start) + k + 1) +
           1;
  }
  charge(env, static_cast<uint64_t>(n));
  if (a->count == 0) {
    // Fresh blocks holding exactly the new names.
    forget_lookup(a);
    release(env, &a->ptr);
    release(env, &a->store);
    a->ptr = texts;
    a->store = block;
    a->ptrcap = n;
    a->bytecap = static_cast<int64_t>(n) * width;
    a->used = pos;
    a->garbage = 0;
    a->count = n;
    for (int32_t k = 0; k < n && st == 0 && a->hash != nullptr; ++k)
      st = mem_hash_insert(allocator(env), a->hash, a->ptr[k], k);
  } else {
    st = append_texts(env, a, n, texts, pos, false);
    release(env, &block);
    release(env, &texts);
  }
  if (st == 0) a->defnumber = start + n;
  return st;
}

// Shell sort of an index array by the texts it refers to.
void sort_by_text(int32_t n, char *const *texts, int32_t *idx, tickcounter *tc) {
  uint64_t work = 0;
  for (int32_t gap = n / 2; gap > 0; gap /= 2)
    for (int32_t i = gap; i < n; ++i)
      for (int32_t j = i - gap; j >= 0; j -= gap) {
        work += 2;
        if (std::strcmp(texts[idx[j]], texts[idx[j + gap]]) <= 0) break;
        std::swap(idx[j], idx[j + gap]);
      }
  tick_charge(tc, work);
}

int32_t search_sorted(int32_t n, char *const *texts, const int32_t *idx, const char *key) {
  int32_t lo = 0, hi = n - 1;
  while (lo <= hi) {
    int32_t mid = lo + (hi - lo) / 2;
    int c = std::strcmp(texts[idx[mid]], key);
    if (c == 0) return idx[mid];
    if (c < 0)
      lo = mid + 1;
    else
      hi = mid - 1;
  }
  return -1;
}

// Replaces names with texts through the room-making shift (the names_set algorithm).
int replace_names(localenv *env, namearray *a, int32_t n, const int32_t *indices, char *const *texts) {
  if (n <= 0) return 0;
  int32_t *lidx = mem_env_alloc_array<int32_t>(env, n);
  int64_t *lroom = mem_env_alloc_array<int64_t>(env, n);
  int64_t *before = mem_env_alloc_array<int64_t>(env, n);
  auto cleanup = [&] {
    release(env, &lidx);
    release(env, &lroom);
    release(env, &before);
  };
  if (lidx == nullptr || lroom == nullptr || before == nullptr) {
    cleanup();
    return ZRVERR_NO_MEMORY;
  }
  int64_t shrink = 0;
  int32_t listed = 0;
  for (int32_t k = 0; k < n; ++k) {
    int64_t d = text_len(texts[k]) - text_len(a->ptr[indices[k]]);
    if (d <= 0) {
      shrink += -d;
      continue;
    }
    int32_t at = listed;
    while (at > 0 && lidx[at - 1] >= indices[k]) {
      lidx[at] = lidx[at - 1];
      lroom[at] = lroom[at - 1];
      --at;
    }
    lidx[at] = indices[k];
    lroom[at] = d + 1;
    ++listed;
  }
  int st = 0;
  if (listed > 0) {
    if (!a->packed && a->used < a->garbage / 2) compact(a);
    int64_t g = 0;
    for (int32_t k = 0; k < listed; ++k) g += lroom[k];
    if (a->used > NAMES_MAX_BYTES - g) {
      cleanup();
      return ZRVERR_LIMITS_TOO_BIG;
    }
    if (a->used + g >= a->bytecap) {
      if (a->used + g < a->bytecap + a->garbage && !a->packed) compact(a);
      st = grow_store(env, a, a->used + g);
      if (st != 0) {
        cleanup();
        return st;
      }
    }
    a->used += g;
    // Names after a listed entry move right by the rooms listed below their index.
    int32_t l = listed - 1;
    int64_t shift = g;
    for (int32_t i = a->count - 1; i >= 0; --i) {
      while (l >= 0 && lidx[l] >= i) shift -= lroom[l--];
      if (shift == 0) break;
      char *dst = a->ptr[i] + shift;
      std::memmove(dst, a->ptr[i], static_cast<size_t>(text_len(a->ptr[i]) + 1));
      a->ptr[i] = dst;
      mem_hash_rekey(a->hash, i, dst);
    }
    charge(env, static_cast<uint64_t>(a->count));
  }
  forget_lookup(a);
  for (int32_t k = 0; k < n; ++k) {
    char *dst = a->ptr[indices[k]];
    text_copy(dst, texts[k]);
    mem_hash_rehash(a->hash, indices[k], dst);
  }
  a->packed = 0;
  a->garbage += shrink;
  cleanup();
  return 0;
}

}  // namespace

int names_text_ok(const char *text) {
  for (const auto *c = reinterpret_cast<const unsigned char *>(text); *c != 0; ++c)
    if (*c < 32 || *c == 127) return 0;
  return 1;
}

namearray *names_create(localenv *env, int32_t ptrcap, int64_t bytecap, int letter, int withhash, int *status) {
  int st = 0;
  namearray *a = nullptr;
  if (ptrcap < 0 || bytecap < 0 || bytecap > NAMES_MAX_BYTES) {
    st = ZRVERR_LIMITS_TOO_BIG;
  } else if ((a = static_cast<namearray *>(calloc(env, 1, sizeof(namearray)))) == nullptr) {
    st = ZRVERR_NO_MEMORY;
  } else {
    a->ptrcap = std::max(ptrcap, 1);
    a->bytecap = std::max<int64_t>(bytecap, 6);
    a->ptr = mem_env_alloc_array<char *>(env, a->ptrcap);
    a->store = mem_env_alloc_array<char>(env, a->bytecap);
    a->packed = 1;
    a->namestep = 1000;
    a->bytestep = 6000;
    a->letter = letter;
    a->growmode = 1;
    a->defnumber = -1;
    if (a->ptr == nullptr || a->store == nullptr) st = ZRVERR_NO_MEMORY;
    if (st == 0 && withhash) a->hash = mem_hash_create(allocator(env), nullptr, name_hash, name_equal, a->ptrcap, 0, &st);
    if (st != 0) names_free(env, &a);
  }
  if (status) *status = st;
  return a;
}

void names_clear(namearray *a) {
  if (a == nullptr) return;
  mem_hash_truncate(a->hash, 0);
  forget_lookup(a);
  a->count = 0;
  a->used = 0;
  a->garbage = 0;
  a->packed = 1;
  a->defnumber = -1;
}

void names_truncate(namearray *a, int32_t k) {
  if (a == nullptr || k < 0 || k > a->count) return;
  a->used = k == 0 ? 0 : (a->ptr[k - 1] - a->store) + text_len(a->ptr[k - 1]) + 1;
  mem_hash_truncate(a->hash, k);
  if (k < a->count) forget_lookup(a);
  a->count = k;
}

void names_free(localenv *env, namearray **ap) {
  if (ap == nullptr || *ap == nullptr) return;
  mem_hash_free(allocator(env), &(*ap)->hash);
  forget_lookup(*ap);
  release(env, &(*ap)->ptr);
  release(env, &(*ap)->store);
  release(env, ap);
}

const char *names_get(const namearray *a, int32_t i) {
  if (a == nullptr || i < 0 || i >= a->count) return nullptr;
  return a->ptr[i];
}

int names_get_text(const namearray *a, char *buf, int64_t size, int64_t *surplus, int32_t i) {
  const char *t = names_get(a, i);
  if (size == 0 && surplus != nullptr) {
    *surplus = t == nullptr ? -1 : -(text_len(t) + 1);
    return ZRVERR_ARRAY_TOO_SHORT;
  }
  if (buf == nullptr || surplus == nullptr) return ZRVERR_NULL_POINTER;
  if (t == nullptr) t = "";
  int64_t len = text_len(t);
  int64_t k = 0;
  for (; k < len && k < size; ++k) buf[k] = t[k];
  if (len + 1 <= size) buf[len] = '\0';
  *surplus = size - (len + 1);
  return *surplus < 0 ? ZRVERR_ARRAY_TOO_SHORT : 0;
}

int32_t names_find(const namearray *a, const char *text) {
  if (a == nullptr || text == nullptr) return -1;
  if (a->hash != nullptr) return mem_hash_find(a->hash, text);
  if (a->lookup != nullptr) return lookup_find(a->lookup, a->ptr, text);
  for (int32_t i = a->count - 1; i >= 0; --i)
    if (std::strcmp(a->ptr[i], text) == 0) return i;
  return -1;
}

int32_t names_find_or_add(localenv *env, namearray *a, const char *text, int *status) {
  if (a == nullptr || text == nullptr || a->hash == nullptr) return -1;
  int32_t i = names_find(a, text);
  if (i >= 0) return i;
  char *texts[1] = {const_cast<char *>(text)};
  int st = names_add(env, a, 1, texts);
  if (status) *status = st;
  return st == 0 ? a->count - 1 : -1;
}

int32_t names_count(const namearray *a) { return a == nullptr ? -1 : a->count; }

int names_add(localenv *env, namearray *a, int32_t n, char **texts) {
  if (a == nullptr) return ZRVERR_NULL_POINTER;
  if (n < 0) return ZRVERR_INDEX_RANGE;
  if (texts == nullptr) return add_defaults(env, a, n);
  int st = check_texts(n, texts);
  if (st != 0) return st;
  int64_t needed = 0;
  bool someempty = false;
  for (int32_t k = 0; k < n; ++k) {
    int64_t len = text_len(texts[k]);
    if (len == 0) someempty = true;
    needed += len == 0 ? 12 : len + 1;
  }
  if (!someempty) return append_texts(env, a, n, texts, needed, true);
  if (needed + a->used > a->bytecap && !a->packed && (a->garbage > needed || a->used < a->garbage / 2)) compact(a);
  if (static_cast<int64_t>(a->count) + n > INT32_MAX || a->used > NAMES_MAX_BYTES - needed)
    return ZRVERR_LIMITS_TOO_BIG;
  if ((st = grow_store(env, a, a->used + needed)) != 0) return st;
  if ((st = grow_ptrs(env, a, static_cast<int64_t>(a->count) + n)) != 0) return st;
  for (int32_t k = 0; k < n && st == 0; ++k)
    st = text_len(texts[k]) == 0 ? add_defaults(env, a, 1) : append_texts(env, a, 1, &texts[k], text_len(texts[k]) + 1, true);
  return st;
}

int names_reserve(localenv *env, namearray *a, int32_t names, int64_t bytes) {
  if (!a->packed && a->used < a->garbage / 2) compact(a);
  int64_t tn = std::max(names, a->count), tb = std::max(bytes, a->used);
  if (tb > NAMES_MAX_BYTES) return ZRVERR_LIMITS_TOO_BIG;
  int st = grow_store(env, a, tb);
  return st != 0 ? st : grow_ptrs(env, a, tn);
}

void names_compact(namearray *a, int force) {
  if (a != nullptr && !a->packed && (force || a->used < a->garbage / 2)) compact(a);
}

void names_delete_one(localenv *env, namearray *a, int32_t i) {
  if (a == nullptr || i < 0 || i >= a->count) return;
  names_delete_range(env, a, i, i);
}

void names_delete_range(localenv *env, namearray *a, int32_t first, int32_t last) {
  if (a == nullptr || first < 0 || first > last || last >= a->count) return;
  forget_lookup(a);
  for (int32_t i = first; i <= last; ++i) {
    mem_hash_remove(a->hash, i);
    a->garbage += text_len(a->ptr[i]) + 1;
  }
  int32_t gap = last - first + 1;
  for (int32_t i = last + 1; i < a->count; ++i) {
    a->ptr[i - gap] = a->ptr[i];
    if (a->hash != nullptr) mem_hash_move(allocator(env), a->hash, i, i - gap);
  }
  a->count -= gap;
  a->packed = 0;
}

void names_delete_marked(localenv *env, namearray *a, int32_t *marks) {
  if (a == nullptr || marks == nullptr) return;
  forget_lookup(a);
  int32_t kept = 0;
  for (int32_t i = 0; i < a->count; ++i) {
    if (marks[i] < 0) {
      mem_hash_remove(a->hash, i);
      a->garbage += text_len(a->ptr[i]) + 1;
      marks[i] = -1;
      continue;
    }
    if (kept != i) {
      a->ptr[kept] = a->ptr[i];
      if (a->hash != nullptr) mem_hash_move(allocator(env), a->hash, i, kept);
    }
    marks[i] = kept++;
  }
  a->count = kept;
  a->packed = 0;
}

int names_copy_out(const namearray *a, char **ptrs, char *buf, int64_t size, int64_t *surplus, int32_t first,
                   int32_t last) {
  if (surplus != nullptr) *surplus = 0;
  if (a == nullptr) return ZRVERR_NULL_POINTER;
  if (first < 0 || last >= a->count) return ZRVERR_INDEX_RANGE;
  if (last < first) return 0;
  if (size > 0 && (buf == nullptr || ptrs == nullptr)) return ZRVERR_NULL_POINTER;
  int64_t pos = 0;
  for (int32_t j = first; j <= last; ++j) {
    const char *t = a->ptr[j];
    int64_t len = text_len(t) + 1;
    for (int64_t k = 0; k < len; ++k)
      if (pos + k < size) buf[pos + k] = t[k];
    if (ptrs != nullptr) ptrs[j - first] = pos + len <= size ? buf + pos : nullptr;
    pos += len;
  }
  if (surplus == nullptr) return 0;
  *surplus = size - pos;
  return pos > size ? ZRVERR_ARRAY_TOO_SHORT : 0;
}

int names_set(localenv *env, namearray *a, int32_t n, const int32_t *indices, char **texts) {
  if (a == nullptr) return ZRVERR_NULL_POINTER;
  if (n > 0 && (indices == nullptr || texts == nullptr)) return ZRVERR_NULL_POINTER;
  // An index outside the array would write outside the storage: refused whoever called.
  for (int32_t k = 0; k < n; ++k)
    if (indices[k] < 0 || indices[k] >= a->count) return ZRVERR_INDEX_RANGE;
  int st = check_texts(n, texts);
  if (st != 0) return st;
  return replace_names(env, a, n, indices, texts);
}

const char *names_default_text(namearray *a, int64_t i) {
  if (a == nullptr || i < 0) return nullptr;
  char wide[24];
  std::snprintf(wide, sizeof(wide), "%c%lld", a->letter, static_cast<long long>(i) + 1);
  std::memcpy(a->text, wide, sizeof(a->text) - 1);  // a number too long for the buffer is cut
  a->text[sizeof(a->text) - 1] = '\0';
  return a->text;
}

int names_build_hash(localenv *env, namearray *a) {
  if (a->hash != nullptr || a->lookup != nullptr) return 0;
  return build_lookup(env, a);
}

void names_drop_hash(localenv *env, namearray *a) {
  if (a == nullptr) return;
  mem_hash_free(allocator(env), &a->hash);
  forget_lookup(a);
}

int names_replace_placeholders(namearray *a, int placeholder, const char *extra, char **list, int32_t m,
                               localenv *env) {
  if (a == nullptr || a->count == 0) return 0;
  int32_t base = -1;
  for (int32_t i = 0; i < a->count; ++i) {
    if (static_cast<unsigned char>(a->ptr[i][0]) != static_cast<unsigned char>(placeholder)) continue;
    if (base < 0) {
      int32_t best = 0, got = 0;
      int st = 0;
      char *one[1] = {const_cast<char *>(extra)};
      if (extra != nullptr && (st = scan_default_number(a->letter, 1, one, &got)) == 0) best = std::max(best, got);
      if (st == 0 && list != nullptr && m > 0 && (st = scan_default_number(a->letter, m, list, &got)) == 0)
        best = std::max(best, got);
      if (st == 0 && (st = scan_default_number(a->letter, a->count, a->ptr, &got)) == 0) best = std::max(best, got);
      if (st != 0) return st;
      base = best;
    }
    names_default_text(a, static_cast<int64_t>(base) + i);
    int64_t nl = text_len(a->text), ol = text_len(a->ptr[i]);
    if (nl < ol) {
      std::memcpy(a->ptr[i], a->text, static_cast<size_t>(nl) + 1);
      mem_hash_rehash(a->hash, i, a->ptr[i]);
      forget_lookup(a);
      a->garbage += ol - nl;
      a->packed = 0;
    } else {
      char copy[12];
      std::memcpy(copy, a->text, sizeof(copy));
      char *texts[1] = {copy};
      int32_t idx[1] = {i};
      int st = replace_names(env, a, 1, idx, texts);
      if (st != 0) return st;
    }
  }
  return 0;
}

int names_warn_repeats(namearray *a, const char *kind, const char *extra, char **list, int32_t m,
                       localenv *env) {
  if (a == nullptr || a->count == 0) return 0;
  int64_t repeats = 0;
  auto report = [&](const char *name) {
    if (++repeats <= 5) print_warning(env, "%s '%s' repeats.\n", kind, name);
  };
  int st = 0;
  if (a->hash != nullptr) {
    for (int32_t j = 0; j < a->count; ++j)
      if (names_find(a, a->ptr[j]) != j) report(a->ptr[j]);
    if (extra != nullptr && names_find(a, extra) >= 0) report(extra);
  } else {
    int32_t *idx = mem_env_alloc_array<int32_t>(env, a->count);
    if (idx == nullptr) return ZRVERR_NO_MEMORY;
    for (int32_t i = 0; i < a->count; ++i) idx[i] = i;
    sort_by_text(a->count, a->ptr, idx, ticks(env));
    for (int32_t k = 1; k < a->count; ++k)
      if (std::strcmp(a->ptr[idx[k]], a->ptr[idx[k - 1]]) == 0) report(a->ptr[idx[k]]);
    if (extra != nullptr && search_sorted(a->count, a->ptr, idx, extra) >= 0) report(extra);
    release(env, &idx);
  }
  if (list != nullptr && m > 0) {
    int32_t *idx = mem_env_alloc_array<int32_t>(env, m);
    if (idx == nullptr) {
      st = ZRVERR_NO_MEMORY;
    } else {
      for (int32_t i = 0; i < m; ++i) idx[i] = i;
      sort_by_text(m, list, idx, ticks(env));
      for (int32_t j = 0; j < a->count; ++j)
        if (search_sorted(m, list, idx, a->ptr[j]) >= 0) report(a->ptr[j]);
      release(env, &idx);
    }
  }
  if (repeats > 5) {
    auto c = static_cast<unsigned char>(kind[0]);
    int first = c < 128 ? ZRVtolowerlookup[c] : c;
    print_warning(env, "%lld repeated %c%s warnings not printed.\n", static_cast<long long>(repeats - 5), first,
                  kind[0] != 0 ? kind + 1 : kind);
  }
  return st;
}

namearray *names_wrap(localenv *env, char ***ptrs, char **store, int32_t ptrcap, int32_t count, int64_t bytecap,
                      int64_t used, int letter, int *status) {
  auto *a = static_cast<namearray *>(calloc(env, 1, sizeof(namearray)));
  if (a == nullptr) {
    if (status) *status = ZRVERR_NO_MEMORY;
    return nullptr;
  }
  a->ptr = *ptrs;
  a->store = *store;
  *ptrs = nullptr;
  *store = nullptr;
  a->ptrcap = ptrcap;
  a->count = count;
  a->bytecap = bytecap;
  a->used = used;
  a->garbage = used;
  a->letter = letter;
  a->packed = 0;
  a->namestep = 100;
  a->bytestep = 600;
  a->growmode = 1;
  a->defnumber = -1;
  if (status) *status = 0;
  return a;
}

void names_unwrap(localenv *env, namearray **ap, char ***ptrs, char **store, int32_t *packed, int32_t *ptrcap,
                  int32_t *count, int64_t *bytecap, int64_t *used) {
  if (ap == nullptr || *ap == nullptr) return;
  namearray *a = *ap;
  *ptrs = a->ptr;
  *store = a->store;
  if (packed) *packed = a->packed;
  if (ptrcap) *ptrcap = a->ptrcap;
  if (count) *count = a->count;
  if (bytecap) *bytecap = a->bytecap;
  if (used) *used = a->used;
  a->ptr = nullptr;
  a->store = nullptr;
  names_free(env, ap);
}

int names_take(localenv *env, namearray **ap, char ***ptrs, char **store, int32_t *packed, int32_t *ptrcap,
               int32_t *count, int64_t *bytecap, int64_t *used) {
  if (ap == nullptr || *ap == nullptr) return ZRVERR_NULL_POINTER;
  namearray *a = *ap;
  if (ptrs == nullptr || store == nullptr) {
    names_free(env, ap);
    return ZRVERR_NULL_POINTER;
  }
  char **copy = mem_env_alloc_array<char *>(env, std::max(a->count, 1));
  if (copy == nullptr) return ZRVERR_NO_MEMORY;
  std::memcpy(copy, a->ptr, static_cast<size_t>(a->count) * sizeof(char *));
  *ptrs = copy;
  *store = a->store;
  if (packed) *packed = a->packed;
  if (ptrcap) *ptrcap = a->ptrcap;
  if (count) *count = a->count;
  if (bytecap) *bytecap = a->bytecap;
  if (used) *used = a->used;
  a->store = nullptr;
  names_free(env, ap);
  return 0;
}

int names_hand_over(localenv *env, namearray **ap, const int32_t *map, int32_t ptrcap, int64_t extra, char ***ptrs,
                    char **store, int64_t *size) {
  if (ap == nullptr || *ap == nullptr || ptrs == nullptr || store == nullptr || size == nullptr) return ZRVERR_NULL_POINTER;
  namearray *a = *ap;
  // The lookup index is not handed over: it goes first.
  names_drop_hash(env, a);
  // Kept texts in store order with indices that only move down can be packed where they are.
  int64_t used = 0;
  int32_t kept = 0;
  bool inplace = true;
  const char *end = a->store;
  for (int32_t i = 0; i < a->count; ++i) {
    int32_t to = map == nullptr ? i : map[i];
    if (to < 0) continue;
    if (to != kept || a->ptr[i] == nullptr || a->ptr[i] < end || a->ptr[i] >= a->store + a->bytecap) inplace = false;
    int64_t len = text_len(a->ptr[i]) + 1;
    end = a->ptr[i] + len;
    used += len;
    ++kept;
  }
  int st = 0;
  if (ptrcap < kept || extra < 0 || extra > NAMES_MAX_BYTES - used) st = ZRVERR_LIMITS_TOO_BIG;
  const int64_t total = std::max<int64_t>(used + std::max<int64_t>(extra, 0), 1);
  char **p = nullptr;
  char *t = nullptr;
  if (st == 0 && inplace) {
    p = a->ptr;
    t = a->store;
    if (ptrcap > a->ptrcap && mem_env_resize(env, &p, ptrcap) != 0) st = ZRVERR_NO_MEMORY;
    if (st == 0) {
      a->ptr = nullptr;
      a->store = nullptr;
      int64_t at = 0;
      for (int32_t i = 0, k = 0; i < a->count; ++i) {
        if (map != nullptr && map[i] < 0) continue;
        int64_t len = text_len(p[i]) + 1;
        if (p[i] != t + at) std::memmove(t + at, p[i], static_cast<size_t>(len));
        p[k++] = t + at;
        at += len;
      }
      std::fill(p + kept, p + ptrcap, nullptr);
      // To the size handed out (a smaller block or the spare room); the pointers follow the store.
      char *old = t;
      if (mem_env_resize(env, &t, total) != 0) {
        if (total > a->bytecap) st = ZRVERR_NO_MEMORY;
      } else {
        for (int32_t k = 0; k < kept; ++k) p[k] = t + (p[k] - old);
      }
      if (ptrcap < a->ptrcap) mem_env_resize(env, &p, std::max(ptrcap, 1));
    } else {
      p = nullptr;
      t = nullptr;
    }
  } else if (st == 0) {
    p = mem_env_calloc_array<char *>(env, std::max(ptrcap, 1));
    t = mem_env_alloc_array<char>(env, total);
    if (p == nullptr || t == nullptr) st = ZRVERR_NO_MEMORY;
    int64_t at = 0;
    for (int32_t i = 0, k = 0; st == 0 && i < a->count; ++i) {
      if (map != nullptr && map[i] < 0) continue;
      int64_t len = text_len(a->ptr[i]) + 1;
      std::memcpy(t + at, a->ptr[i] != nullptr ? a->ptr[i] : "", static_cast<size_t>(len));
      p[k++] = t + at;
      at += len;
    }
  }
  names_free(env, ap);
  if (st != 0) {
    release(env, &p);
    release(env, &t);
    return st;
  }
  *ptrs = p;
  *store = t;
  *size = used + std::max<int64_t>(extra, 0);
  return 0;
}

char **names_pointers(const namearray *a) { return a == nullptr ? nullptr : a->ptr; }

int64_t names_max_length(const namearray *a, int32_t first, int32_t last) {
  if (a == nullptr) return 0;
  int64_t best = 0;
  for (int32_t i = std::max(first, 0); i <= std::min(last, a->count - 1); ++i) best = std::max(best, text_len(a->ptr[i]));
  return best;
}

void names_set_growth_mode(namearray *a, int32_t mode) { a->growmode = mode; }
int32_t names_get_name_step(const namearray *a) { return a == nullptr ? -1 : a->namestep; }
void names_set_name_step(namearray *a, int32_t step) { a->namestep = std::max(step, 0); }
int64_t names_get_byte_step(const namearray *a) { return a == nullptr ? -1 : a->bytestep; }
void names_set_byte_step(namearray *a, int64_t step) { a->bytestep = std::max<int64_t>(step, 0); }
int64_t names_byte_capacity(const namearray *a) { return a == nullptr ? 0 : a->bytecap; }
int64_t names_bytes_free(const namearray *a) { return a == nullptr ? 0 : a->bytecap - a->used; }
int32_t names_get_default_number(const namearray *a) { return a == nullptr ? -1 : a->defnumber; }
void names_set_default_number(namearray *a, int32_t n) { a->defnumber = n; }

int names_add_from_api(const zrvenv *handle, namearray *a, int n, char **texts) {
  localenv *env = env_from_handle(handle);
  if (env == nullptr) return ZRVERR_NO_ENVIRONMENT;
  if (a == nullptr) return ZRVERR_NULL_POINTER;
  if (n < 0) return ZRVERR_INDEX_RANGE;
  utf8array conv{};
  int st = 0;
  if (texts != nullptr) st = fileio_api_array_to_utf8(env, texts, n, &conv);
  if (st == 0) st = names_add(env, a, n, texts != nullptr ? const_cast<char **>(conv.texts) : nullptr);
  fileio_utf8_array_free(env, &conv);
  return st;
}
