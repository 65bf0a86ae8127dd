// Releasing a problem in its fixed order, releasing single parts of it, and the start record.
#include <cstring>

#include "core/problem/cache.h"
#include "core/problem/construct.h"
#include "core/problem/handles.h"
#include "core/problem/link.h"
#include "core/problem/parts.h"
#include "core/problem/probrec.h"
#include "core/problem/scaling.h"
#include "core/problem/probquery.h"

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
  prob_part_free(env, p, PART_MIPMODEL);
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
  prob_part_free(env, p, PART_QCONSTRS);
  prob_part_free(env, p, PART_SIFT);
  prob_part_free(env, p, PART_QUADRATIC);
  release(env, &p->qobj);
  release(env, &p->objscale);
  prob_part_free(env, p, PART_BARRIER);
  if (envok) release_subproblem(env, &p->nodeqcp);
  release_subproblem(env, &p->indefqp);
  if (envok) prob_free_fixed_child(env, p);
  if (envok) release_subproblem(env, &p->nodelp);
  if (lpq_prob_is_valid(p)) release(env, &p->ctlink);
  // The MIP data go with all they hold: search record, shared record, priority order and starts.
  prob_part_free(env, p, PART_MIP);
  prob_part_free(env, p, PART_PRESOLVE);
  p->attachhead = p->attachtail = nullptr;
  p->attachstate = 0;
  prob_part_free(env, p, PART_ROWWISE);
  prob_part_free(env, p, PART_DUAL);
  prob_free_infeas_result(env, p);
  prob_part_free(env, p, PART_CONFLICT);
  prob_part_free(env, p, PART_PRIMAL);
  prob_part_free(env, p, PART_SIMPLEX);
  prob_part_free(env, p, PART_FACTOR);
  prob_part_free(env, p, PART_SOLUTION);
  prob_free_start(env, p);
  prob_free_protected(env, p);
  release(env, &p->locks);
  release(env, &p->kkt);
  prob_part_free(env, p, PART_FILTERS);
  prob_part_free(env, p, PART_POOL);
  anno_table_free(env, &p->longannos);
  anno_table_free(env, &p->dblannos);
  prob_part_free(env, p, PART_BENDERS);
  free_lpdata(env, p);
  if (flag != 0) {
    p->self = nullptr;
    prob_handle_unregister(p);
    release(env, pp);
  }
}

void prob_release_derived(localenv *env, lpproblem *p) {
  if (p == nullptr) return;
  prob_part_free(env, p, PART_SIFT);
  prob_part_free(env, p, PART_BARRIER);
  prob_free_fixed_child(env, p);
  prob_free_node_relaxation(env, p);
  prob_part_free(env, p, PART_PRESOLVE);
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
      !prob_part_ask(p, PART_MIP, PARTASK_MIP_SEARCH))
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
  prob_part_free(env, p, PART_PRESOLVE);
  prob_free_start(env, p);
}

void prob_clear_status(lpproblem *p) {
  if (lpq_prob_is_valid(p)) p->solstat = 0;
}

int prob_start_create(localenv *env, lpproblem *p) {
  if (p == nullptr) return ZRVERR_NULL_POINTER;
  prob_free_start(env, p);
  p->start = static_cast<startrec *>(calloc(env, 1, sizeof(startrec)));
  return p->start == nullptr ? ZRVERR_NO_MEMORY : 0;
}
