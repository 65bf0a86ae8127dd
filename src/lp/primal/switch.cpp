// Automatic choice of the primal pricing rule: partial pricing at the start moves to devex or
// steepest edge when the sizes of the factors and of the nonbasic matrix say so, and between
// devex and steepest edge on the measured work of sampled iterations.
#include <algorithm>

#include "core/env/env.h"
#include "core/env/status.h"
#include "core/params/params.h"
#include "core/problem/probrec.h"
#include "core/queries/queries.h"
#include "core/text/chan.h"
#include "lp/primal/primal.h"

namespace {

void reset_samples(primalstate *ps) {
  ps->rowsamples = ps->ftransamples = ps->btransamples = 0;
  ps->rowwork = ps->rownz = ps->ftranwork = ps->btranwork1 = ps->btranwork2 = 0.0;
}

int64_t iterations(const lpproblem *p) { return p->soln->counters[SOLN_ITCOUNT]; }

bool perturbed_unforced(localenv *env, const lpproblem *p) {
  return lpq_prob_simplex_modified(p) != 0 && env->gen->Simplex_Perturbation_Indicator == 0;
}

// The partial record's listed columns lose their marks; the record goes.
void drop_partial(localenv *env, lpproblem *p) {
  primalstate *ps = p->primal;
  partialpricerec *r = ps->partial;
  if (r != nullptr && p->splx != nullptr && p->splx->marks != nullptr)
    for (int32_t t = 0; t < r->length; ++t)
      if (r->cols[t] >= 0 && r->cols[t] < p->lp->basecols) p->splx->marks[r->cols[t]] = 0;
  primal_partial_free(env, p);
}

// The candidate list of the partial record, when it is the one left.
void reattach_partial(lpproblem *p) {
  primalstate *ps = p->primal;
  if (ps->cand == nullptr && ps->partial != nullptr) {
    ps->cand = ps->partial->cand;
    ps->candlen = p->splx != nullptr ? p->splx->candlen : 0;
  }
}

void warn_memory(localenv *env, const char *text) {
  chan_printf(env, env->channels[CHAN_WARNING], "%s", text);
  chan_flush(env->channels[CHAN_WARNING]);
}

int announce(localenv *env, lpproblem *p) {
  primalstate *ps = p->primal;
  if (ps->partial != nullptr) return 0;
  if (env->gen->Simplex_Display != 0) {
    const bool devex = ps->devex != nullptr;
    const char *text = iterations(p) == 0 ? (devex ? "Using devex.\n" : "Using steepest-edge.\n")
                                          : (devex ? "Switched to devex.\n" : "Switched to steepest-edge.\n");
    chan_printf(env, env->channels[CHAN_RESULTS], "%s", text);
    chan_flush(env->channels[CHAN_RESULTS]);
  }
  return 1;
}

int to_steepest_edge(localenv *env, lpproblem *p) {
  primalstate *ps = p->primal;
  tickcounter *tc = tick_env_counter(env);
  reset_samples(ps);
  ps->pricing = 3;
  const bool frompartial = ps->partial != nullptr;
  // The set-up frees the other records: keep them aside until it is known to have succeeded.
  partialpricerec *partial = ps->partial;
  devexrec *devex = ps->devex;
  ps->partial = nullptr;
  ps->devex = nullptr;
  const int st = primal_sepricer_create(env, p);
  ps->partial = partial;
  ps->devex = devex;
  if (st != 0) {
    if (st == ZRVERR_NO_MEMORY) warn_memory(env, "Not enough memory for steepest-edge.\n");
    primal_sepricer_free(env, p);
    if (frompartial) {
      primal_devex_free(env, p);
      primal_rowwise_free(env, p);
      ps->pricing = -1;
    } else {
      ps->pricing = 1;
    }
    reattach_partial(p);
    return announce(env, p);
  }
  if (frompartial) {
    drop_partial(env, p);
    ps->entering = 2100000000;
    primal_keys_refresh(p, tc);
    primal_weights_reset(p, tc);
  } else {
    primal_devex_free(env, p);
    ps->entering = 2100000000;
    primal_keys_refresh(p, tc);
    primal_norms_init(env, p, nullptr, 0);
  }
  splx_stall_mark(&ps->stall, p);
  return announce(env, p);
}

int to_devex(localenv *env, lpproblem *p) {
  primalstate *ps = p->primal;
  tickcounter *tc = tick_env_counter(env);
  reset_samples(ps);
  const bool frompartial = ps->partial != nullptr;
  partialpricerec *partial = ps->partial;
  steepedgerec *se = ps->se;
  ps->partial = nullptr;
  ps->se = nullptr;
  const int st = primal_devex_setup(env, p);
  ps->partial = partial;
  ps->se = se;
  if (st != 0) {
    if (st == ZRVERR_NO_MEMORY) warn_memory(env, "Not enough memory for devex.\n");
    primal_devex_free(env, p);
    if (frompartial) {
      primal_rowwise_free(env, p);
      ps->pricing = -1;
    } else {
      ps->pricing = 3;
    }
    reattach_partial(p);
    return announce(env, p);
  }
  if (frompartial) {
    drop_partial(env, p);
    ps->entering = 2100000000;
    primal_keys_refresh(p, tc);
    primal_weights_reset(p, tc);
    splx_stall_mark(&ps->stall, p);
  } else {
    primal_sepricer_free(env, p);
    primal_weights_reset(p, tc);
  }
  return announce(env, p);
}

}  // namespace

int primal_pricing_sample_due(const lpproblem *p) {
  const primalstate *ps = p->primal;
  if (ps == nullptr || ps->pgradient != 0) return 0;
  const int64_t it = iterations(p);
  if (ps->se != nullptr) return it % 23 == 0;
  if (ps->devex != nullptr) return it % 101 == 0;
  return 0;
}

void primal_pricing_note_row(lpproblem *p, int64_t work, int32_t nonzeros) {
  primalstate *ps = p->primal;
  ++ps->rowsamples;
  ps->rowwork += static_cast<double>(work);
  ps->rownz += nonzeros;
}

void primal_pricing_note_ftran(lpproblem *p, int64_t work) {
  primalstate *ps = p->primal;
  ++ps->ftransamples;
  ps->ftranwork += static_cast<double>(work);
}

void primal_pricing_note_btran(lpproblem *p, int64_t work1, int64_t work2) {
  primalstate *ps = p->primal;
  ++ps->btransamples;
  ps->btranwork1 += static_cast<double>(work1);
  ps->btranwork2 += static_cast<double>(work2);
}

int primal_pricing_switch(localenv *env, lpproblem *p) {
  primalstate *ps = p->primal;
  if (ps == nullptr || ps->pricing != 0) return 0;
  if (ps->partial == nullptr && ps->devex == nullptr && ps->se == nullptr) return 0;
  const lpdata *d = p->lp;
  int64_t basisnz = 0, lunz = 0;
  if (lpq_prob_has_factor(p)) splx_factor_ops()->sizes(p, &basisnz, &lunz);
  const double active = p->splx != nullptr && p->splx->classified ? static_cast<double>(p->splx->keptnz) : 0.0;
  const double N = active - static_cast<double>(basisnz);
  const double L = static_cast<double>(lunz) + 1e-10;
  const double ratio = N / L;
  const double n = d->basecols + 1e-10;
  const double t = static_cast<double>(iterations(p)) / n;
  const bool perturbed = perturbed_unforced(env, p);

  double floor = n < 1000 ? 4 : n < 10000 ? 8 : n < 100000 ? 12 : 16;
  if (ps->se != nullptr) floor *= 4;

  if (ps->partial != nullptr) {
    const bool wish = (perturbed && N < 5 * L) || (ps->phase == 2 && 11 * L > 4 * N) ||
                      (d->rows >= 1000 && 2 * L > 3 * N) || ratio < 2.5 * t;
    const double k = perturbed ? 2.5 : 1.5;
    if (ratio < k * t) return ps->se != nullptr ? 0 : to_steepest_edge(env, p);
    if (wish && ps->devex == nullptr) return to_devex(env, p);
    return 0;
  }
  if (!(ps->rowsamples > floor && ps->ftransamples > floor && ps->btransamples > floor)) return 0;
  const double rows = static_cast<double>(ps->rowsamples), ftrans = static_cast<double>(ps->ftransamples),
               btrans = static_cast<double>(ps->btransamples);
  const double R = 3 * (ps->rowwork / rows) + 6 * (ps->ftranwork / ftrans) + 6 * (ps->btranwork1 / btrans);
  const double S = (active / (d->colswithranges + 1)) * (ps->rownz / rows) + 6 * (ps->btranwork2 / btrans) + R;
  const double f = (0.8 + t) * (perturbed ? 1.4 : 1.0);
  // Keep a window of weight `floor`.
  ps->rowwork *= floor / rows;
  ps->rownz *= floor / rows;
  ps->ftranwork *= floor / ftrans;
  ps->btranwork1 *= floor / btrans;
  ps->btranwork2 *= floor / btrans;
  ps->rowsamples = ps->ftransamples = ps->btransamples = static_cast<int64_t>(floor);
  if (ps->devex != nullptr && S < R * f) return to_steepest_edge(env, p);
  if (ps->se != nullptr && S > 2.5 * R * f && ps->devex == nullptr) return to_devex(env, p);
  return 0;
}

int primal_pricing_start(localenv *env, lpproblem *p) {
  simplexwork *w = p->splx;
  primalstate *ps = p->primal;
  if (w == nullptr || ps == nullptr) return ZRVERR_NO_PROBLEM;
  tickcounter *tc = tick_env_counter(env);
  const splxfactorops *ops = splx_factor_ops();
  if (!lpq_prob_has_factor(p)) {
    const int st = ops->factor(env, p, &w->markowitz, iterations(p) != 0 ? 1 : 0, nullptr,
                               env->gen->Internal_singtol);
    if (st != 0 && st != ZRVERR_INTERNAL_FACTOR_REPAIRED) return st;
  }
  primal_basic_rhs(p, w->rowarr, tc);
  for (int32_t i = 0; i < p->lp->rows; ++i) p->soln->value[i] = w->rowarr[i];
  const int fs = ops->ftran(env, p, p->soln->value, tc);
  if (fs != 0) return fs;
  primal_phase_decide(p, 1, tc, ps->feastol);
  primal_pricing_switch(env, p);
  return 0;
}
