// The data-check hooks around the optimizers and the value checks: every stored number of the
// model is tested for magnitudes at the infinity bound, tiny nonzeros and values below a tolerance.
#include <cmath>
#include <cstdint>

#include "api/datacheck/datacheck.h"
#include "api/datacheck/dcinternal.h"
#include "api/warn/warn.h"
#include "lp/lusolve/lusolve.h"
#include "core/params/params.h"
#include "core/problem/cache.h"
#include "core/problem/probrec.h"
#include "core/queries/queries.h"
#include "mip/model/mipmodel.h"
#include "quadratic/qcp/qcp.h"

namespace {

constexpr int DATACHECK_ASSIST = 2;
constexpr double TINY = 1e-13;

// The codes of one part of the model and what it tests besides huge and tiny values.
struct valuerule {
  int huge;
  int tiny;
  int tolcode;          // 0: no tolerance test
  double tolerance;
  double exempt;        // a bound at its own infinity is no finding (0: none)
};

// Huge gets the huge code, otherwise tiny the tiny code; the tolerance is tested on its own, so a
// tiny value gets both and a huge one never the tolerance code.  NaN is neither.
void check_value(localenv *env, double v, const valuerule &r, int i0, int i1, int i2) {
  const warnindex idx = {{i0, i1, i2}};
  const double a = std::fabs(v);
  const bool huge = a >= DC_INFBOUND && !(r.exempt != 0 && v == r.exempt);
  if (huge) dc_report(env, r.huge, &idx);
  else if (v != 0 && a <= TINY) dc_report(env, r.tiny, &idx);
  if (!huge && r.tolcode != 0 && v != 0 && a <= r.tolerance) dc_report(env, r.tolcode, &idx);
}

// The problem the hooks look at: a fixed type stands for its fixed child, brought up to date.
using rowsetgetter = int (*)(localenv *, lpproblem *, int32_t *, int64_t *, double **, char **, int64_t **,
                             int32_t **, double **);
int extra_rows(localenv *env, lpproblem *lp, rowsetgetter get, const valuerule &rhsrule, const valuerule &entryrule);

lpproblem *checked_problem(localenv *env, lpproblem *lp, int *status) {
  lpproblem *child = nullptr;
  if (!lpq_prob_resolve_dup(lp, &child)) {
    *status = ZRVERR_NO_PROBLEM;
    return nullptr;
  }
  lpproblem *p = child != nullptr ? child : lp;
  *status = prob_refresh(env, p);
  return p;
}

} // namespace

void dc_report(localenv *env, int code, const void *args) {
  auto fn = reinterpret_cast<warnreporter>(env->gen->datawarncallback.func);
  if (fn == nullptr) return;
  const warnrecord rec = {code, args};
  fn(&env->head, &rec, static_cast<warnstate *>(env->gen->datawarncallback.handle));
}

dcmodel::~dcmodel() {
  mem_env_free(env, &obj);
  mem_env_free(env, &lb);
  mem_env_free(env, &ub);
  mem_env_free(env, &rhs);
  mem_env_free(env, &sense);
  mem_env_free(env, &cbeg);
  mem_env_free(env, &cind);
  mem_env_free(env, &cval);
}

bool dcmodel::fixed(int j) const { return std::fabs(ub[j] - lb[j]) < 1e-10; }

int dcmodel::load(lpproblem *lp) {
  int status = prob_refresh(env, lp);
  if (status != 0) return status;
  n = lpq_get_numcols(env, lp);
  m = lpq_get_numrows(env, lp);
  nz = lpq_get_numnz(env, lp, &status);
  if (status != 0) return status;
  ctype = lp->lp->ctype;
  // Sizes in 64 bits from counts the problem holds; one extra element keeps every block non-empty.
  const uint64_t un = uint64_t(n) + 1, um = uint64_t(m) + 1, unz = uint64_t(nz) + 1;
  obj = static_cast<double *>(mem_env_calloc(env, un, sizeof(double)));
  lb = static_cast<double *>(mem_env_calloc(env, un, sizeof(double)));
  ub = static_cast<double *>(mem_env_calloc(env, un, sizeof(double)));
  rhs = static_cast<double *>(mem_env_calloc(env, um, sizeof(double)));
  sense = static_cast<char *>(mem_env_calloc(env, um, sizeof(char)));
  cbeg = static_cast<int64_t *>(mem_env_calloc(env, un, sizeof(int64_t)));
  cind = static_cast<int *>(mem_env_calloc(env, unz, sizeof(int)));
  cval = static_cast<double *>(mem_env_calloc(env, unz, sizeof(double)));
  if (!obj || !lb || !ub || !rhs || !sense || !cbeg || !cind || !cval) return ZRVERR_NO_MEMORY;
  if (n > 0) {
    if ((status = lpq_get_obj(env, lp, obj, 0, n - 1)) != 0) return status;
    if ((status = lpq_get_lb(env, lp, lb, 0, n - 1)) != 0) return status;
    if ((status = lpq_get_ub(env, lp, ub, 0, n - 1)) != 0) return status;
    int64_t got = 0, surplus = 0;
    if (nz > 0 && (status = lpq_get_cols(env, lp, &got, cbeg, cind, cval, nz, &surplus, 0, n - 1)) != 0)
      return status;
    cbeg[n] = nz;
  }
  if (m > 0) {
    if ((status = lpq_get_rhs(env, lp, rhs, 0, m - 1)) != 0) return status;
    if ((status = lpq_get_sense(env, lp, sense, 0, m - 1)) != 0) return status;
  }
  return 0;
}

// A child environment takes a copy of its parent's parameter blocks, reporter slot included; only
// the environment that owns the reporter state counts as carrying the reporter.
bool api_datacheck_active(localenv *env) {
  if (env == nullptr || env->gen == nullptr || env->gen->datawarncallback.func == nullptr) return false;
  if (env->warnrep == nullptr || env->gen->datawarncallback.handle != env->warnrep) return false;
  int32_t level = 0;
  return param_get_int(env, PARAM_Read_DataCheck, &level) == 0 && level == DATACHECK_ASSIST;
}

int api_datacheck_before(localenv *env, lpproblem *lp) {
  dcticks dummy(env);
  if (!api_datacheck_active(env)) return 0;
  int status = 0;
  lpproblem *p = checked_problem(env, lp, &status);
  if (status != 0) return status;
  warn_state_reset(static_cast<warnstate *>(env->gen->datawarncallback.handle), p);
  using analysis = int (*)(localenv *, lpproblem *);
  static const analysis order[] = {datacheck_values,          datacheck_bigm,          datacheck_single_precision,
                                   datacheck_symmetry_chains, datacheck_scalable_rows, datacheck_coef_range};
  for (analysis a : order)
    if ((status = a(env, p)) != 0) break;
  return status;
}

int api_datacheck_after(localenv *env, lpproblem *lp) {
  dcticks dummy(env);
  if (!api_datacheck_active(env)) return 0;
  int status = 0;
  lpproblem *p = checked_problem(env, lp, &status);
  if (status != 0) return status;
  // Their statuses are ignored: a check without its data reports nothing. The MIP-gap check
  // joins once the MIP search keeps its bound.
  datacheck_kappa(env, p);
  return 0;
}

int datacheck_kappa(localenv *env, lpproblem *lp) {
  // A MIP's condition statistics are sampled by its search, which does not keep them yet.
  if (lpq_prob_is_mip(lp)) return 0;
  double kappa = -1;
  const int status = lpq_basis_condition_estimate(env, lp, &kappa);
  if (status != 0) return status;
  static const struct {
    double threshold;
    int code;
  } classes[] = {{1e14, 1035}, {1e10, 1034}, {1e7, 1033}};
  for (const auto &c : classes) {
    if (kappa > c.threshold) {
      const warnkappa rec = {1, 1, c.threshold};
      dc_report(env, c.code, &rec);
      break;
    }
  }
  return 0;
}

int datacheck_values(localenv *env, lpproblem *lp) {
  dcticks dummy(env);
  const int n = lpq_get_numcols(env, lp);
  const int m = lpq_get_numrows(env, lp);
  double *cv = static_cast<double *>(mem_env_calloc(env, uint64_t(n) + 1, sizeof(double)));
  double *rv = static_cast<double *>(mem_env_calloc(env, uint64_t(m) + 1, sizeof(double)));
  int64_t *rbeg = nullptr;
  int *rind = nullptr;
  double *rval = nullptr;
  int status = (cv == nullptr || rv == nullptr) ? ZRVERR_NO_MEMORY : 0;
  auto columns = [&](auto getter, const valuerule &r) {
    if (status != 0 || n <= 0) return;
    if ((status = getter(env, lp, cv, 0, n - 1)) != 0) return;
    for (int j = 0; j < n; ++j) check_value(env, cv[j], r, -1, -1, j);
  };
  columns(lpq_get_obj, valuerule{1001, 1002, 1044, 1e-6, 0});
  columns(lpq_get_lb, valuerule{1003, 1004, 0, 0, -DC_INFBOUND});
  columns(lpq_get_ub, valuerule{1005, 1006, 0, 0, DC_INFBOUND});
  if (status == 0 && m > 0 && (status = lpq_get_rhs(env, lp, rv, 0, m - 1)) == 0)
    for (int i = 0; i < m; ++i) check_value(env, rv[i], valuerule{1007, 1008, 1043, 1e-6, 0}, -1, i, -1);
  int64_t nz = 0;
  if (status == 0) nz = lpq_get_numnz(env, lp, &status);
  if (status == 0 && nz > 0 && m > 0) {
    rbeg = static_cast<int64_t *>(mem_env_calloc(env, uint64_t(m) + 1, sizeof(int64_t)));
    rind = static_cast<int *>(mem_env_calloc(env, uint64_t(nz), sizeof(int)));
    rval = static_cast<double *>(mem_env_calloc(env, uint64_t(nz), sizeof(double)));
    if (rbeg == nullptr || rind == nullptr || rval == nullptr) status = ZRVERR_NO_MEMORY;
    int64_t got = 0, surplus = 0;
    if (status == 0) status = lpq_get_rows(env, lp, &got, rbeg, rind, rval, nz, &surplus, 0, m - 1);
    if (status == 0) {
      rbeg[m] = got;
      for (int i = 0; i < m; ++i)
        for (int64_t k = rbeg[i]; k < rbeg[i + 1]; ++k)
          check_value(env, rval[k], valuerule{1009, 1010, 1045, 1e-9, 0}, -1, i, rind[k]);
    }
  }
  // The quadratic objective keeps no coefficients in this build: nothing to check there yet.
  if (status == 0) status = datacheck_qconstrs(env, lp);
  if (status == 0) status = datacheck_indicators(env, lp);
  if (status == 0) status = datacheck_lazy(env, lp);
  if (status == 0)
    status = extra_rows(env, lp, mipdata_usercuts_get, valuerule{1029, 1030, 0, 0, 0}, valuerule{1027, 1028, 0, 0, 0});
  mem_env_free(env, &rval);
  mem_env_free(env, &rind);
  mem_env_free(env, &rbeg);
  mem_env_free(env, &rv);
  mem_env_free(env, &cv);
  return status;
}

// Quadratic constraints are read from the problem's list directly, so no copy buffers are needed.
int datacheck_qconstrs(localenv *env, lpproblem *lp) {
  const qconstrlist *list = lp->qcons;
  if (list == nullptr || list->items == nullptr) return 0;
  const valuerule rhs{1013, 1014, 0, 0, 0}, lin{1015, 1016, 0, 0, 0}, quad{1017, 1018, 0, 0, 0};
  for (int q = 0; q < list->count; ++q) {
    const qconstr *c = list->items[q];
    if (c == nullptr) continue;
    check_value(env, c->rhs, rhs, -1, q, -1);
    for (int k = 0; k < c->nlin; ++k) check_value(env, c->linval[k], lin, -1, q, c->linind[k]);
    for (int k = 0; k < c->nquad; ++k) check_value(env, c->qval[k], quad, q, c->qrow[k], c->qcol[k]);
  }
  return 0;
}

namespace {

// A linear-part buffer of the indicator check: grows by exactly the shortfall a copy reports.
struct linbuffer {
  int32_t capacity = 0;
  mem_array<int32_t> ind;
  mem_array<double> val;
  explicit linbuffer(localenv *env) : ind(env), val(env) {}
  int resize(int64_t want) {
    if (want > INT32_MAX) return ZRVERR_NO_MEMORY;
    const int i = ind.resize(want), v = val.resize(want);
    if (i != 0 || v != 0) return ZRVERR_NO_MEMORY;
    capacity = int32_t(want);
    return 0;
  }
};

} // namespace

// One indicator constraint at a time through the copy, at most two copies each.
int datacheck_indicators(localenv *env, lpproblem *lp) {
  const int count = indicator_count(env, lp);
  if (count <= 0) return 0;
  linbuffer buf(env);
  int status = buf.resize(100);
  for (int i = 0; i < count && status == 0; ++i) {
    double rhs = 0;
    int32_t got = 0;
    for (int attempt = 0; attempt < 2 && status == 0; ++attempt) {
      int32_t nz = 0, surplus = 0;
      status = indicator_get(env, lp, nullptr, nullptr, &nz, &rhs, nullptr, buf.ind.get(), buf.val.get(), buf.capacity,
                             &surplus, nullptr, i);
      if (status == 0) {
        got = nz;
        break;
      }
      if (status != ZRVERR_ARRAY_TOO_SHORT) break;
      got = buf.capacity;  // what this copy delivered
      status = buf.resize(int64_t(buf.capacity) - surplus);
    }
    if (status != 0) break;
    check_value(env, rhs, valuerule{1021, 1022, 0, 0, 0}, -1, i, -1);
    for (int32_t k = 0; k < got; ++k) check_value(env, buf.val[k], valuerule{1019, 1020, 0, 0, 0}, -1, i, buf.ind[k]);
  }
  return status;
}

int datacheck_lazy(localenv *env, lpproblem *lp) {
  return extra_rows(env, lp, mipdata_lazy_get, valuerule{1025, 1026, 0, 0, 0}, valuerule{1023, 1024, 0, 0, 0});
}

namespace {

// Lazy constraints and user cuts come in one piece: all right-hand sides first, then the entries.
int extra_rows(localenv *env, lpproblem *lp, rowsetgetter get, const valuerule &rhsrule,
                         const valuerule &entryrule) {
  int32_t count = 0;
  int64_t nz = 0;
  double *rhs = nullptr, *val = nullptr;
  char *sense = nullptr;
  int64_t *begin = nullptr;
  int32_t *ind = nullptr;
  int status = get(env, lp, &count, &nz, &rhs, &sense, &begin, &ind, &val);
  if (status != 0 || count <= 0 || rhs == nullptr || begin == nullptr) return status;
  for (int32_t i = 0; i < count; ++i) check_value(env, rhs[i], rhsrule, -1, i, -1);
  for (int32_t i = 0; i < count; ++i)
    for (int64_t k = begin[i]; k < begin[i + 1]; ++k) check_value(env, val[k], entryrule, -1, i, ind[k]);
  return 0;
}

} // namespace
