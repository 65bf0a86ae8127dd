// One elimination step of the sparse phase: the pivot column leaves every other active row,
// which is updated with the scaled pivot row, loses its tiny results and gains its fill-ins in
// both files; each updated row keeps its largest entry first.
#include <algorithm>

#include "core/env/env.h"
#include "core/env/ticks.h"
#include "lp/lu/luwork.h"

namespace {

template <class V, class P> void column_remove(luwork<V, P> *w, int32_t j, int32_t i) {
  const P s = w->cstart[j];
  const P last = s + w->ccount[j] - 1;
  P t = s;
  while (w->cfile[t] != i) ++t;
  w->ticks += static_cast<uint64_t>(t - s) + 2;
  w->cfile[t] = w->cfile[last];
  w->cfile[last] = -1;
  --w->ccount[j];
}

// Adds row i to column j's list: in place, one slot left, at the end of the file, or by moving
// the column to the end with one spare slot.
template <class V, class P> int column_add(luwork<V, P> *w, int32_t j, int32_t i) {
  using S = lusteps<V, P>;
  P s = w->cstart[j];
  const P n = w->ccount[j];
  const P e = s + n;
  if (e < w->cused && w->cfile[e] == -1) {
    w->cfile[e] = i;
  } else if (s >= 3 && w->cfile[s - 2] == -1) {
    for (P t = s - 1; t < e; ++t) w->cfile[t - 1] = w->cfile[t];
    w->cfile[e - 1] = i;
    w->cstart[j] = s - 1;
    w->ticks += static_cast<uint64_t>(n) + 1;
  } else if (e >= w->cused) {
    if (w->ccap - w->cused < 1) {
      S::compress_column_file(w, 1);
      if (0.2 * static_cast<double>(w->ccap) > static_cast<double>(w->ccap - w->cused - 1) &&
          S::grow_column_file(w, w->cused - w->ccap + 1) != 0)
        return ZRVERR_NO_MEMORY;
    }
    w->cfile[w->cused++] = i;
  } else {
    if (w->ccap - w->cused - n < 3) {
      S::compress_column_file(w, n + 2);
      if (0.2 * static_cast<double>(w->ccap) > static_cast<double>(w->ccap - w->cused - n - 3) &&
          S::grow_column_file(w, w->cused + n - w->ccap + 3) != 0)
        return ZRVERR_NO_MEMORY;
    }
    s = w->cstart[j];
    int32_t *cf = w->cfile;
    const P u = w->cused;
    cf[u] = j;
    for (P t = 0; t < n; ++t) cf[u + 1 + t] = cf[s + t];
    cf[u + 1 + n] = i;
    cf[u + 2 + n] = -1;
    for (P t = s - 1; t < s + n; ++t) cf[t] = -1;
    w->cstart[j] = u + 1;
    w->cused = u + n + 3;
    w->ticks += 2 * static_cast<uint64_t>(n) + 4;
  }
  ++w->ccount[j];
  return 0;
}

template <class V, class P> void swap_head(factorrec<V, P> *f, P start, P at) {
  if (at == start) return;
  std::swap(f->row_idx[start], f->row_idx[at]);
  std::swap(f->row_val[start], f->row_val[at]);
}

template <class V, class P> void rescan_head(luwork<V, P> *w, P start, P cnt) {
  factorrec<V, P> *f = w->f;
  P bp = start;
  V bv = lu_abs(f->row_val[start]);
  for (P s = start + 1; s < start + cnt; ++s) {
    const V x = lu_abs(f->row_val[s]);
    if (x > bv) {
      bv = x;
      bp = s;
    }
  }
  w->ticks += static_cast<uint64_t>(cnt);
  swap_head(f, start, bp);
}

// Room for the row's fill-ins: in place, shifted left into free slots, or moved to the end of
// the row file (compressed or grown first when it does not fit below L). 0 or 1001.
template <class V, class P>
int make_room(luwork<V, P> *w, int32_t i, int32_t k, P *startp, P cnt, P oldcnt, P nfill, bool *atend) {
  using S = lusteps<V, P>;
  factorrec<V, P> *f = w->f;
  P start = *startp;
  const P need = cnt + nfill;
  const P ext = start + oldcnt;
  if (nfill == 1) return 0;
  if (w->grow_in_place) {
    if (ext != w->rend) {
      P after = 0;
      while (after < nfill && ext + after < w->rend && f->row_idx[ext + after] == -1) ++after;
      if (after >= nfill) return 0;
      if (start - 2 >= 0 && f->row_idx[start - 2] == -1) {
        P before = 0;
        for (P s = start - 2; s >= 1 && f->row_idx[s] == -1 && after + before < nfill; --s) ++before;
        if (after + before >= nfill) {
          const P sh = nfill - after;
          for (P t = 0; t <= cnt; ++t) {
            f->row_idx[start - 1 - sh + t] = f->row_idx[start - 1 + t];
            f->row_val[start - 1 - sh + t] = f->row_val[start - 1 + t];
          }
          for (P s = start + cnt - sh; s < start + cnt; ++s) f->row_idx[s] = -1;
          *startp = start - sh;
          w->ticks += 2 * static_cast<uint64_t>(cnt) + 2;
          return 0;
        }
      }
    }
  }
  // To the end of the row file.
  if (need >= f->l_start[k] - w->rend) {
    P total = 0;
    for (int32_t r = 0; r < w->m; ++r) total += f->row_count[r];
    if (!w->grow_in_place || static_cast<double>(f->l_start[k]) * (1 / 1.3) > static_cast<double>(total + k)) {
      // The row's vacated tail stays inside its segment (its stored count is still the old one).
      S::compress_row_file(w);
      w->compressed = 1;
      start = f->row_start[i];
      for (P s = start + cnt; s < start + oldcnt; ++s) f->row_idx[s] = -1;
    }
    if (static_cast<double>(f->l_start[k] - w->rend - need - 1) < 0.2 * static_cast<double>(f->row_cap)) {
      if (S::grow_row_file(w, k, need + w->rend - f->l_start[k] + 1) != 0) return ZRVERR_NO_MEMORY;
    }
    if (w->rend + need + 1 > f->l_start[k]) return ZRVERR_NO_MEMORY;
  }
  const P to = w->rend;
  f->row_idx[to] = i;
  for (P t = 0; t < cnt; ++t) {
    f->row_idx[to + 1 + t] = f->row_idx[start + t];
    f->row_val[to + 1 + t] = f->row_val[start + t];
  }
  for (P s = start - 1; s < start + cnt; ++s) f->row_idx[s] = -1;
  *startp = to + 1;
  w->rend = to + 1 + need;
  *atend = true;
  w->ticks += 2 * static_cast<uint64_t>(cnt) + 2;
  return 0;
}

}  // namespace

template <class V, class P>
int lusteps<V, P>::eliminate_pivot(luwork<V, P> *w, int32_t r, int32_t c, V rp, int32_t k, int32_t ucount) {
  using T = lutraits<V, P>;
  factorrec<V, P> *f = w->f;
  const V drop = T::drop;
  const V slack = static_cast<V>(1e-10);
  int32_t nw = 0;
  {
    const P cs = w->cstart[c];
    const P ce = cs + w->ccount[c];
    for (P s = cs; s < ce; ++s) {
      const int32_t i = w->cfile[s];
      if (i != r) w->wlist[nw++] = i;
      w->cfile[s] = -1;
    }
    w->cfile[cs - 1] = -1;
  }
  w->compressed = 0;
  uint64_t work = 32 * static_cast<uint64_t>(nw);
  // Growth factor of the step (selecting mode): how much it enlarged entries above the small
  // bound, the pivot's own size counted for every row it reaches.
  const bool record = w->scores != nullptr;
  const V small = static_cast<V>(w->pivot_tol);
  V growth = 1;
  auto grow = [&](V x) {
    if (x > growth) growth = x;
  };
  enum { head_removed, head_updated, head_kept };
  for (int32_t wi = 0; wi < nw; ++wi) {
    const int32_t i = w->wlist[wi];
    P start = f->row_start[i];
    const P oldcnt = f->row_count[i];
    P cnt = oldcnt;
    P q = start;
    while (f->row_idx[q] != c) ++q;
    work += static_cast<uint64_t>(q - start) + 1;
    int state;
    V best;
    V headbound = 0;
    P bestoff = -1;
    const V headabs = lu_abs(f->row_val[start]);
    if (q == start) {
      state = head_removed;
      best = drop;
      headbound = headabs - slack;
    } else if (w->cmark[f->row_idx[start]]) {
      state = head_updated;
      best = drop;
      headbound = headabs - slack;
    } else {
      state = head_kept;
      best = headabs + slack;
      bestoff = 0;
    }
    const V mu = -f->row_val[q] * rp;
    if (record && lu_abs(f->row_val[q]) > small) {
      const V p = lu_abs(1 / rp);
      grow(p);
      grow(1 / p);
    }
    f->row_idx[w->ltop] = i;
    f->row_val[w->ltop] = mu;
    --w->ltop;
    const P last = start + cnt - 1;
    f->row_idx[q] = f->row_idx[last];
    f->row_val[q] = f->row_val[last];
    f->row_idx[last] = -1;
    --cnt;
    // Update the row with the pivot row; drop what falls below the tolerance.
    int32_t met = 0;
    P ndrop = 0;
    P out = start;
    P s = start;
    const P end = start + cnt;
    for (; s < end; ++s) {
      const int32_t j = f->row_idx[s];
      V a = f->row_val[s];
      if (w->cmark[j]) {
        const V before = a;
        a += w->dwork[j] * mu;
        if (record && lu_abs(before) > small && lu_abs(a) > small) {
          grow(lu_abs(a) / lu_abs(before));
          grow(lu_abs(before) / lu_abs(a));
        }
        w->cmark[j] = 0;
        ++met;
        const V x = lu_abs(a);
        // Offsets count kept entries: they stay right while dropped entries close the gaps.
        if (x > best) {
          best = x;
          bestoff = out - start;
        } else if (x < drop) {
          column_remove(w, j, i);
          ++ndrop;
          continue;
        }
      }
      f->row_idx[out] = j;
      f->row_val[out] = a;
      ++out;
      if (ndrop == 0 && met == ucount) {
        ++s;
        out = end;
        break;
      }
    }
    work += static_cast<uint64_t>(s - start);
    for (P t = out; t < end; ++t) f->row_idx[t] = -1;
    cnt = out - start;
    if (w->growth_limit > 0 && static_cast<double>(best) > w->growth_limit) {
      f->row_count[i] = static_cast<int32_t>(cnt);
      w->ticks += work;
      return ZRVERR_INTERNAL_ILL_CONDITIONED;
    }
    const P nf = ucount - met;
    w->nact += nf - ndrop;
    w->nfill += nf - ndrop;
    w->work += static_cast<double>(cnt);
    const P us = f->row_start[r];
    if (nf == 0) {
      for (P t = us; t < us + ucount; ++t) w->cmark[f->row_idx[t]] = 1;
      if (cnt == 0) {
        f->row_idx[start - 1] = -1;
        f->row_count[i] = 0;
        continue;
      }
    } else {
      bool atend = false;
      f->row_count[i] = static_cast<int32_t>(oldcnt);
      const int st = make_room(w, i, k, &start, cnt, oldcnt, nf, &atend);
      if (st != 0) {
        f->row_start[i] = start;
        f->row_count[i] = static_cast<int32_t>(cnt);
        w->ticks += work;
        return st;
      }
      const P us2 = f->row_start[r];
      for (P t = us2; t < us2 + ucount; ++t) {
        const int32_t j = f->row_idx[t];
        if (!w->cmark[j]) {
          w->cmark[j] = 1;
          continue;
        }
        const V v = w->dwork[j] * mu;
        if (record && lu_abs(v) > small) {
          grow(lu_abs(v));
          grow(1 / lu_abs(v));
        }
        if (lu_abs(v) < drop) {
          --w->nact;
          --w->nfill;
          if (atend) --w->rend;
          continue;
        }
        f->row_idx[start + cnt] = j;
        f->row_val[start + cnt] = v;
        if (column_add(w, j, i) != 0) {
          f->row_start[i] = start;
          f->row_count[i] = static_cast<int32_t>(cnt);
          w->ticks += work;
          return ZRVERR_NO_MEMORY;
        }
        ++cnt;
        if (lu_abs(v) > best) {
          best = lu_abs(v);
          bestoff = cnt - 1;
        }
      }
      work += 16 * static_cast<uint64_t>(ucount);
      if (cnt == 0) {
        f->row_idx[start - 1] = -1;
        f->row_start[i] = start;
        f->row_count[i] = 0;
        continue;
      }
    }
    // The row's largest entry to its head. A head that was neither removed nor updated stays
    // first through the drops, so only a larger updated entry or fill-in can take its place.
    if (w->compressed || (ndrop > 0 && state != head_kept)) {
      rescan_head(w, start, cnt);
    } else if (state == head_kept) {
      swap_head(f, start, start + bestoff);
    } else if (bestoff < 0) {
      rescan_head(w, start, cnt);
    } else if (best > headbound) {
      swap_head(f, start, start + bestoff);
    } else {
      P bp = start + bestoff;
      V bv = best;
      for (P t = start; t < start + cnt; ++t) {
        if (w->cmark[f->row_idx[t]]) continue;
        const V x = lu_abs(f->row_val[t]);
        if (x > bv) {
          bv = x;
          bp = t;
        }
      }
      work += static_cast<uint64_t>(cnt);
      swap_head(f, start, bp);
    }
    f->row_start[i] = start;
    f->row_count[i] = static_cast<int32_t>(cnt);
  }
  if (record) w->scores[w->positions[c]] = static_cast<double>(growth);
  w->ticks += work;
  return 0;
}

#define ZRV_LU_ELIM(V, P) template int lusteps<V, P>::eliminate_pivot(luwork<V, P> *, int32_t, int32_t, V, int32_t, int32_t);
ZRV_LU_FOR_VARIANTS(ZRV_LU_ELIM)
