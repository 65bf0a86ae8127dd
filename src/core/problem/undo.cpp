// Undo of a failed addition: the rows or columns from a given index on go again, held ones
// included, together with their matrix entries.
#include <algorithm>

#include "core/problem/additions.h"
#include "core/problem/cache.h"
#include "core/problem/link.h"
#include "core/problem/names.h"
#include "core/problem/probrec.h"
#include "core/problem/probquery.h"

using namespace probi;

namespace {

// Keeps the held nonzeros whose row is below rowlimit and whose column is below collimit.
void filter_held(localenv *env, rowcolcache *c, int32_t rowlimit, int32_t collimit) {
  if (c->nnz == 0) return;
  if (c->nzmode != CACHE_NZ_TRIPLETS && prob_cache_vectors_to_triplets(env, c) != 0) return;
  int64_t w = 0;
  for (int64_t q = 0; q < c->nnz; ++q) {
    if (c->trow[q] >= rowlimit || c->tcol[q] >= collimit) continue;
    c->trow[w] = c->trow[q];
    c->tcol[w] = c->tcol[q];
    c->val[w++] = c->val[q];
  }
  c->nnz = w;
}

// Range columns and the slack list are rebuilt from the remaining rows at the next refresh.
void rebuild_derived(lpdata *d) {
  int32_t nr = 0;
  for (int32_t i = 0; i < d->rows; ++i)
    if (d->sense[i] == 'R') ++nr;
  d->pendingranges = d->range != nullptr ? nr : 0;
  d->colswithranges = d->cols;
  d->basecols = d->cols;
  d->curcols = d->cols;
  d->slackvalid = 0;
}

}  // namespace

void prob_truncate_rows(localenv *env, lpproblem *p, int32_t b) {
  if (p == nullptr || p->lp == nullptr || b < 0) return;
  lpdata *d = p->lp;
  rowcolcache *c = d->cache;
  if (c != nullptr && c->nrows > 0) {
    int32_t keep = std::max(0, b - d->rows);
    if (keep < c->nrows) {
      c->nrows = keep;
      names_truncate(c->rownames, keep);
    }
  }
  if (c != nullptr) filter_held(env, c, b, INT32_MAX);
  if (b < d->rows) {
    for (int32_t j = 0; j < d->cols; ++j) {
      int64_t beg = d->matbeg[j], w = beg;
      for (int64_t k = beg; k < beg + d->matcnt[j]; ++k) {
        if (d->matind[k] >= b) continue;
        d->matind[w] = d->matind[k];
        d->matval[w++] = d->matval[k];
      }
      d->matcnt[j] = static_cast<int32_t>(w - beg);
      if (d->matend != nullptr) d->matend[j] = w;
    }
    d->rows = b;
    rebuild_derived(d);
    lpq_invalidate_on_change(env, p, PROBCHG_ROW_RANGE_DELETED);
  }
  if (c != nullptr && c->ncols == 0 && c->nrows == 0 && c->nnz == 0 && c->nq == 0) prob_cache_reset(env, c);
}

void prob_truncate_cols(localenv *env, lpproblem *p, int32_t b) {
  if (p == nullptr || p->lp == nullptr || b < 0) return;
  lpdata *d = p->lp;
  rowcolcache *c = d->cache;
  if (c != nullptr && c->ncols > 0) {
    int32_t keep = std::max(0, b - d->cols);
    if (keep < c->ncols) {
      c->ncols = keep;
      names_truncate(c->colnames, keep);
    }
  }
  if (c != nullptr) filter_held(env, c, INT32_MAX, b);
  if (b < d->cols) {
    if (d->ctype != nullptr)
      for (int32_t j = b; j < d->cols; ++j)
        if (d->ctype[j] != 'C') --d->nnoncont;
    d->cols = b;
    rebuild_derived(d);
    lpq_invalidate_on_change(env, p, PROBCHG_COL_RANGE_DELETED);
  }
  if (c != nullptr && c->ncols == 0 && c->nrows == 0 && c->nnz == 0 && c->nq == 0) prob_cache_reset(env, c);
}
