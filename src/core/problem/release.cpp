// Releasing a problem in its fixed order, releasing single parts of it, and the solution, start
// and simplex work records.
#include <cstring>

#include "barrier/barrier/barrier.h"
#include "core/problem/link.h"
#include "core/problem/problem.h"
#include "core/queries/queries.h"
#include "lp/dual/dual.h"
#include "lp/factor/factor.h"
#include "lp/primal/primal.h"
#include "mip/benders/benders.h"
#include "mip/model/mipmodel.h"
#include "mip/support/mipsup.h"
#include "presolve/presolve/presolve.h"

using namespace probi;

namespace {

// Releases a sub-problem with its record, then takes it off the object list.
void release_subproblem(localenv *env, lpproblem **sub) {
  lpproblem *q = *sub;
  if (q == nullptr) return;
  prob_release_all(env, sub, 1);
  if (env != nullptr) env_objlist_remove(env, OBJKIND_PROBLEM, q);
  *sub = nullptr;
}

void free_lpdata(localenv *env, lpproblem *p) {
  lpdata *d = p->lp;
  if (d == nullptr) return;
  if (lpq_prob_is_scaled(p)) prob_drop_scaling(env, p);
  d->rowscale_inuse = nullptr;
  d->colscale_inuse = nullptr;
  release(env, &d->rowscale);
  release(env, &d->colscale);
  d->scalestate = -1;
  release(env, &d->slackcoef);
  release(env, &d->slackrow);
  release(env, &d->matend);
  prob_cache_free(env, &d->cache);
  release(env, &d->objname);
  release(env, &d->name);
  release(env, &d->obj);
  release(env, &d->rhs);
  release(env, &d->sense);
  release(env, &d->matbeg);
  release(env, &d->matcnt);
  release(env, &d->matind);
  release(env, &d->matval);
  release(env, &d->lb);
  release(env, &d->ub);
  release(env, &d->range);
  release(env, &d->colname);
  release(env, &d->colnamestore);
  release(env, &d->rowname);
  release(env, &d->rownamestore);
  release(env, &d->altlb);
  release(env, &d->altub);
  prob_free_mip_parts(env, p);
  release(env, &d->rowmap);
  release(env, &d->colmap);
  release(env, &p->lp);
}

}  // namespace

void prob_free_mip_parts(localenv *env, lpproblem *p) {
  lpdata *d = p->lp;
  mipsup_sos_free(env, &d->sos);
  genconstr_store_free(env, &d->gencons);
  release(env, &d->indicators);
  mipdata_usercuts_free(env, p);
  mipdata_lazy_free_keep(env, p);
  release(env, &d->ctype);
  d->nnoncont = 0;
}

void prob_free(localenv *env, lpproblem **pp) {
  if (pp == nullptr || *pp == nullptr) return;
  lpproblem *p = *pp;
  prob_release_all(env, pp, 1);
  env_objlist_remove(env, OBJKIND_PROBLEM, p);
  *pp = nullptr;
}

void prob_release_all(localenv *env, lpproblem **pp, int flag) {
  if (pp == nullptr || *pp == nullptr) return;
  lpproblem *p = *pp;
  bool envok = lpq_env_is_valid(env) != 0;
  // Records of modules that are not built yet are released as single blocks: nothing creates
  // them so far, and their owners replace these lines with their free routines.
  release(env, &p->qcons);
  sift_state_free(env, p);
  release(env, &p->qobj);
  release(env, &p->objscale);
  bar_free_probdata(env, p);
  if (envok) release_subproblem(env, &p->nodeqcp);
  release_subproblem(env, &p->indefqp);
  if (envok) prob_free_fixed_child(env, p);
  if (envok) release_subproblem(env, &p->nodelp);
  if (lpq_prob_is_valid(p)) release(env, &p->ctlink);
  // The MIP data go with all they hold: search record, shared record, priority order and starts.
  mipsup_free_mipdata_parts(env, p, 0);
  presolve_free(env, p);
  p->attachhead = p->attachtail = nullptr;
  p->attachstate = 0;
  primal_rowwise_free(env, p);
  dual_state_free(env, p);
  prob_free_infeas_result(env, p);
  dual_workarray_free(env, &p->dualwork);
  primal_state_free(env, p);
  release(env, &p->qpwork);
  prob_simplex_work_free(env, p);
  if (p->factor != nullptr) {
    const auto *flags = reinterpret_cast<const int32_t *>(p->factor);
    if (flags[0] != 0 && flags[1] != 0)
      factor_free_v4(env, p);
    else if (flags[1] != 0)
      factor_free_v2(env, p);
    else if (flags[0] != 0)
      factor_free_v3(env, p);
    else
      factor_free_v1(env, p);
  }
  prob_free_solution(env, p);
  prob_free_start(env, p);
  prob_free_protected(env, p);
  release(env, &p->locks);
  release(env, &p->kkt);
  solnfilterset_free(env, &p->filters);
  solnpool_free(env, &p->pool);
  anno_table_free(env, &p->longannos);
  anno_table_free(env, &p->dblannos);
  benders_free_record(env, &p->benders);
  free_lpdata(env, p);
  if (flag != 0) {
    p->self = nullptr;
    release(env, pp);
  }
}

void prob_release_derived(localenv *env, lpproblem *p) {
  if (p == nullptr) return;
  sift_state_free(env, p);
  bar_free_probdata(env, p);
  prob_free_fixed_child(env, p);
  prob_free_node_relaxation(env, p);
  presolve_free(env, p);
}

void prob_free_node_relaxation(localenv *env, lpproblem *p) {
  if (!lpq_env_is_valid(env) || p == nullptr) return;
  release_subproblem(env, &p->nodelp);
}

void prob_free_node_qcp(localenv *env, lpproblem *p) {
  if (p == nullptr) return;
  release_subproblem(env, &p->nodeqcp);
}

void prob_free_indef_qp(localenv *env, lpproblem *p) {
  if (p == nullptr) return;
  release_subproblem(env, &p->indefqp);
}

void prob_free_fixed_child(localenv *env, lpproblem *p) {
  if (!lpq_env_is_valid(env) || p == nullptr || p->fixedchild == nullptr) return;
  lpproblem *child = p->fixedchild;
  // Keep the child's start when the problem has none and no MIP search owns one.
  if (lpq_prob_is_valid(p) && p->start == nullptr && child->start != nullptr &&
      (p->mip == nullptr || *reinterpret_cast<void *const *>(p->mip) == nullptr))
    lpq_copy_start_record(env, child, p);
  release_subproblem(env, &p->fixedchild);
}

void prob_free_maps(localenv *env, lpproblem *p) {
  if (p == nullptr || p->lp == nullptr) return;
  release(env, &p->lp->rowmap);
  release(env, &p->lp->colmap);
}

void prob_free_colends(localenv *env, lpproblem *p) {
  if (p == nullptr || p->lp == nullptr) return;
  release(env, &p->lp->matend);
}

void prob_free_infeas_result(localenv *env, lpproblem *p) {
  if (p == nullptr || p->infeas == nullptr) return;
  for (void *&a : p->infeas->arrays) release(env, &a);
  release(env, &p->infeas);
}

void prob_free_protected(localenv *env, lpproblem *p) {
  if (p == nullptr || p->protect == nullptr) return;
  release(env, &p->protect->cols);
  release(env, &p->protect);
}

void prob_free_solution(localenv *env, lpproblem *p) {
  if (p == nullptr || p->soln == nullptr) return;
  solnrec *s = p->soln;
  indexlist_free(env, &s->list2);
  indexlist_free(env, &s->list1);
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

void prob_free_start(localenv *env, lpproblem *p) {
  if (p == nullptr || p->start == nullptr) return;
  startrec *s = p->start;
  release(env, &s->cstat);
  release(env, &s->rstat);
  release(env, &s->x);
  release(env, &s->slack);
  release(env, &s->dj);
  release(env, &s->pi);
  for (double *&nrm : s->pnorms) release(env, &nrm);
  release(env, &s->cnorms);
  release(env, &s->rnorms);
  release(env, &s->rowdbl);
  release(env, &s->rowint);
  release(env, &p->start);
}

void prob_free_presolve_and_start(localenv *env, lpproblem *p) {
  if (p == nullptr) return;
  presolve_free(env, p);
  prob_free_start(env, p);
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
  release(env, &w->colclass);
  release(env, &w->rowarr);
  release(env, &w->saveidx);
  release(env, &w->save1);
  release(env, &w->save2);
  release(env, &w->save3);
  splx_sparsevec_free(env, &w->svec);
  release(env, &p->splx);
}

void prob_clear_status(lpproblem *p) {
  if (lpq_prob_is_valid(p)) p->solstat = 0;
}

void prob_clear_solution_valid(lpproblem *p) {
  if (p != nullptr && p->soln != nullptr) p->soln->basicdata = 0;
}

void prob_clear_solution_present(lpproblem *p) {
  if (p != nullptr && p->soln != nullptr) p->soln->present = 0;
}

void prob_simplex_work_clear_a(lpproblem *p) {
  if (p != nullptr && p->splx != nullptr) p->splx->savedidx = 0;
}

void prob_simplex_work_clear_b(lpproblem *p) {
  if (p != nullptr && p->splx != nullptr) p->splx->fixedout = 0;
}

namespace {

bool basis_method(int32_t m) { return m == 1 || m == 2 || (m >= 8 && m <= 10); }

void reset_header(solnrec *s, int32_t method) {
  s->method = method;
  s->status = 0;
  s->word_a = s->word_b = 0;
  for (int64_t &c : s->counters) c = 0;
  s->word_c = -1;
  s->objval = s->dbl_b = s->dbl_c = s->dbl_d = 0;
  s->word_d = 0;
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
  if (indexlist_init(env, &s->list1, static_cast<int32_t>(cap1)) != 0 ||
      indexlist_init(env, &s->list2, static_cast<int32_t>(m)) != 0) {
    prob_free_solution(env, p);
    return ZRVERR_NO_MEMORY;
  }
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
    std::memset(s->value, 0, static_cast<size_t>(m) * 8);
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

int prob_start_create(localenv *env, lpproblem *p) {
  if (p == nullptr) return ZRVERR_NULL_POINTER;
  prob_free_start(env, p);
  p->start = static_cast<startrec *>(calloc(env, 1, sizeof(startrec)));
  return p->start == nullptr ? ZRVERR_NO_MEMORY : 0;
}

int prob_simplex_work_init(localenv *env, lpproblem *p, int32_t listsize, double markowitz) {
  if (p == nullptr || p->lp == nullptr) return ZRVERR_NULL_POINTER;
  simplexwork *w = p->splx;
  if (w != nullptr && w->listsize == listsize) {
    if (param_int(env, 1001) <= 0) w->worktol = 1e-7;
  } else {
    prob_simplex_work_free(env, p);
    w = static_cast<simplexwork *>(calloc(env, 1, sizeof(simplexwork)));
    if (w == nullptr) return ZRVERR_NO_MEMORY;
    p->splx = w;
    const lpdata *d = p->lp;
    int64_t ls = listsize > 0 ? listsize : 1;
    w->worktol = 1e-7;
    w->colclass = alloc_array<int32_t>(env, d->basecols > 0 ? d->basecols : 1);
    w->rowarr = alloc_array<double>(env, d->rows > 0 ? d->rows : 1);
    w->list_i1 = alloc_array<int32_t>(env, ls);
    w->list_i2 = alloc_array<int32_t>(env, ls);
    w->list_d1 = alloc_array<double>(env, ls);
    w->list_d2 = alloc_array<double>(env, ls);
    w->list_d3 = alloc_array<double>(env, ls);
    w->list_i3 = alloc_array<int32_t>(env, ls);
    if (!w->colclass || !w->rowarr || !w->list_i1 || !w->list_i2 || !w->list_d1 || !w->list_d2 ||
        !w->list_d3 || !w->list_i3 || splx_sparsevec_alloc(env, &w->svec, d->rows) != 0) {
      prob_simplex_work_free(env, p);
      return ZRVERR_NO_MEMORY;
    }
  }
  w->listsize = listsize;
  w->reset_l1 = w->reset_l2 = w->reset_l3 = 0;
  w->reset_w1 = w->reset_w2 = w->reset_w3 = 0;
  w->fixedobj = 0;
  w->reset_m1 = w->reset_m2 = w->reset_m3 = w->reset_m4 = -1;
  w->reset_w4 = 0;
  for (int32_t &t : w->tail) t = 0;
  w->markowitz = markowitz;
  w->tol2 = 1e-8;
  w->svec.count = -1;
  return 0;
}
