// Parallel rows and columns: grouped by live count and support signature so that only items with
// equal keys are compared, then merged, fixed, removed or reported.
#include <algorithm>
#include <climits>
#include <cmath>

#include "core/env/env.h"
#include "core/params/params.h"
#include "core/text/chan.h"
#include "core/util/sort.h"
#include "presolve/presolve/presolve.h"

namespace {

msgchannel *results(localenv *env) { return env->channels[CHAN_RESULTS]; }

// The item-wise matrix the detector reads (columns or the row-wise copy).
struct dupview {
  const int64_t *beg, *end;
  const int32_t *ind;
  const double *val;
  const int32_t *othercnt;  // live counts of the other kind
};

using pairhandler = int (*)(localenv *env, presolverec *pr, int32_t a, int32_t b, int *flag);

}  // namespace

double presolve_support_signature(const int32_t *marks, int64_t n, const int32_t *index, int32_t threshold) {
  if (n <= 0) return 0;
  double s1 = 0, s2 = 0;
  for (int64_t t = 0; t < n; ++t) {
    if (marks[index[t]] <= threshold) continue;
    const double v = static_cast<double>(index[t]) + 1.0;
    s1 += v;
    s2 += 1.0 / v;
  }
  return std::sqrt(s1) + std::sqrt(s2);
}

int presolve_vectors_parallel(const int64_t *beg, const int64_t *end, const int32_t *ind, const double *val,
                              const int32_t *marks, int32_t a, int32_t b, int strict, double *ratio,
                              tickcounter *tc) {
  *ratio = 0;
  int64_t p = beg[a], q = beg[b];
  uint64_t scanned = 0;
  auto next = [&](int64_t &x, int64_t e) {
    while (x < e && marks[ind[x]] <= strict) {
      ++x;
      ++scanned;
    }
  };
  next(p, end[a]);
  next(q, end[b]);
  if (p >= end[a] || q >= end[b] || ind[p] != ind[q]) {
    tick_charge(tc, 2 * scanned);
    return 0;
  }
  double f = val[p] / val[q], g = f;
  for (;;) {
    ++p;
    ++q;
    scanned += 2;
    next(p, end[a]);
    next(q, end[b]);
    if (p >= end[a] || q >= end[b]) break;
    if (ind[p] != ind[q]) {
      tick_charge(tc, 2 * scanned);
      return 0;
    }
    const double r = val[p] / val[q];
    f = std::fmin(f, r);
    g = std::fmax(g, r);
  }
  tick_charge(tc, 2 * scanned);
  // Both walks must end together: a longer list has an entry the other lacks.
  if (p < end[a] || q < end[b]) return 0;
  if (f * g < 0) return 0;
  const double d = std::fabs(1 - g / f);
  if (d <= 0.01) *ratio = (f + g) / 2;
  return d <= 1e-10 ? 1 : 0;
}

int presolve_push_pair_reduction(localenv *env, presolverec *pr, int32_t kind, int32_t first, int32_t i1,
                                 int32_t second, double ratio, double d1, double d2, int32_t i2) {
  if (kind == RED_DUP_COLS_FREE || kind == RED_DUP_COLS_BOUNDED) {
    pr->colstat[first] = CSTAT_DUP_MEMBER;
    pr->colstat[second] = CSTAT_DUP_MEMBER;
  }
  if (pr->mipmode) {
    const int32_t ind[3] = {kind == RED_DUP_COLS_BOUNDED ? CTAG_DUP_PAIR_A : CTAG_DUP_PAIR_B, i1, second};
    const double val[3] = {d1, d2, ratio};
    return presolve_push_compact_record(env, pr, first, 3, ind, val, 0, nullptr);
  }
  reductionrec *r = nullptr;
  int st = presolve_push_reduction(env, pr, 3, &r, kind, first, 0, 0, 0, 3);
  if (st != 0) return st;
  r->ind[0] = i1;
  r->ind[1] = i2;
  r->ind[2] = second;
  r->val[0] = d1;
  r->val[1] = d2;
  r->val[2] = ratio;
  return 0;
}

namespace {

// Rows i and k, row_i = r * row_k.
int dup_rows_pair(localenv *env, presolverec *pr, int32_t i, int32_t k, int *flag) {
  *flag = 1;
  double r = 0;
  if (!presolve_vectors_parallel(pr->rowbeg, pr->rowend, pr->colind, pr->rowval, pr->colcnt, i, k, 0, &r,
                                 tick_env_counter(env))) {
    *flag = 0;
    return 0;
  }
  const char si = pr->sense[i];
  char sk = pr->sense[k];
  if (r < 0 && sk == 'L') sk = 'G';
  else if (r < 0 && sk == 'G') sk = 'L';
  const double d = pr->rhs[i] - r * pr->rhs[k];
  const bool eq = std::fabs(d) <= 1e-10, pos = d > 1e-10, neg = d < -1e-10;
  enum { NOTHING, INCONSISTENT, REMOVE_I, REMOVE_K, MERGE, SPLIT } act = NOTHING;
  if (si == 'E') {
    if ((sk == 'E' && !eq) || (sk == 'L' && pos) || (sk == 'G' && neg)) act = INCONSISTENT;
    else act = REMOVE_K;
  } else if (si == 'L') {
    if ((sk == 'E' || sk == 'G') && neg) act = INCONSISTENT;
    else if ((sk == 'L' || sk == 'E') && !neg) act = REMOVE_I;
    else if (sk == 'L' && neg) act = REMOVE_K;
    else if (sk == 'G' && eq) act = MERGE;
    else if (sk == 'G' && pos) act = SPLIT;
  } else if (si == 'G') {
    if ((sk == 'E' || sk == 'L') && pos) act = INCONSISTENT;
    else if ((sk == 'G' || sk == 'E') && !pos) act = REMOVE_I;
    else if (sk == 'G' && pos) act = REMOVE_K;
    else if (sk == 'L' && eq) act = MERGE;
    else if (sk == 'L' && neg) act = SPLIT;
  }
  switch (act) {
    case INCONSISTENT:
      if (std::fabs(d) <= pr->feastol) return 0;
      if (presolve_messages_on(env, pr) && i < pr->probrows && k < pr->probrows) {
        char b1[32], b2[32];
        chan_printf(env, results(env), "Constraints '%.255s' and '%.255s' are inconsistent.\n",
                    presolve_rowname(pr, i, b1), presolve_rowname(pr, k, b2));
      }
      return ZRVERR_PRESOLVE_INFEASIBLE;
    case REMOVE_I: return presolve_remove_row(env, pr, i, 1, 1);
    case REMOVE_K: return presolve_remove_row(env, pr, k, 1, 1);
    case MERGE: {
      pr->rowstat[k] = RSTAT_DUPLICATE;
      if (!pr->mipmode) {
        int st = presolve_push_pair_reduction(env, pr, RED_DUP_ROWS, i, si, k, r, 0, 0, pr->sense[k]);
        if (st != 0) return st;
      }
      pr->sense[i] = 'E';
      if (pr->listmode != 0) pr->setB.rmark[i] = 3;
      return presolve_remove_row(env, pr, k, 1, 1);
    }
    case SPLIT:
      // The pair is collected for a range column when the run keeps a split-pair area.
      if (pr->splitfirst != nullptr && pr->nsplit < pr->rows) {
        pr->splitfirst[pr->nsplit] = i;
        pr->splitsecond[pr->nsplit] = k;
        pr->splitfactor[pr->nsplit++] = r;
      }
      *flag = 0;
      return 0;
    default: return 0;
  }
}

// Fixes column p at its lower (0), upper (1) bound or zero (2) with its record.
int fix_col(localenv *env, presolverec *pr, int32_t p, int position) {
  const int32_t kind = position == 0 ? RED_AT_LOWER : position == 1 ? RED_AT_UPPER : RED_AT_ZERO;
  int st;
  if (pr->mipmode)
    st = presolve_fix_column(env, pr, p, position == 0 ? pr->lb[p] : position == 1 ? pr->ub[p] : 0.0);
  else
    st = presolve_push_col_reduction(env, pr, p, kind, pr->colcnt[p] > 0 ? pr->colcnt[p] : 0, pr->rowcnt,
                                     pr->obj[p], pr->lb[p], pr->ub[p], pr->colbeg, pr->colend, pr->rowind,
                                     pr->coef, position);
  if (st != 0) return st;
  return presolve_remove_fixed_col(env, pr, p, position);
}

int unbounded_pair(localenv *env, presolverec *pr, int32_t j, int32_t k) {
  if (presolve_messages_on(env, pr) && j < pr->probcols && k < pr->probcols) {
    char b1[32], b2[32];
    chan_printf(env, results(env), "Duplicate columns %.255s and %.255s make problem unbounded.\n",
                presolve_colname(pr, j, b1), presolve_colname(pr, k, b2));
  }
  return ZRVERR_PRESOLVE_INF_OR_UNBD;
}

// Takes column k out of the rows after it was merged into j.
void drop_merged(localenv *env, presolverec *pr, int32_t j, int32_t k) {
  for (int64_t p = pr->colbeg[k]; p < pr->colend[k]; ++p)
    if (pr->rowcnt[pr->rowind[p]] > 0) pr->rowcnt[pr->rowind[p]]--;
  pr->colcnt[k] = -1;
  pr->cols_removed++;
  presolve_mark_neighbours(pr, j, 1, 1, tick_env_counter(env));
}

int dup_cols_pair(localenv *env, presolverec *pr, int32_t j, int32_t k, int *flag) {
  *flag = 0;
  if (pr->cmarks != nullptr && ((pr->cmarks[j] | pr->cmarks[k]) & CMARK_ALL) != 0) return 0;
  if (pr->lb[j] >= pr->ub[j] || pr->lb[k] >= pr->ub[k]) return 0;
  *flag = 1;
  double r = 0;
  if (!presolve_vectors_parallel(pr->colbeg, pr->colend, pr->rowind, pr->coef, pr->rowcnt, j, k, 0, &r,
                                 tick_env_counter(env))) {
    *flag = 0;
    return 0;
  }
  if (pr->mipmode && (pr->ctype[j] != 'C' || pr->ctype[k] != 'C')) {
    // Integer pairs and mixtures belong to MIP presolve's merge, not available here.
    *flag = 0;
    return 0;
  }
  const double s = pr->objsense;
  const double cj = pr->obj[j], ck = pr->obj[k];
  double q;
  if (std::fabs(cj) > 1e-10 && std::fabs(ck) > 1e-10) q = cj / ck;
  else if (std::fabs(cj) <= 1e-10 && std::fabs(ck) <= 1e-10) q = r;
  else q = 2 * r;
  const double lo = std::fmin(q, r), hi = std::fmax(q, r), d = std::fabs(1 - hi / lo);
  bool exact = false, near = false;
  if (q * r >= 0 && d <= 1e-10) {
    exact = true;
    r = (hi + lo) / 2;
  } else {
    near = d < 100 * pr->opttol;
  }
  const double cjs = s * cj / r, cks = s * ck;
  const double lj = pr->lb[j], uj = pr->ub[j], lk = pr->lb[k], uk = pr->ub[k];
  const bool ljf = lj > -1e20, ujf = uj < 1e20, lkf = lk > -1e20, ukf = uk < 1e20;
  const int nfin = ljf + ujf + lkf + ukf;
  const bool linear = pr->snap.linear != 0;
  if (nfin == 4) {
    if (!(exact && linear)) return 0;  // dominance by implied bounds is not available
    int st;
    if (r > 0) {
      st = presolve_push_pair_reduction(env, pr, RED_DUP_COLS_BOUNDED, j, 2, k, r, uj, lk, 0);
      pr->lb[j] = lj + lk / r;
      pr->ub[j] = uj + uk / r;
    } else {
      st = presolve_push_pair_reduction(env, pr, RED_DUP_COLS_BOUNDED, j, 0, k, r, lj, lk, 0);
      pr->lb[j] = lj + uk / r;
      pr->ub[j] = uj + lk / r;
    }
    if (st != 0) return st;
    drop_merged(env, pr, j, k);
    return 0;
  }
  if (nfin == 3) {
    const bool kboth = lkf && ukf;
    const int32_t P = kboth ? k : j, O = kboth ? j : k;
    const bool olowinf = pr->lb[O] <= -1e20;
    const bool toupper = (r > 0 && olowinf) || (r < 0 && !olowinf);
    if (!exact) {
      double w = pr->ub[O] < 1e20 ? -1 : 1;
      if (P == k && r < 0) w = -w;
      const double cp = P == j ? cjs : cks, co = P == j ? cks : cjs;
      if (!(w * cp > w * co)) {
        *flag = 0;
        return 0;
      }
    }
    return fix_col(env, pr, P, toupper ? 1 : 0);
  }
  if (nfin == 2) {
    const bool jboth = ljf && ujf, kboth = lkf && ukf;
    if (jboth || kboth) {
      const int32_t P = jboth ? j : k;
      int pos;
      if (exact) {
        pos = std::fabs(pr->ub[P]) < std::fabs(pr->lb[P]) ? 1 : 0;
      } else if (P == j) {
        pos = (r > 0 && cks > cjs) || (r < 0 && cjs > cks) ? 1 : 0;
      } else {
        pos = cjs > cks ? 1 : 0;
      }
      return fix_col(env, pr, P, pos);
    }
    const bool jupper = ujf, kupper = ukf;
    const bool aligned = (r > 0 && jupper == kupper) || (r < 0 && jupper != kupper);
    const double bj = jupper ? uj : lj, bk = kupper ? uk : lk;
    if (aligned) {
      double A = exact ? cjs * r * bj : cjs, B = exact ? r * cks * bk : cks;
      if (lkf) {
        A = -A;
        B = -B;
      }
      const int32_t P = B < A ? k : j;
      return fix_col(env, pr, P, (P == j ? jupper : kupper) ? 1 : 0);
    }
    if (!exact) {
      const double e = ukf ? cks - cjs : cjs - cks;
      if (!near && e > 0) return unbounded_pair(env, pr, j, k);
      *flag = 0;
      return 0;
    }
    if (!linear) return 0;
    int st = presolve_push_pair_reduction(env, pr, RED_DUP_COLS_FREE, j, jupper ? 2 : 0, k, r, bj, bk, kupper ? 2 : 0);
    if (st != 0) return st;
    st = presolve_remove_fixed_col(env, pr, k, kupper ? 1 : 0);
    if (st != 0) return st;
    // j loses its finite bound: its rows move b_j into their right-hand sides and gain an
    // infinite activity term.
    for (int64_t p = pr->colbeg[j]; p < pr->colend[j]; ++p) {
      const int32_t i = pr->rowind[p];
      if (pr->rowcnt[i] <= 0) continue;
      const double a = pr->coef[p];
      pr->rhs[i] -= a * bj;
      if (a * (jupper ? -1 : 1) > 0) {
        pr->minact[i] -= a * bj;
        pr->mininf[i]++;
      } else {
        pr->maxact[i] -= a * bj;
        pr->maxinf[i]++;
      }
    }
    pr->objconst += cj * bj;
    if (jupper) pr->ub[j] = 1e20; else pr->lb[j] = -1e20;
    if (pr->listmode != 0) pr->setB.cmark[j] = 3;
    return 0;
  }
  if (nfin == 1) {
    const int32_t P = (ljf || ujf) ? j : k, O = P == j ? k : j;
    const bool plow = P == j ? ljf : lkf;
    const int pos = plow ? 0 : 1;
    if (exact) return fix_col(env, pr, P, pos);
    const double cp = P == j ? cjs : cks, co = P == j ? cks : cjs;
    (void)O;
    bool unb;
    if (P == k || r > 0)
      unb = (plow && co > cp) || (!plow && cp > co);
    else
      unb = (plow && cp > co) || (!plow && co > cp);
    if (unb && !near) return unbounded_pair(env, pr, j, k);
    if (unb) *flag = 0;
    return fix_col(env, pr, P, pos);
  }
  if (exact) return fix_col(env, pr, k, 2);
  if (!near) return unbounded_pair(env, pr, j, k);
  *flag = 0;
  return 0;
}

// Third key of a long run: columns by cost over the first live coefficient, rows by sense.
double third_key(const presolverec *pr, const dupview &v, bool cols, int32_t it) {
  double a = 0;
  for (int64_t p = v.beg[it]; p < v.end[it]; ++p)
    if (v.othercnt[v.ind[p]] > 0) {
      a = v.val[p];
      break;
    }
  if (cols) return a != 0 ? pr->obj[it] / a : 0;
  const double s = a > 0 ? 1 : -1;
  return pr->sense[it] == 'E' ? 0 : pr->sense[it] == 'G' ? s : -s;
}

// Second key of an item in a long run: its live coefficients relative to the first one, each
// weighted by a pseudo-random factor drawn afresh from the seed for every item, so that items with
// one support but different coefficient patterns part.
double second_key(const dupview &v, int32_t it, uint64_t seed) {
  double a = 0, key = 0;
  uint64_t st = seed;
  for (int64_t p = v.beg[it]; p < v.end[it]; ++p) {
    if (v.othercnt[v.ind[p]] <= 0) continue;
    if (a == 0) {
      a = v.val[p];
      continue;
    }
    st = st * 6364136223846793005ULL + 1442695040888963407ULL;
    const double w = 1.1 + static_cast<double>((st >> 32) & 0x7fffffffULL) * (1.0 / 2147483648.0);
    const double r = v.val[p] / a;
    key += r > 0 ? w * (r + 1) : w * w * (2 - r);
  }
  return key;
}

int handle_run(localenv *env, presolverec *pr, const dupview &v, bool cols, pairhandler h, int32_t *run, int32_t L,
               const int32_t *live, int level) {
  int flag = 0, st = 0;
  if (L == 2) return h(env, pr, run[0], run[1], &flag);
  if (L <= 6) {
    for (int32_t x = 0; x < L; ++x)
      for (int32_t y = x + 1; y < L && live[run[x]] > 0; ++y) {
        if (live[run[y]] <= 0) continue;
        if ((st = h(env, pr, run[x], run[y], &flag)) != 0) return st;
      }
    return 0;
  }
  if (level == 0) {
    // First time long: runs of an equal second key, each handled by these same rules.
    mem_array<double> key(env, L);
    mem_array<int32_t> pos(env, L), sorted(env, L);
    if (!key || !pos || !sorted) return ZRVERR_NO_MEMORY;
    const uint64_t seed = static_cast<uint64_t>(param_int_or(env, PARAM_RandomSeed, 201610271));
    uint64_t work = 0;
    for (int32_t x = 0; x < L; ++x) {
      key[x] = second_key(v, run[x], seed);
      pos[x] = x;
      work += static_cast<uint64_t>(v.end[run[x]] - v.beg[run[x]]);
    }
    tick_env_charge(env, 3 * work);
    sort_index_by_double(L, key.get(), pos.get(), tick_env_counter(env));
    for (int32_t x = 0; x < L; ++x) sorted[x] = run[pos[x]];
    mem_array<double> k2(env, L);
    if (!k2) return ZRVERR_NO_MEMORY;
    for (int32_t x = 0; x < L; ++x) {
      run[x] = sorted[x];
      k2[x] = key[pos[x]];
      if (x > 0 && std::fabs(k2[x] - k2[x - 1]) < 1e-10 * std::fmax(1.0, std::fabs(k2[x]))) k2[x] = k2[x - 1];
    }
    for (int32_t x = 0; x < L;) {
      int32_t y = x + 1;
      while (y < L && k2[y] == k2[x]) ++y;
      if (y - x >= 2 && (st = handle_run(env, pr, v, cols, h, run + x, y - x, live, 1)) != 0) return st;
      x = y;
    }
    return 0;
  }
  // A long run: sorted by the third key, then swept forward and backward with an anchor, so that
  // a family of identical supports costs a linear number of pair tests.
  mem_array<double> key(env, L);
  mem_array<int32_t> pos(env, L), sorted(env, L);
  if (!key || !pos || !sorted) return ZRVERR_NO_MEMORY;
  for (int32_t x = 0; x < L; ++x) {
    key[x] = third_key(pr, v, cols, run[x]);
    pos[x] = x;
  }
  sort_index_by_double(L, key.get(), pos.get(), tick_env_counter(env));
  for (int32_t x = 0; x < L; ++x) sorted[x] = run[pos[x]];
  for (int32_t x = 0; x < L; ++x) run[x] = sorted[x];
  int32_t anchor = run[0];
  for (int32_t x = 1; x < L; ++x) {
    if (live[run[x]] <= 0 || live[anchor] <= 0) {
      if (live[run[x]] > 0) anchor = run[x];
      continue;
    }
    if ((st = h(env, pr, anchor, run[x], &flag)) != 0) return st;
    if (live[run[x]] > 0) anchor = run[x];
  }
  anchor = run[L - 1];
  for (int32_t x = L - 2; x >= 0; --x) {
    if (live[run[x]] <= 0 || live[anchor] <= 0) {
      if (live[run[x]] > 0) anchor = run[x];
      continue;
    }
    if ((st = h(env, pr, anchor, run[x], &flag)) != 0) return st;
    if (live[run[x]] > 0) anchor = run[x];
  }
  return 0;
}

// Work-list candidates: the listed items and the items whose every live entry lies in an other
// touched by the list. 1 with the list in cand, 0 when every item is a candidate, -1 out of memory.
// Marks lower live counts by large offsets and are undone before the pair handlers run.
int candidates(localenv *env, presolverec *pr, const dupview &v, bool cols, int32_t n, int32_t m, int32_t *cand,
               int32_t *nc) {
  *nc = 0;
  if (pr->listmode == 0) return 0;
  const int32_t len = cols ? pr->setB.clen : pr->setB.rlen;
  const int32_t *list = cols ? pr->setB.clist : pr->setB.rlist;
  if (!(10 * static_cast<int64_t>(len) < n) || static_cast<int64_t>(n) + 10 > INT32_MAX / 4 ||
      static_cast<int64_t>(m) + 10 > INT32_MAX / 4)
    return 0;
  int32_t *itemcnt = cols ? pr->colcnt : pr->rowcnt, *othercnt = cols ? pr->rowcnt : pr->colcnt;
  // The other kind's storage: rows of a column-mode run, columns of a row-mode run.
  const int64_t *obeg = cols ? pr->rowbeg : pr->colbeg, *oend = cols ? pr->rowend : pr->colend;
  const int32_t *oind = cols ? pr->colind : pr->rowind;
  mem_array<int32_t> others(env, m > 0 ? m : 1);
  if (!others) return -1;
  const int32_t ooff = n + 10, keep = m + 10, drop = 2 * m + 20;
  int32_t no = 0;
  uint64_t work = 0;
  for (int32_t p = 0; p < len; ++p) {
    const int32_t i = list[p];
    if (i >= n || itemcnt[i] <= 0) continue;
    for (int64_t q = v.beg[i]; q < v.end[i]; ++q) {
      const int32_t o = v.ind[q];
      if (o >= m || othercnt[o] <= 1) continue;
      othercnt[o] -= ooff;
      others[no++] = o;
    }
    work += static_cast<uint64_t>(v.end[i] - v.beg[i]);
  }
  auto undo_others = [&] {
    for (int32_t x = 0; x < no; ++x) othercnt[others[x]] += ooff;
  };
  if (5 * static_cast<int64_t>(no) > m) {
    undo_others();
    tick_env_charge(env, 2 * work);
    return 0;
  }
  int32_t k = 0;
  for (int32_t p = 0; p < len; ++p) {
    const int32_t i = list[p];
    if (i >= n || itemcnt[i] <= 0) continue;
    itemcnt[i] -= keep;
    cand[k++] = i;
  }
  mem_array<int32_t> dropped(env, n > 0 ? n : 1);
  if (!dropped) {
    undo_others();
    for (int32_t x = 0; x < k; ++x) itemcnt[cand[x]] += keep;
    return -1;
  }
  int32_t nd = 0;
  for (int32_t x = 0; x < no; ++x) {
    const int32_t o = others[x];
    for (int64_t q = obeg[o]; q < oend[o]; ++q) {
      const int32_t i = oind[q];
      if (i >= n || itemcnt[i] <= 0) continue;  // removed, already kept or dropped
      bool outside = false;
      for (int64_t t = v.beg[i]; t < v.end[i] && !outside; ++t) outside = v.othercnt[v.ind[t]] > 0;
      work += static_cast<uint64_t>(v.end[i] - v.beg[i]);
      if (outside) {
        itemcnt[i] -= drop;
        dropped[nd++] = i;
      } else {
        itemcnt[i] -= keep;
        cand[k++] = i;
      }
    }
  }
  undo_others();
  for (int32_t x = 0; x < nd; ++x) itemcnt[dropped[x]] += drop;
  if (cols && pr->mipmode && pr->ctype != nullptr) {
    // Integer columns of the rows touched in this pass may merge.
    for (int32_t p = 0; p < pr->setB.rlen; ++p) {
      const int32_t r = pr->setB.rlist[p];
      if (pr->rowcnt[r] <= 0) continue;
      for (int64_t q = pr->rowbeg[r]; q < pr->rowend[r]; ++q) {
        const int32_t j = pr->colind[q];
        if (j >= n || pr->colcnt[j] <= 0 || pr->ctype[j] == 'C') continue;
        pr->colcnt[j] -= keep;
        cand[k++] = j;
      }
    }
  }
  for (int32_t x = 0; x < k; ++x) itemcnt[cand[x]] += keep;
  tick_env_charge(env, 2 * work + 2 * static_cast<uint64_t>(len));
  *nc = k;
  return 1;
}

int detector(localenv *env, presolverec *pr, bool cols) {
  const int32_t n = cols ? pr->cols - pr->appended : pr->rows;
  const int32_t m = cols ? pr->rows : pr->cols;
  dupview v = cols ? dupview{pr->colbeg, pr->colend, pr->rowind, pr->coef, pr->rowcnt}
                   : dupview{pr->rowbeg, pr->rowend, pr->colind, pr->rowval, pr->colcnt};
  const int32_t *live = cols ? pr->colcnt : pr->rowcnt;
  pairhandler h = cols ? dup_cols_pair : dup_rows_pair;
  tickcounter *tc = tick_env_counter(env);
  mem_array<int32_t> cand(env, n > 0 ? n : 1);
  if (!cand) return ZRVERR_NO_MEMORY;
  int32_t nc = 0;
  const int listed = candidates(env, pr, v, cols, n, m, cand.get(), &nc);
  if (listed < 0) return ZRVERR_NO_MEMORY;
  if (listed == 0) {
    nc = 0;
    for (int32_t i = 0; i < n; ++i) cand[nc++] = i;
  } else {
    int32_t top = 0;
    for (int32_t x = 0; x < nc; ++x) top = std::max(top, live[cand[x]]);
    if (top < 1 || (!cols && top == 1)) return 0;
  }
  // Counting sort of the candidates by live count, stable in candidate order.
  mem_array<int32_t> start(env, static_cast<int64_t>(m) + 2, true), fill(env, static_cast<int64_t>(m) + 2),
      order(env, n > 0 ? n : 1);
  mem_array<double> sig(env, n > 0 ? n : 1, true);
  if (!start || !fill || !order || !sig) return ZRVERR_NO_MEMORY;
  for (int32_t x = 0; x < nc; ++x) {
    const int32_t i = cand[x];
    if (live[i] > 0 && live[i] <= m) start[live[i] + 1]++;
  }
  for (int32_t k = 1; k <= m + 1; ++k) start[k] += start[k - 1];
  for (int32_t k = 0; k <= m + 1; ++k) fill[k] = start[k];
  for (int32_t x = 0; x < nc; ++x) {
    const int32_t i = cand[x];
    if (live[i] > 0 && live[i] <= m) order[fill[live[i]]++] = i;
  }
  uint64_t work = 3 * static_cast<uint64_t>(nc);
  for (int32_t x = 0; x < nc; ++x) {
    const int32_t i = cand[x];
    if (live[i] <= 0) continue;
    sig[i] = presolve_support_signature(v.othercnt, v.end[i] - v.beg[i], v.ind + v.beg[i], 0);
    work += static_cast<uint64_t>(v.end[i] - v.beg[i]);
  }
  tick_charge(tc, work);
  int st = 0;
  for (int32_t k = 1; k <= m && st == 0; ++k) {
    int32_t *g = order.get() + start[k];
    const int32_t len = start[k + 1] - start[k];
    if (len < 2) continue;
    if (len < 1000) {
      sort_index_by_double(len, sig.get(), g, tc);
    } else {
      // Large groups go into 100 buckets by signature first, each then sorted.
      double big = 0;
      for (int32_t x = 0; x < len; ++x) big = std::fmax(big, sig[g[x]]);
      int32_t bstart[101] = {0}, bf[101];
      mem_array<int32_t> tmp(env, len);
      if (!tmp) return ZRVERR_NO_MEMORY;
      auto bucket = [&](int32_t it) {
        int b = static_cast<int>(std::floor(100 * sig[it] / (big + 1)));
        return b < 0 ? 0 : b > 99 ? 99 : b;
      };
      for (int32_t x = 0; x < len; ++x) bstart[bucket(g[x]) + 1]++;
      for (int b = 1; b <= 100; ++b) bstart[b] += bstart[b - 1];
      for (int b = 0; b <= 100; ++b) bf[b] = bstart[b];
      for (int32_t x = 0; x < len; ++x) tmp[bf[bucket(g[x])]++] = g[x];
      for (int b = 0; b < 100; ++b) sort_index_by_double(bstart[b + 1] - bstart[b], sig.get(), tmp.get() + bstart[b], tc);
      for (int32_t x = 0; x < len; ++x) g[x] = tmp[x];
    }
    for (int32_t x = 0; x < len && st == 0;) {
      int32_t y = x + 1;
      while (y < len && sig[g[y]] == sig[g[x]]) ++y;
      if (y - x >= 2) st = handle_run(env, pr, v, cols, h, g + x, y - x, live, k == 1 ? 1 : 0);
      tick_charge(tc, static_cast<uint64_t>(y - x));
      x = y;
    }
  }
  return st;
}

}  // namespace

int presolve_dup_rows(localenv *env, presolverec *pr) { return detector(env, pr, false); }

int presolve_dup_cols(localenv *env, presolverec *pr) { return detector(env, pr, true); }
