// Factoring the simplex basis of a problem: the entry with its retries and the singular-basis
// repair, and the trial driver that only reports which rows and columns take a pivot.
#pragma once

#include <cstdint>

struct factorobj;
struct localenv;
struct lpproblem;
struct tickcounter;

// Factors the basis head of the problem's solution record into its factor object (created in the
// variant the flags or hidden parameters select). Retries: memory shortage compresses the files
// once, the dense kernel's shortage switches it off, ill conditioning raises *threshold, a
// singular basis is repaired by swapping in logicals (at most 10 times). 0; 9002 factored after a
// repair (or at once with a QP simplex state); 1001; a stop status; the core's last status. A
// count beyond 32-bit positions moves the object to 64-bit positions and factors again.
int lu_factor_basis(localenv *env, lpproblem *lp, double *threshold, int allow_repair, double *cond_out,
                    double pivot_tol);
int lu_factor_basis_v1(localenv *env, lpproblem *lp, double *threshold, int allow_repair, double *cond_out,
                       double pivot_tol);
int lu_factor_basis_v2(localenv *env, lpproblem *lp, double *threshold, int allow_repair, double *cond_out,
                       double pivot_tol);
int lu_factor_basis_v3(localenv *env, lpproblem *lp, double *threshold, int allow_repair, double *cond_out,
                       double pivot_tol);
int lu_factor_basis_v4(localenv *env, lpproblem *lp, double *threshold, int allow_repair, double *cond_out,
                       double pivot_tol);
// The retry loop over the object the problem holds now (any variant).
int lu_factor_basis_run(localenv *env, lpproblem *lp, double *threshold, int allow_repair, double *cond_out,
                        double pivot_tol);

// Takes the variables of the unpivoted positions out of the basis and the logicals of the
// unpivoted rows in, keeping statuses, basic values, superbasic lists, marks and weights in step.
// 0 or 1001 (nothing changed: no work array, or no room for the logicals to append).
int lu_repair_singular_basis(localenv *env, lpproblem *lp, const int32_t *row_marks, const int32_t *pos_marks,
                             int allow_repair);

// Trial factorization of count variables (count may exceed m; rows with a zero mask entry count
// as pivoted). Marks 1/0 per position and per row when the arrays are given. 0; 9002 singular
// (marks still given); 1001, 9023, a stop status, or the last status after 10 retries. The
// threshold is never raised.
int lu_factor_driver(localenv *env, lpproblem *lp, int32_t count, const int32_t *columns, int32_t *pos_marks_out,
                     int32_t *row_marks_out, double threshold, double pivot_tol, const int32_t *row_mask);

// items[i] := old items[perm[i]] through scratch (n entries).
void lu_permute_items8(int32_t n, double *items, const int32_t *perm, double *scratch, tickcounter *ticks);

// Equality rows that are combinations of other equality rows (a trial factorization of every
// column over the equality rows; the problem's own factor object is set aside and put back).
// row_flag (m): 1 for a dependent row that stays flagged; a flag is cleared when the row's
// residual (the right-hand side through the trial's L, written to residual for m rows when some
// row is dependent) exceeds 100 times the feasibility tolerance and an entry left in the row could
// absorb it within its column's range. ndep counts the rows without a pivot. 0, 1009, 1001 or
// the trial's failing status.
int lu_dependent_rows(localenv *env, lpproblem *lp, int32_t *ndep_out, int32_t *row_flag, double *residual,
                      double pivot_tol);

// ---- pieces every factor entry shares (this one and the selecting factorization's) ----------

// Text on the warning channel, when there is one.
void lu_warn(localenv *env, const char *text);
// The problem's factor object in storage variant 1..4, made anew when missing or made for another
// row count or variant (the creator's status).
int lu_factor_object_in_variant(localenv *env, lpproblem *lp, int variant);
// A threshold raise that the caller must hear of: the dual weights' mode follows it, and
// "Markowitz threshold set to %g\n" goes to the warning channel when the display asks.
void lu_threshold_raised(localenv *env, lpproblem *lp, double threshold);
// The basis head is factored: the run's factorization count and the pricing weights follow.
void lu_head_factored(lpproblem *lp, tickcounter *tc);
// The kept row solve and spike of the object start empty (a new factorization keeps neither).
void lu_saved_vectors_reset(factorobj *f);
