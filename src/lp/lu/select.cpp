// The selecting factorization. Each round factors the active list by the core's weighted search
// (a trial: pivots and marks, no layout); positions without a pivot leave the list, and while rows
// are left without a pivot columns are drawn in: a triangular crash over the reserve, then
// candidates that a left-looking transform by the round's L columns shows to bring an acceptable
// pivot in an open row; late candidates after the rows that may take a logical have one; short
// structural columns once. Rows left over are covered by logical columns (existing, or appended
// to the LP data), and the chosen basis is factored and laid out by the core; its pivot spread is
// judged against the threshold.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/env/env.h"
#include "core/env/memory.h"
#include "core/env/status.h"
#include "core/env/ticks.h"
#include "core/params/params.h"
#include "core/problem/problem.h"
#include "core/util/sort.h"
#include "lp/factor/factor.h"
#include "lp/factor/factorrec.h"
#include "lp/factor/heap.h"
#include "lp/lu/luselect.h"
#include "lp/lu/luwork.h"
#include "lp/splx/splx.h"

namespace {

tickcounter *counter_of(localenv *env) { return env != nullptr ? tick_env_counter(env) : tick_dummy_counter(); }

bool listed_ok(const int32_t *count, const int32_t *list, int32_t ncols) {
  if (count == nullptr) return true;
  if (*count < 0 || (*count > 0 && list == nullptr)) return false;
  for (int32_t k = 0; k < *count; ++k)
    if (list[k] < 0 || list[k] >= ncols) return false;
  return true;
}

int32_t length_of(const lpdata *d, int32_t j) { return j < d->colswithranges ? d->matcnt[j] : 1; }

// Covering column of each open row: the lowest range column whose first entry lies in it, else
// the row's lowest logical; -1 when none (a logical must be appended).
void find_covers(const lpdata *d, const int32_t *rowdone, int32_t *code) {
  const int32_t m = d->rows;
  for (int32_t i = 0; i < m; ++i) code[i] = -1;
  for (int32_t j = d->cols; j < d->colswithranges; ++j) {
    if (d->matcnt[j] < 1) continue;
    const int32_t r = d->matind[d->matbeg[j]];
    if (!rowdone[r] && code[r] < 0) code[r] = j;
  }
  for (int32_t j = d->colswithranges; j < d->basecols; ++j) {
    const int32_t r = d->slackrow[j - d->colswithranges];
    if (r >= 0 && r < m && !rowdone[r] && code[r] < 0) code[r] = j;
  }
}

}  // namespace

template <class V, class P> struct luselector {
  using T = lutraits<V, P>;
  localenv *env;
  lpproblem *lp;
  luselectargs *a;
  lpdata *d;
  factorrec<V, P> *f;
  tickcounter *tc;
  int32_t m;
  int32_t cap;        // list capacity
  int32_t *list;      // cap + m slots
  int32_t na;
  double *vw;         // variable weights (own copy, room for appended logicals)
  const double *rw;   // row weights
  double *scores;
  lumatrix A;
  // trial state of the last round
  int32_t *block = nullptr;
  int32_t *rmarks = nullptr;
  int32_t *pmarks = nullptr;
  int32_t npiv = 0;
  int32_t open = 0;
  int64_t entries = 0;
  uint64_t work = 0;
  int32_t appended = 0;  // columns the draws of this call added
  bool kept_done = false;  // the list holds only the last trial's pivoted positions

  void free_trial() {
    mem_env_free(env, &block);
    rmarks = nullptr;
    pmarks = nullptr;
  }

  int trial() {
    free_trial();
    lu_matrix_of(lp, &A);
    double cond = 0;
    luargs args{&block,    &rmarks,  &pmarks,  a->threshold, a->pivot_tol, a->growth_limit,
                1,         a->row_mask, &cond, a->col_mult,  a->row_mult,  &d->eta_entries_hint,
                &d->u_room_hint, rw,  vw,      scores};
    entries = 0;
    for (int32_t k = 0; k < na; ++k) entries += length_of(d, list[k]);
    if (a->trial_list != nullptr) std::memcpy(a->trial_list, list, static_cast<size_t>(na) * sizeof(int32_t));
    int st = lusteps<V, P>::factor_core(env, f, &A, list, na, &args);
    kept_done = false;
    if (st != 0 && st != ZRVERR_SINGULAR_BASIS) return st;
    npiv = 0;
    open = 0;
    for (int32_t k = 0; k < na; ++k) npiv += pmarks[k] != 0 ? 1 : 0;
    for (int32_t i = 0; i < m; ++i) open += rmarks[i] == 0 ? 1 : 0;
    work += static_cast<uint64_t>(na) + static_cast<uint64_t>(m);
    return 0;
  }

  // The pivoted positions stay, in order; the trial's steps are renumbered with them.
  void keep_pivoted() {
    mem_array<int32_t> map(env, na + 1);
    int32_t o = 0;
    for (int32_t k = 0; k < na; ++k) {
      if (pmarks[k] != 0) {
        if (map) map[k] = o;
        list[o++] = list[k];
      } else if (map) {
        map[k] = -1;
      }
    }
    if (map) {
      for (int32_t k = 0; k < npiv; ++k) f->piv_col[k] = map[f->piv_col[k]];
    }
    work += 2 * static_cast<uint64_t>(na);
    na = o;
    kept_done = true;
  }

  // ---- the left-looking append: transform by the round's L columns and judge ----------------

  struct transform {
    explicit transform(localenv *e, int32_t m)
        : pos(e, m), mark(e, m, true), touched(e, m), dense(e, m, true), heapitems(e, int64_t{m} + 1) {}
    mem_array<int32_t> pos;    // pivot step of a row, -1 none
    mem_array<int32_t> mark;   // rows listed
    mem_array<int32_t> touched;
    mem_array<V> dense;
    mem_array<int32_t> heapitems;
    intheap heap{};
    double t = 0;              // the halving tolerance
  };

  int transform_setup(transform *x) {
    if (!x->pos || !x->mark || !x->touched || !x->dense || !x->heapitems) return ZRVERR_NO_MEMORY;
    x->heap.capacity = m;
    x->heap.count = 0;
    x->heap.items = x->heapitems.get();
    for (int32_t i = 0; i < m; ++i) x->pos[i] = -1;
    for (int32_t k = 0; k < npiv; ++k) {
      // A step with pivot 1 and no L entries changes nothing: it is never pushed.
      if (f->rpivot[k] == static_cast<V>(1) && f->l_end[k] <= 0) continue;
      x->pos[f->piv_row[k]] = k;
    }
    x->t = a->threshold;
    work += 2 * static_cast<uint64_t>(m) + 4 * static_cast<uint64_t>(npiv);
    return 0;
  }

  // Judges variable j after the transform; true when accepted. `score` asks for an entry in a
  // row of weight below the score bound; `relaxed` lifts the size and small-entry rules.
  bool judge(transform *x, int32_t j, bool score, bool relaxed) {
    const int32_t *mask = a->row_mask;
    int32_t len = 0;
    V big = 0;
    auto list_row = [&](int32_t r, V v) {
      x->mark[r] = 1;
      x->touched[len++] = r;
      x->dense[r] = v;
      if (x->pos[r] >= 0) {
        lusolve_minheap_push(&x->heap, x->pos[r]);
      } else if (lu_abs(v) > big) {
        big = lu_abs(v);
      }
    };
    if (j < A.nstored) {
      const int64_t b = A.beg[j];
      for (int32_t e = 0; e < A.cnt[j]; ++e) {
        const int32_t r = A.ind[b + e];
        if (mask != nullptr && mask[r] == 0) continue;
        list_row(r, static_cast<V>(A.val[b + e]));
      }
      work += 5 * static_cast<uint64_t>(A.cnt[j]);
    } else {
      const int32_t r = A.slackrow[j - A.nstored];
      if (mask == nullptr || mask[r] != 0) list_row(r, static_cast<V>(A.slackcoef[j - A.nstored]));
    }
    const V drop = T::drop;
    while (x->heap.count > 0) {
      const int32_t p = lusolve_minheap_pop(&x->heap);
      const int32_t r = f->piv_row[p];
      const V v = x->dense[r];
      x->dense[r] = f->rpivot[p] * v;
      if (lu_abs(x->dense[r]) > big) big = lu_abs(x->dense[r]);
      work += 5;
      if (!(lu_abs(v) > drop)) continue;
      const P ls = f->l_start[p];
      for (P s = ls; s < ls + f->l_end[p]; ++s) {
        const int32_t i = f->row_idx[s];
        const V sum = static_cast<V>(f->row_val[s]) * v + x->dense[i];
        if (lu_abs(sum) > drop) {
          x->dense[i] = sum;
          if (!x->mark[i]) {
            x->mark[i] = 1;
            x->touched[len++] = i;
            if (x->pos[i] >= 0) lusolve_minheap_push(&x->heap, x->pos[i]);
          }
        } else {
          x->dense[i] = 0;
        }
      }
      work += 6 * static_cast<uint64_t>(f->l_end[p]);
    }
    x->t *= 0.5;
    bool ok = false;
    if (big > static_cast<V>(a->pivot_tol) && (relaxed || big < static_cast<V>(1e12))) {
      int32_t nfree = 0, small = 0, low = 0;
      V best = 0;
      for (int32_t q = 0; q < len; ++q) {
        const int32_t r = x->touched[q];
        const V v = lu_abs(x->dense[r]);
        if (!(v > drop)) continue;
        if (rmarks[r] == 0) {
          ++nfree;
          if (v > best) best = v;
        } else if (!relaxed) {
          const V scaled = x->pos[r] >= 0 ? v * lu_abs(f->rpivot[x->pos[r]]) : v;
          if (static_cast<V>(x->t) > scaled) ++small;
        }
        if (rw[r] < a->score_bound) ++low;
      }
      work += 4 * static_cast<uint64_t>(len);
      ok = !(!relaxed && 10.0 * small > std::min(len - nfree, 100)) && best > static_cast<V>(a->pivot_tol) &&
           nfree >= 1 && (!score || low >= 1);
    }
    for (int32_t q = 0; q < len; ++q) {
      x->mark[x->touched[q]] = 0;
      x->dense[x->touched[q]] = 0;
    }
    work += 2 * static_cast<uint64_t>(len);
    return ok;
  }

  // Appends the candidates that pass the judge, at most `limit`, to the active list; examined
  // candidates leave `cand`, the others stay in order. Returns the number accepted, or -1001.
  int32_t append_columns(int32_t *cand, int32_t *ncand, int32_t limit, bool score, bool relaxed) {
    if (*ncand <= 0 || limit <= 0) return 0;
    transform x(env, m);
    if (transform_setup(&x) != 0) return -ZRVERR_NO_MEMORY;
    int32_t got = 0, k = 0;
    for (; k < *ncand && got < limit && na < cap; ++k) {
      if (judge(&x, cand[k], score, relaxed)) {
        list[na++] = cand[k];
        ++got;
      }
    }
    const int32_t rest = *ncand - k;
    std::memmove(cand, cand + k, static_cast<size_t>(rest) * sizeof(int32_t));
    *ncand = rest;
    work += 2 * static_cast<uint64_t>(k);
    return got;
  }

  // ---- draws --------------------------------------------------------------------------------

  // Moves candidates from a source list into the active list: a crash over it, else the picking
  // passes, each pick judged after the transform; then the rest of the source judged in order.
  // Sets the restart flag instead when the crash alone picks a large share. Returns the number of
  // columns added (every append of the call), or a negative status.
  int32_t supplement(int32_t *src, int32_t *nsrc, int32_t budget, bool score, bool relaxed, bool rows) {
    if (*nsrc <= 0) return 0;
    const int32_t R = std::min(budget, cap - na);
    if (R < 1) return 0;
    mem_array<int32_t> picks(env, static_cast<int64_t>(*nsrc) + 1);
    if (!picks) return -ZRVERR_NO_MEMORY;
    int32_t taken = 0;
    int64_t tlen = 0;
    lucrashargs c;
    c.taken = picks.get();
    c.taken_count = &taken;
    c.total_length = &tlen;
    c.cand = src;
    c.cand_count = nsrc;
    c.weight_bound = a->score_bound;
    c.pivot_tol = a->pivot_tol;
    c.cover = list;
    c.cover_count = na;
    c.row_weights = rw;
    c.var_weights = vw;
    c.excluded = rmarks;
    c.row_phase = 1;
    c.forcing = relaxed ? 0 : 1;
    c.taken_max = R;
    int st = lu_crash_triangular(env, lp, &c);
    if (st != 0) return -st;
    if (taken > 0 && a->restart != nullptr &&
        (taken > std::max(0.1 * na, 100.0) || static_cast<double>(tlen) > std::max(0.3 * static_cast<double>(entries), 100.0))) {
      *a->restart = 1;
      int32_t k = 0;
      for (; k < taken && na < cap; ++k) list[na++] = picks[k];
      for (; k < taken; ++k) src[(*nsrc)++] = picks[k];
      work += 2 * static_cast<uint64_t>(taken);
      return taken;
    }
    if (taken == 0) {
      st = lu_crash_pick_columns(env, lp, picks.get(), &taken, nullptr, src, a->score_bound, a->pivot_tol, nsrc, list,
                                 na, rw, vw, rmarks, 0, R);
      if (st != 0) return -st;
    }
    int32_t added = 0;
    if (taken > 0) {
      int32_t left = taken;
      const int32_t got = append_columns(picks.get(), &left, R, score, relaxed);
      if (got < 0) return got;
      added += got;
      // Picks not examined go back to the source; examined and rejected ones are dropped.
      for (int32_t k = 0; k < left; ++k) src[(*nsrc)++] = picks[k];
    }
    if (rows && open > 0 && *nsrc > 0 && na < cap) {
      const int32_t got = row_search(src, nsrc, std::min(R, cap - na), score, relaxed);
      if (got < 0) return got;
      added += got;
    }
    if (open > 0 && *nsrc > 0 && na < cap) {
      const int32_t got = append_columns(src, nsrc, std::min(R, cap - na) - added, score, relaxed);
      if (got < 0) return got;
      added += got;
    }
    return added;
  }

  // Targeted row search: for each open row (heaviest weight first; with `score` only rows below
  // the score bound) the row of the round's elimination gives every source column's transformed
  // entry in that row; the shortest column with an acceptable entry is found for it (the first
  // reached on equal length), and while nothing was found in the search a few acceptable columns
  // are taken at once. The found columns are then judged and appended. Returns the number added,
  // or a negative status.
  int32_t row_search(int32_t *src, int32_t *nsrc, int32_t R, bool score, bool relaxed) {
    const int32_t *mask = a->row_mask;
    const V drop = T::drop;
    mem_array<int32_t> targets(env, m), tcount(env, int64_t{m} + 1, true), mark(env, m, true),
        touched(env, m), heapitems(env, int64_t{m} + 1), found(env, int64_t{*nsrc} + 1);
    mem_array<double> keys(env, m);
    mem_array<V> wv(env, m, true);
    mem_array<int64_t> lstart(env, int64_t{m} + 1, true), tstart(env, int64_t{m} + 2, true);
    if (!targets || !tcount || !mark || !touched || !heapitems || !found || !keys || !wv || !lstart || !tstart)
      return -ZRVERR_NO_MEMORY;
    int32_t nt = 0;
    for (int32_t i = 0; i < m; ++i) {
      if (rmarks[i] != 0 || (score && !(rw[i] < a->score_bound))) continue;
      keys[nt] = rw[i];
      targets[nt++] = i;
    }
    work += 2 * static_cast<uint64_t>(m);
    if (nt == 0) return 0;
    sort_double_desc_with_int(nt, keys.get(), targets.get(), tc);
    // Row-wise copy of the round's L columns: per row the steps whose L column holds it.
    int64_t nl = 0;
    for (int32_t k = 0; k < npiv; ++k) {
      for (P q = f->l_start[k]; q < f->l_start[k] + f->l_end[k]; ++q) ++lstart[f->row_idx[q] + 1];
      nl += f->l_end[k];
    }
    for (int32_t i = 0; i < m; ++i) lstart[i + 1] += lstart[i];
    mem_array<int32_t> lstep(env, nl + 1);
    mem_array<V> lval(env, nl + 1);
    mem_array<int64_t> lfill(env, int64_t{m} + 1);
    if (!lstep || !lval || !lfill) return -ZRVERR_NO_MEMORY;
    for (int32_t i = 0; i <= m; ++i) lfill[i] = lstart[i];
    for (int32_t k = 0; k < npiv; ++k) {
      for (P q = f->l_start[k]; q < f->l_start[k] + f->l_end[k]; ++q) {
        const int64_t at = lfill[f->row_idx[q]]++;
        lstep[at] = k;
        lval[at] = f->row_val[q];
      }
    }
    work += 4 * static_cast<uint64_t>(nl) + 2 * static_cast<uint64_t>(npiv);
    // The sources by row: (source index, value).
    int64_t ne = 0;
    auto each_entry = [&](int32_t q, auto fn) {
      const int32_t j = src[q];
      if (j < A.nstored) {
        for (int64_t e = A.beg[j]; e < A.beg[j] + A.cnt[j]; ++e)
          if (mask == nullptr || mask[A.ind[e]] != 0) fn(A.ind[e], A.val[e]);
      } else {
        const int32_t r = A.slackrow[j - A.nstored];
        if (mask == nullptr || mask[r] != 0) fn(r, A.slackcoef[j - A.nstored]);
      }
    };
    for (int32_t q = 0; q < *nsrc; ++q) each_entry(q, [&](int32_t r, double) { ++tstart[r + 1]; ++ne; });
    if (ne == 0) return 0;
    for (int32_t i = 0; i < m; ++i) tstart[i + 1] += tstart[i];
    mem_array<int32_t> tsrc(env, ne + 1);
    mem_array<double> tval(env, ne + 1);
    mem_array<V> acc(env, int64_t{*nsrc} + 1, true);
    mem_array<char> listed(env, int64_t{*nsrc} + 1, true);
    mem_array<int32_t> cands(env, int64_t{*nsrc} + 1);
    if (!tsrc || !tval || !acc || !listed || !cands) return -ZRVERR_NO_MEMORY;
    for (int32_t i = 0; i < m; ++i) tcount[i] = 0;
    for (int32_t q = 0; q < *nsrc; ++q)
      each_entry(q, [&](int32_t r, double v) {
        const int64_t at = tstart[r] + tcount[r]++;
        tsrc[at] = q;
        tval[at] = v;
      });
    work += 7 * static_cast<uint64_t>(ne) + 4 * static_cast<uint64_t>(*nsrc);
    const int32_t direct = std::min(R / nt, 10);
    intheap heap{m, 0, heapitems.get()};
    int32_t nfound = 0;
    for (int32_t t = 0; t < nt && nfound < R; ++t) {
      const int32_t r = targets[t];
      // Row r of the elimination: the coefficient of every original row in row r's final value.
      int32_t nl2 = 0;
      auto reach = [&](int32_t row, V add) {
        wv[row] += add;
        if (!mark[row]) {
          mark[row] = 1;
          touched[nl2++] = row;
        }
      };
      reach(r, static_cast<V>(1));
      for (int64_t e = lstart[r]; e < lstart[r + 1]; ++e) {
        const int32_t k = lstep[e];
        const int32_t p = f->piv_row[k];
        const bool fresh = !mark[p];
        reach(p, lval[e]);
        if (fresh) lusolve_maxheap_push(&heap, k);
      }
      while (heap.count > 0) {
        const int32_t k = lusolve_maxheap_pop(&heap);
        const int32_t p = f->piv_row[k];
        const V c = wv[p];
        work += 5;
        if (c == 0) continue;
        for (int64_t e = lstart[p]; e < lstart[p + 1]; ++e) {
          const int32_t k2 = lstep[e];
          const int32_t p2 = f->piv_row[k2];
          const bool fresh = !mark[p2];
          reach(p2, c * lval[e]);
          if (fresh) lusolve_maxheap_push(&heap, k2);
        }
        work += 4 * static_cast<uint64_t>(lstart[p + 1] - lstart[p]);
      }
      // The sources' entries in row r.
      int32_t nc = 0;
      for (int32_t q = 0; q < nl2; ++q) {
        const int32_t x = touched[q];
        const V c = wv[x];
        wv[x] = 0;
        mark[x] = 0;
        if (!(lu_abs(c) > drop)) continue;
        for (int64_t e = tstart[x]; e < tstart[x + 1]; ++e) {
          const int32_t j = tsrc[e];
          acc[j] += c * static_cast<V>(tval[e]);
          if (!listed[j]) {
            listed[j] = 1;
            cands[nc++] = j;
          }
        }
        work += 3 + 3 * static_cast<uint64_t>(tstart[x + 1] - tstart[x]);
      }
      int32_t best = -1, bestlen = m + 1, taken_here = 0;
      for (int32_t q = 0; q < nc; ++q) {
        const int32_t j = cands[q];
        const V v = acc[j];
        acc[j] = 0;
        listed[j] = 0;
        if (src[j] < 0 || !(lu_abs(v) > static_cast<V>(a->pivot_tol))) continue;
        const int32_t len = length_of(d, src[j]);
        if (len < bestlen) {
          best = j;
          bestlen = len;
        }
        if (nfound == 0 && taken_here < direct && nfound < R) {
          found[nfound++] = src[j];
          src[j] = -1;
          ++taken_here;
        }
      }
      work += 4 * static_cast<uint64_t>(nc);
      if (best >= 0 && src[best] >= 0 && nfound < R) {
        found[nfound++] = src[best];
        src[best] = -1;
      }
    }
    int32_t o = 0;
    for (int32_t q = 0; q < *nsrc; ++q)
      if (src[q] >= 0) src[o++] = src[q];
    work += 4 * static_cast<uint64_t>(*nsrc);
    *nsrc = o;
    if (nfound == 0) return 0;
    int32_t left = nfound;
    const int32_t got = append_columns(found.get(), &left, R, score, relaxed);
    // Found columns the append did not examine go back to the source.
    for (int32_t q = 0; q < left; ++q) src[(*nsrc)++] = found[q];
    return got;
  }

  // Open rows whose weight reaches the score bound get their covering column in the list (an
  // existing one, else an appended logical); they pivot as singletons in the next round.
  int cover_rows(bool honour_weights, const int32_t *except) {
    mem_array<int32_t> code(env, m);
    if (!code) return ZRVERR_NO_MEMORY;
    find_covers(d, rmarks, code.get());
    for (int32_t i = 0; i < m; ++i) {
      if (rmarks[i] != 0 || (except != nullptr && except[i] != 0)) continue;
      if (honour_weights && rw[i] < a->score_bound) continue;
      int32_t j = code[i];
      if (j < 0) {
        j = aggr_append_slack_column(lp, i);
        if (j < 0) return ZRVERR_NO_MEMORY;
        vw[j] = rw[i];
      }
      if (na >= cap + m) return ZRVERR_NO_MEMORY;
      list[na++] = j;
      ++appended;
    }
    work += 3 * static_cast<uint64_t>(m);
    return 0;
  }

  // Short structural columns not in the list, with a moderate entry in an open row of a weight
  // below their own weight per entry, picked by the crash.
  int32_t short_draw() {
    const int32_t n = d->cols;
    mem_array<char> inlist(env, static_cast<int64_t>(d->curcols) + 1, true);
    mem_array<int32_t> cand(env, static_cast<int64_t>(n) + 1), picks(env, static_cast<int64_t>(m) + 1);
    if (!inlist || !cand || !picks) return -ZRVERR_NO_MEMORY;
    for (int32_t k = 0; k < na; ++k) inlist[list[k]] = 1;
    const double lim = std::min(0.1 * m, 50.0);
    const int32_t *cstat = lp->start != nullptr ? lp->start->cstat : nullptr;
    int32_t nc = 0;
    for (int32_t j = 0; j < n; ++j) {
      const int32_t cnt = d->matcnt[j];
      if (inlist[j] || cnt <= 0 || !(cnt < lim) || scores[j] >= 1e75) continue;
      if (cstat != nullptr && cstat[j] == 2) continue;
      const double bound = std::min(vw[j] / cnt, a->score_bound);
      bool ok = false;
      for (int64_t e = d->matbeg[j]; e < d->matbeg[j] + cnt && !ok; ++e) {
        const double v = std::fabs(d->matval[e]);
        ok = rmarks[d->matind[e]] == 0 && v > 0.01 && v < 10000 && rw[d->matind[e]] < bound;
      }
      if (ok) cand[nc++] = j;
    }
    work += 2 * static_cast<uint64_t>(n);
    if (nc == 0) return 0;
    int32_t taken = 0;
    mem_array<int32_t> prow(env, static_cast<int64_t>(m) + 1);
    if (!prow) return -ZRVERR_NO_MEMORY;
    int32_t nprow = 0;
    lucrashargs c;
    c.taken = picks.get();
    c.taken_count = &taken;
    c.cand = cand.get();
    c.cand_count = &nc;
    c.pivot_tol = a->pivot_tol;
    c.cover = list;
    c.cover_count = na;
    c.row_weights = rw;
    c.var_weights = vw;
    c.excluded = rmarks;
    c.budget = std::max<int64_t>(2 * entries, 5 * static_cast<int64_t>(m));
    c.taken_max = m;
    c.pivot_rows = prow.get();
    c.pivot_row_count = &nprow;
    const int st = lu_crash_triangular(env, lp, &c);
    if (st != 0) return -st;
    if (taken == 0) return 0;
    // The other open rows take their logicals; the picks are judged like late candidates.
    mem_array<int32_t> except(env, m, true);
    if (!except) return -ZRVERR_NO_MEMORY;
    for (int32_t k = 0; k < nprow; ++k) except[prow[k]] = 1;
    const int cs = cover_rows(false, except.get());
    if (cs != 0) return -cs;
    int32_t left = taken;
    const int32_t got = append_columns(picks.get(), &left, taken, true, false);
    return got < 0 ? got : got + 1;
  }

  // ---- the call -----------------------------------------------------------------------------

  int run() {
    const int32_t *mask = a->row_mask;
    // Rounds: a trial of the list, then draws while rows are open and something comes in.
    int32_t *res = a->reserve;
    int32_t nres = a->reserve_count != nullptr && res != nullptr ? *a->reserve_count : 0;
    int32_t *late = a->late;
    int32_t nlate = a->late_count != nullptr && late != nullptr ? *a->late_count : 0;
    bool short_ok = a->short_columns != 0;
    bool late_done = false;
    const int32_t small_draw = std::max(100, static_cast<int32_t>(0.3 * m));
    const int32_t large_draw = std::max(1000, static_cast<int32_t>(0.01 * m));
    int st = 0;
    for (int32_t round = 0;; ++round) {
      if (na > 0) {
        st = trial();
        if (st != 0) return st;
      } else {
        // Nothing to factor: every row is open (rows outside the mask count as pivoted).
        free_trial();
        block = mem_env_alloc_array<int32_t>(env, static_cast<int64_t>(m) + 1);
        if (block == nullptr) return ZRVERR_NO_MEMORY;
        rmarks = block;
        for (int32_t i = 0; i < m; ++i) rmarks[i] = mask != nullptr && mask[i] == 0 ? 1 : 0;
        npiv = 0;
        open = 0;
        for (int32_t i = 0; i < m; ++i) open += rmarks[i] == 0 ? 1 : 0;
      }
      if (open == 0 || (mask != nullptr && nres == 0)) break;
      if (na > 0) keep_pivoted();
      // Every round adds columns from finite lists; the bound only guards against a surprise.
      if (round > 4 * m + 10) break;
      const int32_t room = cap - na;
      int32_t added = 0;
      if (nres > 0) {
        const int32_t budget = std::min(room, a->large_draw ? large_draw : small_draw);
        added = supplement(res, &nres, budget, false, a->large_draw != 0, a->large_draw != 0);
        if (added < 0) return -added;
        if (a->restart != nullptr && *a->restart) break;
      }
      if (added == 0 && mask == nullptr && (nlate > 0 || short_ok) && !late_done) {
        late_done = nlate == 0;
        const int cs = cover_rows(true, nullptr);
        if (cs != 0) return cs;
        added = appended;
        if (nlate > 0) {
          const int32_t budget = short_ok ? m : std::min(cap - na, small_draw);
          const int32_t got = supplement(late, &nlate, budget, true, false, true);
          if (got < 0) return -got;
          added += got;
          if (a->restart != nullptr && *a->restart) break;
        } else if (short_ok) {
          const int32_t got = short_draw();
          if (got < 0) return -got;
          added += got;
          short_ok = false;
        }
        if (nlate == 0) late_done = true;
        short_ok = false;
        appended = 0;
      }
      if (added == 0) break;
    }
    if (a->reserve_count != nullptr) *a->reserve_count = nres;
    if (a->late_count != nullptr) *a->late_count = nlate;
    return 0;
  }
};

namespace {

template <class V, class P> int factor_select_t(localenv *env, lpproblem *lp, luselectargs *a) {
  lpdata *d = lp->lp;
  const int32_t m = d->rows;
  tickcounter *tc = counter_of(env);
  if (a->active_count == nullptr || a->active == nullptr || a->col_mult == nullptr || a->row_mult == nullptr)
    return ZRVERR_NULL_POINTER;
  const int32_t ncols = d->curcols;
  if (!listed_ok(a->active_count, a->active, ncols) || !listed_ok(a->reserve_count, a->reserve, ncols) ||
      !listed_ok(a->late_count, a->late, ncols))
    return ZRVERR_INDEX_RANGE;
  factorrec<V, P> *f = factor_rec<V, P>(lp->factor);
  const int32_t na0 = *a->active_count;
  const int32_t nres = a->reserve_count != nullptr ? *a->reserve_count : 0;
  const int32_t nlate = a->late_count != nullptr ? *a->late_count : 0;
  if (m == 0) {
    factor_discard_rec(env, f);
    *a->active_count = 0;
    if (a->pivots_out != nullptr) *a->pivots_out = 0;
    f->valid = 1;
    return 0;
  }
  // List capacity: never below the list given nor below m.
  const int64_t cap64 = std::max<int64_t>(std::min<int64_t>(int64_t{na0} + nres + nlate + m, static_cast<int64_t>(1.5 * m)),
                                          std::max<int64_t>(na0, m));
  const int32_t cap = static_cast<int32_t>(cap64);
  f->fill_mode = na0 >= m ? 1 : 0;
  // The LP data's appended logicals at entry, put back when the call fails.
  const int32_t curcols0 = d->curcols;
  const int32_t nappend0 = d->curcols - d->basecols;
  mem_array<int32_t> list(env, cap64 + m + 1), srow(env, std::max(nappend0, 0) + 1);
  mem_array<double> vw(env, int64_t{ncols} + m + 1), rw0(env, a->row_weights == nullptr ? m : 1, true);
  mem_array<double> sc(env, a->scores == nullptr ? int64_t{ncols} + m + 1 : 1);
  if (!list || !srow || !vw || !rw0 || !sc) return ZRVERR_NO_MEMORY;
  for (int32_t k = 0; k < nappend0; ++k) srow[k] = d->slackrow[d->basecols - d->colswithranges + k];
  for (int32_t j = 0; j < ncols; ++j) vw[j] = a->var_weights != nullptr ? a->var_weights[j] : 1.0;
  for (int32_t j = ncols; j < ncols + m; ++j) vw[j] = 1.0;
  if (a->scores == nullptr) {
    for (int64_t j = 0; j < int64_t{ncols} + m; ++j) sc[j] = 1.0;
  }
  for (int32_t k = 0; k < na0; ++k) list[k] = a->active[k];
  luselector<V, P> s{};
  s.env = env;
  s.lp = lp;
  s.a = a;
  s.d = d;
  s.f = f;
  s.tc = tc;
  s.m = m;
  s.cap = cap;
  s.list = list.get();
  s.na = na0;
  s.vw = vw.get();
  s.rw = a->row_weights != nullptr ? a->row_weights : rw0.get();
  s.scores = a->scores != nullptr ? a->scores : sc.get();
  const bool had_restart = a->restart != nullptr && *a->restart == 0;
  int st = s.run();
  auto restore_appended = [&]() {
    d->curcols = curcols0;
    for (int32_t k = 0; k < nappend0; ++k) {
      d->slackrow[d->basecols - d->colswithranges + k] = srow[k];
      d->slackcoef[d->basecols - d->colswithranges + k] = 1.0;
    }
  };
  if (st == 0 && a->restart != nullptr && *a->restart) {
    // The caller runs the call again with the longer list.
    const int32_t n = std::min(s.na, a->capacity);
    for (int32_t k = 0; k < n; ++k) a->active[k] = list[k];
    *a->active_count = n;
    s.free_trial();
    factor_discard_rec(env, f);
    tick_charge(tc, s.work);
    return 0;
  }
  int32_t kept = 0;
  if (st == 0 && a->row_mask != nullptr) {
    // A partial factorization: only the marks and the pivot count are wanted.
    kept = s.npiv;
    if (a->marks != nullptr) {
      for (int32_t i = 0; i < m; ++i) a->marks[i] = s.rmarks[i] != 0 ? 1 : 0;
    }
    if (a->pivots_out != nullptr) *a->pivots_out = kept;
    s.free_trial();
    factor_discard_rec(env, f);
    tick_charge(tc, s.work);
    return 0;
  }
  mem_array<int32_t> code(env, m), rowdone(env, m, true);
  if (st == 0 && (!code || !rowdone)) st = ZRVERR_NO_MEMORY;
  if (st == 0) {
    // Completion: the pivoted positions stay (the last trial's), the open rows get covers.
    if (!s.kept_done && s.na > 0 && s.pmarks != nullptr) s.keep_pivoted();
    kept = s.na;
    for (int32_t i = 0; i < m; ++i) rowdone[i] = s.rmarks != nullptr && s.rmarks[i] != 0 ? 1 : 0;
    // The marks tell which rows the candidates covered, before logicals cover the rest.
    if (a->marks != nullptr) {
      for (int32_t i = 0; i < m; ++i) a->marks[i] = rowdone[i];
    }
    // Appended logicals are dropped and appended again for the rows of the kept ones.
    int32_t nkeep_app = 0;
    for (int32_t k = 0; k < kept; ++k)
      if (list[k] >= d->basecols) code[nkeep_app++] = d->slackrow[list[k] - d->colswithranges];
    splx_drop_added_logicals(lp);
    nkeep_app = 0;
    for (int32_t k = 0; k < kept && st == 0; ++k) {
      if (list[k] < d->basecols) continue;
      const int32_t r = code[nkeep_app++];
      const int32_t j = aggr_append_slack_column(lp, r);
      if (j < 0) {
        st = ZRVERR_NO_MEMORY;
      } else {
        list[k] = j;
      }
    }
    if (st == 0) {
      find_covers(d, rowdone.get(), code.get());
      int32_t n = kept;
      for (int32_t i = 0; i < m && st == 0; ++i) {
        if (rowdone[i]) continue;
        int32_t j = code[i];
        if (j < 0) j = aggr_append_slack_column(lp, i);
        if (j < 0) {
          st = ZRVERR_NO_MEMORY;
        } else {
          list[n++] = j;
        }
      }
      if (st == 0 && n != m) st = ZRVERR_SINGULAR_BASIS;
    }
    s.work += 4 * static_cast<uint64_t>(m);
  }
  // The trial's pivot sequence (rows, kept positions) before the final factorization reuses the
  // arrays that hold it.
  const int32_t nreplay = st == 0 && s.kept_done ? std::min(s.npiv, kept) : 0;
  mem_array<int32_t> replay(env, 2 * int64_t{nreplay} + 1);
  if (st == 0 && !replay) st = ZRVERR_NO_MEMORY;
  for (int32_t k = 0; k < nreplay && st == 0; ++k) {
    replay[k] = f->piv_row[k];
    replay[nreplay + k] = f->piv_col[k];
  }
  s.free_trial();
  // The chosen basis, factored and laid out for the update and the solves. A pivot the ordinary
  // search cannot confirm gives its position to a logical of a row left open (rare: the trial
  // accepted the same columns with the same threshold).
  for (int tries = 0; st == 0; ++tries) {
    lumatrix A;
    lu_matrix_of(lp, &A);
    double cond = 0;
    int32_t *blk = nullptr, *rm = nullptr, *pm = nullptr;
    // The last trial's pivots again, in its order: the pivoted columns see exactly the eliminations
    // they saw there (the dropped columns never touched them); the covering logicals follow.
    luargs args{&blk, &rm, &pm, a->threshold, a->pivot_tol, a->growth_limit, 0, nullptr, &cond, a->col_mult, a->row_mult,
                &d->eta_entries_hint, &d->u_room_hint, s.rw, s.vw, s.scores};
    if (tries == 0) {
      args.replay_rows = replay.get();
      args.replay_cols = replay.get() + nreplay;
      args.replay_count = nreplay;
    }
    st = lusteps<V, P>::factor_core(env, f, &A, list.get(), m, &args);
    if (st != ZRVERR_SINGULAR_BASIS || tries >= 3 || rm == nullptr || pm == nullptr) break;
    for (int32_t i = 0; i < m; ++i) rowdone[i] = rm[i] != 0 ? 1 : 0;
    int32_t next = 0;
    st = 0;
    for (int32_t k = 0; k < m && st == 0; ++k) {
      if (pm[k] != 0) continue;
      while (next < m && rowdone[next]) ++next;
      if (next >= m) break;
      int32_t j = -1;
      for (int32_t l = d->colswithranges; l < d->basecols && j < 0; ++l)
        if (d->slackrow[l - d->colswithranges] == next) j = l;
      for (int32_t q = 0; q < m && j >= 0; ++q)
        if (list[q] == j) j = -1;  // already basic elsewhere
      if (j < 0) j = aggr_append_slack_column(lp, next);
      if (j < 0) st = ZRVERR_NO_MEMORY;
      list[k] = j;
      rowdone[next] = 1;
      if (k < kept) --kept;
    }
  }
  // Pivot spread of the factor against the threshold.
  if ((st == 0 || st == ZRVERR_SINGULAR_BASIS) && (a->spread_out != nullptr || had_restart)) {
    V big = 1, small = 1;
    for (int32_t k = 0; k < m; ++k) {
      const V x = lu_abs(f->rpivot[k]);
      if (x > big) big = x;
      if (x < small) small = x;
    }
    const double spread = static_cast<double>(big / small);
    s.work += static_cast<uint64_t>(m);
    if (a->spread_out != nullptr) {
      *a->spread_out = spread;
    } else {
      const double u = a->threshold;
      if ((spread > 1e9 && u < 0.1) || (spread > 1e10 && u < 0.2) || (spread > 1e11 && u < 0.3) ||
          (spread > 1e12 && u < 0.5) || (spread > 1e13 && u < 0.9999899999))
        st = ZRVERR_INTERNAL_ILL_CONDITIONED;
    }
  }
  if (st == 0) {
    for (int32_t k = 0; k < m; ++k) a->active[k] = list[k];
    *a->active_count = m;
    if (a->pivots_out != nullptr) *a->pivots_out = kept;
    f->valid = 1;
  } else {
    factor_discard_rec(env, f);
    restore_appended();
  }
  tick_charge(tc, s.work);
  return st;
}

}  // namespace

#define ZRV_LU_SELECT(V, P) template struct luselector<V, P>;
ZRV_LU_FOR_VARIANTS(ZRV_LU_SELECT)

int lu_factor_select(localenv *env, lpproblem *lp, luselectargs *a) {
  if (lp == nullptr || lp->lp == nullptr || a == nullptr) return ZRVERR_NO_PROBLEM;
  if (lp->factor == nullptr || lp->factor->dim != lp->lp->rows) {
    const int st = factor_create(env, lp);
    if (st != 0) return st;
  }
  switch (factor_variant(lp->factor)) {
    case 1: return factor_select_t<double, int64_t>(env, lp, a);
    case 2: return factor_select_t<double, int32_t>(env, lp, a);
    case 3: return factor_select_t<long double, int64_t>(env, lp, a);
    default: return factor_select_t<long double, int32_t>(env, lp, a);
  }
}
