// Perturbed copies of a problem written as SAV files: the problem's own arrays are perturbed in
// place, written, and put back. The draws come from the environment's generator restarted at the
// seed parameter, so a file repeats for a given problem and seed, and the caller's random
// sequence goes on where it was.
#include <cmath>
#include <cstring>

#include "core/env/env.h"
#include "core/env/ticks.h"
#include "core/params/params.h"
#include "core/problem/cache.h"
#include "core/problem/probrec.h"
#include "core/problem/scaling.h"
#include "core/queries/queries.h"
#include "io/sav/sav.h"
#include "core/env/random.h"

namespace {

template <class T> T *copy_of(localenv *env, const T *src, int64_t n) {
  T *c = mem_env_alloc_array<T>(env, n);
  if (c != nullptr && n > 0) std::memcpy(c, src, sizeof(T) * static_cast<size_t>(n));
  return c;
}

void perturb_primal(localenv *env, lpdata *d, double eps) {
  for (int32_t j = 0; j < d->cols; ++j) {
    if (std::fabs(d->ub[j] - d->lb[j]) < 1e-10) continue;
    double e = 0.0;
    if (d->lb[j] > -PROB_INFBOUND) {
      e = rand_double(env) * eps;
      for (int64_t k = d->matbeg[j]; k < d->matbeg[j] + d->matcnt[j]; ++k) d->rhs[d->matind[k]] += d->matval[k] * e;
    }
    if (d->ub[j] < PROB_INFBOUND) d->ub[j] += e + rand_double(env) * eps;
  }
}

int perturb_dual(localenv *env, lpdata *d, double eps) {
  const double sigma = d->objsen;
  auto *y = static_cast<double *>(mem_calloc(env->alloc, static_cast<uint64_t>(d->rows > 0 ? d->rows : 1),
                                             sizeof(double)));
  if (y == nullptr) return ZRVERR_NO_MEMORY;
  auto draws = [&](int32_t j, double *f, double *g) {
    *f = d->lb[j] > -PROB_INFBOUND ? rand_double(env) * eps : 0.0;
    *g = d->ub[j] < PROB_INFBOUND ? rand_double(env) * eps : 0.0;
  };
  double f = 0, g = 0;
  for (int32_t j = 0; j < d->cols; ++j) {
    draws(j, &f, &g);
    d->obj[j] += (f - g) * sigma;
  }
  for (int32_t j = d->cols; j < d->colswithranges; ++j) {
    draws(j, &f, &g);
    if (d->matcnt[j] > 0) y[d->matind[d->matbeg[j]]] = d->matval[d->matbeg[j]] * sigma * (f - g);
  }
  const int32_t nslack = d->slackvalid ? d->basecols - d->colswithranges : 0;
  for (int32_t k = 0; k < nslack; ++k) y[d->slackrow[k]] = rand_double(env) * eps * sigma * d->slackcoef[k];
  for (int32_t j = 0; j < d->cols; ++j)
    for (int64_t k = d->matbeg[j]; k < d->matbeg[j] + d->matcnt[j]; ++k) d->obj[j] -= y[d->matind[k]] * d->matval[k];
  mem_free(env->alloc, &y);
  return 0;
}

int perturbed_write(localenv *env, lpproblem *lp, const char *filename, iodevice *device, bool to_device,
                    double eps, bool primal) {
  if (to_device && device == nullptr) return ZRVERR_NULL_POINTER;
  uint64_t saved = 0;
  rand_get_state(env, &saved);
  rand_reset(env);
  int st = prob_refresh(env, lp);
  bool scaled_here = false;
  if (st == 0 && !lpq_prob_has_genconstr_or_semicont(lp, tick_env_counter(env))) {
    const bool was = lpq_prob_is_scaled(lp) != 0;
    int32_t method = 0;
    param_get_int(env, PARAM_Read_Scale, &method);
    prob_scale(env, lp, method);
    scaled_here = !was && lpq_prob_is_scaled(lp);
  }
  lpdata *d = lp->lp;
  double *a = nullptr, *b = nullptr;
  if (st == 0) {
    if (primal) {
      a = copy_of(env, d->rhs, d->rows);
      b = copy_of(env, d->ub, d->colswithranges);
      if (a == nullptr || b == nullptr) st = ZRVERR_NO_MEMORY;
    } else if ((a = copy_of(env, d->obj, d->colswithranges)) == nullptr) {
      st = ZRVERR_NO_MEMORY;
    }
  }
  if (st == 0) {
    if (primal)
      perturb_primal(env, d, eps);
    else
      st = perturb_dual(env, d, eps);
    if (st == 0) st = to_device ? sav_write_dev(env, lp, filename, device) : sav_write_file(env, lp, filename);
    // The problem gets its own values back, also when the write failed.
    if (primal) {
      std::memcpy(d->rhs, a, sizeof(double) * static_cast<size_t>(d->rows));
      std::memcpy(d->ub, b, sizeof(double) * static_cast<size_t>(d->colswithranges));
    } else {
      std::memcpy(d->obj, a, sizeof(double) * static_cast<size_t>(d->colswithranges));
    }
  }
  mem_free(env->alloc, &a);
  mem_free(env->alloc, &b);
  rand_set_state(env, saved);
  if (scaled_here) {
    int un = prob_unscale(env, lp);
    if (st == 0) st = un;
  }
  return st;
}

}  // namespace

int pper_write(localenv *env, lpproblem *lp, const char *filename, double eps) {
  return perturbed_write(env, lp, filename, nullptr, false, eps, true);
}
int pper_write_dev(localenv *env, lpproblem *lp, const char *filename, iodevice *device, double eps) {
  return perturbed_write(env, lp, filename, device, true, eps, true);
}
int dper_write(localenv *env, lpproblem *lp, const char *filename, double eps) {
  return perturbed_write(env, lp, filename, nullptr, false, eps, false);
}
int dper_write_dev(localenv *env, lpproblem *lp, const char *filename, iodevice *device, double eps) {
  return perturbed_write(env, lp, filename, device, true, eps, false);
}
