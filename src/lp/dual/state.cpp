// The dual state: created on a problem's first dual run and reset on later ones, so its arrays and
// pricing records are reused.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/env/env.h"
#include "core/params/params.h"
#include "core/problem/probrec.h"
#include "core/queries/queries.h"
#include "lp/dual/dual.h"
#include "lp/primal/primal.h"

namespace {

void free_parts(localenv *env, dualstate *ds) {
  dual_plainrec_free_of(env, ds);
  dual_normrec_free_of(env, ds);
  splx_ratio_free(env, &ds->ratio);
  splx_packedvec_free(env, &ds->pm);
  splx_packedvec_free(env, &ds->flipped);
  splx_packedvec_free(env, &ds->rho);
  splx_sparsevec_free(env, &ds->vn);
  splx_sparsevec_free(env, &ds->vm);
  splx_sparsevec_free(env, &ds->trow);
  mem_env_free(env, &ds->iwork);
  mem_env_free(env, &ds->p1feas);
  mem_env_free(env, &ds->p1infeas);
  mem_env_free(env, &ds->p1value);
  mem_env_free(env, &ds->keys);
  mem_env_free(env, &ds->cost);
  mem_env_free(env, &ds->tabu);
  mem_env_free(env, &ds->tabulist);
}

// How many iterations use the partial-sort ratio test.
int64_t sort_limit(localenv *env, const lpproblem *p, const dualstate *ds) {
  if (ds->flipmode == 2) return SPLX_NO_LIMIT;
  const bool warm = env->gen->Advance != 0 && (lpq_prob_has_basis(p) || lpq_prob_has_dual_start(p));
  if (ds->flipmode != -1 || warm) return 0;
  const lpdata *d = p->lp;
  int64_t boxed = d->colswithranges - d->cols;
  for (int32_t j = 0; j < d->cols; ++j)
    if (d->lb[j] > -PROB_INFBOUND && d->ub[j] < PROB_INFBOUND) ++boxed;
  if (boxed <= ds->n / 2) return 0;
  int32_t costs = 0;
  double big = 0.0;
  for (int32_t j = 0; j < d->cols; ++j)
    if (d->obj[j] != 0.0) {
      ++costs;
      big = std::max(big, std::fabs(d->obj[j]));
    }
  if (costs >= 2 && big < 1e9) return d->rows;
  return ds->ratio->sortlimit;
}

}  // namespace

int dual_state_init(localenv *env, lpproblem *p) {
  const lpdata *d = p->lp;
  const int32_t n = d->basecols, nm = d->colswithranges, m = d->rows;
  tickcounter *tc = tick_env_counter(env);
  dualstate *ds = p->dual;
  const bool fresh = ds == nullptr;
  if (fresh) {
    uint64_t total = splx_pad16u(sizeof(dualstate));
    const int64_t wsize = splx_weights_size(m);
    const size_t ssize = sort_minselect_worksize(nm);
    if (wsize < 0 || (ssize == 0 && nm > 0)) return ZRVERR_NO_MEMORY;
    total += splx_pad16u(static_cast<uint64_t>(wsize)) + splx_pad16u(ssize);
    auto *block = static_cast<char *>(mem_env_calloc(env, 1, total));
    if (block == nullptr) return ZRVERR_NO_MEMORY;
    ds = reinterpret_cast<dualstate *>(block);
    ds->block = block;
    ds->n = n;
    ds->m = m;
    ds->nm = nm;
    p->dual = ds;
    char *warea = block + splx_pad16u(sizeof(dualstate));
    splx_weights_init(&ds->weights, warea, m, m, d->cols, env->gen->h1054 == 0, tc);
    sort_minselect_init(&ds->colsel, warea + splx_pad16u(static_cast<uint64_t>(wsize)), nm, nullptr);
    ds->ratio = nullptr;
  } else {
    splx_weights_init(&ds->weights, nullptr, ds->m, ds->m, d->cols, env->gen->h1054 == 0, tc);
    sort_minselect_init(&ds->colsel, nullptr, ds->nm, nullptr);
  }
  ds->colsel.mode = 2;
  ds->phase = 0;
  ds->pricing = 0;
  ds->hold = 0;
  ds->recompute = 2100000000;
  ds->work[0] = ds->work[1] = 0;
  ds->feastol = ds->opttol = ds->ta = ds->td = 0.0;
  ds->p1tol = 1e-7;
  ds->residflag = 0;
  ds->pm.count = ds->flipped.count = ds->rho.count = 0;
  splx_perturb_state_init(&ds->pert, env);
  splx_stall_control_init(&ds->stall, env, p);
  ds->flipmode = env->gen->h1051;
  ds->warmstart = 0;
  ds->refactormark = -1;
  ds->p1return = 0;
  int status = 0;
  if (!fresh) {
    if (ds->tabucount != 0) {
      std::memset(ds->tabu, 0, static_cast<size_t>(ds->m) * sizeof(int32_t));
      ds->tabucount = 0;
      tick_charge(tc, static_cast<uint64_t>(ds->m));
    }
    splx_sparsevec_clear(&ds->vn, tc);
    splx_sparsevec_clear(&ds->vm, tc);
    splx_sparsevec_clear(&ds->trow, tc);
  } else {
    ds->tabucount = 0;
    ds->keysvalid = 0;
    ds->tabu = mem_env_alloc_array<int32_t>(env, m);
    ds->tabulist = mem_env_alloc_array<int32_t>(env, m);
    ds->cost = mem_env_alloc_array<double>(env, n);
    ds->keys = mem_env_alloc_array<double>(env, n);
    ds->p1value = mem_env_alloc_array<double>(env, n);
    ds->p1feas = mem_env_alloc_array<int32_t>(env, n);
    ds->p1infeas = mem_env_alloc_array<int32_t>(env, n);
    ds->iwork = mem_env_alloc_array<int32_t>(env, std::max(n, m));
    if (ds->tabu == nullptr || ds->tabulist == nullptr || ds->cost == nullptr || ds->keys == nullptr || ds->p1value == nullptr ||
        ds->p1feas == nullptr || ds->p1infeas == nullptr || ds->iwork == nullptr ||
        splx_packedvec_alloc(env, &ds->pm, m) != 0 || splx_packedvec_alloc(env, &ds->flipped, n) != 0 ||
        splx_packedvec_alloc(env, &ds->rho, m) != 0 || splx_sparsevec_alloc(env, &ds->vm, m) != 0 ||
        splx_sparsevec_alloc(env, &ds->vn, n) != 0 || splx_sparsevec_alloc(env, &ds->trow, n) != 0 ||
        (ds->ratio = splx_ratio_create(env, n, &status)) == nullptr) {
      dual_state_free(env, p);
      return ZRVERR_NO_MEMORY;
    }
    std::memset(ds->tabu, 0, static_cast<size_t>(m > 0 ? m : 1) * sizeof(int32_t));
    std::memset(ds->iwork, 0, static_cast<size_t>(std::max({n, m, 1})) * sizeof(int32_t));
    tick_charge(tc, static_cast<uint64_t>(m) + static_cast<uint64_t>(std::max(n, m)));
  }
  ds->ratio->sortlimit = sort_limit(env, p, ds);
  tick_charge(tc, static_cast<uint64_t>(d->cols));
  if (ds->keysvalid == 0) {
    for (int32_t j = 0; j < ds->nm; ++j) ds->cost[j] = d->obj[j];
    for (int32_t j = ds->nm; j < ds->n; ++j) ds->cost[j] = 0.0;
    tick_charge(tc, static_cast<uint64_t>(ds->n));
  }
  return 0;
}

void dual_state_free(localenv *env, lpproblem *p) {
  if (p == nullptr || p->dual == nullptr) return;
  dualstate *ds = p->dual;
  free_parts(env, ds);
  void *block = ds->block != nullptr ? ds->block : ds;
  mem_env_free(env, &block);
  p->dual = nullptr;
}

void dual_state_clear_flag(lpproblem *p) {
  if (p != nullptr && p->dual != nullptr) p->dual->keysvalid = 0;
}

int dual_state_perturbed(const lpproblem *p) { return p->dual != nullptr && p->dual->pert.perturbed != 0; }

int dual_norms_valid(const lpproblem *p) {
  return p->dual != nullptr && p->dual->normrec != nullptr && p->dual->normrec->valid != 0;
}

void dual_position_infeasibility(const lpproblem *p, int32_t pos, char *dir, double *amount) {
  const solnrec *s = p->soln;
  const int32_t at = splx_indexlist_find(&s->list2, pos);
  char c = 0;
  double a = 0.0;
  const double x = pos >= 0 ? s->value[pos] : 0.0;
  const int32_t phase = p->dual != nullptr ? p->dual->phase : 0;
  if (phase != 2) {
    if (pos >= 0 || at >= 0) {
      c = x < 0 ? 'I' : 'D';
      a = std::fabs(x);
    }
  } else if (at < 0) {
    const double l = s->blo[pos], u = s->bup[pos];
    if (l > x) {
      c = 'I';
      a = l - x;
    } else {
      c = 'D';
      a = x - u;
    }
  } else {
    const double w = s->list2.values[at];
    double dd;
    if (w < 0) {
      dd = x - s->bup[pos];
      c = dd > 0 ? 'D' : 'I';
    } else {
      dd = s->blo[pos] - x;
      c = dd > 0 ? 'I' : 'D';
    }
    a = std::fabs(dd);
  }
  if (dir != nullptr) *dir = c;
  if (amount != nullptr) *amount = a;
}

int32_t dual_superbasic_leave_status(const lpproblem *p, int32_t pos, char dir, double *amount) {
  const solnrec *s = p->soln;
  *amount = 1e75;
  const int32_t at = splx_indexlist_find(&s->list2, pos);
  int32_t st;
  if (at < 0) {
    st = dir == 'I' ? 0 : 2;
  } else {
    const double w = s->list2.values[at];
    if (w < 0) {
      st = 2;
      if (dir == 'I') *amount = -w;
    } else {
      st = 0;
      if (dir == 'D') *amount = w;
    }
  }
  if (s->head[pos] >= p->lp->colswithranges) st = 0;
  return st;
}

void dual_workarray_free(localenv *env, double **work) { mem_env_free(env, work); }

void sift_state_free(localenv *env, lpproblem *p) {
  if (p != nullptr) mem_env_free(env, &p->sift);
}

