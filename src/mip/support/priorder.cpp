// Branching priority orders: the stored order of a MIP, its copy-in and copy-out, and the orders
// generated from costs or bound ranges when none is stored.
#include <cmath>
#include <cstdarg>
#include <cstring>

#include "core/env/env.h"
#include "core/env/memory.h"
#include "core/env/status.h"
#include "core/env/ticks.h"
#include "core/params/params.h"
#include "core/problem/cache.h"
#include "core/problem/checks.h"
#include "core/problem/parts.h"
#include "core/problem/probrec.h"
#include "core/problem/probquery.h"
#include "core/text/chan.h"
#include "core/util/sort.h"
#include "mip/support/mipsup.h"

namespace {

void print_code(localenv *env, int code, long long arg) {
  if (env == nullptr || env->channels[CHAN_ERROR] == nullptr) return;
  tickdummyguard guard(env->ticks);
  chan_printf(env, env->channels[CHAN_ERROR], err_format(env, code), arg);
}

bool data_check_on(localenv *env) {
  int v = 0;
  return param_get_int(env, PARAM_Read_DataCheck, &v) == 0 && v != 0;
}

// The arguments of a copy, before anything changes.
int check_order(localenv *env, const lpproblem *lp, int32_t count, const int32_t *columns,
                const int32_t *priorities, const int32_t *directions) {
  if (columns == nullptr) return ZRVERR_NULL_POINTER;
  if (count < 0) return ZRVERR_BAD_ARGUMENT;
  if (!data_check_on(env)) {
    // Even unchecked, a column outside the problem would be read out of bounds by every user
    // of the order.
    for (int32_t k = 0; k < count; ++k)
      if (columns[k] < 0 || columns[k] >= lp->lp->cols) return prob_check_indices(env, 'c', lp->lp->cols, count, columns);
    return 0;
  }
  int st = prob_check_indices_unique(env, 'c', lp->lp->cols, count, columns);
  if (st != 0) return st;
  for (int32_t k = 0; priorities != nullptr && k < count; ++k)
    if (priorities[k] < 0) {
      print_code(env, 3006, k);
      return -ZRVERR_NEGATIVE_PRIORITY;
    }
  for (int32_t k = 0; directions != nullptr && k < count; ++k)
    if (directions[k] < -1 || directions[k] > 1) {
      print_code(env, 3007, k);
      return -ZRVERR_BAD_DIRECTION;
    }
  return 0;
}

// Marks every continuous column that a general constraint uses, so that cost rules rank it; the
// owner of the general constraints says which columns they name.
int mark_genconstr_columns(localenv *env, lpproblem *lp, char *types) {
  const int32_t n = lp->lp->cols;
  if (n <= 0 || prob_part_ask(lp, PART_MIPMODEL, PARTASK_MIPMODEL_GENERAL) <= 0) return 0;
  mem_array<double> named(env, n);
  if (!named) return ZRVERR_NO_MEMORY;
  if (prob_part_fetch(env, lp, PART_MIPMODEL, PARTGET_MIPMODEL_GENERAL_COLUMNS, named.get(), 0, n - 1) != 0) return 0;
  for (int32_t j = 0; j < n; ++j)
    if (named[j] != 0.0 && types[j] == 'C') types[j] = 'c';
  return 0;
}

// Work arrays of one generation, freed on every path.
struct genwork {
  mem_array<int32_t> columns, priorities, directions, index;
  mem_array<double> keys;
  mem_array<char> types;  // the column types with set and constraint members marked, when made
  genwork(localenv *env, int64_t n)
      : columns(env, n), priorities(env, n, true), directions(env, n, true), index(env, n), keys(env, n), types(env) {}
};

// Rules 1 and 3: levels of cost keys, a new level wherever the key rises by more than a quarter
// of the mean spacing.
void cost_levels(localenv *env, const lpdata *d, int rule, genwork &w) {
  const int32_t n = d->cols;
  const char *types = w.types ? w.types.get() : d->ctype;
  const double *cs = d->rowscale_inuse != nullptr ? d->colscale_inuse : nullptr;
  int32_t m = 0;
  for (int32_t j = 0; j < n; ++j) {
    w.keys[j] = 0.0;
    w.index[j] = j;
    if (types[j] == 'C' || !(std::fabs(d->obj[j]) > 1e-10)) continue;
    double key = std::fabs(d->obj[j]) * (cs != nullptr ? cs[j] : 1.0);
    if (rule == 3) key = d->matcnt[j] > 0 ? key / d->matcnt[j] : 0.0;
    w.keys[j] = key;
    ++m;
  }
  int32_t level = 0;
  if (m == 0) {
    for (int32_t j = 0; j < n; ++j)
      if (types[j] != 'C') w.priorities[j] = level = 1;
  } else {
    double lo = w.keys[0], hi = w.keys[0];
    for (int32_t j = 1; j < n; ++j) {
      lo = std::fmin(lo, w.keys[j]);
      hi = std::fmax(hi, w.keys[j]);
    }
    const double span = (hi - lo) * 0.25 / m;
    sort_index_by_double(n, w.keys.get(), w.index.get(), tick_env_counter(env));
    double previous = 0.0;
    for (int32_t k = 0; k < n; ++k) {
      const int32_t j = w.index[k];
      if (types[j] == 'C') continue;
      if (level == 0)
        level = 1;
      else if (w.keys[j] - previous > span)
        ++level;
      previous = w.keys[j];
      w.priorities[j] = level;
    }
  }
  if (rule == 3)
    for (int32_t j = 0; j < n; ++j)
      if (w.priorities[j] != 0) w.priorities[j] = level - w.priorities[j] + 1;
}

// Rule 2: narrow integer ranges first; binaries and semi-continuous columns ahead of all.
void range_levels(const lpdata *d, genwork &w) {
  const int32_t n = d->cols;
  const double *cs = d->rowscale_inuse != nullptr ? d->colscale_inuse : nullptr;
  double widest = 0.0;
  for (int32_t j = 0; j < n; ++j) {
    const char t = d->ctype[j];
    w.keys[j] = 0.0;
    if (t == 'B' || t == 'S') {
      w.keys[j] = 1.0;
    } else if (t == 'I' || t == 'N') {
      double l = d->lb[j], u = d->ub[j];
      if (cs != nullptr) {
        l /= cs[j];
        u /= cs[j];
      }
      if (l > -1e20 && u < 1e20) {
        if (u > 2.1e9) u = 1.05e9;
        if (l < -2.1e9) l = -1.05e9;
        w.keys[j] = std::floor(u - l);
      } else {
        w.keys[j] = 1e20;
      }
    } else {
      continue;
    }
    if (w.keys[j] < 1e20 && w.keys[j] > widest) widest = w.keys[j];
  }
  for (int32_t j = 0; j < n; ++j) {
    const char t = d->ctype[j];
    if (t == 'B' || t == 'S')
      w.priorities[j] = static_cast<int32_t>(widest + 2);
    else if (t == 'I' || t == 'N')
      w.priorities[j] = w.keys[j] < 1e17 ? static_cast<int32_t>(widest + 2 - w.keys[j]) : 1;
  }
}

}  // namespace

int mipsup_order_create_empty(localenv *env, priorder **slot) {
  *slot = static_cast<priorder *>(mem_env_calloc(env, 1, sizeof(priorder)));
  return *slot != nullptr ? 0 : ZRVERR_NO_MEMORY;
}

void mipsup_order_free(localenv *env, priorder **slot) {
  if (slot == nullptr || *slot == nullptr) return;
  mem_env_free(env, &(*slot)->columns);
  mem_env_free(env, &(*slot)->priorities);
  mem_env_free(env, &(*slot)->directions);
  mem_env_free(env, slot);
}

const priorder *mipsup_order_of(const lpproblem *lp) {
  return lp != nullptr && lp->mip != nullptr ? lp->mip->order : nullptr;
}

int mipsup_copyorder(localenv *env, lpproblem *lp, int32_t count, const int32_t *columns, const int32_t *priorities,
                     const int32_t *directions) {
  if (lp == nullptr || lp->lp == nullptr) return ZRVERR_NO_PROBLEM;
  int st = prob_refresh(env, lp);
  if (st != 0) return st;
  if ((st = mipsup_mipdata_ensure(env, lp)) != 0) return st;
  if (count == 0) {
    mipsup_order_free(env, &lp->mip->order);
    return 0;
  }
  // A refused or failed copy keeps the order the problem had.
  if ((st = check_order(env, lp, count, columns, priorities, directions)) != 0) return st;
  priorder *o = nullptr;
  if ((st = mipsup_order_create_empty(env, &o)) != 0) return st;
  o->columns = mem_env_alloc_array<int32_t>(env, count);
  if (priorities != nullptr) o->priorities = mem_env_alloc_array<int32_t>(env, count);
  if (directions != nullptr) o->directions = mem_env_alloc_array<int32_t>(env, count);
  if (o->columns == nullptr || (priorities != nullptr && o->priorities == nullptr) ||
      (directions != nullptr && o->directions == nullptr)) {
    mipsup_order_free(env, &o);
    return ZRVERR_NO_MEMORY;
  }
  const size_t bytes = static_cast<size_t>(count) * sizeof(int32_t);
  o->count = count;
  std::memcpy(o->columns, columns, bytes);
  uint64_t work = static_cast<uint64_t>(count);
  if (priorities != nullptr) {
    std::memcpy(o->priorities, priorities, bytes);
    work += static_cast<uint64_t>(count);
  }
  if (directions != nullptr) {
    std::memcpy(o->directions, directions, bytes);
    work += 2 * static_cast<uint64_t>(count);
  }
  tick_env_charge(env, work);
  mipsup_order_free(env, &lp->mip->order);
  lp->mip->order = o;
  return 0;
}

int mipsup_generate_order(localenv *env, lpproblem *lp, int rule, int32_t *count, int32_t **columns,
                          int32_t **priorities, int32_t **directions) {
  *count = 0;
  *columns = *priorities = *directions = nullptr;
  if (lp == nullptr || lp->lp == nullptr) return ZRVERR_NO_PROBLEM;
  int st = prob_refresh(env, lp);
  if (st != 0) return st;
  if (rule < 1 || rule > 3) return ZRVERR_BAD_ARGUMENT;
  const lpdata *d = lp->lp;
  if (d->ctype == nullptr) return ZRVERR_NOT_MIP;
  const int32_t n = d->cols;
  genwork w(env, n);
  if (!w.columns || !w.priorities || !w.directions || !w.index || !w.keys) return ZRVERR_NO_MEMORY;
  if (rule != 2 && (d->sos != nullptr || d->gencons != nullptr)) {
    if (w.types.resize(n) != 0) return ZRVERR_NO_MEMORY;
    std::memcpy(w.types.get(), d->ctype, static_cast<size_t>(n));
    mipsup_sos_mark_members(w.types.get(), d->sos, tick_env_counter(env));
    if (mark_genconstr_columns(env, lp, w.types.get()) != 0) return ZRVERR_NO_MEMORY;
  }
  if (rule == 2)
    range_levels(d, w);
  else
    cost_levels(env, d, rule, w);
  int display = 0;
  if (param_get_int(env, PARAM_MIP_Display, &display) == 0 && display != 0 && env->channels[CHAN_RESULTS] != nullptr) {
    tickdummyguard guard(env->ticks);
    chan_printf(env, env->channels[CHAN_RESULTS], "%s",
                rule == 1   ? "Generated priority order by decreasing cost.\n"
                : rule == 3 ? "Generated priority order by increasing cost per coefficient count.\n"
                            : "Generated priority order by increasing bound range.\n");
  }
  int32_t kept = 0;
  for (int32_t j = 0; j < n; ++j) {
    if (w.priorities[j] == 0 && w.directions[j] == 0) continue;
    w.columns[kept] = j;
    w.priorities[kept] = w.priorities[j];
    w.directions[kept] = w.directions[j];
    ++kept;
  }
  tick_env_charge(env, 3 * static_cast<uint64_t>(n));
  *count = kept;
  *columns = w.columns.release();
  *priorities = w.priorities.release();
  *directions = w.directions.release();
  return 0;
}

int mipsup_getorder(localenv *env, lpproblem *lp, int32_t *count, int32_t *columns, int32_t *priorities,
                    int32_t *directions, int32_t space, int32_t *surplus) {
  if (count != nullptr) *count = 0;
  if (surplus != nullptr) *surplus = 0;
  if (!lpq_prob_is_mip(lp)) return ZRVERR_NOT_MIP;
  int st = prob_refresh(env, lp);
  if (st != 0) return st;
  if (surplus == nullptr) return ZRVERR_NULL_POINTER;
  int type = 0;
  if (param_get_int(env, PARAM_MIP_OrderType, &type) != 0) type = 0;
  const priorder *stored = mipsup_order_of(lp);
  priorder made{};
  if (stored == nullptr) {
    if (type <= 0) return ZRVERR_NO_PRIORITY_ORDER;
    if ((st = mipsup_generate_order(env, lp, type, &made.count, &made.columns, &made.priorities,
                                    &made.directions)) != 0)
      return st;
    stored = &made;
  }
  const int32_t n = stored->count;
  *surplus = space - n;
  if (*surplus < 0) {
    st = ZRVERR_ARRAY_TOO_SHORT;
  } else if (space != 0 || n != 0) {
    if (count == nullptr || columns == nullptr) {
      st = ZRVERR_NULL_POINTER;
    } else {
      *count = n;
      const size_t bytes = static_cast<size_t>(n) * sizeof(int32_t);
      std::memcpy(columns, stored->columns, bytes);
      if (priorities != nullptr) {
        if (stored->priorities != nullptr)
          std::memcpy(priorities, stored->priorities, bytes);
        else
          std::memset(priorities, 0, bytes);
      }
      if (directions != nullptr) {
        if (stored->directions != nullptr)
          std::memcpy(directions, stored->directions, bytes);
        else
          std::memset(directions, 0, bytes);
      }
      tick_env_charge(env, 3 * static_cast<uint64_t>(n));
    }
  }
  mem_env_free(env, &made.columns);
  mem_env_free(env, &made.priorities);
  mem_env_free(env, &made.directions);
  return st;
}

namespace {

template <class Map> void renumber_order(priorder *o, const Map &map) {
  if (o == nullptr) return;
  int32_t kept = 0;
  for (int32_t k = 0; k < o->count; ++k) {
    const int32_t j = map(o->columns[k]);
    if (j < 0) continue;
    o->columns[kept] = j;
    if (o->priorities != nullptr) o->priorities[kept] = o->priorities[k];
    if (o->directions != nullptr) o->directions[kept] = o->directions[k];
    ++kept;
  }
  o->count = kept;
}

}  // namespace

void mipsup_order_delcols_range(priorder *order, int32_t begin, int32_t end) {
  if (end < begin) return;
  const int32_t width = end - begin + 1;
  renumber_order(order, [&](int32_t j) { return j < begin ? j : j <= end ? -1 : j - width; });
}

void mipsup_order_delcols_set(priorder *order, const int32_t *newnum, int32_t ncols) {
  if (newnum == nullptr) return;
  renumber_order(order, [&](int32_t j) { return j >= 0 && j < ncols ? newnum[j] : -1; });
}
