// Primal steepest-edge record and the initial primal norms gamma_j = 1 + |inv(B) a_j|^2: from a
// devex reference framework, from norms stored with the problem, from a slack basis without any
// solve, row by row (m solves, rows fixed by a singleton need none) or column by column.
#include <algorithm>
#include <cmath>

#include "core/env/env.h"
#include "core/envlife/limits.h"
#include "core/env/status.h"
#include "core/params/params.h"
#include "core/problem/probrec.h"
#include "core/queries/queries.h"
#include "core/text/chan.h"
#include "lp/primal/primal.h"

namespace {

constexpr double kNormCap = 1e8;

void say(localenv *env, const char *text) {
  if (env->gen->Simplex_Display == 0) return;
  chan_printf(env, env->channels[CHAN_RESULTS], "%s", text);
  chan_flush(env->channels[CHAN_RESULTS]);
}

bool poll_stop(localenv *env, int *stop) {
  if (stop == nullptr || env_check_abort(env) == 0) return false;
  *stop = 1;
  return true;
}

bool excluded(const lpproblem *p, int32_t j) {
  const simplexwork *w = p->splx;
  return w != nullptr && w->marks != nullptr && j < p->lp->basecols && w->marks[j] == 2;
}

double column_sumsq(const lpproblem *p, int32_t j, int64_t *read) {
  columnview col;
  splx_matrix_column(p, j, &col);
  double s = 0.0;
  for (int32_t t = 0; t < col.length; ++t) s += col.value[t] * col.value[t];
  *read += col.length;
  return s;
}

// inv(B) a_j into se->alpha; false when the solve fails.
bool solve_column(localenv *env, lpproblem *p, steepedgerec *se, int32_t j, tickcounter *tc) {
  columnview col;
  splx_matrix_column(p, j, &col);
  se->pv.count = 0;
  for (int32_t t = 0; t < col.length; ++t) {
    se->pv.index[se->pv.count] = col.row[t];
    se->pv.value[se->pv.count] = col.value[t];
    ++se->pv.count;
  }
  return splx_factor_ops()->ftran_sparse(env, p, &se->alpha, &se->pv, tc) == 0;
}

double alpha_sumsq(const steepedgerec *se, const int32_t *rowflags) {
  const sparsevec &a = se->alpha;
  double s = 0.0;
  const int32_t len = a.count < 0 ? a.dim : a.count;
  for (int32_t k = 0; k < len; ++k) {
    const int32_t i = a.count < 0 ? k : a.index[k];
    if (rowflags == nullptr || rowflags[i] != 0) s += a.value[i] * a.value[i];
  }
  return s;
}

void column_method(localenv *env, lpproblem *p, int *stop, tickcounter *tc) {
  steepedgerec *se = p->primal->se;
  const int32_t n = se->n;
  const int32_t *st = p->soln->cstat;
  say(env, "Initializing primal norms . . .\n");
  for (int32_t j = 0; j < n; ++j) {
    if (st[j] == 1 || excluded(p, j)) {
      se->weights[j] = 1.0;
      continue;
    }
    if (!solve_column(env, p, se, j, tc)) continue;
    se->weights[j] = se->refcol != nullptr ? se->refcol[j] + alpha_sumsq(se, se->refrow) : 1.0 + alpha_sumsq(se, nullptr);
    if (poll_stop(env, stop)) return;
  }
}

// Stored norms of the start record; structural columns beyond the stored count are computed.
void stored_norms(localenv *env, lpproblem *p, tickcounter *tc) {
  steepedgerec *se = p->primal->se;
  const lpdata *d = p->lp;
  const startrec *s = p->start;
  const int32_t cs = static_cast<int32_t>(std::clamp<int64_t>(s->word_b, 0, d->cols));
  say(env, "Reinitializing primal norms . . .\n");
  for (int32_t j = 0; j < cs; ++j) se->weights[j] = s->cnorms[j];
  columnview col;
  for (int32_t j = d->cols; j < d->colswithranges; ++j) {
    splx_matrix_column(p, j, &col);
    se->weights[j] = col.length > 0 ? s->rnorms[col.row[0]] : 1.0;
  }
  for (int32_t j = d->colswithranges; j < d->basecols && j < se->n; ++j)
    se->weights[j] = s->rnorms[d->slackrow[j - d->colswithranges]];
  long long computed = 0;
  for (int32_t j = cs; j < d->cols; ++j) {
    if (p->soln->cstat[j] == 1 || excluded(p, j)) {
      se->weights[j] = 1.0;
      continue;
    }
    if (!solve_column(env, p, se, j, tc)) continue;
    se->weights[j] = 1.0 + alpha_sumsq(se, nullptr);
    ++computed;
  }
  if (computed > 0 && env->gen->Simplex_Display != 0) {
    chan_printf(env, env->channels[CHAN_RESULTS], "Computed %lld new norms.\n", computed);
    chan_flush(env->channels[CHAN_RESULTS]);
  }
}

bool slack_basis(const lpproblem *p) {
  for (int32_t i = 0; i < p->lp->rows; ++i)
    if (p->soln->head[i] < p->lp->colswithranges) return false;
  return true;
}

}  // namespace

void primal_sepricer_free_of(localenv *env, primalstate *ps) {
  if (ps == nullptr || ps->se == nullptr) return;
  steepedgerec *se = ps->se;
  mem_env_free(env, &se->keys);
  mem_env_free(env, &se->weights);
  mem_env_free(env, &se->refcol);
  mem_env_free(env, &se->refrow);
  mem_env_free(env, &se->block);
  mem_env_free(env, &ps->se);
}

void primal_sepricer_free(localenv *env, lpproblem *p) {
  if (p != nullptr) primal_sepricer_free_of(env, p->primal);
}

int32_t *primal_position_keys(lpproblem *p) {
  if (p == nullptr || p->primal == nullptr || p->primal->se == nullptr) return nullptr;
  return p->primal->se->refrow;
}

int primal_sepricer_create(localenv *env, lpproblem *p) {
  primalstate *ps = p->primal;
  if (ps == nullptr) return ZRVERR_NO_PROBLEM;
  const int32_t n = p->lp->basecols, m = p->lp->rows;
  tickcounter *tc = tick_env_counter(env);
  primal_partial_free_of(env, ps);
  primal_fullprice_free_of(env, ps);
  primal_devex_free_of(env, ps);
  if (ps->se != nullptr && (ps->se->n != n || ps->se->m != m)) primal_sepricer_free_of(env, ps);
  steepedgerec *se = ps->se;
  if (se == nullptr) {
    se = ps->se = static_cast<steepedgerec *>(mem_env_calloc(env, 1, sizeof(steepedgerec)));
    if (se == nullptr) return ZRVERR_NO_MEMORY;
    se->n = n;
    se->m = m;
    const int32_t big = std::max(m, n);
    const uint64_t un = static_cast<uint64_t>(n);
    const uint64_t total = 3 * splx_pad16u(4 * (un + 1)) + static_cast<uint64_t>(splx_vecarea_size(m)) +
                           static_cast<uint64_t>(splx_vecarea_size(big)) + static_cast<uint64_t>(splx_vecarea_size(n)) +
                           splx_pad16u(8 * un) + splx_pad16u(8 * static_cast<uint64_t>(m)) +
                           splx_pad16u(sort_minselect_worksize(n));
    se->block = mem_env_alloc(env, total);
    se->weights = mem_env_alloc_array<double>(env, std::max(n, 1));
    if (se->block == nullptr || se->weights == nullptr) {
      primal_sepricer_free_of(env, ps);
      return ZRVERR_NO_MEMORY;
    }
    char *a = static_cast<char *>(se->block);
    auto take = [&a](uint64_t bytes) {
      char *r = a;
      a += splx_pad16u(bytes);
      return r;
    };
    se->freelist = reinterpret_cast<int32_t *>(take(4 * (un + 1)));
    se->position = reinterpret_cast<int32_t *>(take(4 * (un + 1)));
    se->upd = reinterpret_cast<int32_t *>(take(4 * (un + 1)));
    splx_packedvec_attach(&se->pv, take(static_cast<uint64_t>(splx_vecarea_size(m))), m);
    // The factor solves into dimension m; the area leaves room for max(m, n).
    splx_sparsevec_attach(&se->alpha, take(static_cast<uint64_t>(splx_vecarea_size(big))), m);
    splx_sparsevec_attach(&se->vn, take(static_cast<uint64_t>(splx_vecarea_size(n))), n);
    se->selkeys = reinterpret_cast<double *>(take(8 * un));
    se->w = reinterpret_cast<double *>(take(8 * static_cast<uint64_t>(m)));
    sort_minselect_init(&se->sel, take(sort_minselect_worksize(n)), n, ps->weights.weight);
  }
  if (se->keys == nullptr) {
    se->keys = mem_env_calloc_array<double>(env, std::max(n, 1));
    if (se->keys == nullptr) {
      primal_sepricer_free_of(env, ps);
      return ZRVERR_NO_MEMORY;
    }
  }
  mem_env_free(env, &se->refcol);
  mem_env_free(env, &se->refrow);
  if (ps->pricing == 3) {
    se->refcol = mem_env_alloc_array<int32_t>(env, std::max(n, 1));
    se->refrow = mem_env_alloc_array<int32_t>(env, std::max(m, 1));
    if (se->refcol == nullptr || se->refrow == nullptr) {
      primal_sepricer_free_of(env, ps);
      return ZRVERR_NO_MEMORY;
    }
    for (int32_t j = 0; j < n; ++j) se->refcol[j] = p->soln->cstat[j] == 1 ? 0 : 1;
    for (int32_t i = 0; i < m; ++i) se->refrow[i] = 0;
  }
  se->nfree = 0;
  for (int32_t j = 0; j < n; ++j) {
    se->weights[j] = 1.0;
    se->upd[j] = 0;
    if (p->soln->cstat[j] == 3) se->freelist[se->nfree++] = j;
  }
  for (int32_t i = 0; i < se->alpha.dim; ++i) se->alpha.value[i] = 0.0;
  se->alpha.count = 0;
  se->vn.count = -1;
  splx_sparsevec_clear(&se->vn, tc);
  for (int32_t i = 0; i < m; ++i) se->w[i] = 0.0;
  if (env->gen->Advance == 0) sort_minselect_clear(&se->sel);
  se->stale = 1;
  se->first = 0;
  se->second = -1;
  se->pending = 1;
  splx_charge(tc, 3 * int64_t{n});
  return primal_rowwise_build(env, p);
}

int primal_norms_rowwise(localenv *env, lpproblem *p, double *norms, int *stop) {
  const lpdata *d = p->lp;
  const solnrec *s = p->soln;
  steepedgerec *se = p->primal->se;
  const int32_t m = d->rows, n = se->n;
  tickcounter *tc = tick_env_counter(env);
  rowcopy *rc = p->rowwise;
  if (rc == nullptr || !rc->valid) return ZRVERR_NO_MEMORY;
  say(env, "Initializing primal norms rowwise . . .\n");
  int32_t *cnt = mem_env_calloc_array<int32_t>(env, std::max(m, 1));
  int32_t *mark = mem_env_alloc_array<int32_t>(env, std::max(m, 1));
  double *factor = mem_env_alloc_array<double>(env, std::max(m, 1));
  if (cnt == nullptr || mark == nullptr || factor == nullptr) {
    mem_env_free(env, &cnt);
    mem_env_free(env, &mark);
    mem_env_free(env, &factor);
    return ZRVERR_NO_MEMORY;
  }
  columnview col;
  int64_t read = 0;
  for (int32_t i = 0; i < m; ++i) {
    const int32_t j = s->head[i];
    if (j >= d->basecols) continue;
    splx_matrix_column(p, j, &col);
    for (int32_t t = 0; t < col.length; ++t) ++cnt[col.row[t]];
    read += col.length;
  }
  for (int32_t i = 0; i < m; ++i) {
    mark[i] = -1;
    const int32_t j = s->head[i];
    if (j >= d->basecols) continue;
    splx_matrix_column(p, j, &col);
    for (int32_t t = 0; t < col.length; ++t) {
      if (cnt[col.row[t]] != 1) continue;
      mark[i] = col.row[t];
      factor[i] = j < d->colswithranges ? 1.0 / (col.value[t] * col.value[t]) : 1.0;
      break;
    }
    read += col.length;
  }
  for (int32_t j = 0; j < n; ++j) norms[j] = 1.0;
  packedvec rho = se->pv;
  sparsevec trow = se->vn;
  int status = 0;
  for (int32_t i = 0; i < m && status == 0; ++i) {
    if (mark[i] >= 0) {
      const int32_t r = mark[i];
      for (int64_t at = rc->start[r]; at < rc->end[r]; ++at) {
        const int32_t k = rc->var[at];
        if (k < n && s->cstat[k] != 1) norms[k] += factor[i] * rc->val[at] * rc->val[at];
      }
      read += rc->end[r] - rc->start[r];
      continue;
    }
    if (splx_factor_ops()->btran_unit(env, p, &rho, i, tc) != 0) continue;
    splx_row_of_tableau(&trow, &rho, rc, s->cstat, nullptr, tc);
    const int32_t len = trow.count < 0 ? trow.dim : trow.count;
    for (int32_t t = 0; t < len; ++t) {
      const int32_t k = trow.count < 0 ? t : trow.index[t];
      if (k < n && s->cstat[k] != 1) norms[k] += trow.value[k] * trow.value[k];
    }
    if (poll_stop(env, stop)) break;
  }
  splx_sparsevec_clear(&trow, tc);
  se->vn.count = trow.count;
  splx_charge(tc, 3 * read + m);
  mem_env_free(env, &cnt);
  mem_env_free(env, &mark);
  mem_env_free(env, &factor);
  return status;
}

void primal_norms_init(localenv *env, lpproblem *p, int *stop, int reuse) {
  primalstate *ps = p->primal;
  if (ps == nullptr || ps->se == nullptr) return;
  steepedgerec *se = ps->se;
  const lpdata *d = p->lp;
  const int32_t n = se->n, m = d->rows;
  const int32_t *st = p->soln->cstat;
  tickcounter *tc = tick_env_counter(env);
  if (ps->pricing == 3 && se->refcol != nullptr) {
    for (int32_t j = 0; j < n; ++j) {
      const bool basic = st[j] == 1;
      se->weights[j] = basic ? 0.0 : 1.0;
      se->refcol[j] = basic ? 0 : 1;
    }
    for (int32_t i = 0; i < m; ++i) se->refrow[i] = 0;
    splx_charge(tc, 2 * int64_t{n} + m);
    return;
  }
  if (reuse != 0 && lpq_prob_has_pnorms(p)) {
    stored_norms(env, p, tc);
  } else if (slack_basis(p)) {
    int64_t read = 0;
    for (int32_t j = 0; j < n; ++j) {
      if (j < d->colswithranges)
        se->weights[j] = st[j] == 1 || excluded(p, j) ? 1.0 : 1.0 + column_sumsq(p, j, &read);
      else
        se->weights[j] = st[j] == 1 ? 1.0 : 2.0;
    }
    splx_charge(tc, 2 * read + n);
  } else {
    bool done = false;
    if (2 * int64_t{m} < n) done = primal_norms_rowwise(env, p, se->weights, stop) == 0;
    if (!done) column_method(env, p, stop, tc);
  }
  for (int32_t j = 0; j < n; ++j) se->weights[j] = std::min(se->weights[j], kNormCap);
  splx_charge(tc, n);
}
