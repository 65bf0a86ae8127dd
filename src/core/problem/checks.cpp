// Argument checks: every caller array is examined before it touches a problem. A failure that is
// printed here comes back negated (already reported).
#include <cmath>
#include <cstring>

#include "core/problem/checks.h"
#include "core/problem/link.h"
#include "core/problem/probrec.h"
#include "core/util/sort.h"

using namespace probi;

namespace {

constexpr int64_t kBeginLimit = 9223372036800000000LL;

bool is_nan(double v) { return v != v; }
bool is_inf(double v) { return v > 1.7976931348623157e308 || v < -1.7976931348623157e308; }

// Prints the out-of-range message of the kind letter for position pos; 1200 unprinted otherwise.
int kind_failure(localenv *env, int kind, int64_t pos) {
  switch (kind) {
    case 'c':
      print_error(env, ZRVERR_COL_INDEX_RANGE, static_cast<long long>(pos));
      return -ZRVERR_COL_INDEX_RANGE;
    case 'r':
      print_error(env, ZRVERR_ROW_INDEX_RANGE, static_cast<long long>(pos));
      return -ZRVERR_ROW_INDEX_RANGE;
    case 'n':
      print_error(env, ZRVERR_NODE_INDEX_RANGE, static_cast<int>(pos));
      return -ZRVERR_NODE_INDEX_RANGE;
    case 'a':
      print_error(env, ZRVERR_ARC_INDEX_RANGE, static_cast<long long>(pos));
      return -ZRVERR_ARC_INDEX_RANGE;
    default:
      return ZRVERR_INDEX_RANGE;
  }
}

int nan_pass(localenv *env, int64_t from, int64_t to, const double *x) {
  for (int64_t k = from; k < to; ++k)
    if (is_nan(x[k])) {
      print_error(env, ZRVERR_NAN_ENTRY);
      return -ZRVERR_NAN_ENTRY;
    }
  return 0;
}

int inf_pass(localenv *env, int64_t from, int64_t to, const double *x) {
  for (int64_t k = from; k < to; ++k)
    if (is_inf(x[k])) {
      print_error(env, ZRVERR_NUMERIC_ENTRY, x[k] > 0 ? "\"inf\"" : "\"-inf\"");
      return -ZRVERR_NUMERIC_ENTRY;
    }
  return 0;
}

// Begins must ascend; the first must be non-negative and the last within the end.
int begin_range(localenv *env, int32_t v, const int64_t *b, int64_t end) {
  for (int32_t i = 0; i + 1 < v; ++i)
    if (b[i + 1] < b[i]) {
      print_error(env, ZRVERR_ARRAY_NOT_ASCENDING, static_cast<long long>(i + 1));
      return -ZRVERR_ARRAY_NOT_ASCENDING;
    }
  if (v >= 1 && (b[0] < 0 || b[v - 1] > end)) return ZRVERR_INDEX_RANGE;
  return 0;
}

// Sorted copy of n indices; 1222 when one repeats.
int repeats(int32_t *scratch, const int32_t *idx, int64_t n, tickcounter *tc) {
  std::memcpy(scratch, idx, static_cast<size_t>(n) * sizeof(int32_t));
  sort_int(n, scratch, tc);
  for (int64_t k = 1; k < n; ++k)
    if (scratch[k] == scratch[k - 1]) return ZRVERR_DUPLICATE_ENTRY;
  return 0;
}

int matrix_common(localenv *env, int kind, int32_t n, int32_t nvec, int64_t end, const int64_t *beg,
                  const int32_t *ind, const double *val, bool unique) {
  if (beg == nullptr || ind == nullptr || val == nullptr || end <= 0) return 0;
  int st = begin_range(env, nvec, beg, end);
  if (st != 0) return st;
  int64_t from = nvec >= 1 ? beg[0] : 0;
  for (int64_t k = from; k < end; ++k)
    if (ind[k] < 0 || ind[k] >= n) return kind_failure(env, kind, k);
  if ((st = nan_pass(env, from, end, val)) != 0) return st;
  if ((st = inf_pass(env, from, end, val)) != 0) return st;
  if (!unique || nvec < 1) return 0;
  int64_t longest = 1;
  for (int32_t k = 0; k < nvec; ++k) {
    int64_t e = k + 1 < nvec ? beg[k + 1] : end;
    if (e - beg[k] > longest) longest = e - beg[k];
  }
  int32_t *scratch = mem_env_alloc_array<int32_t>(env, longest);
  if (scratch == nullptr) return ZRVERR_NO_MEMORY;
  for (int32_t k = 0; k < nvec && st == 0; ++k) {
    int64_t e = k + 1 < nvec ? beg[k + 1] : end;
    st = repeats(scratch, ind + beg[k], e - beg[k], ticks(env));
  }
  release(env, &scratch);
  return st;
}

}  // namespace

int prob_check_objsen(int32_t objsen) { return objsen == 1 || objsen == -1 ? 0 : ZRVERR_BAD_ARGUMENT; }

int prob_check_noop(localenv *, int64_t, char **) { return 0; }

int prob_check_nan(localenv *env, int64_t count, const double *x) {
  if (x == nullptr || count <= 0) return 0;
  return nan_pass(env, 0, count, x);
}

int prob_check_nan_inf(localenv *env, int64_t count, const double *x) {
  if (x == nullptr || count <= 0) return 0;
  int st = nan_pass(env, 0, count, x);
  return st != 0 ? st : inf_pass(env, 0, count, x);
}

int prob_check_indices(localenv *env, int kind, int32_t n, int64_t count, const int32_t *idx) {
  if (idx == nullptr || count <= 0) return 0;
  for (int64_t k = 0; k < count; ++k)
    if (idx[k] < 0 || idx[k] >= n) return kind_failure(env, kind, k);
  return 0;
}

int prob_check_indices_unique(localenv *env, int kind, int32_t n, int64_t count, const int32_t *idx) {
  if (count <= 0) return 0;
  if (idx == nullptr) return ZRVERR_NULL_POINTER;
  int st = prob_check_indices(env, kind, n, count, idx);
  if (st != 0) return st;
  int32_t *scratch = mem_env_alloc_array<int32_t>(env, count);
  if (scratch == nullptr) return ZRVERR_NO_MEMORY;
  st = repeats(scratch, idx, count, ticks(env));
  release(env, &scratch);
  return st;
}

int prob_check_mixed_indices(localenv *env, int kind, int32_t low, int32_t high, int64_t count,
                             const int32_t *vals) {
  if (vals == nullptr || count <= 0) return 0;
  for (int64_t k = 0; k < count; ++k) {
    int32_t v = vals[k];
    if (v > low && v < high) continue;
    if (kind == 'c' && v < 0) return kind_failure(env, 'r', k);
    return kind_failure(env, kind, k);
  }
  return 0;
}

int prob_check_matrix(localenv *env, int kind, int32_t n, int32_t nvec, int64_t end, const int64_t *beg,
                      const int32_t *ind, const double *val) {
  return matrix_common(env, kind, n, nvec, end, beg, ind, val, false);
}

int prob_check_matrix_unique(localenv *env, int kind, int32_t n, int32_t nvec, int64_t end, const int64_t *beg,
                             const int32_t *ind, const double *val) {
  return matrix_common(env, kind, n, nvec, end, beg, ind, val, true);
}

int prob_check_matrix_indices(localenv *env, int kind, int32_t n, int32_t nvec, int64_t end, const int64_t *beg,
                              const int32_t *ind) {
  if (beg == nullptr || ind == nullptr || end <= 0 || nvec <= 0) return 0;
  int st = begin_range(env, nvec, beg, end);
  if (st != 0) return st;
  for (int64_t k = beg[0]; k < end; ++k)
    if (ind[k] < 0 || ind[k] >= n) return kind_failure(env, kind, k);
  return 0;
}

int prob_check_matrix_counts(localenv *env, int kind, int32_t n, int32_t nvec, const int64_t *beg,
                             const int32_t *cnt, const int32_t *ind, const double *val) {
  if (beg == nullptr || cnt == nullptr || ind == nullptr || val == nullptr) return 0;
  int st = begin_range(env, nvec, beg, kBeginLimit);
  if (st != 0) return st;
  int result = 0;
  int64_t largest = 1;
  for (int32_t j = 0; j < nvec; ++j) {
    if (cnt[j] < 0 || cnt[j] > n) {
      print_error(env, ZRVERR_COUNT_RANGE, static_cast<long long>(j));
      return -ZRVERR_COUNT_RANGE;
    }
    if (cnt[j] > largest) largest = cnt[j];
    if (j + 1 < nvec && beg[j] + cnt[j] > beg[j + 1]) {
      print_error(env, ZRVERR_COUNT_OVERLAP, static_cast<long long>(j));
      result = -ZRVERR_COUNT_OVERLAP;
    }
  }
  if (nvec >= 1 && beg[nvec - 1] + cnt[nvec - 1] > kBeginLimit) {
    print_error(env, ZRVERR_COUNT_OVERLAP, static_cast<long long>(nvec - 1));
    result = -ZRVERR_COUNT_OVERLAP;
  }
  if (result != 0) return result;
  int32_t *scratch = mem_env_alloc_array<int32_t>(env, largest);
  if (scratch == nullptr) return ZRVERR_NO_MEMORY;
  for (int32_t j = 0; j < nvec && st == 0; ++j) {
    int64_t b = beg[j], e = beg[j] + cnt[j];
    for (int64_t k = b; k < e && st == 0; ++k)
      if (ind[k] < 0 || ind[k] >= n) st = kind_failure(env, kind, k);
    if (st == 0) st = repeats(scratch, ind + b, e - b, ticks(env));
    if (st == 0) st = nan_pass(env, b, e, val);
    if (st == 0) st = inf_pass(env, b, e, val);
  }
  release(env, &scratch);
  return st;
}

namespace {

template <class T, class Ok>
int letters(localenv *env, int64_t count, const T *x, int code, Ok ok) {
  if (x == nullptr) return 0;
  for (int64_t k = 0; k < count; ++k)
    if (!ok(x[k])) {
      print_error(env, code, static_cast<long long>(k));
      return -code;
    }
  return 0;
}

}  // namespace

int prob_check_bound_letters(localenv *env, int64_t count, const char *lu) {
  return letters(env, count, lu, ZRVERR_BAD_BOUND_CHANGE, [](char c) { return c == 'L' || c == 'U' || c == 'B'; });
}

int prob_check_ctypes(localenv *env, int64_t count, const char *ctype) {
  return letters(env, count, ctype, ZRVERR_BAD_CTYPE,
                 [](char c) { return c == 'C' || c == 'B' || c == 'I' || c == 'S' || c == 'N'; });
}

int prob_check_senses(localenv *env, int64_t count, const char *sense) {
  return letters(env, count, sense, ZRVERR_BAD_SENSE, [](char c) { return c == 'L' || c == 'E' || c == 'G' || c == 'R'; });
}

int prob_check_ranged_rows(localenv *env, int64_t count, const char *sense, const double *range) {
  if (sense == nullptr || range != nullptr) return 0;
  for (int64_t k = 0; k < count; ++k)
    if (sense[k] == 'R') {
      print_error(env, ZRVERR_BAD_ARGUMENT);
      return -ZRVERR_BAD_ARGUMENT;
    }
  return 0;
}

int prob_check_sos_types(localenv *env, int64_t count, const char *types) {
  return letters(env, count, types, ZRVERR_BAD_SOS_TYPE_ENTRY, [](char c) { return c == '1' || c == '2'; });
}

int prob_check_priorities(localenv *env, int64_t count, const int32_t *prio) {
  return letters(env, count, prio, ZRVERR_NEGATIVE_PRIORITY, [](int32_t v) { return v >= 0; });
}

int prob_check_directions(localenv *env, int64_t count, const int32_t *dir) {
  return letters(env, count, dir, ZRVERR_BAD_DIRECTION, [](int32_t v) { return v == 0 || v == 1 || v == -1; });
}

int prob_check_basis_status(localenv *env, int64_t count, const int32_t *stat) {
  return letters(env, count, stat, ZRVERR_BAD_BASIS_STATUS, [](int32_t v) { return v >= 0 && v <= 3; });
}

int prob_check_groups(localenv *env, lpproblem *p, int64_t groups, int64_t entries, const int64_t *beg,
                      const int32_t *ind, const char *kinds) {
  if (groups <= 0) return 0;
  if (beg == nullptr || ind == nullptr) return ZRVERR_NULL_POINTER;
  if (groups > INT32_MAX) return ZRVERR_INDEX_RANGE;
  int st = begin_range(env, static_cast<int32_t>(groups), beg, entries);
  if (st != 0) return st;
  if (kinds != nullptr)
    for (int64_t e = 0; e < entries; ++e)
      if (static_cast<unsigned char>(kinds[e]) < 1 || static_cast<unsigned char>(kinds[e]) > 9) {
        print_error(env, ZRVERR_UNSUPPORTED_CONSTRAINT, static_cast<long long>(e));
        return -ZRVERR_UNSUPPORTED_CONSTRAINT;
      }
  // Constraint counts by kind: columns (1, 2) and rows (3); the other kinds belong to modules
  // that are not built yet and count 0.
  int64_t count[27] = {0};
  const lpdata *d = p->lp;
  count[1] = count[2] = d->cols + (d->cache ? d->cache->ncols : 0);
  count[3] = d->rows + (d->cache ? d->cache->nrows : 0);
  char *marks[27] = {nullptr};
  for (int k = 1; k <= 26 && st == 0; ++k)
    if (count[k] > 0 && (marks[k] = mem_env_calloc_array<char>(env, count[k])) == nullptr) st = ZRVERR_NO_MEMORY;
  for (int64_t e = beg[0]; e < entries && st == 0; ++e) {
    int k = kinds != nullptr ? static_cast<unsigned char>(kinds[e]) : 3;
    int32_t i = ind[e];
    if (i < 0 || i >= count[k]) {
      st = ZRVERR_INDEX_RANGE;
    } else if (marks[k][i]) {
      st = ZRVERR_DUPLICATE_ENTRY;
    } else {
      marks[k][i] = 1;
    }
  }
  for (char *&m : marks) release(env, &m);
  return st;
}
