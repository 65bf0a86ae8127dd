// The selecting factorization. The core's files are opened once over the active list and the
// weighted search eliminates until no acceptable pivot is left; while rows are left without a
// pivot, columns are drawn in: a triangular crash over the reserve, then candidates that a
// left-looking transform by the L columns made so far shows to bring an acceptable pivot in an
// open row; late candidates after the rows that may take a logical have one; short structural
// columns once. Accepted columns are inserted into the running files in blocks (their U entries
// in the pivoted rows, their active entries in the others) and the elimination goes on.
// Positions without a pivot then leave the files, rows left over are pivoted on covering columns
// (existing logicals, or logicals appended to the LP data), and the files are laid out for the
// update and solve kernels; the pivot spread is judged against the threshold.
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

// Covering column of each open row: the lowest range column whose one entry lies in it, else
// the row's lowest logical; -1 when none (a logical must be appended).
void find_covers(const lpdata *d, const int32_t *rowdone, int32_t *code) {
  const int32_t m = d->rows;
  for (int32_t i = 0; i < m; ++i) code[i] = -1;
  for (int32_t j = d->cols; j < d->colswithranges; ++j) {
    // A cover pivots on its one entry: a range column with more entries would need eliminating.
    if (d->matcnt[j] != 1 || d->matval[d->matbeg[j]] == 0) continue;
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
  using S = lusteps<V, P>;
  localenv *env;
  lpproblem *lp;
  luselectargs *a;
  lpdata *d;
  factorrec<V, P> *f;
  tickcounter *tc;
  int32_t m;
  int32_t cap;        // list capacity
  int32_t *list;      // cap + m slots: the positions' variables (the files' column numbers)
  int32_t na;         // positions in the files (past them only the columns a restart hands over)
  double *vw;         // variable weights (own copy, room for appended logicals)
  const double *rw;   // row weights
  double *scores;
  lumatrix A;
  // The running files: opened once over the given list; drawn columns are inserted into them
  // between elimination runs, and they are laid out once at the end.
  lusession<V, P> ses;
  luargs args{};
  int32_t *markblock = nullptr;
  double cond = 0;
  int32_t *rmarks = nullptr;  // per row: 1 once pivoted (or outside the mask)
  int32_t npiv = 0;
  int32_t open = 0;
  uint64_t work = 0;
  int64_t inserted = 0;  // columns inserted into the files so far

  // Entries held by the files: the entry counter and the fill counter.
  int64_t stored() const { return ses.nnz + static_cast<int64_t>(ses.w.nfill); }

  int open_files() {
    lu_matrix_of(lp, &A);
    args = luargs{&markblock, nullptr, nullptr, a->threshold, a->pivot_tol, a->growth_limit,
                  0,          a->row_mask, &cond, a->col_mult, a->row_mult, &d->eta_entries_hint,
                  &d->u_room_hint, rw, vw, scores};
    args.observe = a->observe;
    args.observe_ctx = a->observe_ctx;
    const int st = S::open_files(env, f, &A, list, na, cap, &args, true, &ses);
    rmarks = ses.w.rpiv;
    return st;
  }

  // Runs the elimination until every row has a pivot or no acceptable pivot is left.
  int eliminate() {
    luwork<V, P> &w = ses.w;
    int st = S::markowitz_pivots(&w);
    if (st == ZRVERR_SINGULAR_BASIS) st = 0;
    npiv = w.npiv;
    w.nrpivot = npiv;
    open = 0;
    for (int32_t i = 0; i < m; ++i) open += rmarks[i] == 0 ? 1 : 0;
    work += static_cast<uint64_t>(m);
    return st;
  }

  // Positions for which `gone` holds leave the files; the others are numbered again in order in
  // the rows, the column file, the pivot steps and the buckets. Their entries leave every row
  // (U entries of pivoted rows included); an unpivoted row that lost its head finds its largest
  // entry again. 0 or 1001.
  template <class Gone> int drop_positions(Gone gone) {
    luwork<V, P> &w = ses.w;
    const int32_t n = w.count;
    mem_array<int32_t> map(env, int64_t{n} + 1);
    if (!map) return ZRVERR_NO_MEMORY;
    int32_t o = 0;
    int64_t sumlen = 0;
    for (int32_t j = 0; j < n; ++j) {
      if (gone(j)) {
        map[j] = -1;
        sumlen += length_of(d, list[j]);
      } else {
        map[j] = o++;
      }
    }
    work += 3 * static_cast<uint64_t>(n);
    if (o == n) return 0;
    int64_t removed = 0, active_removed = 0;
    for (int32_t i = 0; i < m; ++i) {
      const P cnt = f->row_count[i];
      if (cnt == 0) continue;
      const P s0 = f->row_start[i];
      P out = s0;
      bool head_gone = false;
      for (P s = s0; s < s0 + cnt; ++s) {
        const int32_t nj = map[f->row_idx[s]];
        if (nj < 0) {
          head_gone = head_gone || s == s0;
          continue;
        }
        f->row_idx[out] = nj;
        f->row_val[out] = f->row_val[s];
        ++out;
      }
      for (P s = out; s < s0 + cnt; ++s) f->row_idx[s] = -1;
      const P kept = out - s0;
      removed += cnt - kept;
      if (!rmarks[i]) active_removed += cnt - kept;
      f->row_count[i] = static_cast<int32_t>(kept);
      if (kept == 0) {
        f->row_idx[s0 - 1] = -1;
      } else if (head_gone && !rmarks[i]) {
        P bp = s0;
        for (P s = s0 + 1; s < out; ++s)
          if (lu_abs(f->row_val[s]) > lu_abs(f->row_val[bp])) bp = s;
        std::swap(f->row_idx[s0], f->row_idx[bp]);
        std::swap(f->row_val[s0], f->row_val[bp]);
      }
      work += 5 * static_cast<uint64_t>(cnt);
    }
    for (int32_t j = 0; j < n; ++j) {
      const int32_t nj = map[j];
      if (nj < 0) {
        if (ses.built && !w.cpiv[j] && w.ccount[j] > 0) {
          for (P s = w.cstart[j] - 1; s < w.cstart[j] + w.ccount[j]; ++s) w.cfile[s] = -1;
        }
        continue;
      }
      list[nj] = list[j];
      w.cpiv[nj] = w.cpiv[j];
      w.cmark[nj] = 0;
      w.ccount[nj] = w.ccount[j];
      if (ses.built) {
        w.cstart[nj] = w.cstart[j];
        if (!w.cpiv[j] && w.ccount[j] > 0) w.cfile[w.cstart[j] - 1] = nj;
      }
    }
    for (int32_t k = 0; k < npiv; ++k) f->piv_col[k] = map[f->piv_col[k]];
    w.count = o;
    na = o;
    w.nact -= static_cast<P>(active_removed);
    ses.nnz -= sumlen;
    w.nfill += static_cast<P>(sumlen - removed);
    f->nnz_basis = f->nnz_running = static_cast<P>(ses.nnz);
    work += 4 * static_cast<uint64_t>(n) + 3 * static_cast<uint64_t>(npiv);
    rebuild_buckets();
    return 0;
  }

  void rebuild_buckets() {
    luwork<V, P> &w = ses.w;
    if (!ses.built) return;
    lu_build_count_buckets(m, w.rnode, w.cnode, w.rhead, w.chead, f->row_count, w.ccount, w.rpiv, w.cpiv, npiv, w.max,
                           w.count, tc);
  }

  // A block of columns to insert: variables, [A I] lengths, and per column its entries after
  // the transform by the L columns so far (U entries in pivoted rows, active entries in the
  // others).
  struct colblock {
    colblock(localenv *e, int32_t kmax, int64_t emax)
        : var(e, int64_t{kmax} + 1), start(e, int64_t{kmax} + 2), rows(e, emax + 1), vals(e, emax + 1),
          kcap(kmax), ecap(emax) {}
    mem_array<int32_t> var;
    mem_array<int64_t> start;
    mem_array<int32_t> rows;
    mem_array<V> vals;
    int32_t n = 0;
    int32_t kcap;
    int64_t ecap;
    bool ok() const { return var && start && rows && vals; }
    int64_t entries() const { return start[n]; }
  };

  // Inserts the block's columns as new positions: the rows are laid out again with room for
  // their new entries (the largest entry stays first in an unpivoted row), the column file gets
  // each column's unpivoted rows, the counters follow and the buckets are built again. 0 or 1001.
  int insert_block(colblock *b) {
    luwork<V, P> &w = ses.w;
    const int32_t l = b->n;
    if (l == 0) return 0;
    const int64_t nb = b->entries();
    mem_array<int32_t> x(env, m, true);
    if (!x) return ZRVERR_NO_MEMORY;
    int64_t unpiv = 0;
    for (int64_t e = 0; e < nb; ++e) {
      const int32_t r = b->rows[e];
      ++x[r];
      if (!rmarks[r]) ++unpiv;
    }
    // The shared file: every row with entries packed from slot 0 with its room, below the L part.
    int64_t need = 0;
    for (int32_t i = 0; i < m; ++i) {
      if (f->row_count[i] > 0 || x[i] > 0) need += int64_t{f->row_count[i]} + 1 + x[i];
    }
    work += 3 * static_cast<uint64_t>(nb) + static_cast<uint64_t>(m);
    const int64_t room = static_cast<int64_t>(w.ltop) + 1;
    if (static_cast<double>(room - need) < 0.2 * static_cast<double>(f->row_cap)) {
      const int64_t deficit = std::max<int64_t>(need - room, 0) + 1;
      if (deficit > static_cast<int64_t>(T::pos_max) || S::grow_row_file(&w, npiv - 1, static_cast<P>(deficit)) != 0) {
        if (need > room) return ZRVERR_NO_MEMORY;
      }
    }
    if (need > static_cast<int64_t>(w.ltop) + 1) return ZRVERR_NO_MEMORY;
    // The column file: a header and the unpivoted rows of each column.
    const int64_t cneed = unpiv + l + 3;
    if (static_cast<int64_t>(w.ccap - w.cused) < cneed) {
      S::compress_column_file(&w, static_cast<P>(cneed));
      if (static_cast<int64_t>(w.ccap - w.cused) < cneed + static_cast<int64_t>(0.2 * static_cast<double>(w.ccap)) &&
          S::grow_column_file(&w, static_cast<P>(cneed + w.cused - w.ccap)) != 0 &&
          static_cast<int64_t>(w.ccap - w.cused) < cneed)
        return ZRVERR_NO_MEMORY;
      if (static_cast<int64_t>(w.ccap - w.cused) < cneed) return ZRVERR_NO_MEMORY;
    }
    // Rows again, in row order, each followed by the free slots of its new entries.
    const P used = w.rend;
    mem_array<int32_t> oidx(env, static_cast<int64_t>(used) + 1);
    mem_array<V> oval(env, static_cast<int64_t>(used) + 1);
    if (!oidx || !oval) return ZRVERR_NO_MEMORY;
    std::memcpy(oidx.get(), f->row_idx, static_cast<size_t>(used) * sizeof(int32_t));
    std::memcpy(static_cast<void *>(oval.get()), f->row_val, static_cast<size_t>(used) * sizeof(V));
    P at = 0;
    for (int32_t i = 0; i < m; ++i) {
      const P c = f->row_count[i];
      if (c == 0 && x[i] == 0) continue;
      const P from = f->row_start[i];
      f->row_idx[at] = i;
      const P s0 = at + 1;
      for (P t = 0; t < c; ++t) {
        f->row_idx[s0 + t] = oidx[from + t];
        f->row_val[s0 + t] = oval[from + t];
      }
      for (P t = c; t < c + x[i]; ++t) f->row_idx[s0 + t] = -1;
      f->row_start[i] = s0;
      at = s0 + c + x[i];
    }
    for (P t = at; t < used; ++t) f->row_idx[t] = -1;
    w.rend = at;
    work += 4 * static_cast<uint64_t>(used) + 4 * static_cast<uint64_t>(at) + 2 * static_cast<uint64_t>(m);
    // The columns.
    for (int32_t q = 0; q < l; ++q) {
      const int32_t pos = w.count + q;
      list[pos] = b->var[q];
      w.cpiv[pos] = 0;
      w.cmark[pos] = 0;
      int32_t cnt = 0;
      const P hdr = w.cused;
      w.cfile[w.cused++] = pos;
      w.cstart[pos] = w.cused;
      for (int64_t e = b->start[q]; e < b->start[q + 1]; ++e) {
        const int32_t r = b->rows[e];
        const V v = b->vals[e];
        if (!rmarks[r]) {
          w.cfile[w.cused++] = r;
          ++cnt;
        }
        const P s0 = f->row_start[r];
        const P s = s0 + f->row_count[r];
        if (!rmarks[r] && f->row_count[r] > 0 && lu_abs(v) > lu_abs(f->row_val[s0])) {
          f->row_idx[s] = f->row_idx[s0];
          f->row_val[s] = f->row_val[s0];
          f->row_idx[s0] = pos;
          f->row_val[s0] = v;
        } else {
          f->row_idx[s] = pos;
          f->row_val[s] = v;
        }
        ++f->row_count[r];
      }
      if (cnt == 0) {
        // Only U entries: no pattern to keep.
        w.cfile[hdr] = -1;
        w.cused = hdr + 1;
      }
      w.ccount[pos] = cnt;
      w.nact += cnt;
      const int64_t len = length_of(d, b->var[q]);
      ses.nnz += len;
      w.nfill += static_cast<P>(b->start[q + 1] - b->start[q] - len);
      work += 6 * static_cast<uint64_t>(b->start[q + 1] - b->start[q]) + 4;
    }
    for (int32_t i = 0; i < m; ++i) f->row_end[i] = f->row_start[i] + f->row_count[i];
    w.count += l;
    na = w.count;
    f->nnz_basis = f->nnz_running = static_cast<P>(ses.nnz);
    inserted += l;
    b->n = 0;
    b->start[0] = 0;
    rebuild_buckets();
    if (w.observe != nullptr) w.observe(w.observe_ctx, &w, npiv);
    return 0;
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
  // An accepted column's transformed entries go to `out` when given.
  bool judge(transform *x, int32_t j, bool score, bool relaxed, colblock *out) {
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
    if (ok && out != nullptr) {
      int64_t e = out->start[out->n];
      for (int32_t q = 0; q < len; ++q) {
        const int32_t r = x->touched[q];
        if (!(lu_abs(x->dense[r]) > drop)) continue;
        out->rows[e] = r;
        out->vals[e] = x->dense[r];
        ++e;
      }
      out->var[out->n++] = j;
      out->start[out->n] = e;
    }
    for (int32_t q = 0; q < len; ++q) {
      x->mark[x->touched[q]] = 0;
      x->dense[x->touched[q]] = 0;
    }
    work += 2 * static_cast<uint64_t>(len);
    return ok;
  }

  // The candidates that pass the judge, at most `limit`, are inserted into the files in blocks;
  // examined candidates leave `cand`, the others stay in order. Returns the number accepted, or
  // a negative status.
  int32_t append_columns(int32_t *cand, int32_t *ncand, int32_t limit, bool score, bool relaxed) {
    limit = std::min(limit, cap - na);
    if (*ncand <= 0 || limit <= 0) return 0;
    transform x(env, m);
    if (transform_setup(&x) != 0) return -ZRVERR_NO_MEMORY;
    // Block room: the larger of 2m entries and `limit` columns of the files' average length.
    const double avg = static_cast<double>(stored()) / (static_cast<double>(na) + 1);
    const int64_t emax = std::max<int64_t>(
        2 * int64_t{m}, static_cast<int64_t>(std::min(limit * avg, static_cast<double>(stored()) + 8.0 * m)));
    colblock blk(env, limit, emax);
    if (!blk.ok()) return -ZRVERR_NO_MEMORY;
    blk.start[0] = 0;
    int32_t got = 0, k = 0;
    for (; k < *ncand && got < limit; ++k) {
      // A column has at most m transformed entries: insert the block first when they may not fit.
      if (blk.entries() + m > blk.ecap) {
        const int st = insert_block(&blk);
        if (st != 0) return -st;
      }
      if (judge(&x, cand[k], score, relaxed, &blk)) ++got;
    }
    const int st = insert_block(&blk);
    const int32_t rest = *ncand - k;
    std::memmove(cand, cand + k, static_cast<size_t>(rest) * sizeof(int32_t));
    *ncand = rest;
    work += 2 * static_cast<uint64_t>(k);
    if (st != 0) return -st;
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
        (taken > std::max(0.1 * na, 100.0) || static_cast<double>(tlen) > std::max(0.3 * static_cast<double>(stored()), 100.0))) {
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

  // Open rows whose weight reaches the score bound get their covering column (an existing one,
  // else an appended logical): the positions without a pivot leave the files first, then the
  // covers come in as columns of one entry and pivot as singletons in the next run. 0 or 1001.
  int cover_rows(bool honour_weights, const int32_t *except) {
    luwork<V, P> &w = ses.w;
    int st = drop_positions([&](int32_t j) { return w.cpiv[j] == 0; });
    if (st != 0) return st;
    mem_array<int32_t> code(env, m);
    colblock blk(env, m, m);
    if (!code || !blk.ok()) return ZRVERR_NO_MEMORY;
    blk.start[0] = 0;
    find_covers(d, rmarks, code.get());
    for (int32_t i = 0; i < m && na + blk.n < cap; ++i) {
      if (rmarks[i] != 0 || (except != nullptr && except[i] != 0)) continue;
      if (honour_weights && rw[i] < a->score_bound) continue;
      int32_t j = code[i];
      if (j < 0) {
        j = aggr_append_slack_column(lp, i);
        if (j < 0) return ZRVERR_NO_MEMORY;
        vw[j] = rw[i];
      }
      blk.rows[blk.n] = i;
      blk.vals[blk.n] = static_cast<V>(cover_value(j));
      blk.var[blk.n++] = j;
      blk.start[blk.n] = blk.n;
    }
    lu_matrix_of(lp, &A);
    work += 3 * static_cast<uint64_t>(m);
    return insert_block(&blk);
  }

  // The entry of a covering column in its row: a range column's one entry, a logical's
  // coefficient.
  double cover_value(int32_t j) const {
    if (j < d->colswithranges) return d->matval[d->matbeg[j]];
    return d->slackcoef[j - d->colswithranges];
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
    c.budget = std::max<int64_t>(2 * stored(), 5 * static_cast<int64_t>(m));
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

  // The files over the given list; then elimination runs, and while rows are left without a
  // pivot, columns drawn from the reserve, the late list or the short columns are inserted and
  // the elimination goes on. A restart request hands the crash's picks over untransformed.
  int32_t nres = 0;
  int32_t nlate = 0;

  // The draws take columns out of the reserve and late lists in place: their counts follow on
  // every way out, so that a repeated attempt sees each candidate once.
  int run() {
    nres = a->reserve_count != nullptr && a->reserve != nullptr ? *a->reserve_count : 0;
    nlate = a->late_count != nullptr && a->late != nullptr ? *a->late_count : 0;
    const int st = run_lists();
    if (a->reserve_count != nullptr && a->reserve != nullptr) *a->reserve_count = nres;
    if (a->late_count != nullptr && a->late != nullptr) *a->late_count = nlate;
    return st;
  }

  int run_lists() {
    const int32_t *mask = a->row_mask;
    int32_t *res = a->reserve;
    int32_t *late = a->late;
    bool short_ok = a->short_columns != 0;
    bool late_done = false;
    const int32_t small_draw = std::max(100, static_cast<int32_t>(0.3 * m));
    const int32_t large_draw = std::max(1000, static_cast<int32_t>(0.01 * m));
    int st = open_files();
    if (st != 0) return st;
    luwork<V, P> &w = ses.w;
    for (int32_t round = 0;; ++round) {
      // Early draw: a short active list that is mostly pivoted takes reserve columns before the
      // search runs dry (not with large draws).
      w.pause_at = 0;
      if (nres > 0 && a->large_draw == 0 && static_cast<double>(cap - na) > 1.2 * na)
        w.pause_at = static_cast<int32_t>(0.8 * na) + 1;
      st = eliminate();
      if (st != 0) return st;
      // Every round inserts or examines columns from finite lists; the bound only guards against
      // a surprise.
      if (round > 4 * m + 10) break;
      if (w.paused && open > 0) {
        st = drop_positions([&](int32_t j) { return w.cpiv[j] == 0 && w.ccount[j] == 0; });
        if (st != 0) return st;
        const int32_t got = supplement(res, &nres, std::min(cap - na, small_draw), false, false, false);
        if (got < 0) return -got;
        if (a->restart != nullptr && *a->restart) break;
        continue;
      }
      if (open == 0 || (mask != nullptr && nres == 0)) break;
      const int64_t before = inserted;
      if (nres > 0) {
        // Positions left without entries can never pivot: they give their room to drawn columns.
        st = drop_positions([&](int32_t j) { return w.cpiv[j] == 0 && w.ccount[j] == 0; });
        if (st != 0) return st;
        const int32_t budget = std::min(cap - na, a->large_draw ? large_draw : small_draw);
        const int32_t got = supplement(res, &nres, budget, false, a->large_draw != 0, a->large_draw != 0);
        if (got < 0) return -got;
        if (a->restart != nullptr && *a->restart) break;
      }
      if (inserted == before && mask == nullptr && (nlate > 0 || short_ok) && !late_done) {
        late_done = nlate == 0;
        st = cover_rows(true, nullptr);
        if (st != 0) return st;
        if (nlate > 0) {
          const int32_t budget = short_ok ? m : std::min(cap - na, small_draw);
          const int32_t got = supplement(late, &nlate, budget, true, false, true);
          if (got < 0) return -got;
          if (a->restart != nullptr && *a->restart) break;
        } else if (short_ok) {
          const int32_t got = short_draw();
          if (got < 0) return -got;
        }
        if (nlate == 0) late_done = true;
        short_ok = false;
      }
      if (inserted == before) break;
    }
    return 0;
  }

  // Completion: the positions without a pivot leave the files, every open row is pivoted on a
  // covering column of its own (pivot its one entry, empty L column, empty U row), and the
  // files are laid out. `kept` receives the pivoted positions before the covers. Appended
  // logicals of kept positions are dropped and appended again for their rows.
  int complete(int32_t *kept) {
    luwork<V, P> &w = ses.w;
    int st = drop_positions([&](int32_t j) { return w.cpiv[j] == 0; });
    if (st != 0) return st;
    *kept = na;
    mem_array<int32_t> code(env, m);
    if (!code) return ZRVERR_NO_MEMORY;
    int32_t nkeep_app = 0;
    for (int32_t k = 0; k < na; ++k)
      if (list[k] >= d->basecols) code[nkeep_app++] = d->slackrow[list[k] - d->colswithranges];
    splx_drop_added_logicals(lp);
    nkeep_app = 0;
    for (int32_t k = 0; k < na; ++k) {
      if (list[k] < d->basecols) continue;
      const int32_t j = aggr_append_slack_column(lp, code[nkeep_app++]);
      if (j < 0) return ZRVERR_NO_MEMORY;
      list[k] = j;
    }
    find_covers(d, rmarks, code.get());
    for (int32_t i = 0; i < m; ++i) {
      if (rmarks[i] != 0) continue;
      int32_t j = code[i];
      if (j < 0) j = aggr_append_slack_column(lp, i);
      if (j < 0) return ZRVERR_NO_MEMORY;
      if (na >= cap || npiv >= m) return ZRVERR_SINGULAR_BASIS;
      const int32_t b = na++;
      list[b] = j;
      const int32_t k = npiv++;
      f->piv_row[k] = i;
      f->piv_col[k] = b;
      f->rpivot[k] = 1 / static_cast<V>(cover_value(j));
      f->l_start[k] = w.ltop + 1;
      f->l_end[k] = 0;
      rmarks[i] = 1;
      w.cpiv[b] = 1;
      w.ccount[b] = 0;
      // The open row's entries belonged to dropped positions.
      if (f->row_count[i] != 0) {
        f->row_idx[f->row_start[i] - 1] = -1;
        for (P s = f->row_start[i]; s < f->row_start[i] + f->row_count[i]; ++s) f->row_idx[s] = -1;
        f->row_count[i] = 0;
      }
      ++ses.nnz;
    }
    lu_matrix_of(lp, &A);
    w.count = na;
    w.npiv = npiv;
    w.nrpivot = npiv;
    open = 0;
    work += 4 * static_cast<uint64_t>(m);
    if (npiv != m || na != m) return ZRVERR_SINGULAR_BASIS;
    f->nnz_basis = f->nnz_running = static_cast<P>(ses.nnz);
    return S::lay_out(&ses, &args);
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
  mem_array<double> vw(env, int64_t{ncols} + 3 * int64_t{m} + 1), rw0(env, a->row_weights == nullptr ? m : 1, true);
  mem_array<double> sc(env, a->scores == nullptr ? int64_t{ncols} + 3 * int64_t{m} + 1 : 1);
  if (!list || !srow || !vw || !rw0 || !sc) return ZRVERR_NO_MEMORY;
  for (int32_t k = 0; k < nappend0; ++k) srow[k] = d->slackrow[d->basecols - d->colswithranges + k];
  for (int32_t j = 0; j < ncols; ++j) vw[j] = a->var_weights != nullptr ? a->var_weights[j] : 1.0;
  for (int64_t j = ncols; j < int64_t{ncols} + 3 * int64_t{m}; ++j) vw[j] = 1.0;
  if (a->scores == nullptr) {
    for (int64_t j = 0; j < int64_t{ncols} + 3 * int64_t{m}; ++j) sc[j] = 1.0;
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
  // An empty active list reaches the draws before any trial factorization sets the matrix view.
  lu_matrix_of(lp, &s.A);
  const bool had_restart = a->restart != nullptr && *a->restart == 0;
  int st = s.run();
  auto restore_appended = [&]() {
    d->curcols = curcols0;
    for (int32_t k = 0; k < nappend0; ++k) {
      d->slackrow[d->basecols - d->colswithranges + k] = srow[k];
      d->slackcoef[d->basecols - d->colswithranges + k] = 1.0;
    }
  };
  // The files are given up without a layout (the factor is left invalid).
  auto give_up = [&](int status) {
    s.args.trial = 1;
    return lusteps<V, P>::close_files(&s.ses, &s.args, status);
  };
  int32_t kept = 0;
  if (st == 0 && a->restart != nullptr && *a->restart) {
    // The caller runs the call again with the longer list.
    const int32_t n = std::min(s.na, std::max(a->capacity, na0));
    for (int32_t k = 0; k < n; ++k) a->active[k] = list[k];
    *a->active_count = n;
    give_up(0);
    mem_env_free(env, &s.markblock);
    factor_discard_rec(env, f);
    tick_charge(tc, s.work);
    return 0;
  }
  if (a->trial_list != nullptr)
    std::memcpy(a->trial_list, list.get(), static_cast<size_t>(std::max(s.na, 0)) * sizeof(int32_t));
  if (st == 0 && a->row_mask != nullptr) {
    // A partial factorization: the marks and the pivot count are wanted, and the trial's steps
    // stay in the factor's arrays for the caller.
    kept = s.npiv;
    if (a->marks != nullptr) {
      for (int32_t i = 0; i < m; ++i) a->marks[i] = s.rmarks[i] != 0 ? 1 : 0;
    }
    if (a->pivots_out != nullptr) *a->pivots_out = kept;
    give_up(0);
    mem_env_free(env, &s.markblock);
    factor_discard_rec(env, f);
    tick_charge(tc, s.work);
    return 0;
  }
  if (st == 0 && a->marks != nullptr) {
    // The rows the candidates covered, before logicals cover the rest.
    for (int32_t i = 0; i < m; ++i) a->marks[i] = s.rmarks[i] != 0 ? 1 : 0;
  }
  if (st == 0) st = s.complete(&kept);
  // Pivot spread of the factor against the threshold.
  if (st == 0 && (a->spread_out != nullptr || had_restart)) {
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
  // The spread was judged above; the core's own verdict is not wanted.
  st = lusteps<V, P>::close_files(&s.ses, &s.args, st);
  mem_env_free(env, &s.markblock);
  if (st == 0) {
    for (int32_t k = 0; k < m; ++k) a->active[k] = list[k];
    *a->active_count = m;
    if (a->pivots_out != nullptr) *a->pivots_out = kept;
    f->valid = 1;
  } else {
    factor_discard_rec(env, f);
    restore_appended();
    // The columns drawn in stay in the active list for a repeated attempt (the logical columns
    // this call appended are gone again).
    const int32_t room = std::max(a->capacity, na0);
    int32_t n = 0;
    for (int32_t k = 0; k < s.na && n < room; ++k)
      if (list[k] < curcols0) a->active[n++] = list[k];
    *a->active_count = n;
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
