// Solve kernels of the basis factors: FTRAN (x = inv(B) a) and BTRAN (y' = c' inv(B)) with the LU
// factors and the update etas of a factor object. Every family is one template over the value
// and position types of the storage variants; the instances below carry the variant's name
// (luupd_*_v1, lusolve_*_v2..v4) and callers that hold only the factor object go through the
// dispatchers, which pick the instance by the object's two flags.
#pragma once

#include <cstdint>

#include "lp/factor/factorrec.h"
#include "lp/factor/heap.h"

struct localenv;
struct lpproblem;
struct tickcounter;

// ---- families ----------------------------------------------------------------------------

// x = inv(B) a; a by row, x by basis position; a may be x (in place), else it is left alone.
template <class V, class P> void lusolve_ftran(factorrec<V, P> *f, double *x, const double *a, tickcounter *tc);
// The update etas in creation order on w (by pivot index); returns 3 x the entries.
template <class V, class P> uint64_t lusolve_etas_dense(etafilerec<V, P> *e, V *w, tickcounter *tc);
// y' = c' inv(B); c by basis position, y by row; c may be y.
template <class V, class P> void lusolve_btran(factorrec<V, P> *f, double *y, const double *c, tickcounter *tc);
// The transposed etas, newest first, on x (by pivot index).
template <class V, class P> void lusolve_btran_etas(etafilerec<V, P> *e, V *x, tickcounter *tc);
// As lusolve_btran_etas, adding every index it touches to the list (mark 1 per listed index).
template <class V, class P>
void lusolve_btran_etas_listed(etafilerec<V, P> *e, V *x, int32_t *mark, int32_t *list, int32_t *count,
                               tickcounter *tc);

// Room for `extra` more entries after the stored etas: 0, or 1 when the growth is refused (past
// eta_entmax) or fails (then eta_entmax drops to the capacity kept). Charges nothing.
template <class V, class P> int lusolve_eta_reserve(localenv *env, etafilerec<V, P> *e, int32_t extra);
// Appends the eta of one update: the kept row scaled by 1/pivot, overwriting pivot index p. The
// single entry (p, pivot) is the identity: no eta is counted, (p, 1) is written at the free slot.
template <class V, class P>
void lusolve_eta_append(etafilerec<V, P> *e, int32_t p, const lupackedvec<V> *row, tickcounter *tc, double pivot);
// After a rejected pivot: the update refuses further updates once 100 are counted.
template <class V, class P> void lusolve_eta_mark_unstable(etafilerec<V, P> *e);

// The scratch arrays of the sparse kernels: values and marks by pivot index (or by basis
// position where a kernel says so), values and marks by row, and the second-vector companions.
template <class V, class P> inline V *lusolve_sparse_work(factorrec<V, P> *f) { return f->work1; }
template <class V, class P> inline V *lusolve_row_work(factorrec<V, P> *f) { return f->work2; }
template <class V, class P> inline V *lusolve_sparse_work2(factorrec<V, P> *f) { return f->work3; }
template <class V, class P> inline V *lusolve_row_work2(factorrec<V, P> *f) { return f->work4; }
template <class V, class P> inline int32_t *lusolve_sparse_mark(factorrec<V, P> *f) { return f->mark_piv; }
template <class V, class P> inline int32_t *lusolve_row_mark(factorrec<V, P> *f) { return f->mark_row; }

// Before a hypersparse L' sweep: the m listed positions at the front of heap->items are scaled by
// their pivots; those below the leading block d move, in order, to the leading list that ends at
// n, the others onto the max-heap.  Returns how many went to the leading list.
template <class V, class P>
inline int32_t lusolve_btran_lqueue(const factorrec<V, P> *f, V *x, intheap *heap, int32_t m, int32_t n, int32_t d) {
  int32_t *items = heap->items;
  int32_t lead = 0;
  for (int32_t t = 0; t < m; ++t) lead += items[t] < d;
  heap->count = 0;
  for (int32_t t = 0, at = n - lead; t < m; ++t) {
    const int32_t p = items[t];
    x[p] = x[p] * f->rpivot[p];
    if (p < d)
      items[at++] = p;
    else
      lusolve_maxheap_push(heap, p);
  }
  return lead;
}

// The L stage of a packed column by row: heap-driven while the reached pivot indices are few,
// full length from the smallest pending one after that, then the etas. work (by pivot index)
// receives the values, list[0..count) the pivot indices that may be non-zero (each marked once);
// row_work and row_mark are zero again on return.
// With counted, the entries touched are added there and the charges are the counted twin's.
template <class V, class P>
void lusolve_lsweep_sparse(factorrec<V, P> *f, const packedvec *in, V *row_work, V *work, int32_t *work_mark,
                           int32_t *row_mark, int32_t *list, int32_t *count, intheap *heap, tickcounter *tc,
                           uint64_t *counted = nullptr);
// The etas on a listed vector, from the first eta that holds a listed index; new non-zero
// targets join the list.
template <class V, class P>
void lusolve_etas_sparse(etafilerec<V, P> *e, V *work, int32_t *work_mark, int32_t *list, int32_t *count,
                         tickcounter *tc, uint64_t *counted = nullptr);

// ---- sparse FTRAN -----------------------------------------------------------------------------

// x = inv(B) a for a packed column a by row; out (dimension n, cleared here) receives x by basis
// position. The kept spike is destroyed (count 0).
template <class V, class P>
void lusolve_ftran_sparse(factorrec<V, P> *f, sparsevec *out, const packedvec *in, tickcounter *tc);
// As lusolve_ftran_sparse, keeping the column after L and the etas as the spike for the update
// that follows; returns the number of result entries.
template <class V, class P>
int32_t lusolve_ftran_spike(factorrec<V, P> *f, sparsevec *out, const packedvec *in, tickcounter *tc);
// The counted twin for the primal's sampled iterations: the same result and spike, the entries
// of the L, eta and U columns used (plus one each) added to *work.
template <class V, class P>
void lusolve_ftran_spike_counted(factorrec<V, P> *f, sparsevec *out, const packedvec *in, uint64_t *work,
                                 tickcounter *tc);
// The U stage: *top is the largest listed U position (-1: none), *count the number listed in
// heap items; gathers, runs a max-heap back substitution, or hands over to lusolve_usweep by
// leaving *top >= 0. *count returns the entries appended.
template <class V, class P>
void lusolve_usweep_hyper(factorrec<V, P> *f, sparsevec *out, int32_t *top, int32_t *count, V *work,
                          int32_t *work_mark, intheap *heap, tickcounter *tc, uint64_t *counted = nullptr);
// Full-length back substitution from U position `from` down to 0, appending to out.
template <class V, class P>
void lusolve_usweep(factorrec<V, P> *f, sparsevec *out, int32_t from, int32_t *count, V *work, tickcounter *tc,
                    uint64_t *counted = nullptr);

// ---- sparse BTRAN and rows of inv(B) -----------------------------------------------------------

// y' B = c' for a packed c by basis position (distinct); y (arrays of dim entries) receives the
// surviving values by row. c may be y. Nothing is allocated; the scratch is zero again on return.
template <class V, class P> void lusolve_btran_sparse(factorrec<V, P> *f, packedvec *y, const packedvec *c, tickcounter *tc);
// Row i of inv(B) (i a basis position).
template <class V, class P> void lusolve_btran_unit(factorrec<V, P> *f, packedvec *y, int32_t i, tickcounter *tc);
// Row i of inv(B) whose U' part stays in the kept row for the coming update (and is taken from
// there when already kept for i).
template <class V, class P> void lusolve_btran_unit_stored(factorrec<V, P> *f, packedvec *y, int32_t i, tickcounter *tc);
// The U' sweep: x (by pivot index) receives the solution of x' U = c', list[0..*count) its
// non-zero pivot indices in ascending U order; work and mark by basis position.
template <class V, class P>
void lusolve_btran_usweep(factorrec<V, P> *f, const packedvec *c, V *x, int32_t *list, V *work, int32_t *mark,
                          int32_t *count, intheap *heap, tickcounter *tc);
// The etas and the L' sweep of x (by pivot index, non-zero at the count listed indices) into y;
// x is zero again on return. list is only read and may be y's index array.
template <class V, class P>
void lusolve_btran_lsweep(factorrec<V, P> *f, packedvec *y, V *x, int32_t count, const int32_t *list, V *work,
                          int32_t *mark, intheap *heap, tickcounter *tc);

// ---- counted twins: the same values, and the entries touched added to the caller's counter -------

// The transposed etas (from the newest with a non-zero target; listed: all, listing new
// indices); return the entries of the etas applied.
template <class V, class P> uint64_t lusolve_btran_etas_counted(etafilerec<V, P> *e, V *x, tickcounter *tc);
template <class V, class P>
uint64_t lusolve_btran_etas_listed_counted(etafilerec<V, P> *e, V *x, int32_t *mark, int32_t *list, int32_t *count,
                                           tickcounter *tc);
template <class V, class P>
void lusolve_btran_lsweep_counted(factorrec<V, P> *f, packedvec *y, V *x, int32_t count, const int32_t *list, V *work,
                                  int32_t *mark, intheap *heap, uint64_t *counted, tickcounter *tc);
template <class V, class P>
void lusolve_update_row_counted(factorrec<V, P> *f, int32_t r, uint64_t *counted, tickcounter *tc);
// Row i of inv(B) keeping its U' part for the update, as lusolve_btran_unit_stored.
template <class V, class P>
void lusolve_btran_unit_stored_counted(factorrec<V, P> *f, packedvec *y, int32_t i, uint64_t *counted,
                                       tickcounter *tc);

// ---- BTRAN tails added into a dense vector, and the structural count FTRAN ---------------------

// The etas and the L' sweep of x (by pivot index, non-zero at the count listed indices), each
// result entry added into acc (by row); x, work (by row) and mark are zero again on return.
template <class V, class P>
void lusolve_btran_lsweep_add(factorrec<V, P> *f, double *acc, V *x, int32_t count, const int32_t *list, V *work,
                              int32_t *mark, intheap *heap, tickcounter *tc);
// The last eta of the file: its entries (after an identity update, the (pivot, 1) entry left past
// the stored etas). Hiding it lowers eta_count for the length of a sweep; showing it undoes that.
template <class V> struct etaview {
  int32_t count;
  int32_t *index;
  V *value;
};
template <class V, class P> void lusolve_eta_last_view(etafilerec<V, P> *e, etaview<V> *view);
template <class V, class P> int32_t lusolve_eta_hide_last(etafilerec<V, P> *e);
template <class V, class P> int32_t lusolve_eta_show_last(etafilerec<V, P> *e);
// acc (by row) += scale x the row carried by the last eta through the older etas and L' (after
// an update), or += row c of inv(B) (no update yet; the kept row's arrays serve as scratch, so
// no row stays kept).
template <class V, class P>
void lusolve_btran_unit_add(factorrec<V, P> *f, double *acc, int32_t c, tickcounter *tc, double scale);
// The dense FTRAN over the structure of L and U with counts capped at dim: x (by basis position)
// bounds the non-zeros of each row of inv(B) for src all ones. x may be src.
template <class V, class P> void lusolve_ftran_count(factorrec<V, P> *f, double *x, const double *src, tickcounter *tc);

// ---- two-vector FTRAN (dual steepest edge) ------------------------------------------------------

// The work a counted two-vector solve reports: steps that carry the first vector (the second
// riding along) and steps taken for the second vector alone.
struct pairwork {
  uint64_t shared = 0;
  uint64_t second = 0;
};

// Full-length L sweep of two vectors by row (x1, x2) into pivot-indexed intermediates (y1, y2)
// from their start pivot indices s1, s2; the listed form also lists vector 1's pivot indices.
// With cw the sweeps count their work and charge as the counted twin.
template <class V, class P>
void lusolve_pair_lsweep(factorrec<V, P> *f, int32_t s2, double *x2, V *y2, int32_t s1, double *x1, V *y1,
                         tickcounter *tc, pairwork *cw = nullptr);
template <class V, class P>
void lusolve_pair_lsweep_listed(factorrec<V, P> *f, int32_t s2, double *x2, V *y2, int32_t s1, double *x1, V *y1,
                                int32_t *mark, int32_t *list, int32_t *count, tickcounter *tc,
                                pairwork *cw = nullptr);
// U back substitution of both from U position k0 - 1 down: out1 gets vector 1 (appended), out2
// (by basis position) vector 2 where vector 1 is non-zero.
template <class V, class P>
void lusolve_pair_usweep(factorrec<V, P> *f, int32_t k0, V *y2, double *out2, V *y1, sparsevec *out1,
                         tickcounter *tc, pairwork *cw = nullptr);
// The etas on both (plain, listing vector 1's new targets, or from the first eta the listed
// pattern reaches, listing either's); return the eta entries passed.
template <class V, class P> int64_t lusolve_pair_etas(etafilerec<V, P> *e, V *y2, V *y1, tickcounter *tc);
template <class V, class P>
int64_t lusolve_pair_etas_listed(etafilerec<V, P> *e, V *y2, V *y1, int32_t *mark, int32_t *list, int32_t *count,
                                 tickcounter *tc);
template <class V, class P>
int64_t lusolve_pair_etas_hyper(etafilerec<V, P> *e, V *y2, V *y1, int32_t *mark, int32_t *list, int32_t *count,
                                tickcounter *tc);
// alpha = inv(B) a into out1 (cleared here; by basis position with its pattern) and tau =
// inv(B) rho into x2 (zero outside rho's rows on entry; on return tau at out1's positions, zero
// elsewhere); a and rho packed by row with distinct rows. Keeps a's spike for the update.
template <class V, class P>
void lusolve_ftran_pair_packed(factorrec<V, P> *f, sparsevec *out1, const packedvec *a, double *x2,
                               const packedvec *rho, tickcounter *tc);
// The counted twin for the dual's sampled iterations: the same results and spike, the shared and
// second-only work added to *shared and *second.
template <class V, class P>
void lusolve_ftran_pair_counted(factorrec<V, P> *f, sparsevec *out1, const packedvec *a, double *x2,
                                const packedvec *rho, uint64_t *shared, uint64_t *second, tickcounter *tc);
// The same with rho dense by row in rhs (x2 may be rhs): gathered into the spike first, or solved
// with the full-length and listed sweeps only.
template <class V, class P>
void lusolve_ftran_pair_gather(factorrec<V, P> *f, double *x2, double *rhs, sparsevec *out1, const packedvec *a,
                               tickcounter *tc);
template <class V, class P>
void lusolve_ftran_pair_dense(factorrec<V, P> *f, double *x2, double *rhs, sparsevec *out1, const packedvec *a,
                              tickcounter *tc);

// ---- pair BTRAN (primal steepest edge) ----------------------------------------------------------

// Row c of inv(B) into y (packed by row, values above the drop tolerance) and a' inv(B) into dst
// (dense by row, cleared here; written where the row is significant or a's own value is above the
// keep threshold); a by basis position.
template <class V, class P>
void lusolve_btran_pair(factorrec<V, P> *f, packedvec *y, int32_t c, double *dst, const sparsevec *a,
                        tickcounter *tc);
// The etas and L' sweep of both intermediates (x1 listed by list1, which may be y's index array;
// x2 by list2, which is zeroed as it is read).
template <class V, class P>
void lusolve_btran_pair_lsweep(factorrec<V, P> *f, packedvec *y, V *x1, int32_t count1, const int32_t *list1,
                               V *work1, double *dst, V *x2, int32_t count2, int32_t *list2, V *work2, intheap *heap,
                               tickcounter *tc, pairwork *cw = nullptr);
// The dense L' sweep of both from pivot index j down (j = -1: nothing but the empty result).
template <class V, class P>
void lusolve_btran_pair_lsweep_dense(factorrec<V, P> *f, int32_t j, V *work1, V *x1, packedvec *y, V *work2, V *x2,
                                     double *dst, tickcounter *tc, pairwork *cw = nullptr);
// The counted twin for the primal's sampled iterations: the same results; *work1 and *work2 are set
// to the factor entries touched for the row and for the second vector alone.
template <class V, class P>
void lusolve_btran_pair_counted(factorrec<V, P> *f, packedvec *y, int32_t c, double *dst, const sparsevec *a,
                                uint64_t *work1, uint64_t *work2, tickcounter *tc);

// ---- basis update -----------------------------------------------------------------------------

// The row of inv(U) of basis position r, labelled by pivot index, into the kept row (nothing when
// it is already kept for r).
template <class V, class P> void lusolve_update_row(factorrec<V, P> *f, int32_t r, tickcounter *tc);
// The entering column (by row) through L and the etas into the kept spike (by pivot index).
template <class V, class P> void lusolve_update_spike(factorrec<V, P> *f, const packedvec *column, tickcounter *tc);
// Pivot check before the basis change at position r with pivot |alpha_r|: 9003 for a pivot at or
// below 1e-13, a kept-row entry above 1e8 x pivot or a spike entry above 1e8 (the file is then
// marked unstable), else 0. The vectors it computed itself are dropped again when the status or
// `discard` is non-zero. *measure (may be null) gets the last magnitude it tested.
template <class V, class P>
int lusolve_check_pivot(factorrec<V, P> *f, int32_t r, const packedvec *column, int discard, double pivot,
                        tickcounter *tc, double *measure);
// One Forrest-Tomlin update at basis position r with the kept row and spike and the pivot alpha_r
// (signed): 0 updated, 1 refused (interval reached, unstable file past 100 updates, no room in
// the eta or U files, or a failed row-file allocation, which also clears valid and valid_kept).
// The U room hint and the row-file multiplier are the LP data's.
template <class V, class P>
int luupd_update_core(localenv *env, factorrec<V, P> *f, int32_t r, int64_t *u_room_hint, double *row_mult,
                      double pivot, tickcounter *tc);

// The check as the simplex drivers call it: the leaving position and the entering column come
// from the problem's simplex work record; *status (the caller's, 0 on entry) receives 9003;
// returns *status | discard.
int luupd_check_pivot_any(lpproblem *lp, int discard, int *status, tickcounter *tc, double pivot);

// The update driver, called once the basis header holds the entering variable at the simplex
// work record's leaving position (leavepos; entering and leaving are the variables, svec holds
// the solved entering column by basis position, its value at leavepos is the pivot). Uses the
// kept row and spike (computed here when absent), then either updates the factors or
// refactors through the running method's refactor-and-reload (cost rule after 60 updates with an
// automatic interval, interval reached, no room). 0 updated or refactored (nupdates 0 afterwards
// tells the two apart), the refactor routine's status, 1258 without a factorization, 1009
// without the simplex records, 1200 for a leaving position or variable out of range. Each
// variant's instance works on the object in its own variant.
int luupd_update_any(localenv *env, lpproblem *lp);

// ---- condition estimate -------------------------------------------------------------------

// Estimate of the condition of the problem's basis B (its head and LP data) from the current
// factorization: max row sum of |B| times ||z2|| / ||z1||, B' z1 = e with e of +1/-1 chosen to
// make z1 grow, B z2 = z1. 0 with the estimate, or with 1e75 once an intermediate magnitude (or a
// NaN) passes `bound`; the refresh's status, 1258 without a factorization or 1001 with -1 in out.
template <class V, class P> int lusolve_condition(localenv *env, lpproblem *lp, double *out, double bound);
// The instance of the problem's factor object.
int lusolve_condition_any(localenv *env, lpproblem *lp, double *out, double bound);
// The estimate of the problem's current basis (bound 1e37): kappa >= 0, 1e75 when it passed the
// bound, -1 with 1258 without a factorization (a QP's KKT basis is not offered) or the refresh's status.
int lpq_basis_condition_estimate(localenv *env, lpproblem *lp, double *kappa);

// ---- accessors ----------------------------------------------------------------------------

// max(l_lead, tri_count): the pivots the singleton phases took.
template <class V, class P> int32_t lusolve_singleton_end(const factorrec<V, P> *f);
// dim less the singleton end of the instance the object's flags select (0 when not positive).
template <class V, class P> int32_t lusolve_nucleus_size(const factorrec<V, P> *f);
// The two size counts of the factorization: nonzeros of the factored basis and of L plus U with
// the fill (a fill above 10% resets the primal pricing weights).
template <class V, class P> int64_t lusolve_prev_updates(const factorrec<V, P> *f);
template <class V, class P> int64_t lusolve_update_stat(const factorrec<V, P> *f);
// out[basis position] := the scale of its pivot (the reciprocal pivot); out cleared first.
template <class V, class P> void lusolve_scale_by_col(const factorrec<V, P> *f, double *out, tickcounter *tc);
// The object's own maps pivot -> row, U position -> basis position and back; null outs skipped.
template <class V, class P>
void lusolve_perm_arrays(const factorrec<V, P> *f, const int32_t **pivot_row, const int32_t **upos_col,
                         const int32_t **col_upos);

// ---- instances by storage variant ---------------------------------------------------------

// X(prefix, variant number, value type, position type) for the four storage variants.
#define LUSOLVE_VARIANTS(X) \
  X(luupd, 1, double, int64_t) X(lusolve, 2, double, int32_t) X(lusolve, 3, long double, int64_t) X(lusolve, 4, long double, int32_t)

#define LUSOLVE_DECLARE(pre, n, V, P)                                                                      \
  void pre##_ftran_v##n(factorrec<V, P> *f, double *x, const double *a, tickcounter *tc);                \
  uint64_t pre##_etas_dense_v##n(etafilerec<V, P> *e, V *w, tickcounter *tc);                             \
  void pre##_btran_v##n(factorrec<V, P> *f, double *y, const double *c, tickcounter *tc);                \
  void pre##_btran_etas_v##n(etafilerec<V, P> *e, V *x, tickcounter *tc);                                 \
  void pre##_btran_etas_listed_v##n(etafilerec<V, P> *e, V *x, int32_t *mark, int32_t *list, int32_t *count, \
                                    tickcounter *tc);                                                       \
  int pre##_eta_reserve_v##n(localenv *env, etafilerec<V, P> *e, int32_t extra);                                   \
  void pre##_eta_append_v##n(etafilerec<V, P> *e, int32_t p, const lupackedvec<V> *row, tickcounter *tc,         \
                             double pivot);                                                                        \
  void pre##_eta_mark_unstable_v##n(etafilerec<V, P> *e);                                                           \
  void pre##_etas_sparse_v##n(etafilerec<V, P> *e, V *work, int32_t *work_mark, int32_t *list, int32_t *count,       \
                              tickcounter *tc);                                                                      \
  void pre##_lsweep_sparse_v##n(factorrec<V, P> *f, const packedvec *in, V *row_work, V *work, int32_t *work_mark,   \
                                int32_t *row_mark, int32_t *list, int32_t *count, intheap *heap, tickcounter *tc);   \
  void pre##_update_row_v##n(factorrec<V, P> *f, int32_t r, tickcounter *tc);                                        \
  void pre##_update_spike_v##n(factorrec<V, P> *f, const packedvec *column, tickcounter *tc);                        \
  int luupd_update_core_v##n(localenv *env, factorrec<V, P> *f, int32_t r, int64_t *u_room_hint, double *row_mult,   \
                             double pivot, tickcounter *tc);                                                         \
  int luupd_check_pivot_v##n(lpproblem *lp, int discard, int *status, tickcounter *tc, double pivot);         \
  int luupd_update_v##n(localenv *env, lpproblem *lp);                                                        \
  int pre##_condition_v##n(localenv *env, lpproblem *lp, double *out, double bound);                          \
  int32_t pre##_singleton_end_v##n(const factorrec<V, P> *f);                                                   \
  int32_t pre##_nucleus_size_v##n(const factorrec<V, P> *f);                                                    \
  int64_t pre##_prev_updates_v##n(const factorrec<V, P> *f);                                                    \
  void pre##_scale_by_col_v##n(const factorrec<V, P> *f, double *out, tickcounter *tc);                         \
  void pre##_perm_arrays_v##n(const factorrec<V, P> *f, const int32_t **a, const int32_t **b, const int32_t **c); \
  void pre##_ftran_sparse_v##n(factorrec<V, P> *f, sparsevec *out, const packedvec *in, tickcounter *tc);          \
  int32_t pre##_ftran_spike_v##n(factorrec<V, P> *f, sparsevec *out, const packedvec *in, tickcounter *tc);     \
  void pre##_ftran_spike_counted_v##n(factorrec<V, P> *f, sparsevec *out, const packedvec *in, uint64_t *work,  \
                                      tickcounter *tc);                                                        \
  void pre##_btran_usweep_v##n(factorrec<V, P> *f, const packedvec *c, V *x, int32_t *list, V *work,            \
                               int32_t *mark, int32_t *count, intheap *heap, tickcounter *tc);                 \
  void pre##_btran_lsweep_v##n(factorrec<V, P> *f, packedvec *y, V *x, int32_t count, const int32_t *list,     \
                               V *work, int32_t *mark, intheap *heap, tickcounter *tc);                        \
  void pre##_btran_sparse_v##n(factorrec<V, P> *f, packedvec *y, const packedvec *c, tickcounter *tc);        \
  void pre##_btran_unit_v##n(factorrec<V, P> *f, packedvec *y, int32_t i, tickcounter *tc);                    \
  void pre##_btran_unit_stored_v##n(factorrec<V, P> *f, packedvec *y, int32_t i, tickcounter *tc);              \
  int64_t pre##_update_stat_v##n(const factorrec<V, P> *f);                                                    \
  uint64_t pre##_btran_etas_counted_v##n(etafilerec<V, P> *e, V *x, tickcounter *tc);                           \
  uint64_t pre##_btran_etas_listed_counted_v##n(etafilerec<V, P> *e, V *x, int32_t *mark, int32_t *list,        \
                                                int32_t *count, tickcounter *tc);                              \
  void pre##_btran_lsweep_counted_v##n(factorrec<V, P> *f, packedvec *y, V *x, int32_t count, const int32_t *list, \
                                       V *work, int32_t *mark, intheap *heap, uint64_t *counted, tickcounter *tc); \
  void pre##_btran_unit_stored_counted_v##n(factorrec<V, P> *f, packedvec *y, int32_t i, uint64_t *counted,       \
                                            tickcounter *tc);                                                   \
  void pre##_btran_lsweep_add_v##n(factorrec<V, P> *f, double *acc, V *x, int32_t count, const int32_t *list,  \
                                   V *work, int32_t *mark, intheap *heap, tickcounter *tc);                    \
  void pre##_eta_last_view_v##n(etafilerec<V, P> *e, etaview<V> *view);                                        \
  int32_t pre##_eta_hide_last_v##n(etafilerec<V, P> *e);                                                       \
  int32_t pre##_eta_show_last_v##n(etafilerec<V, P> *e);                                                       \
  void pre##_btran_unit_add_v##n(factorrec<V, P> *f, double *acc, int32_t c, tickcounter *tc, double scale);  \
  void pre##_ftran_count_v##n(factorrec<V, P> *f, double *x, const double *src, tickcounter *tc);             \
  void pre##_pair_lsweep_v##n(factorrec<V, P> *f, int32_t s2, double *x2, V *y2, int32_t s1, double *x1, V *y1,  \
                              tickcounter *tc);                                                                \
  void pre##_pair_lsweep_listed_v##n(factorrec<V, P> *f, int32_t s2, double *x2, V *y2, int32_t s1, double *x1,  \
                                     V *y1, int32_t *mark, int32_t *list, int32_t *count, tickcounter *tc);   \
  void pre##_pair_usweep_v##n(factorrec<V, P> *f, int32_t k0, V *y2, double *out2, V *y1, sparsevec *out1,      \
                              tickcounter *tc);                                                                \
  int64_t pre##_pair_etas_v##n(etafilerec<V, P> *e, V *y2, V *y1, tickcounter *tc);                             \
  int64_t pre##_pair_etas_listed_v##n(etafilerec<V, P> *e, V *y2, V *y1, int32_t *mark, int32_t *list,          \
                                      int32_t *count, tickcounter *tc);                                        \
  int64_t pre##_pair_etas_hyper_v##n(etafilerec<V, P> *e, V *y2, V *y1, int32_t *mark, int32_t *list,           \
                                     int32_t *count, tickcounter *tc);                                         \
  void pre##_ftran_pair_packed_v##n(factorrec<V, P> *f, sparsevec *out1, const packedvec *a, double *x2,        \
                                    const packedvec *rho, tickcounter *tc);                                    \
  void pre##_ftran_pair_counted_v##n(factorrec<V, P> *f, sparsevec *out1, const packedvec *a, double *x2,       \
                                     const packedvec *rho, uint64_t *shared, uint64_t *second, tickcounter *tc); \
  void pre##_ftran_pair_gather_v##n(factorrec<V, P> *f, double *x2, double *rhs, sparsevec *out1,               \
                                    const packedvec *a, tickcounter *tc);                                      \
  void pre##_ftran_pair_dense_v##n(factorrec<V, P> *f, double *x2, double *rhs, sparsevec *out1,                \
                                   const packedvec *a, tickcounter *tc);                                       \
  void pre##_btran_pair_lsweep_dense_v##n(factorrec<V, P> *f, int32_t j, V *work1, V *x1, packedvec *y,        \
                                          V *work2, V *x2, double *dst, tickcounter *tc);                      \
  void pre##_btran_pair_lsweep_v##n(factorrec<V, P> *f, packedvec *y, V *x1, int32_t count1,                   \
                                    const int32_t *list1, V *work1, double *dst, V *x2, int32_t count2,        \
                                    int32_t *list2, V *work2, intheap *heap, tickcounter *tc);                 \
  void pre##_btran_pair_counted_v##n(factorrec<V, P> *f, packedvec *y, int32_t c, double *dst,                 \
                                     const sparsevec *a, uint64_t *work1, uint64_t *work2, tickcounter *tc);   \
  void pre##_btran_pair_v##n(factorrec<V, P> *f, packedvec *y, int32_t c, double *dst, const sparsevec *a,      \
                             tickcounter *tc);
LUSOLVE_VARIANTS(LUSOLVE_DECLARE)
#undef LUSOLVE_DECLARE

// ---- choice of instance ---------------------------------------------------------------------

// Calls fn(rec) with the record of the object's storage variant.
template <class Fn> decltype(auto) lusolve_with_variant(factorobj *f, Fn &&fn) {
  if (f->pos32 != 0) {
    if (f->extended != 0) return fn(factor_rec<long double, int32_t>(f));
    return fn(factor_rec<double, int32_t>(f));
  }
  if (f->extended != 0) return fn(factor_rec<long double, int64_t>(f));
  return fn(factor_rec<double, int64_t>(f));
}

void lusolve_ftran_any(factorobj *f, double *x, const double *a, tickcounter *tc);
void lusolve_btran_any(factorobj *f, double *y, const double *c, tickcounter *tc);

// ---- problem-level solves -------------------------------------------------------------------

// In place on the problem's current factorization, charging the environment's counter: B x = b
// (x by row in, by basis position out) and y B = c (by basis position in, by row out). 0, or
// 1258 when the problem holds no current factorization.
int factor_ftran(localenv *env, lpproblem *lp, double *x);
int factor_btran(localenv *env, lpproblem *lp, double *y);
