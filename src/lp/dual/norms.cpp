// Dual pricing records and the initial dual norms: taken from the start record, set to 1.0, or
// computed as the squared norm of the row of the basis inverse (steep) or that plus 1 plus the
// squared norm of the tableau row (full). A row touched by a single basic column gives its norm
// without a solve.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/env/env.h"
#include "core/envlife/limits.h"
#include "core/params/params.h"
#include "core/problem/modify.h"
#include "core/problem/probrec.h"
#include "core/queries/queries.h"
#include "core/text/chan.h"
#include "lp/dual/dual.h"
#include "lp/primal/primal.h"

namespace {

void detach(dualstate *ds, const int32_t *active) {
  if (ds->active == active) {
    ds->active = nullptr;
    ds->activelen = 0;
  }
}

void say(localenv *env, const char *text) {
  if (env->gen->Simplex_Display == 0) return;
  chan_printf(env, env->channels[CHAN_RESULTS], "%s", text);
  chan_flush(env->channels[CHAN_RESULTS]);
}

// Row k of the basis inverse, squared norm; 1e-13 for an exact zero. Negative on a failed solve.
double steep_norm(localenv *env, lpproblem *p, int32_t k, tickcounter *tc) {
  dualstate *ds = p->dual;
  if (splx_factor_ops()->btran_unit(env, p, &ds->rho, k, tc) != 0) return -1.0;
  const double v = splx_packedvec_norm2sq(&ds->rho, tc);
  return v == 0.0 ? 1e-13 : v;
}

double full_norm(localenv *env, lpproblem *p, int32_t k, tickcounter *tc) {
  dualstate *ds = p->dual;
  if (splx_factor_ops()->btran_unit(env, p, &ds->rho, k, tc) != 0) return -1.0;
  double v = 1.0 + splx_packedvec_norm2sq(&ds->rho, tc);
  if (p->rowwise != nullptr) {
    splx_row_of_tableau(&ds->trow, &ds->rho, p->rowwise, p->soln->cstat, nullptr, tc);
    v += splx_sparsevec_norm2sq(&ds->trow, tc);
  }
  return v == 0.0 ? 1e-13 : v;
}

// Row entries of the copy, squared.
double row_sumsq(const rowcopy *rc, int32_t i) {
  double s = 0.0;
  for (int64_t at = rc->start[i]; at < rc->end[i]; ++at) s += rc->val[at] * rc->val[at];
  return s;
}

// Which basic columns touch each row: count, the last position and its coefficient.
bool touch_counts(localenv *env, const lpproblem *p, int32_t **cnt, int32_t **pos, double **val, tickcounter *tc) {
  const int32_t m = p->lp->rows;
  const uint64_t r = static_cast<uint64_t>(std::max(m, 1));
  *cnt = static_cast<int32_t *>(mem_env_calloc(env, r, sizeof(int32_t)));
  *pos = static_cast<int32_t *>(mem_env_alloc(env, r * sizeof(int32_t)));
  *val = static_cast<double *>(mem_env_alloc(env, r * sizeof(double)));
  if (*cnt == nullptr || *pos == nullptr || *val == nullptr) {
    mem_env_free(env, cnt);
    mem_env_free(env, pos);
    mem_env_free(env, val);
    return false;
  }
  columnview col;
  int64_t read = 0;
  for (int32_t k = 0; k < m; ++k) {
    const int32_t j = p->soln->head[k];
    if (j >= p->lp->curcols) continue;
    splx_matrix_column(p, j, &col);
    for (int32_t t = 0; t < col.length; ++t) {
      const int32_t i = col.row[t];
      ++(*cnt)[i];
      (*pos)[i] = k;
      (*val)[i] = j < p->lp->colswithranges ? col.value[t] : 1.0;
    }
    read += col.length;
  }
  splx_charge(tc, 5 * read + m / 2);
  return true;
}

bool poll_stop(localenv *env, int *stop) {
  if (stop == nullptr || env_check_abort(env) == 0) return false;
  *stop = 1;
  return true;
}

}  // namespace

void dual_plainrec_free_of(localenv *env, dualstate *ds) {
  if (ds->plain == nullptr) return;
  detach(ds, ds->plain->active);
  mem_env_free(env, &ds->plain);
}

void dual_normrec_free_of(localenv *env, dualstate *ds) {
  if (ds->normrec == nullptr) return;
  detach(ds, ds->normrec->active);
  mem_env_free(env, &ds->normrec);
}

void dual_plainrec_free(localenv *env, lpproblem *p) {
  if (p->dual != nullptr) dual_plainrec_free_of(env, p->dual);
}

void dual_normrec_free(localenv *env, lpproblem *p) {
  if (p->dual != nullptr) dual_normrec_free_of(env, p->dual);
}

int dual_plainrec_create(localenv *env, lpproblem *p) {
  dualstate *ds = p->dual;
  dual_normrec_free_of(env, ds);
  const int32_t m = p->lp->rows;
  if (ds->plain == nullptr) {
    const uint64_t r = static_cast<uint64_t>(m);
    const uint64_t total = splx_pad16u(sizeof(dualplainrec)) + splx_pad16u(8 * r) + splx_pad16u(4 * (r + 1)) +
                           splx_pad16u(sort_minselect_worksize(m));
    auto *block = static_cast<char *>(mem_env_calloc(env, 1, total));
    if (block == nullptr) return ZRVERR_NO_MEMORY;
    auto *rec = reinterpret_cast<dualplainrec *>(block);
    char *a = block + splx_pad16u(sizeof(dualplainrec));
    rec->infeas = reinterpret_cast<double *>(a);
    rec->active = reinterpret_cast<int32_t *>(a + splx_pad16u(8 * r));
    sort_minselect_init(&rec->sel, a + splx_pad16u(8 * r) + splx_pad16u(4 * (r + 1)), m, ds->weights.weight);
    ds->plain = rec;
  }
  dualplainrec *rec = ds->plain;
  if (env->gen->Advance == 0) sort_minselect_clear(&rec->sel);
  ds->active = rec->active;
  ds->activelen = m;
  rec->valid = 1;
  rec->stale = 1;
  rec->counter = 0;
  rec->pos[0] = rec->pos[1] = -1;
  return 0;
}

namespace {

int normrec_create(localenv *env, lpproblem *p, bool keepcopy) {
  dualstate *ds = p->dual;
  dual_plainrec_free_of(env, ds);
  const int32_t m = p->lp->rows;
  tickcounter *tc = tick_env_counter(env);
  if (ds->normrec == nullptr) {
    const uint64_t r = static_cast<uint64_t>(m);
    const uint64_t total = splx_pad16u(sizeof(dualnormrec)) + splx_pad16u(8 * r) + splx_pad16u(4 * (r + 1)) + 2 * splx_pad16u(8 * r) +
                           splx_pad16u(sort_minselect_worksize(m));
    auto *block = static_cast<char *>(mem_env_calloc(env, 1, total));
    if (block == nullptr) {
      if (!keepcopy) primal_rowwise_free(env, p);
      return ZRVERR_NO_MEMORY;
    }
    auto *rec = reinterpret_cast<dualnormrec *>(block);
    char *a = block + splx_pad16u(sizeof(dualnormrec));
    rec->infeas = reinterpret_cast<double *>(a);
    a += splx_pad16u(8 * r);
    rec->active = reinterpret_cast<int32_t *>(a);
    a += splx_pad16u(4 * (r + 1));
    rec->norms = reinterpret_cast<double *>(a);
    a += splx_pad16u(8 * r);
    rec->update = reinterpret_cast<double *>(a);
    a += splx_pad16u(8 * r);
    sort_minselect_init(&rec->sel, a, m, ds->weights.weight);
    if (m > 0) rec->norms[0] = -1.0;
    ds->normrec = rec;
    splx_charge(tc, int64_t{m} + 3);
  }
  dualnormrec *rec = ds->normrec;
  if (env->gen->Advance == 0) sort_minselect_clear(&rec->sel);
  ds->active = rec->active;
  ds->activelen = m;
  rec->mode = ds->pricing;
  rec->setup = 1;
  rec->stale = 1;
  rec->counter = 0;
  rec->pos[0] = rec->pos[1] = -1;
  if (rec->mode == 0) prob_unit_class(p);
  rec->special = rec->mode == 5 || (rec->mode == 0 && p->lp->unitclass == 1);
  return 0;
}

}  // namespace

int dual_normrec_create(localenv *env, lpproblem *p) { return normrec_create(env, p, false); }
int dual_normrec_create_keep(localenv *env, lpproblem *p) { return normrec_create(env, p, true); }

void dual_norms_mark_invalid(lpproblem *p) {
  if (p != nullptr && p->dual != nullptr && p->dual->normrec != nullptr) p->dual->normrec->valid = 0;
}

void dual_norms_full(localenv *env, lpproblem *p, double *norms, int *stop) {
  dualstate *ds = p->dual;
  const int32_t m = p->lp->rows;
  tickcounter *tc = tick_env_counter(env);
  say(env, "Initializing dual full norms . . .\n");
  int32_t *cnt, *pos;
  double *val;
  if (!touch_counts(env, p, &cnt, &pos, &val, tc)) {
    for (int32_t k = 0; k < m; ++k) {
      norms[k] = full_norm(env, p, k, tc);
      if (poll_stop(env, stop)) return;
    }
  } else {
    for (int32_t k = 0; k < m; ++k) norms[k] = 0.0;
    int32_t singles = 0;
    for (int32_t i = 0; i < m; ++i) {
      if (cnt[i] != 1) continue;
      const double s = p->rowwise != nullptr ? row_sumsq(p->rowwise, i) : 0.0;
      norms[pos[i]] = (1 + s) / (val[i] * val[i]) + 1;
      ++singles;
    }
    int64_t looked = 0;
    for (int32_t k = 0; k < m; ++k) {
      ++looked;
      if (norms[k] >= 1.0) continue;
      norms[k] = full_norm(env, p, k, tc);
      if (poll_stop(env, stop)) break;
    }
    mem_env_free(env, &cnt);
    mem_env_free(env, &pos);
    mem_env_free(env, &val);
    splx_charge(tc, 4 * int64_t{m} + 2 * singles + looked);
  }
  ds->trow.count = -1;
  splx_sparsevec_clear(&ds->trow, tc);
}

void dual_norms_init(localenv *env, lpproblem *p, int *stop, int usestored) {
  dualstate *ds = p->dual;
  if (ds == nullptr || ds->normrec == nullptr || ds->normrec->valid) return;
  dualnormrec *rec = ds->normrec;
  const lpdata *d = p->lp;
  const int32_t m = d->rows, nm = d->colswithranges, mode = rec->mode;
  double *norms = rec->norms;
  sort_minselect_reset(&rec->sel);  // every weight is set afresh
  tickcounter *tc = tick_env_counter(env);
  const solnrec *s = p->soln;
  const startrec *st = p->start;
  if (lpq_prob_has_dnorms(p) && usestored) {
    if (env->gen->Simplex_Display != 0 && s->counters[SOLN_ITCOUNT] == 0) say(env, "Reinitializing dual norms . . .\n");
    // stored by variable: columns into a column array, row logicals into a row array
    double *colv = ds->p1value;
    double *rowv = ds->vm.value;
    for (int32_t j = 0; j < d->basecols; ++j) colv[j] = 0.0;
    for (int32_t i = 0; i < m; ++i) rowv[i] = 0.0;
    const int32_t count = st->word_a;
    for (int32_t q = 0; q < count; ++q) {
      const int32_t h = st->rowint[q];
      if (h >= 0) {
        if (h < d->cols) colv[h] = st->rowdbl[q];
      } else if (-h - 1 < m) {
        rowv[-h - 1] = st->rowdbl[q];
      }
    }
    long long computed = 0;
    for (int32_t k = 0; k < m; ++k) {
      const int32_t j = s->head[k];
      double v = 0.0;
      if (j < d->cols) {
        v = colv[j];
        colv[j] = 0.0;
      } else if (j < nm) {
        const int32_t i = d->matind[d->matbeg[j]];
        v = rowv[i];
        rowv[i] = 0.0;
      } else if (j < d->curcols) {
        const int32_t i = d->slackrow[j - nm];
        v = rowv[i];
        rowv[i] = 0.0;
      }
      if (v < 1e-10) {
        v = mode == 3 ? full_norm(env, p, k, tc) : steep_norm(env, p, k, tc);
        ++computed;
      }
      norms[k] = v;
    }
    ds->vm.count = -1;
    splx_sparsevec_clear(&ds->vm, tc);
    if (computed > 0 && env->gen->Simplex_Display != 0) {
      chan_printf(env, env->channels[CHAN_RESULTS], "Computed %lld new norms.\n", computed);
      chan_flush(env->channels[CHAN_RESULTS]);
    }
    splx_charge(tc, 3 * int64_t{count} + 5 * int64_t{m});
    rec->valid = 1;
    return;
  }
  if (mode == 4 || ((mode == 0 || mode == 5) && ds->unitstart == 1)) {
    for (int32_t k = 0; k < m; ++k) norms[k] = 1.0;
    splx_charge(tc, m);
    if (stop == nullptr || *stop != 1) rec->valid = 1;
    return;
  }
  int32_t f = 0;
  while (f < m && s->head[f] >= nm) ++f;
  if (mode == 0 || mode == 2 || mode == 5) {
    if (f == m) {
      for (int32_t k = 0; k < m; ++k) norms[k] = 1.0;
    } else {
      if (env->gen->Simplex_Display != 0 && ds->quietsteep == 0) say(env, "Initializing dual steep norms . . .\n");
      int32_t *cnt, *pos;
      double *val;
      if (!touch_counts(env, p, &cnt, &pos, &val, tc)) {
        for (int32_t k = 0; k < m; ++k) {
          norms[k] = steep_norm(env, p, k, tc);
          if (poll_stop(env, stop)) break;
        }
      } else {
        for (int32_t k = 0; k < m; ++k) norms[k] = -1.0;
        for (int32_t i = 0; i < m; ++i)
          if (cnt[i] == 1) norms[pos[i]] = 1.0 / (val[i] * val[i]);
        int64_t looked = 0;
        for (int32_t k = 0; k < m; ++k) {
          ++looked;
          if (norms[k] >= 0) continue;
          norms[k] = steep_norm(env, p, k, tc);
          if (poll_stop(env, stop)) break;
        }
        mem_env_free(env, &cnt);
        mem_env_free(env, &pos);
        mem_env_free(env, &val);
        splx_charge(tc, 7 * int64_t{m} + looked);
      }
    }
  } else if (mode == 3) {
    if (f < m) {
      dual_norms_full(env, p, norms, stop);
    } else {
      int64_t read = 0;
      for (int32_t k = 0; k < m; ++k) {
        const int32_t j = s->head[k];
        const int32_t i = j < d->curcols ? d->slackrow[j - nm] : k;
        norms[k] = 2.0 + (p->rowwise != nullptr ? row_sumsq(p->rowwise, i) : 0.0);
        if (p->rowwise != nullptr) read += p->rowwise->end[i] - p->rowwise->start[i];
      }
      splx_charge(tc, read + 4 * int64_t{m});
    }
  } else {
    return;  // modes 1 and 6 keep no norms
  }
  splx_charge(tc, f);
  if (stop == nullptr || *stop != 1) rec->valid = 1;
}
