// Dual pricing: the standard pricer ranks the rows by infeasibility times the pricing weight, the
// edge pricer by squared infeasibility over an edge weight (devex or steepest edge). The iteration
// reaches them through the hooks here, which dispatch on the state's pricing mode; the edge weights
// are updated after every pivot.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/env/env.h"
#include "core/env/status.h"
#include "core/params/params.h"
#include "core/problem/probrec.h"
#include "core/text/chan.h"
#include "lp/dual/dual.h"
#include "lp/primal/primal.h"

namespace {

constexpr double kInf = 1e20;

// Infeasibility measure f of a basis position: negative outside the bounds.
inline double measure(const solnrec *s, int32_t phase, int32_t i) {
  const double x = s->value[i], l = s->blo[i], u = s->bup[i];
  if (phase == 1) {
    if (u < kInf && x > 0) return -x;
    if (l > -kInf) return x;
    return 0.0;
  }
  if (u < kInf && x > u) return u - x;
  if (l > -kInf) return x - l;
  return 0.0;
}

inline double squared(double f) { return std::fabs(f) >= 1e75 ? f : f * std::fabs(f); }

bool edge_active(const dualstate *ds) { return ds->normrec != nullptr && ds->pricing != 1; }

// Up to this many rows a scan ranks them; more rows go through the minimum selector, which keeps
// a heap while few rows change per iteration.
constexpr int32_t kScanRows = 200;

bool by_selector(const lpproblem *p) { return p->lp->rows > kScanRows; }

// A factorization recomputes the pricing weights of every row and may move the edge weights to
// other positions: the selector's keys start afresh then.
template <class Rec>
void selector_follow_factor(const lpproblem *p, Rec *rec) {
  const int64_t f = p->splx != nullptr ? p->splx->refactors : 0;
  if (rec->selfactor == f) return;
  rec->selfactor = f;
  sort_minselect_reset(&rec->sel);
}

void rebuild_std(const lpproblem *p, dualplainrec *rec, int32_t phase, tickcounter *tc) {
  const int32_t m = p->lp->rows;
  for (int32_t i = 0; i < m; ++i) rec->infeas[i] = measure(p->soln, phase, i);
  rec->stale = 0;
  sort_minselect_reset(&rec->sel);
  splx_charge(tc, 3 * int64_t{m});
}

void rebuild_edge(const lpproblem *p, dualnormrec *rec, int32_t phase, tickcounter *tc) {
  const int32_t m = p->lp->rows;
  for (int32_t i = 0; i < m; ++i) rec->infeas[i] = squared(measure(p->soln, phase, i));
  rec->stale = 0;
  sort_minselect_reset(&rec->sel);
  splx_charge(tc, 3 * int64_t{m});
}

// Every edge weight back to 1.0; the selector's keys with them.
void unit_norms(const lpproblem *p, dualnormrec *rec, tickcounter *tc) {
  const int32_t m = p->lp->rows;
  for (int32_t i = 0; i < m; ++i) rec->norms[i] = 1.0;
  sort_minselect_reset(&rec->sel);
  splx_charge(tc, m);
}

// The most negative infeasibility below -t among the rows that are not tabu, lowest index on ties.
int32_t scan_std(const lpproblem *p, const dualstate *ds, const double *f, double t, tickcounter *tc) {
  const int32_t m = p->lp->rows;
  int32_t best = -1;
  double bv = -t;
  for (int32_t i = 0; i < m; ++i) {
    if (f[i] < bv && ds->tabu[i] == 0) {
      bv = f[i];
      best = i;
    }
  }
  splx_charge(tc, 2 * int64_t{m});
  return best;
}

// The most negative squared infeasibility over weight (times the pricing weight when given) among
// the rows that are not tabu, lowest index on ties.
int32_t scan_edge(const lpproblem *p, const dualstate *ds, const dualnormrec *rec, const double *pw,
                  tickcounter *tc) {
  const int32_t m = p->lp->rows;
  int32_t best = -1;
  double c = 0.0;
  for (int32_t i = 0; i < m; ++i) {
    const double si = rec->infeas[i];
    if (!(si < 0) || ds->tabu[i] != 0) continue;
    const double r = si / rec->norms[i];
    const double sc = pw != nullptr ? r * pw[i] : r;
    if (sc < c) {
      c = sc;
      best = i;
    }
  }
  splx_charge(tc, 3 * int64_t{m});
  return best;
}

// Phase 1: the boxed dual-infeasible column with the most negative key below -t_d, else a
// superbasic column that beats it; v is its (negative) key, -t_d when none.
int32_t phase1_column(const lpproblem *p, const dualstate *ds, double *v, tickcounter *tc) {
  const lpdata *d = p->lp;
  const solnrec *s = p->soln;
  int32_t best = -1;
  double bv = -ds->td;
  for (int32_t j = 0; j < d->colswithranges; ++j) {
    if (ds->p1infeas[j] == 0 || s->cstat[j] == 1 || d->lb[j] <= -kInf || d->ub[j] >= kInf) continue;
    if (s->dj[j] < bv) {
      bv = s->dj[j];
      best = j;
    }
  }
  splx_charge(tc, 2 * int64_t{d->colswithranges});
  for (int32_t t = 0; t < s->list1.length; ++t) {
    const int32_t j = s->list1.indices[t];
    if (j < 0 || j >= d->basecols) continue;
    const double k = s->dj[j];
    if (j >= d->colswithranges) {
      if (-k < bv) {
        bv = -k;
        best = j;
      }
    } else if ((d->ub[j] < kInf && k < bv) || (d->lb[j] > -kInf && -k < bv)) {
      bv = -std::fabs(k);
      best = j;
    }
  }
  *v = bv;
  return best;
}

// Dual superbasic rows leave first: phase 1 the one of largest |x| above t, phase 2 the one
// farthest from the bound on the side of its list value (upper for a negative value).
int32_t superbasic_row(const lpproblem *p, const dualstate *ds, double t, tickcounter *tc) {
  const solnrec *s = p->soln;
  if (s->list2.length == 0) return -1;
  const int32_t at = ds->phase == 1 ? splx_indexlist_argmax_abs(&s->list2, s->value, ds->tabu, tc, t)
                                    : splx_indexlist_argmax_gap(&s->list2, s->value, s->blo, s->bup, ds->tabu, tc, t);
  return at >= 0 ? s->list2.indices[at] : -1;
}

int32_t std_select(localenv *env, const lpproblem *p, dualstate *ds, double t, int32_t *col, tickcounter *tc) {
  dualplainrec *rec = ds->plain;
  const int32_t phase = ds->phase;
  if (rec->stale) rebuild_std(p, rec, phase, tc);
  *col = -1;
  const int32_t sb = superbasic_row(p, ds, t, tc);
  if (sb >= 0) return sb;
  int32_t best;
  if (by_selector(p)) {
    selector_follow_factor(p, rec);
    best = sort_minselect_pick(env, &rec->sel, rec->infeas);
    if (best >= 0 && !(rec->infeas[best] < -t)) best = -1;
    if (best >= 0 && ds->tabu[best] != 0) best = scan_std(p, ds, rec->infeas, t, tc);
  } else {
    best = scan_std(p, ds, rec->infeas, t, tc);
  }
  if (phase == 1 && (best < 0 || rec->infeas[best] > -1)) {
    double v;
    const int32_t j = phase1_column(p, ds, &v, tc);
    if (j >= 0 && (best < 0 || v < -10 * ds->td)) {
      *col = j;
      return -1;
    }
  }
  if (best < 0) sort_minselect_reset(&rec->sel);
  return best;
}

int32_t edge_select(localenv *env, const lpproblem *p, dualstate *ds, double t, int32_t *col, tickcounter *tc) {
  dualnormrec *rec = ds->normrec;
  const int32_t m = p->lp->rows, phase = ds->phase;
  if (rec->stale) rebuild_edge(p, rec, phase, tc);
  *col = -1;
  const int32_t sb = superbasic_row(p, ds, t, tc);
  if (sb >= 0) return sb;
  const double *pw = ds->weights.weight;
  const double g = t * t;
  int32_t best;
  if (by_selector(p)) {
    selector_follow_factor(p, rec);
    best = sort_minselect_pick_ratio(env, &rec->sel, rec->infeas, rec->norms);
    if (best >= 0 && ds->tabu[best] != 0) best = scan_edge(p, ds, rec, pw, tc);
  } else {
    best = scan_edge(p, ds, rec, nullptr, tc);
  }
  if (phase == 1 && (best < 0 || rec->infeas[best] > -1)) {
    double v;
    const int32_t j = phase1_column(p, ds, &v, tc);
    if (j >= 0 && (best < 0 || rec->infeas[best] >= -g || v < -10 * ds->td)) {
      *col = j;
      return -1;
    }
  }
  if (best < 0 || rec->infeas[best] >= -g) {
    best = -1;
    double most = -g;
    for (int32_t i = 0; i < m; ++i) {
      const double si = rec->infeas[i];
      if (ds->tabu[i] == 0 && si < most) {
        most = si;
        best = i;
      }
    }
    sort_minselect_reset(&rec->sel);
    splx_charge(tc, 2 * int64_t{m});
  }
  return best;
}

// Where tau lives: dense in the edge pricer's update vector (mode 3 and without a sparse solve),
// with its pattern in the dual state's row vector, or in the update vector on the pattern of the
// entering column's solve (the two-vector FTRAN).
constexpr int32_t kTauDense = 1, kTauSparse = 2, kTauPair = 3;

const double *tau_of(const dualstate *ds) {
  return ds->normrec->dirty == kTauSparse ? ds->vm.value : ds->normrec->update;
}

void clear_tau(const lpproblem *p, dualstate *ds, tickcounter *tc) {
  dualnormrec *rec = ds->normrec;
  if (rec->dirty == kTauDense || rec->dirty == kTauPair) {
    std::memset(rec->update, 0, static_cast<size_t>(p->lp->rows) * sizeof(double));
    splx_charge(tc, p->lp->rows);
  } else if (rec->dirty == kTauSparse) {
    splx_sparsevec_clear(&ds->vm, tc);
  }
  rec->dirty = 0;
}

// After the two-vector FTRAN tau is non-zero only on the pattern of the column solved with it.
void clear_tau_on(const lpproblem *p, dualstate *ds, const sparsevec *alpha, tickcounter *tc) {
  dualnormrec *rec = ds->normrec;
  if (rec->dirty != kTauPair || alpha->count < 0) {
    clear_tau(p, ds, tc);
    return;
  }
  for (int32_t k = 0; k < alpha->count; ++k) rec->update[alpha->index[k]] = 0.0;
  splx_charge(tc, alpha->count);
  rec->dirty = 0;
}

// The right-hand side of tau in the update vector: rho, and in mode 3 also the nonbasic columns
// times their (signed) pivot-row entries, so that the weights measure whole rows of inv(B) [A I].
void tau_rhs(lpproblem *p, dualstate *ds, const packedvec *rho, const sparsevec *prow, tickcounter *tc) {
  dualnormrec *rec = ds->normrec;
  clear_tau(p, ds, tc);
  double *u = rec->update;
  splx_packedvec_scatter(u, rho, tc);
  if (rec->mode == 3 && prow != nullptr && prow->count > 0) {
    columnview col;
    int64_t read = 0;
    for (int32_t k = 0; k < prow->count; ++k) {
      const int32_t j = prow->index[k];
      const double a = prow->value[j];
      if (a == 0.0) continue;
      splx_matrix_column(p, j, &col);
      for (int32_t t = 0; t < col.length; ++t) u[col.row[t]] += a * col.value[t];
      read += col.length;
    }
    splx_charge(tc, 3 * read + prow->count);
  }
  rec->dirty = kTauDense;
}

// tau = inv(B) rho (mode 3: the whole-row right-hand side above). The sparse solve drops a solve
// the factor keeps for its update: call this before the entering column's.
int solve_tau(localenv *env, lpproblem *p, dualstate *ds, const packedvec *rho, const sparsevec *prow,
              tickcounter *tc) {
  dualnormrec *rec = ds->normrec;
  if (rec->mode != 3) {
    clear_tau(p, ds, tc);
    const int st = splx_factor_ops()->ftran_sparse(env, p, &ds->vm, rho, tc);
    if (st == 0) {
      rec->dirty = kTauSparse;
      return 0;
    }
    if (st != ZRVERR_UNSUPPORTED_OPERATION) return st;
  }
  tau_rhs(p, ds, rho, prow, tc);
  return splx_factor_ops()->ftran(env, p, rec->update, tc);
}

bool steepest(const dualnormrec *rec) { return rec->special == 0; }

// Mode 3: weights of whole rows of inv(B) [A I] (tau holds the matching solve).
void full_row_update(lpproblem *p, dualnormrec *rec, int32_t q, const sparsevec *alpha, int32_t r, double beta,
                     const sparsevec *prow, tickcounter *tc) {
  const int32_t m = p->lp->rows;
  double *w = rec->norms;
  const double *tau = tau_of(p->dual);
  double c = alpha->value[r];
  if (std::fabs(c) < 1e-10) c = c < 0 ? -1e-10 : 1e-10;
  const double g = p->soln->cstat[q] == 2 ? 1.0 / c : -1.0 / c;
  const double rownorm = prow != nullptr ? splx_sparsevec_norm2sq(prow, tc) : 0.0;
  const int32_t leaving = p->soln->head[r];
  double W = g * g * (rownorm + beta + (leaving < p->lp->basecols ? 1.0 : 0.0));
  W = std::min(1e37, std::max(1.0, W));
  const bool wide = alpha->count >= m / 2;
  for (int32_t k = 0; k < alpha->count; ++k) {
    const int32_t i = alpha->index[k];
    const double a = alpha->value[i];
    if (a == 0.0) continue;
    double v = w[i] + W * a * a - 2 * g * a * tau[i];
    if (v < 1 && !wide) v = 1 + g * g * a * a;
    w[i] = v;
  }
  w[r] = W;
  if (wide) {
    for (int32_t i = 0; i < m; ++i)
      if (w[i] < 1) w[i] = 1.0;
    sort_minselect_reset(&rec->sel);  // rows outside the column's pattern may have moved
    splx_charge(tc, m);
  }
  splx_charge(tc, 4 * int64_t{alpha->count});
}

}  // namespace

int splx_ftran_entering(localenv *env, dualstate *ds, sparsevec *out, lpproblem *p, int32_t q, const packedvec *rho,
                        const sparsevec *prow, tickcounter *tc) {
  const splxfactorops *ops = splx_factor_ops();
  columnview col;
  splx_matrix_column(p, q, &col);
  // the entering column's solve is kept by the factor for its update
  packedvec in{col.length, const_cast<int32_t *>(col.row), const_cast<double *>(col.value)};
  int st;
  const bool edge = ds != nullptr && edge_active(ds) && rho != nullptr;
  const bool tau = edge && steepest(ds->normrec);
  // A sampled iteration measures both solves of the pair (under devex tau is then dropped).
  const bool sampled = edge && ds->normrec->mode == 0 && dual_sample_iteration(p);
  if (tau && ds->normrec->mode == 3 && !sampled) {
    // The whole-row right-hand side is dense: solved in place with the column, gathered first
    // when the pivot row is short.
    dualnormrec *rec = ds->normrec;
    tau_rhs(p, ds, rho, prow, tc);
    const int32_t plen = prow != nullptr && prow->count > 0 ? prow->count : 0;
    const int gather = 0.75 * p->lp->colswithranges > plen ? 1 : 0;
    st = ops->ftran_pair_rows(env, p, out, &in, rec->update, gather, tc);
    if (st == 0) return 0;  // tiny leftovers may stay outside alpha's pattern: cleared in full
    if (st != ZRVERR_UNSUPPORTED_OPERATION) {
      out->count = -1;
      splx_sparsevec_clear(out, tc);
      return st;
    }
    st = ops->ftran(env, p, rec->update, tc);
    if (st != 0) return st;
  } else if ((tau && ds->normrec->mode != 3) || sampled) {
    // One pass for both: alpha, and tau = inv(B) rho where alpha is non-zero.
    dualnormrec *rec = ds->normrec;
    clear_tau(p, ds, tc);
    uint64_t shared = 0, second = 0;
    st = sampled ? ops->ftran_pair_counted(env, p, out, &in, rec->update, rho, &shared, &second, tc)
                 : ops->ftran_pair(env, p, out, &in, rec->update, rho, tc);
    if (st == 0) {
      rec->dirty = kTauPair;
      if (sampled) {
        rec->samples[0] += 1;
        rec->sums[0] += static_cast<int64_t>(shared);
        rec->sums[1] += static_cast<int64_t>(second);
        if (!tau) clear_tau_on(p, ds, out, tc);
      }
      return 0;
    }
    if (st != ZRVERR_UNSUPPORTED_OPERATION) {
      out->count = -1;
      splx_sparsevec_clear(out, tc);
      return st;
    }
    rec->dirty = kTauDense;  // the update vector may hold rho's scatter
    clear_tau(p, ds, tc);
  }
  if (tau && ds->normrec->dirty == 0) {
    st = solve_tau(env, p, ds, rho, prow, tc);
    if (st != 0) return st;
  }
  st = ops->ftran_spike(env, p, out, &in, tc);
  if (st == ZRVERR_UNSUPPORTED_OPERATION) {
    if (out->count != 0) splx_sparsevec_clear(out, tc);
    for (int32_t t = 0; t < col.length; ++t) out->value[col.row[t]] += col.value[t];
    splx_charge(tc, 2 * int64_t{col.length});
    st = ops->ftran(env, p, out->value, tc);
    if (st == 0) splx_sparsevec_rebuild(out, tc);
  }
  if (st != 0) {
    out->count = -1;
    splx_sparsevec_clear(out, tc);
    return st;
  }
  return 0;
}

void splx_dual_pricing_stale(dualstate *ds, int32_t) {
  sort_minselect_reset(&ds->colsel);
  if (ds->plain != nullptr) ds->plain->stale = 1;
  if (ds->normrec != nullptr) ds->normrec->stale = 1;
}

double *dual_position_weights(lpproblem *p) {
  if (p == nullptr || p->dual == nullptr || p->dual->normrec == nullptr) return nullptr;
  return p->dual->normrec->norms;
}

void dual_pricing_positions_moved(lpproblem *p, tickcounter *tc) {
  dualstate *ds = p != nullptr ? p->dual : nullptr;
  if (ds == nullptr) return;
  dualnormrec *rec = ds->normrec;
  if (rec != nullptr && rec->update != nullptr) {
    if (rec->dirty == kTauSparse) splx_sparsevec_clear(&ds->vm, tc);
    rec->dirty = 0;
    std::memset(rec->update, 0, static_cast<size_t>(p->lp->rows) * sizeof(double));
    splx_charge(tc, p->lp->rows);
  }
  splx_dual_pricing_stale(ds, 1);
}

int splx_dual_choose_leaving(localenv *env, lpproblem *p, dualstate *ds, int32_t *row, int32_t *col, tickcounter *tc) {
  const double t = ds->phase == 1 ? ds->p1tol : ds->feastol;
  int32_t r = -1, q = -1;
  if (ds->pricing == 1 || (ds->pricing == 6 && ds->plain != nullptr)) {
    if (ds->plain != nullptr) r = std_select(env, p, ds, t, &q, tc);
  } else if (ds->normrec != nullptr) {
    r = edge_select(env, p, ds, t, &q, tc);
  }
  *row = r;
  *col = q;
  return r >= 0 || q >= 0 ? 1 : 0;
}

void splx_dual_pricing_update_rows(localenv *env, lpproblem *p, dualstate *ds, int32_t count, const int32_t *rows,
                                   tickcounter *tc) {
  const solnrec *s = p->soln;
  const bool selector = by_selector(p);
  if (ds->plain != nullptr && !ds->plain->stale) {
    dualplainrec *rec = ds->plain;
    for (int32_t k = 0; k < count; ++k) rec->infeas[rows[k]] = measure(s, ds->phase, rows[k]);
    if (selector) sort_minselect_update(env, &rec->sel, rec->infeas, count, rows);
  }
  if (ds->normrec != nullptr && !ds->normrec->stale) {
    dualnormrec *rec = ds->normrec;
    for (int32_t k = 0; k < count; ++k) rec->infeas[rows[k]] = squared(measure(s, ds->phase, rows[k]));
    if (selector) sort_minselect_update_ratio(env, &rec->sel, rec->infeas, rec->norms, count, rows);
  }
  splx_charge(tc, 3 * int64_t{count});
}

void splx_dual_selector_update(localenv *, dualstate *, lpproblem *, int32_t, const int32_t *) {
  // the phase-1 column search scans the keys directly and keeps nothing between iterations
}

void splx_dual_weights_update(dualstate *ds, int32_t q, const sparsevec *alpha, int32_t r, const packedvec *rho,
                              const sparsevec *prow, lpproblem *p, tickcounter *tc) {
  if (!edge_active(ds) || r < 0 || alpha == nullptr) return;
  dualnormrec *rec = ds->normrec;
  double *w = rec->norms;
  const double arq = alpha->value[r];
  if (arq == 0.0) return;
  const double beta = std::min(1e37, splx_packedvec_norm2sq(rho, tc));
  const bool se = steepest(rec);
  if (se && !rec->dirty) {
    if (solve_tau(p->rootenv, p, ds, rho, prow, tc) != 0) {
      unit_norms(p, rec, tc);
      return;
    }
  }
  if (rec->mode == 3) {
    full_row_update(p, rec, q, alpha, r, beta, prow, tc);
  } else if (w[r] > (se ? 1000 : 10) * beta) {
    unit_norms(p, rec, tc);
  } else if (!se) {
    const double e = std::min(1e37, beta / (arq * arq));
    for (int32_t k = 0; k < alpha->count; ++k) {
      const int32_t i = alpha->index[k];
      const double a = alpha->value[i];
      w[i] = std::max(w[i], e * a * a);
    }
    w[r] = std::max(1e-4, e);
    splx_charge(tc, 3 * int64_t{alpha->count});
  } else {
    const double *tau = tau_of(ds);
    for (int32_t k = 0; k < alpha->count; ++k) {
      const int32_t i = alpha->index[k];
      if (i == r) continue;
      const double gam = alpha->value[i] / arq;
      w[i] = std::max(1e-4, w[i] - 2 * gam * tau[i] + gam * gam * beta);
    }
    w[r] = std::max(1e-4, beta / (arq * arq));
    splx_charge(tc, 4 * int64_t{alpha->count});
  }
  clear_tau_on(p, ds, alpha, tc);
}

int dual_switch_to_steepest_edge(localenv *env, lpproblem *p) {
  dualstate *ds = p->dual;
  if (ds == nullptr || ds->pricing != 6 || ds->plain == nullptr) return 0;
  ds->pricing = 4;
  dualplainrec *plain = ds->plain;
  ds->plain = nullptr;  // hidden from the creation, which would free it
  const int st = dual_normrec_create_keep(env, p);
  ds->plain = plain;
  if (st != 0) {
    if (st == ZRVERR_NO_MEMORY && env->gen->Simplex_Display != 0) {
      chan_printf(env, env->channels[CHAN_WARNING], "Not enough memory for steepest-edge.\n");
      chan_flush(env->channels[CHAN_WARNING]);
    }
    dual_normrec_free_of(env, ds);
    ds->pricing = 1;
    ds->active = plain->active;
    return 0;
  }
  dual_plainrec_free_of(env, ds);
  dualnormrec *rec = ds->normrec;
  for (int32_t i = 0; i < p->lp->rows; ++i) rec->norms[i] = 1.0;
  rec->special = 0;
  rec->stale = 1;
  rec->valid = 1;
  ds->recompute = 2100000000;
  splx_charge(tick_env_counter(env), p->lp->rows);
  if (env->gen->Simplex_Display != 0 && p->soln->counters[SOLN_ITCOUNT] > 0) {
    chan_printf(env, env->channels[CHAN_RESULTS], "Switched to steepest-edge.\n");
    chan_flush(env->channels[CHAN_RESULTS]);
  }
  return 0;
}

void dual_auto_edge_choice(localenv *env, lpproblem *p) {
  dualstate *ds = p->dual;
  if (ds == nullptr || ds->normrec == nullptr || ds->normrec->mode != 0) return;
  dualnormrec *rec = ds->normrec;
  const int64_t b = rec->special ? 15 : 50;
  if (rec->samples[0] < b || rec->samples[1] < b || rec->samples[2] < b) return;
  const double ncol = static_cast<double>(rec->samples[0]), nbt = static_cast<double>(rec->samples[1]),
               nrow = static_cast<double>(rec->samples[2]);
  const double ratio = ((0.2 * rec->sums[0] + rec->sums[1]) / ncol) /
                       (rec->sums[0] / ncol + 1e-10 + rec->sums[2] / nbt + rec->sums[3] / nrow + rec->sums[4] / nrow);
  rec->ratios[rec->slot] = ratio;
  if (++rec->slot > 2) {
    rec->slot = 0;
    rec->full = 1;
  }
  if (rec->special) {
    if (rec->ratios[0] < 0.5 && rec->ratios[1] < 0.5 && rec->ratios[2] < 0.5) {
      rec->special = 0;
      clear_tau(p, ds, tick_env_counter(env));
    }
  } else if (rec->full && rec->ratios[0] > 1.35 && rec->ratios[1] > 1.35 && rec->ratios[2] > 1.35) {
    rec->special = 1;
  }
  for (int64_t &x : rec->samples) x = 0;
  for (int64_t &x : rec->sums) x = 0;
}
