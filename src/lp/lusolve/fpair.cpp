// Two-vector FTRAN of the dual simplex's steepest-edge update: alpha = inv(B) a and
// tau = inv(B) rho in one pass over L, the etas and U, tau delivered only where alpha is non-zero.
// A dense way (full-length L sweeps), a listed way (the pattern of alpha tracked) and a
// hypersparse way (min-heap over L, max-heap over U, hand-overs to full-length sweeps). The spike
// of a stays in the factor object for the update.
#include <algorithm>
#include <cmath>

#include "core/env/ticks.h"
#include "lp/lusolve/lusolve.h"
#include "lp/lusolve/terms.h"
#include "lp/splx/splx.h"

using namespace lusolve_terms;

namespace {

template <class V, class P> uint64_t lcol_len(const factorrec<V, P> *f, int32_t p) {
  return static_cast<uint64_t>(f->l_end[p] - f->l_start[p]);
}
template <class V, class P> uint64_t ucol_len(const factorrec<V, P> *f, int32_t c) {
  return static_cast<uint64_t>(f->u_end[c] - f->u_start[c]);
}

// The spike from the listed positions of y: kept values packed in list order (their positions
// overwrite list), the rest zeroed, every mark cleared.  Returns the kept count.
template <class V, class P>
inline int32_t spike_from_listed(V *y, int32_t *mark, int32_t *list, int32_t len, lupackedvec<V> *sp) {
  int32_t keptn = 0;
  for (int32_t t = 0; t < len; ++t) {
    const int32_t p = list[t];
    mark[p] = 0;
    if (kept<V, P>(y[p])) {
      list[keptn] = p;
      sp->value[keptn] = y[p];
      ++keptn;
    } else {
      y[p] = 0;
    }
  }
  sp->count = keptn;
  return keptn;
}

// The same over all m positions of y, in position order.
template <class V, class P> inline int32_t spike_from_dense(V *y, int32_t m, int32_t *list, lupackedvec<V> *sp) {
  int32_t keptn = 0;
  for (int32_t p = 0; p < m; ++p) {
    if (y[p] == 0) continue;
    if (kept<V, P>(y[p])) {
      list[keptn] = p;
      sp->value[keptn] = y[p];
      ++keptn;
    } else {
      y[p] = 0;
    }
  }
  sp->count = keptn;
  return keptn;
}

}  // namespace

template <class V, class P>
void lusolve_pair_lsweep(factorrec<V, P> *f, int32_t s2, double *x2, V *y2, int32_t s1, double *x1, V *y1,
                         tickcounter *tc, pairwork *cw) {
  const int32_t m = f->dim;
  const int32_t lo = std::min(s1, s2), hi = std::max(s1, s2);
  auto spread = [&](int32_t p, double *x, double g) {
    const V v = static_cast<V>(g);
    for (P j = f->l_start[p]; j < f->l_end[p]; ++j) x[f->l_idx[j]] += static_cast<double>(f->l_val[j] * v);
  };
  double *xl = s1 < s2 ? x1 : x2;
  V *yl = s1 < s2 ? y1 : y2;
  for (int32_t p = lo; p < hi; ++p) {
    const int32_t r = f->piv_row[p];
    const double v = xl[r];
    if (v == 0) continue;
    xl[r] = 0;
    spread(p, xl, v);
    yl[p] = f->rpivot[p] * static_cast<V>(v);
    if (cw != nullptr && s2 <= s1) cw->second += lcol_len(f, p) + 1;
  }
  for (int32_t p = hi; p < m; ++p) {
    const int32_t r = f->piv_row[p];
    const double g1 = x1[r], g2 = x2[r];
    if (g1 != 0) {
      x1[r] = 0;
      x2[r] = 0;
      spread(p, x2, g2);
      spread(p, x1, g1);
      y2[p] = f->rpivot[p] * static_cast<V>(g2);
      y1[p] = f->rpivot[p] * static_cast<V>(g1);
      if (cw != nullptr) cw->shared += lcol_len(f, p) + 1;
    } else if (g2 != 0) {
      x2[r] = 0;
      spread(p, x2, g2);
      y2[p] = f->rpivot[p] * static_cast<V>(g2);
      if (cw != nullptr) cw->second += lcol_len(f, p) + 1;
    }
  }
  const uint64_t lead = (cw != nullptr ? 4 : 3) * nonneg(hi - lo) + lterm(f, 3, hi - lo) + 1;
  tick_charge(tc, lead + (cw != nullptr ? 10 : 8) * nonneg(m - hi) + lterm(f, 3, m - hi) + 1);
}

template <class V, class P>
void lusolve_pair_lsweep_listed(factorrec<V, P> *f, int32_t s2, double *x2, V *y2, int32_t s1, double *x1, V *y1,
                                int32_t *mark, int32_t *list, int32_t *count, tickcounter *tc, pairwork *cw) {
  const int32_t m = f->dim;
  const int32_t lo = std::min(s1, s2), hi = std::max(s1, s2);
  int32_t c = *count;
  auto spread = [&](int32_t p, double *x, double g) {
    const V v = static_cast<V>(g);
    for (P j = f->l_start[p]; j < f->l_end[p]; ++j) x[f->l_idx[j]] += static_cast<double>(f->l_val[j] * v);
  };
  auto listed = [&](int32_t p) {
    mark[p] = 1;
    list[c++] = p;
  };
  const bool first = s1 < s2;
  double *xl = first ? x1 : x2;
  V *yl = first ? y1 : y2;
  const int32_t c0 = c;
  for (int32_t p = lo; p < hi; ++p) {
    const int32_t r = f->piv_row[p];
    const double v = xl[r];
    if (v == 0) continue;
    xl[r] = 0;
    spread(p, xl, v);
    yl[p] = f->rpivot[p] * static_cast<V>(v);
    if (first)
      listed(p);
    else if (cw != nullptr)
      cw->second += lcol_len(f, p) + 1;
  }
  uint64_t t;
  if (cw != nullptr)
    t = first ? 7 * nonneg(c - c0) + 2 * nonneg(s2 - s1) + lterm(f, 3, c - c0) + 1
              : 4 * nonneg(s1 - s2) + lterm(f, 3, s1 - s2) + 1;
  else
    t = first ? 2 * nonneg(s2 - s1) + 6 * nonneg(c - c0) + lterm(f, 3, c - c0) + 1
              : 3 * nonneg(s1 - s2) + lterm(f, 3, s1 - s2) + 1;
  for (int32_t p = hi; p < m; ++p) {
    const int32_t r = f->piv_row[p];
    const double g1 = x1[r], g2 = x2[r];
    if (g1 != 0) {
      x1[r] = 0;
      x2[r] = 0;
      spread(p, x2, g2);
      spread(p, x1, g1);
      y2[p] = f->rpivot[p] * static_cast<V>(g2);
      y1[p] = f->rpivot[p] * static_cast<V>(g1);
      listed(p);
      if (cw != nullptr) cw->shared += lcol_len(f, p) + 1;
    } else if (g2 != 0) {
      x2[r] = 0;
      spread(p, x2, g2);
      y2[p] = f->rpivot[p] * static_cast<V>(g2);
      if (cw != nullptr) cw->second += lcol_len(f, p) + 1;
    }
  }
  *count = c;
  tick_charge(tc, t + (cw != nullptr ? 10 : 9) * nonneg(m - hi) + lterm(f, 3, m - hi) + 1);
}

template <class V, class P>
void lusolve_pair_usweep(factorrec<V, P> *f, int32_t k0, V *y2, double *out2, V *y1, sparsevec *out1,
                         tickcounter *tc, pairwork *cw) {
  const int32_t ut = f->u_lead > 0 ? f->u_lead : 0;
  int32_t cnt = out1->count > 0 ? out1->count : 0;
  for (int32_t k = k0 - 1; k >= ut; --k) {
    const int32_t p = f->upos_piv[k], c = f->piv_col[k];
    const V e = y1[p], g = y2[p];
    if (e != 0) {
      y1[p] = 0;
      y2[p] = 0;
      for (P j = f->u_start[c]; j < f->u_end[c]; ++j) {
        y1[f->u_idx[j]] -= f->u_val[j] * e;
        y2[f->u_idx[j]] -= f->u_val[j] * g;
      }
      out1->index[cnt++] = c;
      out1->value[c] = static_cast<double>(e);
      out2[c] = static_cast<double>(g);
      if (cw != nullptr) cw->shared += ucol_len(f, c);
    } else if (g != 0) {
      y2[p] = 0;
      for (P j = f->u_start[c]; j < f->u_end[c]; ++j) y2[f->u_idx[j]] -= f->u_val[j] * g;
      if (cw != nullptr) cw->second += ucol_len(f, c);
    }
  }
  int32_t taken = 0;
  for (int32_t k = 0; k < ut && k < f->dim; ++k) {
    const int32_t p = f->upos_piv[k];
    if (y1[p] == 0) continue;
    const int32_t c = f->piv_col[k];
    out1->value[c] = static_cast<double>(y1[p]);
    out2[c] = static_cast<double>(y2[p]);
    y1[p] = 0;
    out1->index[cnt++] = c;
    ++taken;
  }
  for (int32_t k = 0; k < ut && k < f->dim; ++k) y2[f->upos_piv[k]] = 0;
  out1->count = cnt;
  if (cw != nullptr) {
    const int64_t swept = k0 - ut > 0 ? k0 - ut : 0;
    tick_charge(tc, uterm(f, 3, swept) + 8 * nonneg(swept) + 4 * nonneg(ut) + 12 * nonneg(taken) + 1);
    return;
  }
  const int64_t w = k0 - 1 >= ut ? k0 - ut + 1 : 1;
  const int64_t t = 8 * w + 13 * static_cast<int64_t>(taken) + 5 * static_cast<int64_t>(ut) - 7;
  tick_charge(tc, nonneg(t) + uterm(f, 3, w));
}

template <class V, class P> int64_t lusolve_pair_etas(etafilerec<V, P> *e, V *y2, V *y1, tickcounter *tc) {
  const int32_t k = e->eta_count;
  for (int32_t i = 0; i < k; ++i) {
    // the single solves' summation, so that the pair's spike is theirs bit for bit
    const V s2 = eta_dot(e->eta_val, e->eta_idx, y2, e->eta_start[i], e->eta_start[i + 1]);
    const V s1 = eta_dot(e->eta_val, e->eta_idx, y1, e->eta_start[i], e->eta_start[i + 1]);
    y2[e->eta_pos[i]] = s2;
    y1[e->eta_pos[i]] = s1;
  }
  const int64_t entries = eta_entries(e);
  tick_charge(tc, 5 * nonneg(k) + 4 * nonneg(entries));
  return k >= 1 ? static_cast<int64_t>(e->eta_start[k] - e->eta_start[0]) : 0;
}

template <class V, class P>
int64_t lusolve_pair_etas_listed(etafilerec<V, P> *e, V *y2, V *y1, int32_t *mark, int32_t *list, int32_t *count,
                                 tickcounter *tc) {
  const int32_t k = e->eta_count;
  int32_t c = *count;
  for (int32_t i = 0; i < k; ++i) {
    // the single solves' summation, so that the pair's spike is theirs bit for bit
    const V s2 = eta_dot(e->eta_val, e->eta_idx, y2, e->eta_start[i], e->eta_start[i + 1]);
    const V s1 = eta_dot(e->eta_val, e->eta_idx, y1, e->eta_start[i], e->eta_start[i + 1]);
    const int32_t t = e->eta_pos[i];
    y2[t] = s2;
    y1[t] = s1;
    if (mark[t] == 0 && s1 != 0) {
      mark[t] = 1;
      list[c++] = t;
    }
  }
  *count = c;
  const int64_t entries = eta_entries(e);
  tick_charge(tc, 6 * nonneg(k) + 4 * nonneg(entries));
  return k >= 1 ? static_cast<int64_t>(e->eta_start[k] - e->eta_start[0]) : 0;
}

template <class V, class P>
int64_t lusolve_pair_etas_hyper(etafilerec<V, P> *e, V *y2, V *y1, int32_t *mark, int32_t *list, int32_t *count,
                                tickcounter *tc) {
  constexpr int32_t kNoEta = 2100000000;
  const int32_t k = e->eta_count;
  if (k == 0) return 0;
  const int64_t entries = eta_entries(e);
  int32_t c = *count;
  int32_t b = 0;
  int64_t scanned = 0;
  if (c < 2 * entries) {
    b = kNoEta;
    scanned = c;
    for (int32_t t = 0; t < c; ++t) {
      const int32_t first = e->eta_mark[list[t]];
      if (first == 0) {
        b = 0;
        scanned = t;
        break;
      }
      b = std::min(b, first);
    }
  }
  for (int32_t i = b; i < k; ++i) {
    // the single solves' summation, so that the pair's spike is theirs bit for bit
    const V s2 = eta_dot(e->eta_val, e->eta_idx, y2, e->eta_start[i], e->eta_start[i + 1]);
    const V s1 = eta_dot(e->eta_val, e->eta_idx, y1, e->eta_start[i], e->eta_start[i + 1]);
    const int32_t t = e->eta_pos[i];
    y2[t] = s2;
    y1[t] = s1;
    if (mark[t] == 0 && (s1 != 0 || s2 != 0)) {
      mark[t] = 1;
      list[c++] = t;
    }
  }
  *count = c;
  tick_charge(tc, 2 * nonneg(scanned) + 4 * nonneg(entries) + (b < k ? 6 * nonneg(k - b) : 0));
  return b <= k ? static_cast<int64_t>(e->eta_start[k] - e->eta_start[b]) : 0;
}

// The core. rho is a packed vector of doubles, or the factor's own spike (values of the value
// type) after a gather: it is read completely before the spike is written. `gathered` selects the
// own charges of the extended variants' gather entry.
template <class V, class P, class R>
void ftran_pair_core(factorrec<V, P> *f, sparsevec *out1, const packedvec *a, double *x2, const R *rho,
                     tickcounter *tc, bool gathered, pairwork *cw) {
  splx_sparsevec_clear(out1, tc);
  const int32_t m = f->dim;
  const int32_t lt = f->l_lead > 0 ? f->l_lead : 0;
  const int32_t ut = f->u_lead > 0 ? f->u_lead : 0;
  V *y1 = lusolve_row_work(f);
  V *y2 = lusolve_sparse_work(f);
  int32_t *mark = lusolve_sparse_mark(f);
  int32_t *rmark = lusolve_row_mark(f);
  double *x1 = out1->value;
  lupackedvec<V> &sp = f->spike;
  int32_t *list = sp.index;
  const int32_t na = a->count > 0 ? a->count : 0;
  const int32_t nr = rho->count > 0 ? rho->count : 0;
  intheap *heap = &f->heap;
  uint64_t own = 0;
  if (f->dense_solve == 0 && 20.0 * std::max(na, nr) < static_cast<double>(m)) {
    // Hypersparse way.
    heap->count = 0;
    int32_t len = 0;
    for (int32_t e = 0; e < nr; ++e) {
      const int32_t r = rho->index[e];
      const V v = static_cast<V>(rho->value[e]);
      const int32_t p = f->row_piv[r];
      if (p < lt) {
        y2[p] = v * f->rpivot[p];
        list[len++] = p;
        mark[p] = 1;
        if (cw != nullptr) cw->second += 1;
      } else {
        x2[r] = static_cast<double>(v);
        rmark[r] = 1;
        lusolve_minheap_push(heap, p);
      }
    }
    const int32_t after_rho = len;
    for (int32_t e = 0; e < na; ++e) {
      const int32_t r = a->index[e];
      const double v = a->value[e];
      const int32_t p = f->row_piv[r];
      if (p < lt) {
        y1[p] = static_cast<V>(v) * f->rpivot[p];
        if (mark[p] == 0) {
          mark[p] = 1;
          list[len++] = p;
        }
      } else {
        x1[r] = v;
        if (rmark[r] == 0) {
          rmark[r] = 1;
          lusolve_minheap_push(heap, p);
        }
      }
    }
    // One L column on both vectors (or the second alone when the first is zero there).
    auto lstep = [&](int32_t p, bool reach) {
      const int32_t r = f->piv_row[p];
      const double g1 = x1[r], g2 = x2[r];
      if (g1 == 0 && g2 == 0) return false;
      const V v1 = static_cast<V>(g1), v2 = static_cast<V>(g2);
      x2[r] = 0;
      if (g1 != 0) x1[r] = 0;
      for (P j = f->l_start[p]; j < f->l_end[p]; ++j) {
        const int32_t i = f->l_idx[j];
        x2[i] += static_cast<double>(f->l_val[j] * v2);
        if (g1 != 0) x1[i] += static_cast<double>(f->l_val[j] * v1);
        if (reach && rmark[i] == 0) {
          rmark[i] = 1;
          lusolve_minheap_push(heap, f->row_piv[i]);
        }
      }
      y2[p] = f->rpivot[p] * v2;
      if (g1 != 0) y1[p] = f->rpivot[p] * v1;
      list[len++] = p;
      mark[p] = 1;
      if (cw != nullptr) (g1 != 0 ? cw->shared : cw->second) += lcol_len(f, p) + 1;
      return true;
    };
    if (heap->count > 0) {
      const int32_t l0 = len;
      do {
        const int32_t p = lusolve_minheap_pop(heap);
        rmark[f->piv_row[p]] = 0;
        lstep(p, true);
      } while (heap->count > 0 && heap->count * 10.0 <= static_cast<double>(m) - heap->items[0]);
      tick_charge(tc, 12 * nonneg(len - l0) + lterm(f, 5, len - l0) + 1);
      if (heap->count > 0) {
        const int32_t left = heap->count;
        for (int32_t t = 0; t < left; ++t) rmark[f->piv_row[heap->items[t]]] = 0;
        const int32_t d = heap->items[0];
        heap->count = 0;
        const int32_t l1 = len;
        for (int32_t p = d; p < m; ++p) lstep(p, false);
        if (cw != nullptr)
          tick_charge(tc, 3 * nonneg(left) + 10 * nonneg(m - d) + lterm(f, 4, len - l1) + 1);
        else
          tick_charge(tc, 3 * nonneg(left) + 2 * nonneg(m - d) + 10 * nonneg(len - l1) + lterm(f, 4, len - l1) + 1);
      }
    }
    const int64_t passed = lusolve_pair_etas_hyper(&f->eta, y2, y1, mark, list, &len, tc);
    if (cw != nullptr) cw->shared += nonneg(passed);
    // Spike and U list: front entries from the bottom of the item array, positions below u_lead
    // from the top.
    int32_t *items = heap->items;
    int32_t front = 0, back = m, top = 0, keptn = 0;
    auto place = [&](int32_t k) {
      if (k < ut)
        items[--back] = k;
      else
        items[front++] = k;
      top = std::max(top, k);
    };
    const int32_t klist = len;
    for (int32_t t = 0; t < klist; ++t) {
      const int32_t p = list[t];
      if (kept<V, P>(y1[p])) {
        list[keptn] = p;
        sp.value[keptn] = y1[p];
        ++keptn;
        place(f->piv_upos[p]);
      } else {
        y1[p] = 0;
        if (above_keep(y2[p])) {
          place(f->piv_upos[p]);
        } else {
          y2[p] = 0;
          mark[p] = 0;
        }
      }
    }
    sp.count = keptn;
    int32_t k0 = top + 1;
    if (cw != nullptr)
      own += 7 * nonneg(klist) + 6 * nonneg(nr + na);
    else
      own += gathered ? 5 * nonneg(nr) + 2 * nonneg(after_rho) + 6 * nonneg(klist) + 6 * nonneg(na)
                      : 5 * nonneg(klist) + 6 * nonneg(nr) + 6 * nonneg(na);
    const int32_t nback = m - back;
    if (k0 > 30.0 * front) {
      heap->count = 0;
      for (int32_t t = 0; t < front; ++t) lusolve_maxheap_push(heap, items[t]);
      own += nonneg(front);
      int32_t nf = 0, ng = 0;
      uint64_t pops = 0, fw = 0, dw = 0;
      bool switched = false;
      if (heap->count == 0) {
        k0 = 0;
      } else {
        for (;;) {
          const int32_t k = lusolve_maxheap_pop(heap);
          ++pops;
          const double limit = k / 20.0;
          k0 = k + 1;
          const int32_t p = f->upos_piv[k];
          mark[p] = 0;
          const V e = y1[p], g = y2[p];
          y1[p] = 0;
          y2[p] = 0;
          const int32_t c = f->piv_col[k];
          const double ulen = static_cast<double>(f->u_end[c] - f->u_start[c]);
          auto ucol = [&](bool both) {
            for (P j = f->u_start[c]; j < f->u_end[c]; ++j) {
              const int32_t i = f->u_idx[j];
              if (both) y1[i] -= f->u_val[j] * e;
              y2[i] -= f->u_val[j] * g;
              if (mark[i] != 0) continue;
              mark[i] = 1;
              const int32_t k2 = f->piv_upos[i];
              if (k2 < ut)
                items[--back] = k2;
              else
                lusolve_maxheap_push(heap, k2);
            }
          };
          if (kept<V, P>(e)) {
            if (ulen > limit) {
              y1[p] = e;
              y2[p] = g;
              switched = true;
              break;
            }
            x2[c] = static_cast<double>(g);
            x1[c] = static_cast<double>(e);
            out1->index[out1->count++] = c;
            ++nf;
            fw += ucol_len(f, c);
            ucol(true);
          } else if (above_keep(g)) {
            ++ng;
            if (ulen > limit) {
              y2[p] = g;
              switched = true;
              break;
            }
            dw += ucol_len(f, c);
            ucol(false);
          }
          if (heap->count == 0) {
            k0 = 0;
            break;
          }
          if (heap->count * 20.0 >= heap->items[0]) {
            k0 = heap->items[0] + 1;
            switched = true;
            break;
          }
        }
        if (cw != nullptr) {
          own += 9 * pops + 5 * fw + 4 * dw;
          cw->shared += fw;
          cw->second += dw;
        } else {
          own += 11 * nonneg(nf) + 8 * nonneg(ng) + uterm(f, 6, nf) + uterm(f, 5, ng) + 2;
        }
      }
      const int32_t nb = m - back;
      if (switched) {
        for (int32_t t = back; t < m; ++t) mark[f->upos_piv[items[t]]] = 0;
        own += 3 * nonneg(nb);
      } else {
        for (int32_t t = back; t < m; ++t) {
          const int32_t k = items[t];
          const int32_t p = f->upos_piv[k];
          mark[p] = 0;
          if (kept<V, P>(y1[p])) {
            const int32_t c = f->piv_col[k];
            x1[c] = static_cast<double>(y1[p]);
            out1->index[out1->count++] = c;
            x2[c] = static_cast<double>(y2[p]);
          }
          y1[p] = 0;
          y2[p] = 0;
        }
        own += (cw != nullptr ? 10 : 12) * nonneg(nb);
      }
    } else if (cw != nullptr) {
      for (int32_t t = back; t < m; ++t) mark[f->upos_piv[items[t]]] = 0;
      for (int32_t t = 0; t < front; ++t) mark[f->upos_piv[items[t]]] = 0;
      own += 3 * nonneg(nback + front);
      heap->count = 0;
    } else {
      for (int32_t t = back; t < m; ++t) mark[f->upos_piv[items[t]]] = 0;
      own += (gathered ? 3 : 2) * nonneg(nback);
      heap->count = front;
    }
    for (int32_t t = 0; t < heap->count; ++t) mark[f->upos_piv[items[t]]] = 0;
    own += 3 * nonneg(heap->count);
    tick_charge(tc, own);
    if (k0 != 0) lusolve_pair_usweep(f, k0, y2, x2, y1, out1, tc, cw);
    return;
  }
  int32_t s2 = m;
  for (int32_t e = 0; e < nr; ++e) {
    const int32_t r = rho->index[e];
    const V v = static_cast<V>(rho->value[e]);
    const int32_t p = f->row_piv[r];
    if (p < lt) {
      y2[p] = v * f->rpivot[p];
      if (cw != nullptr) cw->second += 1;
    } else {
      x2[r] = static_cast<double>(v);
      s2 = std::min(s2, p);
    }
  }
  int32_t s1 = m;
  if (f->dense_solve != 0 || 10.0 * na >= static_cast<double>(m)) {
    for (int32_t e = 0; e < na; ++e) {
      const int32_t r = a->index[e];
      const int32_t p = f->row_piv[r];
      if (p < lt) {
        y1[p] = f->rpivot[p] * static_cast<V>(a->value[e]);
      } else {
        x1[r] = a->value[e];
        s1 = std::min(s1, p);
      }
    }
    lusolve_pair_lsweep(f, s2, x2, y2, s1, x1, y1, tc, cw);
    const int64_t passed = lusolve_pair_etas(&f->eta, y2, y1, tc);
    if (cw != nullptr) cw->shared += nonneg(passed);
    const int32_t keptn = spike_from_dense<V, P>(y1, m, list, &sp);
    own += gathered ? 6 * nonneg(nr) + 6 * nonneg(na) + nonneg(m) + 2 * nonneg(keptn)
                    : 5 * nonneg(nr) + 5 * nonneg(na) + (cw != nullptr ? 3 : 4) * nonneg(m);
  } else {
    int32_t len = 0;
    for (int32_t e = 0; e < na; ++e) {
      const int32_t r = a->index[e];
      const int32_t p = f->row_piv[r];
      if (p < lt) {
        y1[p] = static_cast<V>(a->value[e]) * f->rpivot[p];
        list[len++] = p;
        mark[p] = 1;
      } else {
        x1[r] = a->value[e];
        s1 = std::min(s1, p);
      }
    }
    const int32_t after_a = len;
    lusolve_pair_lsweep_listed(f, s2, x2, y2, s1, x1, y1, mark, list, &len, tc, cw);
    const int64_t passed = lusolve_pair_etas_listed(&f->eta, y2, y1, mark, list, &len, tc);
    if (cw != nullptr) cw->shared += nonneg(passed);
    const int32_t keptn = spike_from_listed<V, P>(y1, mark, list, len, &sp);
    own += gathered ? 6 * nonneg(nr) + 6 * nonneg(na) + 3 * nonneg(len) + 2 * nonneg(after_a + keptn)
                    : 5 * nonneg(nr) + (cw != nullptr ? 5 : 6) * nonneg(na) + 4 * nonneg(len);
  }
  lusolve_pair_usweep(f, m, y2, x2, y1, out1, tc, cw);
  tick_charge(tc, own);
}

template <class V, class P>
void lusolve_ftran_pair_packed(factorrec<V, P> *f, sparsevec *out1, const packedvec *a, double *x2,
                               const packedvec *rho, tickcounter *tc) {
  ftran_pair_core(f, out1, a, x2, rho, tc, false, nullptr);
}

template <class V, class P>
void lusolve_ftran_pair_counted(factorrec<V, P> *f, sparsevec *out1, const packedvec *a, double *x2,
                                const packedvec *rho, uint64_t *shared, uint64_t *second, tickcounter *tc) {
  pairwork cw;
  ftran_pair_core(f, out1, a, x2, rho, tc, false, &cw);
  *shared += cw.shared;
  *second += cw.second;
}

template <class V, class P>
void lusolve_ftran_pair_gather(factorrec<V, P> *f, double *x2, double *rhs, sparsevec *out1, const packedvec *a,
                               tickcounter *tc) {
  const int32_t m = f->dim;
  lupackedvec<V> &sp = f->spike;
  int32_t k = 0;
  for (int32_t r = 0; r < m; ++r) {
    const double v = rhs[r];
    if (x2 == rhs) {
      if (v == 0) continue;
      rhs[r] = 0;
    } else if (!(std::fabs(v) > static_cast<double>(lutraits<V, P>::drop))) {
      continue;
    }
    sp.index[k] = r;
    sp.value[k] = static_cast<V>(v);
    ++k;
  }
  sp.count = k;
  ftran_pair_core(f, out1, a, x2, &sp, tc, lutraits<V, P>::extended, nullptr);
  tick_charge(tc, 2 * nonneg(m));
}

template <class V, class P>
void lusolve_ftran_pair_dense(factorrec<V, P> *f, double *x2, double *rhs, sparsevec *out1, const packedvec *a,
                              tickcounter *tc) {
  const int32_t m = f->dim;
  const int32_t lt = f->l_lead > 0 ? f->l_lead : 0;
  const bool inplace = x2 == rhs;
  V *y1 = lusolve_row_work(f);
  V *y2 = lusolve_sparse_work(f);
  int32_t s2 = m;
  for (int32_t r = 0; r < m; ++r) {
    const double v = rhs[r];
    if (!(std::fabs(v) > static_cast<double>(lutraits<V, P>::drop))) continue;
    const int32_t p = f->row_piv[r];
    if (p < lt) {
      y2[p] = static_cast<V>(v) * f->rpivot[p];
      if (inplace) rhs[r] = 0;
    } else {
      if (!inplace) x2[r] = v;
      s2 = std::min(s2, p);
    }
  }
  uint64_t own = (inplace ? 4 : 3) * nonneg(m);
  splx_sparsevec_clear(out1, tc);
  double *x1 = out1->value;
  lupackedvec<V> &sp = f->spike;
  int32_t *list = sp.index;
  int32_t *mark = lusolve_sparse_mark(f);
  const int32_t na = a->count > 0 ? a->count : 0;
  int32_t s1 = m;
  if (10.0 * na >= static_cast<double>(m)) {
    for (int32_t e = 0; e < na; ++e) {
      const int32_t r = a->index[e];
      const int32_t p = f->row_piv[r];
      if (p < lt) {
        y1[p] = f->rpivot[p] * static_cast<V>(a->value[e]);
      } else {
        x1[r] = a->value[e];
        s1 = std::min(s1, p);
      }
    }
    lusolve_pair_lsweep(f, s2, x2, y2, s1, x1, y1, tc, nullptr);
    lusolve_pair_etas(&f->eta, y2, y1, tc);
    spike_from_dense<V, P>(y1, m, list, &sp);
    own += 5 * nonneg(na) + 2 * nonneg(m);
  } else {
    int32_t len = 0;
    for (int32_t e = 0; e < na; ++e) {
      const int32_t r = a->index[e];
      const int32_t p = f->row_piv[r];
      if (p < lt) {
        y1[p] = static_cast<V>(a->value[e]) * f->rpivot[p];
        list[len++] = p;
        mark[p] = 1;
      } else {
        x1[r] = a->value[e];
        s1 = std::min(s1, p);
      }
    }
    lusolve_pair_lsweep_listed(f, s2, x2, y2, s1, x1, y1, mark, list, &len, tc, nullptr);
    lusolve_pair_etas_listed(&f->eta, y2, y1, mark, list, &len, tc);
    spike_from_listed<V, P>(y1, mark, list, len, &sp);
    own += 6 * nonneg(na) + 4 * nonneg(len);
  }
  lusolve_pair_usweep(f, m, y2, x2, y1, out1, tc, nullptr);
  tick_charge(tc, own);
}

#define LUSOLVE_DEFINE(pre, n, V, P) \
  template void lusolve_pair_lsweep<V, P>(factorrec<V, P> *, int32_t, double *, V *, int32_t, double *, V *,     \
                                          tickcounter *, pairwork *);                                             \
  template void lusolve_pair_lsweep_listed<V, P>(factorrec<V, P> *, int32_t, double *, V *, int32_t, double *,   \
                                                 V *, int32_t *, int32_t *, int32_t *, tickcounter *, pairwork *); \
  template void lusolve_pair_usweep<V, P>(factorrec<V, P> *, int32_t, V *, double *, V *, sparsevec *,           \
                                          tickcounter *, pairwork *);                                             \
  template void lusolve_ftran_pair_counted<V, P>(factorrec<V, P> *, sparsevec *, const packedvec *, double *,    \
                                                 const packedvec *, uint64_t *, uint64_t *, tickcounter *);       \
  void pre##_ftran_pair_counted_v##n(factorrec<V, P> *f, sparsevec *out1, const packedvec *a, double *x2,        \
                                     const packedvec *rho, uint64_t *shared, uint64_t *second, tickcounter *tc) { \
    lusolve_ftran_pair_counted(f, out1, a, x2, rho, shared, second, tc);                                          \
  }                                                                                                               \
  template int64_t lusolve_pair_etas<V, P>(etafilerec<V, P> *, V *, V *, tickcounter *);                          \
  template int64_t lusolve_pair_etas_listed<V, P>(etafilerec<V, P> *, V *, V *, int32_t *, int32_t *, int32_t *, \
                                                  tickcounter *);                                                 \
  template int64_t lusolve_pair_etas_hyper<V, P>(etafilerec<V, P> *, V *, V *, int32_t *, int32_t *, int32_t *,  \
                                                 tickcounter *);                                                  \
  template void lusolve_ftran_pair_packed<V, P>(factorrec<V, P> *, sparsevec *, const packedvec *, double *,     \
                                                const packedvec *, tickcounter *);                                \
  template void lusolve_ftran_pair_gather<V, P>(factorrec<V, P> *, double *, double *, sparsevec *,              \
                                                const packedvec *, tickcounter *);                                \
  template void lusolve_ftran_pair_dense<V, P>(factorrec<V, P> *, double *, double *, sparsevec *,               \
                                               const packedvec *, tickcounter *); \
\
  void pre##_pair_lsweep_v##n(factorrec<V, P> *f, int32_t s2, double *x2, V *y2, int32_t s1, double *x1, V *y1,   \
                              tickcounter *tc) {                                                                  \
    lusolve_pair_lsweep(f, s2, x2, y2, s1, x1, y1, tc, nullptr);                                                  \
  }                                                                                                               \
  void pre##_pair_lsweep_listed_v##n(factorrec<V, P> *f, int32_t s2, double *x2, V *y2, int32_t s1, double *x1,   \
                                     V *y1, int32_t *mark, int32_t *list, int32_t *count, tickcounter *tc) {      \
    lusolve_pair_lsweep_listed(f, s2, x2, y2, s1, x1, y1, mark, list, count, tc, nullptr);                        \
  }                                                                                                               \
  void pre##_pair_usweep_v##n(factorrec<V, P> *f, int32_t k0, V *y2, double *out2, V *y1, sparsevec *out1,       \
                              tickcounter *tc) {                                                                  \
    lusolve_pair_usweep(f, k0, y2, out2, y1, out1, tc, nullptr);                                                  \
  }                                                                                                               \
  int64_t pre##_pair_etas_v##n(etafilerec<V, P> *e, V *y2, V *y1, tickcounter *tc) {                              \
    return lusolve_pair_etas(e, y2, y1, tc);                                                                      \
  }                                                                                                               \
  int64_t pre##_pair_etas_listed_v##n(etafilerec<V, P> *e, V *y2, V *y1, int32_t *mark, int32_t *list,           \
                                      int32_t *count, tickcounter *tc) {                                          \
    return lusolve_pair_etas_listed(e, y2, y1, mark, list, count, tc);                                            \
  }                                                                                                               \
  int64_t pre##_pair_etas_hyper_v##n(etafilerec<V, P> *e, V *y2, V *y1, int32_t *mark, int32_t *list,            \
                                     int32_t *count, tickcounter *tc) {                                           \
    return lusolve_pair_etas_hyper(e, y2, y1, mark, list, count, tc);                                             \
  }                                                                                                               \
  void pre##_ftran_pair_packed_v##n(factorrec<V, P> *f, sparsevec *out1, const packedvec *a, double *x2,         \
                                    const packedvec *rho, tickcounter *tc) {                                      \
    lusolve_ftran_pair_packed(f, out1, a, x2, rho, tc);                                                           \
  }                                                                                                               \
  void pre##_ftran_pair_gather_v##n(factorrec<V, P> *f, double *x2, double *rhs, sparsevec *out1,                \
                                    const packedvec *a, tickcounter *tc) {                                        \
    lusolve_ftran_pair_gather(f, x2, rhs, out1, a, tc);                                                           \
  }                                                                                                               \
  void pre##_ftran_pair_dense_v##n(factorrec<V, P> *f, double *x2, double *rhs, sparsevec *out1,                 \
                                   const packedvec *a, tickcounter *tc) {                                         \
    lusolve_ftran_pair_dense(f, x2, rhs, out1, a, tc);                                                            \
  }
LUSOLVE_VARIANTS(LUSOLVE_DEFINE)
#undef LUSOLVE_DEFINE
