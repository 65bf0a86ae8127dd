// The row and column cache of a problem: additions held until the next refresh.
#pragma once

#include <cstdint>

#include "core/problem/probrec.h"

// ---------------------------------------------------------------------------------------------
// Row and column cache and refresh.

int prob_cache_init(localenv *env, rowcolcache **cp, int32_t ncols, int32_t nrows);
void prob_cache_free(localenv *env, rowcolcache **cp);
void prob_cache_reset(localenv *env, rowcolcache *c);
int prob_cache_new_cols(localenv *env, lpproblem *p, int32_t n, const double *obj, const double *lb,
                        const double *ub, const char *ctype, char **names);
int prob_cache_new_rows(localenv *env, lpproblem *p, int32_t n, const double *rhs, const char *sense,
                        const double *range, char **names);
int prob_cache_new_nzs(localenv *env, lpproblem *p, int64_t m, const int32_t *rowind, const int32_t *colind,
                       const double *val);
int prob_cache_new_row_vectors(localenv *env, lpproblem *p, int32_t first, int32_t n, int64_t end,
                               const int64_t *beg, const int32_t *colind, const double *val);
int prob_cache_new_col_vectors(localenv *env, lpproblem *p, int32_t first, int32_t n, int64_t end,
                               const int64_t *beg, const int32_t *rowind, const double *val);
int prob_cache_vectors_to_triplets(localenv *env, rowcolcache *c);
int prob_cache_new_qentries(localenv *env, lpproblem *p, int64_t m, const int32_t *qi, const int32_t *qj,
                            const double *qv);
int prob_cache_is_large(const rowcolcache *c);
int prob_cache_flush(localenv *env, lpproblem *p, int invalidate);
int prob_refresh(localenv *env, lpproblem *p);
rowcolcache *prob_cache_get(localenv *env, lpproblem *p);
int32_t prob_cache_count_int(const rowcolcache *c, tickcounter *tc);
int32_t prob_cache_count_bin(const rowcolcache *c, tickcounter *tc);
int32_t prob_cache_count_semicont(const rowcolcache *c, tickcounter *tc);
int32_t prob_cache_count_semiint(const rowcolcache *c, tickcounter *tc);
void prob_cache_set_bound(rowcolcache *c, int32_t j, int lu, double value);
void prob_cache_set_obj(rowcolcache *c, int32_t j, double value);
void prob_cache_set_rhs(rowcolcache *c, int32_t i, double value);
void prob_cache_set_range(rowcolcache *c, int32_t i, double value);
void prob_cache_set_sense(rowcolcache *c, int32_t i, char value);
int prob_cache_set_ctype(localenv *env, rowcolcache *c, int32_t j, char type);
int prob_cache_chg_colnames(localenv *env, lpproblem *p, rowcolcache *c, int32_t lpcount, char **lpnames,
                            int32_t k, const int32_t *indices, char **texts);
int prob_cache_chg_rownames(localenv *env, lpproblem *p, rowcolcache *c, int32_t lpcount, char **lpnames,
                            int32_t k, const int32_t *indices, char **texts);
int prob_cache_add_colname(localenv *env, rowcolcache *c, const char *text);
int prob_cache_add_rowname(localenv *env, rowcolcache *c, const char *text);
void prob_cache_free_types(localenv *env, rowcolcache *c);
