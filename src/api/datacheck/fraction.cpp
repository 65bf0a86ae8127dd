// Values that passed through single precision: a fractional part equal to a simple fraction
// rounded to a float, but not to the fraction itself.
#include <cmath>

#include "api/datacheck/datacheck.h"
#include "api/datacheck/dcinternal.h"
#include "core/problem/probrec.h"
#include "core/queries/queries.h"
#include "core/util/sort.h"
#include "mip/model/mipmodel.h"
#include "quadratic/qcp/qcp.h"

namespace {

int gcd(int a, int b) {
  while (b != 0) {
    int t = a % b;
    a = b;
    b = t;
  }
  return a;
}

int by_value(const void *a, const void *b) {
  const double x = static_cast<const fractionentry *>(a)->value, y = static_cast<const fractionentry *>(b)->value;
  return x < y ? -1 : x > y ? 1 : 0;
}

// The table is built once, on first use: every coprime p/q with q <= 100 whose float differs from
// the double by more than 1e-11, ascending.
struct fractiontable {
  fractionentry e[FRACTION_COUNT];
  int count = 0;
  fractiontable() {
    for (int q = 2; q <= 100; ++q)
      for (int p = 1; p < q; ++p) {
        if (gcd(p, q) != 1) continue;
        const double v = double(p) / double(q);
        const double s = double(float(v));
        if (!(std::fabs(s - v) > 1e-11) || count >= FRACTION_COUNT) continue;
        e[count++] = {v, s, p, q};
      }
    sort_records(e, count, sizeof(fractionentry), by_value, nullptr);
  }
};

struct fracscan {
  localenv *env;
  void check(double x, int kind, int a, int b, int c) {
    const fractionentry *f = datacheck_fraction_lookup(x);
    if (f == nullptr) return;
    const warnfraction rec = {f->numerator, f->denominator, a, b, c, kind};
    dc_report(env, 1036, &rec);
  }
};

} // namespace

const fractionentry *datacheck_fraction_table() {
  static const fractiontable table;
  return table.e;
}

const fractionentry *datacheck_fraction_lookup(double x) {
  if (x == 0) return nullptr;
  const double ax = std::fabs(x);
  const double u = ax - std::floor(ax);
  if (!(u > 1e-11 && u < 0.99999999999)) return nullptr;
  const fractionentry *t = datacheck_fraction_table();
  int lo = 0, hi = FRACTION_COUNT - 1;
  while (hi > lo + 1) {
    const int mid = (lo + hi + 1) / 2;
    if (u > t[mid].value) {
      lo = mid;
    } else {
      hi = mid;
      if (!(t[mid].value > u)) lo = hi = mid;
    }
  }
  for (int k = lo; k <= hi; ++k)
    if (std::fabs(u - t[k].single) < 1e-7 && std::fabs(u - t[k].value) > 1e-11) return &t[k];
  return nullptr;
}

int datacheck_single_precision(localenv *env, lpproblem *lp) {
  dcticks dummy(env);
  dcmodel md(env);
  int status = md.load(lp);
  if (status != 0) return status;
  fracscan s{env};
  for (int j = 0; j < md.n; ++j) {
    s.check(md.obj[j], 1, j, -1, -1);
    s.check(md.lb[j], 2, j, -1, -1);
    s.check(md.ub[j], 3, j, -1, -1);
    for (int64_t k = md.cbeg[j]; k < md.cbeg[j + 1]; ++k) s.check(md.cval[k], 4, j, md.cind[k], -1);
  }
  for (int i = 0; i < md.m; ++i) s.check(md.rhs[i], 5, -1, i, -1);
  const int nind = indicator_count(env, lp);
  for (int i = 0; i < nind; ++i) {
    const indconstr *c = indicator_payload(lp, i);
    if (c == nullptr) continue;
    s.check(c->rhs, 9, -1, i, -1);
    for (int k = 0; k < c->nterms; ++k) s.check(c->val[k], 10, c->ind[k], i, -1);
  }
  if (const qconstrlist *list = lp->qcons; list != nullptr && list->items != nullptr) {
    for (int q = 0; q < list->count; ++q) {
      const qconstr *c = list->items[q];
      if (c == nullptr) continue;
      s.check(c->rhs, 6, -1, q, -1);
      for (int k = 0; k < c->nlin; ++k) s.check(c->linval[k], 7, c->linind[k], q, -1);
      for (int k = 0; k < c->nquad; ++k) s.check(c->qval[k], 8, c->qrow[k], q, c->qcol[k]);
    }
  }
  // Call point: the quadratic objective (kind 11) once it keeps its coefficients.
  return 0;
}
