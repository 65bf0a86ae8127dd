// Model structure analyses: big-M rows on binaries, chains of symmetry-breaking inequalities,
// rows whose fractions a small factor makes integral, and rows with a wide coefficient range.
#include <cfloat>
#include <cmath>

#include "api/datacheck/datacheck.h"
#include "api/datacheck/dcinternal.h"
#include "core/params/params.h"
#include "core/problem/probrec.h"
#include "core/queries/queries.h"

namespace {

// Work arrays are zeroed and have one element more than counted: the prefix sums run one past.
int64_t dc_room(int64_t count) { return count < 0 ? 1 : count + 1; }

bool infinite_bound(const dcmodel &md, int j) { return md.lb[j] <= -DC_INFBOUND || md.ub[j] >= DC_INFBOUND; }

// Running least common multiple that gives up (0) once it passes 1000.
int64_t lcm_capped(int64_t a, int64_t b) {
  if (a == 0 || b <= 0) return 0;
  int64_t x = a, y = b;
  while (y != 0) {
    const int64_t t = x % y;
    x = y;
    y = t;
  }
  const int64_t l = a / x * b;
  return l > 1000 ? 0 : l;
}

int64_t gcd64(int64_t a, int64_t b) {
  while (b != 0) {
    const int64_t t = a % b;
    a = b;
    b = t;
  }
  return a;
}

const int iden[19] = {1, 3, 7, 11, 13, 17, 19, 23, 29, 31, 37, 41, 43, 47, 53, 61, 67, 71, 79};
const int iden2[48] = {6,  9,  12, 14, 15, 18, 21, 22, 24, 26, 28, 30, 31, 33, 34, 35,
                       36, 38, 39, 42, 44, 45, 46, 48, 49, 51, 52, 54, 55, 56, 57, 58,
                       59, 60, 62, 63, 65, 66, 68, 69, 70, 72, 73, 74, 75, 76, 77, 78};

struct fracguess {
  int64_t numerator = 0;
  int64_t denominator = 0;
  double best = 1e-10;
};

// Bisection for a numerator over positions lo..hi of the candidates cand(pos); a candidate above
// D narrows from above, only candidates that `counts` accepts are recorded.
template <typename Cand, typename Counts>
void bisect(double u, double w, int D, int hi, Cand cand, Counts counts, fracguess *g) {
  int lo = 0;
  while (hi - lo > 0) {
    const int mid = lo + (hi - lo) / 2;
    const int c = cand(mid);
    if (c > D) {
      hi = mid;
      continue;
    }
    const double q = double(c) / D;
    if (counts(c) && std::fabs(q - u) < g->best) {
      g->best = std::fabs(q - u);
      g->numerator = int64_t(std::trunc(w * D)) + c;
      g->denominator = D;
    }
    bool stop = false;
    if (q >= u) {
      if (hi == mid) stop = true;
      hi = mid;
    }
    if (u >= q) {
      if (lo == mid) stop = true;
      lo = mid;
    }
    if (stop) break;
  }
}

// 1: recognised fraction, 0: integral, -1: ignored.
int recognise(double x, fracguess *g) {
  const double ax = std::fabs(x);
  const double w = std::floor(ax), u = ax - w;
  const bool guards = u > 1e-10 && 1 - u > 1e-10 && w < 1000;
  if (guards) {
    for (int k = 1; k < 19; ++k)
      bisect(u, w, iden[k], 78, [](int pos) { return pos; }, [](int) { return true; }, g);
    if (g->denominator == 0)
      for (int D : iden2)
        bisect(u, w, D, 19, [](int pos) { return iden[pos]; }, [D](int c) { return gcd64(c, D) == 1; }, g);
  }
  if (g->denominator != 0) return 1;
  return u < 1e-10 ? 0 : -1;
}

// The rows of the column-wise matrix: per row the entries (column, value) in column order.
struct rowview {
  mem_array<int64_t> beg;
  mem_array<int> col;
  mem_array<double> val;
  rowview(const dcmodel &md, bool skip_fixed)
      : beg(md.env, dc_room(int64_t(md.m) + 1), true),
        col(md.env, dc_room(md.nz), true),
        val(md.env, dc_room(md.nz), true) {
    if (!beg || !col || !val) return;
    for (int j = 0; j < md.n; ++j)
      if (!(skip_fixed && md.fixed(j)))
        for (int64_t k = md.cbeg[j]; k < md.cbeg[j + 1]; ++k) ++beg[md.cind[k] + 1];
    for (int i = 0; i < md.m; ++i) beg[i + 1] += beg[i];
    mem_array<int64_t> next(md.env, dc_room(md.m), true);
    if (!next) {
      ok = false;
      return;
    }
    for (int i = 0; i < md.m; ++i) next[i] = beg[i];
    for (int j = 0; j < md.n; ++j)
      if (!(skip_fixed && md.fixed(j)))
        for (int64_t k = md.cbeg[j]; k < md.cbeg[j + 1]; ++k) {
          const int64_t at = next[md.cind[k]]++;
          col[at] = j;
          val[at] = md.cval[k];
        }
    ok = true;
  }
  bool ok = false;
};

} // namespace

int datacheck_bigm(localenv *env, lpproblem *lp) {
  dcticks dummy(env);
  int status = 0;
  const int64_t nz = lpq_get_numnz(env, lp, &status);
  if (status != 0) return status;
  if (nz < 1 || lpq_get_numcols(env, lp) < 1 || lpq_get_numrows(env, lp) < 1 || !lpq_prob_is_mip(lp) ||
      lp->lp->ctype == nullptr)
    return 0;
  dcmodel md(env);
  if ((status = md.load(lp)) != 0) return status;
  double r = 1e75, f = 1e-6;
  param_get_double(env, PARAM_h2096, &r);
  param_get_double(env, PARAM_Simplex_Tolerances_Feasibility, &f);
  r = std::min(r, 1000.0);
  f = std::max(1e-6, f);
  const int m = md.m;
  mem_array<int64_t> rbeg(env, dc_room(int64_t(m) + 1), true);
  mem_array<int> rind(env, dc_room(md.nz), true);
  mem_array<double> rval(env, dc_room(md.nz), true);
  mem_array<char> flag(env, dc_room(m), true);
  if (!rbeg || !rind || !rval || !flag) return ZRVERR_NO_MEMORY;
  int64_t got = 0, surplus = 0;
  if ((status = lpq_get_rows(env, lp, &got, rbeg.get(), rind.get(), rval.get(), md.nz, &surplus, 0, m - 1)) != 0)
    return status;
  rbeg[m] = got;

  // Pass 1: rows whose activity can exceed the right-hand side only through a big binary term.
  for (int i = 0; i < m; ++i) {
    const int64_t b = rbeg[i], e = rbeg[i + 1];
    if (e - b < 2 || (md.sense[i] != 'L' && md.sense[i] != 'G')) continue;
    double lo = 0, hi = 0;
    int nbin = 0;
    for (int64_t k = b; k < e; ++k) {
      const int j = rind[k];
      if (infinite_bound(md, j)) break;
      const double a = rval[k];
      lo += a >= 0 ? a * md.lb[j] : a * md.ub[j];
      hi += a >= 0 ? a * md.ub[j] : a * md.lb[j];
      if (md.binary(j)) ++nbin;
    }
    if (nbin == 0) continue;
    const double excess = md.sense[i] == 'L' ? hi - md.rhs[i] : md.rhs[i] - lo;
    if (!(excess > f)) continue;
    const double floor_ = std::max(r, excess - 1e-10);
    int best = -1;
    double bestval = floor_;
    for (int64_t k = b; k < e; ++k)
      if (md.binary(rind[k]) && std::fabs(rval[k]) > bestval) {
        bestval = std::fabs(rval[k]);
        best = rind[k];
      }
    if (best >= 0) {
      const warncoef rec = {i, best, bestval};
      dc_report(env, 1041, &rec);
      flag[i] = 1;
    }
  }
  // Pass 2: a binary linked to one other variable with a large ratio; the sense does not matter.
  for (int i = 0; i < m; ++i) {
    const int64_t b = rbeg[i];
    if (flag[i] || rbeg[i + 1] - b != 2) continue;
    const bool b0 = md.binary(rind[b]), b1 = md.binary(rind[b + 1]);
    if (b0 == b1) continue;
    const int64_t kb = b0 ? b : b + 1, ko = b0 ? b + 1 : b;
    const double ab = std::fabs(rval[kb]), ao = std::fabs(rval[ko]);
    const double ratio = std::max(ao / ab, ab / ao);
    if (ratio > r) {
      const warnlink rec = {i, rind[kb], rind[ko], ratio};
      dc_report(env, 1042, &rec);
      flag[i] = 1;
    }
  }
  // Pass 3: a binary coefficient that dwarfs the rest of its row.
  for (int i = 0; i < m; ++i) {
    if (flag[i]) continue;
    double bin = -1e75, rest = -1e75;
    int bincol = -1;
    for (int64_t k = rbeg[i]; k < rbeg[i + 1]; ++k) {
      const double a = std::fabs(rval[k]);
      if (md.binary(rind[k]) && a > bin) {
        rest = std::max(rest, bin);
        bin = a;
        bincol = rind[k];
      } else {
        rest = std::max(rest, a);
      }
    }
    if (bincol < 0) continue;
    const double quotient = bin / rest;
    if (quotient > r) {
      const warncoef rec = {i, bincol, quotient};
      dc_report(env, 1040, &rec);
    }
  }
  return 0;
}

int datacheck_symmetry_chains(localenv *env, lpproblem *lp) {
  dcticks dummy(env);
  if (lp->lp->ctype == nullptr) return 0;
  dcmodel md(env);
  int status = md.load(lp);
  if (status != 0) return status;
  const int n = md.n, m = md.m;
  rowview rows(md, false);
  // Arcs u -> v (x_u >= x_v) in row order, then by source; degrees, BFS distance and predecessor.
  mem_array<int> from(env, dc_room(m), true), to(env, dc_room(m), true), sorted(env, dc_room(m), true);
  mem_array<int> outdeg(env, dc_room(n), true), indeg(env, dc_room(n), true), start(env, dc_room(int64_t(n) + 1), true);
  mem_array<int> dist(env, dc_room(n), true), pred(env, dc_room(n), true), queue(env, dc_room(n), true);
  if (!rows.ok || !from || !to || !sorted || !outdeg || !indeg || !start || !dist || !pred || !queue)
    return ZRVERR_NO_MEMORY;
  int narcs = 0;
  for (int i = 0; i < m; ++i) {
    const int64_t b = rows.beg[i];
    if (rows.beg[i + 1] - b != 2 || md.sense[i] == 'E' || md.sense[i] == 'R' || std::fabs(md.rhs[i]) > 1e-10) continue;
    const int u = rows.col[b], v = rows.col[b + 1];
    double a = rows.val[b], c = rows.val[b + 1];
    if (!md.binary(u) || !md.binary(v) || !(a * c < 0)) continue;
    if (std::fabs(std::fabs(a) - 1) > 1e-10 || std::fabs(std::fabs(c) - 1) > 1e-10) continue;
    if (md.sense[i] == 'L') a = -a;
    from[narcs] = a > 0 ? u : v;
    to[narcs] = a > 0 ? v : u;
    ++outdeg[from[narcs]];
    ++indeg[to[narcs]];
    ++narcs;
  }
  // Isolated pairs say nothing about a chain.
  int kept = 0;
  for (int k = 0; k < narcs; ++k) {
    const int u = from[k], v = to[k];
    if (indeg[u] == 0 && outdeg[v] == 0) {
      --outdeg[u];
      --indeg[v];
      continue;
    }
    from[kept] = u;
    to[kept] = v;
    ++kept;
  }
  // Stable counting sort of the arcs by source.
  for (int k = 0; k < kept; ++k) ++start[from[k] + 1];
  for (int j = 0; j < n; ++j) start[j + 1] += start[j];
  {
    mem_array<int> next(env, dc_room(n), true);
    if (!next) return ZRVERR_NO_MEMORY;
    for (int j = 0; j < n; ++j) next[j] = start[j];
    for (int k = 0; k < kept; ++k) sorted[next[from[k]]++] = to[k];
  }
  int head = 0, tail = 0;
  for (int j = 0; j < n; ++j) {
    dist[j] = -1;
    pred[j] = -1;
  }
  for (int j = 0; j < n; ++j)
    if (indeg[j] == 0) {
      dist[j] = 0;
      queue[tail++] = j;
    }
  int longest = 0;
  while (head < tail) {
    const int u = queue[head++];
    for (int k = start[u]; k < start[u + 1]; ++k) {
      const int v = sorted[k];
      if (dist[v] >= 0) continue;
      dist[v] = dist[u] + 1;
      pred[v] = u;
      longest = std::max(longest, dist[v]);
      queue[tail++] = v;
    }
  }
  if (longest <= 3) return 0;
  int last = 0;
  while (dist[last] != longest) ++last;
  int second = last, first = last;
  for (int c = last; c >= 0; c = pred[c]) {
    second = first;
    first = c;
  }
  const warnchain rec = {longest, first, second, last};
  dc_report(env, 1039, &rec);
  return 0;
}

int datacheck_scalable_rows(localenv *env, lpproblem *lp) {
  dcticks dummy(env);
  dcmodel md(env);
  int status = md.load(lp);
  if (status != 0) return status;
  rowview rows(md, true);
  if (!rows.ok) return ZRVERR_NO_MEMORY;
  mem_array<int64_t> num(env, dc_room(md.nz), true), den(env, dc_room(md.nz), true);
  if (!num || !den) return ZRVERR_NO_MEMORY;
  for (int i = 0; i < md.m; ++i) {
    int nrec = 0;
    bool integral = false;
    for (int64_t k = rows.beg[i]; k < rows.beg[i + 1]; ++k) {
      fracguess g;
      const int kind = recognise(rows.val[k], &g);
      if (kind == 0) integral = true;
      if (kind == 1) {
        num[nrec] = g.numerator;
        den[nrec] = g.denominator;
        ++nrec;
      }
    }
    if (nrec == 0) continue;
    int64_t L = 1;
    for (int k = 0; k < nrec && L != 0; ++k) L = lcm_capped(L, num[k]);
    warnscale rec = {0, 0, 0, i};
    if (L == 0) {
      int64_t Ld = 1;
      for (int k = 0; k < nrec && Ld != 0; ++k) Ld = lcm_capped(Ld, den[k]);
      if (Ld == 0 || Ld >= 1000) continue;
      rec = {0, int32_t(Ld), 1, i};
    } else {
      int64_t L2 = 1;
      for (int k = 0; k < nrec && L2 != 0; ++k) L2 = lcm_capped(L2, L / num[k] * den[k]);
      if (L2 == 0) continue;
      if (integral) {
        if (L2 >= 1000) continue;
        rec = {0, int32_t(L2), 1, i};
      } else {
        const int64_t q = L2 / L, s = L2 % L;
        if (s == 0) {
          rec = {int32_t(q), 0, 0, i};
        } else {
          const int64_t g = gcd64(L, s);
          rec = {int32_t(q), int32_t(s / g), int32_t(L / g), i};
        }
      }
    }
    dc_report(env, 1047, &rec);
  }
  return 0;
}

int datacheck_coef_range(localenv *env, lpproblem *lp) {
  dcticks dummy(env);
  dcmodel md(env);
  int status = md.load(lp);
  if (status != 0) return status;
  double opt = 1e-6, feas = 1e-6;
  param_get_double(env, PARAM_Simplex_Tolerances_Optimality, &opt);
  param_get_double(env, PARAM_Simplex_Tolerances_Feasibility, &feas);
  const double t = std::min(opt, feas) * 1e14;
  mem_array<double> largest(env, dc_room(md.m), true), smallest(env, dc_room(md.m), true);
  if (!largest || !smallest) return ZRVERR_NO_MEMORY;
  for (int i = 0; i < md.m; ++i) smallest[i] = DBL_MAX;
  for (int j = 0; j < md.n; ++j) {
    if (md.fixed(j)) continue;
    for (int64_t k = md.cbeg[j]; k < md.cbeg[j + 1]; ++k) {
      const double a = std::fabs(md.cval[k]);
      if (a < 1e-10) continue;
      const int i = md.cind[k];
      largest[i] = std::max(largest[i], a);
      smallest[i] = std::min(smallest[i], a);
    }
  }
  for (int i = 0; i < md.m; ++i)
    if (largest[i] != 0 && largest[i] / smallest[i] >= t) {
      const warnrange rec = {i, largest[i], smallest[i]};
      dc_report(env, 1048, &rec);
    }
  return 0;
}
