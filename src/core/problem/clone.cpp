// Problem clones: the model copied into a new problem of the same environment through the public
// copy routines, with exactly the room its data need.
#include <cstring>

#include "core/params/params.h"
#include "core/problem/modify.h"
#include "core/problem/modintern.h"
#include "core/problem/names.h"
#include "core/problem/parts.h"
#include "core/problem/probquery.h"

using namespace probi;

namespace {

// The three growth parameters read, held at 0 while the data are copied, and restored on every
// path.
struct exactroom {
  localenv *env;
  int32_t rows, cols;
  int64_t nz;
  explicit exactroom(localenv *e) : env(e) {
    tickdummyguard quiet(env->ticks);  // parameter changes are no deterministic work
    rows = param_int_or(env, PARAM_h1046, 0);
    cols = param_int_or(env, PARAM_h1047, 0);
    nz = param_long_or(env, PARAM_h1048, 0);
    param_set_int(env, PARAM_h1046, 0);
    param_set_int(env, PARAM_h1047, 0);
    param_set_long(env, PARAM_h1048, 0);
  }
  ~exactroom() {
    tickdummyguard quiet(env->ticks);
    param_set_int(env, PARAM_h1046, rows);
    param_set_int(env, PARAM_h1047, cols);
    param_set_long(env, PARAM_h1048, nz);
  }
};

int copy_lpdata(localenv *env, lpproblem *dst, const lpproblem *src) {
  const lpdata *d = src->lp;
  exactroom guard(env);
  const bool cn = lpq_prob_has_colnames(src) && d->cols > 0, rn = lpq_prob_has_rownames(src) && d->rows > 0;
  int st = prob_copylp(env, dst, d->cols, d->rows, d->objsen, d->obj, d->rhs, d->sense, d->matbeg, d->matcnt,
                       d->matind, d->matval, d->lb, d->ub, d->range, cn ? d->colname : nullptr,
                       rn ? d->rowname : nullptr);
  if (st != 0) return st;
  dst->lp->objoffset = d->objoffset;
  return 0;
}


// MIP model parts and quadratic data: column types, special ordered sets, general constraints,
// lazy constraints and user cuts are copied. Quadratic constraints with entries have no copy
// routine in this build: such a source answers that the operation is not offered.
int copy_model_parts(localenv *env, lpproblem *dst, const lpproblem *src) {
  const lpdata *d = src->lp;
  if (prob_part_ask(src, PART_MIPMODEL, PARTASK_MIPMODEL_INDICATORS) > 0 ||
      prob_part_ask(src, PART_QCONSTRS, PARTASK_QCONSTRS_COUNT) > 0)
    return ZRVERR_UNSUPPORTED_OPERATION;
  int st = 0;
  if (d->ctype != nullptr && d->cols > 0) {
    char *ct = mem_env_alloc_array<char>(env, std::max(dst->lp->colcap, 1));
    if (ct == nullptr) return ZRVERR_NO_MEMORY;
    std::memcpy(ct, d->ctype, static_cast<size_t>(d->cols));
    if ((st = prob_set_ctype(env, dst, ct)) != 0) return st;
  }
  // Special ordered sets, general constraints, lazy constraints and user cuts, by their owner.
  if ((st = prob_part_copy(env, dst, src, PART_MIPMODEL)) != 0) return st;
  // The quadratic objective (and the record of its nonconvex terms) is copied by its owner.
  if ((st = prob_part_copy(env, dst, src, PART_QUADRATIC)) != 0) return st;
  return prob_part_copy(env, dst, src, PART_QCONSTRS);
}

lpproblem *fail(localenv *env, lpproblem **clone, int st, int *status) {
  prob_free(env, clone);
  if (status) *status = st;
  return nullptr;
}

// Own scale arrays for a clone of a scaled source (capacity entries, factors copied).
int copy_scaling(localenv *env, lpproblem *dst, const lpproblem *src) {
  const lpdata *s = src->lp;
  if (!lpq_prob_is_scaled(src)) return 0;
  lpdata *d = dst->lp;
  const int32_t rc = std::max(d->rowcap, 1), cc = std::max(d->colcap, 1);
  double *r = mem_env_alloc_array<double>(env, rc), *c = mem_env_alloc_array<double>(env, cc);
  if (r == nullptr || c == nullptr) {
    release(env, &r);
    release(env, &c);
    return ZRVERR_NO_MEMORY;
  }
  const int32_t nr = std::min(rc, s->rowcap), nc = std::min(cc, s->colcap);
  std::memcpy(r, s->rowscale_inuse, static_cast<size_t>(nr) * sizeof(double));
  std::memcpy(c, s->colscale_inuse, static_cast<size_t>(nc) * sizeof(double));
  for (int32_t i = nr; i < rc; ++i) r[i] = 1.0;
  for (int32_t j = nc; j < cc; ++j) c[j] = 1.0;
  d->rowscale = d->rowscale_inuse = r;
  d->colscale = d->colscale_inuse = c;
  d->scalestate = s->scalestate;
  charge(env, 2 * static_cast<uint64_t>(nr + nc));
  return 0;
}

}  // namespace

lpproblem *prob_clone_base(localenv *env, lpproblem *src, int *status) {
  int st = 0;
  lpproblem *c = prob_create_empty(env, &st, src->lp->name);
  if (c == nullptr) {
    if (status) *status = st != 0 ? st : ZRVERR_NO_MEMORY;
    return nullptr;
  }
  const lpdata *d = src->lp;
  if ((st = copy_lpdata(env, c, src)) != 0) return fail(env, &c, st, status);
  if ((st = prob_copyobjname(env, c, d->objname)) != 0) return fail(env, &c, st, status);
  if ((st = copy_model_parts(env, c, src)) != 0) return fail(env, &c, st, status);
  c->probtype = src->probtype;
  if (d->rowmap != nullptr) {
    lpdata *cd = c->lp;
    cd->colmap = mem_env_alloc_array<int32_t>(env, std::max(d->colswithranges, 1));
    cd->rowmap = mem_env_alloc_array<int32_t>(env, std::max(d->rows, 1));
    if (cd->colmap == nullptr || cd->rowmap == nullptr) return fail(env, &c, ZRVERR_NO_MEMORY, status);
    if (d->colmap != nullptr)
      std::memcpy(cd->colmap, d->colmap, static_cast<size_t>(d->colswithranges) * sizeof(int32_t));
    else
      std::memset(cd->colmap, 0xff, static_cast<size_t>(std::max(d->colswithranges, 1)) * sizeof(int32_t));
    std::memcpy(cd->rowmap, d->rowmap, static_cast<size_t>(d->rows) * sizeof(int32_t));
  }
  if (status) *status = 0;
  return c;
}

lpproblem *prob_clone(localenv *env, lpproblem *src, int *status) {
  int st = env_check(env, nullptr);
  lpproblem *q = src;  // replaced by the fixed-problem child for a fixed type
  if (st == 0 && !lpq_prob_resolve(src, &q)) st = ZRVERR_NO_PROBLEM;
  if (st == 0) st = prob_refresh(env, q);
  if (st != 0) {
    if (status) *status = st;
    return nullptr;
  }
  lpproblem *c = prob_clone_base(env, q, &st);
  if (c == nullptr) {
    if (status) *status = st;
    return nullptr;
  }
  if (lpq_prob_is_scaled(q)) {
    // The copied data are scaled: unscale them with the source's factors, borrowed only for this.
    lpdata *cd = c->lp;
    cd->rowscale = q->lp->rowscale_inuse;
    cd->colscale = q->lp->colscale_inuse;
    cd->rowscale_inuse = cd->rowscale;
    cd->colscale_inuse = cd->colscale;
    prob_drop_scaling(env, c);
    cd->rowscale = cd->colscale = cd->rowscale_inuse = cd->colscale_inuse = nullptr;
  }
  switch (c->probtype) {
    case PROBTYPE_NODELP: c->probtype = PROBTYPE_LP; break;
    case PROBTYPE_NODEQP: c->probtype = PROBTYPE_QP; break;
    case PROBTYPE_NODEQCP: c->probtype = PROBTYPE_QCP; break;
    default: break;
  }
  if (status) *status = 0;
  return c;
}

lpproblem *prob_clone_full(localenv *env, lpproblem *src, int *status) {
  int st = 0;
  lpproblem *c = prob_clone_base(env, src, &st);
  if (c == nullptr) {
    if (status) *status = st;
    return nullptr;
  }
  lpproblem *const subs[2] = {src->nodeqcp, src->indefqp};
  lpproblem **const slots[2] = {&c->nodeqcp, &c->indefqp};
  const char *const names[2] = {"nodeqcp", "indefqp"};
  for (int k = 0; k < 2; ++k) {
    if (subs[k] == nullptr) continue;
    *slots[k] = prob_create_empty(env, &st, names[k]);
    if (*slots[k] == nullptr) return fail(env, &c, st != 0 ? st : ZRVERR_NO_MEMORY, status);
  }
  for (int k = 0; k < 2; ++k)
    if (subs[k] != nullptr && (st = copy_lpdata(env, *slots[k], subs[k])) != 0) return fail(env, &c, st, status);
  if (src->indefqp != nullptr && src->indefqp->qobj != nullptr &&
      (st = copy_model_parts(env, c->indefqp, src->indefqp)) != 0)
    return fail(env, &c, st, status);
  if (src->nodeqcp != nullptr && src->nodeqcp->qcons != nullptr &&
      (st = copy_model_parts(env, c->nodeqcp, src->nodeqcp)) != 0)
    return fail(env, &c, st, status);
  if ((st = copy_scaling(env, c, src)) != 0) return fail(env, &c, st, status);
  for (int k = 0; k < 2; ++k)
    if (subs[k] != nullptr && (st = copy_scaling(env, *slots[k], subs[k])) != 0) return fail(env, &c, st, status);
  c->probtype = src->probtype;
  if (c->nodeqcp != nullptr) c->nodeqcp->probtype = PROBTYPE_NODEQCP;
  if (c->indefqp != nullptr) c->indefqp->probtype = PROBTYPE_NODEQP;
  c->attachstate = src->attachstate == 2 || src->attachstate == 4 ? src->attachstate : 0;
  if (status) *status = 0;
  return c;
}
