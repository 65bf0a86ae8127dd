// Changing, renaming, deleting and cloning the data of an existing problem, the small whole-problem
// utilities, index-list renumbering after deletions and the word-stream compressor. Every worker
// keeps what was derived from the data consistent: change kinds, solution-pool staleness, start
// and solution statuses, range columns and slack list, the row and column cache.
#pragma once

#include <cstdint>

struct localenv;
struct lpproblem;
struct tickcounter;

// ---------------------------------------------------------------------------------------------
// Bounds, right-hand sides, range values, senses. Letters 'L', 'U', 'B'.

int prob_chgbds(localenv *env, lpproblem *p, int64_t count, const int32_t *indices, const char *letters,
                const double *values);
int prob_tightenbds(localenv *env, lpproblem *p, int32_t count, const int32_t *indices, const char *letters,
                    const double *values);
int prob_chgrhs(localenv *env, lpproblem *p, int32_t count, const int32_t *indices, const double *values);
int prob_chgrngval(localenv *env, lpproblem *p, int32_t count, const int32_t *indices, const double *values);
int prob_chgsense(localenv *env, lpproblem *p, int32_t count, const int32_t *indices, const char *senses);

// ---------------------------------------------------------------------------------------------
// Objective sense and offset, coefficients, clearing the objective.

int prob_chgobjsen(localenv *env, lpproblem *p, int32_t sense);
int prob_chgobjoffset(localenv *env, lpproblem *p, double offset);
// Row -1 is the objective, column -1 the right-hand side, column -2 the range value.
int prob_chgcoef(localenv *env, lpproblem *p, int32_t row, int32_t col, double value);
int prob_chgcoeflist(localenv *env, lpproblem *p, int64_t count, const int32_t *rows, const int32_t *cols,
                     const double *values);
int prob_clear_objective(localenv *env, lpproblem *p);

// ---------------------------------------------------------------------------------------------
// Objective coefficients, lists of names, user-scale bounds, objective offset.

int prob_chgobj(localenv *env, lpproblem *p, int32_t n, const int32_t *indices, const double *values);
int prob_prechgobj(localenv *env, lpproblem *p, int32_t n, const int32_t *indices, const double *values);
int prob_chgcolname(localenv *env, lpproblem *p, int32_t n, const int32_t *indices, char **names);
int prob_chgrowname(localenv *env, lpproblem *p, int32_t n, const int32_t *indices, char **names);
// Replace names of stored columns (rows) alone: no checks, no change kind, no defaults, no cache.
int prob_set_colnames_direct(localenv *env, lpproblem *p, int32_t n, const int32_t *indices, char **names);
int prob_set_rownames_direct(localenv *env, lpproblem *p, int32_t n, const int32_t *indices, char **names);
void prob_set_bounds_user(lpproblem *p, int32_t n, const double *lb, const double *ub, tickcounter *tc);
int prob_set_objoffset(localenv *env, lpproblem *p, double offset);

// ---------------------------------------------------------------------------------------------
// Single names and name deletion. key 'r' row, 'c' column.

int prob_chgname(localenv *env, lpproblem *p, int32_t key, int32_t index, const char *name);
int prob_delnames(localenv *env, lpproblem *p);
int prob_delete_all_rownames(localenv *env, lpproblem *p);
int prob_delete_all_colnames(localenv *env, lpproblem *p);

// ---------------------------------------------------------------------------------------------
// Deletion. Ranges are inclusive; a mark of exactly 1 deletes and the mark array comes back with
// the new index of each kept entry and -1 for each deleted one.

int prob_delrows(localenv *env, lpproblem *p, int32_t begin, int32_t end);
int prob_delcols(localenv *env, lpproblem *p, int32_t begin, int32_t end);
int prob_delsetrows(localenv *env, lpproblem *p, int32_t *marks);
int prob_delsetcols(localenv *env, lpproblem *p, int32_t *marks);

// ---------------------------------------------------------------------------------------------
// Clones: new problems of the same environment with exactly the room their data need.

lpproblem *prob_clone_base(localenv *env, lpproblem *src, int *status);
lpproblem *prob_clone(localenv *env, lpproblem *src, int *status);
lpproblem *prob_clone_full(localenv *env, lpproblem *src, int *status);

// ---------------------------------------------------------------------------------------------
// Whole-problem utilities.

void prob_unit_class(lpproblem *p);
void prob_unit_class_reset(lpproblem *p);
int prob_cleanup(localenv *env, lpproblem *p, double eps);
void prob_apply_advind(localenv *env, lpproblem *p);
void prob_refactor_interval(localenv *env, int32_t *interval, int32_t *automatic);

// ---------------------------------------------------------------------------------------------
// Lists that name rows and columns, after rows or columns a..b were deleted. Codes c >= 0 are
// columns, c < 0 the row -c-1.

void idxlist_drop_rows(int32_t *codes, void **payloads, int32_t *count, int32_t a, int32_t b, tickcounter *tc);
void idxlist_drop_cols(int32_t *codes, void **payloads, int32_t *count, int32_t a, int32_t b, tickcounter *tc);
void ptrlist_drop_range(void **ptrs, int32_t *count, int32_t a, int32_t b, tickcounter *tc);
void ptrlist_drop_range_clamped(void **ptrs, int32_t *count, int32_t a, int32_t b, tickcounter *tc);

// ---------------------------------------------------------------------------------------------
// Word-stream compression. The destination of the compressor holds length + 32 bytes; an answer
// of length + 1 means "not compressed". The destination of the expander holds the uncompressed
// length + 35 bytes (the last group's padding is decoded too).

void wordlz_compress(localenv *env, int64_t length, const uint32_t *src, int64_t *outsize, unsigned char *dst);
// 0, or 1 when the stream is damaged (a match reaching before the start, a truncated token).
int wordlz_expand(int64_t size, const unsigned char *stream, int64_t length, uint32_t *dst, tickcounter *tc);
