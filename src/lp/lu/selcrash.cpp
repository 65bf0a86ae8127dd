// Candidate columns for the selecting factorization: the triangular crash over the LP data's own
// columns (singletons of the open rows, then by rows with optional forcing), the three-pass pick
// and the shaping of the repair's active and reserve lists. Nothing here reads the factor, so one
// body serves every storage variant.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/env/env.h"
#include "core/env/memory.h"
#include "core/env/status.h"
#include "core/env/ticks.h"
#include "core/problem/problem.h"
#include "core/util/sort.h"
#include "lp/lu/lu.h"
#include "lp/lu/luselect.h"

namespace {

tickcounter *counter_of(localenv *env) { return env != nullptr ? tick_env_counter(env) : tick_dummy_counter(); }

// Column of a variable: a matrix column, or the unit entry of a logical's row.
struct crashcol {
  int32_t len;
  const int32_t *ind;
  const double *val;
  int32_t row1;  // the logical's row
  double one;
};

inline void crash_column(const lpdata *d, int32_t j, crashcol *c) {
  if (j < d->colswithranges) {
    c->len = d->matcnt[j];
    c->ind = d->matind + d->matbeg[j];
    c->val = d->matval + d->matbeg[j];
  } else {
    c->row1 = d->slackrow[j - d->colswithranges];
    c->one = 1.0;
    c->len = 1;
    c->ind = &c->row1;
    c->val = &c->one;
  }
}

#define CRASH_COL(name, d, j) \
  crashcol name;              \
  crash_column(d, j, &name)

bool valid_variable(const lpdata *d, int32_t j) { return j >= 0 && j < d->curcols; }

struct crashwork {
  const lpdata *d;
  int32_t m;
  int32_t nc;
  int32_t *rowmark;   // m
  int32_t *candmark;  // nc
  int64_t *start;     // m + 1
  int32_t *len;       // m
  int32_t *stale;     // m
  int32_t *list;      // entries
  int32_t *open;      // nc
  uint64_t work;
};

void compact_row(crashwork *w, int32_t i) {
  if (w->stale[i] == 0) return;
  const int64_t s = w->start[i];
  const int64_t e = s + w->len[i] + w->stale[i];
  int64_t o = s;
  for (int64_t t = s; t < e; ++t) {
    const int32_t q = w->list[t] < 0 ? ~w->list[t] : w->list[t];
    if (w->candmark[q] == 0) w->list[o++] = w->list[t];
  }
  w->work += 3 * static_cast<uint64_t>(e - s);
  w->len[i] = static_cast<int32_t>(o - s);
  w->stale[i] = 0;
}

// A taken or rejected candidate leaves the lists of its rows.
void leave_rows(crashwork *w, int32_t j, int32_t *rowq, int32_t *nrowq) {
  CRASH_COL(col, w->d, j);
  for (int32_t e = 0; e < col.len; ++e) {
    const int32_t r = col.ind[e];
    if (w->len[r] <= 0 && w->stale[r] == 0) continue;
    --w->len[r];
    ++w->stale[r];
    if (rowq != nullptr && w->len[r] == 1 && w->rowmark[r] == 0) rowq[(*nrowq)++] = r;
  }
  w->work += 3 * static_cast<uint64_t>(col.len);
}

}  // namespace

int lu_crash_triangular(localenv *env, lpproblem *lp, lucrashargs *c) {
  tickcounter *tc = counter_of(env);
  *c->taken_count = 0;
  if (c->total_length != nullptr) *c->total_length = 0;
  if (c->pivot_row_count != nullptr) *c->pivot_row_count = 0;
  if (lp == nullptr || lp->lp == nullptr) return ZRVERR_NO_PROBLEM;
  const lpdata *d = lp->lp;
  const int32_t m = d->rows;
  const int32_t nc = *c->cand_count;
  for (int32_t q = 0; q < nc; ++q)
    if (!valid_variable(d, c->cand[q])) return ZRVERR_INDEX_RANGE;
  crashwork w{};
  w.d = d;
  w.m = m;
  w.nc = nc;
  mem_array<int32_t> rowmark(env, m, true), candmark(env, nc, true), len(env, m, true), stale(env, m, true),
      open(env, nc, true), queue(env, nc + 1);
  mem_array<int64_t> start(env, static_cast<int64_t>(m) + 1, true);
  if (!rowmark || !candmark || !len || !stale || !open || !queue || !start) return ZRVERR_NO_MEMORY;
  w.rowmark = rowmark.get();
  w.candmark = candmark.get();
  w.len = len.get();
  w.stale = stale.get();
  w.open = open.get();
  w.start = start.get();
  // 2. Exclusions.
  if (c->excluded != nullptr) {
    for (int32_t i = 0; i < m; ++i)
      if (c->excluded[i] != 0 || (c->row_weights != nullptr && c->row_weights[i] > c->weight_bound)) w.rowmark[i] = 1;
    w.work += 3 * static_cast<uint64_t>(m);
  }
  for (int32_t k = 0; k < c->cover_count; ++k) {
    if (!valid_variable(d, c->cover[k])) continue;
    CRASH_COL(col, d, c->cover[k]);
    for (int32_t e = 0; e < col.len; ++e) w.rowmark[col.ind[e]] = 1;
    w.work += 2 * static_cast<uint64_t>(col.len);
  }
  if (c->allowed != nullptr) {
    for (int32_t i = 0; i < m; ++i)
      if (c->allowed[i] == 0) w.rowmark[i] = 1;
  }
  // 3. Row lists of the open rows.
  int64_t total = 0;
  // The two passes over the candidates' entries read the matrix directly: they are the bulk of
  // the crash's time.
  const int32_t nrng = d->colswithranges;
  uint64_t nent = 0;
  for (int32_t q = 0; q < nc; ++q) {
    const int32_t j = c->cand[q];
    if (j < nrng) {
      const int32_t *ind = d->matind + d->matbeg[j];
      const int32_t len = d->matcnt[j];
      int32_t o = 0;
      for (int32_t e = 0; e < len; ++e) {
        const int32_t r = ind[e];
        if (w.rowmark[r] != 0) continue;
        ++w.len[r];
        ++o;
      }
      w.open[q] = o;
      total += o;
      nent += static_cast<uint64_t>(len);
    } else {
      const int32_t r = d->slackrow[j - nrng];
      if (w.rowmark[r] == 0) {
        ++w.len[r];
        w.open[q] = 1;
        ++total;
      }
      ++nent;
    }
  }
  w.work += 3 * nent;
  mem_array<int32_t> list(env, total + 1);
  if (!list) return ZRVERR_NO_MEMORY;
  w.list = list.get();
  for (int32_t i = 0; i < m; ++i) {
    w.start[i + 1] = w.start[i] + w.len[i];
    w.len[i] = 0;
  }
  w.work += 2 * static_cast<uint64_t>(m);
  const double ptol = c->pivot_tol;
  for (int32_t q = 0; q < nc; ++q) {
    if (w.open[q] == 0) continue;  // no entry in an open row: nothing to list
    const int32_t j = c->cand[q];
    if (j < nrng) {
      const int64_t b = d->matbeg[j];
      const int32_t *ind = d->matind + b;
      const double *val = d->matval + b;
      const int32_t len = d->matcnt[j];
      for (int32_t e = 0; e < len; ++e) {
        const int32_t r = ind[e];
        if (w.rowmark[r] != 0) continue;
        w.list[w.start[r] + w.len[r]++] = std::fabs(val[e]) < ptol ? ~q : q;
      }
    } else {
      const int32_t r = d->slackrow[j - nrng];
      w.list[w.start[r] + w.len[r]++] = 1.0 < ptol ? ~q : q;
    }
  }
  w.work += 3 * nent;
  auto length_of = [&](int32_t j) -> int64_t { return j < d->colswithranges ? d->matcnt[j] : 1; };
  const double *vw = c->var_weights;
  const double *rw = c->row_weights;
  auto vweight = [&](int32_t j) { return vw != nullptr ? vw[j] : 1.0; };
  auto rweight = [&](int32_t i) { return rw != nullptr ? rw[i] : 0.0; };
  int64_t taken_len = 0;
  int32_t ntaken = 0;
  auto take = [&](int32_t q, int32_t i) {
    w.rowmark[i] = 1;
    w.candmark[q] = 1;
    taken_len += length_of(c->cand[q]);
    c->taken[ntaken++] = c->cand[q];
    if (c->pivot_rows != nullptr) c->pivot_rows[(*c->pivot_row_count)++] = i;
  };
  // 4. Singletons of the open rows.
  int32_t nq = 0;
  for (int32_t q = 0; q < nc; ++q)
    if (w.open[q] == 1) queue[nq++] = q;
  // The queue can grow past nc only by re-queued items: a candidate falls from 2 to 1 once.
  for (int32_t h = 0; h < nq && ntaken < c->taken_max; ++h) {
    const int32_t q = queue[h];
    if (w.open[q] != 1 || w.candmark[q] != 0) continue;
    const int32_t j = c->cand[q];
    int32_t i = -1;
    {
      CRASH_COL(col, d, j);
      for (int32_t e = 0; e < col.len; ++e) {
        if (w.rowmark[col.ind[e]] == 0) {
          if (std::fabs(col.val[e]) >= c->pivot_tol) i = col.ind[e];
          break;
        }
      }
      w.work += 2 * static_cast<uint64_t>(col.len);
    }
    if (i < 0) continue;
    compact_row(&w, i);
    int32_t best = -1;
    double bw = 0;
    const int64_t s = w.start[i];
    for (int64_t t = s; t < s + w.len[i]; ++t) {
      const int32_t p = w.list[t];
      if (p < 0 || w.open[p] != 1) continue;
      if (taken_len + length_of(c->cand[p]) > c->budget) continue;
      if (best < 0 || vweight(c->cand[p]) > bw) {
        best = p;
        bw = vweight(c->cand[p]);
      }
    }
    w.work += 4 * static_cast<uint64_t>(w.len[i]);
    if (best < 0) continue;
    if (c->weight_test && static_cast<double>(length_of(c->cand[best])) * rweight(i) > bw) continue;
    if (w.len[i] > 1) {
      for (int64_t t = s; t < s + w.len[i]; ++t) {
        const int32_t p = w.list[t] < 0 ? ~w.list[t] : w.list[t];
        if (--w.open[p] == 1 && nq < nc) queue[nq++] = p;
      }
      w.work += 3 * static_cast<uint64_t>(w.len[i]);
    }
    leave_rows(&w, c->cand[best], nullptr, nullptr);
    take(best, i);
  }
  // 5. By rows.
  if (c->row_phase && ntaken < c->taken_max) {
    mem_array<int32_t> rowq(env, static_cast<int64_t>(m) + total + 1), order(env, m);
    mem_array<double> keys(env, m);
    if (!rowq || !order || !keys) return ZRVERR_NO_MEMORY;
    int32_t nr = 0, no = 0;
    for (int32_t i = 0; i < m; ++i) {
      if (w.rowmark[i] != 0) continue;
      if (w.len[i] == 1) rowq[nr++] = i;
      if (w.len[i] > 0) {
        keys[no] = -rweight(i) * w.len[i];
        order[no++] = i;
      }
    }
    sort_double_desc_with_int(no, keys.get(), order.get(), tc);
    int32_t oh = 0;
    for (int32_t h = 0; ntaken < c->taken_max;) {
      if (h < nr) {
        const int32_t i = rowq[h++];
        if (w.rowmark[i] != 0 || w.len[i] + w.stale[i] == 0) continue;
        compact_row(&w, i);
        if (w.len[i] != 1) continue;
        const int32_t q = w.list[w.start[i]];
        if (q < 0) continue;
        const int32_t j = c->cand[q];
        const int64_t l = length_of(j);
        if (taken_len + l > c->budget) continue;
        int32_t p = -1;
        {
          CRASH_COL(col, d, j);
          if (j >= d->colswithranges) {
            if (w.rowmark[col.row1] == 0) p = col.row1;
          } else {
            for (int32_t e = 0; e < col.len; ++e) {
              const int32_t r = col.ind[e];
              if (w.rowmark[r] != 0 || w.len[r] != 1 || !(std::fabs(col.val[e]) > c->pivot_tol)) continue;
              if (p < 0 || rweight(r) < rweight(p)) p = r;
            }
          }
          w.work += 5 * static_cast<uint64_t>(col.len);
        }
        if (p < 0 || (c->weight_test && static_cast<double>(l) * rweight(p) > vweight(j))) continue;
        if (j < d->colswithranges && l > 1) {
          leave_rows(&w, j, rowq.get(), &nr);
        } else {
          --w.len[p];
          ++w.stale[p];
        }
        take(q, p);
        continue;
      }
      if (!c->forcing || oh >= no) break;
      const int32_t F = order[oh++];
      compact_row(&w, F);
      int32_t best = -1;
      double br = 0;
      const int64_t s = w.start[F];
      for (int64_t t = s; t < s + w.len[F]; ++t) {
        const int32_t p = w.list[t];
        if (p < 0) continue;
        const double lp1 = std::max<double>(1.0, static_cast<double>(length_of(c->cand[p])));
        const double ratio = vweight(c->cand[p]) / lp1;
        if (best < 0 || ratio > br) {
          best = p;
          br = ratio;
        }
      }
      if (best < 0) continue;
      for (int64_t t = s; t < s + w.len[F] + w.stale[F]; ++t) {
        const int32_t p = w.list[t];
        if (p < 0 || p == best || w.candmark[p] != 0) continue;
        w.candmark[p] = -1;
        leave_rows(&w, c->cand[p], rowq.get(), &nr);
      }
    }
  }
  // 6. The taken leave the candidate list.
  *c->taken_count = ntaken;
  if (ntaken > 0) {
    if (c->total_length != nullptr) *c->total_length = taken_len;
    int32_t o = 0;
    for (int32_t q = 0; q < nc; ++q)
      if (w.candmark[q] != 1) c->cand[o++] = c->cand[q];
    *c->cand_count = o;
  }
  tick_charge(tc, w.work);
  return 0;
}

int lu_crash_pick_columns(localenv *env, lpproblem *lp, int32_t *out, int32_t *picked, int64_t *picked_length,
                          int32_t *cand, double score_bound, double pivot_tol, int32_t *cand_count,
                          const int32_t *cover, int32_t cover_count, const double *row_weights,
                          const double *var_weights, int32_t *flags, int allowed_form, int32_t pick_limit) {
  if (lp == nullptr || lp->lp == nullptr) return ZRVERR_NO_PROBLEM;
  const int32_t m = lp->lp->rows;
  tickcounter *tc = counter_of(env);
  mem_array<int32_t> prows(env, m), closed(env, m), own(env, m, true);
  if (!prows || !closed || !own) return ZRVERR_NO_MEMORY;
  int32_t *fl = flags;
  if (fl == nullptr) {
    fl = own.get();
    allowed_form = 0;
    tick_charge(tc, static_cast<uint64_t>(m) / 2);
  }
  if (picked_length != nullptr) *picked_length = 0;
  int64_t budget = INT64_MAX;
  int32_t nclosed = 0;
  auto close_rows = [&](int32_t n) {
    for (int32_t k = 0; k < n; ++k) {
      const int32_t r = prows[k];
      fl[r] = allowed_form ? 0 : 1;
      closed[nclosed++] = r;
    }
  };
  auto pass = [&](const int32_t *cv, int32_t ncv, int row_phase, int forcing, int64_t bud, bool report, int64_t *len,
                  int32_t *prc) {
    lucrashargs a;
    int32_t tk = 0;
    a.taken = out + *picked;
    a.taken_count = &tk;
    a.total_length = len;
    a.cand = cand;
    a.cand_count = cand_count;
    a.weight_bound = score_bound;
    a.pivot_tol = pivot_tol;
    a.cover = cv;
    a.cover_count = ncv;
    a.row_weights = row_weights;
    a.var_weights = var_weights;
    a.excluded = allowed_form ? nullptr : fl;
    a.allowed = allowed_form ? fl : nullptr;
    a.row_phase = row_phase;
    a.forcing = forcing;
    a.budget = bud;
    a.taken_max = pick_limit - *picked;
    a.pivot_rows = report ? prows.get() : nullptr;
    a.pivot_row_count = prc;
    *len = 0;
    const int st = a.taken_max > 0 ? lu_crash_triangular(env, lp, &a) : 0;
    *picked += tk;
    if (picked_length != nullptr) *picked_length += *len;
    return st;
  };
  int64_t len1 = 0, len2 = 0, len3 = 0;
  int32_t pr1 = 0, pr2 = 0, pr3 = 0;
  int st = pass(cover, cover_count, 1, 0, budget, true, &len1, &pr1);
  if (st != 0) return st;
  budget -= len1;
  close_rows(pr1);
  st = pass(cover, cover_count, 1, 1, budget, true, &len2, &pr2);
  if (st != 0) return st;
  if (*cand_count > 0) {
    close_rows(pr2);
    st = pass(nullptr, 0, 0, 0, budget - len2, false, &len3, &pr3);
    if (st != 0) return st;
  }
  for (int32_t k = 0; k < nclosed; ++k) fl[closed[k]] = allowed_form ? 1 : 0;
  tick_charge(tc, static_cast<uint64_t>(cover_count) + 3 * static_cast<uint64_t>(nclosed));
  return 0;
}

int lu_repair_candidates(localenv *env, lpproblem *lp, int32_t *active_count, int32_t *active, int32_t *reserve_count,
                         int32_t *reserve, double weight_threshold, double pivot_tol, const double *row_weights,
                         const double *var_weights, const int32_t *row_mask, int merging) {
  if (lp == nullptr || lp->lp == nullptr || active_count == nullptr || reserve_count == nullptr)
    return ZRVERR_NO_PROBLEM;
  const lpdata *d = lp->lp;
  const int32_t m = d->rows;
  const int32_t cap15 = static_cast<int32_t>(1.5 * m);
  tickcounter *tc = counter_of(env);
  auto weight = [&](int32_t j) { return var_weights != nullptr ? var_weights[j] : 1.0; };
  int32_t na = *active_count, nr = *reserve_count;
  const int64_t nkeys = static_cast<int64_t>(na) + nr + 1;
  mem_array<double> keys(env, nkeys);
  mem_array<int32_t> picks(env, static_cast<int64_t>(m) + 1), tmp(env, nkeys);
  mem_array<int32_t> allowed(env, m);
  mem_array<char> moved_mark(env, static_cast<int64_t>(d->curcols) + 1, true);
  uint64_t work = 0;
  if (!keys || !picks || !tmp || !allowed || !moved_mark) return ZRVERR_NO_MEMORY;
  for (int32_t k = 0; k < na; ++k)
    if (active[k] < 0 || active[k] >= d->curcols) return ZRVERR_INDEX_RANGE;
  for (int32_t k = 0; k < nr; ++k)
    if (reserve[k] < 0 || reserve[k] >= d->curcols) return ZRVERR_INDEX_RANGE;
  // Keeps the entries of list[0..n) not marked, in order, and clears the marks of list[0..k).
  auto drop_marked = [&](int32_t *list, int32_t n, const int32_t *gone, int32_t k) {
    for (int32_t t = 0; t < k; ++t) moved_mark[gone[t]] = 1;
    int32_t o = 0;
    for (int32_t t = 0; t < n; ++t)
      if (!moved_mark[list[t]]) list[o++] = list[t];
    for (int32_t t = 0; t < k; ++t) moved_mark[gone[t]] = 0;
    work += 2 * static_cast<uint64_t>(n) + static_cast<uint64_t>(k);
    return o;
  };
  // Sorts list[0..n) by weight, descending (ascending with `asc`); ties keep the sort's order.
  auto sort_by_weight = [&](int32_t *list, int32_t n, bool asc) {
    for (int32_t k = 0; k < n; ++k) keys[k] = asc ? -weight(list[k]) : weight(list[k]);
    work += 3 * static_cast<uint64_t>(n);
    sort_double_desc_with_int(n, keys.get(), list, tc);
  };
  if (merging) {
    if (row_mask == nullptr || reserve == nullptr) return ZRVERR_NO_PROBLEM;
    for (int32_t k = 0; k < na; ++k) reserve[nr + k] = active[k];
    nr += na;
    work += 2 * static_cast<uint64_t>(na);
    int32_t picked = 0;
    for (int32_t i = 0; i < m; ++i) allowed[i] = row_mask[i] != 0 ? 1 : 0;
    const int st = lu_crash_pick_columns(env, lp, picks.get(), &picked, nullptr, reserve, 1e75, pivot_tol, &nr,
                                         nullptr, 0, row_weights, var_weights, allowed.get(), 1, std::min(cap15, m));
    if (st != 0) {
      *reserve_count = nr;
      return st;
    }
    na = picked;
    for (int32_t k = 0; k < na; ++k) active[k] = picks[k];
    int32_t target = 0;
    for (int32_t i = 0; i < m; ++i) target += row_mask[i] != 0 ? 1 : 0;
    work += 2 * static_cast<uint64_t>(m);
    target = std::min(cap15, target);
    if (na < target && nr > 0) {
      sort_by_weight(reserve, nr, true);
      while (na < target && nr > 0) active[na++] = reserve[--nr];
    }
  } else {
    if (na > 1.2 * m) {
      int32_t keep = 0, moved = 0;
      for (int32_t k = 0; k < na; ++k) {
        if (weight(active[k]) < weight_threshold) {
          reserve[nr++] = active[k];
          ++moved;
        } else {
          active[keep++] = active[k];
        }
      }
      na = keep;
      if (moved > 0) {
        if (na < m && nr > 0) {
          // Best first into the active list until m + 1 columns; the rest keeps its order.
          for (int32_t k = 0; k < nr; ++k) tmp[k] = reserve[k];
          sort_by_weight(tmp.get(), nr, false);
          int32_t used = 0;
          while (na <= m && used < nr) active[na++] = tmp[used++];
          nr = drop_marked(reserve, nr, tmp.get(), used);
        }
        if (na > 1.2 * m) {
          for (int32_t k = 0; k < na; ++k) tmp[k] = active[k];
          sort_by_weight(tmp.get(), na, true);
          int32_t out = 0;
          const int32_t goal = static_cast<int32_t>(1.2 * m);
          while (na - out > goal) reserve[nr++] = tmp[out++];
          na = drop_marked(active, na, tmp.get(), out);
        }
      }
    }
    if (na > m) {
      int32_t picked = 0;
      int32_t *fl = nullptr;
      if (row_mask != nullptr) {
        for (int32_t i = 0; i < m; ++i) allowed[i] = row_mask[i] != 0 ? 1 : 0;
        fl = allowed.get();
      }
      const int st = lu_crash_pick_columns(env, lp, picks.get(), &picked, nullptr, active, 1e75, pivot_tol, &na,
                                           nullptr, 0, row_weights, var_weights, fl, row_mask != nullptr ? 1 : 0, m);
      if (st != 0) {
        *active_count = na;
        *reserve_count = nr;
        return st;
      }
      sort_by_weight(active, na, false);
      const int32_t keep = std::min(cap15 - picked, na);
      for (int32_t k = std::max(keep, 0); k < na; ++k) reserve[nr++] = active[k];
      na = std::max(keep, 0);
      for (int32_t k = 0; k < picked; ++k) active[na++] = picks[k];
    }
  }
  *active_count = na;
  *reserve_count = nr;
  tick_charge(tc, work);
  return 0;
}

int lu_repair_candidates_v4(localenv *env, lpproblem *lp, int32_t *active_count, int32_t *active,
                            int32_t *reserve_count, int32_t *reserve, double weight_threshold, double pivot_tol,
                            const double *row_weights, const double *var_weights, const int32_t *row_mask,
                            int merging) {
  return lu_repair_candidates(env, lp, active_count, active, reserve_count, reserve, weight_threshold, pivot_tol,
                              row_weights, var_weights, row_mask, merging);
}
