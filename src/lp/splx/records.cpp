// Life of the solution record and the simplex work record a problem keeps between runs.
#include <cstring>

#include "core/env/env.h"
#include "core/params/params.h"
#include "core/problem/link.h"
#include "core/problem/probrec.h"
#include "core/queries/queries.h"
#include "lp/splx/splx.h"

using namespace probi;

void prob_free_solution(localenv *env, lpproblem *p) {
  if (p == nullptr || p->soln == nullptr) return;
  solnrec *s = p->soln;
  splx_indexlist_free(env, &s->list2);
  splx_indexlist_free(env, &s->list1);
  release(env, &s->work);
  for (int32_t i = 0; s->packed != nullptr && i < s->npacked; ++i) {
    release(env, &s->packed[i].index);
    release(env, &s->packed[i].value);
  }
  charge(env, static_cast<uint64_t>(s->npacked > 0 ? s->npacked : 0));
  // The packed vectors live in the value block.
  s->packed = nullptr;
  s->npacked = 0;
  for (double *&nrm : s->norms) release(env, &nrm);
  release(env, &s->block);
  release(env, &p->soln);
}

void prob_simplex_work_free(localenv *env, lpproblem *p) {
  if (p == nullptr || p->splx == nullptr) return;
  simplexwork *w = p->splx;
  release(env, &w->list_i3);
  release(env, &w->list_d3);
  release(env, &w->list_d2);
  release(env, &w->list_d1);
  release(env, &w->list_i2);
  release(env, &w->list_i1);
  release(env, &w->marks);
  release(env, &w->rowarr);
  release(env, &w->savecols);
  release(env, &w->savelb);
  release(env, &w->saveub);
  release(env, &w->saverhs);
  splx_sparsevec_free(env, &w->svec);
  release(env, &p->splx);
}

int splx_soln_renumber_suppressed(const solnrec *s) { return s != nullptr && s->norenumber != 0 ? 1 : 0; }

void splx_soln_suppress_renumber(solnrec *s, int on) {
  if (s != nullptr) s->norenumber = on != 0 ? 1 : 0;
}

int splx_soln_basic_loaded(const solnrec *s) { return s != nullptr && s->basicdata != 0 ? 1 : 0; }

void splx_work_errors_reset(simplexwork *w) {
  if (w != nullptr) w->errdual = w->errprimal = 0.0;
}

void prob_clear_solution_valid(lpproblem *p) {
  if (p != nullptr && p->soln != nullptr) p->soln->basicdata = 0;
}

void prob_clear_solution_present(lpproblem *p) {
  if (p != nullptr && p->soln != nullptr) p->soln->present = 0;
}

void prob_simplex_work_clear_a(lpproblem *p) {
  if (p != nullptr && p->splx != nullptr) p->splx->classified = 0;
}

void prob_simplex_work_clear_b(lpproblem *p) {
  if (p != nullptr && p->splx != nullptr) p->splx->fixedvalid = 0;
}

namespace {

bool basis_method(int32_t m) { return m == 1 || m == 2 || (m >= 8 && m <= 10); }

void reset_header(solnrec *s, int32_t method) {
  s->method = method;
  s->status = 0;
  s->pfeas = s->dfeas = 0;
  for (int64_t &c : s->counters) c = 0;
  s->objval = s->dbl_b = s->dbl_c = s->dbl_d = 0;
  s->dsbcount = 0;
  s->lastleaving = -1;
}

}  // namespace

int prob_solution_init(localenv *env, lpproblem *p, int32_t method) {
  if (p == nullptr || p->lp == nullptr) return ZRVERR_NULL_POINTER;
  solnrec *s = p->soln;
  bool qpclass = lpq_prob_is_qp_class(p) != 0;
  if (s != nullptr) {
    bool keep = false;
    if (basis_method(method) && basis_method(s->method) && !qpclass) keep = true;
    if ((method == 1 || method == 2) && qpclass && (s->method == 1 || s->method == 2)) keep = true;
    if ((method == 4 || method == 11 || method == 14) && s->method == method) keep = true;
    if (keep) {
      reset_header(s, method);
      return 0;
    }
    prob_free_solution(env, p);
  }
  s = static_cast<solnrec *>(calloc(env, 1, sizeof(solnrec)));
  if (s == nullptr) return ZRVERR_NO_MEMORY;
  p->soln = s;
  reset_header(s, method);
  const lpdata *d = p->lp;
  int64_t m = d->rows, cc = d->colcap;
  int64_t cap1 = 2 * m + cc;
  if (cap1 > INT32_MAX) cap1 = INT32_MAX;
  splx_indexlist_init(&s->list1, static_cast<int32_t>(cap1));
  splx_indexlist_init(&s->list2, static_cast<int32_t>(m));
  uint64_t total = 0;
  int32_t q = 0;
  enum { NONE, BASIS, BAR, BARQ, XS } layout = NONE;
  if (basis_method(method)) {
    layout = BASIS;
    mem_size_add(&total, 7, sizeof(double), m, sizeof(double), 3 * m + cc, sizeof(double), m, sizeof(double), m,
                 sizeof(double), m, sizeof(double), m, sizeof(int32_t), m);
    mem_size_add1(&total, sizeof(int32_t), static_cast<uint64_t>(3 * m + cc));
  } else if (method == 4) {
    q = 0;  // no quadratic constraint carries a barrier vector yet
    layout = (q > 0 || lpq_prob_is_qcp_class(p)) ? BARQ : BAR;
    mem_size_add(&total, 4, sizeof(double), cc, sizeof(double), m, sizeof(double), m, sizeof(double), cc);
    if (layout == BARQ) mem_size_add1(&total, sizeof(packedvec), static_cast<uint64_t>(q));
  } else if (method == 11 || method == 13 || method == 14) {
    layout = XS;
    mem_size_add(&total, 2, sizeof(double), cc, sizeof(double), m);
  }
  if (layout == NONE) return 0;
  if (total == MEM_SIZE_FAILED || (s->block = alloc(env, total)) == nullptr) {
    prob_free_solution(env, p);
    return ZRVERR_NO_MEMORY;
  }
  auto *base = static_cast<char *>(s->block);
  // Zeroed: a factorization that repairs the starting basis reads the duals and reduced costs
  // before any run has computed them.
  std::memset(base, 0, total);
  uint64_t off = 0;
  auto carve = [&](uint64_t size, uint64_t count) -> void * {
    void *r = base + off;
    off += (size * count + 15) & ~uint64_t(15);
    return r;
  };
  if (layout == BASIS) {
    s->pi = static_cast<double *>(carve(8, m));
    s->dj = static_cast<double *>(carve(8, 3 * m + cc));
    s->value = static_cast<double *>(carve(8, m));
    s->cost = static_cast<double *>(carve(8, m));
    s->blo = static_cast<double *>(carve(8, m));
    s->bup = static_cast<double *>(carve(8, m));
    s->head = static_cast<int32_t *>(carve(4, m));
    s->cstat = static_cast<int32_t *>(carve(4, 3 * m + cc));
    charge(env, static_cast<uint64_t>(m));
  } else {
    s->x = static_cast<double *>(carve(8, cc));
    s->slack = static_cast<double *>(carve(8, m));
    if (layout != XS) {
      s->pi = static_cast<double *>(carve(8, m));
      s->dj = static_cast<double *>(carve(8, cc));
    }
    if (layout == BARQ && q > 0) {
      s->packed = static_cast<packedvec *>(carve(sizeof(packedvec), q));
      std::memset(s->packed, 0, sizeof(packedvec) * static_cast<size_t>(q));
      s->npacked = q;
    }
  }
  return 0;
}

int prob_simplex_work_init(localenv *env, lpproblem *p, int32_t listsize, double markowitz) {
  if (p == nullptr || p->lp == nullptr) return ZRVERR_NULL_POINTER;
  simplexwork *w = p->splx;
  if (w != nullptr && w->listsize == listsize) {
    if (param_int_or(env, PARAM_Advance, 0) <= 0) w->worktol = 1e-7;
  } else {
    prob_simplex_work_free(env, p);
    w = static_cast<simplexwork *>(calloc(env, 1, sizeof(simplexwork)));
    if (w == nullptr) return ZRVERR_NO_MEMORY;
    p->splx = w;
    const lpdata *d = p->lp;
    int64_t ls = listsize > 0 ? listsize : 1;
    w->worktol = 1e-7;
    w->startupmark = -1;
    w->marks = mem_env_calloc_array<int32_t>(env, d->basecols > 0 ? d->basecols : 1);
    w->rowarr = mem_env_alloc_array<double>(env, d->rows > 0 ? d->rows : 1);
    w->list_i1 = mem_env_alloc_array<int32_t>(env, ls);
    w->list_i2 = mem_env_alloc_array<int32_t>(env, ls);
    w->list_d1 = mem_env_alloc_array<double>(env, ls);
    w->list_d2 = mem_env_alloc_array<double>(env, ls);
    w->list_d3 = mem_env_alloc_array<double>(env, ls);
    w->list_i3 = mem_env_alloc_array<int32_t>(env, ls);
    if (!w->marks || !w->rowarr || !w->list_i1 || !w->list_i2 || !w->list_d1 || !w->list_d2 ||
        !w->list_d3 || !w->list_i3 || splx_sparsevec_alloc(env, &w->svec, d->rows) != 0) {
      prob_simplex_work_free(env, p);
      return ZRVERR_NO_MEMORY;
    }
  }
  w->listsize = listsize;
  w->keptnz = w->reset_l2 = w->reset_l3 = 0;
  w->reset_w1 = w->reset_w2 = w->reset_w3 = 0;
  w->objoffset = 0;
  w->entering = w->leaving = w->leavepos = w->reset_m4 = -1;
  w->reset_w4 = 0;
  for (int32_t &t : w->tail) t = 0;
  w->markowitz = markowitz;
  w->tol2 = 1e-8;
  w->svec.count = -1;
  w->leavetol = 0.0;
  w->lastshift = -1;
  w->adjust[0] = w->adjust[1] = 0;
  w->errdual = w->errprimal = 0.0;
  w->degsteps = 0;
  return 0;
}
