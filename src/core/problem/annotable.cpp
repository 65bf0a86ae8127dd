// Annotation tables: named long or double values on the objective, columns, rows, SOS,
// indicator and quadratic constraints of a problem. Values are stored densely from object 0 up to
// the highest object set; deletions of objects compact the stored values so that they stay with
// their objects.
#include <cstring>

#include "core/env/env.h"
#include "core/params/params.h"
#include "core/problem/probquery.h"

namespace {

void free_annotation(localenv *env, annotation **ap) {
  for (annoslot &s : (*ap)->slot) mem_env_free(env, &s.values);
  mem_env_free(env, ap);
}

}  // namespace

// ---- one table --------------------------------------------------------------------------------

int anno_table_create(localenv *env, annotable **out) {
  annotable *t = static_cast<annotable *>(mem_env_calloc(env, 1, sizeof(annotable)));
  *out = t;
  return t == nullptr ? ZRVERR_NO_MEMORY : 0;
}

int anno_table_add(localenv *env, annotable *t, const char *name, int type, const void *defval8) {
  if (name == nullptr) name = "";
  int32_t check = 0;
  param_get_int(env, PARAM_Read_DataCheck, &check);
  if (check != 0)
    for (int k = t->count - 1; k >= 0; --k)
      if (std::strcmp(t->items[k]->name, name) == 0) return ZRVERR_DUPLICATE_ENTRY;
  if (t->count == t->capacity) {
    int64_t cap = t->capacity == 0 ? 1 : int64_t(t->capacity) * 2;
    if (cap > INT32_MAX) return ZRVERR_NO_MEMORY;
    void *p = t->items == nullptr ? mem_env_alloc(env, uint64_t(cap) * sizeof(annotation *))
                                  : mem_env_realloc(env, t->items, uint64_t(cap) * sizeof(annotation *));
    if (p == nullptr) return ZRVERR_NO_MEMORY;
    t->items = static_cast<annotation **>(p);
    t->capacity = int32_t(cap);
  }
  uint64_t size = 0;
  size_t len = std::strlen(name);
  if (!mem_size_add(&size, 2, uint64_t(sizeof(annotation)), uint64_t(1), uint64_t(1), uint64_t(len) + 1))
    return ZRVERR_NO_MEMORY;
  annotation *a = static_cast<annotation *>(mem_env_alloc(env, size));
  if (a == nullptr) return ZRVERR_NO_MEMORY;
  std::memset(a, 0, sizeof(annotation));
  a->name = reinterpret_cast<char *>(a) + (sizeof(annotation) + 15) / 16 * 16;
  std::memcpy(a->name, name, len + 1);
  a->type = type;
  std::memcpy(&a->defval, defval8, 8);
  t->items[t->count++] = a;
  return 0;
}

void anno_table_delete(localenv *env, annotable *t, int first, int last) {
  if (t == nullptr || first < 0 || last >= t->count || first > last) return;
  for (int k = first; k <= last; ++k) free_annotation(env, &t->items[k]);
  int gone = last - first + 1;
  for (int k = last + 1; k < t->count; ++k) t->items[k - gone] = t->items[k];
  t->count -= gone;
}

int anno_table_count(const annotable *t) { return t != nullptr ? t->count : 0; }

int anno_table_type(const annotable *t, int index) {
  return t != nullptr && index >= 0 && index < t->count ? t->items[index]->type : 0;
}

int anno_table_name(const annotable *t, int index, char *buf, int64_t space, int64_t *surplus) {
  if (t == nullptr || index < 0 || index >= t->count) return ZRVERR_INDEX_RANGE;
  const char *name = t->items[index]->name;
  int64_t need = int64_t(std::strlen(name)) + 1;
  int64_t copied = 0;
  for (; copied < need && copied < space; ++copied) buf[copied] = name[copied];
  if (copied == need) {
    if (surplus != nullptr) *surplus = space - need;
    return 0;
  }
  if (copied > 0) buf[copied - 1] = '\0';
  if (surplus == nullptr) return 0;
  *surplus = space - need;
  return ZRVERR_ARRAY_TOO_SHORT;
}

int anno_table_index(const annotable *t, const char *name) {
  if (t == nullptr || name == nullptr) return -1;
  for (int k = t->count - 1; k >= 0; --k)
    if (std::strcmp(t->items[k]->name, name) == 0) return k;
  return -1;
}

void anno_table_free(localenv *env, annotable **tp) {
  if (tp == nullptr || *tp == nullptr) return;
  annotable *t = *tp;
  for (int k = 0; k < t->count; ++k) free_annotation(env, &t->items[k]);
  mem_env_free(env, &t->items);
  mem_env_free(env, tp);
}

void anno_delete_range(annotable *t, int kind, int begin, int end) {
  if (t == nullptr || kind < 0 || kind >= ANNO_NUM_KINDS || begin < 0 || end < begin) return;
  for (int k = 0; k < t->count; ++k) {
    annoslot &s = t->items[k]->slot[kind];
    if (s.length <= begin) continue;
    int moved = 0;
    int64_t *v = static_cast<int64_t *>(s.values);  // 8-byte entries of either type
    for (int j = end + 1; j < s.length; ++j) v[begin + moved++] = v[j];
    s.length = begin + moved;
  }
}

void anno_delete_marked(annotable *t, int kind, const int *marks) {
  if (t == nullptr || marks == nullptr || kind < 0 || kind >= ANNO_NUM_KINDS) return;
  for (int k = 0; k < t->count; ++k) {
    annoslot &s = t->items[k]->slot[kind];
    int64_t *v = static_cast<int64_t *>(s.values);
    int kept = 0;
    for (int j = 0; j < s.length; ++j)
      if (marks[j] >= 0) v[kept++] = v[j];
    s.length = kept;
  }
}
