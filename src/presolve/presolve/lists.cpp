// Row removal and the two work-list sets that tell the passes which rows and columns deserve
// another look.
#include <cstring>

#include "core/env/env.h"
#include "core/params/params.h"
#include "presolve/presolve/presolve.h"

namespace {

worklistset &active_set(presolverec *pr) { return pr->listmode == 1 ? pr->setA : pr->setB; }

// Queues an item on a list of the set: set A appends at mark 0 and marks 2, set B appends below
// mark 2 and marks 3.
inline void queue(bool seta, uint8_t *mark, int32_t *list, int32_t *fill, int32_t item) {
  if (seta) {
    if (mark[item] == 0) list[(*fill)++] = item;
    mark[item] = 2;
  } else {
    if (mark[item] < 2) list[(*fill)++] = item;
    mark[item] = 3;
  }
}

}  // namespace

uint64_t presolve_mark_neighbours(presolverec *pr, int32_t index, int is_col, int skip_self, tickcounter *tc) {
  if (pr->listmode == 0) return 0;
  worklistset &s = active_set(pr);
  const bool seta = pr->listmode == 1;
  uint64_t walked = 0;
  if (is_col) {
    for (int64_t p = pr->colbeg[index]; p < pr->colend[index]; ++p, ++walked) {
      const int32_t r = pr->rowind[p];
      if (pr->rowcnt[r] >= 0) queue(seta, s.rmark, s.rlist, &s.rfill, r);
    }
    if (!skip_self) queue(seta, s.cmark, s.clist, &s.cfill, index);
  } else {
    for (int64_t p = pr->rowbeg[index]; p < pr->rowend[index]; ++p, ++walked) {
      const int32_t c = pr->colind[p];
      if (pr->colcnt[c] >= 0) queue(seta, s.cmark, s.clist, &s.cfill, c);
    }
    if (!skip_self) queue(seta, s.rmark, s.rlist, &s.rfill, index);
  }
  tick_charge(tc, 3 * walked);
  return 3 * walked;
}

void presolve_queue_col_on_a(presolverec *pr, int32_t j) {
  if (pr->listmode == 0) return;
  queue(true, pr->setA.cmark, pr->setA.clist, &pr->setA.cfill, j);
}

int presolve_remove_row(localenv *env, presolverec *pr, int32_t row, int handle_empty, int update_counts) {
  if (pr->rowcnt[row] < 1) return 0;
  pr->rows_removed++;
  if (update_counts) {
    uint64_t walked = 0;
    for (int64_t p = pr->rowbeg[row]; p < pr->rowend[row]; ++p) {
      const int32_t c = pr->colind[p];
      ++walked;
      if (pr->colcnt[c] > 0 && --pr->colcnt[c] == 0 && handle_empty) {
        int st = presolve_empty_column(env, pr, 0, c, pr->lb[c], pr->ub[c], pr->obj[c]);
        if (st != 0) {
          tick_env_charge(env, 3 * walked);
          return st;
        }
      }
    }
    tick_env_charge(env, 3 * walked);
  }
  pr->rowcnt[row] = -1;
  presolve_mark_neighbours(pr, row, 0, 1, tick_env_counter(env));
  return 0;
}

int presolve_workbuf_alloc(localenv *env, presolverec *pr) {
  const int32_t n = pr->rowcap > pr->colcap ? pr->rowcap : pr->colcap;
  pr->workbuf = mem_env_alloc_array<int32_t>(env, n > 0 ? n : 1);
  if (pr->workbuf == nullptr) return ZRVERR_NO_MEMORY;
  pr->workcap = n;
  return 0;
}

// The shared work array, made again at the current capacities when a growth released it.
int presolve_workbuf_borrow(localenv *env, presolverec *pr) {
  const int32_t n = pr->rowcap > pr->colcap ? pr->rowcap : pr->colcap;
  if (pr->workbuf != nullptr && pr->workcap >= n) return 0;
  presolve_free_extra(env, pr);
  return presolve_workbuf_alloc(env, pr);
}

int presolve_lists_alloc_and_fill(localenv *env, presolverec *pr) {
  for (worklistset *s : {&pr->setA, &pr->setB}) {
    s->cmark = mem_env_alloc_array<uint8_t>(env, pr->colcap);
    s->rmark = mem_env_alloc_array<uint8_t>(env, pr->rowcap);
    s->clist = mem_env_alloc_array<int32_t>(env, pr->colcap);
    s->rlist = mem_env_alloc_array<int32_t>(env, pr->rowcap);
    if (s->cmark == nullptr || s->rmark == nullptr || s->clist == nullptr || s->rlist == nullptr)
      return ZRVERR_NO_MEMORY;
  }
  presolve_free_extra(env, pr);
  if (presolve_workbuf_alloc(env, pr) != 0) return ZRVERR_NO_MEMORY;
  for (int32_t j = 0; j < pr->cols; ++j) {
    pr->setA.cmark[j] = 1;
    pr->setB.cmark[j] = 2;
    pr->setA.clist[j] = pr->setB.clist[j] = j;
  }
  for (int32_t i = 0; i < pr->rows; ++i) {
    pr->setA.rmark[i] = 1;
    pr->setB.rmark[i] = 2;
    pr->setA.rlist[i] = pr->setB.rlist[i] = i;
  }
  for (worklistset *s : {&pr->setA, &pr->setB}) {
    s->clen = s->cfill = pr->cols;
    s->rlen = s->rfill = pr->rows;
  }
  pr->listmode = 1;
  tick_env_charge(env, 4 * (static_cast<uint64_t>(pr->rows) + static_cast<uint64_t>(pr->cols)));
  return 0;
}

int presolve_lists_setup(localenv *env, presolverec *pr) {
  if (param_int_or(env, PARAM_h1104, 1) == 0 || pr->cols <= 9 || pr->rows <= 9) return 0;
  return presolve_lists_alloc_and_fill(env, pr);
}

void presolve_lists_drop(localenv *env, presolverec *pr) {
  for (worklistset *s : {&pr->setA, &pr->setB}) {
    mem_env_free(env, &s->cmark);
    mem_env_free(env, &s->rmark);
    mem_env_free(env, &s->clist);
    mem_env_free(env, &s->rlist);
    s->clen = s->cfill = s->rlen = s->rfill = 0;
  }
  pr->listmode = 0;
  presolve_free_extra(env, pr);
}

namespace {

// Restarting one kind of item (columns or rows): those still alive that set B marked for another
// look start both lists again; every other mark is cleared.  Returns the new list length.
int32_t restart_kind(uint8_t *amark, int32_t *alist, uint8_t *bmark, int32_t *blist, int32_t total,
                     const int32_t *cnt) {
  int32_t k = 0;
  for (int32_t it = 0; it < total; ++it) {
    if (bmark[it] >= 2 && cnt[it] >= 0) {
      amark[it] = 1;
      bmark[it] = 2;
      alist[k] = blist[k] = it;
      ++k;
    } else {
      amark[it] = bmark[it] = 0;
    }
  }
  return k;
}

}  // namespace

int presolve_lists_restart(localenv *env, presolverec *pr) {
  if (pr->listmode == 0) return 0;
  pr->passes++;
  if (pr->passes >= pr->passlimit) {
    presolve_lists_drop(env, pr);
    return -1;
  }
  int32_t k = restart_kind(pr->setA.cmark, pr->setA.clist, pr->setB.cmark, pr->setB.clist, pr->cols, pr->colcnt);
  pr->setA.clen = pr->setA.cfill = pr->setB.clen = pr->setB.cfill = k;
  k = restart_kind(pr->setA.rmark, pr->setA.rlist, pr->setB.rmark, pr->setB.rlist, pr->rows, pr->rowcnt);
  pr->setA.rlen = pr->setA.rfill = pr->setB.rlen = pr->setB.rfill = k;
  tick_env_charge(env, 5 * (static_cast<uint64_t>(pr->rows) + static_cast<uint64_t>(pr->cols)));
  return 0;
}

namespace {

// Set A turnover of one kind of item (columns or rows).
int32_t turn_a(uint8_t *amark, int32_t *alist, int32_t afill, uint8_t *bmark, int32_t *blist,
               int32_t *bcur, int32_t *bfill, int32_t total, const int32_t *cnt, uint64_t *work) {
  int32_t k = 0;
  const bool tob = *bfill < total;
  for (int32_t p = 0; p < afill; ++p) {
    const int32_t it = alist[p];
    if (amark[it] == 2 && cnt[it] >= 0) {
      alist[k++] = it;
      amark[it] = 1;
      if (tob) {
        if (bmark[it] < 2) blist[(*bfill)++] = it;
        bmark[it] = 2;
      }
    } else {
      amark[it] = 0;
    }
  }
  if (tob) *bcur = *bfill;
  *work += 4 * static_cast<uint64_t>(afill);
  return k;
}

int32_t turn_b(uint8_t *amark, int32_t *alist, uint8_t *bmark, int32_t *blist, int32_t bfill, const int32_t *cnt,
               uint64_t *work) {
  int32_t k = 0;
  for (int32_t p = 0; p < bfill; ++p) {
    const int32_t it = blist[p];
    if (bmark[it] == 3 && cnt[it] >= 0) {
      amark[it] = 1;
      bmark[it] = 2;
      blist[k] = it;
      alist[k++] = it;
    } else {
      amark[it] = 0;
      if (bmark[it] != 0) bmark[it] = 1;
    }
  }
  *work += 6 * static_cast<uint64_t>(bfill);
  return k;
}

}  // namespace

int presolve_lists_next_pass_a(localenv *env, presolverec *pr) {
  if (pr->listmode == 0) return 0;
  pr->passes++;
  if (pr->passes >= pr->passlimit) {
    presolve_lists_drop(env, pr);
    return -1;
  }
  uint64_t work = 0;
  worklistset &a = pr->setA, &b = pr->setB;
  int32_t kc = turn_a(a.cmark, a.clist, a.cfill, b.cmark, b.clist, &b.clen, &b.cfill, pr->cols, pr->colcnt, &work);
  int32_t kr = turn_a(a.rmark, a.rlist, a.rfill, b.rmark, b.rlist, &b.rlen, &b.rfill, pr->rows, pr->rowcnt, &work);
  a.clen = a.cfill = kc;
  a.rlen = a.rfill = kr;
  tick_env_charge(env, work);
  return 0;
}

int presolve_lists_next_pass_b(localenv *env, presolverec *pr) {
  if (pr->listmode == 0) return 0;
  pr->passes++;
  if (pr->passes >= pr->passlimit) {
    presolve_lists_drop(env, pr);
    return -1;
  }
  uint64_t work = 0;
  worklistset &a = pr->setA, &b = pr->setB;
  int32_t kc = turn_b(a.cmark, a.clist, b.cmark, b.clist, b.cfill, pr->colcnt, &work);
  int32_t kr = turn_b(a.rmark, a.rlist, b.rmark, b.rlist, b.rfill, pr->rowcnt, &work);
  a.clen = a.cfill = b.clen = b.cfill = kc;
  a.rlen = a.rfill = b.rlen = b.rfill = kr;
  tick_env_charge(env, work);
  return 0;
}

int presolve_empty_column_sweep(localenv *env, presolverec *pr) {
  const int32_t ncand = pr->cols - pr->appended;
  uint64_t visited = 0;
  int st = 0;
  if (pr->listmode != 0 && pr->setA.clen != ncand) {
    worklistset &s = active_set(pr);
    for (int32_t p = 0; p < s.clen && st == 0; ++p, ++visited) {
      const int32_t j = s.clist[p];
      st = presolve_empty_column(env, pr, pr->colcnt[j], j, pr->lb[j], pr->ub[j], pr->obj[j]);
    }
  } else {
    for (int32_t j = 0; j < ncand && st == 0; ++j, ++visited)
      st = presolve_empty_column(env, pr, pr->colcnt[j], j, pr->lb[j], pr->ub[j], pr->obj[j]);
  }
  tick_env_charge(env, 4 * visited);
  return st;
}

void presolve_touched_columns(presolverec *pr, int include, int *use, int32_t *list, int32_t *count, tickcounter *tc) {
  *use = 0;
  *count = 0;
  if (pr->listmode == 0) return;
  const worklistset &s = pr->listmode == 1 ? pr->setA : pr->setB;
  const int32_t R = pr->rows, C = pr->cols - pr->appended;
  if (!(5 * static_cast<int64_t>(s.rlen) < R)) return;
  int64_t m = include ? s.clen : 0;
  for (int32_t p = 0; p < s.rlen; ++p) {
    const int32_t r = s.rlist[p];
    if (r < R && pr->rowcnt[r] > 0) m += pr->rowcnt[r];
  }
  if (!(3 * m < C)) return;
  // A listed column is marked by lowering its live count far below -1; the counts come back below.
  const int32_t off = pr->rows + 10;
  int32_t n = 0;
  uint64_t work = 2 * static_cast<uint64_t>(s.rlen);
  auto take = [&](int32_t k) {
    if (k >= C || pr->colcnt[k] <= 0) return;
    pr->colcnt[k] -= off;
    list[n++] = k;
  };
  if (include)
    for (int32_t p = 0; p < s.clen; ++p) take(s.clist[p]);
  work += 4 * static_cast<uint64_t>(include ? s.clen : 0);
  for (int32_t p = 0; p < s.rlen; ++p) {
    const int32_t r = s.rlist[p];
    if (r >= R || pr->rowcnt[r] <= 0) continue;
    for (int64_t q = pr->rowbeg[r]; q < pr->rowend[r]; ++q) take(pr->colind[q]);
    work += 3 * static_cast<uint64_t>(pr->rowend[r] - pr->rowbeg[r]);
  }
  for (int32_t k = 0; k < n; ++k) pr->colcnt[list[k]] += off;
  tick_charge(tc, work);
  *use = 1;
  *count = n;
}

void presolve_singleton_candidates(presolverec *pr, int *use, int32_t *list, int32_t *count, tickcounter *tc) {
  *use = 0;
  *count = 0;
  if (pr->listmode == 0 || pr->cols <= 0 || pr->rows <= 0) return;
  const worklistset &s = pr->setA;
  if (!(static_cast<double>(s.clen) / pr->cols + static_cast<double>(s.rlen) / pr->rows < 0.2)) return;
  int64_t m = s.clen;
  for (int32_t p = 0; p < s.rlen; ++p) {
    const int32_t r = s.rlist[p];
    if (pr->rowcnt[r] > 0) m += pr->rowcnt[r];
  }
  if (!(m < pr->cols / 3)) return;
  int32_t n = 0;
  uint64_t work = 2 * static_cast<uint64_t>(s.clen + s.rlen);
  for (int32_t p = 0; p < s.clen && n < pr->workcap; ++p) {
    const int32_t k = s.clist[p];
    if (pr->colcnt[k] == 1) list[n++] = k;
  }
  for (int32_t p = 0; p < s.rlen; ++p) {
    const int32_t r = s.rlist[p];
    if (pr->rowcnt[r] <= 0) continue;
    for (int64_t q = pr->rowbeg[r]; q < pr->rowend[r] && n < pr->workcap; ++q) {
      const int32_t k = pr->colind[q];
      if (pr->colcnt[k] == 1 && s.cmark[k] == 0) list[n++] = k;
    }
    work += static_cast<uint64_t>(pr->rowend[r] - pr->rowbeg[r]);
  }
  tick_charge(tc, work);
  *use = 1;
  *count = n;
}
