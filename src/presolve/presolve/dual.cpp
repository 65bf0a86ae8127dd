// Reductions that look at a column with the direction its cost pushes it, and at the bounds the
// rows imply: implied row bounds, singleton slacks, dominated columns, rows forced to equality
// and dual bounds.
#include <cmath>

#include "core/env/env.h"
#include "core/text/chan.h"
#include "presolve/presolve/presolve.h"

void presolve_queue_col_on_a(presolverec *pr, int32_t j);

namespace {

msgchannel *results(localenv *env) { return env->channels[CHAN_RESULTS]; }

constexpr double WIDEN_DOWN = 1.0 - 3.0 / 9007199254740992.0;
constexpr double WIDEN_UP = 1.0 + 2.0 / 9007199254740992.0;

bool is_integer(const presolverec *pr, int32_t j) {
  return pr->ctype != nullptr && pr->ctype[j] != 'C' && pr->ctype[j] != 'c';
}

// Fixes column j at its lower (0) or upper (1) bound with its record and takes it out.
int fix_at(localenv *env, presolverec *pr, int32_t j, int position) {
  int st;
  if (pr->mipmode)
    st = presolve_fix_column(env, pr, j, position == 0 ? pr->lb[j] : pr->ub[j]);
  else
    st = presolve_push_col_reduction(env, pr, j, position == 0 ? RED_AT_LOWER : RED_AT_UPPER,
                                     pr->colcnt[j] > 0 ? pr->colcnt[j] : 0, pr->rowcnt, pr->obj[j], pr->lb[j],
                                     pr->ub[j], pr->colbeg, pr->colend, pr->rowind, pr->coef, position);
  if (st != 0) return st;
  return presolve_remove_fixed_col(env, pr, j, position);
}

}  // namespace

void presolve_col_implied_bounds(const presolverec *pr, int32_t j, char type, const double *lb, const double *ub,
                                 double *outlo, double *outhi, int dominance, tickcounter *tc) {
  const double l = lb[j], u = ub[j];
  double lo = -1e20, hi = 1e20;
  uint64_t work = 0;
  for (int64_t p = pr->colbeg[j]; p < pr->colend[j]; ++p) {
    const int32_t r = pr->rowind[p];
    const double a = pr->coef[p];
    if (pr->rowcnt[r] <= 0 || std::fabs(a) <= 1e-10) continue;
    work += 9;
    const char s = pr->sense[r];
    if ((s == 'L' || s == 'E') && pr->mininf[r] < 2) {
      double R = pr->rhs[r] - pr->minact[r];
      const double own = a > 0 ? l : u;
      const bool owninf = a > 0 ? l <= -1e20 : u >= 1e20;
      bool use = true;
      if (pr->mininf[r] == 0) {
        if (!owninf) R += a * own;
      } else {
        use = owninf;
      }
      if (use) {
        if (a > 0) hi = std::fmin(hi, R / a);
        else lo = std::fmax(lo, R / a);
      }
    }
    if ((s == 'E' || s == 'G') && pr->maxinf[r] < 2) {
      double R = pr->rhs[r] - pr->maxact[r];
      const double own = a >= 0 ? u : l;
      const bool owninf = a >= 0 ? u >= 1e20 : l <= -1e20;
      bool use = true;
      if (pr->maxinf[r] == 0) {
        if (!owninf) R += a * own;
      } else {
        use = owninf;
      }
      if (use) {
        if (a >= 0) lo = std::fmax(lo, R / a);
        else hi = std::fmin(hi, R / a);
      }
    }
  }
  const bool integer = type != 'C' && type != 'c';
  auto round_int = [&]() {
    if (!integer) return;
    if (hi < 1e20) hi = std::floor(hi + 1e-5);
    if (lo > -1e20) lo = std::ceil(lo - 1e-5);
  };
  round_int();
  const int32_t marks = pr->cmarks != nullptr ? pr->cmarks[j] : 0;
  if (dominance && (marks & CMARK_ANYLOCK) == 0) {
    double v = l, w = u;
    for (int64_t p = pr->colbeg[j]; p < pr->colend[j]; ++p) {
      const int32_t r = pr->rowind[p];
      const double a = pr->coef[p];
      if (pr->rowcnt[r] <= 0 || a == 0) continue;
      work += 10;
      const char s = pr->sense[r];
      if (s == 'L' || s == 'E') {
        if (pr->maxinf[r] == 0) {
          const double D = pr->maxact[r] - pr->rhs[r];
          if (a < 0) v = std::fmax(v, l + D / (-a));
          else w = std::fmin(w, u + D / (-a));
        } else if (a < 0) {
          v = 1e20;
        } else {
          w = -1e20;
        }
      }
      if (s == 'E' || s == 'G') {
        if (pr->mininf[r] == 0) {
          const double D = pr->rhs[r] - pr->minact[r];
          if (a > 0) v = std::fmax(v, l + D / a);
          else w = std::fmin(w, u + D / a);
        } else if (a > 0) {
          v = 1e20;
        } else {
          w = -1e20;
        }
      }
    }
    const double c = pr->obj[j] * pr->objsense;
    if (c > -1e-10 && v < hi && v > -2.1e9) {
      if (integer) v = std::ceil(v - 1e-5);
      hi = std::fmin(hi, v);
    }
    w = std::fmin(w, hi);
    if (c < 1e-10 && w > lo && w < 2.1e9) {
      if (integer) w = std::floor(w + 1e-5);
      lo = std::fmax(lo, w);
    }
    round_int();
  }
  tick_charge(tc, work);
  *outlo = lo;
  *outhi = hi;
}

void presolve_relax_col_bound(presolverec *pr, int32_t j, int upper, tickcounter *tc) {
  const double b = upper ? pr->ub[j] : pr->lb[j];
  if (upper ? b >= 1e20 : b <= -1e20) return;
  uint64_t work = 0;
  for (int64_t p = pr->colbeg[j]; p < pr->colend[j]; ++p, work += 5) {
    const int32_t r = pr->rowind[p];
    if (pr->rowcnt[r] <= 0) continue;
    const double a = pr->coef[p];
    const bool onmax = upper ? a > 0 : a <= 0;
    if (onmax) {
      pr->maxinf[r]++;
      pr->maxact[r] -= a * b;
    } else {
      pr->mininf[r]++;
      pr->minact[r] -= a * b;
    }
  }
  if (upper) pr->ub[j] = 1e20; else pr->lb[j] = -1e20;
  tick_charge(tc, work);
}

bool presolve_row_integral_ratio(const presolverec *pr, int32_t row, double a, double b, tickcounter *tc) {
  const double t = std::fabs(a) > 1 ? 1e-10 / std::fabs(a) : 1e-10;
  auto integral = [&](double v) { return v - std::floor(v + t) <= t; };
  if (!integral(b / a)) return false;
  uint64_t work = 0;
  for (int64_t p = pr->rowbeg[row]; p < pr->rowend[row]; ++p, work += 2) {
    const int32_t k = pr->colind[p];
    if (pr->colcnt[k] <= 0) continue;
    if (!is_integer(pr, k) || !integral(pr->rowval[p] / a)) {
      tick_charge(tc, work);
      return false;
    }
  }
  tick_charge(tc, work);
  return true;
}

namespace {

// Bound row i implies on column j through its entry a (the tightest of ilo/ihi kept).
void bound_from_row(const presolverec *pr, int32_t i, int32_t j, double a, double *ilo, double *ihi) {
  const char s = pr->sense[i];
  const double lj = pr->lb[j], uj = pr->ub[j];
  for (int pass = 0; pass < 2; ++pass) {
    const bool le = pass == 0;
    if (le ? !(s == 'L' || s == 'E') : !(s == 'E' || s == 'G')) continue;
    const int32_t inf = le ? pr->mininf[i] : pr->maxinf[i];
    if (inf > 1) continue;
    const double u = pr->rhs[i] - (le ? pr->minact[i] : pr->maxact[i]);
    // For the minimum side a positive entry bounds the column from above; for the maximum side
    // the reverse.
    const bool upper = le ? a > 1e-10 : a < -1e-10;
    const bool lower = le ? a < -1e-10 : a > 1e-10;
    if (!upper && !lower) continue;
    double v;
    if (inf == 0) {
      v = u / a + (upper ? lj : uj);
    } else {
      // One infinite term: only the column that owns it is bounded.
      if (!(upper ? lj <= -1e20 : uj >= 1e20)) continue;
      v = u / a;
    }
    if (upper) ihi[j] = std::fmin(ihi[j], v);
    else ilo[j] = std::fmax(ilo[j], v);
  }
}

// Implied bounds of column j from its live rows.
uint64_t bound_column(const presolverec *pr, int32_t j, double *ilo, double *ihi) {
  ilo[j] = pr->lb[j];
  ihi[j] = pr->ub[j];
  uint64_t work = 5;
  for (int64_t p = pr->colbeg[j]; p < pr->colend[j]; ++p) {
    const int32_t r = pr->rowind[p];
    if (pr->rowcnt[r] <= 0) continue;
    bound_from_row(pr, r, j, pr->coef[p], ilo, ihi);
    work += 8;
  }
  return work;
}

}  // namespace

void presolve_implied_col_bounds(presolverec *pr, double *ihi, double *ilo, int *use, int32_t *clist, int32_t *rlist,
                                 int32_t *rcount, tickcounter *tc) {
  const int32_t C = pr->cols - pr->appended, R = pr->rows;
  *rcount = 0;
  int32_t n = 0;
  if (*use) presolve_touched_columns(pr, 0, use, clist, &n, tc);
  uint64_t work = 0;
  if (!*use) {
    // Every live row bounds all its live columns.
    for (int32_t j = 0; j < C; ++j) {
      ilo[j] = pr->lb[j];
      ihi[j] = pr->ub[j];
    }
    for (int32_t i = 0; i < R; ++i) {
      if (pr->rowcnt[i] <= 0) continue;
      for (int64_t p = pr->rowbeg[i]; p < pr->rowend[i]; ++p) {
        const int32_t j = pr->colind[p];
        if (j >= C || pr->colcnt[j] <= 0) continue;
        work += 8;
        bound_from_row(pr, i, j, pr->rowval[p], ilo, ihi);
      }
    }
    tick_charge(tc, work);
    return;
  }
  for (int32_t q = 0; q < n; ++q) work += bound_column(pr, clist[q], ilo, ihi);
  // Rows to test: set B's listed rows, and the rows of candidates whose bounds the rows tighten.
  // A listed row is marked by lowering its live count far below -1; the counts come back below.
  const int32_t roff = C + 10;
  int32_t nr = 0;
  auto take_row = [&](int32_t r) {
    if (r >= R || pr->rowcnt[r] <= 0) return;
    pr->rowcnt[r] -= roff;
    rlist[nr++] = r;
  };
  for (int32_t p = 0; p < pr->setB.rlen; ++p) take_row(pr->setB.rlist[p]);
  const int32_t first_tight = nr;
  for (int32_t q = 0; q < n; ++q) {
    const int32_t j = clist[q];
    if (!(ilo[j] > pr->lb[j] + 1e-10 || ihi[j] < pr->ub[j] - 1e-10)) continue;
    for (int64_t p = pr->colbeg[j]; p < pr->colend[j]; ++p) take_row(pr->rowind[p]);
    work += 3 * static_cast<uint64_t>(pr->colend[j] - pr->colbeg[j]);
  }
  for (int32_t q = 0; q < nr; ++q) pr->rowcnt[rlist[q]] += roff;
  // The other columns of those rows need their implied bounds too.
  const int32_t coff = pr->rows + 10;
  for (int32_t q = 0; q < n; ++q) pr->colcnt[clist[q]] -= coff;
  const int32_t n0 = n;
  for (int32_t q = first_tight; q < nr; ++q) {
    const int32_t r = rlist[q];
    for (int64_t p = pr->rowbeg[r]; p < pr->rowend[r]; ++p) {
      const int32_t k = pr->colind[p];
      if (k >= C || pr->colcnt[k] <= 0) continue;
      pr->colcnt[k] -= coff;
      clist[n++] = k;
    }
    work += 3 * static_cast<uint64_t>(pr->rowend[r] - pr->rowbeg[r]);
  }
  for (int32_t q = 0; q < n; ++q) pr->colcnt[clist[q]] += coff;
  for (int32_t q = n0; q < n; ++q) work += bound_column(pr, clist[q], ilo, ihi);
  *rcount = nr;
  tick_charge(tc, work);
}

int presolve_implied_row_bounds(localenv *env, presolverec *pr) {
  tickcounter *tc = tick_env_counter(env);
  const int32_t C = pr->cols - pr->appended, R = pr->rows;
  mem_array<double> ilo(env, C), ihi(env, C);
  if (!ilo || !ihi) return 0;
  // Only the touched part when few rows were touched since the last pass.
  int use = pr->listmode != 0 && 20 * static_cast<int64_t>(pr->setB.rlen) < R ? 1 : 0;
  mem_array<int32_t> rows(env, R > 0 ? R : 1);
  if (use && (!rows || presolve_workbuf_borrow(env, pr) != 0)) use = 0;
  int32_t nr = 0;
  presolve_implied_col_bounds(pr, ihi.get(), ilo.get(), &use, use ? pr->workbuf : nullptr, rows.get(), &nr, tc);
  const int32_t nrows = use ? nr : R;
  uint64_t work = 0;
  const double t = pr->feastol;
  for (int32_t q = 0; q < nrows; ++q) {
    const int32_t i = use ? rows[q] : q;
    if (pr->rowcnt[i] < 2 || pr->sense[i] == 'E') continue;
    work += 5;
    double mn = 0, mx = 0;
    bool mnok = true, mxok = true;
    for (int64_t p = pr->rowbeg[i]; p < pr->rowend[i] && (mnok || mxok); ++p) {
      const int32_t j = pr->colind[p];
      if (pr->colcnt[j] <= 0) continue;
      work += 5;
      const double a = pr->rowval[p];
      const double lo = j < C ? ilo[j] : pr->lb[j], hi = j < C ? ihi[j] : pr->ub[j];
      const double formax = a > 0 ? hi : lo, formin = a > 0 ? lo : hi;
      if (std::fabs(formax) >= 1e20) mxok = false; else mx += a * formax;
      if (std::fabs(formin) >= 1e20) mnok = false; else mn += a * formin;
    }
    const double b = pr->rhs[i];
    bool redundant = false, infeasible = false;
    // The implied bounds may come from this very row, so a row that cannot be met can also look
    // redundant (its implied bounds cross): the infeasibility test goes first.
    if (pr->sense[i] == 'L') {
      if (mnok && mn > b + t) infeasible = true;
      else if (mxok && mx < b - t) redundant = true;
    } else if (pr->sense[i] == 'G') {
      if (mxok && mx < b - t) infeasible = true;
      else if (mnok && mn > b + t) redundant = true;
    }
    if (infeasible) {
      if (presolve_messages_on(env, pr) && i < pr->probrows) {
        char buf[32];
        chan_printf(env, results(env), "Implied bounds make row '%.255s' infeasible.\n", presolve_rowname(pr, i, buf));
      }
      tick_charge(tc, work);
      return ZRVERR_PRESOLVE_INFEASIBLE;
    }
    if (redundant) {
      int st = presolve_remove_row(env, pr, i, 1, 1);
      if (st != 0) {
        tick_charge(tc, work);
        return st;
      }
    }
  }
  tick_charge(tc, work);
  return 0;
}

int presolve_singleton_slacks(localenv *env, presolverec *pr) {
  tickcounter *tc = tick_env_counter(env);
  const double t = pr->snap.h1042 > 1 ? 1e20 : 1e-10;
  if (presolve_workbuf_borrow(env, pr) != 0) return ZRVERR_NO_MEMORY;
  int use = 0;
  int32_t ncand = pr->cols - pr->appended;
  presolve_singleton_candidates(pr, &use, pr->workbuf, &ncand, tc);
  if (!use) ncand = pr->cols - pr->appended;
  for (int32_t q = 0; q < ncand; ++q) {
    const int32_t j = use ? pr->workbuf[q] : q;
    tick_charge(tc, 2);
    const double c = pr->obj[j];
    if (pr->colcnt[j] != 1 || !(std::fabs(c) < t)) continue;
    if (pr->cmarks != nullptr && (pr->cmarks[j] & CMARK_ALL) != 0) continue;
    int32_t r = -1;
    double a = 0;
    for (int64_t p = pr->colbeg[j]; p < pr->colend[j]; ++p) {
      tick_charge(tc, 2);
      if (pr->rowcnt[pr->rowind[p]] >= 1) {
        r = pr->rowind[p];
        a = pr->coef[p];
        break;
      }
    }
    if (r < 0 || pr->sense[r] != 'E' || r >= pr->rows - pr->appended) continue;
    const double l = pr->lb[j], u = pr->ub[j];
    if (l <= -1e20 && u >= 1e20) continue;
    const bool integer = is_integer(pr, j);
    if (integer && (pr->snap.h1042 == 0 || !presolve_row_integral_ratio(pr, r, a, pr->rhs[r], tc))) continue;
    int32_t kind;
    if (u >= 1e20) {
      kind = RED_SLACK_UPPER_FREE;
    } else if (l <= -1e20) {
      kind = RED_SLACK_LOWER_FREE;
    } else {
      double lo, hi;
      presolve_col_implied_bounds(pr, j, integer ? pr->ctype[j] : 'C', pr->lb, pr->ub, &lo, &hi, 0, tc);
      if (u > hi - 1e-8) kind = RED_SLACK_UPPER_FREE;
      else if (l < lo + 1e-8) kind = RED_SLACK_LOWER_FREE;
      else continue;
    }
    double sc = 0;
    if (std::fabs(c) >= 1e-10) {
      const double q = c / a;
      for (int64_t p = pr->rowbeg[r]; p < pr->rowend[r]; ++p) {
        const int32_t k = pr->colind[p];
        if (pr->colcnt[k] <= 0) continue;
        pr->obj[k] -= q * pr->rowval[p];
        tick_charge(tc, 3);
      }
      pr->obj[j] = 0;
      pr->objconst += q * pr->rhs[r];
      sc = pr->objsense * c;
    }
    if (pr->listmode != 0) {
      for (int64_t p = pr->rowbeg[r]; p < pr->rowend[r]; ++p) {
        const int32_t k = pr->colind[p];
        if (pr->colcnt[k] > 1) presolve_queue_col_on_a(pr, k);
        tick_charge(tc, 2);
      }
    }
    int st = presolve_push_singleton_reduction(env, pr, j, kind, r, pr->rowcnt[r], a, pr->rhs[r], sc, l, u);
    if (st != 0) return st;
    st = presolve_remove_fixed_col(env, pr, j, kind == RED_SLACK_UPPER_FREE ? 0 : 1);
    if (st != 0) return st;
    const double sa = kind == RED_SLACK_UPPER_FREE ? a : -a;
    pr->sense[r] = sa > 0 ? 'L' : 'G';
  }
  return 0;
}

void presolve_dual_row_to_equality(presolverec *pr, int32_t r, int32_t *qlen, const double *ylo, const double *yhi,
                                   uint8_t *flags, double t, int32_t *queue, int64_t *equalities, tickcounter *tc) {
  if (pr->sense[r] != 'E' && (ylo[r] > t || yhi[r] < -t)) {
    pr->sense[r] = 'E';
    ++*equalities;
    if (pr->listmode != 0) {
      worklistset &b = pr->setB;
      if (b.rmark[r] < 2) b.rlist[b.rfill++] = r;
      b.rmark[r] = 3;
    }
  }
  uint64_t work = 0;
  for (int64_t p = pr->rowbeg[r]; p < pr->rowend[r]; ++p, work += 3) {
    const int32_t k = pr->colind[p];
    if (pr->colcnt[k] <= 0 || (flags[k] & (4 | 8)) != 0) continue;
    queue[(*qlen)++] = k;
    flags[k] |= 8;
  }
  tick_charge(tc, work);
}

int presolve_dominated_columns(localenv *env, presolverec *pr) {
  tickcounter *tc = tick_env_counter(env);
  const int32_t C = pr->cols - pr->appended;
  mem_array<char> start(env, pr->rows > 0 ? pr->rows : 1);
  if (!start || presolve_workbuf_borrow(env, pr) != 0) return ZRVERR_NO_MEMORY;
  int use = 0;
  int32_t ncand = 0;
  presolve_touched_columns(pr, 1, &use, pr->workbuf, &ncand, tc);
  if (use && !(3 * static_cast<int64_t>(ncand) < C)) use = 0;
  if (!use) ncand = C;
  int64_t reach = 0;
  for (int32_t q = 0; use && q < ncand; ++q) reach += pr->colcnt[pr->workbuf[q]];
  if (use && 5 * static_cast<int64_t>(ncand) < C && 4 * reach < pr->rows) {
    // Few candidates: only their rows' senses are read.
    for (int32_t q = 0; q < ncand; ++q) {
      const int32_t m = pr->workbuf[q];
      for (int64_t p = pr->colbeg[m]; p < pr->colend[m]; ++p) start[pr->rowind[p]] = pr->sense[pr->rowind[p]];
    }
  } else {
    for (int32_t i = 0; i < pr->rows; ++i) start[i] = pr->sense[i];
  }
  const double s = pr->objsense;
  for (int32_t q = 0; q < ncand; ++q) {
    const int32_t m = use ? pr->workbuf[q] : q;
    const double l = pr->lb[m], u = pr->ub[m], c = pr->obj[m];
    if (u - l < 1e-10) continue;
    const int32_t d = pr->cmarks != nullptr ? pr->cmarks[m] : 0;
    if ((d & CMARK_UPLOCK) != 0 && (d & CMARK_DOWNLOCK) != 0) continue;
    if (pr->colcnt[m] < 1) continue;
    int32_t ecount = 0, P = -1, Q = -1;
    bool startE = false, singleton = false;
    for (int64_t p = pr->colbeg[m]; p < pr->colend[m]; ++p) {
      const int32_t r = pr->rowind[p];
      if (pr->rowcnt[r] <= 0) continue;
      if (start[r] == 'E') {
        startE = true;
        break;
      }
      if (pr->sense[r] == 'E') ++ecount;
      if (pr->rowcnt[r] == 1) singleton = true;
      const double a = pr->coef[p];
      const bool up = (start[r] == 'L') == (a > 0);
      int32_t &lock = up ? Q : P;
      lock = lock == -1 ? r : -2;
    }
    tick_charge(tc, 2 * static_cast<uint64_t>(pr->colend[m] - pr->colbeg[m]));
    if (startE) continue;
    const double L = c * s;
    int h = 0;
    if (L < -1e-10) {
      if (Q == -1) h = u < 1e20 ? 5 : 0;
      else if (Q >= 0 && ecount == 0) h = -1;
    } else if (L > 1e-10) {
      if (P == -1) h = l > -1e20 ? 4 : 0;
      else if (P >= 0 && ecount == 0) h = -2;
    } else if (Q == -1 && u >= 1e20) {
      h = 2;
    } else if (Q == -1 && u < 1e20 && P != -1) {
      h = 5;
    } else if (P == -1) {
      h = l <= -1e20 ? 1 : Q == -1 ? 5 : 4;
    } else if (Q == -2) {
      h = P >= 0 && ecount == 0 ? -2 : 0;
    } else {
      h = ecount > 0 ? 0 : P == -2 ? -1 : -3;
    }
    if ((d & CMARK_DOWNLOCK) != 0) {
      if (h == 1 || h == 4 || h == -2) continue;
      if (h == -3) h = -1;
    } else if ((d & CMARK_UPLOCK) != 0) {
      if (h == 2 || h == 5 || h == -1) continue;
      if (h == -3) h = -2;
    }
    int st = 0;
    if (h == 4 || h == 5) {
      st = fix_at(env, pr, m, h == 4 ? 0 : 1);
    } else if (h < 0) {
      if (pr->snap.reduce != 3) continue;
      double lo, hi;
      presolve_col_implied_bounds(pr, m, 'C', pr->lb, pr->ub, &lo, &hi, 0, tc);
      int32_t p;
      if (h == -1) {
        if (u < 1e20 && u < hi - 1e-10) continue;
        p = Q;
      } else if (h == -2) {
        if (l > -1e20 && l > lo + 1e-10) continue;
        p = P;
      } else {
        if (u < 1e20 && u < hi - 1e-10) h = -2;
        if (l > -1e20 && l > lo + 1e-10) {
          if (h == -2) continue;
          h = -1;
          p = Q;
        } else if (h == -2) {
          p = P;
        } else {
          p = pr->rowcnt[P] < pr->rowcnt[Q] ? P : Q;
        }
      }
      if (std::fabs(pr->rhs[p]) >= 1e10) continue;
      if (is_integer(pr, m)) {
        double ap = 0;
        for (int64_t t = pr->colbeg[m]; t < pr->colend[m]; ++t)
          if (pr->rowind[t] == p) ap = pr->coef[t];
        if (!presolve_row_integral_ratio(pr, p, ap, pr->rhs[p], tc)) continue;
      }
      pr->sense[p] = 'E';
      pr->bound_improvements++;
      if (!pr->mipmode) presolve_relax_col_bound(pr, m, p == Q ? 1 : 0, tc);
      presolve_mark_neighbours(pr, p, 0, 0, tc);
    } else if (h == 1 || h == 2) {
      if ((d & CMARK_SOS) != 0 || singleton || pr->snap.linear == 0 || pr->snap.reduce != 3) continue;
      if (pr->mipmode) continue;  // the column list form belongs to MIP presolve
      int32_t slots = 1;
      for (int64_t t = pr->colbeg[m]; t < pr->colend[m]; ++t)
        if (pr->rowcnt[pr->rowind[t]] > 0) slots += pr->rowcnt[pr->rowind[t]];
      slots += pr->colcnt[m];
      pr->colstat[m] = CSTAT_DUP_MEMBER;
      reductionrec *rec = nullptr;
      st = presolve_push_reduction(env, pr, slots, &rec, h == 1 ? RED_DOMINATED_MIN : RED_DOMINATED_MAX, m, 0,
                                   l <= -1e20 ? -RED_INF : l, u >= 1e20 ? RED_INF : u, 0);
      if (st != 0) return st;
      int32_t k = 0;
      rec->ind[k] = h == 1 ? -2 : -1;
      rec->val[k++] = 0;
      for (int64_t t = pr->colbeg[m]; t < pr->colend[m]; ++t) {
        const int32_t r = pr->rowind[t];
        if (pr->rowcnt[r] <= 0) continue;
        const double a = pr->coef[t];
        pr->rowstat[r] = RSTAT_DUPLICATE;
        rec->ind[k] = -1;
        rec->val[k++] = a;
        rec->ind[k] = -1 - r;
        rec->val[k++] = pr->rhs[r] / a;
        for (int64_t q = pr->rowbeg[r]; q < pr->rowend[r]; ++q) {
          const int32_t col = pr->colind[q];
          if (col == m || pr->colcnt[col] <= 0) continue;
          rec->ind[k] = col;
          rec->val[k++] = -pr->rowval[q] / a;
        }
      }
      rec->count = k;
      st = presolve_remove_fixed_col(env, pr, m, 2);
      for (int64_t t = pr->colbeg[m]; t < pr->colend[m] && st == 0; ++t)
        if (pr->rowcnt[pr->rowind[t]] > 0) st = presolve_remove_row(env, pr, pr->rowind[t], 1, 1);
    }
    if (st != 0) return st;
  }
  return 0;
}

int presolve_dual_bounds(localenv *env, presolverec *pr) {
  tickcounter *tc = tick_env_counter(env);
  const int32_t n = pr->cols, m = pr->rows;
  const double s = pr->objsense, t = pr->opttol;
  const double D = pr->mipmode && pr->origin < 2 ? s : 0;
  mem_array<double> ylo(env, m > 0 ? m : 1), yhi(env, m > 0 ? m : 1);
  mem_array<uint8_t> flags(env, n > 0 ? n : 1, true);
  mem_array<int32_t> cand(env, n > 0 ? n : 1), next(env, n > 0 ? n : 1);
  if (!ylo || !yhi || !flags || !cand || !next) return 0;
  char buf[32];
  auto blocked = [&](int32_t j) {
    const double dc = D * pr->obj[j];
    return (dc > 0 && pr->lb[j] <= -1e20) || (dc < 0 && pr->ub[j] >= 1e20);
  };
  auto unbounded_col = [&](int32_t j) {
    if (presolve_messages_on(env, pr) && j < pr->probcols)
      chan_printf(env, results(env), "Primal unbounded due to dual bounds, variable '%.255s'.\n",
                  presolve_colname(pr, j, buf));
    return ZRVERR_PRESOLVE_INF_OR_UNBD;
  };
  for (int32_t i = 0; i < m; ++i) {
    const char sn = pr->sense[i];
    ylo[i] = sn == 'L' ? -1e20 : sn == 'G' ? 0 : -1e20;
    yhi[i] = sn == 'L' ? 0 : 1e20;
  }
  // Column singletons bound the dual of their row by their cost.
  for (int32_t e = 0; e < n; ++e) {
    tick_charge(tc, 6);
    if (pr->colcnt[e] != 1 || blocked(e)) continue;
    if (pr->mipmode && (is_integer(pr, e) || (pr->cmarks != nullptr && (pr->cmarks[e] & CMARK_ALL) != 0))) continue;
    int32_t i = -1;
    double v = 0;
    for (int64_t p = pr->colbeg[e]; p < pr->colend[e]; ++p) {
      if (pr->rowcnt[pr->rowind[p]] > 0) {
        i = pr->rowind[p];
        v = pr->coef[p];
        break;
      }
    }
    if (i < 0 || v == 0) continue;
    const double o = s * pr->obj[e] / v;
    const bool lf = pr->lb[e] > -1e20, uf = pr->ub[e] < 1e20;
    if (lf && !uf) {
      if (v > 0) yhi[i] = std::fmin(yhi[i], o); else ylo[i] = std::fmax(ylo[i], o);
    } else if (!lf && !uf) {
      ylo[i] = std::fmax(ylo[i], o);
      yhi[i] = std::fmin(yhi[i], o);
    } else if (!lf && uf) {
      if (v > 0) ylo[i] = std::fmax(ylo[i], o); else yhi[i] = std::fmin(yhi[i], o);
    }
    if (ylo[i] > yhi[i] + t) return unbounded_col(e);
  }
  int32_t ncand = 0;
  for (int32_t j = 0; j < n; ++j) {
    cand[ncand++] = j;
    flags[j] |= 4;
  }
  int quiet_rounds = 0;
  while (ncand > 0) {
    int64_t fixings = 0, equalities = 0, tightenings = 0;
    int32_t nnext = 0;
    for (int32_t x = 0; x < ncand; ++x) {
      const int32_t h = cand[x];
      tick_charge(tc, 7);
      if (pr->colcnt[h] < 1) continue;
      if (pr->mipmode && pr->cmarks != nullptr && (pr->cmarks[h] & CMARK_ANYLOCK) != 0) continue;
      const bool test = !blocked(h) && (!pr->mipmode || !is_integer(pr, h));
      double lo = 0, hi = 0;
      bool loinf = false, hiinf = false;
      for (int64_t p = pr->colbeg[h]; p < pr->colend[h]; ++p) {
        const int32_t i = pr->rowind[p];
        if (pr->rowcnt[i] <= 0) continue;
        tick_charge(tc, 4);
        const double a = pr->coef[p];
        const double forlo = a > 0 ? ylo[i] : yhi[i], forhi = a > 0 ? yhi[i] : ylo[i];
        if (std::fabs(forlo) >= 1e20) loinf = true;
        else {
          const double q = a * forlo;
          lo += std::fmin(q * WIDEN_DOWN, q * WIDEN_UP);
        }
        if (std::fabs(forhi) >= 1e20) hiinf = true;
        else {
          const double q = a * forhi;
          hi += std::fmax(q * WIDEN_DOWN, q * WIDEN_UP);
        }
      }
      const double sc = s * pr->obj[h];
      const double dmax = loinf ? 1e20 : sc - lo;
      double dmin = hiinf ? -1e20 : sc - hi;
      const double l = pr->lb[h], u = pr->ub[h];
      if (test && ((dmin > t && l <= -1e20) || (dmax < -t && u >= 1e20))) return unbounded_col(h);
      // Integer columns of a mixed-integer record are never fixed here.
      const bool fixable = !(pr->mipmode && is_integer(pr, h));
      if (fixable && l > -1e20 && dmin > t) {
        ++fixings;
        const int st = fix_at(env, pr, h, 0);
        if (st != 0) return st;
        continue;
      }
      if (fixable && u < 1e20 && dmax < -t) {
        ++fixings;
        const int st = fix_at(env, pr, h, 1);
        if (st != 0) return st;
        continue;
      }
      if (pr->colcnt[h] <= 1 || !test) continue;
      const bool upfree = u >= 1e20 && dmax >= 0 && dmax < 1e20;
      const bool lofree = l <= -1e20 && dmin > -1e20 && dmin <= 0;
      if (!upfree && !lofree) continue;
      for (int64_t p = pr->colbeg[h]; p < pr->colend[h]; ++p) {
        const int32_t i = pr->rowind[p];
        if (pr->rowcnt[i] <= 0) continue;
        const double f = pr->coef[p];
        bool changed = false;
        if (upfree) {
          if (f > 1e-10) {
            const double g = dmax / f + ylo[i];
            if (yhi[i] - g > 0.001 * (std::fabs(yhi[i]) + 1)) {
              if (dmin > -1e20) dmin += f * (yhi[i] - g);
              yhi[i] = g;
              changed = true;
            }
          } else if (f < -1e-10) {
            const double g = dmax / f + yhi[i];
            if (g - ylo[i] > 0.001 * (std::fabs(ylo[i]) + 1)) {
              if (dmin > -1e20) dmin += f * (ylo[i] - g);
              ylo[i] = g;
              changed = true;
            }
          }
        } else if (f > 1e-10) {
          const double g = dmin / f + yhi[i];
          if (g - ylo[i] > 0.001 * (std::fabs(ylo[i]) + 1)) {
            ylo[i] = g;
            changed = true;
          }
        } else if (f < -1e-10) {
          const double g = dmin / f + ylo[i];
          if (yhi[i] - g > 0.001 * (std::fabs(yhi[i]) + 1)) {
            yhi[i] = g;
            changed = true;
          }
        }
        if (!changed) continue;
        ++tightenings;
        if (ylo[i] > yhi[i] + t) {
          if (presolve_messages_on(env, pr) && i < pr->probrows)
            chan_printf(env, results(env), "Dual infeasible due to dual bounds, row '%.255s'.\n",
                        presolve_rowname(pr, i, buf));
          return ZRVERR_PRESOLVE_INF_OR_UNBD;
        }
        presolve_dual_row_to_equality(pr, i, &nnext, ylo.get(), yhi.get(), flags.get(), t, next.get(), &equalities, tc);
      }
    }
    for (int32_t x = 0; x < ncand; ++x) flags[cand[x]] &= static_cast<uint8_t>(~4);
    ncand = 0;
    for (int32_t x = 0; x < nnext; ++x) {
      const int32_t j = next[x];
      flags[j] = static_cast<uint8_t>((flags[j] & ~8) | 4);
      cand[ncand++] = j;
    }
    tick_charge(tc, 3 * static_cast<uint64_t>(nnext));
    if (fixings > 0 || equalities > 0) {
      quiet_rounds = 0;
    } else if (tightenings > 0) {
      if (++quiet_rounds >= 5) break;
    } else {
      break;
    }
  }
  return 0;
}
