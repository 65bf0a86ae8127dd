// Argument checks of the problem workers. A check that printed its message returns the negated
// code.
#pragma once

#include <cstdint>

#include "core/problem/probrec.h"

// ---------------------------------------------------------------------------------------------
// Argument checks. A check that printed its message returns the negated code.

int prob_check_objsen(int32_t objsen);
int prob_check_noop(localenv *env, int64_t count, char **names);
int prob_check_nan(localenv *env, int64_t count, const double *x);
int prob_check_nan_inf(localenv *env, int64_t count, const double *x);
int prob_check_indices(localenv *env, int kind, int32_t n, int64_t count, const int32_t *idx);
int prob_check_indices_unique(localenv *env, int kind, int32_t n, int64_t count, const int32_t *idx);
int prob_check_mixed_indices(localenv *env, int kind, int32_t low, int32_t high, int64_t count,
                             const int32_t *vals);
int prob_check_matrix(localenv *env, int kind, int32_t n, int32_t nvec, int64_t end, const int64_t *beg,
                      const int32_t *ind, const double *val);
int prob_check_matrix_unique(localenv *env, int kind, int32_t n, int32_t nvec, int64_t end, const int64_t *beg,
                             const int32_t *ind, const double *val);
int prob_check_matrix_counts(localenv *env, int kind, int32_t n, int32_t nvec, const int64_t *beg,
                             const int32_t *cnt, const int32_t *ind, const double *val);
int prob_check_bound_letters(localenv *env, int64_t count, const char *lu);
int prob_check_ctypes(localenv *env, int64_t count, const char *ctype);
int prob_check_senses(localenv *env, int64_t count, const char *sense);
int prob_check_ranged_rows(localenv *env, int64_t count, const char *sense, const double *range);
int prob_check_sos_types(localenv *env, int64_t count, const char *types);
int prob_check_priorities(localenv *env, int64_t count, const int32_t *prio);
int prob_check_directions(localenv *env, int64_t count, const int32_t *dir);
int prob_check_basis_status(localenv *env, int64_t count, const int32_t *stat);
// Begins ascending from 0 on and within end, indices in 0..n-1: the checks made on every call,
// whatever the data-check setting (1226, 1200, kind message).
int prob_check_matrix_indices(localenv *env, int kind, int32_t n, int32_t nvec, int64_t end, const int64_t *beg,
                              const int32_t *ind);
int prob_check_groups(localenv *env, lpproblem *p, int64_t groups, int64_t entries, const int64_t *beg,
                      const int32_t *ind, const char *kinds);
