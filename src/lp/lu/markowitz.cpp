// The sparse phase: Markowitz pivots with a threshold test over count buckets, one elimination
// step after another, until every row has a pivot, the rest is dense enough for the dense kernel,
// or no acceptable pivot is left.
#include <algorithm>

#include "core/env/env.h"
#include "core/envlife/limits.h"
#include "core/params/params.h"
#include "core/envlife/limits.h"
#include "core/env/ticks.h"
#include "lp/lu/luwork.h"

namespace {

template <class V, class P> V entry_of(const factorrec<V, P> *f, int32_t r, int32_t c, uint64_t *work) {
  P s = f->row_start[r];
  while (f->row_idx[s] != c) ++s;
  *work += static_cast<uint64_t>(s - f->row_start[r]) + 1;
  return f->row_val[s];
}

// The pivot of one step: singletons first, then counts 2, 3, ... with the Markowitz cost
// (rows - 1)(columns - 1), the threshold test against the row's head and the two-candidate stop.
template <class V, class P> bool search(luwork<V, P> *w, int32_t *pr, int32_t *pc, V *pv, uint64_t *work) {
  factorrec<V, P> *f = w->f;
  const int32_t m = w->m;
  const V tol = static_cast<V>(w->pivot_tol);
  const V u = static_cast<V>(w->threshold);
  for (int32_t c = w->chead[1]; c >= 0;) {
    const int32_t next = w->cnode[c].next;
    const int32_t r = w->cfile[w->cstart[c]];
    const V a = entry_of(f, r, c, work);
    *work += 2;
    if (lu_abs(a) > tol) {
      *pr = r;
      *pc = c;
      *pv = a;
      return true;
    }
    lu_bucket_retire(w->cnode, w->chead, c, 1, m);
    c = next;
  }
  for (int32_t r = w->rhead[1]; r >= 0;) {
    const int32_t next = w->rnode[r].next;
    const P s = f->row_start[r];
    *work += 6;
    if (lu_abs(f->row_val[s]) > tol) {
      *pr = r;
      *pc = f->row_idx[s];
      *pv = f->row_val[s];
      return true;
    }
    lu_bucket_retire(w->rnode, w->rhead, r, 1, w->max);
    r = next;
  }
  double bestcost = 1e75;
  V bestmag = 0;
  int32_t ncand = 0;
  const int32_t cap = m < 32767 ? m : 32767;
  auto consider = [&](int32_t r, int32_t c, V a, V head, double cost, bool *viable) {
    const V x = lu_abs(a);
    if (u * head > x) return;
    const bool better = cost < bestcost || (cost == bestcost && x > bestmag);
    if (better) {
      if (tol > x) return;
      bestcost = cost;
      bestmag = x;
      *pr = r;
      *pc = c;
      *pv = a;
    }
    *viable = true;
  };
  for (int32_t i = 2; i <= cap; ++i) {
    const double i1 = i - 1;
    for (int32_t c = w->chead[i]; c >= 0;) {
      const int32_t next = w->cnode[c].next;
      bool viable = false;
      const P cs = w->cstart[c];
      for (P s = cs; s < cs + w->ccount[c]; ++s) {
        const int32_t r = w->cfile[s];
        const V a = entry_of(f, r, c, work);
        consider(r, c, a, lu_abs(f->row_val[f->row_start[r]]), (f->row_count[r] - 1) * i1, &viable);
      }
      *work += static_cast<uint64_t>(w->ccount[c]) + 1;
      if (!viable) lu_bucket_retire(w->cnode, w->chead, c, i, m);
      ++ncand;
      if (i1 * i1 >= bestcost || (ncand >= 2 && bestcost < 1e75)) return true;
      c = next;
    }
    if (i > w->max) continue;
    for (int32_t r = w->rhead[i]; r >= 0;) {
      const int32_t next = w->rnode[r].next;
      bool viable = false;
      const P s0 = f->row_start[r];
      const V head = lu_abs(f->row_val[s0]);
      for (P s = s0; s < s0 + f->row_count[r]; ++s) {
        const int32_t c = f->row_idx[s];
        consider(r, c, f->row_val[s], head, (w->ccount[c] - 1) * i1, &viable);
      }
      *work += static_cast<uint64_t>(f->row_count[r]) + 1;
      if (!viable) lu_bucket_retire(w->rnode, w->rhead, r, i, w->max);
      ++ncand;
      if (i * i1 >= bestcost || (ncand >= 2 && bestcost < 1e75)) return true;
      r = next;
    }
  }
  // Buckets used up: the best candidate met, if any.
  return bestcost < 1e75;
}

// The first item of the first non-empty bucket from `from` up to `max`, or -1.
inline int32_t first_in_buckets(const int32_t *heads, int32_t from, int32_t max, int32_t *bucket, uint64_t *work) {
  for (int32_t i = from; i <= max; ++i) {
    if (heads[i] >= 0) {
      *bucket = i;
      *work += static_cast<uint64_t>(i - from) + 1;
      return heads[i];
    }
  }
  *work += static_cast<uint64_t>(max - from) + 1;
  *bucket = max + 1;
  return -1;
}

// The weighted search of the selecting mode. Singleton lines are resolved among the singletons
// that share their line (column singletons by the largest variable weight, row singletons by the
// smallest row weight); otherwise the smallest Markowitz cost wins, equal costs going to the
// larger variable weight minus row weight (the first found on equal scores). Lines without an
// acceptable entry are retired until the sparse phase ends.
template <class V, class P> bool search_weighted(luwork<V, P> *w, int32_t *pr, int32_t *pc, V *pv, uint64_t *work) {
  factorrec<V, P> *f = w->f;
  const int32_t m = w->m;
  const V tol = static_cast<V>(w->pivot_tol);
  const V u = static_cast<V>(w->threshold);
  const double *rw = w->row_w;
  const double *vw = w->var_w;
  const int32_t *var = w->positions;
  auto head_abs = [&](int32_t r) { return lu_abs(f->row_val[f->row_start[r]]); };
  // Column singleton t: among the singleton columns of its row, the acceptable one with the
  // largest variable weight above *S.
  auto col_single = [&](int32_t t, double *S) {
    const int32_t r = w->cfile[w->cstart[t]];
    const P s0 = f->row_start[r];
    const P e = s0 + f->row_count[r];
    V big = 0;
    for (P s = s0; s < e; ++s)
      if (w->ccount[f->row_idx[s]] == 1 && lu_abs(f->row_val[s]) > big) big = lu_abs(f->row_val[s]);
    const V tau = std::max(u * big, tol);
    bool got = false;
    for (P s = s0; s < e; ++s) {
      const int32_t j = f->row_idx[s];
      if (w->ccount[j] != 1 || lu_abs(f->row_val[s]) < tau || lu_abs(f->row_val[s]) == 0) continue;
      const double sc = vw[var[j]];
      if (sc > *S) {
        *S = sc;
        *pr = r;
        *pc = j;
        *pv = f->row_val[s];
        got = true;
      }
    }
    *work += 6 * static_cast<uint64_t>(e - s0);
    return got;
  };
  // Row singleton r: among the singleton rows of its column, the acceptable one with the
  // smallest row weight (score -weight above *S).
  auto row_single = [&](int32_t r, double *S) {
    const int32_t c = f->row_idx[f->row_start[r]];
    const P cs = w->cstart[c];
    const P ce = cs + w->ccount[c];
    V big = 0;
    for (P s = cs; s < ce; ++s) {
      const int32_t i = w->cfile[s];
      if (f->row_count[i] == 1 && head_abs(i) > big) big = head_abs(i);
    }
    const V tau = std::max(u * big, tol);
    bool got = false;
    for (P s = cs; s < ce; ++s) {
      const int32_t i = w->cfile[s];
      if (f->row_count[i] != 1 || head_abs(i) < tau || head_abs(i) == 0) continue;
      const double sc = -rw[i];
      if (sc > *S) {
        *S = sc;
        *pr = i;
        *pc = c;
        *pv = f->row_val[f->row_start[i]];
        got = true;
      }
    }
    *work += 6 * static_cast<uint64_t>(ce - cs);
    return got;
  };
  *pr = -1;
  *pc = -1;
  for (int32_t t = w->chead[1]; t >= 0; t = w->chead[1]) {
    double S = -1e75;
    if (col_single(t, &S)) return true;
    lu_bucket_retire(w->cnode, w->chead, t, 1, m);
    *work += 2;
  }
  for (int32_t r = w->rhead[1]; r >= 0; r = w->rhead[1]) {
    double S = -1e75;
    if (row_single(r, &S)) return true;
    lu_bucket_retire(w->rnode, w->rhead, r, 1, w->max);
    *work += 6;
  }
  double K = 1e75, S = -1e75;
  int32_t tb = 0, rb = 0;
  int32_t t = first_in_buckets(w->chead, 2, m, &tb, work);
  int32_t r = first_in_buckets(w->rhead, 2, w->max, &rb, work);
  auto consider = [&](int32_t i, int32_t j, V a, double cost) {
    const double sc = vw[var[j]] - rw[i];
    if (cost < K || (cost == K && sc > S)) {
      K = cost;
      S = sc;
      *pr = i;
      *pc = j;
      *pv = a;
    }
  };
  for (int32_t n = 0;; ++n) {
    if (n >= 2 && K < 1e75) return true;
    if (r < 0 && t < 0) return K < 1e75;
    const double sigc = t >= 0 ? 1.0 / tb : 0.0;
    const double sigr = r >= 0 ? 1.0 / rb : 0.0;
    if (t >= 0 && sigc >= sigr) {
      const int32_t D = w->ccount[t];
      bool any = false;
      const P cs = w->cstart[t];
      for (P s = cs; s < cs + D; ++s) {
        const int32_t i = w->cfile[s];
        const V h = head_abs(i);
        if (!(h > tol)) continue;
        const V a = entry_of(f, i, t, work);
        const V x = lu_abs(a);
        if (x < tol || x < u * h || x == 0) continue;
        any = true;
        consider(i, t, a, static_cast<double>(D - 1) * (f->row_count[i] - 1));
      }
      *work += static_cast<uint64_t>(D) + 1;
      if (any) {
        const int32_t nx = w->cnode[t].next;
        if (nx >= 0) {
          t = nx;
        } else {
          t = first_in_buckets(w->chead, tb + 1, m, &tb, work);
        }
      } else {
        lu_bucket_retire(w->cnode, w->chead, t, D, m);
        t = first_in_buckets(w->chead, 2, m, &tb, work);
      }
      if (K <= static_cast<double>(D - 1) * (D - 1)) return true;
    } else {
      const int32_t D = f->row_count[r];
      const V h = head_abs(r);
      bool any = false;
      if (h > tol) {
        const V lim = std::max(h, tol) * u;
        const P s0 = f->row_start[r];
        for (P s = s0; s < s0 + D; ++s) {
          const V x = lu_abs(f->row_val[s]);
          if (x < lim || x == 0) continue;
          any = true;
          const int32_t j = f->row_idx[s];
          consider(r, j, f->row_val[s], static_cast<double>(w->ccount[j] - 1) * (D - 1));
        }
        *work += static_cast<uint64_t>(D) + 1;
      }
      if (any) {
        const int32_t nx = w->rnode[r].next;
        if (nx >= 0) {
          r = nx;
        } else {
          r = first_in_buckets(w->rhead, rb + 1, w->max, &rb, work);
        }
      } else {
        lu_bucket_retire(w->rnode, w->rhead, r, D, w->max);
        r = first_in_buckets(w->rhead, 2, w->max, &rb, work);
      }
      if (K <= static_cast<double>(D) * (D - 1)) return true;
    }
  }
}

template <class V, class P> void put_back_retired(luwork<V, P> *w, uint64_t *work) {
  const int32_t cr = w->m + 1;
  for (int32_t c = w->chead[cr]; c >= 0;) {
    const int32_t next = w->cnode[c].next;
    if (!w->cpiv[c]) {
      w->cnode[c].index = c;
      lu_bucket_push(w->cnode, w->chead, c, w->ccount[c]);
      *work += 2;
    }
    c = next;
  }
  const int32_t rr = w->max + 1;
  for (int32_t r = w->rhead[rr]; r >= 0;) {
    const int32_t next = w->rnode[r].next;
    if (!w->rpiv[r]) {
      w->rnode[r].index = r;
      lu_bucket_push(w->rnode, w->rhead, r, w->f->row_count[r]);
      *work += 2;
    }
    r = next;
  }
}

}  // namespace

template <class V, class P> int lusteps<V, P>::markowitz_pivots(luwork<V, P> *w) {
  factorrec<V, P> *f = w->f;
  const int32_t m = w->m;
  // The fill counter runs on from the files' opening: the selecting factorization calls this
  // again after inserting columns.
  for (int32_t j = 0; j < w->count; ++j) w->cmark[j] = 0;
  const int poll = factor_param_int(w->env, PARAM_h1137, 0);
  uint64_t work = static_cast<uint64_t>(w->count) / 2 + 3 * static_cast<uint64_t>(w->nact);
  // The dense kernel takes over only a square rest: as many positions left as rows.
  const bool dense_ok = w->row_mask == nullptr && w->count == m && w->row_w == nullptr;
  int st = 0;
  int32_t k = w->npiv;
  w->paused = 0;
  for (; k < m; ++k) {
    if (w->pause_at > 0 && k >= w->pause_at) {
      // The selecting factorization draws columns early, then calls again.
      w->paused = 1;
      break;
    }
    if (poll == 1 && w->env != nullptr) {
      st = env_check_abort(w->env);
      if (st != 0) {
        w->npiv = k;
        w->ticks += work;
        return st;
      }
    }
    const double n = m - k;
    if (dense_ok && static_cast<double>(w->nact) > f->dense_ratio * n * n + 1e-10) break;
    int32_t r = -1, c = -1;
    V p = 0;
    const bool found = w->row_w != nullptr ? search_weighted(w, &r, &c, &p, &work) : search(w, &r, &c, &p, &work);
    if (!found) {
      w->npiv = k;
      w->ticks += work;
      return ZRVERR_SINGULAR_BASIS;
    }
    // Record the pivot; make room for its L column below the row file.
    f->piv_row[k] = r;
    f->piv_col[k] = c;
    w->rpiv[r] = 1;
    w->cpiv[c] = 1;
    const int32_t cc = w->ccount[c];
    f->l_start[k] = w->ltop - cc + 2;
    if (f->l_start[k] < w->rend) {
      compress_row_file(w);
      if (0.2 * static_cast<double>(f->row_cap) > static_cast<double>(f->l_start[k] - w->rend)) {
        if (grow_row_file(w, k - 1, w->rend - f->l_start[k]) != 0) {
          w->npiv = k;
          w->ticks += work;
          return ZRVERR_NO_MEMORY;
        }
        f->l_start[k] = w->ltop - cc + 2;
      }
      if (f->l_start[k] < w->rend) {
        w->npiv = k;
        w->ticks += work;
        return ZRVERR_NO_MEMORY;
      }
    }
    f->l_end[k] = cc - 1;  // L column length until the layout
    const V rp = 1 / p;
    f->rpivot[k] = rp;
    w->nrpivot = k + 1;
    lu_pivq_unlink_range(w->cstart[c], w->cstart[c] + cc, f->row_count, w->cfile, w->rnode, w->rhead, w->t);
    const P rs = f->row_start[r];
    lu_pivq_unlink_range(rs, rs + f->row_count[r], w->ccount, f->row_idx, w->cnode, w->chead, w->t);
    // The pivot leaves its row; the rest becomes the U row of the step.
    P q = rs;
    while (f->row_idx[q] != c) ++q;
    const P last = rs + f->row_count[r] - 1;
    f->row_idx[q] = f->row_idx[last];
    f->row_val[q] = f->row_val[last];
    f->row_idx[last] = -1;
    const int32_t ucount = --f->row_count[r];
    if (ucount == 0) f->row_idx[rs - 1] = -1;
    w->nact -= ucount + cc;
    w->work += ucount + cc;
    for (P s = rs; s < rs + ucount; ++s) {
      const int32_t j = f->row_idx[s];
      const V a = f->row_val[s];
      w->dwork[j] = a;
      f->row_val[s] = a * rp;
      w->cmark[j] = 1;
      const P js = w->cstart[j];
      const P jl = js + w->ccount[j] - 1;
      P t = js;
      while (w->cfile[t] != r) ++t;
      work += static_cast<uint64_t>(t - js) + 1;
      w->cfile[t] = w->cfile[jl];
      w->cfile[jl] = -1;
      --w->ccount[j];
    }
    work += 17 + 11 * static_cast<uint64_t>(ucount);
    st = eliminate_pivot(w, r, c, rp, k, ucount);
    if (st != 0) break;
    // Re-bucket the rows of the L column and the columns of the U row.
    const P ls = f->l_start[k];
    if (w->rhead[w->max + 1] >= 0) {
      lu_pivq_move_range(ls, ls + cc - 1, f->row_count, f->row_idx, w->rnode, w->rhead, w->max, 'r', w->t);
    } else {
      lu_pivq_relink_range(ls, ls + cc - 1, f->row_count, f->row_idx, w->rnode, w->rhead, w->t);
    }
    const P us = f->row_start[r];
    for (P s = us; s < us + ucount; ++s) {
      const int32_t j = f->row_idx[s];
      w->cmark[j] = 0;
      if (w->ccount[j] == 0) w->cfile[w->cstart[j] - 1] = -1;
    }
    if (w->chead[m + 1] >= 0) {
      lu_pivq_move_range(us, us + ucount, w->ccount, f->row_idx, w->cnode, w->chead, m, 'c', w->t);
    } else {
      lu_pivq_relink_range(us, us + ucount, w->ccount, f->row_idx, w->cnode, w->chead, w->t);
    }
    if (w->observe != nullptr) w->observe(w->observe_ctx, w, k + 1);
  }
  w->npiv = k;
  put_back_retired(w, &work);
  w->ticks += work;
  return st;
}

#define ZRV_LU_MARKOWITZ(V, P) template int lusteps<V, P>::markowitz_pivots(luwork<V, P> *);
ZRV_LU_FOR_VARIANTS(ZRV_LU_MARKOWITZ)
