// Start, basis and norm records: storing a start from caller arrays (in the problem's stored
// units and signs), storing pricing norms, and copying a whole start record between problems of
// equal size across their scalings.
//
// Layout used in the start record: dual steepest-edge norms are the row-sized double array with
// the row-sized int array as their basis head and the further int word as their count; the
// primal norm count is the final 64-bit word.
#include "core/params/params.h"
#include "core/problem/link.h"
#include "core/problem/parts.h"
#include "core/problem/problem.h"
#include "core/problem/probquery.h"

using probi::ticks;

namespace {

bool scaled(const lpdata *d) { return d->rowscale_inuse != nullptr && d->colscale_inuse != nullptr; }

bool datacheck(localenv *env) {
  int32_t v = 0;
  param_get_int(env, PARAM_Read_DataCheck, &v);
  return v != 0;
}

// Frees both arrays of a pair unless both were obtained.
template <class A, class B> bool pair_ok(localenv *env, A **a, B **b) {
  if (*a != nullptr && *b != nullptr) return true;
  mem_env_free(env, a);
  mem_env_free(env, b);
  return false;
}

}  // namespace

int lpq_store_start(localenv *env, lpproblem *lp, const int *cstat, const int *rstat, const double *cprim,
                    const double *rprim, const double *cdual, const double *rdual, int mode) {
  bool statuses = cstat != nullptr && rstat != nullptr;
  if (!statuses && cprim == nullptr && rdual == nullptr) return ZRVERR_NULL_POINTER;
  int st = prob_start_create(env, lp);
  if (st != 0) return st;
  lpdata *d = lp->lp;
  int m = d->rows, n = d->cols;
  const double *rsc = scaled(d) ? d->rowscale_inuse : nullptr;
  const double *csc = rsc ? d->colscale_inuse : nullptr;
  bool check = datacheck(env);
  uint64_t work = 0;
  double *tmp = nullptr;

  if (statuses) {
    if (check) {
      st = prob_check_basis_status(env, m, rstat);
      if (st == 0) st = prob_check_basis_status(env, n, cstat);
      if (st != 0) return st;
    }
    startrec *s = lp->start;
    s->rstat = mem_env_alloc_array<int32_t>(env, d->rowcap);
    s->cstat = mem_env_alloc_array<int32_t>(env, d->colcap);
    if (!pair_ok(env, &s->rstat, &s->cstat)) {
      prob_free_start(env, lp);
      return ZRVERR_NO_MEMORY;
    }
    for (int i = 0; i < m; ++i) s->rstat[i] = rstat[i];
    for (int j = 0; j < n; ++j) s->cstat[j] = cstat[j];
    work += uint64_t(m + n);
  }

  if (cprim != nullptr) {
    if (rprim == nullptr) {
      tmp = mem_env_alloc_array<double>(env, m);
      if (tmp == nullptr) return ZRVERR_NO_MEMORY;
      st = presolve_slackfromx(env, lp, cprim, tmp, 0);
      if (st != 0) {
        mem_env_free(env, &tmp);
        return st;
      }
      rprim = tmp;
    }
    if (check) {
      st = prob_check_nan_inf(env, m, rprim);
      if (st == 0) st = prob_check_nan_inf(env, n, cprim);
      if (st != 0) {
        mem_env_free(env, &tmp);
        return st;
      }
    }
    startrec *s = lp->start;
    s->slack = mem_env_alloc_array<double>(env, d->rowcap);
    s->x = mem_env_alloc_array<double>(env, d->colcap);
    if (!pair_ok(env, &s->slack, &s->x)) {
      mem_env_free(env, &tmp);
      prob_free_start(env, lp);
      return ZRVERR_NO_MEMORY;
    }
    for (int i = 0; i < m; ++i) {
      double v = rsc ? rprim[i] / rsc[i] : rprim[i];
      s->slack[i] = d->sense[i] == 'G' ? -v : v;
    }
    for (int j = 0; j < n; ++j) s->x[j] = csc ? cprim[j] * csc[j] : cprim[j];
    mem_env_free(env, &tmp);
    work += uint64_t(m + n) * 2;
  }

  if (rdual != nullptr) {
    if (cdual == nullptr) {
      tmp = mem_env_alloc_array<double>(env, n);
      if (tmp == nullptr) return ZRVERR_NO_MEMORY;
      st = presolve_djfrompi(env, lp, rdual, tmp);
      if (st != 0) {
        mem_env_free(env, &tmp);
        return st;
      }
      cdual = tmp;
    }
    if (check) {
      st = prob_check_nan_inf(env, m, rdual);
      if (st == 0) st = prob_check_nan_inf(env, n, cdual);
      if (st != 0) {
        mem_env_free(env, &tmp);
        return st;
      }
    }
    startrec *s = lp->start;
    s->pi = mem_env_alloc_array<double>(env, d->rowcap);
    s->dj = mem_env_alloc_array<double>(env, d->colcap);
    if (!pair_ok(env, &s->pi, &s->dj)) {
      mem_env_free(env, &tmp);
      prob_free_start(env, lp);
      return ZRVERR_NO_MEMORY;
    }
    double sense = d->objsen == -1 ? -1.0 : 1.0;
    for (int i = 0; i < m; ++i) s->pi[i] = sense * (rsc ? rdual[i] * rsc[i] : rdual[i]);
    for (int j = 0; j < n; ++j) s->dj[j] = sense * (csc ? cdual[j] / csc[j] : cdual[j]);
    mem_env_free(env, &tmp);
    work += uint64_t(m + n) * 2;
  }

  tick_charge(ticks(env), work);
  if (mode == 0) lpq_invalidate_on_change(env, lp, 43);
  else if (mode == 1) lpq_invalidate_on_change(env, lp, 44);
  return 0;
}

int lpq_copystart(localenv *env, lpproblem *lp, const int *cstat, const int *rstat, const double *cprim,
                  const double *rprim, const double *cdual, const double *rdual) {
  int result = prob_refresh(env, lp);
  if (result == 0) {
    // A kept presolve record takes the values into the presolved model.
    if (lpq_prob_has_presolve(lp) && prob_presolve_state(lp) != 0) {
      probedit e{};
      e.kind = PROBEDIT_START_COPIED;
      e.x = cprim;
      e.pi = rdual;
      prob_part_edited(env, lp, PART_PRESOLVE, e);
    }
    result = lpq_store_start(env, lp, cstat, rstat, cprim, rprim, cdual, rdual, 0);
  }
  if (prob_presolve_state(lp) != 0) {
    prob_presolve_set_state(env, lp, 1);
    if (result != 0) {
      // The record is released only from state 0.
      prob_presolve_set_state(env, lp, 0);
      prob_part_discard(env, lp, PART_PRESOLVE, PARTDO_FREE);
    }
  }
  return result;
}

int lpq_copy_basis(localenv *env, lpproblem *lp, const int *cstat, const int *rstat) {
  int st = prob_refresh(env, lp);
  if (st != 0) return st;
  if (cstat == nullptr || rstat == nullptr) return ZRVERR_NULL_POINTER;
  return lpq_store_start(env, lp, cstat, rstat, nullptr, nullptr, nullptr, nullptr, 0);
}

int lpq_copy_basis_dnorms(localenv *env, lpproblem *lp, const int *cstat, const int *rstat, const double *dnorm) {
  int st = lpq_copy_basis(env, lp, cstat, rstat);
  if (st != 0) return st;
  const lpdata *d = lp->lp;
  int m = d->rows, n = d->cols;
  int32_t *head = mem_env_alloc_array<int32_t>(env, m);
  if (head == nullptr) return ZRVERR_NO_MEMORY;
  int k = 0;
  st = 0;
  for (int j = 0; j < n && st == 0; ++j)
    if (cstat[j] == 1) {
      if (k == m) st = ZRVERR_NO_BASIS;
      else head[k++] = j;
    }
  for (int i = 0; i < m && st == 0; ++i)
    if (rstat[i] == 1) {
      if (k == m) st = ZRVERR_NO_BASIS;
      else head[k++] = -(i + 1);
    }
  if (st == 0 && k != m) st = ZRVERR_NO_BASIS;
  if (st == 0 && dnorm == nullptr) st = ZRVERR_NULL_POINTER;
  if (st == 0 && datacheck(env)) st = prob_check_nan_inf(env, m, dnorm);
  if (st == 0) st = lpq_copy_dnorms(env, lp, dnorm, head, m);
  mem_env_free(env, &head);
  return st;
}

int lpq_copy_dnorms(localenv *env, lpproblem *lp, const double *dnorm, const int *head, int len) {
  lpdata *d = lp->lp;
  if (len > d->rows) return ZRVERR_ARRAY_TOO_LONG;
  if (dnorm == nullptr || head == nullptr) return ZRVERR_NULL_POINTER;
  if (len < 0) return ZRVERR_BAD_ARGUMENT;
  if (lp->start == nullptr) {
    int st = prob_start_create(env, lp);
    if (st != 0) return st;
  }
  startrec *s = lp->start;
  if (s->rowdbl == nullptr || s->rowint == nullptr) {
    mem_env_free(env, &s->rowdbl);
    mem_env_free(env, &s->rowint);
    s->rowdbl = mem_env_alloc_array<double>(env, d->rowcap);
    s->rowint = mem_env_alloc_array<int32_t>(env, d->rowcap);
    if (!pair_ok(env, &s->rowdbl, &s->rowint)) {
      s->word_a = 0;
      return ZRVERR_NO_MEMORY;
    }
  }
  s->word_a = 0;
  for (int k = 0; k < len; ++k) {
    s->rowdbl[k] = dnorm[k];
    s->rowint[k] = head[k];
  }
  s->word_a = len;
  lpq_invalidate_on_change(env, lp, 45);
  tick_charge(ticks(env), uint64_t(len) * 2);
  return 0;
}

int lpq_copy_pnorms(localenv *env, lpproblem *lp, const double *cnorm, const double *rnorm, int len) {
  lpdata *d = lp->lp;
  if (len > d->cols) return ZRVERR_ARRAY_TOO_LONG;
  if (cnorm == nullptr || rnorm == nullptr) return ZRVERR_NULL_POINTER;
  if (len < 0) return ZRVERR_BAD_ARGUMENT;
  if (lp->start == nullptr) {
    int st = prob_start_create(env, lp);
    if (st != 0) return st;
  }
  startrec *s = lp->start;
  if (s->cnorms == nullptr || s->rnorms == nullptr) {
    mem_env_free(env, &s->cnorms);
    mem_env_free(env, &s->rnorms);
    s->cnorms = mem_env_alloc_array<double>(env, d->colcap);
    s->rnorms = mem_env_alloc_array<double>(env, d->rowcap);
    if (!pair_ok(env, &s->cnorms, &s->rnorms)) {
      s->word_b = 0;
      return ZRVERR_NO_MEMORY;
    }
  }
  s->word_b = 0;
  for (int j = 0; j < len; ++j) s->cnorms[j] = cnorm[j];
  for (int i = 0; i < d->rows; ++i) s->rnorms[i] = rnorm[i];
  s->word_b = len;
  tick_charge(ticks(env), uint64_t(len + d->rows));
  return 0;
}

int lpq_kill_pnorms(localenv *env, lpproblem *lp) {
  if (!lpq_prob_is_not_fixed(lp)) return ZRVERR_NOT_SINGLE_PROBLEM;
  startrec *s = lp->start;
  if (s == nullptr) return 0;
  mem_env_free(env, &s->cnorms);
  mem_env_free(env, &s->rnorms);
  s->word_b = 0;
  return 0;
}

int lpq_copy_start_record(localenv *env, lpproblem *src, lpproblem *dst) {
  if (!lpq_prob_is_valid(src) || !lpq_prob_is_valid(dst)) return ZRVERR_NO_PROBLEM;
  if (!lpq_prob_has_basis_record(src)) return 9007;
  int st = prob_refresh(env, dst);
  if (st != 0) return st;
  const lpdata *sd = src->lp;
  const lpdata *dd = dst->lp;
  if (sd->rows != dd->rows || sd->cols != dd->cols) return 9008;
  int m = dd->rows, n = dd->cols;
  st = prob_start_create(env, dst);
  if (st != 0) return st;
  const startrec *ss = src->start;
  startrec *ds = dst->start;
  const double *srs = scaled(sd) ? sd->rowscale_inuse : nullptr, *scs = srs ? sd->colscale_inuse : nullptr;
  const double *drs = scaled(dd) ? dd->rowscale_inuse : nullptr, *dcs = drs ? dd->colscale_inuse : nullptr;
  auto rf = [](const double *f, int k) { return f ? f[k] : 1.0; };
  uint64_t work = 0;

  if (lpq_prob_has_basis(src)) {
    ds->rstat = mem_env_alloc_array<int32_t>(env, dd->rowcap);
    ds->cstat = mem_env_alloc_array<int32_t>(env, dd->colcap);
    if (!pair_ok(env, &ds->rstat, &ds->cstat)) return ZRVERR_NO_MEMORY;
    for (int i = 0; i < m; ++i) ds->rstat[i] = ss->rstat[i];
    for (int j = 0; j < n; ++j) ds->cstat[j] = ss->cstat[j];
    work += uint64_t(m + n);
  }
  if (lpq_prob_has_primal_start(src)) {
    ds->slack = mem_env_alloc_array<double>(env, dd->rowcap);
    ds->x = mem_env_alloc_array<double>(env, dd->colcap);
    if (!pair_ok(env, &ds->slack, &ds->x)) return ZRVERR_NO_MEMORY;
    for (int i = 0; i < m; ++i) ds->slack[i] = ss->slack[i] * (rf(srs, i) / rf(drs, i));
    for (int j = 0; j < n; ++j) ds->x[j] = ss->x[j] * (rf(dcs, j) / rf(scs, j));
    work += uint64_t(m + n) * 2;
  }
  if (lpq_prob_has_dual_start(src)) {
    ds->pi = mem_env_alloc_array<double>(env, dd->rowcap);
    ds->dj = mem_env_alloc_array<double>(env, dd->colcap);
    if (!pair_ok(env, &ds->pi, &ds->dj)) return ZRVERR_NO_MEMORY;
    for (int i = 0; i < m; ++i) ds->pi[i] = ss->pi[i] * (rf(drs, i) / rf(srs, i));
    for (int j = 0; j < n; ++j) ds->dj[j] = ss->dj[j] * (rf(scs, j) / rf(dcs, j));
    work += uint64_t(m + n) * 2;
  }
  if (lpq_prob_has_dnorms(src)) lpq_copy_dnorms(env, dst, ss->rowdbl, ss->rowint, ss->word_a);
  if (lpq_prob_has_pnorms(src) && ss->word_b <= n) {
    if (lpq_copy_pnorms(env, dst, ss->cnorms, ss->rnorms, int(ss->word_b)) != 0) {
      mem_env_free(env, &dst->start->cnorms);
      mem_env_free(env, &dst->start->rnorms);
      dst->start->word_b = 0;
    }
  }
  tick_charge(ticks(env), work);
  lpq_invalidate_on_change(env, dst, 43);
  return 0;
}
