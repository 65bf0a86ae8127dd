// Small sparse-matrix helpers shared by the getters, the modification routines and the readers:
// finding one coefficient, compacting the column-wise matrix and the name stores, transposing with
// merged repeats, merging repeated indices of one segment.
#include <cstring>

#include "core/env/env.h"
#include "core/problem/probrec.h"
#include "core/problem/probquery.h"

void lpq_find_coef(const lpdata *d, int i, int j, int *found, int64_t *pos, tickcounter *ticks) {
  int64_t beg = d->matbeg[j];
  int64_t end = beg + d->matcnt[j];
  int64_t k = beg;
  for (; k < end; ++k)
    if (d->matind[k] == i) break;
  tick_charge(ticks, uint64_t(k - beg + 1));
  *found = k < end ? 1 : 0;
  *pos = k;
}

void lpq_compact_matrix(lpdata *d, tickcounter *ticks) {
  int32_t ncols = d->colswithranges;
  if (ncols <= 0) return;
  bool packed = d->matbeg[0] == 0;
  for (int32_t j = 0; packed && j + 1 < ncols; ++j)
    if (d->matbeg[j] + d->matcnt[j] != d->matbeg[j + 1]) packed = false;
  if (packed) return;
  // Moving a column down is safe only when the columns lie in storage in index order, which every
  // writer of the matrix keeps; otherwise the entries stay where they are.
  for (int32_t j = 0; j + 1 < ncols; ++j)
    if (d->matbeg[j] + d->matcnt[j] > d->matbeg[j + 1]) return;
  int64_t free_pos = 0;
  for (int32_t j = 0; j < ncols; ++j) {
    int64_t beg = d->matbeg[j];
    int32_t cnt = d->matcnt[j];
    if (beg != free_pos && cnt > 0) {
      std::memmove(d->matind + free_pos, d->matind + beg, size_t(cnt) * sizeof(int32_t));
      std::memmove(d->matval + free_pos, d->matval + beg, size_t(cnt) * sizeof(double));
    }
    d->matbeg[j] = free_pos;
    if (d->matend != nullptr) d->matend[j] = free_pos + cnt;
    free_pos += cnt;
  }
  tick_charge(ticks, uint64_t(free_pos) + uint64_t(ncols) * 2);
}

int64_t lpq_compact_names(char *store, char **names, int64_t count) {
  // Names are moved down in index order; that is safe only when they lie in the store in that
  // order without overlap, which the name writers keep. Otherwise nothing moves.
  const char *prev_end = store;
  for (int64_t k = 0; k < count; ++k) {
    if (names[k] == nullptr) continue;
    if (names[k] < prev_end) return -1;
    prev_end = names[k] + std::strlen(names[k]) + 1;
  }
  char *p = store;
  for (int64_t k = 0; k < count; ++k) {
    if (names[k] == nullptr) continue;
    size_t len = std::strlen(names[k]) + 1;
    if (names[k] != p) std::memmove(p, names[k], len);
    names[k] = p;
    p += len;
  }
  return count;
}

int lpq_transpose_merge(localenv *env, const int64_t *beg, const int64_t *end, const int *ind, const double *val,
                        int m, int n, int64_t rowslots, int64_t entries, int64_t **rbeg, int **rcnt, int **rind,
                        double **rval) {
  tickcounter *ticks = tick_env_counter(env);
  if (rowslots < m) rowslots = m;
  *rbeg = static_cast<int64_t *>(mem_env_calloc(env, uint64_t(rowslots > 0 ? rowslots : 1), sizeof(int64_t)));
  *rcnt = static_cast<int *>(mem_env_calloc(env, uint64_t(rowslots > 0 ? rowslots : 1), sizeof(int)));
  *rind = static_cast<int *>(mem_env_alloc(env, uint64_t(entries > 0 ? entries : 1) * sizeof(int)));
  *rval = static_cast<double *>(mem_env_alloc(env, uint64_t(entries > 0 ? entries : 1) * sizeof(double)));
  if (*rbeg == nullptr || *rcnt == nullptr || *rind == nullptr || *rval == nullptr) return ZRVERR_NO_MEMORY;
  int64_t *mark = *rbeg;
  int *count = *rcnt;
  for (int r = 0; r < m; ++r) {
    mark[r] = 0;
    count[r] = 0;
  }
  uint64_t work = uint64_t(m);
  // A row repeated in one column counts once.
  for (int c = 0; c < n; ++c) {
    int64_t e = end ? end[c] : beg[c + 1];
    for (int64_t k = beg[c]; k < e; ++k) mark[ind[k]] = 1;
    for (int64_t k = beg[c]; k < e; ++k)
      if (mark[ind[k]] != 0) {
        mark[ind[k]] = 0;
        ++count[ind[k]];
      }
    work += uint64_t(2 * (e - beg[c]));
  }
  int64_t run = 0;
  for (int r = 0; r < m; ++r) {
    mark[r] = run;
    run += count[r];
    count[r] = 0;
  }
  for (int c = 0; c < n; ++c) {
    int64_t e = end ? end[c] : beg[c + 1];
    for (int64_t k = beg[c]; k < e; ++k) {
      int r = ind[k];
      int64_t last = mark[r] + count[r] - 1;
      if (count[r] > 0 && (*rind)[last] == c) {
        (*rval)[last] += val[k];
      } else {
        (*rind)[last + 1] = c;
        (*rval)[last + 1] = val[k];
        ++count[r];
      }
    }
  }
  tick_charge(ticks, work);
  return 0;
}

int64_t lpq_merge_duplicates(int *ind, double *val, int64_t first, int64_t end, int64_t dest, int64_t *work,
                             tickcounter *ticks) {
  for (int64_t k = first; k < end; ++k) work[ind[k]] = -1;
  bool removed = false;
  for (int64_t k = first; k < end; ++k) {
    int i = ind[k];
    if (work[i] == -1) {
      work[i] = k;
    } else {
      val[work[i]] += val[k];
      ind[k] = -1;
      removed = true;
    }
  }
  for (int64_t k = first; k < end; ++k)
    if (ind[k] >= 0) work[ind[k]] = -1;
  tick_charge(ticks, uint64_t(end > first ? end - first : 0) * 3);
  if (!removed) {
    if (dest != first && end > first) {
      std::memmove(ind + dest, ind + first, size_t(end - first) * sizeof(int));
      std::memmove(val + dest, val + first, size_t(end - first) * sizeof(double));
    }
    return end - first;
  }
  int64_t out = dest;
  for (int64_t k = first; k < end; ++k) {
    if (ind[k] < 0) continue;
    ind[out] = ind[k];
    val[out] = val[k];
    ++out;
  }
  return out - dest;
}

int lpq_array_has_nonnull(const void *const *arr, int64_t count) {
  if (arr == nullptr) return 0;
  for (int64_t k = 0; k < count; ++k)
    if (arr[k] != nullptr) return 1;
  return 0;
}
