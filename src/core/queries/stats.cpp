// Problem statistics: counts by kind and the numeric range of every part of a problem.
#include "core/queries/stats.h"

#include <atomic>
#include <cmath>

#include "core/env/env.h"
#include "core/problem/cache.h"
#include "core/problem/probrec.h"
#include "core/queries/queries.h"
#include "mip/support/mipsup.h"
#include "quadratic/qcp/qcp.h"

namespace {

constexpr double kNone = PROBSTATS_NONE;
constexpr double kInf = PROBSTATS_INF;
std::atomic<probstatsfill> model_parts_fill{nullptr};
constexpr int k64[] = {5, 20, 25, 26, 29, 66, 69, 76, 82};

bool is64(int k) {
  for (int c : k64)
    if (c == k) return true;
  return false;
}

// Row and column factors when the problem holds scaled data, else null.
const double *rowf(const lpdata *d) { return d->rowscale_inuse != nullptr && d->colscale_inuse != nullptr ? d->rowscale_inuse : nullptr; }
const double *colf(const lpdata *d) { return d->rowscale_inuse != nullptr && d->colscale_inuse != nullptr ? d->colscale_inuse : nullptr; }

using extremes = statsrange;

template <class T> void put(T *out, T v) {
  if (out != nullptr) *out = v;
}

// Extremes of the entries 0..n-1 that value() accepts (it stores the entry's magnitude).
template <class Value>
void scan(int32_t n, extremes e, tickcounter *ticks, double *min, int32_t *minpos, double *max, int32_t *maxpos,
          Value value) {
  for (int32_t i = 0; i < n; ++i) {
    double v = 0;
    if (value(i, &v)) e.see(v, i);
  }
  tick_charge(ticks, static_cast<uint64_t>(n));
  put(min, e.min), put(minpos, e.minpos), put(max, e.max), put(maxpos, e.maxpos);
}

// Data that the statistics cannot describe yet: reported rather than counted as absent.
int unsupported(localenv *env) {
  int st = ZRVERR_UNSUPPORTED_OPERATION;
  err_report(env, &st);
  return 1;
}

void quadratic_constraints(const lpproblem *lp, probstats *out) {
  const qconstrlist *q = lp->qcons;
  extremes quad(kNone, 0), lin(kNone, 0), rhs(kNone, 0);
  for (int32_t k = 0; q != nullptr && k < q->count; ++k) {
    const qconstr *c = q->items[k];
    if (c->rhs != 0) {
      ++out->value[22];
      rhs.see(std::fabs(c->rhs), k);
    }
    if (c->sense == 'L') ++out->value[23];
    if (c->sense == 'G') ++out->value[24];
    out->value[25] += c->nquad;
    out->value[26] += c->nlin;
    for (int32_t e = 0; e < c->nquad; ++e)
      if (c->qval[e] != 0) quad.see(std::fabs(c->qval[e]), k, e);
    for (int32_t e = 0; e < c->nlin; ++e)
      if (c->linval[e] != 0) lin.see(std::fabs(c->linval[e]), k, e);
  }
  out->value[21] = q != nullptr ? q->count : 0;
  quad.report(&out->real[46], &out->real[47]);
  lin.report(&out->real[48], &out->real[49]);
  rhs.report(&out->real[50], &out->real[51]);
}

} // namespace

void lpq_sos_member_class(const sosset *sos, const char *ctype, char type, int64_t *members, int32_t *cls) {
  int64_t counted = 0;
  bool cont = false, bin = false, integer = false;
  for (int32_t s = 0; sos != nullptr && s < sos->nsets; ++s) {
    if (sos->types[s] != type) continue;
    for (int64_t k = sos->begin[s]; k < sos->begin[s + 1]; ++k) {
      char t = ctype != nullptr ? ctype[sos->members[k]] : 'C';
      if (t == 'C' || t == 'S') cont = true;
      else if (t == 'B') bin = true;
      else if (t == 'I' || t == 'N') integer = true;
      else continue;
      ++counted;
    }
  }
  static const int32_t classes[8] = {0, 3, 2, 7, 1, 6, 5, 4};  // by continuous, binary, integer bits
  *members = counted;
  *cls = classes[(cont ? 4 : 0) | (bin ? 2 : 0) | (integer ? 1 : 0)];
}

void lpq_matrix_extremes(const lpproblem *lp, double *min, int32_t *minrow, int32_t *mincol, double *max,
                         int32_t *maxrow, int32_t *maxcol, tickcounter *ticks) {
  const lpdata *d = lp->lp;
  const double *rs = rowf(d), *cs = colf(d);
  extremes e(kNone, 0);
  uint64_t work = 0;
  for (int32_t j = 0; j < d->cols; ++j) {
    int64_t b = d->matbeg[j], end = b + d->matcnt[j];
    work += static_cast<uint64_t>(end - b);
    for (int64_t p = b; p < end; ++p) {
      if (d->matval[p] == 0) continue;
      int32_t i = d->matind[p];
      double v = std::fabs(d->matval[p]);
      if (rs != nullptr) v *= rs[i] * cs[j];
      e.see(v, i, j);
    }
  }
  tick_charge(ticks, work);
  put(min, e.min), put(minrow, e.minpos), put(mincol, e.minaux);
  put(max, e.max), put(maxrow, e.maxpos), put(maxcol, e.maxaux);
}

void lpq_rhs_extremes(const lpproblem *lp, double *min, int32_t *minrow, double *max, int32_t *maxrow,
                      tickcounter *ticks) {
  const lpdata *d = lp->lp;
  const double *rs = rowf(d);
  scan(d->rows, extremes(kNone, 0), ticks, min, minrow, max, maxrow, [&](int32_t i, double *v) {
    *v = std::fabs(d->rhs[i]) * (rs != nullptr ? rs[i] : 1.0);
    return d->rhs[i] != 0;
  });
}

// Range values are stored unscaled, so they are compared as stored.
void lpq_range_extremes(const lpproblem *lp, double *min, int32_t *minrow, double *max, int32_t *maxrow,
                        tickcounter *ticks) {
  const lpdata *d = lp->lp;
  scan(d->range != nullptr ? d->rows : 0, extremes(kNone, -kNone), ticks, min, minrow, max, maxrow,
       [&](int32_t i, double *v) {
         *v = std::fabs(d->range[i]);
         return d->sense[i] == 'R';
       });
}

void lpq_obj_extremes(const lpproblem *lp, double *min, int32_t *mincol, double *max, int32_t *maxcol,
                      tickcounter *ticks) {
  const lpdata *d = lp->lp;
  const double *cs = colf(d);
  scan(d->cols, extremes(kNone, 0), ticks, min, mincol, max, maxcol, [&](int32_t j, double *v) {
    *v = std::fabs(d->obj[j]) * (cs != nullptr ? cs[j] : 1.0);
    return d->obj[j] != 0;
  });
}

void lpq_bound_extremes(const lpproblem *lp, double *minlb, int32_t *minlbcol, double *maxub, int32_t *maxubcol,
                        tickcounter *ticks) {
  const lpdata *d = lp->lp;
  const double *cs = colf(d);
  extremes lo(kNone, -kNone), up(kNone, -kNone);
  for (int32_t j = 0; j < d->cols; ++j) {
    double f = cs != nullptr ? cs[j] : 1.0;
    char t = d->ctype != nullptr ? d->ctype[j] : 'C';
    double l = (t == 'N' || t == 'S') ? 0.0 : d->lb[j];
    if (l > -kInf) {
      l /= f;
      if (l != 0) lo.see(std::fabs(l), j);
    }
    double u = d->ub[j];
    if (u < kInf && u / f < kInf && u != 0) up.see(std::fabs(u / f), j);
  }
  tick_charge(ticks, static_cast<uint64_t>(d->cols));
  put(minlb, lo.min), put(minlbcol, lo.minpos), put(maxub, up.max), put(maxubcol, up.maxpos);
}

bool lpq_probstats_register(probstatsfill fill) {
  model_parts_fill.store(fill, std::memory_order_release);
  return true;
}

int lpq_probstats(localenv *env, lpproblem *lp, probstats *out) {
  int st = lpq_prob_is_valid(lp) ? prob_refresh(env, lp) : ZRVERR_NO_PROBLEM;
  if (st != 0) {
    err_report(env, &st);
    return 1;
  }
  *out = probstats{};
  const lpdata *d = lp->lp;
  bool mip = lpq_prob_is_mip(lp);
  // The quadratic objective keeps no entries this module can read yet.
  if (lpq_prob_has_qobj(lp)) return unsupported(env);
  out->value[1] = d->rows;
  out->value[2] = d->cols;
  for (int32_t j = 0; j < d->cols; ++j)
    if (d->obj[j] != 0) ++out->value[3];
  out->value[5] = lpq_get_numnz(env, lp, &st);
  if (st != 0) {
    err_report(env, &st);
    return 1;
  }
  for (int32_t i = 0; i < d->rows; ++i) {
    if (d->rhs[i] != 0) ++out->value[4];
    if (d->sense[i] == 'E') ++out->value[6];
    if (d->sense[i] == 'G') ++out->value[7];
    if (d->sense[i] == 'L') ++out->value[8];
  }
  out->value[9] = d->colswithranges - d->cols;
  for (int32_t j = 0; j < d->cols; ++j) {
    char t = d->ctype != nullptr ? d->ctype[j] : 'C';
    switch (t) {
    case 'B':
      ++out->value[15];
      continue;
    case 'I':
      ++out->value[16];
      continue;
    case 'S':
      ++out->value[17];
      continue;
    case 'N':
      ++out->value[18];
      continue;
    default:
      break;
    }
    double l = d->lb[j], u = d->ub[j];
    if (l == 0 && u >= kInf) ++out->value[10];
    else if (l <= -kInf && u >= kInf) ++out->value[11];
    else if (l > -kInf && u < kInf) ++out->value[u - l < 1e-10 ? 12 : 13];
    else ++out->value[14];
  }
  if (lpq_prob_is_qcp_class(lp)) {
    quadratic_constraints(lp, out);
  } else {
    for (int k = 46; k <= 51; k += 2) out->real[k] = -kInf, out->real[k + 1] = kInf;
  }
  for (int k = 52; k <= 63; k += 2) out->real[k] = -kInf, out->real[k + 1] = kInf;
  if (probstatsfill fill = model_parts_fill.load(std::memory_order_acquire); fill != nullptr && fill(env, lp, out) != 0)
    return 1;
  if (mip && mipsup_sos_count(env, lp) > 0) {
    const sosset *sos = d->sos;
    out->value[64] = sos->nsets;
    for (int32_t k = 0; k < sos->nsets; ++k)
      if (sos->types[k] == '1') ++out->value[65];
    int32_t cls = 0;
    if (out->value[65] > 0) {
      lpq_sos_member_class(sos, d->ctype, '1', &out->value[66], &cls);
      out->value[67] = cls;
    }
    out->value[68] = out->value[64] - out->value[65];
    if (out->value[68] > 0) {
      lpq_sos_member_class(sos, d->ctype, '2', &out->value[69], &cls);
      out->value[70] = cls;
    }
  }
  tickcounter *quiet = tick_dummy_counter();
  int32_t minpos = -1, maxpos = -1;
  auto pair = [&](int k, double lo, double hi) {
    bool missing = minpos < 0 || maxpos < 0;
    out->real[k] = missing ? -kInf : lo;
    out->real[k + 1] = missing ? kInf : hi;
  };
  double lo = 0, hi = 0;
  lpq_matrix_extremes(lp, &lo, &minpos, nullptr, &hi, &maxpos, nullptr, quiet);
  bool missing = minpos < 0;
  out->real[35] = missing ? -kInf : lo;
  out->real[34] = missing ? kInf : hi;
  lpq_bound_extremes(lp, &lo, &minpos, &hi, &maxpos, quiet);
  out->real[42] = minpos < 0 ? -kInf : lo;
  out->real[43] = maxpos < 0 ? kInf : hi;
  lpq_obj_extremes(lp, &lo, &minpos, &hi, &maxpos, quiet);
  pair(40, lo, hi);
  lpq_rhs_extremes(lp, &lo, &minpos, &hi, &maxpos, quiet);
  pair(36, lo, hi);
  lpq_range_extremes(lp, &lo, &minpos, &hi, &maxpos, quiet);
  out->real[38] = minpos < 0 ? kNone : lo;
  out->real[39] = maxpos < 0 ? -kNone : hi;
  // No quadratic objective.
  out->real[44] = -kInf;
  out->real[45] = kInf;
  return 0;
}

int lpq_getprobstats(const zrvenv *handle, lpproblem *lp, int32_t *const ints[PROBSTATS_COUNT + 1],
                     double *const reals[PROBSTATS_COUNT + 1]) {
  localenv *env = env_from_handle(handle);
  if (env == nullptr) return ZRVERR_NO_ENVIRONMENT;
  probstats s;
  int st = lpq_probstats(env, lp, &s);
  if (st != 0) return st;
  for (int k = 1; k <= PROBSTATS_COUNT; ++k) {
    if (k >= PROBSTATS_FIRST_REAL && k <= PROBSTATS_LAST_REAL) {
      if (reals[k] != nullptr) *reals[k] = s.real[k];
      continue;
    }
    int32_t v = 0;
    if (is64(k) && err_clamp_int(s.value[k], &v) != 0) st = ZRVERR_32BIT_OVERFLOW;
    else v = static_cast<int32_t>(s.value[k]);
    if (ints[k] != nullptr) *ints[k] = v;
  }
  return st;
}
