// Row-wise copy of the nonbasic part of [A I]. The dynamic kind holds only the nonbasic variables,
// a structural column at its upper bound stored negated, and follows basis changes; the blocked
// kind holds every variable unsigned, split into blocks of variable indices for the large wide
// models; the structural kind holds the structural columns for callers outside the simplex.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/env/env.h"
#include "core/problem/probrec.h"
#include "core/queries/queries.h"
#include "lp/primal/primal.h"

namespace {

int g_force_kind = -1;

const int32_t *statuses(const lpproblem *p) { return p->soln != nullptr ? p->soln->cstat : nullptr; }

// Nonzeros over the columns left in the run, plus the logicals.
int64_t active_nonzeros(const lpproblem *p) {
  const simplexwork *w = p->splx;
  if (w != nullptr && w->classified) return w->keptnz;
  const lpdata *d = p->lp;
  int64_t nz = d->basecols - d->colswithranges;
  columnview col;
  for (int32_t j = 0; j < d->colswithranges; ++j) {
    if (splx_excluded(p, j)) continue;
    splx_matrix_column(p, j, &col);
    nz += col.length;
  }
  return nz;
}

void free_extras(localenv *env, rowcopy *rc) {
  mem_env_free(env, &rc->blocktab);
  mem_env_free(env, &rc->unitrow);
  mem_env_free(env, &rc->acc);
}

// One flag per row: not 'G' and every coefficient of the non-excluded matrix columns equal to 1.
uint8_t *unit_rows(localenv *env, const lpproblem *p, int32_t *count) {
  const lpdata *d = p->lp;
  auto *f = static_cast<uint8_t *>(mem_env_alloc(env, static_cast<uint64_t>(std::max(d->rows, 1))));
  if (f == nullptr) return nullptr;
  for (int32_t i = 0; i < d->rows; ++i) f[i] = d->sense[i] != 'G';
  columnview col;
  for (int32_t j = 0; j < d->colswithranges; ++j) {
    if (splx_excluded(p, j)) continue;
    splx_matrix_column(p, j, &col);
    for (int32_t t = 0; t < col.length; ++t)
      if (std::fabs(col.value[t] - 1.0) > 1e-15) f[col.row[t]] = 0;
  }
  int32_t c = 0;
  for (int32_t i = 0; i < d->rows; ++i) c += f[i];
  *count = c;
  return f;
}

}  // namespace

int rowcopy_kind(int32_t ns, int32_t rows, int64_t nnz, int32_t unitrows) {
  if (!(ns > 24576 && 8 * int64_t{rows} < ns && 32 * int64_t{rows} < nnz)) return 0;
  if (unitrows < 0) return 1;  // flags not looked at yet
  if (2 * int64_t{unitrows} < rows && 128 * int64_t{rows} >= nnz) return 0;
  return 1;
}

void primal_rowwise_force_kind(int kind) { g_force_kind = kind; }

rowcopy *primal_rowwise_alloc(localenv *env, int32_t rows, int64_t capacity, int *status) {
  uint64_t r = static_cast<uint64_t>(std::max(rows, 1)), c = static_cast<uint64_t>(std::max<int64_t>(capacity, 1));
  uint64_t total = splx_pad16u(sizeof(rowcopy)) + 2 * splx_pad16u(8 * r) + splx_pad16u(4 * c) + splx_pad16u(8 * c);
  auto *block = static_cast<char *>(mem_env_alloc(env, total));
  if (block == nullptr) {
    *status = ZRVERR_NO_MEMORY;
    return nullptr;
  }
  auto *rc = reinterpret_cast<rowcopy *>(block);
  *rc = rowcopy{};
  char *a = block + splx_pad16u(sizeof(rowcopy));
  rc->start = reinterpret_cast<int64_t *>(a);
  rc->end = reinterpret_cast<int64_t *>(a + splx_pad16u(8 * r));
  rc->var = reinterpret_cast<int32_t *>(a + 2 * splx_pad16u(8 * r));
  rc->val = reinterpret_cast<double *>(a + 2 * splx_pad16u(8 * r) + splx_pad16u(4 * c));
  rc->capacity = capacity;
  rc->rows = rows;
  *status = 0;
  return rc;
}

void primal_rowwise_release(localenv *env, rowcopy **rc) {
  if (rc == nullptr || *rc == nullptr) return;
  free_extras(env, *rc);
  mem_env_free(env, rc);
}

void primal_rowwise_free(localenv *env, lpproblem *p) {
  if (p == nullptr || p->rowwise == nullptr) return;
  primal_rowwise_release(env, &p->rowwise);
  if (p->dual != nullptr) {
    p->dual->trow.count = -1;
    splx_sparsevec_clear(&p->dual->trow, tick_dummy_counter());
  }
}

void primal_rowwise_mark_stale(lpproblem *p) {
  if (p != nullptr && p->rowwise != nullptr) p->rowwise->valid = 0;
}

void primal_rowwise_invalidate(lpproblem *p) { primal_rowwise_mark_stale(p); }

int primal_rowwise_extended_alloc(localenv *env, lpproblem *p) {
  rowcopy *rc = p->rowwise;
  if (rc == nullptr) return 0;
  mem_env_free(env, &rc->acc);
  const int32_t n = std::max(p->lp->curcols, p->lp->basecols);
  rc->acc = static_cast<long double *>(mem_env_calloc(env, static_cast<uint64_t>(std::max(n, 1)), sizeof(long double)));
  rc->nvars = n;
  return rc->acc == nullptr ? ZRVERR_NO_MEMORY : 0;
}

int primal_rowwise_create_empty(localenv *env, lpproblem *p, int64_t capacity) {
  primal_rowwise_free(env, p);
  int status = 0;
  p->rowwise = primal_rowwise_alloc(env, p->lp->rows, capacity, &status);
  return status;
}

int primal_rowwise_fill(localenv *env, rowcopy *rc, lpproblem *p, const double *lb, const double *ub, int32_t mode) {
  const lpdata *d = p->lp;
  const int32_t m = d->rows, nm = d->colswithranges, nv = d->basecols;
  const int32_t *st = statuses(p);
  tickcounter *tc = tick_env_counter(env);
  auto skip = [&](int32_t j) {
    if (mode == 2 || !splx_excluded(p, j)) return false;
    if (lb != nullptr && ub != nullptr) return lb[j] >= ub[j];
    return true;
  };
  // counting pass: a row keeps room for every counted column, basic or not
  int64_t *cnt = rc->end;
  for (int32_t i = 0; i < m; ++i) cnt[i] = 0;
  columnview col;
  int64_t visited = 0;
  for (int32_t j = 0; j < nm; ++j) {
    if (skip(j)) continue;
    splx_matrix_column(p, j, &col);
    for (int32_t t = 0; t < col.length; ++t) ++cnt[col.row[t]];
    visited += col.length;
  }
  if (mode != 2)
    for (int32_t j = nm; j < nv; ++j) ++cnt[d->slackrow[j - nm]];
  int64_t total = 0;
  for (int32_t i = 0; i < m; ++i) {
    int64_t c = cnt[i];
    rc->start[i] = total;
    total += c;
  }
  if (total > rc->capacity) {
    if (rc != p->rowwise) return ZRVERR_NO_MEMORY;  // a caller's record is sized by its caller
    int status = 0;
    rowcopy *grown = primal_rowwise_alloc(env, m, total, &status);
    if (grown == nullptr) return status;
    grown->acc = rc->acc;
    grown->nvars = rc->nvars;
    rc->acc = nullptr;
    primal_rowwise_release(env, &p->rowwise);
    p->rowwise = grown;
    return primal_rowwise_fill(env, grown, p, lb, ub, mode);
  }
  for (int32_t i = 0; i < m; ++i) rc->end[i] = rc->start[i];
  // filling pass, column by column in increasing index order
  for (int32_t j = 0; j < nm; ++j) {
    if (mode != 2 && splx_excluded(p, j)) continue;
    if (mode == 2 && skip(j)) continue;
    if (mode == 0 && st[j] == 1) continue;
    const bool neg = mode == 0 && st[j] == 2;
    splx_matrix_column(p, j, &col);
    for (int32_t t = 0; t < col.length; ++t) {
      const int64_t at = rc->end[col.row[t]]++;
      rc->var[at] = j;
      rc->val[at] = neg ? -col.value[t] : col.value[t];
    }
  }
  if (mode != 2)
    for (int32_t j = nm; j < nv; ++j) {
      if (mode == 0 && st[j] == 1) continue;
      const int32_t i = d->slackrow[j - nm];
      const int64_t at = rc->end[i]++;
      rc->var[at] = j;
      rc->val[at] = d->slackcoef[j - nm];
    }
  splx_charge(tc, 2 * visited + 3 * total + 2 * int64_t{m});
  rc->blocks = 0;
  if (mode == 1) {
    const int64_t nnz = active_nonzeros(p);
    int64_t b = 512 * nnz >= int64_t{m} * nv ? nv / 8192 : (m > 0 ? nnz / (16 * int64_t{m}) : 1);
    b = std::clamp<int64_t>(b, 1, 2147483646);
    uint64_t cells = 0;
    if (__builtin_mul_overflow(static_cast<uint64_t>(b + 1), static_cast<uint64_t>(std::max(m, 1)), &cells) ||
        cells > (uint64_t{1} << 60))
      return ZRVERR_NO_MEMORY;
    mem_env_free(env, &rc->blocktab);
    rc->blocktab = static_cast<int64_t *>(mem_env_alloc(env, cells * sizeof(int64_t)));
    if (rc->blocktab == nullptr) return ZRVERR_NO_MEMORY;
    rc->blocks = static_cast<int32_t>(b);
    const int64_t w = nv / b;
    for (int32_t i = 0; i < m; ++i) {
      int64_t at = rc->start[i];
      for (int64_t l = 0; l < b; ++l) {
        while (at < rc->end[i] && rc->var[at] < l * w) ++at;
        rc->blocktab[l * m + i] = at;
      }
      rc->blocktab[b * m + i] = rc->end[i];
    }
    splx_charge(tc, total + b * m);
  }
  rc->valid = 1;
  return 0;
}

int primal_rowwise_build(localenv *env, lpproblem *p) {
  if (!lpq_prob_is_valid(p)) return ZRVERR_NO_PROBLEM;
  if (p->rowwise != nullptr && p->rowwise->valid) return 0;
  const lpdata *d = p->lp;
  const int64_t nnz = active_nonzeros(p);
  int64_t needed = nnz;
  int status = 0;
  rowcopy *rc = p->rowwise;
  if (rc != nullptr && rc->capacity >= needed && rc->rows == d->rows) {
    mem_env_free(env, &rc->blocktab);
    mem_env_free(env, &rc->unitrow);
    rc->blocks = 0;
  } else {
    primal_rowwise_free(env, p);
    rc = p->rowwise = primal_rowwise_alloc(env, d->rows, needed, &status);
    if (rc == nullptr) return status;
  }
  if (splx_factor_ops()->is_extended(p)) {
    status = primal_rowwise_extended_alloc(env, p);
  } else {
    mem_env_free(env, &rc->acc);
  }
  int kind = 0;
  if (status == 0) {
    if (g_force_kind >= 0) {
      kind = g_force_kind;
    } else if (rowcopy_kind(d->colswithranges, d->rows, nnz, -1)) {
      int32_t units = 0;
      rc->unitrow = unit_rows(env, p, &units);
      if (rc->unitrow == nullptr) status = ZRVERR_NO_MEMORY;
      kind = rowcopy_kind(d->colswithranges, d->rows, nnz, units);
      if (kind == 0) mem_env_free(env, &rc->unitrow);
    }
  }
  if (status == 0) status = primal_rowwise_fill(env, p->rowwise, p, nullptr, nullptr, kind);
  if (status != 0) primal_rowwise_free(env, p);
  return status;
}

void primal_rowwise_insert_column(lpproblem *p, int32_t j, tickcounter *tc) {
  rowcopy *rc = p->rowwise;
  const lpdata *d = p->lp;
  if (rc == nullptr || !rc->valid || rc->blocks != 0 || j >= d->basecols || splx_excluded(p, j)) return;
  const int32_t nm = d->colswithranges;
  if (j < nm) {
    const bool neg = p->soln->cstat[j] == 2;
    columnview col;
    splx_matrix_column(p, j, &col);
    for (int32_t t = 0; t < col.length; ++t) {
      const int64_t at = rc->end[col.row[t]]++;
      rc->var[at] = j;
      rc->val[at] = neg ? -col.value[t] : col.value[t];
    }
    splx_charge(tc, 3 * int64_t{col.length});
  } else {
    const int32_t i = d->slackrow[j - nm];
    const int64_t at = rc->end[i]++;
    rc->var[at] = j;
    rc->val[at] = d->slackcoef[j - nm];
    splx_charge(tc, 3);
  }
}

namespace {

// Finds j's entry in row i from the row's start; -1 when absent.
int64_t find_in_row(const rowcopy *rc, int32_t i, int32_t j, int64_t *visited) {
  for (int64_t at = rc->start[i]; at < rc->end[i]; ++at) {
    ++*visited;
    if (rc->var[at] == j) return at;
  }
  return -1;
}

}  // namespace

void primal_rowwise_remove_column(lpproblem *p, int32_t j, tickcounter *tc) {
  rowcopy *rc = p->rowwise;
  const lpdata *d = p->lp;
  if (rc == nullptr || !rc->valid || rc->blocks != 0 || j >= d->basecols || splx_excluded(p, j)) return;
  const int32_t nm = d->colswithranges;
  int64_t visited = 0;
  auto drop = [&](int32_t i) {
    const int64_t at = find_in_row(rc, i, j, &visited);
    if (at < 0) return;
    const int64_t last = --rc->end[i];
    rc->var[at] = rc->var[last];
    rc->val[at] = rc->val[last];
  };
  if (j < nm) {
    columnview col;
    splx_matrix_column(p, j, &col);
    for (int32_t t = 0; t < col.length; ++t) drop(col.row[t]);
  } else {
    drop(d->slackrow[j - nm]);
  }
  splx_charge(tc, visited + 4);
}

void primal_rowwise_flip_column(lpproblem *p, int32_t j, tickcounter *tc) {
  rowcopy *rc = p->rowwise;
  const lpdata *d = p->lp;
  if (rc == nullptr || !rc->valid || rc->blocks != 0 || j >= d->colswithranges || splx_excluded(p, j)) return;
  columnview col;
  splx_matrix_column(p, j, &col);
  int64_t visited = 0;
  for (int32_t t = 0; t < col.length; ++t) {
    const int64_t at = find_in_row(rc, col.row[t], j, &visited);
    if (at >= 0) rc->val[at] = -rc->val[at];
  }
  splx_charge(tc, visited + col.length);
}

void primal_rowwise_flip_columns(lpproblem *p, int32_t count, const int32_t *list, int32_t *marks, tickcounter *tc) {
  rowcopy *rc = p->rowwise;
  const lpdata *d = p->lp;
  if (rc == nullptr || rc->blocks != 0) return;
  const int64_t m = d->rows;
  const int64_t bound = m > 1431655764 ? 2147483647 : (3 * m) / 2;
  int64_t sum = 0;
  int32_t k = 0;
  for (; k < count; ++k) {
    const int32_t j = list[k];
    sum += j < d->cols ? d->matcnt[j] : 1;
    if (sum > bound) break;
  }
  splx_charge(tc, k);
  if (k == count) {
    for (int32_t t = 0; t < count; ++t) primal_rowwise_flip_column(p, list[t], tc);
    return;
  }
  if (!rc->valid) return;
  for (int32_t t = 0; t < count; ++t) marks[list[t]] = 1;
  int64_t visited = 0;
  for (int32_t i = 0; i < d->rows; ++i) {
    int32_t flipped = 0;
    for (int64_t at = rc->start[i]; at < rc->end[i] && flipped < count; ++at) {
      ++visited;
      if (marks[rc->var[at]] != 0) {
        rc->val[at] = -rc->val[at];
        ++flipped;
      }
    }
  }
  for (int32_t t = 0; t < count; ++t) marks[list[t]] = 0;
  splx_charge(tc, visited + 2 * int64_t{count} + d->rows);
}
