// Changes of the objective sense and offset, of single matrix coefficients and lists of them, and
// the clearing of a whole objective.
#include <cmath>
#include <cstring>

#include "core/problem/modify.h"
#include "core/problem/modintern.h"
#include "core/problem/parts.h"
#include "core/problem/probquery.h"

using namespace probi;
using namespace modi;

namespace {

bool cache_has_nzs(const lpproblem *p) { return p->lp->cache != nullptr && p->lp->cache->nnz > 0; }

// Removes entry pos of column j, the later entries moving down in order.
void remove_entry(lpdata *d, int32_t j, int64_t pos, tickcounter *tc) {
  const int64_t last = d->matbeg[j] + d->matcnt[j] - 1;
  for (int64_t k = pos; k < last; ++k) {
    d->matind[k] = d->matind[k + 1];
    d->matval[k] = d->matval[k + 1];
  }
  d->matcnt[j] -= 1;
  if (d->matend != nullptr) d->matend[j] = d->matbeg[j] + d->matcnt[j];
  tick_charge(tc, 4 * static_cast<uint64_t>(last - pos));
}

int chgcoef_matrix(localenv *env, lpproblem *p, int32_t i, int32_t j, double v) {
  lpdata *d = p->lp;
  double s = scaled(p) ? v / (d->rowscale_inuse[i] * d->colscale_inuse[j]) : v;
  if (s == 0.0) v = 0.0;
  int found = 0;
  int64_t pos = 0;
  lpq_find_coef(d, i, j, &found, &pos, ticks(env));
  double dp = 0.0, dd = 0.0;
  const bool primal = lpq_prob_has_primal_start(p), dual = lpq_prob_has_dual_start(p);
  if (found) {
    const double old = d->matval[pos];
    const double delta = s != 0.0 ? s - old : -old;
    if (primal) dp = delta * p->start->x[j];
    if (dual) dd = delta * p->start->pi[i];
    if (s != 0.0) {
      d->matval[pos] = s;
    } else {
      remove_entry(d, j, pos, ticks(env));
      probedit e{};
      e.kind = PROBEDIT_ENTRY_REMOVED;
      e.index = j;
      prob_part_edited(env, p, PART_SIMPLEX, e);
    }
  } else if (s != 0.0 || cache_has_nzs(p)) {
    return prob_cache_new_nzs(env, p, 1, &i, &j, &v);
  }
  if (dp != 0.0) {
    if (d->sense[i] == 'E' || d->sense[i] == 'L')
      p->start->slack[i] -= dp;
    else
      p->start->slack[i] += dp;
  }
  if (dd != 0.0) p->start->dj[j] -= d->objsen * dd;
  const bool live = sol_has_simplex_solution(p) || lpq_prob_has_factor(p);
  const bool basic = prob_part_ask(p, PART_SOLUTION, PARTASK_SOLN_COLSTAT, j) == 1;
  lpq_invalidate_on_change(env, p, !live || basic ? PROBCHG_COEFS : PROBCHG_COEF_NONBASIC);
  drop_scaling_if_empty(env, p);
  return 0;
}

int chgcoef_long_list(localenv *env, lpproblem *p, int64_t count, const int32_t *rows, const int32_t *cols,
                      const double *values, int32_t m, int32_t n) {
  // Work arrays, freed on every path.
  mem_array<int32_t> cnt(env, n, true), start(env, static_cast<int64_t>(n) + 1, true), erow(env, count);
  mem_array<int64_t> mark(env, m, true), epos(env, count);
  if (!cnt || !start || !mark || !erow || !epos) return ZRVERR_NO_MEMORY;
  for (int64_t k = 0; k < count; ++k) {
    if (rows[k] < 0 || rows[k] >= m) {
      print_error(env, ZRVERR_ROW_INDEX_RANGE, static_cast<long long>(rows[k]));
      return -ZRVERR_ROW_INDEX_RANGE;
    }
    if (cols[k] < 0 || cols[k] >= n) {
      print_error(env, ZRVERR_COL_INDEX_RANGE, static_cast<long long>(cols[k]));
      return -ZRVERR_COL_INDEX_RANGE;
    }
  }
  // Bucket the entries by column, list order kept inside a column.
  for (int64_t k = 0; k < count; ++k) cnt[cols[k]] += 1;
  int64_t run = 0;
  for (int32_t j = 0; j < n; ++j) {
    start[j] = static_cast<int32_t>(run);
    run += cnt[j];
  }
  start[n] = static_cast<int32_t>(run);
  for (int32_t j = 0; j < n; ++j) cnt[j] = 0;
  for (int64_t k = 0; k < count; ++k) {
    const int32_t j = cols[k];
    const int64_t at = start[j] + cnt[j]++;
    erow[at] = rows[k];
    epos[at] = k;
  }
  charge(env, 3 * static_cast<uint64_t>(count) + static_cast<uint64_t>(n));
  lpdata *d = p->lp;
  int64_t updates = 0;
  for (int32_t j = 0; j < n; ++j) {
    if (cnt[j] == 0) continue;
    const int32_t b = start[j], e = start[j + 1];
    int dup = 0;
    for (int32_t q = b; q < e; ++q) {
      if (mark[erow[q]] != 0) dup = 1;
      mark[erow[q]] = 1;
    }
    if (!dup && j < d->cols)
      for (int64_t k = d->matbeg[j]; k < d->matbeg[j] + d->matcnt[j]; ++k)
        if (mark[d->matind[k]] != 0) ++updates;
    for (int32_t q = b; q < e; ++q) mark[erow[q]] = 0;
    if (j < d->cols) charge(env, static_cast<uint64_t>(d->matcnt[j]));
    if (dup) return ZRVERR_DUPLICATE_ENTRY;
  }
  if (updates == 0) return prob_cache_new_nzs(env, p, count, rows, cols, values);
  lpq_invalidate_on_change(env, p, PROBCHG_COEFS);
  const int64_t fresh = count - updates;
  mem_array<int32_t> nr(env, fresh), nc(env, fresh);
  mem_array<double> nv(env, fresh);
  if (!nr || !nc || !nv) return ZRVERR_NO_MEMORY;
  // A zero for an entry that is not stored is passed on while the cache holds nonzeros, so that
  // it overrides a held value; for stored and pending columns alike.
  const bool keepzeros = cache_has_nzs(p);
  const bool sc = scaled(p);
  int64_t got = 0;
  auto collect = [&](int32_t row, int32_t col, double v) {
    if (v == 0.0 && !keepzeros) return;
    nr[got] = row;
    nc[got] = col;
    nv[got] = v;
    ++got;
  };
  for (int32_t j = 0; j < d->cols && j < n; ++j) {
    if (cnt[j] == 0) continue;
    const int32_t b = start[j], e = start[j + 1];
    for (int32_t q = b; q < e; ++q) mark[erow[q]] = epos[q] + 1;
    bool zeros = false;
    const int64_t cb = d->matbeg[j], ce = cb + d->matcnt[j];
    for (int64_t k = cb; k < ce; ++k) {
      const int32_t r = d->matind[k];
      if (mark[r] == 0) continue;
      const double v = values[mark[r] - 1];
      const double s = sc ? v / (d->colscale_inuse[j] * d->rowscale_inuse[r]) : v;
      d->matval[k] = s == 0.0 ? 0.0 : s;
      if (s == 0.0) zeros = true;
      mark[r] = 0;
    }
    if (zeros) {
      int64_t out = cb;
      for (int64_t k = cb; k < ce; ++k)
        if (d->matval[k] != 0.0) {
          d->matind[out] = d->matind[k];
          d->matval[out] = d->matval[k];
          ++out;
        }
      d->matcnt[j] = static_cast<int32_t>(out - cb);
      if (d->matend != nullptr) d->matend[j] = out;
    }
    for (int32_t q = b; q < e; ++q) {
      const int32_t r = erow[q];
      if (mark[r] == 0) continue;
      collect(r, j, values[epos[q]]);
      mark[r] = 0;
    }
    charge(env, 2 * static_cast<uint64_t>(e - b) + static_cast<uint64_t>(ce - cb));
  }
  for (int32_t j = d->cols; j < n; ++j)
    for (int32_t q = start[j]; q < start[j + 1]; ++q) collect(erow[q], j, values[epos[q]]);
  int st = got > 0 ? prob_cache_new_nzs(env, p, got, nr.get(), nc.get(), nv.get()) : 0;
  if (st != 0) return st;
  drop_scaling_if_empty(env, p);
  return 0;
}

}  // namespace

// The objective lost its quadratic terms: the quadratic module drops its factors and, unless the
// record is kept, the record itself.
static void prob_qobj_dropped(localenv *env, lpproblem *p, bool keep) {
  probedit e{};
  e.kind = PROBEDIT_QOBJ_DROPPED;
  e.flag = keep ? 1 : 0;
  prob_part_edited(env, p, PART_QUADRATIC, e);
}

int prob_chgobjsen(localenv *env, lpproblem *p, int32_t sense) {
  if (!lpq_prob_is_valid(p)) return ZRVERR_NO_PROBLEM;
  if (datacheck(env) && sense != 1 && sense != -1) return ZRVERR_BAD_ARGUMENT;
  prob_part_discard(env, p, PART_POOL, PARTDO_POOL_MODEL);
  const int32_t ns = sense < 0 ? -1 : 1;
  if (ns != p->lp->objsen) {
    lpproblem *red = prob_part_held(p, PART_PRESOLVE);
    if (push_active(p) && red != nullptr && prob_part_ask(p, PART_PRESOLVE, PARTASK_PRESOLVE_REDUCE) < 2) {
      prob_presolve_set_state(env, p, 2);
      // The outcome of the repeated change is not looked at: the record stays either way.
      prob_chgobjsen(env, red, ns);
    }
    p->lp->objsen = ns;
    lpq_invalidate_on_change(env, p, PROBCHG_OBJSENSE);
  }
  push_exit(env, p, 0);
  return 0;
}

int prob_chgobjoffset(localenv *env, lpproblem *p, double offset) {
  if (!lpq_prob_is_valid(p)) return ZRVERR_NO_PROBLEM;
  int st;
  if (datacheck(env) && (st = prob_check_nan_inf(env, 1, &offset)) != 0) return st;
  if (!(offset == p->lp->objoffset)) {
    p->lp->objoffset = offset;
    lpq_invalidate_on_change(env, p, PROBCHG_OBJOFFSET);
  }
  return 0;
}

int prob_chgcoef(localenv *env, lpproblem *p, int32_t row, int32_t col, double value) {
  if (!lpq_prob_is_valid(p)) return ZRVERR_NO_PROBLEM;
  prob_part_discard(env, p, PART_POOL, PARTDO_POOL_MODEL);
  const int32_t m = lpq_get_numrows(env, p), n = lpq_get_numcols(env, p);
  if (row < -1 || row >= m || col < -2 || col >= n) return ZRVERR_INDEX_RANGE;
  if (row == -1) {
    if (col == -1) return prob_chgobjoffset(env, p, value);
    if (col == -2) return ZRVERR_RHS_NOT_IN_OBJ;
    return prob_chgobj(env, p, 1, &col, &value);
  }
  if (col == -1) return prob_chgrhs(env, p, 1, &row, &value);
  if (col == -2) return prob_chgrngval(env, p, 1, &row, &value);
  if (row >= p->lp->rows || col >= p->lp->cols) return prob_cache_new_nzs(env, p, 1, &row, &col, &value);
  return chgcoef_matrix(env, p, row, col, value);
}

int prob_chgcoeflist(localenv *env, lpproblem *p, int64_t count, const int32_t *rows, const int32_t *cols,
                     const double *values) {
  int st = prob_entry_checks(env, p);
  if (st != 0) return st;
  if (count < 0) return ZRVERR_BAD_ARGUMENT;
  if (count == 0) return 0;
  if (rows == nullptr || cols == nullptr || values == nullptr) return ZRVERR_NULL_POINTER;
  const int32_t m = lpq_get_numrows(env, p), n = lpq_get_numcols(env, p);
  if (datacheck(env) && (st = prob_check_nan_inf(env, count, values)) != 0) return st;
  prob_part_discard(env, p, PART_POOL, PARTDO_POOL_MODEL);
  if (count == 1) return prob_chgcoef(env, p, rows[0], cols[0], values[0]);
  if (count == 2) {
    if (rows[0] == rows[1] && cols[0] == cols[1]) return ZRVERR_DUPLICATE_ENTRY;
    if ((st = prob_chgcoef(env, p, rows[0], cols[0], values[0])) != 0) return st;
    return prob_chgcoef(env, p, rows[1], cols[1], values[1]);
  }
  return chgcoef_long_list(env, p, count, rows, cols, values, m, n);
}

int prob_clear_objective(localenv *env, lpproblem *p) {
  if (!lpq_prob_is_valid(p)) return ZRVERR_NO_PROBLEM;
  const int32_t n = lpq_get_numcols(env, p);
  double *zeros = mem_env_calloc_array<double>(env, std::max(n, 1));
  int32_t *idx = mem_env_alloc_array<int32_t>(env, std::max(n, 1));
  if (zeros == nullptr || idx == nullptr) {
    release(env, &zeros);
    release(env, &idx);
    return ZRVERR_NO_MEMORY;
  }
  for (int32_t j = 0; j < n; ++j) idx[j] = j;
  charge(env, 2 * static_cast<uint64_t>(n));
  int st = prob_chgobj(env, p, n, idx, zeros);
  release(env, &zeros);
  release(env, &idx);
  if (st != 0) return st;
  switch (p->probtype) {
    case PROBTYPE_QP:
    case PROBTYPE_MIQP:
      // The quadratic objective goes; the type follows the remaining data (LP or MILP).
      prob_qobj_dropped(env, p, false);
      prob_type_code(p);
      break;
    case PROBTYPE_QCP:
    case PROBTYPE_MIQCP:
      prob_qobj_dropped(env, p, true);
      break;
    default:
      break;
  }
  p->lp->objoffset = 0.0;
  return 0;
}
