#include "presolve/prop/prop.h"

#include <cfenv>
#include <cmath>
#include <cstring>

#include "core/env/env.h"
#include "core/params/params.h"
#include "core/problem/probrec.h"
#include "core/problem/scaling.h"
#include "core/queries/queries.h"
#include "mip/support/mipsup.h"
#include "quadratic/qcp/qcp.h"

namespace {

constexpr double INF = 1e20;
constexpr double MARGIN = 3e-14;
constexpr double COMMIT_FACTOR = 1.00000000000003;  // 1 + 135 * 2^-52

// Sets a rounding direction for a section and gives the caller's mode back on every way out;
// pause() restores the caller's mode around calls out of the section.
class roundsection {
 public:
  roundsection(bool on, int dir) : on_(on), dir_(dir), saved_(std::fegetround()) {
    if (on_) std::fesetround(dir_);
  }
  ~roundsection() {
    if (on_) std::fesetround(saved_);
  }
  void pause() const {
    if (on_) std::fesetround(saved_);
  }
  void resume() const {
    if (on_) std::fesetround(dir_);
  }
  void turn(int dir) {
    dir_ = dir;
    if (on_) std::fesetround(dir_);
  }

 private:
  bool on_;
  int dir_;
  int saved_;
};

inline double sum(double a, long double b) { return static_cast<double>(static_cast<long double>(a) + b); }

bool lo_inf(const propengine *e, double l) { return e->directed ? l <= -INF : (1 + MARGIN) * l <= -INF; }
bool up_inf(const propengine *e, double u) { return e->directed ? u >= INF : (1 + MARGIN) * u >= INF; }

// Addends of a minimum loosen downward, of a maximum upward, when no direction is forced.
inline double min_addend(const propengine *e, double v) {
  return e->directed ? v : v > 0 ? v * (1 - MARGIN) : v * (1 + MARGIN);
}
inline double max_addend(const propengine *e, double v) {
  return e->directed ? v : v > 0 ? v * (1 + MARGIN) : v * (1 - MARGIN);
}

void queue_init(propqueue &q, int64_t n) {
  q.count = 0;
  q.head = -1;
  for (int64_t i = 0; i < n; ++i) q.next[i] = -2;
}
inline void queue_push(propqueue &q, int64_t i) {
  if (q.next[i] >= -1) return;
  q.next[i] = q.head;
  q.head = i;
  ++q.count;
}
inline int64_t queue_pop(propqueue &q) {
  const int64_t i = q.head;
  q.head = q.next[i];
  q.next[i] = -2;
  --q.count;
  return i;
}
void queue_clear(propqueue &q) {
  while (q.head >= 0) queue_pop(q);
}

// Whole-constraint pass of a row: activities, infinite counts and largest range from the bounds.
int row_activity(propengine *e, int64_t c, tickcounter *tc) {
  int out = e->rhs[c] - e->lhs[c] < -e->feastol ? ZRVERR_PRESOLVE_INFEASIBLE : 0;
  double mn = 0, mx = 0, rangeneg = 0;
  int32_t mi = 0, xi = 0;
  const int64_t b = e->consbeg[c], en = e->consbeg[c + 1];
  {
    roundsection down(e->directed != 0, FE_DOWNWARD);
    for (int64_t p = b; p < en; ++p) {
      const double a = e->entval[p], l = e->lo[e->entcol[p]], u = e->up[e->entcol[p]];
      const double v = a > 0 ? l : u;
      if (a > 0 ? lo_inf(e, l) : up_inf(e, u))
        ++mi;
      else
        mn = sum(mn, min_addend(e, static_cast<double>(static_cast<long double>(a) * v)));
      const double r = static_cast<double>(static_cast<long double>(std::fabs(a)) * (static_cast<long double>(l) - u));
      if (r < rangeneg) rangeneg = r;
    }
    down.turn(FE_UPWARD);
    for (int64_t p = b; p < en; ++p) {
      const double a = e->entval[p], l = e->lo[e->entcol[p]], u = e->up[e->entcol[p]];
      const double v = a > 0 ? u : l;
      if (a > 0 ? up_inf(e, u) : lo_inf(e, l))
        ++xi;
      else
        mx = sum(mx, max_addend(e, static_cast<double>(static_cast<long double>(a) * v)));
    }
  }
  e->minact[c] = mn;
  e->maxact[c] = mx;
  e->mininf[c] = mi;
  e->maxinf[c] = xi;
  e->range[c] = -rangeneg;
  tick_charge(tc, 2 * static_cast<uint64_t>(en - b));
  if (mi == 0 && xi == 0 && mx - mn < -e->feastol) out = 1;
  return out;
}

void row_propagate(propengine *e, int64_t c, tickcounter *tc) {
  const int64_t b = e->consbeg[c], en = e->consbeg[c + 1];
  const double lhs = e->lhs[c], rhs = e->rhs[c];
  const double margin = e->directed ? 0 : 0.01 * e->minimp;
  uint64_t work = 0;
  if (!(e->mininf[c] > 1 && e->maxinf[c] > 1)) {
    if (rhs < 1e16) {
      const double mn = e->minact[c];
      if (e->mininf[c] == 0) {
        roundsection up(e->directed != 0, FE_UPWARD);
        const double slack = static_cast<double>(static_cast<long double>(rhs) - mn);
        if (e->range[c] > slack + margin) {
          double newrange = 0;
          for (int64_t p = b; p < en; ++p, ++work) {
            const double a = e->entval[p];
            const int32_t j = e->entcol[p];
            if (a > 1e-10) {
              up.turn(FE_UPWARD);
              const double U = e->directed
                                   ? static_cast<double>((static_cast<long double>(slack) + static_cast<long double>(a) * e->lo[j]) / a)
                                   : (rhs - (mn - a * e->lo[j])) / a;
              if (U < e->up[j]) {
                up.pause();
                prop_tighten_upper(e, j, U);
                up.resume();
              }
              const double r = static_cast<double>(static_cast<long double>(a) * (static_cast<long double>(e->up[j]) - e->lo[j]));
              if (r > newrange) newrange = r;
            } else if (a < -1e-10) {
              up.turn(FE_DOWNWARD);
              const double L = e->directed
                                   ? static_cast<double>((static_cast<long double>(rhs) - mn + static_cast<long double>(a) * e->up[j]) / a)
                                   : (rhs - (mn - a * e->up[j])) / a;
              if (L > e->lo[j]) {
                up.pause();
                prop_tighten_lower(e, j, L);
                up.resume();
              }
              up.turn(FE_UPWARD);
              const double r = static_cast<double>(-static_cast<long double>(a) * (static_cast<long double>(e->up[j]) - e->lo[j]));
              if (r > newrange) newrange = r;
            }
          }
          e->range[c] = newrange;
        }
      } else if (e->mininf[c] == 1) {
        for (int64_t p = b; p < en; ++p, ++work) {
          const double a = e->entval[p];
          const int32_t j = e->entcol[p];
          if (a > 1e-10 && lo_inf(e, e->lo[j])) {
            double U;
            {
              roundsection up(e->directed != 0, FE_UPWARD);
              U = static_cast<double>((static_cast<long double>(rhs) - mn) / a);
            }
            if (U < e->up[j]) prop_tighten_upper(e, j, U);
            break;
          }
          if (a < -1e-10 && up_inf(e, e->up[j])) {
            double L;
            {
              roundsection down(e->directed != 0, FE_DOWNWARD);
              L = static_cast<double>((static_cast<long double>(rhs) - mn) / a);
            }
            if (L > e->lo[j]) prop_tighten_lower(e, j, L);
            break;
          }
        }
      }
    }
    if (lhs > -1e16) {
      const double mx = e->maxact[c];
      if (e->maxinf[c] == 0) {
        double slack;
        {
          roundsection up(e->directed != 0, FE_UPWARD);
          slack = static_cast<double>(static_cast<long double>(mx) - lhs);
        }
        if (e->range[c] > slack + margin) {
          roundsection sec(e->directed != 0, FE_DOWNWARD);
          double newrange = 0;
          for (int64_t p = b; p < en; ++p, ++work) {
            const double a = e->entval[p];
            const int32_t j = e->entcol[p];
            if (a > 1e-10) {
              sec.turn(FE_DOWNWARD);
              const double L = e->directed
                                   ? static_cast<double>((static_cast<long double>(lhs) - mx + static_cast<long double>(a) * e->up[j]) / a)
                                   : (lhs - (mx - a * e->up[j])) / a;
              if (L > e->lo[j]) {
                sec.pause();
                prop_tighten_lower(e, j, L);
                sec.resume();
              }
              sec.turn(FE_UPWARD);
              const double r = static_cast<double>(static_cast<long double>(a) * (static_cast<long double>(e->up[j]) - e->lo[j]));
              if (r > newrange) newrange = r;
            } else if (a < -1e-10) {
              sec.turn(FE_UPWARD);
              const double U = e->directed
                                   ? static_cast<double>((static_cast<long double>(lhs) - mx + static_cast<long double>(a) * e->lo[j]) / a)
                                   : (lhs - (mx - a * e->lo[j])) / a;
              if (U < e->up[j]) {
                sec.pause();
                prop_tighten_upper(e, j, U);
                sec.resume();
              }
              const double r = static_cast<double>(-static_cast<long double>(a) * (static_cast<long double>(e->up[j]) - e->lo[j]));
              if (r > newrange) newrange = r;
            }
          }
          e->range[c] = newrange;
        }
      } else if (e->maxinf[c] == 1) {
        for (int64_t p = b; p < en; ++p, ++work) {
          const double a = e->entval[p];
          const int32_t j = e->entcol[p];
          if (a > 1e-10 && up_inf(e, e->up[j])) {
            double L;
            {
              roundsection down(e->directed != 0, FE_DOWNWARD);
              L = static_cast<double>((static_cast<long double>(lhs) - mx) / a);
            }
            if (L > e->lo[j]) prop_tighten_lower(e, j, L);
            break;
          }
          if (a < -1e-10 && lo_inf(e, e->lo[j])) {
            double U;
            {
              roundsection up(e->directed != 0, FE_UPWARD);
              U = static_cast<double>((static_cast<long double>(lhs) - mx) / a);
            }
            if (U < e->up[j]) prop_tighten_upper(e, j, U);
            break;
          }
        }
      }
    }
  }
  tick_charge(tc, work + 4);
  const bool lsafe = lhs <= -1e16 || (e->mininf[c] == 0 && lhs < e->minact[c]);
  const bool rsafe = rhs >= 1e16 || (e->maxinf[c] == 0 && rhs > e->maxact[c]);
  if (lsafe && rsafe) {
    prop_retire_cons(e, c);
  } else if (e->retire && e->mininf[c] == 0 && e->maxinf[c] == 0 && e->maxact[c] - e->minact[c] <= e->feastol) {
    prop_retire_cons(e, c);
  }
}

// Special ordered sets: once a member is known to be nonzero the others (type 1) or those two
// or more places after the first nonzero member (type 2) are fixed at 0.
void sos_scan(propengine *e, int64_t c) {
  e->sosnonzero[c] = -1;
  for (int64_t p = e->consbeg[c]; p < e->consbeg[c + 1]; ++p) {
    const int32_t j = e->entcol[p];
    if (e->up[j] < -e->feastol || e->lo[j] > e->feastol) {
      e->sosnonzero[c] = j;
      return;
    }
  }
}

void sos_propagate(propengine *e, int64_t c) {
  if (e->sosnonzero[c] < 0) return;
  const int64_t b = e->consbeg[c], en = e->consbeg[c + 1];
  int64_t from = b;
  int32_t skip = e->sosnonzero[c];
  if (e->sostype[c] != '1') {
    int64_t first = -1;
    for (int64_t p = b; p < en; ++p) {
      const int32_t j = e->entcol[p];
      if (e->up[j] < -e->feastol || e->lo[j] > e->feastol) {
        first = p;
        break;
      }
    }
    if (first < 0) return;
    from = first + 2;
    skip = -1;
  }
  for (int64_t p = from; p < en; ++p) {
    const int32_t j = e->entcol[p];
    if (j == skip) continue;
    if (e->up[j] > 0) prop_tighten_upper(e, j, 0);
    if (e->lo[j] < 0) prop_tighten_lower(e, j, 0);
  }
}

int whole_pass(propengine *e, int64_t c, tickcounter *tc) {
  if (e->kind[c] == PROPKIND_ROW) return row_activity(e, c, tc);
  if (e->kind[c] == PROPKIND_SOS) sos_scan(e, c);
  return 0;
}

void qcons_propagate(propengine *e, int64_t c, tickcounter *tc) {
  const qconstr *q = e->lp->qcons->items[e->qidx[c]];
  const int64_t b = e->consbeg[c];
  const int32_t k = static_cast<int32_t>(e->consbeg[c + 1] - b);
  // An equality is two inequalities.
  if (q->sense == 'E' || q->sense == 'G')
    prop_quad_ineq(e, k, e->entcol + b, 'G', q->nlin, q->linind, q->rhs, q->linval, q->nquad, q->qrow, q->qcol,
                   q->qval, e->lo, e->up, tc);
  if (q->sense == 'E' || q->sense == 'L')
    prop_quad_ineq(e, k, e->entcol + b, 'L', q->nlin, q->linind, q->rhs, q->linval, q->nquad, q->qrow, q->qcol,
                   q->qval, e->lo, e->up, tc);
}

void reset(propengine *e, tickcounter *tc) {
  for (int64_t k = 0; k < e->nretired; ++k) e->kind[e->retired[k]] = -e->kind[e->retired[k]];
  e->nretired = 0;
  for (int32_t j = 0; j < e->ncols; ++j) {
    e->lo[j] = e->rlo[j];
    e->up[j] = e->rup[j];
    if (e->types != nullptr && (e->types[j] == 'N' || e->types[j] == 'S')) e->lo[j] = std::fmin(0.0, e->lo[j]);
    e->nlo[j] = e->lo[j];
    e->nup[j] = e->up[j];
  }
  queue_clear(e->colq);
  queue_clear(e->consq);
  for (int64_t c = 0; c < e->ncons; ++c)
    if (e->kind[c] > 0) whole_pass(e, c, tc);
  e->resetpending = 0;
}

// One bound of a column moved: the activities of its rows follow, its constraints are queued.
void column_changed(propengine *e, int32_t j, tickcounter *tc) {
  int counted = 0;
  uint64_t visited = 0;
  for (int side = 0; side < 2; ++side) {
    const double now = side == 0 ? e->lo[j] : e->up[j];
    const double was = side == 0 ? e->nlo[j] : e->nup[j];
    if (now == was) continue;
    const bool wasinf = side == 0 ? lo_inf(e, was) : up_inf(e, was);
    roundsection sec(e->directed != 0, FE_DOWNWARD);
    for (int64_t w = e->watchbeg[j]; w < e->watchbeg[j + 1]; ++w, ++visited) {
      const int64_t p = e->watchent[w];
      const int64_t c = e->entcons[p];
      if (e->kind[c] <= 0) continue;
      if (e->kind[c] == PROPKIND_ROW) {
        const double a = e->entval[p];
        // A raised lower bound moves the minimum activity of a positive entry and the maximum of
        // the others; a lowered upper bound the reverse.
        const bool tomin = (side == 0) == (a > 0);
        sec.turn(tomin ? FE_DOWNWARD : FE_UPWARD);
        double &act = tomin ? e->minact[c] : e->maxact[c];
        int32_t &inf = tomin ? e->mininf[c] : e->maxinf[c];
        if (wasinf) {
          --inf;
          const double add = static_cast<double>(static_cast<long double>(a) * now);
          act = sum(act, tomin ? min_addend(e, add) : max_addend(e, add));
        } else {
          const double add = static_cast<double>(static_cast<long double>(a) * (static_cast<long double>(now) - was));
          act = sum(act, tomin ? min_addend(e, add) : max_addend(e, add));
        }
      } else if (e->kind[c] != PROPKIND_SOS) {
        // Quadratic constraints note nothing: their pass reads the bounds afresh.
      } else if (side == 0) {
        if (now > e->feastol && was <= e->feastol) e->sosnonzero[c] = j;
      } else if (now < -e->feastol && was >= -e->feastol) {
        e->sosnonzero[c] = j;
      }
      queue_push(e->consq, c);
      ++counted;
    }
    if (side == 0) e->nlo[j] = now; else e->nup[j] = now;
  }
  tick_charge(tc, visited);
  if (e->retire && counted == 1) {
    const bool limp = lo_inf(e, e->rlo[j]) || e->lo[j] > e->rlo[j];
    const bool uimp = up_inf(e, e->rup[j]) || e->up[j] < e->rup[j];
    if (limp && uimp) {
      for (int64_t w = e->watchbeg[j]; w < e->watchbeg[j + 1]; ++w) {
        const int64_t c = e->entcons[e->watchent[w]];
        if (e->kind[c] == PROPKIND_ROW) {
          prop_retire_cons(e, c);
          break;
        }
      }
    }
  }
}

}  // namespace

int prop_retire_cons(propengine *e, int64_t c) {
  if (e->kind[c] <= 0) return 0;
  e->kind[c] = -e->kind[c];
  e->retired[e->nretired++] = c;
  return 1;
}

void prop_tighten_lower(propengine *e, int32_t j, double x) {
  const double t = e->inttol;
  if (e->types != nullptr) {
    switch (e->types[j]) {
      case 'I': x = std::fmax(x, std::ceil(x - t)); break;
      case 'B': x = x > 1 + t ? INF : x > t ? std::fmax(1.0, x) : std::fmax(0.0, x); break;
      case 'N':
        x = std::fmax(x, std::ceil(x - t));
        if (x > e->feastol) x = std::fmax(x, e->rlo[j]);
        break;
      case 'S':
        if (x > e->feastol) x = std::fmax(x, e->rlo[j]);
        break;
      default: break;
    }
  }
  if (x >= e->up[j] - 1e-10 && x <= e->up[j] + 1e-10) x = std::fmin(x, e->up[j]);
  if (!(x - e->nlo[j] > e->minimp)) return;
  queue_push(e->colq, j);
  if (e->directed ? e->lo[j] <= -INF : COMMIT_FACTOR * e->lo[j] <= -INF) e->finitecount++;
  e->lo[j] = x;
}

void prop_tighten_upper(propengine *e, int32_t j, double x) {
  const double t = e->inttol;
  if (e->types != nullptr) {
    switch (e->types[j]) {
      case 'I': x = std::fmin(x, std::floor(x + t)); break;
      case 'B': x = x < -t ? -INF : x < 1 - t ? std::fmin(0.0, x) : std::fmin(1.0, x); break;
      case 'N':
        x = std::fmin(x, std::floor(x + t));
        [[fallthrough]];
      case 'S':
        if (x < -e->feastol) x = -INF;
        else if (x < e->rlo[j] - e->feastol) x = 0;
        break;
      default: break;
    }
  }
  if (x >= e->lo[j] - 1e-10 && x <= e->lo[j] + 1e-10) x = std::fmax(x, e->lo[j]);
  if (!(e->nup[j] - x > e->minimp)) return;
  queue_push(e->colq, j);
  if (e->directed ? e->up[j] >= INF : COMMIT_FACTOR * e->up[j] >= INF) e->finitecount++;
  e->up[j] = x;
}

int prop_propagate(propengine *e, tickcounter *tc) {
  if (e->resetpending) reset(e, tc);
  int st = 0;
  if (e->colq.count == 0 && e->consq.count == 0) {
    for (int32_t j = 0; j < e->ncols && st == 0; ++j)
      if (e->lo[j] - e->feastol > e->up[j]) st = ZRVERR_PRESOLVE_INFEASIBLE;
    for (int64_t c = 0; c < e->ncons && st == 0; ++c) {
      if (e->kind[c] <= 0) continue;
      if (whole_pass(e, c, tc) != 0) st = ZRVERR_PRESOLVE_INFEASIBLE;
      else queue_push(e->consq, c);
    }
  }
  bool raised = false;
  for (int32_t r = 1; st == 0 && (e->colq.count > 0 || e->consq.count > 0); ++r) {
    if (r > e->roundlimit && !(r > 1 && raised)) break;
    const int64_t atstart = e->finitecount;
    while (st == 0 && e->consq.count > 0) {
      const int64_t c = queue_pop(e->consq);
      tick_charge(tc, 1);
      if (e->kind[c] <= 0) continue;
      e->current = c;
      if (e->kind[c] == PROPKIND_ROW) row_propagate(e, c, tc);
      else if (e->kind[c] == PROPKIND_QCONS) qcons_propagate(e, c, tc);
      else sos_propagate(e, c);
    }
    while (st == 0 && e->colq.count > 0) {
      const int32_t j = static_cast<int32_t>(queue_pop(e->colq));
      tick_charge(tc, 2);
      if (e->up[j] - e->lo[j] < -e->feastol) st = ZRVERR_PRESOLVE_INFEASIBLE;
      else column_changed(e, j, tc);
    }
    raised = e->finitecount > atstart;
    if (e->consq.count == 0) break;
  }
  queue_clear(e->colq);
  queue_clear(e->consq);
  if (st == 0) {
    for (int64_t k = 0; k < e->nretired && st == 0; ++k)
      if (whole_pass(e, e->retired[k], tc) != 0) st = ZRVERR_PRESOLVE_INFEASIBLE;
  }
  e->current = -1;
  return st;
}

void prop_engine_free(localenv *env, propengine **ep) {
  propengine *e = *ep;
  if (e == nullptr) return;
  for (void **a : {reinterpret_cast<void **>(&e->colq.next), reinterpret_cast<void **>(&e->consq.next),
                   reinterpret_cast<void **>(&e->types), reinterpret_cast<void **>(&e->lo),
                   reinterpret_cast<void **>(&e->up), reinterpret_cast<void **>(&e->nlo),
                   reinterpret_cast<void **>(&e->nup), reinterpret_cast<void **>(&e->rlo),
                   reinterpret_cast<void **>(&e->rup), reinterpret_cast<void **>(&e->retired),
                   reinterpret_cast<void **>(&e->kind), reinterpret_cast<void **>(&e->lhs),
                   reinterpret_cast<void **>(&e->rhs), reinterpret_cast<void **>(&e->minact),
                   reinterpret_cast<void **>(&e->maxact), reinterpret_cast<void **>(&e->range),
                   reinterpret_cast<void **>(&e->mininf), reinterpret_cast<void **>(&e->maxinf),
                   reinterpret_cast<void **>(&e->consbeg), reinterpret_cast<void **>(&e->entcol),
                   reinterpret_cast<void **>(&e->entval), reinterpret_cast<void **>(&e->entcons),
                   reinterpret_cast<void **>(&e->sostype), reinterpret_cast<void **>(&e->sosnonzero),
                   reinterpret_cast<void **>(&e->watchbeg), reinterpret_cast<void **>(&e->watchent),
                   reinterpret_cast<void **>(&e->qidx), reinterpret_cast<void **>(&e->sb),
                   reinterpret_cast<void **>(&e->sq), reinterpret_cast<void **>(&e->sa),
                   reinterpret_cast<void **>(&e->sd), reinterpret_cast<void **>(&e->scm),
                   reinterpret_cast<void **>(&e->scp)})
    mem_env_free(env, a);
  mem_env_free(env, ep);
}

void prop_set_reset_lower(propengine *e, int32_t n, const int32_t *cols, const double *values, tickcounter *tc) {
  for (int32_t t = 0; t < n; ++t) e->rlo[cols[t]] = values[t];
  e->resetpending = 1;
  tick_charge(tc, static_cast<uint64_t>(n));
}

void prop_set_reset_upper(propengine *e, int32_t n, const int32_t *cols, const double *values, tickcounter *tc) {
  for (int32_t t = 0; t < n; ++t) e->rup[cols[t]] = values[t];
  e->resetpending = 1;
  tick_charge(tc, static_cast<uint64_t>(n));
}

void prop_remove_cons(propengine *e, int64_t n, const int64_t *idx, tickcounter *tc) {
  for (int64_t k = 0; k < e->nretired; ++k) e->kind[e->retired[k]] = -e->kind[e->retired[k]];
  e->nretired = 0;
  // A removed constraint keeps a negative kind, which every walk of the watch lists skips; only
  // prop_enable_cons gives it back.
  for (int64_t t = 0; t < n; ++t) {
    const int64_t c = idx[t];
    if (c >= 0 && c < e->ncons && e->kind[c] > 0) e->kind[c] = -e->kind[c];
  }
  e->resetpending = 1;
  tick_charge(tc, static_cast<uint64_t>(n));
}

void prop_enable_cons(propengine *e, int64_t n, const int64_t *idx, tickcounter *tc) {
  for (int64_t t = 0; t < n; ++t) {
    const int64_t c = idx[t];
    if (c < 0 || c >= e->ncons || e->kind[c] >= 0) continue;
    e->kind[c] = -e->kind[c];
    if (!e->resetpending) {
      whole_pass(e, c, tc);
      queue_push(e->consq, c);
    }
  }
  if (!e->resetpending) {
    int64_t k = 0;
    for (int64_t r = 0; r < e->nretired; ++r)
      if (e->kind[e->retired[r]] < 0) e->retired[k++] = e->retired[r];
    e->nretired = k;
  }
  tick_charge(tc, static_cast<uint64_t>(n));
}

int prop_scratch_arrays(localenv *env, propengine *e) {
  if (e->sb != nullptr) return 0;
  const int64_t nc = e->ncols > 0 ? e->ncols : 1;
  for (double **a : {&e->sb, &e->sq, &e->sa, &e->sd, &e->scm, &e->scp}) {
    *a = mem_env_calloc_array<double>(env, nc);
    if (*a == nullptr) return ZRVERR_NO_MEMORY;
  }
  return 0;
}

int prop_engine_make(localenv *env, lpproblem *lp, propengine **out) {
  *out = nullptr;
  if (!lpq_prob_is_valid(lp)) return ZRVERR_NO_PROBLEM;
  const lpdata *d = lp->lp;
  // General and indicator constraints have no propagator here yet.
  if (d->gencons != nullptr || d->indicators != nullptr) return ZRVERR_UNSUPPORTED_OPERATION;
  prob_drop_scaling(env, lp);
  const int32_t m = d->rows, n = d->cols;
  const sosset *sos = d->sos;
  const int32_t nsos = sos != nullptr ? sos->nsets : 0;
  const qconstrlist *qcl = lp->qcons;
  const int32_t nq = qcl != nullptr && qcl->items != nullptr ? qcl->count : 0;
  const int64_t ncons = static_cast<int64_t>(m) + nq + nsos;
  int64_t nent = 0;
  for (int32_t j = 0; j < n; ++j) nent += d->matcnt[j];
  // Quadratic constraints: one entry per distinct column, linear ones first.
  mem_array<uint8_t> seen(env, n > 0 ? n : 1, true);
  if (!seen) return ZRVERR_NO_MEMORY;
  int64_t nqent = 0;
  auto distinct = [&](const qconstr *q, auto &&visit) {
    auto one = [&](int32_t j) {
      if (j < 0 || j >= n || seen[j]) return;
      seen[j] = 1;
      visit(j);
    };
    for (int32_t t = 0; t < q->nlin; ++t) one(q->linind[t]);
    for (int32_t t = 0; t < q->nquad; ++t) {
      one(q->qrow[t]);
      one(q->qcol[t]);
    }
    for (int32_t t = 0; t < q->nlin; ++t)
      if (q->linind[t] >= 0 && q->linind[t] < n) seen[q->linind[t]] = 0;
    for (int32_t t = 0; t < q->nquad; ++t) {
      if (q->qrow[t] >= 0 && q->qrow[t] < n) seen[q->qrow[t]] = 0;
      if (q->qcol[t] >= 0 && q->qcol[t] < n) seen[q->qcol[t]] = 0;
    }
  };
  for (int32_t k = 0; k < nq; ++k) distinct(qcl->items[k], [&](int32_t) { ++nqent; });
  const int64_t nsosent = nsos > 0 ? sos->begin[nsos] : 0;
  const int64_t total = nent + nqent + nsosent;
  propengine *e = mem_env_calloc_array<propengine>(env, 1);
  if (e == nullptr) return ZRVERR_NO_MEMORY;
  e->env = env;
  e->lp = lp;
  e->resetpending = 1;
  e->retire = 1;
  const int32_t passes = param_int_or(env, PARAM_Preprocessing_NumPass, -1);
  e->roundlimit = passes < 0 ? 128 : passes;
  e->minimp = 1e-6;
  e->feastol = param_double_or(env, PARAM_Simplex_Tolerances_Feasibility, 1e-6);
  e->inttol = std::fmax(param_double_or(env, PARAM_MIP_Tolerances_Integrality, 1e-5), 1e-9);
  e->directed = param_int_or(env, PARAM_h1155, 1) & 1;
  e->ncols = n;
  e->ncons = ncons;
  e->current = -1;
  const int64_t nc = n > 0 ? n : 1, kc = ncons > 0 ? ncons : 1, ec = total > 0 ? total : 1;
  e->colq.next = mem_env_alloc_array<int64_t>(env, nc);
  e->consq.next = mem_env_alloc_array<int64_t>(env, kc);
  e->lo = mem_env_alloc_array<double>(env, nc);
  e->up = mem_env_alloc_array<double>(env, nc);
  e->nlo = mem_env_alloc_array<double>(env, nc);
  e->nup = mem_env_alloc_array<double>(env, nc);
  e->rlo = mem_env_alloc_array<double>(env, nc);
  e->rup = mem_env_alloc_array<double>(env, nc);
  e->retired = mem_env_alloc_array<int64_t>(env, kc);
  e->kind = mem_env_alloc_array<int32_t>(env, kc);
  e->lhs = mem_env_alloc_array<double>(env, kc);
  e->rhs = mem_env_alloc_array<double>(env, kc);
  e->minact = mem_env_calloc_array<double>(env, kc);
  e->maxact = mem_env_calloc_array<double>(env, kc);
  e->range = mem_env_calloc_array<double>(env, kc);
  e->mininf = mem_env_calloc_array<int32_t>(env, kc);
  e->maxinf = mem_env_calloc_array<int32_t>(env, kc);
  e->consbeg = mem_env_calloc_array<int64_t>(env, kc + 1);
  e->entcol = mem_env_alloc_array<int32_t>(env, ec);
  e->entval = mem_env_alloc_array<double>(env, ec);
  e->entcons = mem_env_alloc_array<int64_t>(env, ec);
  e->sostype = mem_env_calloc_array<char>(env, kc);
  e->sosnonzero = mem_env_alloc_array<int32_t>(env, kc);
  e->watchbeg = mem_env_calloc_array<int64_t>(env, nc + 1);
  e->watchent = mem_env_alloc_array<int64_t>(env, ec);
  e->qidx = mem_env_calloc_array<int32_t>(env, kc);
  if (nq > 0 && prop_scratch_arrays(env, e) != 0) {
    prop_engine_free(env, &e);
    return ZRVERR_NO_MEMORY;
  }
  if (d->ctype != nullptr) e->types = mem_env_alloc_array<char>(env, nc);
  if (e->colq.next == nullptr || e->consq.next == nullptr || e->lo == nullptr || e->up == nullptr ||
      e->nlo == nullptr || e->nup == nullptr || e->rlo == nullptr || e->rup == nullptr || e->retired == nullptr ||
      e->kind == nullptr || e->lhs == nullptr || e->rhs == nullptr || e->minact == nullptr || e->maxact == nullptr ||
      e->range == nullptr || e->mininf == nullptr || e->maxinf == nullptr || e->consbeg == nullptr ||
      e->entcol == nullptr || e->entval == nullptr || e->entcons == nullptr || e->sostype == nullptr ||
      e->sosnonzero == nullptr || e->watchbeg == nullptr || e->watchent == nullptr || e->qidx == nullptr ||
      (d->ctype != nullptr && e->types == nullptr)) {
    prop_engine_free(env, &e);
    return ZRVERR_NO_MEMORY;
  }
  queue_init(e->colq, nc);
  queue_init(e->consq, kc);
  for (int32_t j = 0; j < n; ++j) {
    double l = d->lb[j], u = d->ub[j];
    if (e->types != nullptr) {
      e->types[j] = d->ctype[j];
      if (d->ctype[j] == 'B') {
        if (l <= 0) l = 0;
        if (u >= 1) u = 1;
      }
    }
    e->lo[j] = e->nlo[j] = e->rlo[j] = l;
    e->up[j] = e->nup[j] = e->rup[j] = u;
  }
  // Rows: sides from the senses, entries by increasing column.
  for (int32_t j = 0; j < n; ++j)
    for (int64_t t = d->matbeg[j]; t < d->matbeg[j] + d->matcnt[j]; ++t) e->consbeg[d->matind[t] + 1]++;
  for (int32_t i = 0; i < m; ++i) e->consbeg[i + 1] += e->consbeg[i];
  for (int32_t i = 0; i < m; ++i) {
    const double b = d->rhs[i];
    e->kind[i] = PROPKIND_ROW;
    switch (d->sense[i]) {
      case 'E': e->lhs[i] = e->rhs[i] = b; break;
      case 'L': e->lhs[i] = -INF; e->rhs[i] = b; break;
      case 'G': e->lhs[i] = b; e->rhs[i] = INF; break;
      default: {
        const double r = d->range != nullptr ? d->range[i] : 0;
        e->lhs[i] = r < 0 ? b + r : b;
        e->rhs[i] = r < 0 ? b : b + r;
      }
    }
  }
  mem_array<int64_t> fill(env, m > 0 ? m : 1);
  mem_array<int64_t> placed(env, nc, true);
  if (!fill || !placed) {
    prop_engine_free(env, &e);
    return ZRVERR_NO_MEMORY;
  }
  for (int32_t i = 0; i < m; ++i) fill[i] = e->consbeg[i];
  for (int32_t j = 0; j < n; ++j) {
    for (int64_t t = d->matbeg[j]; t < d->matbeg[j] + d->matcnt[j]; ++t) {
      const int32_t i = d->matind[t];
      const int64_t p = fill[i]++;
      e->entcol[p] = j;
      e->entval[p] = d->matval[t];
      e->entcons[p] = i;
      e->watchbeg[j + 1]++;
    }
  }
  // Quadratic constraints after the rows, then the sets.
  int64_t qp = nent;
  for (int32_t k = 0; k < nq; ++k) {
    const int64_t c = m + k;
    e->kind[c] = PROPKIND_QCONS;
    e->qidx[c] = k;
    e->sosnonzero[c] = -1;
    e->lhs[c] = -INF;
    e->rhs[c] = INF;
    distinct(qcl->items[k], [&](int32_t j) {
      e->entcol[qp] = j;
      e->entval[qp] = 0;
      e->entcons[qp++] = c;
      e->watchbeg[j + 1]++;
    });
    e->consbeg[c + 1] = qp;
  }
  for (int32_t k = 0; k < nsos; ++k) {
    const int64_t c = m + nq + k;
    e->kind[c] = PROPKIND_SOS;
    e->sostype[c] = sos->types[k];
    e->sosnonzero[c] = -1;
    e->lhs[c] = -INF;
    e->rhs[c] = INF;
    e->consbeg[c + 1] = nent + nqent + sos->begin[k + 1];
    for (int64_t t = sos->begin[k]; t < sos->begin[k + 1]; ++t) {
      const int64_t p = nent + nqent + t;
      const int32_t j = sos->members[t];
      e->entcol[p] = j;
      e->entval[p] = 0;
      e->entcons[p] = c;
      e->watchbeg[j + 1]++;
    }
  }
  for (int32_t j = 0; j < n; ++j) e->watchbeg[j + 1] += e->watchbeg[j];
  // A column's watch list holds the entries newest first: the sets, the quadratic constraints,
  // then its rows in reverse order of its matrix entries.
  auto link = [&](int32_t j, int64_t p) { e->watchent[e->watchbeg[j + 1] - 1 - placed[j]++] = p; };
  for (int32_t j = 0; j < n; ++j) {
    for (int64_t t = d->matbeg[j]; t < d->matbeg[j] + d->matcnt[j]; ++t) {
      const int32_t i = d->matind[t];
      // Row entries of a row are by increasing column, so the entry of (i, j) is found by a
      // search over the row's range.
      int64_t lo = e->consbeg[i], hi = e->consbeg[i + 1];
      while (lo < hi) {
        const int64_t mid = (lo + hi) / 2;
        if (e->entcol[mid] < j) lo = mid + 1; else hi = mid;
      }
      link(j, lo);
    }
  }
  for (int64_t p = nent; p < total; ++p) link(e->entcol[p], p);
  tick_env_charge(env, 4 * static_cast<uint64_t>(total) + 3 * static_cast<uint64_t>(n) + 3 * static_cast<uint64_t>(m));
  *out = e;
  return 0;
}

int prop_basic_presolve(localenv *env, lpproblem *lp, double *lower, double *upper, int32_t *rowmarks) {
  propengine *e = nullptr;
  int st = prop_engine_make(env, lp, &e);
  if (st != 0) return st;
  e->retire = 0;
  e->roundlimit = 32;
  tickcounter *tc = tick_env_counter(env);
  st = prop_propagate(e, tc);
  if (st == 0 || st == ZRVERR_PRESOLVE_INFEASIBLE) {
    for (int32_t j = 0; j < e->ncols; ++j) {
      if (lower != nullptr) {
        lower[j] = e->lo[j];
        // Infeasible bounds beyond the int range are reported at its edge.
        if (e->lo[j] > 2.1e9 && e->lo[j] - e->up[j] > e->feastol) {
          lower[j] = 2100000000.0;
          e->up[j] = 2099999999.0 - e->feastol;
        }
      }
      if (upper != nullptr) {
        upper[j] = e->up[j];
        if (e->up[j] < -2.1e9 && e->lo[j] - e->up[j] > e->feastol) {
          upper[j] = -2100000000.0;
          if (lower != nullptr) lower[j] = -2099999999.0 + e->feastol;
        }
      }
    }
    if (rowmarks != nullptr) {
      const int32_t m = lp->lp->rows;
      for (int32_t i = 0; i < m; ++i) rowmarks[i] = 0;
      for (int64_t k = 0; k < e->nretired; ++k)
        if (e->retired[k] < m) rowmarks[e->retired[k]] = 1;
    }
  }
  prop_engine_free(env, &e);
  return st;
}

void prop_quad_ineq(propengine *e, int32_t k, const int32_t *cols, char sense, int32_t nlin, const int32_t *linind,
                    double rhs, const double *linval, int32_t nquad, const int32_t *qrow, const int32_t *qcol,
                    const double *qval, const double *lower, const double *upper, tickcounter *tc) {
  const double sigma = sense == 'L' ? 1.0 : -1.0;
  const bool dir = e->directed != 0;
  double *b = e->sb, *q = e->sq, *a = e->sa, *d = e->sd, *cm = e->scm, *cp = e->scp;
  auto clear = [&](int32_t j) { b[j] = q[j] = a[j] = d[j] = cm[j] = cp[j] = 0; };
  tick_charge(tc, 6 * static_cast<uint64_t>(nlin) + 6 * static_cast<uint64_t>(nquad) + 4 * static_cast<uint64_t>(k));
  roundsection sec(dir, FE_DOWNWARD);
  auto down = [&]() { sec.turn(FE_DOWNWARD); };
  auto upward = [&]() { sec.turn(FE_UPWARD); };
  double T = 0;
  int64_t ninf = 0;
  for (int32_t t = 0; t < nlin; ++t) {
    const int32_t j = linind[t];
    const double v = sigma * linval[t];
    b[j] = v;
    double c;
    if (v > 0 && !lo_inf(e, lower[j])) c = v * lower[j];
    else if (v < 0 && !up_inf(e, upper[j])) c = v * upper[j];
    else if (v == 0) c = 0;
    else {
      a[j] = INF;
      ++ninf;
      continue;
    }
    a[j] = c;
    down();
    T = sum(T, min_addend(e, c));
  }
  for (int32_t t = 0; t < nquad && ninf < 2100000000; ++t) {
    const int32_t r = qrow[t], c = qcol[t];
    const double g = sigma * qval[t];
    if (g < 0) {
      // A concave term: nothing can be derived.
      for (int32_t x = 0; x < k; ++x) clear(cols[x]);
      return;
    }
    if (r == c) {
      q[c] = g;
      down();
      double mterm = 0;
      if (lower[c] > 0) mterm = static_cast<double>(static_cast<long double>(g) * lower[c] * lower[c]);
      else if (upper[c] < 0) mterm = static_cast<double>(static_cast<long double>(g) * upper[c] * upper[c]);
      d[c] = sum(d[c], mterm);
      T = sum(T, min_addend(e, mterm));
      continue;
    }
    // Coefficient ranges of the two columns; an infinite bound makes the end infinite for good.
    auto widen_range = [&](int32_t col, int32_t other) {
      upward();
      if (cp[col] < INF) cp[col] = up_inf(e, upper[other]) ? INF : sum(cp[col], static_cast<long double>(g) * upper[other]);
      down();
      if (cm[col] > -INF) cm[col] = lo_inf(e, lower[other]) ? -INF : sum(cm[col], static_cast<long double>(g) * lower[other]);
    };
    widen_range(c, r);
    widen_range(r, c);
    if ((lower[c] <= -INF && cp[c] > 0) || (lower[c] < 0 && cp[c] >= INF) || (upper[c] >= INF && cm[c] < 0) ||
        (upper[c] > 0 && cm[c] <= -INF)) {
      d[r] = d[c] = -INF;
      ninf = 2100000000;
      break;
    }
    down();
    const double xr[2] = {lo_inf(e, lower[r]) ? -INF : lower[r], up_inf(e, upper[r]) ? INF : upper[r]};
    const double xc[2] = {lo_inf(e, lower[c]) ? -INF : lower[c], up_inf(e, upper[c]) ? INF : upper[c]};
    double mterm = HUGE_VAL;
    for (double u : xr)
      for (double v : xc) mterm = std::fmin(mterm, static_cast<double>(static_cast<long double>(g) * u * v));
    if (mterm > 0 && ((lower[r] <= 0 && upper[r] >= 0) || (lower[c] <= 0 && upper[c] >= 0))) mterm = 0;
    d[r] = sum(d[r], mterm);
    d[c] = sum(d[c], mterm);
    T = sum(T, min_addend(e, mterm));
  }
  const double margin = dir ? 1 + MARGIN : 1.0;
  bool empty = false;
  int32_t last = -1;
  for (int32_t x = 0; x < k; ++x) {
    const int32_t j = cols[x];
    last = j;
    if (empty || !(ninf == 0 || (ninf == 1 && a[j] == INF))) {
      clear(j);
      continue;
    }
    upward();
    const double R = static_cast<double>(static_cast<long double>(T) - d[j] - (a[j] == INF ? 0.0 : a[j]));
    const double V = static_cast<double>(static_cast<long double>(sigma) * rhs - R);
    const double qj = q[j], bj = b[j], cmj = cm[j], cpj = cp[j];
    double newup = INF, newlo = -INF;
    auto roots = [&](double B) {
      // q x^2 + B x <= V.
      upward();
      if (B == 0) {
        const double ratio = V / qj;
        if (ratio < 0) {
          empty = true;
          return;
        }
        sec.pause();
        double s = std::sqrt(ratio);
        sec.resume();
        upward();
        s = s * margin;
        newup = s;
        newlo = -s;
        return;
      }
      const double D = static_cast<double>(static_cast<long double>(B) * B + 4.0L * qj * V);
      if (D < 0) {
        empty = true;
        return;
      }
      sec.pause();
      double s = std::sqrt(D);
      sec.resume();
      upward();
      s = s * margin;
      newup = (s - B) / (2 * qj);
      down();
      newlo = (-B - s) / (2 * qj);
    };
    if (qj == 0) {
      if (bj + cmj > 1e-10) {
        // Both quotients of an upper bound round up.
        upward();
        newup = V > 0 ? V / (bj + cmj) : V / (bj + cpj);
      } else if (bj + cpj < -1e-10) {
        down();
        newlo = V > 0 ? V / (bj + cpj) : V / (bj + cmj);
      }
    } else if (cmj == 0 && cpj == 0) {
      roots(bj);
    } else if (lower[j] >= 0 && cmj > -INF) {
      down();
      roots(bj + cmj);
    } else if (upper[j] > 0) {
      if (cpj < INF && cmj > -INF) {
        upward();
        const double B1 = std::fmax(std::fabs(bj + cmj), std::fabs(bj + cpj));
        down();
        const double B2 = std::fmax(std::fabs(bj + cmj), std::fabs(bj + cpj));
        const double B = std::fmax(B1, B2);
        upward();
        const double D = static_cast<double>(static_cast<long double>(B) * B + 4.0L * qj * V);
        if (D < 0) {
          empty = true;
        } else {
          sec.pause();
          double s = std::sqrt(D);
          sec.resume();
          upward();
          s = s * margin;
          newup = (s - (bj + cmj)) / (2 * qj);
          down();
          newlo = (-(bj + cpj) - s) / (2 * qj);
        }
      }
    } else if (cpj < INF) {
      upward();
      roots(bj + cpj);
    }
    clear(j);
    if (empty) continue;
    sec.pause();
    if (newup < upper[j]) prop_tighten_upper(e, j, newup);
    if (newlo > lower[j]) prop_tighten_lower(e, j, newlo);
    sec.resume();
  }
  sec.pause();
  if (empty && last >= 0) {
    // An empty domain: the last column's bounds are made to cross, which the engine reports.
    if (!lo_inf(e, lower[last])) {
      prop_tighten_upper(e, last, lower[last] - 1);
    } else if (upper[last] >= INF) {
      prop_tighten_upper(e, last, -1);
      prop_tighten_lower(e, last, 1);
    } else {
      prop_tighten_lower(e, last, upper[last] + 1);
    }
  }
  sec.resume();
}
