// Making the presolve record of a problem: snapshot of the settings, the working copy of the LP
// in presolve form (ranged rows as equalities with their range columns), the arena.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/env/env.h"
#include "core/params/params.h"
#include "core/problem/cache.h"
#include "core/problem/construct.h"
#include "core/problem/probrec.h"
#include "core/queries/queries.h"
#include "presolve/presolve/presolve.h"

namespace {

constexpr int32_t MAX_SPAN = 2100000000;

void take_snapshot(localenv *env, presolverec *pr) {
  presolvesnapshot &s = pr->snap;
  s.presolve = param_int_or(env, PARAM_Preprocessing_Presolve, 1);
  s.numpass = param_int_or(env, PARAM_Preprocessing_NumPass, -1);
  s.aggregator = param_int_or(env, PARAM_Preprocessing_Aggregator, -1);
  s.dependency = param_int_or(env, PARAM_Preprocessing_Dependency, -1);
  s.fill = param_long_or(env, PARAM_Preprocessing_Fill, 10);
  s.dual = param_int_or(env, PARAM_Preprocessing_Dual, 0);
  s.reduce = param_int_or(env, PARAM_Preprocessing_Reduce, 3);
  s.linear = param_int_or(env, PARAM_Preprocessing_Linear, 1);
  s.h3031 = param_double_or(env, PARAM_h3031, 0.0);
  s.h1126 = param_int_or(env, PARAM_h1126, 1);
  s.qtolin = param_int_or(env, PARAM_Preprocessing_QToLin, -1);
  s.target = param_int_or(env, PARAM_OptimalityTarget, 0);
  s.h1125 = param_int_or(env, PARAM_h1125, 0);
  s.boundstrength = param_int_or(env, PARAM_Preprocessing_BoundStrength, -1);
  s.h1071 = param_int_or(env, PARAM_h1071, 1);
  s.h1042 = param_int_or(env, PARAM_h1042, 0);
}

// Owned copies of a name array; `extra` names are made by `make` after the copied ones.
template <class F>
int copy_names(localenv *env, char **src, int32_t n, int32_t total, char ***outnames, char **outstore,
               int64_t *outsize, F make) {
  if (src == nullptr) return 0;
  uint64_t size = 0, extra = 0;
  for (int32_t i = 0; i < n; ++i) {
    if (__builtin_add_overflow(size, std::strlen(src[i] != nullptr ? src[i] : "") + 1, &size)) return ZRVERR_LIMITS_TOO_BIG;
  }
  if (__builtin_mul_overflow(static_cast<uint64_t>(total - n), uint64_t{24}, &extra) || __builtin_add_overflow(size, extra, &size)) return ZRVERR_LIMITS_TOO_BIG;
  char **names = mem_env_alloc_array<char *>(env, total > 0 ? total : 1);
  char *store = mem_env_alloc_array<char>(env, static_cast<int64_t>(size > 0 ? size : 1));
  if (names == nullptr || store == nullptr) {
    mem_env_free(env, &names);
    mem_env_free(env, &store);
    return ZRVERR_NO_MEMORY;
  }
  char *p = store;
  for (int32_t i = 0; i < n; ++i) {
    const char *s = src[i] != nullptr ? src[i] : "";
    size_t len = std::strlen(s) + 1;
    std::memcpy(p, s, len);
    names[i] = p;
    p += len;
  }
  for (int32_t i = n; i < total; ++i) {
    names[i] = p;
    p += make(i, p) + 1;
  }
  *outnames = names;
  *outstore = store;
  *outsize = static_cast<int64_t>(size);
  return 0;
}

int fill_record(localenv *env, lpproblem *lp, presolverec *pr) {
  const lpdata *d = lp->lp;
  tickcounter *tc = tick_env_counter(env);
  const int32_t m = pr->rows, n = pr->cols;
  for (int32_t i = 0; i < m; ++i) {
    pr->rhs[i] = d->rhs[i];
    pr->rowcnt[i] = 0;
    pr->rowstat[i] = 0;
    char s = d->sense[i];
    pr->sense[i] = s == 'R' ? 'E' : s;
    pr->nsenses[s == 'E' ? 0 : s == 'L' ? 1 : s == 'G' ? 2 : 3]++;
  }
  for (int32_t j = 0; j < n; ++j) {
    pr->lb[j] = d->lb[j];
    pr->ub[j] = d->ub[j];
    pr->obj[j] = d->obj[j];
    pr->colstat[j] = 0;
  }
  if (pr->ctype != nullptr) {
    for (int32_t j = 0; j < n; ++j) {
      char t = j < pr->structcols ? d->ctype[j] : 'C';
      pr->ctype[j] = t;
      if (t == 'B') {
        pr->ntypes[0]++;
        if (pr->lb[j] < 0) pr->lb[j] = 0;
        if (pr->ub[j] > 1) pr->ub[j] = 1;
      } else if (t == 'I') {
        pr->ntypes[1]++;
      } else {
        pr->ntypes[2]++;
      }
      if (t != 'C' && t != 'S') {
        if (pr->lb[j] > -PROB_INFBOUND) pr->lb[j] = std::ceil(pr->lb[j] - pr->inttol);
        if (pr->ub[j] < PROB_INFBOUND) pr->ub[j] = std::floor(pr->ub[j] + pr->inttol);
      }
    }
  } else {
    pr->ntypes[2] = pr->structcols;
  }
  int64_t pos = 0;
  for (int32_t j = 0; j < n; ++j) {
    pr->colbeg[j] = pos;
    const int64_t b = d->matbeg[j], e = b + d->matcnt[j];
    for (int64_t t = b; t < e; ++t) {
      const double a = d->matval[t];
      const int32_t r = d->matind[t];
      if (std::fabs(a) <= 1e-13 || r < 0 || r >= m || pr->rowstat[r] < 0) continue;
      pr->rowind[pos] = r;
      pr->coef[pos++] = a;
      pr->rowcnt[r]++;
    }
    if (pos - pr->colbeg[j] > MAX_SPAN) return ZRVERR_LIMITS_TOO_BIG;
    pr->colend[j] = pos;
    pr->collen[j] = static_cast<int32_t>(pos - pr->colbeg[j]);
    pr->colcnt[j] = pr->collen[j];
  }
  pr->colbeg[n] = pos;
  tick_charge(tc, 5 * static_cast<uint64_t>(pos) + 9 * static_cast<uint64_t>(n) + 3 * static_cast<uint64_t>(m));
  presolve_build_rowwise(m, n, pr->rowcnt, pr->colbeg, pr->colend, pr->rowind, 1e-13, pr->coef, pr->rowbeg,
                         pr->rowend, pr->colind, pr->rowval, tc);
  int st = copy_names(env, d->colname, pr->structcols, n, &pr->colname, &pr->colnamestore, &pr->colnamesize,
                      [&](int32_t j, char *p) {
                        int32_t row = pr->collen[j] > 0 ? pr->rowind[pr->colbeg[j]] : j;
                        return std::snprintf(p, 24, "Rg%lld", static_cast<long long>(row));
                      });
  if (st == 0)
    st = copy_names(env, d->rowname, m, m, &pr->rowname, &pr->rownamestore, &pr->rownamesize,
                    [](int32_t, char *) { return 0; });
  return st;
}

int alloc_arena(localenv *env, presolverec *pr) {
  double f = param_double_or(env, PARAM_h1045, 0.1);
  if (!(f >= 0.001)) f = 0.001;
  if (f > 1) f = 1;
  reductionarena &a = pr->arena;
  a.recs_per_block = static_cast<int32_t>((static_cast<double>(pr->rows) + pr->cols) * f) + 1;
  a.vals_per_block = static_cast<int64_t>(static_cast<double>(pr->entrycount) * f) + 8;
  a.inds_per_block = a.vals_per_block;
  // Blocks of these sizes are made by the first push that needs one.
  return 0;
}

}  // namespace

int presolve_build_record(localenv *env, lpproblem *lp, int method, int mode, int) {
  if (!lpq_prob_is_valid(lp)) return ZRVERR_NO_PROBLEM;
  presolve_free(env, lp);
  if (lp->presolve != nullptr) return ZRVERR_UNSUPPORTED_OPERATION;  // protected record
  // Quadratic objectives and constraints, general and indicator constraints and semi-continuous
  // columns need the QP, QCP and big-M rewrites of the working copy, which are not available.
  if (lpq_prob_is_qp_class(lp) || lpq_prob_is_qcp_class(lp)) return ZRVERR_UNSUPPORTED_OPERATION;
  int st = prob_refresh(env, lp);
  if (st != 0) return st;
  const lpdata *d = lp->lp;
  if (d->gencons != nullptr || d->indicators != nullptr || d->sos != nullptr) return ZRVERR_UNSUPPORTED_OPERATION;
  if (d->ctype != nullptr) {
    for (int32_t j = 0; j < d->cols; ++j)
      if (d->ctype[j] == 'S' || d->ctype[j] == 'N') return ZRVERR_UNSUPPORTED_OPERATION;
  }
  presolverec *pr = mem_env_calloc_array<presolverec>(env, 1);
  if (pr == nullptr) return ZRVERR_NO_MEMORY;
  lp->presolve = pr;
  clock_timer_start(env, &pr->timer);
  pr->masks[0] = static_cast<uint64_t>(param_long_or(env, PARAM_h1145, 0));
  pr->masks[1] = static_cast<uint64_t>(param_long_or(env, PARAM_h2189, 0));
  pr->masks[2] = static_cast<uint64_t>(param_long_or(env, PARAM_h2200, 0));
  const bool mip = d->ctype != nullptr && lpq_prob_is_mip(lp);
  pr->dualsunavail = mip ? 1 : 0;
  pr->mode = mode;
  pr->method = method;
  take_snapshot(env, pr);
  pr->origin = lp->owner == lp ? 0 : 1;
  pr->split = 0;
  if (pr->snap.linear != 0) pr->split = param_int_or(env, PARAM_h1079, 0);
  if (mip || method == 13 || (pr->snap.dual == 0 && method != 1 && method != 2 && method != 4))
    pr->dualform = -1;
  else
    pr->dualform = pr->snap.dual;
  const int32_t m = d->rows, n = d->colswithranges;
  pr->rows = m;
  pr->probrows = m;
  pr->structcols = d->cols;
  pr->cols = n;
  pr->probcols = n;
  pr->state = pr->split == 0 && pr->snap.presolve != 0 && !mip && n == d->cols && lp->probtype != PROBTYPE_NODELP &&
                      (pr->snap.reduce == 1 || pr->snap.reduce == 2) && pr->dualform != 1
                  ? 1
                  : 0;
  pr->passlimit = PARAM_INT_INF;
  pr->rowcap = m > 1 ? m : 1;
  pr->colcap = n > 1 ? n : 1;
  pr->mipmode = mip ? 1 : 0;
  pr->feastol = param_double_or(env, PARAM_Simplex_Tolerances_Feasibility, 1e-6);
  pr->opttol = param_double_or(env, PARAM_Simplex_Tolerances_Optimality, 1e-6);
  pr->inttol = mip ? std::fmax(1e-10, param_double_or(env, PARAM_MIP_Tolerances_Integrality, 1e-5)) : 0.0;
  pr->problb = d->lb;
  pr->probub = d->ub;
  pr->objconst = d->objoffset;
  pr->objsense = d->objsen < 0 ? -1.0 : 1.0;
  int64_t nz = 0;
  for (int32_t j = 0; j < n; ++j) nz += d->matcnt[j];
  if (nz < 0) return ZRVERR_LIMITS_TOO_BIG;
  pr->entrycount = nz;
  pr->nzcap = nz > 0 ? nz : 1;
  const int32_t rc = pr->rowcap, cc = pr->colcap;
  pr->colbeg = mem_env_alloc_array<int64_t>(env, static_cast<int64_t>(cc) + 1);
  pr->colend = mem_env_alloc_array<int64_t>(env, cc);
  pr->collen = mem_env_alloc_array<int32_t>(env, cc);
  pr->rhs = mem_env_alloc_array<double>(env, rc);
  pr->obj = mem_env_alloc_array<double>(env, cc);
  pr->sense = mem_env_alloc_array<char>(env, rc);
  pr->colstat = mem_env_alloc_array<int32_t>(env, cc);
  pr->lb = mem_env_alloc_array<double>(env, cc);
  pr->ub = mem_env_alloc_array<double>(env, cc);
  pr->rowstat = mem_env_alloc_array<int32_t>(env, rc);
  pr->rowbeg = mem_env_alloc_array<int64_t>(env, static_cast<int64_t>(rc) + 1);
  pr->rowend = mem_env_alloc_array<int64_t>(env, rc);
  pr->rowcnt = mem_env_alloc_array<int32_t>(env, rc);
  pr->colcnt = mem_env_alloc_array<int32_t>(env, cc);
  pr->maxact = mem_env_alloc_array<double>(env, rc);
  pr->minact = mem_env_alloc_array<double>(env, rc);
  pr->maxinf = mem_env_alloc_array<int32_t>(env, rc);
  pr->mininf = mem_env_alloc_array<int32_t>(env, rc);
  pr->rowind = mem_env_alloc_array<int32_t>(env, pr->nzcap);
  pr->coef = mem_env_alloc_array<double>(env, pr->nzcap);
  pr->colind = mem_env_alloc_array<int32_t>(env, pr->nzcap);
  pr->rowval = mem_env_alloc_array<double>(env, pr->nzcap);
  if (mip) pr->ctype = mem_env_alloc_array<char>(env, cc);
  if (pr->colbeg == nullptr || pr->colend == nullptr || pr->collen == nullptr || pr->rhs == nullptr ||
      pr->obj == nullptr || pr->sense == nullptr || pr->colstat == nullptr || pr->lb == nullptr ||
      pr->ub == nullptr || pr->rowstat == nullptr || pr->rowbeg == nullptr || pr->rowend == nullptr ||
      pr->rowcnt == nullptr || pr->colcnt == nullptr || pr->maxact == nullptr || pr->minact == nullptr ||
      pr->maxinf == nullptr || pr->mininf == nullptr || pr->rowind == nullptr || pr->coef == nullptr ||
      pr->colind == nullptr || pr->rowval == nullptr || (mip && pr->ctype == nullptr))
    return ZRVERR_NO_MEMORY;
  st = alloc_arena(env, pr);
  if (st == 0) st = fill_record(env, lp, pr);
  return st;
}
