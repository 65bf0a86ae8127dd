// The factorization's entry table and the small shared helpers of the simplex support code.
#include "lp/splx/splx.h"

#include <cstring>

#include "core/env/env.h"
#include "core/env/memory.h"
#include "core/env/status.h"
#include "core/problem/probrec.h"
#include "io/stream/stream.h"

namespace {

int no_factor(localenv *, lpproblem *, double *, int, double *, double) { return ZRVERR_UNSUPPORTED_OPERATION; }
int no_btran(localenv *, lpproblem *, double *, tickcounter *) { return ZRVERR_UNSUPPORTED_OPERATION; }
// Row pos of the basis inverse by a dense solve of the unit row, until the factor brings a sparse
// one of its own.
int dense_btran_unit(localenv *env, lpproblem *p, packedvec *out, int32_t pos, tickcounter *tc) {
  const int32_t m = p->lp->rows;
  if (pos < 0 || pos >= m) return ZRVERR_INDEX_RANGE;
  mem_array<double> y(env, m);
  if (!y) return ZRVERR_NO_MEMORY;
  std::memset(y.get(), 0, static_cast<size_t>(m) * sizeof(double));
  y[pos] = 1.0;
  const int st = splx_factor_ops()->btran(env, p, y.get(), tc);
  if (st != 0) return st;
  out->count = 0;
  for (int32_t i = 0; i < m; ++i)
    if (y[i] != 0.0) splx_packedvec_push(out, i, y[i]);
  splx_charge(tc, 2 * int64_t{m});
  return 0;
}

int no_ftran(localenv *, lpproblem *, double *, tickcounter *) { return ZRVERR_UNSUPPORTED_OPERATION; }
int no_estimate(lpproblem *, const double *, double *, tickcounter *) { return ZRVERR_UNSUPPORTED_OPERATION; }
int no_switch(localenv *, lpproblem *) { return ZRVERR_UNSUPPORTED_OPERATION; }
int not_extended(const lpproblem *) { return 0; }
void no_sizes(const lpproblem *, int64_t *first, int64_t *second) { *first = *second = 0; }

int no_ftran_packed(localenv *, lpproblem *, sparsevec *, const packedvec *, tickcounter *) {
  return ZRVERR_UNSUPPORTED_OPERATION;
}
int no_check(lpproblem *, int, int *status, tickcounter *, double) {
  *status = ZRVERR_UNSUPPORTED_OPERATION;
  return *status;
}
int no_update(localenv *, lpproblem *) { return ZRVERR_UNSUPPORTED_OPERATION; }
int32_t no_updates(const lpproblem *) { return 0; }
int no_btran_sparse(localenv *, lpproblem *, packedvec *, const packedvec *, tickcounter *) {
  return ZRVERR_UNSUPPORTED_OPERATION;
}
int no_ftran_pair(localenv *, lpproblem *, sparsevec *, const packedvec *, double *, const packedvec *,
                  tickcounter *) {
  return ZRVERR_UNSUPPORTED_OPERATION;
}
int no_btran_pair(localenv *, lpproblem *, packedvec *, int32_t, double *, const sparsevec *, tickcounter *) {
  return ZRVERR_UNSUPPORTED_OPERATION;
}
int no_row_add(localenv *, lpproblem *, double *, int32_t, double, tickcounter *) {
  return ZRVERR_UNSUPPORTED_OPERATION;
}
int no_spike_counted(localenv *, lpproblem *, sparsevec *, const packedvec *, uint64_t *, tickcounter *) {
  return ZRVERR_UNSUPPORTED_OPERATION;
}
int no_pair_counted(localenv *, lpproblem *, sparsevec *, const packedvec *, double *, const packedvec *,
                    uint64_t *, uint64_t *, tickcounter *) {
  return ZRVERR_UNSUPPORTED_OPERATION;
}
int no_pair_btran_counted(localenv *, lpproblem *, packedvec *, int32_t, double *, const sparsevec *, uint64_t *,
                          uint64_t *, tickcounter *) {
  return ZRVERR_UNSUPPORTED_OPERATION;
}
int no_unit_counted(localenv *, lpproblem *, packedvec *, int32_t, uint64_t *, tickcounter *) {
  return ZRVERR_UNSUPPORTED_OPERATION;
}
int no_pair_rows(localenv *, lpproblem *, sparsevec *, const packedvec *, double *, int, tickcounter *) {
  return ZRVERR_UNSUPPORTED_OPERATION;
}

// Until the factorization installs its entries, the solves answer "unsupported operation"; the
// unit-row solve falls back on the dense solve.
constexpr splxfactorops kDefaultOps = {no_factor,  no_btran,        dense_btran_unit, no_ftran,
                                       no_estimate, no_switch,      not_extended,    no_sizes,
                                       no_ftran_packed, no_ftran_packed, no_check, no_update,
                                       no_updates, no_btran_sparse, no_ftran_pair, no_btran_pair,
                                       no_row_add, no_spike_counted, no_pair_counted,
                                       no_pair_btran_counted, no_unit_counted, no_pair_rows};
const splxfactorops *g_ops = &kDefaultOps;

}  // namespace

namespace {

double stored_objective(lpproblem *p, int, int32_t, tickcounter *) { return p->soln->objval; }
double stored_objective_c(const lpproblem *p, int32_t, int32_t, tickcounter *) { return p->soln->objval; }
int no_side(localenv *, lpproblem *) { return ZRVERR_UNSUPPORTED_OPERATION; }
void no_refresh(lpproblem *, int32_t) {}

splxsideops g_side = {stored_objective, no_side, stored_objective_c, no_side, no_refresh};

}  // namespace

const splxsideops *splx_side_ops() { return &g_side; }

bool splx_register_dual_side(double (*objective)(lpproblem *, int, int32_t, tickcounter *),
                             int (*setup)(localenv *, lpproblem *)) {
  g_side.dual_objective = objective;
  g_side.dual_setup = setup;
  return true;
}

bool splx_register_primal_side(double (*objective)(const lpproblem *, int32_t, int32_t, tickcounter *),
                               int (*reload)(localenv *, lpproblem *), void (*key_refresh_one)(lpproblem *, int32_t)) {
  g_side.primal_objective = objective;
  g_side.primal_reload = reload;
  g_side.key_refresh_one = key_refresh_one;
  return true;
}

const splxfactorops *splx_factor_ops() { return g_ops; }

const splxfactorops *splx_factor_ops_install(const splxfactorops *ops) {
  const splxfactorops *old = g_ops;
  g_ops = ops != nullptr ? ops : &kDefaultOps;
  return old;
}

void splx_name_without_extension(char *dest, const char *name) {
  uint64_t len = 0, suffix = 0;
  fileio_compression_of_name(name, &len, &suffix);
  int64_t k = static_cast<int64_t>(len - suffix);
  int64_t keep = k;
  for (int64_t i = k; i >= 1; --i) {
    char c = name[i];
    if (c == '.') {
      keep = i;
      break;
    }
    if (c == '/' || c == '\\') break;
    if (i == 1 && name[0] == '.') keep = 0;
  }
  if (k == 0) keep = 0;
  std::memmove(dest, name, static_cast<size_t>(keep));
  dest[keep] = '\0';
}

int32_t splx_drop_added_logicals(lpproblem *p) {
  p->lp->curcols = p->lp->basecols;
  return p->lp->curcols;
}
