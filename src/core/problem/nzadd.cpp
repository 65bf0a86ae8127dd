// Writing the matrix entries of new rows and columns, and completing start values for them.
#include <algorithm>
#include <cstring>

#include "core/problem/additions.h"
#include "core/problem/link.h"
#include "core/problem/probrec.h"
#include "core/problem/probquery.h"

using namespace probi;

namespace {

int64_t last_end(const lpdata *d) {
  if (d->colswithranges == 0) return 0;
  int32_t l = d->colswithranges - 1;
  return d->matbeg[l] + d->matcnt[l];
}

bool scaled(const lpdata *d) { return d->rowscale_inuse != nullptr && d->colscale_inuse != nullptr; }

// 1 when the columns lie one after another from position 0, as a compaction leaves them.
bool compact(const lpdata *d) {
  int64_t pos = 0;
  for (int32_t j = 0; j < d->colswithranges; ++j) {
    if (d->matbeg[j] != pos) return false;
    pos += d->matcnt[j];
  }
  return true;
}

// Lays the columns out from position 0, column j taking newcnt[j] + spare (structural) or
// newcnt[j] (range) places; the data must be compact. Existing entries keep their order at the
// start of their place; counts become the new counts, ends begin + old count.
void layout(lpdata *d, const int32_t *newcnt, int64_t spare) {
  const int32_t nc = d->colswithranges;
  int64_t *start = d->matend;  // the new begins, computed into the ends array first
  int64_t pos = 0;
  for (int32_t j = 0; j < nc; ++j) {
    start[j] = pos;
    pos += newcnt[j] + (j < d->cols ? spare : 0);
  }
  for (int32_t j = nc - 1; j >= 0; --j) {
    int64_t from = d->matbeg[j], to = start[j];
    int32_t oldcnt = d->matcnt[j];
    if (from != to && oldcnt > 0) {
      std::memmove(d->matind + to, d->matind + from, static_cast<size_t>(oldcnt) * sizeof(int32_t));
      std::memmove(d->matval + to, d->matval + from, static_cast<size_t>(oldcnt) * sizeof(double));
    }
    d->matbeg[j] = to;
  }
  for (int32_t j = 0; j < nc; ++j) {
    d->matend[j] = d->matbeg[j] + d->matcnt[j];
    d->matcnt[j] = newcnt[j];
  }
}

}  // namespace

int prob_add_nz_colwise(localenv *env, lpproblem *p, int32_t first, int32_t ncols, int64_t end,
                        const int64_t *beg, const int32_t *rowind, const double *val) {
  if (end <= 0 || ncols <= 0) return 0;
  lpdata *d = p->lp;
  if (first < 0 || first + static_cast<int64_t>(ncols) > d->cols) return ZRVERR_INDEX_RANGE;
  for (int64_t q = beg[0]; q < end; ++q)
    if (rowind[q] < 0 || rowind[q] >= d->rows) return ZRVERR_INDEX_RANGE;
  int st = lpq_reserve_for_additions(env, p, 0, 0, 0, end + d->pendingranges, nullptr, nullptr, nullptr);
  if (st != 0) return st;
  for (int32_t j = d->colswithranges - 1; j >= d->cols; --j) {
    int64_t b = d->matbeg[j];
    d->matind[b + end] = d->matind[b];
    d->matval[b + end] = d->matval[b];
    d->matbeg[j] = b + end;
    d->matend[j] = b + end + d->matcnt[j];
  }
  int64_t pos = first == 0 ? 0 : d->matbeg[first - 1] + d->matcnt[first - 1];
  const bool sc = scaled(d);
  for (int32_t k = 0; k < ncols; ++k) {
    int32_t j = first + k;
    int64_t e = k + 1 < ncols ? beg[k + 1] : end;
    d->matbeg[j] = pos;
    for (int64_t q = beg[k]; q < e; ++q) {
      double v = val[q];
      if (sc) v /= d->rowscale_inuse[rowind[q]];
      if (v == 0) continue;
      d->matind[pos] = rowind[q];
      d->matval[pos++] = v;
    }
    d->matcnt[j] = static_cast<int32_t>(pos - d->matbeg[j]);
    d->matend[j] = pos;
  }
  for (int32_t j = first + ncols; j < d->cols; ++j) {
    d->matbeg[j] = pos;
    d->matcnt[j] = 0;
    d->matend[j] = pos;
  }
  charge(env, 2 * static_cast<uint64_t>(end) + 2 * static_cast<uint64_t>(d->colswithranges - first));
  return 0;
}

int prob_add_nz_rowwise(localenv *env, lpproblem *p, int32_t first, int32_t nrows, int64_t end,
                        const int64_t *beg, const int32_t *colind, const double *val, int roomknown) {
  if (end <= 0 || nrows <= 0) return 0;
  lpdata *d = p->lp;
  const int64_t from = beg[0];
  for (int64_t q = from; q < end; ++q)
    if (colind[q] < 0 || colind[q] >= d->cols) return ZRVERR_INDEX_RANGE;
  if (!roomknown) {
    int32_t *newcnt = mem_env_alloc_array<int32_t>(env, std::max(d->colswithranges, 1));
    if (newcnt == nullptr) return ZRVERR_NO_MEMORY;
    for (int32_t j = 0; j < d->colswithranges; ++j) newcnt[j] = d->matcnt[j];
    for (int64_t q = from; q < end; ++q) ++newcnt[colind[q]];
    int st = 0;
    if (d->colswithranges == 0 || d->nzcap - (end + d->pendingranges) < last_end(d))
      st = lpq_reserve_for_additions(env, p, 0, 0, 0, end + d->pendingranges, nullptr, nullptr, nullptr);
    if (st != 0) {
      release(env, &newcnt);
      return st;
    }
    lpq_compact_matrix(d, ticks(env));
    if (!compact(d)) {
      // Columns out of storage order cannot be spread without overwriting entries.
      release(env, &newcnt);
      return ZRVERR_INDEX_RANGE;
    }
    int64_t f = d->nzcap - (end + d->pendingranges) - last_end(d);
    int64_t spare = d->cols > 0 ? (f - 1) / d->cols : 0;
    if (spare < 0) spare = 0;
    layout(d, newcnt, spare);
    release(env, &newcnt);
  } else {
    for (int64_t q = from; q < end; ++q) ++d->matcnt[colind[q]];
  }
  const bool sc = scaled(d);
  for (int32_t k = 0; k < nrows; ++k) {
    int32_t i = first + k;
    int64_t e = k + 1 < nrows ? beg[k + 1] : end;
    for (int64_t q = beg[k]; q < e; ++q) {
      int32_t j = colind[q];
      double v = val[q];
      if (sc) v /= d->colscale_inuse[j];
      if (v == 0) {
        --d->matcnt[j];
        continue;
      }
      int64_t at = d->matend[j]++;
      d->matind[at] = i;
      d->matval[at] = v;
    }
  }
  charge(env, 3 * static_cast<uint64_t>(end - from) + static_cast<uint64_t>(d->colswithranges));
  return 0;
}

int prob_add_nz_triplets(localenv *env, lpproblem *p, int64_t count, const int32_t *rowind,
                         const int32_t *colind, const double *val) {
  if (count <= 0) return 0;
  lpdata *d = p->lp;
  const int32_t n = d->cols, m = d->rows;
  for (int64_t t = 0; t < count; ++t)
    if (rowind[t] < 0 || rowind[t] >= m || colind[t] < 0 || colind[t] >= n) return ZRVERR_INDEX_RANGE;
  int64_t *cstart = mem_env_calloc_array<int64_t>(env, static_cast<int64_t>(n) + 1);
  int64_t *order = mem_env_alloc_array<int64_t>(env, count);
  int64_t *firstof = mem_env_alloc_array<int64_t>(env, std::max(m, 1));
  int32_t *newcnt = mem_env_alloc_array<int32_t>(env, std::max(d->colswithranges, 1));
  auto cleanup = [&] {
    release(env, &cstart);
    release(env, &order);
    release(env, &firstof);
    release(env, &newcnt);
  };
  if (!cstart || !order || !firstof || !newcnt) {
    cleanup();
    return ZRVERR_NO_MEMORY;
  }
  for (int64_t t = 0; t < count; ++t) ++cstart[colind[t] + 1];
  for (int32_t j = 0; j < n; ++j) cstart[j + 1] += cstart[j];
  {
    // Stable placement by column: firstof doubles as the running fill position per column.
    int64_t *fill = mem_env_alloc_array<int64_t>(env, std::max(n, 1));
    if (fill == nullptr) {
      cleanup();
      return ZRVERR_NO_MEMORY;
    }
    for (int32_t j = 0; j < n; ++j) fill[j] = cstart[j];
    for (int64_t t = 0; t < count; ++t) order[fill[colind[t]]++] = t;
    release(env, &fill);
  }
  // One entry per (row, column): the last value at the place of the first.
  double *kept = mem_env_alloc_array<double>(env, count);
  int32_t *keptrow = mem_env_alloc_array<int32_t>(env, count);
  if (!kept || !keptrow) {
    release(env, &kept);
    release(env, &keptrow);
    cleanup();
    return ZRVERR_NO_MEMORY;
  }
  for (int32_t i = 0; i < m; ++i) firstof[i] = -1;
  int64_t nkept = 0;
  for (int32_t j = 0; j < d->colswithranges; ++j) newcnt[j] = d->matcnt[j];
  int64_t *keptstart = cstart;  // reused: the kept entries of column j start at keptstart[j]
  for (int32_t j = 0; j < n; ++j) {
    int64_t b = cstart[j], e = cstart[j + 1];
    keptstart[j] = nkept;
    for (int64_t q = b; q < e; ++q) {
      int64_t t = order[q];
      int32_t i = rowind[t];
      if (firstof[i] >= 0) {
        kept[firstof[i]] = val[t];
        continue;
      }
      firstof[i] = nkept;
      keptrow[nkept] = i;
      kept[nkept++] = val[t];
    }
    for (int64_t q = keptstart[j]; q < nkept; ++q) firstof[keptrow[q]] = -1;
    newcnt[j] += static_cast<int32_t>(nkept - keptstart[j]);
  }
  keptstart[n] = nkept;
  bool room = true;
  for (int32_t j = 0; j < n && room; ++j) {
    int64_t limit = j + 1 < d->colswithranges ? d->matbeg[j + 1] : d->nzcap - d->pendingranges;
    if (d->matbeg[j] + newcnt[j] > limit) room = false;
  }
  int st = 0;
  if (!room) {
    if (d->nzcap - (nkept + d->pendingranges) < last_end(d))
      st = lpq_reserve_for_additions(env, p, 0, 0, 0, nkept + d->pendingranges, nullptr, nullptr, nullptr);
    if (st == 0) {
      lpq_compact_matrix(d, ticks(env));
      if (!compact(d)) st = ZRVERR_INDEX_RANGE;
    }
    if (st == 0) {
      layout(d, newcnt, 0);
      for (int32_t j = 0; j < d->colswithranges; ++j) d->matcnt[j] = static_cast<int32_t>(d->matend[j] - d->matbeg[j]);
    }
  }
  if (st == 0) {
    const bool sc = scaled(d);
    for (int32_t j = 0; j < n; ++j)
      for (int64_t q = keptstart[j]; q < keptstart[j + 1]; ++q) {
        double v = kept[q];
        int32_t i = keptrow[q];
        if (sc) v /= d->rowscale_inuse[i] * d->colscale_inuse[j];
        if (v == 0) continue;
        int64_t at = d->matbeg[j] + d->matcnt[j];
        d->matind[at] = i;
        d->matval[at] = v;
        ++d->matcnt[j];
        d->matend[j] = at + 1;
      }
    charge(env, 6 * static_cast<uint64_t>(count) + static_cast<uint64_t>(n));
  }
  release(env, &kept);
  release(env, &keptrow);
  cleanup();
  return st;
}

int32_t prob_complete_dual_start(localenv *env, lpproblem *p, int32_t first) {
  if (!lpq_prob_has_dual_start(p)) return 0;
  lpdata *d = p->lp;
  startrec *s = p->start;
  uint64_t work = 0;
  for (int32_t j = std::max(first, 0); j < d->cols; ++j) {
    double sum = 0;
    for (int64_t k = d->matbeg[j]; k < d->matbeg[j] + d->matcnt[j]; ++k) sum += s->pi[d->matind[k]] * d->matval[k];
    s->dj[j] -= sum;
    work += static_cast<uint64_t>(d->matcnt[j]) + 1;
  }
  charge(env, work);
  return d->cols > first ? d->cols - std::max(first, 0) : 0;
}

int64_t prob_complete_primal_start(localenv *env, lpproblem *p, int32_t first) {
  if (!lpq_prob_has_primal_start(p)) return 0;
  lpdata *d = p->lp;
  startrec *s = p->start;
  int64_t work = 0;
  for (int32_t j = 0; j < d->cols; ++j) {
    double x = s->x[j];
    ++work;
    if (x == 0) continue;
    for (int64_t k = d->matbeg[j]; k < d->matbeg[j] + d->matcnt[j]; ++k) {
      int32_t i = d->matind[k];
      ++work;
      if (i < first) continue;
      if (d->sense[i] == 'G')
        s->slack[i] += d->matval[k] * x;
      else
        s->slack[i] -= d->matval[k] * x;
    }
  }
  charge(env, static_cast<uint64_t>(work));
  return work;
}
