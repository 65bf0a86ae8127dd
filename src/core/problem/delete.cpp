// Deleting rows and columns by range or by mark array, with everything attached to them: row and
// column arrays, start record, dual-norm list, matrix, names, annotations, range columns and
// slack list, protected columns, counts. Arrays keep their capacities; the matrix keeps its
// column begins, so space freed inside a column stays until the storage is compacted.
#include <cstring>

#include "core/problem/modify.h"
#include "core/problem/modintern.h"
#include "core/problem/parts.h"
#include "core/problem/probquery.h"

using namespace probi;
using namespace modi;

namespace {

// New index of an old one, -1 when deleted: a range begin..end, or a rewritten mark array.
struct rangemap {
  int32_t b, e;
  int32_t operator()(int32_t k) const { return k < b ? k : k <= e ? -1 : k - (e - b + 1); }
};
// Entries past the marked ones (range columns) move down by the number deleted.
struct markmap {
  const int32_t *w;
  int32_t n, ndel;
  int32_t operator()(int32_t k) const { return k < n ? w[k] : k - ndel; }
};

// Moves the kept entries of arr[0..n) down to their new places.
template <class T, class M> void compact(T *arr, int32_t n, const M &map) {
  if (arr == nullptr) return;
  for (int32_t k = 0; k < n; ++k) {
    const int32_t to = map(k);
    if (to >= 0 && to != k) arr[to] = arr[k];
  }
}

// Rewrites the caller's marks with the new numbering; the work array keeps a copy.
// The new numbering of a mark array into work; the caller's marks are rewritten separately, once
// nothing can fail any more.
int32_t number_marks(const int32_t *marks, int32_t *work, int32_t n) {
  int32_t kept = 0;
  for (int32_t k = 0; k < n; ++k) work[k] = marks[k] == 1 ? -1 : kept++;
  return kept;
}

// Dual-norm list: heads -r-1 are rows, c >= 0 columns.
template <class M> void filter_dnorms(lpproblem *p, bool rows, const M &map, tickcounter *tc) {
  startrec *s = p->start;
  if (s == nullptr || s->rowint == nullptr || s->rowdbl == nullptr) return;
  int32_t kept = 0;
  for (int32_t k = 0; k < s->word_a; ++k) {
    int32_t h = s->rowint[k];
    if (rows && h < 0) {
      const int32_t r = map(-h - 1);
      if (r < 0) continue;
      h = -r - 1;
    } else if (!rows && h >= 0) {
      h = map(h);
      if (h < 0) continue;
    }
    s->rowint[kept] = h;
    s->rowdbl[kept++] = s->rowdbl[k];
  }
  tick_charge(tc, 5 * static_cast<uint64_t>(s->word_a));
  s->word_a = kept;
}

bool matrix_empty(const lpdata *d) {
  if (d->rows == 0 || d->cols == 0) return true;
  for (int32_t j = 0; j < d->cols; ++j)
    if (d->matcnt[j] > 0) return false;
  return true;
}

void drop_scaling_when_empty(localenv *env, lpproblem *p) {
  if (!matrix_empty(p->lp)) return;
  prob_drop_scaling(env, p);
  prob_scaling_remove(env, p);
}

template <class M> void delete_rows(localenv *env, lpproblem *p, const M &map, int32_t kept) {
  lpdata *d = p->lp;
  const int32_t m = d->rows;
  tickcounter *tc = ticks(env);
  filter_dnorms(p, true, map, tc);
  compact(d->sense, m, map);
  compact(d->rhs, m, map);
  compact(d->range, m, map);
  compact(d->rowscale, m, map);
  if (d->rowscale_inuse != d->rowscale) compact(d->rowscale_inuse, m, map);
  compact(d->rowname, m, map);
  if (startrec *s = p->start) {
    compact(s->rstat, m, map);
    compact(s->slack, m, map);
    compact(s->pi, m, map);
    compact(s->rnorms, m, map);
  }
  uint64_t work = static_cast<uint64_t>(m);
  for (int32_t j = 0; j < d->colswithranges; ++j) {
    const int64_t b = d->matbeg[j], e = b + d->matcnt[j];
    int64_t out = b;
    for (int64_t k = b; k < e; ++k) {
      const int32_t r = map(d->matind[k]);
      if (r < 0) continue;
      d->matind[out] = r;
      d->matval[out++] = d->matval[k];
    }
    d->matcnt[j] = static_cast<int32_t>(out - b);
    if (d->matend != nullptr) d->matend[j] = out;
    work += static_cast<uint64_t>(e - b);
  }
  tick_charge(tc, work);
  d->rows = kept;
}

// A valid slack list is rebuilt at once (the rows before the deleted ones keep their entries, so
// the result equals the old list with the later rows renumbered); its arrays exist already.
void rebuild_slacks(localenv *env, lpproblem *p) {
  lpdata *d = p->lp;
  if (!d->slackvalid || d->slackrow == nullptr || d->slackcoef == nullptr || prob_build_slack_list(env, p) != 0)
    prob_invalidate_slack_list(p);
}

template <class M> void delete_cols(localenv *env, lpproblem *p, const M &map, int32_t ndel) {
  lpdata *d = p->lp;
  const int32_t n = d->cols, nr = d->colswithranges;
  tickcounter *tc = ticks(env);
  filter_dnorms(p, false, map, tc);
  if (startrec *s = p->start; s != nullptr && s->cnorms != nullptr) {
    int32_t kept = 0;
    for (int32_t j = 0; j < s->word_b && j < n; ++j) {
      const int32_t to = map(j);
      if (to >= 0) s->cnorms[to] = s->cnorms[j], ++kept;
    }
    s->word_b = kept;
  }
  int32_t noncont = 0;
  if (d->ctype != nullptr)
    for (int32_t j = 0; j < n; ++j)
      if (map(j) < 0 && d->ctype[j] != 'C') ++noncont;
  // Range columns keep their place behind the structural ones.
  compact(d->obj, nr, map);
  compact(d->lb, nr, map);
  compact(d->ub, nr, map);
  compact(d->altlb, nr, map);
  compact(d->altub, nr, map);
  compact(d->matbeg, nr, map);
  compact(d->matcnt, nr, map);
  compact(d->matend, nr, map);
  compact(d->colscale, nr, map);
  if (d->colscale_inuse != d->colscale) compact(d->colscale_inuse, nr, map);
  compact(d->ctype, nr, map);
  compact(d->colname, n, map);
  if (startrec *s = p->start) {
    compact(s->cstat, n, map);
    compact(s->x, n, map);
    compact(s->dj, n, map);
  }
  tick_charge(tc, 8 * static_cast<uint64_t>(nr));
  if (protectedlist *pl = p->protect; pl != nullptr && pl->cols != nullptr) {
    int32_t kept = 0;
    for (int32_t k = 0; k < pl->count; ++k) {
      const int32_t c = pl->cols[k] >= 0 && pl->cols[k] < n ? map(pl->cols[k]) : -1;
      if (c >= 0) pl->cols[kept++] = c;
    }
    pl->count = kept;
  }
  d->cols -= ndel;
  d->colswithranges -= ndel;
  d->basecols -= ndel;
  d->curcols -= ndel;
  d->nnoncont -= noncont;
}

// The model parts renumber what they state over columns (sets, MIP starts, priority order, pool).
void columns_deleted(localenv *env, lpproblem *p, probedit &e) {
  e.kind = PROBEDIT_COLS_DELETED;
  prob_part_edited(env, p, PART_MIPMODEL, e);
  prob_part_edited(env, p, PART_MIP, e);
  prob_part_edited(env, p, PART_POOL, e);
}

}  // namespace

int prob_delrows(localenv *env, lpproblem *p, int32_t begin, int32_t end) {
  int st = prob_refresh(env, p);
  if (st != 0) return st;
  lpdata *d = p->lp;
  // The entry point checks the range; engine callers are held to it as well.
  if (begin < 0 || end >= d->rows || begin > end + 1) return ZRVERR_INDEX_RANGE;
  lpq_invalidate_on_change(env, p, PROBCHG_ROW_RANGE_DELETED);
  prob_part_discard(env, p, PART_POOL, PARTDO_POOL_MODEL);
  if (begin > end) return 0;
  delete_rows(env, p, rangemap{begin, end}, d->rows - (end - begin + 1));
  if (d->range != nullptr) {
    prob_defer_range_columns(p, 0);
    prob_invalidate_slack_list(p);
  } else {
    rebuild_slacks(env, p);
  }
  drop_scaling_when_empty(env, p);
  anno_delete_range(p->dblannos, 2, begin, end);
  anno_delete_range(p->longannos, 2, begin, end);
  return 0;
}

int prob_delsetrows(localenv *env, lpproblem *p, int32_t *marks) {
  int st = prob_refresh(env, p);
  if (st != 0) return st;
  if (marks == nullptr) return ZRVERR_NULL_POINTER;
  lpdata *d = p->lp;
  const int32_t m = d->rows;
  int32_t *work = mem_env_alloc_array<int32_t>(env, std::max(m, 1));
  if (work == nullptr) return ZRVERR_NO_MEMORY;
  lpq_invalidate_on_change(env, p, PROBCHG_ROWS_DELETED_MARKED);
  prob_part_discard(env, p, PART_POOL, PARTDO_POOL_MODEL);
  const int32_t kept = number_marks(marks, work, m);
  std::memcpy(marks, work, static_cast<size_t>(m) * sizeof(int32_t));
  charge(env, 2 * static_cast<uint64_t>(m));
  delete_rows(env, p, markmap{work, m, m - kept}, kept);
  if (d->range != nullptr) prob_defer_range_columns(p, 0);
  prob_invalidate_slack_list(p);
  drop_scaling_when_empty(env, p);
  anno_delete_marked(p->dblannos, 2, marks);
  anno_delete_marked(p->longannos, 2, marks);
  release(env, &work);
  return 0;
}

int prob_delcols(localenv *env, lpproblem *p, int32_t begin, int32_t end) {
  int st = prob_refresh(env, p);
  if (st != 0) return st;
  lpdata *d = p->lp;
  if (begin < 0 || end >= d->cols || begin > end + 1) return ZRVERR_INDEX_RANGE;
  lpq_invalidate_on_change(env, p, PROBCHG_COL_RANGE_DELETED);
  if (begin <= end) {
    anno_delete_range(p->dblannos, 1, begin, end);
    anno_delete_range(p->longannos, 1, begin, end);
  }
  prob_part_discard(env, p, PART_POOL, PARTDO_POOL_MODEL);
  probedit e{};
  e.index = begin;
  e.count = end - begin + 1;
  e.base = d->cols;
  e.kind = PROBEDIT_COLS_DELETING;
  prob_part_edited(env, p, PART_MIPMODEL, e);
  if (begin > end) return 0;
  delete_cols(env, p, rangemap{begin, end}, end - begin + 1);
  columns_deleted(env, p, e);
  drop_scaling_when_empty(env, p);
  return 0;
}

int prob_delsetcols(localenv *env, lpproblem *p, int32_t *marks) {
  int st = prob_refresh(env, p);
  if (st != 0) return st;
  if (marks == nullptr) return ZRVERR_NULL_POINTER;
  lpdata *d = p->lp;
  const int32_t n = d->cols;
  // Everything the call needs is allocated before the first column moves, so that the problem
  // can never be left half compacted.
  int32_t *work = mem_env_alloc_array<int32_t>(env, std::max(n, 1));
  if (work == nullptr) return ZRVERR_NO_MEMORY;
  const int32_t kept = number_marks(marks, work, n);
  probedit e{};
  e.count = n - kept;
  e.base = n;
  e.map = work;
  // The general constraints first: their update is the one step that may fail.
  e.kind = PROBEDIT_COLS_RENUMBERING;
  if ((st = prob_part_edited(env, p, PART_MIPMODEL, e)) != 0) {
    release(env, &work);
    return st;
  }
  lpq_invalidate_on_change(env, p, PROBCHG_COLS_DELETED_MARKED);
  prob_part_discard(env, p, PART_POOL, PARTDO_POOL_MODEL);
  e.kind = PROBEDIT_COLS_DELETING;
  prob_part_edited(env, p, PART_MIPMODEL, e);
  std::memcpy(marks, work, static_cast<size_t>(n) * sizeof(int32_t));
  charge(env, 2 * static_cast<uint64_t>(n));
  delete_cols(env, p, markmap{work, n, n - kept}, n - kept);
  columns_deleted(env, p, e);
  anno_delete_marked(p->dblannos, 1, marks);
  anno_delete_marked(p->longannos, 1, marks);
  drop_scaling_when_empty(env, p);
  release(env, &work);
  return 0;
}
