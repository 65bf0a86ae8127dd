// New rows, columns and matrix entries, the whole copy and the texts of a problem.
#pragma once

#include <cstdint>

#include "core/problem/probrec.h"

// ---------------------------------------------------------------------------------------------
// New empty rows and columns; the direct road.

int prob_newrows(localenv *env, lpproblem *p, int32_t count, const double *rhs, const char *sense,
                 const double *range, char **names);
int prob_newcols(localenv *env, lpproblem *p, int32_t count, const double *obj, const double *lb,
                 const double *ub, const char *ctype, char **names);
bool prob_rows_fit(lpproblem *p, int32_t count, int64_t nzend, const char *sense, const int64_t *beg,
                   const int32_t *cols, tickcounter *tc);
int prob_append_rows(localenv *env, lpproblem *p, int32_t count, const double *rhs, const char *sense,
                     const double *range, char **names, int fromapi);
int prob_append_cols(localenv *env, lpproblem *p, int32_t count, const double *obj, const double *lb,
                     const double *ub, const char *ctype, char **names);

// Columns inserted at oldcols before the former oldbase columns: the parts that keep a basis
// (the solution record) move it along.
void prob_cols_inserted(localenv *env, lpproblem *p, int32_t oldcols, int32_t oldbase, int32_t count, const double *lb,
                        const double *ub);

// Undo of an addition: removes the rows (columns) from index b on, held ones included, with
// their matrix entries and names.
void prob_truncate_rows(localenv *env, lpproblem *p, int32_t b);
void prob_truncate_cols(localenv *env, lpproblem *p, int32_t b);

// ---------------------------------------------------------------------------------------------
// Matrix entries for new rows and columns; start completion.

int prob_add_nz_colwise(localenv *env, lpproblem *p, int32_t first, int32_t ncols, int64_t end,
                        const int64_t *beg, const int32_t *rowind, const double *val);
int prob_add_nz_rowwise(localenv *env, lpproblem *p, int32_t first, int32_t nrows, int64_t end,
                        const int64_t *beg, const int32_t *colind, const double *val, int roomknown);
int prob_add_nz_triplets(localenv *env, lpproblem *p, int64_t count, const int32_t *rowind,
                         const int32_t *colind, const double *val);
int32_t prob_complete_dual_start(localenv *env, lpproblem *p, int32_t first);
int64_t prob_complete_primal_start(localenv *env, lpproblem *p, int32_t first);

// ---------------------------------------------------------------------------------------------
// Whole copy, texts, additions.

int prob_copylp(localenv *env, lpproblem *p, int32_t ncols, int32_t nrows, int32_t objsen, const double *obj,
                const double *rhs, const char *sense, const int64_t *matbeg, const int32_t *matcnt,
                const int32_t *matind, const double *matval, const double *lb, const double *ub,
                const double *range, char **colname, char **rowname);
int prob_copyobjname(localenv *env, lpproblem *p, const char *name);
int prob_chgprobname(localenv *env, lpproblem *p, const char *name);
int64_t text_copy(char *dst, const char *src);

int prob_addcols(localenv *env, lpproblem *p, int32_t k, int64_t z, const double *obj, const int64_t *beg,
                 const int32_t *rowind, const double *val, const double *lb, const double *ub, char **names);
int prob_addrows(localenv *env, lpproblem *p, int32_t k, int32_t r, int64_t z, const double *rhs,
                 const char *sense, const int64_t *beg, const int32_t *colind, const double *val,
                 char **colnames, char **rownames);
int prob_preaddrows(localenv *env, lpproblem *p, int32_t r, int64_t z, const double *rhs, const char *sense,
                    const int64_t *beg, const int32_t *colind, const double *val, char **rownames);
