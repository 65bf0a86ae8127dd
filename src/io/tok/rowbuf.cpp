// Growable row-set buffers of the model readers.
#include "io/tok/rowbuf.h"

#include <cstring>

#include "core/env/env.h"
#include "core/problem/names.h"
#include "core/queries/queries.h"

int32_t rowbuf_next_row_capacity(int32_t cap) {
  if (cap > 1789569705 || 1.2 * cap > 2147483547.0) return INT32_MAX;
  return static_cast<int32_t>(1.2 * cap + 100);
}

int64_t rowbuf_next_entry_capacity(int64_t cap) {
  if (static_cast<double>(cap) > 7.686143364045647e18 || 1.2 * static_cast<double>(cap) > 9223372036854775808.0)
    return INT64_MAX;
  return static_cast<int64_t>(1.2 * static_cast<double>(cap) + 100);
}

rowbuf *rowbuf_create(localenv *env, int32_t rowcap, int64_t entrycap, int letter, int type, int *status) {
  if (rowcap < 1) rowcap = 1;
  if (entrycap < 1) entrycap = 1;
  rowbuf *b = static_cast<rowbuf *>(mem_calloc(env->alloc, 1, sizeof(rowbuf)));
  int st = 0;
  if (b == nullptr) {
    *status = ZRVERR_NO_MEMORY;
    return nullptr;
  }
  b->type = type;
  if (type != ROWBUF_BYTE) {
    if ((st = mem_resize(env->alloc, &b->rhs, static_cast<uint64_t>(rowcap))) != 0) goto fail;
    if ((st = mem_resize(env->alloc, &b->sense, static_cast<uint64_t>(rowcap))) != 0) goto fail;
  }
  if ((st = mem_resize(env->alloc, &b->begin, static_cast<uint64_t>(rowcap) + 1)) != 0) goto fail;
  if ((st = mem_resize(env->alloc, &b->index, static_cast<uint64_t>(entrycap))) != 0) goto fail;
  if ((st = mem_resize(env->alloc, &b->value, static_cast<uint64_t>(entrycap))) != 0) goto fail;
  b->begin[0] = 0;
  b->begin[1] = 0;
  b->rowcap = rowcap;
  b->entrycap = entrycap;
  b->names = names_create(env, rowcap, 17 * static_cast<int64_t>(rowcap), letter, 0, &st);
  if (b->names == nullptr) {
    if (st == 0) st = ZRVERR_NO_MEMORY;
    goto fail;
  }
  names_set_name_step(b->names, 30000);
  names_set_byte_step(b->names, 510000);
  names_set_growth_mode(b->names, 0);
  if (type == ROWBUF_EXTRAS) {
    if ((st = mem_resize(env->alloc, &b->first, static_cast<uint64_t>(rowcap))) != 0) goto fail;
    if ((st = mem_resize(env->alloc, &b->second, static_cast<uint64_t>(rowcap))) != 0) goto fail;
  } else if (type == ROWBUF_BYTE) {
    if ((st = mem_resize(env->alloc, &b->rowbyte, static_cast<uint64_t>(rowcap))) != 0) goto fail;
  }
  *status = 0;
  return b;
fail:
  rowbuf_free(env, &b);
  *status = ZRVERR_NO_MEMORY;
  return nullptr;
}

void rowbuf_clear(rowbuf *b) {
  if (b == nullptr) return;
  b->nrows = 0;
  b->nentries = 0;
  b->begin[0] = 0;
  b->begin[1] = 0;
  if (b->names != nullptr) names_clear(b->names);
}

void rowbuf_free(localenv *env, rowbuf **bp) {
  if (bp == nullptr || *bp == nullptr) return;
  rowbuf *b = *bp;
  memallocator *a = env->alloc;
  mem_free(a, &b->begin);
  mem_free(a, &b->index);
  mem_free(a, &b->value);
  mem_free(a, &b->sense);
  mem_free(a, &b->rhs);
  mem_free(a, &b->first);
  mem_free(a, &b->second);
  mem_free(a, &b->rowbyte);
  names_free(env, &b->names);
  mem_free(a, bp);
}

int rowbuf_grow_rows(localenv *env, rowbuf *b) {
  int32_t cap = rowbuf_next_row_capacity(b->rowcap);
  if (cap <= b->rowcap) return ZRVERR_LIMITS_TOO_BIG;
  uint64_t n = static_cast<uint64_t>(cap);
  if (b->type != ROWBUF_BYTE) {
    if (mem_resize(env->alloc, &b->rhs, n) != 0 || mem_resize(env->alloc, &b->sense, n) != 0) return ZRVERR_NO_MEMORY;
  } else if (mem_resize(env->alloc, &b->rowbyte, n) != 0) {
    return ZRVERR_NO_MEMORY;
  }
  if (b->type == ROWBUF_EXTRAS &&
      (mem_resize(env->alloc, &b->first, n) != 0 || mem_resize(env->alloc, &b->second, n) != 0))
    return ZRVERR_NO_MEMORY;
  if (mem_resize(env->alloc, &b->begin, n + 1) != 0) return ZRVERR_NO_MEMORY;
  b->rowcap = cap;
  return 0;
}

int rowbuf_grow_entries(localenv *env, rowbuf *b, int32_t **index_slot, double **value_slot) {
  int64_t cap = rowbuf_next_entry_capacity(b->entrycap);
  if (cap <= b->entrycap) return ZRVERR_LIMITS_TOO_BIG;
  if (mem_resize(env->alloc, &b->index, static_cast<uint64_t>(cap)) != 0 ||
      mem_resize(env->alloc, &b->value, static_cast<uint64_t>(cap)) != 0)
    return ZRVERR_NO_MEMORY;
  b->entrycap = cap;
  if (index_slot != nullptr) *index_slot = b->index + b->nentries;
  if (value_slot != nullptr) *value_slot = b->value + b->nentries;
  return 0;
}

int rowbuf_merge_duplicates(localenv *env, rowbuf *b, int32_t ncols) {
  if (b == nullptr || b->nrows == 0) return 0;
  int64_t *work = static_cast<int64_t *>(mem_alloc(env->alloc, (static_cast<uint64_t>(ncols) + 1) * sizeof(int64_t)));
  if (work == nullptr) return ZRVERR_NO_MEMORY;
  for (int64_t j = 0; j <= ncols; ++j) work[j] = -1;
  tickcounter *ticks = tick_env_counter(env);
  int64_t dest = 0;
  for (int32_t i = 0; i < b->nrows; ++i) {
    int64_t first = b->begin[i];
    int64_t end = b->begin[i + 1];
    b->begin[i] = dest;
    dest += lpq_merge_duplicates(b->index, b->value, first, end, dest, work, ticks);
  }
  b->begin[b->nrows] = dest;
  b->nentries = dest;
  tick_charge(ticks, 2 * static_cast<uint64_t>(b->nrows));
  mem_free(env->alloc, &work);
  return 0;
}

int rowbuf_take(localenv *env, rowbuf **bp, int32_t *nrows, int64_t *nentries, int64_t **begin, int32_t **index,
                double **value, char **sense, double **rhs, int32_t **first, int32_t **second, char **rowbyte,
                namearray **names, int32_t *rowcap, int64_t *entrycap) {
  rowbuf *b = *bp;
  if (b == nullptr) return 0;
  if (nrows) *nrows = b->nrows;
  if (nentries) *nentries = b->nentries;
  if (rowcap) *rowcap = b->rowcap;
  if (entrycap) *entrycap = b->entrycap;
  auto give = [](auto **out, auto *&field) {
    if (out != nullptr) {
      *out = field;
      field = nullptr;
    }
  };
  give(begin, b->begin);
  give(index, b->index);
  give(value, b->value);
  if (b->type != ROWBUF_BYTE) {
    give(sense, b->sense);
    give(rhs, b->rhs);
  }
  if (b->type == ROWBUF_EXTRAS) {
    give(first, b->first);
    give(second, b->second);
  }
  if (b->type == ROWBUF_BYTE) give(rowbyte, b->rowbyte);
  give(names, b->names);
  rowbuf_free(env, bp);
  return 0;
}
