// Sparse vectors and index lists of the simplex support code.
#include "lp/splx/splx.h"

#include "core/env/env.h"
#include "core/problem/problem.h"

int splx_sparsevec_alloc(localenv *env, sparsevec *v, int32_t dim) {
  int64_t n = dim > 0 ? dim : 1;
  v->index = static_cast<int32_t *>(mem_env_alloc(env, static_cast<uint64_t>(n) * sizeof(int32_t)));
  v->value = static_cast<double *>(mem_env_calloc(env, static_cast<uint64_t>(n), sizeof(double)));
  if (v->index == nullptr || v->value == nullptr) {
    mem_env_free(env, &v->index);
    mem_env_free(env, &v->value);
    return ZRVERR_NO_MEMORY;
  }
  v->dim = dim;
  v->count = 0;
  return 0;
}

void splx_sparsevec_free(localenv *env, sparsevec *v) {
  mem_env_free(env, &v->index);
  mem_env_free(env, &v->value);
  v->dim = 0;
  v->count = 0;
}

void splx_packedvec_free(localenv *env, packedvec *v) {
  mem_env_free(env, &v->index);
  mem_env_free(env, &v->value);
  v->count = 0;
}

int indexlist_init(localenv *env, indexlist *l, int32_t capacity) {
  int64_t n = capacity > 0 ? capacity : 1;
  l->indices = static_cast<int32_t *>(mem_env_alloc(env, static_cast<uint64_t>(n) * sizeof(int32_t)));
  l->values = static_cast<double *>(mem_env_alloc(env, static_cast<uint64_t>(n) * sizeof(double)));
  l->position = static_cast<int32_t *>(mem_env_alloc(env, static_cast<uint64_t>(n) * sizeof(int32_t)));
  if (l->indices == nullptr || l->values == nullptr || l->position == nullptr) {
    indexlist_free(env, l);
    return ZRVERR_NO_MEMORY;
  }
  for (int64_t i = 0; i < n; ++i) l->position[i] = -1;
  l->capacity = capacity;
  l->length = 0;
  l->changes = 0;
  return 0;
}

void indexlist_free(localenv *env, indexlist *l) {
  mem_env_free(env, &l->indices);
  mem_env_free(env, &l->values);
  mem_env_free(env, &l->position);
  l->capacity = 0;
  l->length = 0;
  l->changes = 0;
}

int32_t splx_indexlist_find(const indexlist *l, int32_t index) {
  if (l->position == nullptr || index < 0 || index >= l->capacity) return -1;
  return l->position[index];
}

void splx_indexlist_remove(indexlist *l, int32_t index) {
  int32_t pos = splx_indexlist_find(l, index);
  if (pos < 0) return;
  int32_t last = l->length - 1;
  if (pos != last) {
    l->indices[pos] = l->indices[last];
    l->values[pos] = l->values[last];
    l->position[l->indices[pos]] = pos;
  }
  l->position[index] = -1;
  l->length = last;
  ++l->changes;
}

void splx_indexlist_rename(indexlist *l, int32_t pos, int32_t newindex) {
  if (pos < 0 || pos >= l->length || newindex < 0 || newindex >= l->capacity) return;
  l->indices[pos] = newindex;
  l->position[newindex] = pos;
  ++l->changes;
}

void splx_drop_added_logicals(lpproblem *p) { p->lp->curcols = p->lp->basecols; }
