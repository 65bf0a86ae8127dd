// The aggregator pass: candidate rows (phase 1) and short implied-free columns (phase 2), the
// acceptance tests, the undo records and the substitution with fill-in.
#include <cmath>
#include <cstring>

#include "core/env/env.h"
#include "core/params/params.h"
#include "core/problem/probrec.h"
#include "presolve/presolve/aggr.h"
#include "presolve/presolve/presolve.h"

namespace {

constexpr double INF = 1e20;
constexpr double UP = 1.0 + 2.0 / 9007199254740992.0;    // 1 + 2^-52
constexpr double DOWN = 1.0 - 3.0 / 9007199254740992.0;  // 1 - 3 * 2^-53
constexpr double TINY = 1e-13;
constexpr int32_t PROTECT = 0x49249;
constexpr int32_t PROTECT_PAIR = 0x8249;
constexpr int32_t INDICATOR_MARKS = 0x7000;
constexpr double NO_GROWTH = 5e74;

// The work set of one call.
struct aggrwork {
  explicit aggrwork(localenv *env)
      : rcap(env), ccap(env), rprev(env), rnext(env), cprev(env), cnext(env), pos(env), oth(env), fre(env),
        dirty(env), touch(env), sind(env), sval(env), pind(env), pval(env), jrow(env), jval(env), list(env),
        bucket(env) {}
  aggrstorage rows{}, cols{};
  mem_array<int64_t> rcap, ccap;
  mem_array<int32_t> rprev, rnext, cprev, cnext;
  mem_array<int32_t> pos, oth, fre, dirty, touch;
  mem_array<int32_t> sind;  // scratch row
  mem_array<double> sval;
  mem_array<int32_t> pind;  // copy of the pivot row
  mem_array<double> pval;
  mem_array<int32_t> jrow;  // copy of the pivot column
  mem_array<double> jval;
  mem_array<int32_t> list;
  mem_array<int32_t> bucket;
  int ineq = 0;
  aggrsettings set{};
  int32_t m = 0, n = 0, mk = 0, nk = 0;
};

int aggr_work_create(localenv *env, presolverec *pr, aggrwork &w) {
  const int32_t m = pr->rows, n = pr->cols;
  w.m = m;
  w.n = n;
  w.mk = m;
  w.nk = n - pr->appended;
  if (w.set.growth < NO_GROWTH && pr->aggrgrowth == nullptr) {
    pr->aggrgrowth = mem_env_alloc_array<double>(env, pr->colcap > 0 ? pr->colcap : 1);
    if (pr->aggrgrowth == nullptr) return ZRVERR_NO_MEMORY;
    for (int32_t j = 0; j < pr->colcap; ++j) pr->aggrgrowth[j] = 1.0;
  }
  const int64_t M = m + 2, N = n + 2;
  bool ok = w.rcap.resize(M) == 0 && w.rprev.resize(M) == 0 && w.rnext.resize(M) == 0 && w.ccap.resize(N) == 0 &&
            w.cprev.resize(N) == 0 && w.cnext.resize(N) == 0 && w.pos.resize(M) == 0 && w.oth.resize(M) == 0 &&
            w.fre.resize(M) == 0 && w.dirty.resize(M) == 0 && w.touch.resize(M) == 0 && w.sind.resize(N) == 0 &&
            w.sval.resize(N) == 0 && w.pind.resize(N) == 0 && w.pval.resize(N) == 0 && w.jrow.resize(M) == 0 &&
            w.jval.resize(M) == 0 && w.list.resize(M > N ? M : N) == 0 && w.bucket.resize(N) == 0;
  if (!ok) return ZRVERR_NO_MEMORY;
  tickcounter *tc = tick_env_counter(env);
  // Both storages must lie in index order for the capacities of the set-up.
  w.rows = aggrstorage{m, pr->rowbeg, pr->rowcnt, &pr->colind, &pr->rowval, w.rcap.get(), w.rprev.get(),
                       w.rnext.get(), -1, pr->nzcap};
  w.cols = aggrstorage{n, pr->colbeg, pr->colcnt, &pr->rowind, &pr->coef, w.ccap.get(), w.cprev.get(),
                       w.cnext.get(), -1, pr->nzcap};
  aggr_storage_link(&w.cols, pr->rowcnt, pr->colend, tc);
  aggr_storage_link(&w.rows, pr->colcnt, pr->rowend, tc);
  for (int32_t i = 0; i < m; ++i) {
    w.pos[i] = w.oth[i] = w.fre[i] = w.touch[i] = 0;
    // The activities are made here from the rows as they stand.
    w.dirty[i] = 1;
  }
  uint64_t visited = 0;
  for (int32_t j = 0; j < n; ++j) {
    if (pr->colcnt[j] <= 0) continue;
    const bool isfree = pr->lb[j] <= -INF && pr->ub[j] >= INF;
    for (int64_t p = pr->colbeg[j]; p < pr->colbeg[j] + pr->colcnt[j]; ++p) {
      const int32_t r = pr->rowind[p];
      if (pr->coef[p] > 0) w.pos[r]++;
      else w.oth[r]++;
      if (isfree) w.fre[r]++;
      ++visited;
    }
  }
  tick_charge(tc, visited + static_cast<uint64_t>(m) + static_cast<uint64_t>(n));
  return 0;
}

bool tight_storage_order(const int64_t *start, const int32_t *count, int32_t nvec) {
  int64_t last = -1;
  for (int32_t v = 0; v < nvec; ++v) {
    if (count[v] <= 0) continue;
    if (start[v] < last) return false;
    last = start[v];
  }
  return true;
}

// The storage laid out again in index order (a pass may have moved vectors to the end).
int repack(localenv *env, int32_t nvec, int64_t *start, int64_t *end, const int32_t *count, int32_t **ind,
           double **val, int64_t size) {
  mem_array<int32_t> ni(env, size > 0 ? size : 1);
  mem_array<double> nv(env, size > 0 ? size : 1);
  if (!ni || !nv) return ZRVERR_NO_MEMORY;
  int64_t pos = 0;
  for (int32_t v = 0; v < nvec; ++v) {
    const int64_t b = start[v], e = end[v];
    start[v] = pos;
    if (count[v] > 0) {
      for (int64_t t = b; t < e; ++t) {
        ni[pos] = (*ind)[t];
        nv[pos++] = (*val)[t];
      }
    }
    end[v] = pos;
  }
  mem_env_free(env, ind);
  mem_env_free(env, val);
  *ind = ni.release();
  *val = nv.release();
  return 0;
}

void recompute(presolverec *pr, aggrwork &w, int32_t i, tickcounter *tc) {
  if (w.dirty[i] == 0) return;
  w.dirty[i] = 0;
  if (pr->rowcnt[i] <= 0) return;
  const int64_t b = pr->rowbeg[i];
  aggr_row_activity(pr->colind + b, pr->rowval + b, pr->rowcnt[i], &w.pos[i], &w.oth[i], &pr->maxact[i],
                    &pr->maxinf[i], &pr->minact[i], &pr->mininf[i], &w.fre[i], pr->lb, pr->ub, tc);
}

// Activity contribution of coefficient v of a column with bounds l, u, added (sign 1) or removed
// (sign -1), without outward rounding; the sign counts and free counts follow.
void contribution(presolverec *pr, aggrwork &w, int32_t r, double v, double l, double u, int sign) {
  if (v == 0) return;
  const bool lfin = l > -INF, ufin = u < INF;
  if (v > 0) {
    w.pos[r] += sign;
    if (ufin) pr->maxact[r] += sign * v * u; else pr->maxinf[r] += sign;
    if (lfin) pr->minact[r] += sign * v * l; else pr->mininf[r] += sign;
  } else {
    w.oth[r] += sign;
    if (lfin) pr->maxact[r] += sign * v * l; else pr->maxinf[r] += sign;
    if (ufin) pr->minact[r] += sign * v * u; else pr->mininf[r] += sign;
  }
  if (!lfin && !ufin) w.fre[r] += sign;
}

void set_rowend(presolverec *pr, int32_t r) {
  pr->rowend[r] = pr->rowbeg[r] + (pr->rowcnt[r] > 0 ? pr->rowcnt[r] : 0);
}

// Every slot of column q holding row i is vacated.
void vacate(presolverec *pr, int32_t q, int32_t i, tickcounter *tc) {
  const int64_t b = pr->colbeg[q], e = b + (pr->colcnt[q] > 0 ? pr->colcnt[q] : 0);
  for (int64_t p = b; p < e; ++p)
    if (pr->rowind[p] == i) pr->rowind[p] = -1;
  tick_charge(tc, static_cast<uint64_t>(e - b));
}

// Writes x for row w into column q, vacating the pivot row's slots there.
int col_set_entry(localenv *env, presolverec *pr, aggrwork &w, int32_t r, bool isnew, int32_t q, double x,
                  int32_t i, tickcounter *tc) {
  int64_t b = pr->colbeg[q];
  const int32_t cnt = pr->colcnt[q] > 0 ? pr->colcnt[q] : 0;
  int64_t target = -1;
  for (int64_t p = b; p < b + cnt; ++p) {
    const int32_t row = pr->rowind[p];
    if (row == i) pr->rowind[p] = -1;
    if (isnew ? pr->rowind[p] == -1 : row == r) target = p;
  }
  tick_charge(tc, static_cast<uint64_t>(cnt));
  if (target < 0) {
    if (w.cols.cap[q] < cnt + 1 && !aggr_storage_grow_in_place(&w.cols, q, cnt + 1, tc)) {
      const int st = aggr_storage_move_to_end(env, &w.cols, q, cnt + 1, tc);
      if (st != 0) return st;
    }
    b = pr->colbeg[q];
    pr->colcnt[q] = cnt + 1;
    target = b + cnt;
    pr->colend[q] = b + cnt + 1;
  }
  pr->rowind[target] = std::fabs(x) <= TINY ? -1 : r;
  pr->coef[target] = x;
  return 0;
}

void remove_row_entry(presolverec *pr, int32_t r, int64_t at) {
  const int64_t e = pr->rowbeg[r] + pr->rowcnt[r];
  for (int64_t p = at; p + 1 < e; ++p) {
    pr->colind[p] = pr->colind[p + 1];
    pr->rowval[p] = pr->rowval[p + 1];
  }
  pr->rowcnt[r]--;
}

// The undo record of substituting column j through row i (pivot a), pushed before the matrix
// changes.
int record_substitution(localenv *env, presolverec *pr, int32_t i, int32_t j, double a) {
  const bool eq = pr->sense[i] == 'E';
  const double b = pr->rhs[i];
  const int64_t cb = pr->colbeg[j], ce = cb + pr->colcnt[j];
  const int64_t rb = pr->rowbeg[i], re = rb + pr->rowcnt[i];
  int32_t nc = 0, nr = 0;
  bool minus5 = pr->colstat[j] == CSTAT_DUP_MEMBER, minus8 = pr->colstat[j] == CSTAT_MERGED || !eq;
  for (int64_t p = cb; p < ce; ++p)
    if (pr->rowind[p] >= 0 && pr->rowind[p] != i) ++nc;
  for (int64_t p = rb; p < re; ++p) {
    const int32_t k = pr->colind[p];
    if (k < 0 || (eq && k == j)) continue;
    ++nr;
    if (k != j && pr->colstat[k] == CSTAT_DUP_MEMBER) minus5 = true;
    if (k != j && pr->colstat[k] == CSTAT_MERGED) minus8 = true;
  }
  pr->rowstat[i] = RSTAT_SUBSTITUTED;
  tick_env_charge(env, 2 * static_cast<uint64_t>(nc + nr));
  if (pr->mipmode) {
    pr->colstat[j] = minus5 ? CSTAT_DUP_MEMBER : minus8 ? CSTAT_MERGED : CSTAT_SINGLETON;
    compactrec *e = nullptr;
    int st = presolve_take_list_entry(env, pr, nr, &e);
    if (st != 0) return st;
    e->col = j;
    e->count = nr;
    e->value = b / a;
    int32_t q = 0;
    for (int64_t p = rb; p < re; ++p) {
      const int32_t k = pr->colind[p];
      if (k < 0 || (eq && k == j)) continue;
      e->ind[q] = k;
      e->val[q++] = k == j ? 1.0 : -pr->rowval[p] / a;
    }
    return 0;
  }
  pr->colstat[j] = minus5 ? CSTAT_DUP_MEMBER : CSTAT_SINGLETON;
  const int32_t total = nc + nr + 3;
  reductionrec *r = nullptr;
  int st = presolve_push_reduction(env, pr, total, &r, eq ? RED_AGGR_EQUALITY : RED_AGGR_INEQUALITY, j, b, 0, 0, nc);
  if (st != 0) return st;
  r->ind[0] = -1;
  r->val[0] = pr->obj[j];
  r->ind[1] = i;
  r->val[1] = a;
  int32_t q = 2;
  for (int64_t p = cb; p < ce; ++p) {
    if (pr->rowind[p] < 0 || pr->rowind[p] == i) continue;
    r->ind[q] = pr->rowind[p];
    r->val[q++] = pr->coef[p];
  }
  r->ind[q] = total;
  r->val[q++] = b;
  for (int64_t p = rb; p < re; ++p) {
    const int32_t k = pr->colind[p];
    if (k < 0 || (eq && k == j)) continue;
    r->ind[q] = k;
    r->val[q++] = k == j ? -a : pr->rowval[p];
  }
  return 0;
}

// The substitution itself: objective, fill-in into the other rows of j, right-hand sides, and
// removal of row i (and of j for an equality row).
int substitute_column(localenv *env, presolverec *pr, aggrwork &w, int32_t i, int32_t j, double a) {
  tickcounter *tc = tick_env_counter(env);
  const bool eq = pr->sense[i] == 'E';
  const double b = pr->rhs[i];
  const double cj = pr->obj[j];
  uint64_t work = 0;
  pr->objconst += b * cj / a;
  {
    const int64_t rb = pr->rowbeg[i];
    if (std::fabs(cj) > TINY) {
      for (int32_t t = 0; t < pr->rowcnt[i]; ++t) {
        const int32_t k = pr->colind[rb + t];
        if (k != j) pr->obj[k] -= cj / a * pr->rowval[rb + t];
      }
      if (eq) pr->obj[j] = 0;
    }
    const bool pair = eq && pr->rowcnt[i] == 2;
    if (eq) {
      for (int32_t t = 0; t < pr->rowcnt[i]; ++t) {
        if (pr->colind[rb + t] == j) {
          remove_row_entry(pr, i, rb + t);
          break;
        }
      }
      set_rowend(pr, i);
    }
    // Copies of the pivot row and the pivot column: the storages may move while rows change.
    const int32_t plen = pr->rowcnt[i];
    for (int32_t t = 0; t < plen; ++t) {
      w.pind[t] = pr->colind[rb + t];
      w.pval[t] = pr->rowval[rb + t];
    }
    int32_t jlen = 0;
    for (int64_t p = pr->colbeg[j]; p < pr->colbeg[j] + pr->colcnt[j]; ++p) {
      const int32_t r = pr->rowind[p];
      if (r < 0 || r == i) continue;
      w.jrow[jlen] = r;
      w.jval[jlen++] = pr->coef[p];
    }
    work += static_cast<uint64_t>(plen) * 5 + static_cast<uint64_t>(jlen) * 8;
    const double lj = pr->lb[j], uj = pr->ub[j];
    for (int32_t q = 0; q < jlen; ++q) {
      const int32_t r = w.jrow[q];
      const double v = w.jval[q], I = v / a;
      if (pair) {
        const int32_t t = w.pind[0];
        const double at = w.pval[0];
        const int64_t rb2 = pr->rowbeg[r], re2 = rb2 + pr->rowcnt[r] - 1;
        const int32_t lo = j < t ? j : t, hi = j < t ? t : j;
        const int64_t plo = aggr_sorted_lower_bound(rb2, re2, lo, pr->colind, tc);
        const int64_t phi = aggr_sorted_lower_bound(plo, re2, hi, pr->colind, tc);
        const int64_t pj = j < t ? plo : phi, pt = j < t ? phi : plo;
        const bool has_t = pt <= re2 && pr->colind[pt] == t;
        const double G = has_t ? pr->rowval[pt] : 0;
        const double lt = pr->lb[t], ut = pr->ub[t];
        contribution(pr, w, r, v, lj, uj, -1);
        if (has_t) contribution(pr, w, r, G, lt, ut, -1);
        double Q = 0;
        bool negligible = false;
        if (has_t) {
          Q = G - at * I;
          if (aggr_is_cancellation(G, Q)) {
            Q = 0;
            remove_row_entry(pr, r, pj > pt ? pj : pt);
            remove_row_entry(pr, r, pj > pt ? pt : pj);
          } else {
            pr->rowval[pt] = Q;
            remove_row_entry(pr, r, pj);
          }
        } else if (std::fabs(at * I) <= TINY) {
          remove_row_entry(pr, r, pj);
          vacate(pr, t, i, tc);
          negligible = true;
        } else {
          Q = -at * I;
          // t takes j's slot at its sorted place; the entries between shift by one.
          if (pt > pj) {
            for (int64_t p = pj; p + 1 < pt; ++p) {
              pr->colind[p] = pr->colind[p + 1];
              pr->rowval[p] = pr->rowval[p + 1];
            }
            pr->colind[pt - 1] = t;
            pr->rowval[pt - 1] = Q;
          } else {
            for (int64_t p = pj; p > pt; --p) {
              pr->colind[p] = pr->colind[p - 1];
              pr->rowval[p] = pr->rowval[p - 1];
            }
            pr->colind[pt] = t;
            pr->rowval[pt] = Q;
          }
        }
        if (Q != 0) contribution(pr, w, r, Q, lt, ut, 1);
        if (!negligible) {
          const int st = col_set_entry(env, pr, w, r, !has_t, t, Q, i, tc);
          if (st != 0) return st;
        }
        set_rowend(pr, r);
        if (pr->rowcnt[r] == 0) aggr_storage_unlink(&w.rows, r, tc);
        work += 4;
        continue;
      }
      // General case: row r merged with the multiple of the pivot row.
      w.touch[r]++;
      const int64_t rb2 = pr->rowbeg[r];
      int32_t slen = 0;
      for (int32_t t = 0; t < pr->rowcnt[r]; ++t) {
        const int32_t k = pr->colind[rb2 + t];
        if (eq && k == j) continue;
        w.sind[slen] = k;
        w.sval[slen++] = pr->rowval[rb2 + t];
      }
      int64_t need = 0;
      for (int32_t x = 0, y = 0; x < slen || y < plen; ++need) {
        if (y >= plen || (x < slen && w.sind[x] < w.pind[y])) ++x;
        else if (x >= slen || w.pind[y] < w.sind[x]) ++y;
        else ++x, ++y;
      }
      if (w.rows.cap[r] < need && !aggr_storage_grow_in_place(&w.rows, r, need, tc)) {
        const int st = aggr_storage_move_to_end(env, &w.rows, r, need, tc);
        if (st != 0) return st;
      }
      int64_t out = pr->rowbeg[r];
      for (int32_t x = 0, y = 0; x < slen || y < plen;) {
        if (y >= plen || (x < slen && w.sind[x] < w.pind[y])) {
          pr->colind[out] = w.sind[x];
          pr->rowval[out++] = w.sval[x++];
          continue;
        }
        if (x >= slen || w.pind[y] < w.sind[x]) {
          const int32_t k = w.pind[y];
          const double f = -I * w.pval[y++];
          if (std::fabs(f) > TINY) {
            pr->colind[out] = k;
            pr->rowval[out++] = f;
            const int st = col_set_entry(env, pr, w, r, true, k, f, i, tc);
            if (st != 0) return st;
          } else {
            vacate(pr, k, i, tc);
          }
          continue;
        }
        const int32_t k = w.pind[y];
        const double old = w.sval[x];
        double nv = !eq && k == j ? old : old - I * w.pval[y];
        x++, y++;
        if (aggr_is_cancellation(old, nv)) {
          nv = 0;
        } else {
          pr->colind[out] = k;
          pr->rowval[out++] = nv;
        }
        const int st = col_set_entry(env, pr, w, r, false, k, nv, i, tc);
        if (st != 0) return st;
      }
      work += static_cast<uint64_t>(need) + static_cast<uint64_t>(slen);
      pr->rowcnt[r] = static_cast<int32_t>(out - pr->rowbeg[r]);
      set_rowend(pr, r);
      if (pr->rowcnt[r] == 0) aggr_storage_unlink(&w.rows, r, tc);
      w.dirty[r] = 1;
    }
    for (int32_t q = 0; q < jlen; ++q) {
      const int32_t r = w.jrow[q];
      pr->rhs[r] -= b * (w.jval[q] / a);
      if (std::fabs(pr->rhs[r]) <= TINY) pr->rhs[r] = 0;
    }
    if (jlen == 0)
      for (int32_t t = 0; t < plen; ++t) vacate(pr, w.pind[t], i, tc);
  }
  aggr_storage_unlink(&w.rows, i, tc);
  pr->rowcnt[i] = -1;
  set_rowend(pr, i);
  pr->rows_removed++;
  if (eq) {
    aggr_storage_unlink(&w.cols, j, tc);
    pr->colcnt[j] = -1;
    pr->cols_removed++;
  } else {
    // j now stands for the row's slack divided by a.
    const bool up = (pr->sense[i] == 'G') == (a > 0);
    pr->lb[j] = up ? 0 : -INF;
    pr->ub[j] = up ? INF : 0;
    for (int32_t q = 0; q < pr->colcnt[j]; ++q) {
      const int32_t r = pr->rowind[pr->colbeg[j] + q];
      if (r >= 0 && pr->rowcnt[r] > 0) w.dirty[r] = 1;
    }
  }
  tick_charge(tc, work);
  return 0;
}

int progress(localenv *env, lpproblem *lp, timerrec *timer) { return presolve_progress_check(env, lp, timer); }

// The live entries of column j (row, coefficient) through a callback.
template <class F> void each_col_entry(const presolverec *pr, int32_t j, F f) {
  const int64_t b = pr->colbeg[j], e = b + (pr->colcnt[j] > 0 ? pr->colcnt[j] : 0);
  for (int64_t p = b; p < e; ++p) {
    const int32_t r = pr->rowind[p];
    if (r < 0 || pr->rowcnt[r] <= 0) continue;
    f(r, pr->coef[p]);
  }
}

int32_t marks_of(const presolverec *pr, int32_t j) { return pr->cmarks != nullptr ? pr->cmarks[j] : 0; }
bool is_cont(const presolverec *pr, int32_t j) { return pr->ctype == nullptr || pr->ctype[j] == 'C'; }

// Fill, integrality, pivot-size and growth tests for column j through row i with pivot a.
bool growth_ok(const presolverec *pr, const aggrwork &w, int32_t i, int32_t j, double a) {
  if (pr->aggrgrowth == nullptr) return true;
  const double G = w.set.growth, s = pr->aggrgrowth[j] / a;
  if (std::fabs(s) > G) return false;
  const int64_t rb = pr->rowbeg[i];
  for (int32_t t = 0; t < pr->rowcnt[i]; ++t)
    if (std::fabs(pr->rowval[rb + t] * s) + pr->aggrgrowth[pr->colind[rb + t]] > G) return false;
  return true;
}

// Phase 2 (incol) has made its own pivot, fill and integrality tests and keeps only the growth test.
bool accept(localenv *env, presolverec *pr, aggrwork &w, int32_t i, int32_t j, double a, bool pair, bool incol,
            int32_t len) {
  tickcounter *tc = tick_env_counter(env);
  if (incol) return growth_ok(pr, w, i, j, a);
  const int32_t mk = marks_of(pr, j);
  if (!pair && (mk & PROTECT) != 0) return false;
  if (pair && (mk & PROTECT_PAIR) != 0) return false;
  int64_t c = 0;
  double colmax = 0;
  each_col_entry(pr, j, [&](int32_t, double v) {
    ++c;
    if (std::fabs(v) > colmax) colmax = std::fabs(v);
  });
  tick_charge(tc, 3 * static_cast<uint64_t>(c));
  if (len > 2 && (1 - len) + static_cast<int64_t>(len - 1) * (c - 1) - c > w.set.fill) return false;
  if (pr->mipmode && !is_cont(pr, j) && !presolve_row_integral_ratio(pr, i, a, pr->rhs[i], tc)) return false;
  const double r = w.set.ratio, lim = std::fabs(a) + 1e-10;
  if (colmax * r > lim) {
    if (!pair) return false;
    const int64_t rb = pr->rowbeg[i];
    for (int32_t t = 0; t < pr->rowcnt[i]; ++t)
      if (std::fabs(pr->rowval[rb + t]) * r * r > lim) return false;
  }
  return growth_ok(pr, w, i, j, a);
}

void grow_measures(presolverec *pr, int32_t i, int32_t j, double a) {
  if (pr->aggrgrowth == nullptr) return;
  const double mj = pr->aggrgrowth[j];
  const int64_t rb = pr->rowbeg[i];
  for (int32_t t = 0; t < pr->rowcnt[i]; ++t)
    pr->aggrgrowth[pr->colind[rb + t]] += std::fabs(pr->rowval[rb + t] * mj / a);
}

int carry_out(localenv *env, presolverec *pr, aggrwork &w, int32_t i, int32_t j, double a) {
  grow_measures(pr, i, j, a);
  int st = record_substitution(env, pr, i, j, a);
  if (st == 0) st = substitute_column(env, pr, w, i, j, a);
  if (st == 0) pr->substitutions++;
  return st;
}

// Implied bounds of x1 = (b - a2*x2)/a1 from x2's bounds.
void pair_bounds(double b, double a1, double a2, double l2, double u2, double *L, double *U) {
  const double from_lo = l2 <= -INF ? (a1 * a2 < 0 ? -INF : INF) : (b - a2 * l2) / a1;
  const double from_up = u2 >= INF ? (a1 * a2 < 0 ? INF : -INF) : (b - a2 * u2) / a1;
  if (a1 * a2 < 0) {
    *L = from_lo;
    *U = from_up;
  } else {
    *L = from_up;
    *U = from_lo;
  }
  if (*L < -INF) *L = -INF;
  if (*U > INF) *U = INF;
}

// The kept column's new bounds, its rows' activities and the transfer record.
int transfer_bounds(localenv *env, presolverec *pr, aggrwork &w, int32_t i, int32_t k, double ak, int32_t j,
                    double aj, double L, double U) {
  const double lk = pr->lb[k], uk = pr->ub[k];
  const bool lower = lk < L, upper = U < uk;
  if (!lower && !upper) return 0;
  const bool wasfree = lk <= -INF && uk >= INF;
  tickcounter *tc = tick_env_counter(env);
  uint64_t work = 0;
  if (lower) {
    const double d = lk <= -INF && L > -INF ? L : L - lk;
    const double f = d > 0 ? DOWN : UP;
    each_col_entry(pr, k, [&](int32_t r, double v) {
      ++work;
      if (v > 0) {
        pr->minact[r] += v * d * f;
        if (lk <= -INF) pr->mininf[r]--;
      } else {
        pr->maxact[r] += v * d * f;
        if (lk <= -INF) pr->maxinf[r]--;
      }
    });
    pr->lb[k] = L;
  }
  if (upper) {
    const double d = uk >= INF && U < INF ? -U : uk - U;
    const double f = d > 0 ? DOWN : UP;
    each_col_entry(pr, k, [&](int32_t r, double v) {
      ++work;
      if (v > 0) {
        pr->maxact[r] -= v * d * f;
        if (uk >= INF) pr->maxinf[r]--;
      } else {
        pr->minact[r] -= v * d * f;
        if (uk >= INF) pr->mininf[r]--;
      }
    });
    pr->ub[k] = U;
  }
  if (wasfree) each_col_entry(pr, k, [&](int32_t r, double) { w.fre[r]--; });
  tick_charge(tc, 3 * work);
  if (pr->mipmode) return 0;
  const int32_t kind = lower && upper ? RED_AGGR_PAIR_C : lower ? RED_AGGR_PAIR_A : RED_AGGR_PAIR_B;
  reductionrec *r = nullptr;
  const double b = pr->rhs[i];
  int st = presolve_push_reduction(env, pr, 3, &r, kind, i, b, L, U, 3);
  if (st != 0) return st;
  r->ind[0] = k;
  r->val[0] = ak;
  r->ind[1] = j;
  r->val[1] = aj;
  r->ind[2] = -1;
  r->val[2] = b;
  return 0;
}

// Phase 1 on one row; 1 when a substitution was made.
int phase1_row(localenv *env, presolverec *pr, aggrwork &w, int32_t i, int *done) {
  *done = 0;
  if (pr->sense[i] != 'E' || pr->rowcnt[i] < 2) return 0;
  tickcounter *tc = tick_env_counter(env);
  recompute(pr, w, i, tc);
  const int32_t p = w.pos[i], q = w.oth[i], f = w.fre[i], len = pr->rowcnt[i];
  const int64_t rb = pr->rowbeg[i];
  const double b = pr->rhs[i];
  enum { NONE, PAIR, POSITIVE, NEGATIVE, FREECOL } which = NONE;
  if (len == 2) which = f > 0 ? FREECOL : PAIR;
  else if (p == 1 && q >= 1 && pr->maxinf[i] <= 1 && f == 0) which = POSITIVE;
  else if (q == 1 && p >= 1 && pr->mininf[i] <= 1 && f == 0) which = NEGATIVE;
  else if (f > 0) which = FREECOL;
  tick_charge(tc, 5 + 3 * static_cast<uint64_t>(len));
  if (which == NONE) return 0;
  int32_t j = -1;
  double a = 0;
  double L = -INF, U = INF;
  int32_t kept = -1;
  double akept = 0;
  if (which == FREECOL) {
    int32_t best = 0;
    for (int32_t t = 0; t < len; ++t) {
      const int32_t c = pr->colind[rb + t];
      if (!(pr->lb[c] <= -INF && pr->ub[c] >= INF)) continue;
      const double v = pr->rowval[rb + t];
      if (j < 0 || pr->colcnt[c] < best || (pr->colcnt[c] == best && std::fabs(v) > std::fabs(a))) {
        j = c;
        a = v;
        best = pr->colcnt[c];
      }
    }
    if (j < 0) return 0;
  } else if (which == POSITIVE || which == NEGATIVE) {
    for (int32_t t = 0; t < len; ++t) {
      const double v = pr->rowval[rb + t];
      if (which == POSITIVE ? v > 0 : v < 0) {
        j = pr->colind[rb + t];
        a = v;
      }
    }
    const double lb = pr->lb[j], ub = pr->ub[j], mx = pr->maxact[i], mn = pr->minact[i];
    const int32_t imax = pr->maxinf[i], imin = pr->mininf[i];
    bool ok;
    if (lb <= -INF) {
      ok = which == POSITIVE ? imin == 1 && b - a * ub <= mn : imax == 1 && b - a * ub >= mx;
    } else if (ub >= INF) {
      ok = which == POSITIVE ? b - a * lb >= mx : b - a * lb <= mn;
    } else {
      const double t = b + a * (ub - lb);
      double tol = -(std::fabs(t) + 1) * 1e-13;
      if (-w.set.feastol > tol) tol = -w.set.feastol;
      ok = which == POSITIVE ? imax == 0 && imin == 0 && t - mx >= tol && mn >= b + a * (lb - ub)
                             : imin == 0 && imax == 0 && mn - t >= tol && b + a * (lb - ub) >= mx;
    }
    if (!ok) return 0;
  } else {
    const int32_t x1 = pr->colind[rb], x2 = pr->colind[rb + 1];
    const double a1 = pr->rowval[rb], a2 = pr->rowval[rb + 1];
    const bool p1 = (marks_of(pr, x1) & PROTECT_PAIR) != 0, p2 = (marks_of(pr, x2) & PROTECT_PAIR) != 0;
    if (p1 && p2) return 0;
    int choice = 0;  // 1 eliminates x1, 2 eliminates x2
    if (p1) choice = 2;
    else if (p2) choice = 1;
    if (choice == 0 && pr->mipmode) {
      const bool c1 = is_cont(pr, x1), c2 = is_cont(pr, x2);
      if (c1 != c2) choice = c1 ? 1 : 2;
      else if (!c1 && std::fabs(std::fabs(a1) - std::fabs(a2)) > 1e-10) choice = std::fabs(a1) < std::fabs(a2) ? 1 : 2;
    }
    if (choice == 0) {
      if (pr->colcnt[x1] != pr->colcnt[x2]) choice = pr->colcnt[x1] < pr->colcnt[x2] ? 1 : 2;
      else if (std::fabs(a1) != std::fabs(a2)) choice = std::fabs(a1) > std::fabs(a2) ? 1 : 2;
      else choice = a1 <= 0 ? 2 : 1;
    }
    j = choice == 1 ? x1 : x2;
    a = choice == 1 ? a1 : a2;
    kept = choice == 1 ? x2 : x1;
    akept = choice == 1 ? a2 : a1;
    pair_bounds(b, akept, a, pr->lb[j], pr->ub[j], &L, &U);
    if (pr->mipmode && !is_cont(pr, kept)) {
      L = std::ceil(L - 1e-10);
      U = std::floor(U + 1e-10);
    }
    if (!(U > pr->lb[kept] && pr->ub[kept] > L && L < U)) return 0;
  }
  if (which == PAIR && pr->ctype != nullptr && pr->ctype[j] == 'B' && (marks_of(pr, j) & INDICATOR_MARKS) != 0 &&
      !(pr->ctype[kept] == 'B' || (pr->lb[kept] == 0 && pr->ub[kept] == 1)))
    return 0;
  if (!accept(env, pr, w, i, j, a, which == PAIR, false, len)) return 0;
  if (which == PAIR) {
    const int st = transfer_bounds(env, pr, w, i, kept, akept, j, a, L, U);
    if (st != 0) return st;
  }
  *done = 1;
  return carry_out(env, pr, w, i, j, a);
}

int phase1_sweep(localenv *env, lpproblem *lp, presolverec *pr, aggrwork &w, timerrec *timer, int64_t *made) {
  tickcounter *tc = tick_env_counter(env);
  int32_t nl = 0;
  if (w.set.lensort != 0) {
    // Rows by count, stable in row order (counting sort over the column-sized array).
    mem_array<int32_t> cnt(env, static_cast<int64_t>(w.n) + 2, true);
    if (!cnt) return ZRVERR_NO_MEMORY;
    for (int32_t i = 0; i < w.mk; ++i)
      if (pr->rowcnt[i] > 0) cnt[pr->rowcnt[i] <= w.n ? pr->rowcnt[i] : w.n]++;
    int32_t acc = 0;
    for (int32_t c = 0; c <= w.n; ++c) {
      const int32_t k = cnt[c];
      cnt[c] = acc;
      acc += k;
    }
    for (int32_t i = 0; i < w.mk; ++i)
      if (pr->rowcnt[i] > 0) w.list[cnt[pr->rowcnt[i] <= w.n ? pr->rowcnt[i] : w.n]++] = i;
    nl = acc;
  } else {
    for (int32_t i = 0; i < w.mk; ++i)
      if (pr->sense[i] == 'E' && pr->rowcnt[i] >= 2) w.list[nl++] = i;
  }
  tick_charge(tc, 3 * static_cast<uint64_t>(w.mk) + 2 * static_cast<uint64_t>(nl));
  *made = 0;
  for (int32_t t = 0; t < nl; ++t) {
    int done = 0;
    const int st = phase1_row(env, pr, w, w.list[t], &done);
    if (st != 0) return st;
    *made += done;
    if (t % 100 == 0) {
      const int s2 = progress(env, lp, timer);
      if (s2 != 0) return s2;
    }
  }
  return progress(env, lp, timer);
}

struct boundlists {
  explicit boundlists(localenv *env) : lo(env), up(env), lov(env), upv(env) {}
  mem_array<int32_t> lo, up;
  mem_array<double> lov, upv;
};

// Phase 2 on one column; 1 when a substitution was made.
int phase2_col(localenv *env, presolverec *pr, aggrwork &w, boundlists &bl, int32_t j, int *done) {
  *done = 0;
  tickcounter *tc = tick_env_counter(env);
  const int32_t cnt = pr->colcnt[j];
  tick_charge(tc, 8);
  if (cnt < 1 || cnt > 3 || (marks_of(pr, j) & PROTECT) != 0 || !(pr->ub[j] - pr->lb[j] > 1e-10)) return 0;
  const double lj = pr->lb[j], uj = pr->ub[j];
  double maxabs = 0, BL = -INF, BU = INF;
  int32_t nlo = 0, nup = 0;
  bool skipcol = false;
  auto offer_lo = [&](double v, int32_t r) {
    if (v > BL + 1e-8) {
      BL = v;
      nlo = 0;
    }
    if (std::fabs(v - BL) <= 1e-8) {
      bl.lo[nlo] = r;
      bl.lov[nlo++] = v;
    }
  };
  auto offer_up = [&](double v, int32_t r) {
    if (v < BU - 1e-8) {
      BU = v;
      nup = 0;
    }
    if (std::fabs(v - BU) <= 1e-8) {
      bl.up[nup] = r;
      bl.upv[nup++] = v;
    }
  };
  each_col_entry(pr, j, [&](int32_t r, double a) {
    if (skipcol) return;
    if (std::fabs(a) > maxabs) maxabs = std::fabs(a);
    if (w.touch[r] >= 1000) {
      skipcol = true;
      return;
    }
    recompute(pr, w, r, tc);
    if (std::fabs(a) <= 1e-6) return;
    const double b = pr->rhs[r];
    const char s = pr->sense[r];
    const int32_t imin = pr->mininf[r], imax = pr->maxinf[r];
    if ((s == 'L' || s == 'E') && imin <= 1) {
      const double t = b - pr->minact[r];
      if (a < 0) {
        if (imin == 0) offer_lo(t / a + uj, r);
        else if (uj >= INF) offer_lo(t / a, r);
      } else {
        if (imin == 0) offer_up(t / a + lj, r);
        else if (lj <= -INF) offer_up(t / a, r);
      }
    }
    if ((s == 'G' || s == 'E') && imax <= 1) {
      const double t = b - pr->maxact[r];
      if (a > 0) {
        if (imax == 0) offer_lo(t / a + uj, r);
        else if (uj >= INF) offer_lo(t / a, r);
      } else {
        if (imax == 0) offer_up(t / a + lj, r);
        else if (lj <= -INF) offer_up(t / a, r);
      }
    }
  });
  tick_charge(tc, 4 * static_cast<uint64_t>(cnt));
  if (skipcol) return 0;
  if (!((lj <= -INF || lj < BL + 1e-8) && (uj >= INF || uj > BU - 1e-8))) return 0;
  int32_t best = -1, bestlen = 0, c = 0;
  double besta = 0;
  const bool others = w.ineq != 0 && cnt <= 2 && (!pr->mipmode || is_cont(pr, j));
  each_col_entry(pr, j, [&](int32_t r, double a) {
    ++c;
    int32_t len;
    if (pr->sense[r] == 'E') len = pr->rowcnt[r];
    else if (others) len = pr->rowcnt[r] + 1;
    else return;
    if (!(std::fabs(a) > maxabs * w.set.ratio - 1e-10)) return;
    if (best < 0 || len < bestlen || (len == bestlen && std::fabs(a) > std::fabs(besta))) {
      best = r;
      bestlen = len;
      besta = a;
    }
  });
  if (best < 0) return 0;
  if (static_cast<int64_t>(c - 1) * (bestlen - 1) - c - bestlen + 1 > w.set.fill) return 0;
  if (pr->mipmode && !is_cont(pr, j) && !presolve_row_integral_ratio(pr, best, besta, pr->rhs[best], tc)) return 0;
  if (!accept(env, pr, w, best, j, besta, false, true, bestlen)) return 0;
  if (pr->aggrgrowth != nullptr) {
    const double G = w.set.growth;
    auto check_rows = [&](const int32_t *rows, const double *vals, int32_t n, double ref) {
      for (int32_t q = 0; q < n; ++q) {
        if (std::fabs(vals[q] - ref) > 1e-8) continue;
        const int32_t r = rows[q];
        double aj = 0;
        const int64_t rb = pr->rowbeg[r];
        for (int32_t t = 0; t < pr->rowcnt[r]; ++t)
          if (pr->colind[rb + t] == j) aj = pr->rowval[rb + t];
        if (aj == 0) continue;
        const double s = pr->aggrgrowth[j] / aj;
        if (std::fabs(s) > G) return false;
        for (int32_t t = 0; t < pr->rowcnt[r]; ++t) {
          const int32_t l = pr->colind[rb + t];
          if (l != j && pr->colcnt[l] > 0 && std::fabs(s * pr->rowval[rb + t]) + pr->aggrgrowth[l] > G) return false;
        }
      }
      return true;
    };
    if (!check_rows(bl.lo.get(), bl.lov.get(), nlo, BL) || !check_rows(bl.up.get(), bl.upv.get(), nup, BU)) return 0;
  }
  each_col_entry(pr, j, [&](int32_t r, double) {
    pr->maxinf[r] += 2;
    pr->mininf[r] += 2;
    w.dirty[r]++;
  });
  *done = 1;
  return carry_out(env, pr, w, best, j, besta);
}

int phase2_sweep(localenv *env, lpproblem *lp, presolverec *pr, aggrwork &w, boundlists &bl, timerrec *timer,
                 int64_t *made) {
  tickcounter *tc = tick_env_counter(env);
  *made = 0;
  for (int32_t i = 0; i < w.mk; ++i)
    if (pr->rowcnt[i] > 0) recompute(pr, w, i, tc);
  const int32_t rows = w.mk;
  int32_t nb = 0;
  for (int32_t j = 0; j < w.nk; ++j) {
    w.bucket[j] = -1;
    const int32_t cnt = pr->colcnt[j];
    if (cnt < 1 || cnt > 3) continue;
    int32_t ml = w.n + 1;
    each_col_entry(pr, j, [&](int32_t r, double) {
      int32_t len = w.n + 1;
      if (pr->sense[r] == 'E') len = pr->rowcnt[r];
      else if (w.ineq != 0 && cnt < 3) len = pr->rowcnt[r] + 1;
      if (len < ml) ml = len;
    });
    if (ml >= w.n + 1 || static_cast<int64_t>(cnt - 2) * (ml - 2) - 2 >= w.set.fill) continue;
    int32_t bk;
    if (ml == 1 || cnt == 1) bk = 0;
    else if (ml == 2 || cnt == 2) bk = 1;
    else bk = ml > rows ? rows - 1 : ml - 1;
    w.bucket[j] = bk;
    if (bk + 1 > nb) nb = bk + 1;
  }
  tick_charge(tc, 8 * static_cast<uint64_t>(w.nk));
  int st = progress(env, lp, timer);
  if (st != 0) return st;
  mem_array<int32_t> start(env, static_cast<int64_t>(nb) + 1, true);
  if (!start) return ZRVERR_NO_MEMORY;
  int32_t nl = 0;
  for (int32_t j = 0; j < w.nk; ++j)
    if (w.bucket[j] >= 0) start[w.bucket[j]]++, ++nl;
  if (nl == 0) return 0;
  if (!bl.lo) {
    const int64_t sz = rows > 0 ? rows : 1;
    if (bl.lo.resize(sz) != 0 || bl.up.resize(sz) != 0 || bl.lov.resize(sz) != 0 || bl.upv.resize(sz) != 0)
      return ZRVERR_NO_MEMORY;
  }
  for (int32_t acc = 0, b = 0; b < nb; ++b) {
    const int32_t k = start[b];
    start[b] = acc;
    acc += k;
  }
  for (int32_t j = 0; j < w.nk; ++j)
    if (w.bucket[j] >= 0) w.list[start[w.bucket[j]]++] = j;
  tick_charge(tc, 3 * static_cast<uint64_t>(nl));
  for (int32_t t = 0; t < nl; ++t) {
    int done = 0;
    st = phase2_col(env, pr, w, bl, w.list[t], &done);
    if (st != 0) return st;
    *made += done;
    if (t % 200 == 0 && (st = progress(env, lp, timer)) != 0) return st;
  }
  return progress(env, lp, timer);
}

int substitute_core(localenv *env, lpproblem *lp, aggrwork &w, timerrec *timer) {
  presolverec *pr = lp->presolve;
  int64_t made = 0;
  int st;
  do {
    if ((st = phase1_sweep(env, lp, pr, w, timer, &made)) != 0) return st;
  } while (made > 0);
  if (w.mk > 0) {
    boundlists bl(env);
    do {
      if ((st = phase2_sweep(env, lp, pr, w, bl, timer, &made)) != 0) return st;
    } while (made > 0);
  }
  tickcounter *tc = tick_env_counter(env);
  for (int32_t i = 0; i < w.m; ++i) recompute(pr, w, i, tc);
  tick_charge(tc, 5 * static_cast<uint64_t>(w.m));
  return 0;
}

// Both storages rebuilt compact in index order from the rows, at one common capacity; entries of
// magnitude at most 1e-13 go.
int compact_matrix(localenv *env, presolverec *pr, aggrwork &w) {
  const int64_t size = w.rows.size > w.cols.size ? w.rows.size : w.cols.size;
  mem_array<int32_t> ni(env, size > 0 ? size : 1);
  mem_array<double> nv(env, size > 0 ? size : 1);
  mem_array<int32_t> cnt(env, static_cast<int64_t>(pr->cols) + 1, true);
  if (!ni || !nv || !cnt) return ZRVERR_NO_MEMORY;
  int64_t total = 0;
  for (int32_t i = 0; i < pr->rows; ++i) {
    if (pr->rowcnt[i] <= 0) continue;
    int32_t kept = 0;
    for (int64_t p = pr->rowbeg[i]; p < pr->rowbeg[i] + pr->rowcnt[i]; ++p) {
      const int32_t k = pr->colind[p];
      if (pr->colcnt[k] < 0 || std::fabs(pr->rowval[p]) <= TINY) continue;
      cnt[k]++;
      ++kept;
    }
    pr->rowcnt[i] = kept;
    total += kept;
  }
  int64_t pos = 0;
  for (int32_t j = 0; j < pr->cols; ++j) {
    pr->colbeg[j] = pos;
    pr->colend[j] = pos;
    if (pr->colcnt[j] >= 0) pos += cnt[j];
  }
  pr->colbeg[pr->cols] = pos;
  for (int32_t i = 0; i < pr->rows; ++i) {
    if (pr->rowcnt[i] <= 0) continue;
    for (int64_t p = pr->rowbeg[i]; p < pr->rowend[i]; ++p) {
      const int32_t k = pr->colind[p];
      if (pr->colcnt[k] < 0 || std::fabs(pr->rowval[p]) <= TINY) continue;
      const int64_t q = pr->colend[k]++;
      ni[q] = i;
      nv[q] = pr->rowval[p];
    }
  }
  for (int32_t j = 0; j < pr->cols; ++j) {
    pr->collen[j] = static_cast<int32_t>(pr->colend[j] - pr->colbeg[j]);
    if (pr->colcnt[j] >= 0) pr->colcnt[j] = pr->collen[j];
  }
  mem_env_free(env, &pr->rowind);
  mem_env_free(env, &pr->coef);
  pr->rowind = ni.release();
  pr->coef = nv.release();
  if (mem_env_resize(env, &pr->colind, size > 0 ? size : 1) != 0 ||
      mem_env_resize(env, &pr->rowval, size > 0 ? size : 1) != 0)
    return ZRVERR_NO_MEMORY;
  pr->nzcap = size > 0 ? size : 1;
  pr->entrycount = total;
  presolve_build_rowwise(pr->rows, pr->cols, pr->rowcnt, pr->colbeg, pr->colend, pr->rowind, TINY, pr->coef,
                         pr->rowbeg, pr->rowend, pr->colind, pr->rowval, tick_env_counter(env));
  tick_env_charge(env, 3 * static_cast<uint64_t>(pr->rows));
  return 0;
}

}  // namespace

void aggr_row_activity(const int32_t *ind, const double *val, int32_t len, int32_t *pos, int32_t *oth,
                       double *maxact, int32_t *maxinf, double *minact, int32_t *mininf, int32_t *freecols,
                       const double *lb, const double *ub, tickcounter *tc) {
  int32_t p = 0, q = 0, f = 0, imax = 0, imin = 0;
  double mx = 0, mn = 0;
  for (int32_t t = 0; t < len; ++t) {
    const int32_t j = ind[t];
    const double a = val[t], l = lb[j], u = ub[j];
    const bool lfin = l > -INF, ufin = u < INF;
    if (!lfin && !ufin) ++f;
    const double hi = a > 0 ? u : l, lo = a > 0 ? l : u;
    const bool hifin = a > 0 ? ufin : lfin, lofin = a > 0 ? lfin : ufin;
    if (a > 0) ++p;
    else ++q;
    if (hifin) mx += a * hi > 0 ? (a * UP) * hi : (a * DOWN) * hi;
    else ++imax;
    if (lofin) mn += a * lo > 0 ? (a * DOWN) * lo : (a * UP) * lo;
    else ++imin;
  }
  *pos = p;
  *oth = q;
  *freecols = f;
  *maxact = mx;
  *maxinf = imax;
  *minact = mn;
  *mininf = imin;
  tick_charge(tc, 4 * static_cast<uint64_t>(len));
}

void aggr_default_settings(localenv *env, const presolverec *pr, aggrsettings *s) {
  s->ratio = param_double_or(env, PARAM_h1055, 0.05);
  s->growth = param_double_or(env, PARAM_h1095, 1e9);
  s->fill = pr->snap.fill;
  s->lensort = param_int_or(env, PARAM_h1061, 1);
  s->feastol = pr->feastol;
}

int aggr_column_pass_with(localenv *env, lpproblem *lp, timerrec *timer, int ineq, const aggrsettings *s) {
  presolverec *pr = lp->presolve;
  if (pr == nullptr || pr->rows <= 0 || pr->cols <= 0) return 0;
  // Both storages in index order before the set-up (an earlier pass may have moved vectors).
  if (!tight_storage_order(pr->rowbeg, pr->rowcnt, pr->rows) &&
      repack(env, pr->rows, pr->rowbeg, pr->rowend, pr->rowcnt, &pr->colind, &pr->rowval, pr->nzcap) != 0)
    return ZRVERR_NO_MEMORY;
  if (!tight_storage_order(pr->colbeg, pr->colcnt, pr->cols) &&
      repack(env, pr->cols, pr->colbeg, pr->colend, pr->colcnt, &pr->rowind, &pr->coef, pr->nzcap) != 0)
    return ZRVERR_NO_MEMORY;
  aggrwork w(env);
  w.set = *s;
  w.ineq = ineq;
  int st = aggr_work_create(env, pr, w);
  if (st == 0) st = substitute_core(env, lp, w, timer);
  if (st != 0) return st;
  return compact_matrix(env, pr, w);
}

int aggr_column_pass(localenv *env, lpproblem *lp, timerrec *timer, int ineq) {
  if (lp == nullptr || lp->presolve == nullptr) return 0;
  aggrsettings s{};
  aggr_default_settings(env, lp->presolve, &s);
  return aggr_column_pass_with(env, lp, timer, ineq, &s);
}

double aggr_substitute_in_indicators(indicatortable *t, int32_t *flags, char *ctype, int32_t j, int32_t k,
                                     tickcounter *tc, double a, double b, double c) {
  const double r = -a / b;
  bool upmark = false, lomark = false;
  uint64_t work = 0;
  if (ctype[j] == 'B') {
    ctype[k] = 'B';
    for (int32_t e = 0; e < t->n; ++e, work += 2) {
      if (t->indcol[e] != j) continue;
      if (r <= 0 && (t->state[e] == 1 || t->state[e] == -1)) t->state[e] = -t->state[e];
      t->indcol[e] = k;
      if (t->state[e] > 0) upmark = true;
      else lomark = true;
    }
  }
  for (int32_t e = 0; e < t->n; ++e, work += 2) {
    if (t->concol[e] != j) continue;
    if (r < 0 && t->sense[e] != 'E') t->sense[e] = t->sense[e] == 'L' ? 'G' : 'L';
    t->concol[e] = k;
    t->bound[e] = t->bound[e] * r + c / b;
    if (t->sense[e] == 'L' || t->sense[e] == 'E') upmark = true;
    if (t->sense[e] == 'E' || t->sense[e] == 'G') lomark = true;
  }
  if (upmark) flags[k] |= 0x3000;
  if (lomark) flags[k] |= 0x5000;
  tick_charge(tc, work);
  return r;
}
