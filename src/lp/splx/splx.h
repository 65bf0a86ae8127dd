// Simplex support shared by the dual and primal simplex: the vector kit (indexed and packed sparse
// vectors, their work areas, column access to [A I]), the valued index list, the tolerance ladder,
// the pricing-weight records, perturbation, stall control and shifting, fixed columns and the
// final checks, start saving and the basis recovery file, and the table through which this code
// calls the basis factorization's solves.
//
// Every kernel charges its work to the tick counter it is given (the dummy counter counts nowhere).
#pragma once

#include <cstdint>

#include "core/env/ticks.h"

struct localenv;
struct lpproblem;
struct tickcounter;
struct solnrec;

// Charges n units of work (nothing for n <= 0).
inline void splx_charge(tickcounter *tc, int64_t n) {
  if (n > 0) tick_charge(tc, static_cast<uint64_t>(n));
}
// A byte count rounded up to 16, the alignment of every carved array.
constexpr int64_t splx_pad16(int64_t bytes) { return (bytes + 15) & ~int64_t{15}; }
constexpr uint64_t splx_pad16u(uint64_t bytes) { return (bytes + 15) & ~uint64_t{15}; }

// ---------------------------------------------------------------------------------------------
// Vectors.

// Indexed sparse vector: count -1 means the values are valid but the pattern is not; count k >= 0
// means the first k entries of index list every position that may be nonzero (unlisted ones 0.0).
struct sparsevec {
  int32_t dim;
  int32_t count;
  int32_t *index;
  double *value;
};

// Packed sparse vector: entry k is (index[k], value[k]). The extended twin serves the
// factorization's 80-bit storage variants.
template <class V> struct packedvec_of {
  int32_t count;
  int32_t *index;
  V *value;
};
using packedvec = packedvec_of<double>;
using packedvec_ld = packedvec_of<long double>;

// One column of [A I] in place (read only): a view into the LP data.
struct columnview {
  int32_t length;
  const int32_t *row;
  const double *value;
};

// Work areas: the index part (4n bytes) and the value part (8n, or 16n for extended values), each
// padded to 16 bytes. Sizes are 64-bit; a negative n counts as 0.
int64_t splx_vecarea_size(int64_t n);
int64_t splx_vecarea_size_ld(int64_t n);

// Index array of n ints and zeroed values; dimension n, count 0. A negative n or a failed
// allocation: 1001 with nothing allocated.
int splx_sparsevec_alloc(localenv *env, sparsevec *v, int32_t dim);
int splx_sparsevec_free(localenv *env, sparsevec *v);
// Carves the vector from an area: count -1 (values not cleared). Returns the value array's address.
void *splx_sparsevec_attach(sparsevec *v, void *area, int32_t n);
int splx_packedvec_alloc(localenv *env, packedvec *v, int32_t n);
void splx_packedvec_free(localenv *env, packedvec *v);
void *splx_packedvec_attach(packedvec *v, void *area, int32_t n);
void *splx_packedvec_attach_ld(packedvec_ld *v, void *area, int32_t n);
// Empties the solve vectors a factor keeps for its next update (and the states' work vectors).
void splx_factor_saved_reset(packedvec *v);
void splx_factor_saved_reset_ld(packedvec_ld *v);

// Operations on sparsevec: each walks the pattern or the whole array by its own rule and charges
// accordingly (see vector.cpp).
void splx_sparsevec_clear(sparsevec *v, tickcounter *tc);
inline void splx_sparsevec_push(sparsevec *v, int32_t pos, double x) {
  v->value[pos] = x;
  v->index[v->count++] = pos;
}
int32_t splx_sparsevec_partition(sparsevec *v, const int32_t *flags, tickcounter *tc);
void splx_sparsevec_rebuild(sparsevec *v, tickcounter *tc);
double splx_sparsevec_norm2sq(const sparsevec *v, tickcounter *tc);
double splx_sparsevec_maxabs(const sparsevec *v, tickcounter *tc);
void splx_sparsevec_axpy(double *y, const sparsevec *v, double x, tickcounter *tc);
void splx_sparsevec_add(double *y, const sparsevec *v, tickcounter *tc);
void splx_sparsevec_to_dense(double *y, const sparsevec *v, tickcounter *tc);
void splx_sparsevec_absadd(double *y, const sparsevec *v, tickcounter *tc);
void splx_sparsevec_scale(sparsevec *v, double x, tickcounter *tc);
double splx_sparsevec_dot(const sparsevec *v, const double *y, tickcounter *tc);

// Operations on packedvec.
inline int32_t splx_packedvec_push(packedvec *v, int32_t index, double x) {
  v->index[v->count] = index;
  v->value[v->count] = x;
  return ++v->count;
}
inline void splx_packedvec_set_unit(packedvec *v, int32_t index) {
  v->count = 1;
  v->index[0] = index;
  v->value[0] = 1.0;
}
inline void splx_packedvec_remove_at(packedvec *v, int32_t pos) {
  --v->count;
  v->index[pos] = v->index[v->count];
  v->value[pos] = v->value[v->count];
}
void splx_packedvec_copy(packedvec *target, const packedvec *source, tickcounter *tc);
int32_t splx_packedvec_maxindex(const packedvec *v, tickcounter *tc);
// Removes indices in [a, b]; later indices close the gap; order kept.
void splx_packedvec_drop_range(packedvec *v, int32_t a, int32_t b, tickcounter *tc);
void splx_packedvec_remap(packedvec *v, const int32_t *presence, const int32_t *newindex, tickcounter *tc);
// Removes |value| <= tol (order kept); returns the largest kept |value| and stores the smallest
// (1e75 when none) when the pointer is given.
double splx_packedvec_drop_small(packedvec *v, double tol, double *smallest, tickcounter *tc);
void splx_packedvec_scatter_add(double *y, const packedvec *v, tickcounter *tc);
void splx_packedvec_scatter_axpy(double *y, const packedvec *v, double x, tickcounter *tc);
void splx_packedvec_scatter_axpy_ld(long double *y, const packedvec *v, double x, tickcounter *tc);
void splx_packedvec_scatter(double *y, const packedvec *v, tickcounter *tc);
void splx_packedvec_gather(packedvec *v, const double *y, int32_t n, tickcounter *tc);
void splx_packedvec_scale(packedvec *v, double x, tickcounter *tc);
double splx_packedvec_norm2sq(const packedvec *v, tickcounter *tc);
double splx_packedvec_dot(const packedvec *v, const double *y, tickcounter *tc);
double splx_packedvec_maxabs(const packedvec *v, tickcounter *tc);
// Largest |value| of an extended-value vector (the factorization's growth test).
long double splx_packedvec_maxabs_ld(const packedvec_ld *v, tickcounter *tc);

// Column k of [A I]: a stored matrix column, or the single entry of a logical (k at or beyond the
// stored column count). No bound check.
void splx_matrix_column(const lpproblem *p, int32_t k, columnview *out);
// result -= sum of x_j times column j of [A I] over the source entries, each touched row listed
// once in first-touch order; rowmap (all zero on entry) is zero again on return. Returns the work
// of the matrix and source entries.
int64_t splx_columns_product(const lpproblem *p, packedvec *result, const packedvec *source, int32_t *rowmap,
                             tickcounter *tc);

// ---------------------------------------------------------------------------------------------
// Valued index list over the index range [0, mapsize).

struct indexlist {
  int32_t capacity;
  int32_t length;
  int32_t changes;   // raised by removals (one each) and clears (the old length)
  int32_t mapsize;
  int32_t *indices;
  double *values;
  int32_t *position; // position of an index in the list; may hold stale entries
};

int splx_indexlist_init(indexlist *l, int32_t n);
int splx_indexlist_free(localenv *env, indexlist *l);
int splx_indexlist_set(localenv *env, indexlist *l, int32_t index, double value);
int32_t splx_indexlist_find(const indexlist *l, int32_t index);
void splx_indexlist_remove(indexlist *l, int32_t index);
void splx_indexlist_remove_at(indexlist *l, int32_t pos);
int32_t splx_indexlist_clear(indexlist *l, tickcounter *tc);
void splx_indexlist_place(indexlist *l, int32_t pos, int32_t index);
void splx_indexlist_swap(indexlist *l, int32_t a, int32_t b);
void splx_indexlist_keep_superbasic(indexlist *l, const int32_t *status, tickcounter *tc);
void splx_indexlist_subtract(const indexlist *l, double *x, tickcounter *tc);
void splx_indexlist_negate_listed(const indexlist *l, double *x, tickcounter *tc);
void splx_indexlist_scatter_mapped(const indexlist *l, double *dest, const int32_t *map, tickcounter *tc);
double splx_indexlist_dot(const indexlist *l, const double *x, int32_t n, tickcounter *tc);
double splx_indexlist_bound_dot(const indexlist *l, const int32_t *map, int32_t n, const double *a, const double *b,
                                tickcounter *tc);
double splx_indexlist_status_bound_dot(const indexlist *l, const int32_t *map, const int32_t *status, int32_t n,
                                       const double *lower, const double *upper, tickcounter *tc);
double splx_indexlist_dual_infeas(const indexlist *l, const int32_t *map, const int32_t *status, int32_t n,
                                  tickcounter *tc);
int32_t splx_indexlist_argmax_abs(const indexlist *l, const double *x, const int32_t *flags, tickcounter *tc,
                                  double threshold);
int32_t splx_indexlist_argmax_gap(const indexlist *l, const double *x, const double *upper, const double *lower,
                                  const int32_t *flags, tickcounter *tc, double threshold);
void splx_indexlist_scatter_col_row(const indexlist *l, const lpproblem *p, double *colarr, double *rowarr,
                                    tickcounter *tc);

// ---------------------------------------------------------------------------------------------
// Tolerance ladder.

double splx_tol_from_dual_residual(lpproblem *p, double *slot, tickcounter *tc);
double splx_tol_from_residual(lpproblem *p, double *slot, tickcounter *tc);
double splx_markowitz_raise(double *slot);
void splx_tol_tighten(double *slot);
void splx_tol_tighten_coarse(double *slot);
void splx_tol_loosen(double *slot);

// ---------------------------------------------------------------------------------------------
// Pricing weights: one multiplier per pricing candidate (rows for the dual, all columns for the
// primal); the mode says how they are kept (see weights.cpp).

struct pricingweights {
  int32_t mode;
  int32_t count;
  double scale;
  double cap;
  double *weight;
  double *estimate;  // dual only
  double *length;    // dual only
};

struct weightsave {
  int32_t mode;
  double *weight;
};

// Bytes of a record with its three arrays in one work area; -1 on overflow.
int64_t splx_weights_size(int64_t n);
void splx_weights_init(pricingweights *w, void *area, int32_t n, int32_t m, int32_t ncols, int exact,
                       tickcounter *tc);
void splx_weights_refresh_dual(pricingweights *w, lpproblem *p, tickcounter *tc);
void splx_weights_check_primal(pricingweights *w, lpproblem *p, tickcounter *tc);
void splx_weights_after_update(pricingweights *w, lpproblem *p, int32_t leavingrow, int32_t entering,
                               int32_t rhocount, tickcounter *tc);
int32_t splx_weights_mode_after_factor(pricingweights *w);
int32_t splx_weights_set_mode(pricingweights *w, int32_t mode, tickcounter *tc);
int splx_weights_save(localenv *env, pricingweights *w, weightsave *save);
void splx_weights_restore(localenv *env, pricingweights *w, weightsave *save);

// ---------------------------------------------------------------------------------------------
// Calls into the basis factorization. The LU's solves register here; until they do every entry
// answers 1811 ("unsupported operation").

struct splxfactorops {
  // Factors the basis head of the solution record (the Markowitz threshold may be raised).
  int (*factor)(localenv *env, lpproblem *p, double *markowitz, int flag, double *ratio, double tol2);
  // y B = c in place on a dense row vector.
  int (*btran)(localenv *env, lpproblem *p, double *y, tickcounter *tc);
  // Row pos (a basis position) of the basis inverse into a packed vector by row (arrays of m
  // entries); its U' part stays with the factor for an update that replaces position pos.
  int (*btran_unit)(localenv *env, lpproblem *p, packedvec *out, int32_t pos, tickcounter *tc);
  // B x = b in place on a dense column vector.
  int (*ftran)(localenv *env, lpproblem *p, double *x, tickcounter *tc);
  // Per-row estimates of the nonzeros each row's solve produces: in by row (ones give the count
  // of paths through L and U), out by basis position, each capped at m.
  int (*count_estimate)(lpproblem *p, const double *in, double *out, tickcounter *tc);
  // Moves the factor to extended precision.
  int (*switch_extended)(localenv *env, lpproblem *p);
  // 1 while the factor works in extended precision.
  int (*is_extended)(const lpproblem *p);
  // The factor's two size counters (nonzeros of the factored basis, and of L and U with the fill).
  void (*sizes)(const lpproblem *p, int64_t *first, int64_t *second);
  // x = inv(B) a for a packed column a by row (distinct rows); out (dimension m) is cleared here
  // and receives x by basis position with its pattern. ftran_spike also keeps the column as the
  // spike of the next update: call it for the entering column (after the last ftran_sparse).
  int (*ftran_sparse)(localenv *env, lpproblem *p, sparsevec *out, const packedvec *in, tickcounter *tc);
  int (*ftran_spike)(localenv *env, lpproblem *p, sparsevec *out, const packedvec *in, tickcounter *tc);
  // Pivot check before a basis change at the work record's leavepos with its entering variable
  // and pivot |alpha_r|: *status (0 on entry) receives 9003 for a dangerous pivot (the factor
  // then allows at most 100 updates); returns *status | discard. The vectors it computed are kept
  // for the update unless the result is non-zero.
  int (*check_pivot)(lpproblem *p, int discard, int *status, tickcounter *tc, double pivot);
  // After the basis header changed at leavepos (entering, leaving and svec, the solved entering
  // column with the pivot at leavepos, in the work record): updates the factors or refactors and
  // reloads the method's values. 0 with updates() > 0: updated; 0 with updates() == 0:
  // refactored; else the refactor's status (or 1258 without a factorization, 1200 for positions
  // or variables out of range).
  int (*update)(localenv *env, lpproblem *p);
  // Updates since the last factorization (0 without one).
  int32_t (*updates)(const lpproblem *p);
  // y' B = c' for a packed c by basis position (distinct positions); y (arrays of m entries)
  // receives the non-zeros by row. c may be y.
  int (*btran_sparse)(localenv *env, lpproblem *p, packedvec *y, const packedvec *c, tickcounter *tc);
  // Dual steepest edge: alpha = inv(B) a into out1 (dimension m, cleared here, by basis position)
  // and tau = inv(B) rho into x2 (m doubles, zero outside rho's rows on entry; tau at out1's
  // positions, zero elsewhere, on return); a and rho packed by row. Keeps a's spike for the update.
  int (*ftran_pair)(localenv *env, lpproblem *p, sparsevec *out1, const packedvec *a, double *x2,
                    const packedvec *rho, tickcounter *tc);
  // Primal steepest edge: row c of inv(B) into y (packed by row, arrays of m) and a' inv(B) into
  // dst (m doubles by row, cleared here); a (dimension m) by basis position.
  int (*btran_pair)(localenv *env, lpproblem *p, packedvec *y, int32_t c, double *dst, const sparsevec *a,
                    tickcounter *tc);
  // acc (m doubles by row) += row c of inv(B) right after a factorization; after an update, +=
  // scale x the row of the basis before that update carried by its eta (c unused).
  int (*btran_row_add)(localenv *env, lpproblem *p, double *acc, int32_t c, double scale, tickcounter *tc);
  // ftran_spike for a sampled iteration: the same result and spike, the entries of the L, eta
  // and U columns it used (one more per column) added to *work.
  int (*ftran_spike_counted)(localenv *env, lpproblem *p, sparsevec *out, const packedvec *in, uint64_t *work,
                             tickcounter *tc);
  // ftran_pair for a sampled iteration: the same results, the work of the steps carrying alpha
  // added to *shared and of the steps for tau alone to *second.
  int (*ftran_pair_counted)(localenv *env, lpproblem *p, sparsevec *out1, const packedvec *a, double *x2,
                            const packedvec *rho, uint64_t *shared, uint64_t *second, tickcounter *tc);
  // btran_pair for a sampled iteration: the same results, *work1 and *work2 set to the factor
  // entries touched for the row and for the second vector alone.
  int (*btran_pair_counted)(localenv *env, lpproblem *p, packedvec *y, int32_t c, double *dst, const sparsevec *a,
                            uint64_t *work1, uint64_t *work2, tickcounter *tc);
  // btran_unit for a sampled iteration: the same row, and the factor entries its sweeps touched
  // added to *work.
  int (*btran_unit_counted)(localenv *env, lpproblem *p, packedvec *out, int32_t pos, uint64_t *work,
                            tickcounter *tc);
  // ftran_pair with the second right-hand side dense by row in x2 itself, solved in place: tau on
  // out1's positions on return, and elsewhere zero or (gather 0) values at or below the drop
  // tolerance that were never moved. gather 1 first packs x2's non-zeros (for short pivot rows).
  int (*ftran_pair_rows)(localenv *env, lpproblem *p, sparsevec *out1, const packedvec *a, double *x2, int gather,
                         tickcounter *tc);
};

// Iteration-log fields: text right-aligned in width characters at line[at], cut at the width
// (backing off to a UTF-8 character boundary, blanks after); a variable's field: a user column's
// name in 23, or a row name in 17 with the label " range", " slack" or " artif" (never for an
// entering variable) after it.
void splx_log_put_name(char *line, int at, int width, const char *text);
void splx_log_put_variable(const lpproblem *p, char *line, int at, int32_t j, bool entering);
// The short line ("\nIteration log . . .\n" first at iterations 0 and 1): the format for a
// scaled or unscaled phase 1, or for phase 2, each taking the iteration count and the value.
void splx_log_short_line(localenv *env, const lpproblem *p, int32_t phase, double value, const char *scaled,
                         const char *plain, const char *objective);
// Positions 0-28 of the detailed line (iteration, phase mark, value); the header first below
// iteration 2.
void splx_log_detail_start(localenv *env, const lpproblem *p, char *line, int32_t phase, double value,
                           const char *header);

const splxfactorops *splx_factor_ops();
// Installs a table (null restores the default); returns the previous one.
const splxfactorops *splx_factor_ops_install(const splxfactorops *ops);

// ---------------------------------------------------------------------------------------------
// Calls from the kit into the dual and primal simplex (stall control, shifting), registered by
// those modules when the library is loaded.

struct splxsideops {
  double (*dual_objective)(lpproblem *p, int flag, int32_t phase, tickcounter *tc);
  int (*dual_setup)(localenv *env, lpproblem *p);
  double (*primal_objective)(const lpproblem *p, int32_t internal, int32_t phase, tickcounter *tc);
  int (*primal_reload)(localenv *env, lpproblem *p);
  void (*key_refresh_one)(lpproblem *p, int32_t j);
};
const splxsideops *splx_side_ops();
bool splx_register_dual_side(double (*objective)(lpproblem *, int, int32_t, tickcounter *),
                             int (*setup)(localenv *, lpproblem *));
bool splx_register_primal_side(double (*objective)(const lpproblem *, int32_t, int32_t, tickcounter *),
                               int (*reload)(localenv *, lpproblem *), void (*key_refresh_one)(lpproblem *, int32_t));

// ---------------------------------------------------------------------------------------------
// Basis recovery file name.

// The base of a file name: a compression suffix removed when present, else the last extension
// (never a dot of a directory name).
void splx_name_without_extension(char *dest, const char *name);

// Current column count back to the logical boundary; returns it.
int32_t splx_drop_added_logicals(lpproblem *p);

// ---------------------------------------------------------------------------------------------
// Perturbation, stall control and shifting. One of each lives in the dual and the primal state.

constexpr int64_t SPLX_NO_LIMIT = 9223372036800000000LL;

struct perturbstate {
  int32_t perturbed;
  int64_t count;       // perturbations started in this run
  int32_t shiftok;     // shifting allowed
  int64_t shifts;      // costs or bounds shifted so far
  int64_t removal;     // loop shifting runs while shifts < removal
  double magnitude;
  double savedoffset;  // objective offset to restore when the perturbation goes
};

struct stallctl {
  double reference;    // objective of the last progress, with a margin
  int64_t lastcheck;
  int64_t mark;        // iteration of the last progress
  int32_t markphase;
  int32_t limit;       // iterations without progress before perturbing
  int64_t interval;
  double rate;         // objective change per iteration at the last check
};

// The ratio-test record shared by the dual and the primal simplex: switches, tolerances, the
// candidate arrays of one test and its results. One block holds the record and its arrays.
struct ratiowork {
  int32_t capacity;
  int32_t flipping;        // bound flipping on (1 at creation)
  int32_t nochecks;        // 1 skips the sign checks on step and objective change
  int64_t sortlimit;       // iterations below it use the breakpoint selection
  int32_t logstart;        // columns from here on weigh as logicals in the tie-break; -1 all
  const int32_t *colcount; // nonzeros per column of the LP data
  double pivtol;           // smallest accepted pivot, 1e-8
  double feastol;          // dual feasibility tolerance of the run
  int32_t ncand;
  int32_t front;           // candidates kept in the front block
  int32_t *cand;           // n
  double *ratio;           // n
  double *mag;             // n: |pivot-row entry|
  int32_t npassed;
  int32_t batch;           // batch start (phase 1) or flip count (phase 2)
  int32_t *passed;         // 2n: passed candidates (phase 1)
  int32_t *second;         // 2n: flip list (phase 2)
  int32_t *marks;          // n, zero between tests
  int32_t primalflips;
  int32_t chosen;          // entering column, -1 for none
  double step;
  double harris;
  double objchange;
  double maxmag;           // largest pivot magnitude of the test
  int32_t leavestatus;
};
ratiowork *splx_ratio_create(localenv *env, int32_t n, int *status);
void splx_ratio_free(localenv *env, ratiowork **r);
// Opens one test of either method: no choice, unlimited step and bound, empty candidate lists;
// column counts stop steering the tie-break after a repair or with a raised Markowitz threshold.
void splx_ratio_open(ratiowork *r, const struct simplexwork *w);
// The columns the last phase-1 test passed, and the columns the last phase-2 test flips.
int32_t splx_ratio_passed_columns(const ratiowork *r, int32_t *out, tickcounter *tc);
int32_t splx_ratio_flip_list(const ratiowork *r, int32_t *out, tickcounter *tc);
// Status of a nonbasic column after its bounds changed (0 at lower, 2 at upper, 3 free).
void splx_status_after_bound_change(solnrec *s, int32_t j, double lower, double upper);

// Keeps a perturbation's removal point for the length of one safeguarded pivot (dual) or one
// candidate round (primal) on every path; restore() puts it back early.
class splxremovalguard {
 public:
  explicit splxremovalguard(perturbstate *ps) : ps_(ps), saved_(ps->removal) {}
  ~splxremovalguard() { restore(); }
  splxremovalguard(const splxremovalguard &) = delete;
  splxremovalguard &operator=(const splxremovalguard &) = delete;
  void restore() { ps_->removal = saved_; }

 private:
  perturbstate *ps_;
  int64_t saved_;
};
// "Markowitz threshold set to %g\n" on the warning channel while the simplex display is on.
void splx_markowitz_message(localenv *env, double value);

void splx_perturb_state_init(perturbstate *ps, localenv *env);
void splx_stall_control_init(stallctl *sc, localenv *env, lpproblem *p);
void splx_stall_mark(stallctl *sc, lpproblem *p);
int splx_stall_progress(stallctl *sc, lpproblem *p, tickcounter *tc);
int splx_stall_control_step(stallctl *sc, localenv *env, lpproblem *p);
void splx_dual_perturb(perturbstate *ps, localenv *env, lpproblem *p);
void splx_primal_perturb(perturbstate *ps, localenv *env, lpproblem *p);
void splx_dual_unperturb(perturbstate *ps, localenv *env, lpproblem *p);
void splx_primal_unperturb(perturbstate *ps, localenv *env, lpproblem *p);
void splx_remove_perturbation(stallctl *sc, localenv *env, lpproblem *p);
void splx_sync_tolerances(int64_t *refcount, localenv *env, lpproblem *p);
void splx_set_once(int64_t *slot, int64_t value);
void splx_adapt_tolerance_after_run(int64_t refcount, localenv *env, lpproblem *p);

void splx_shift_reset(perturbstate *ps, int32_t allowed);
int splx_dual_shift_column(perturbstate *ps, lpproblem *p, int32_t j);
void splx_dual_shift_costs(perturbstate *ps, lpproblem *p, tickcounter *tc);
void splx_dual_shift_add(perturbstate *ps, lpproblem *p, int32_t j, double x);
int splx_primal_shift_row(perturbstate *ps, lpproblem *p, int32_t i);
void splx_primal_shift_bounds(perturbstate *ps, lpproblem *p, tickcounter *tc);
void splx_primal_shift_superbasics(perturbstate *ps, lpproblem *p, tickcounter *tc);
void splx_dual_perturb_column(perturbstate *ps, localenv *env, lpproblem *p, int32_t j);
void splx_primal_perturb_column(perturbstate *ps, localenv *env, lpproblem *p, int32_t j);

// ---------------------------------------------------------------------------------------------
// Fixed columns, bound classification, final checks, logical columns.

int splx_classify_bounds(localenv *env, lpproblem *p, int32_t *flags);
int splx_shift_fixed_columns(localenv *env, lpproblem *p, double *lb, double *ub, double *rhs, double base);
void splx_unshift_fixed_columns(lpproblem *p, int32_t h1017, tickcounter *tc);
void splx_check_unscaled_infeas(localenv *env, lpproblem *p);
int splx_solution_from_start(localenv *env, lpproblem *p);
int32_t splx_find_row_logical(const lpproblem *p, int32_t row, tickcounter *tc);
int32_t splx_find_or_add_row_logical(lpproblem *p, int32_t row, tickcounter *tc);
// Appends a logical column (the row, coefficient 1.0) at the current column count and clears its
// status in the solution record; its index, or -1 for a row outside the problem or a slack list
// without room. Slack bases with 'E'/'R' rows and postsolve use it.
int32_t aggr_append_slack_column(lpproblem *p, int32_t row);
double splx_primal_degeneracy(localenv *env, const lpproblem *p);
double splx_dual_degeneracy(localenv *env, const lpproblem *p);

// ---------------------------------------------------------------------------------------------
// Start saving and the basis recovery file.

int splx_save_start(localenv *env, lpproblem *p, const double *dualnorms);
int splx_save_start_basis(localenv *env, lpproblem *p, const double *dualnorms, int withvalues);
int splx_save_dual_norms(localenv *env, lpproblem *p, const double *dualnorms);
// 'X' writes the recovery file from the saved start, 'x' the current basis. A name too long for the
// file name buffer is skipped.
void splx_write_basis_snapshot(localenv *env, lpproblem *p, int mode);
// Reads the recovery file of the problem's name back as its advanced start (method 2 refuses
// superbasic values); prints whether the load succeeded. 0 when the start was installed.
int bas_load_restart(localenv *env, lpproblem *p, int method);

// ---------------------------------------------------------------------------------------------
// The solution record and the simplex work record of a problem (its `soln` and `splx`).

// Index of the iteration count among the solution record's counters.
constexpr int SOLN_ITCOUNT = 4;

struct solnrec {
  void *block;           // value block; the value pointers are carved from it
  int32_t basicdata;     // costs and bounds of the basic variables loaded
  int32_t present;       // holds a usable solution
  int32_t status;
  int32_t method;        // 1, 2, 8-10 basis-carrying; 4 barrier; 11, 13, 14 further kinds
  int32_t pfeas, dfeas;  // primal and dual feasible: 1, 0, or -1 unknown
  int64_t counters[10];  // [4] iteration count; [6..9] crossover counters
  double objval;
  double dbl_b, dbl_c, dbl_d;
  double infeas[4];      // largest infeasibility: primal unscaled, primal scaled, dual unscaled, scaled
  int32_t dualstale;     // the duals must be recomputed
  int32_t lastleaving;   // the variable that left the basis last: the one that decided an
                         // infeasible or unbounded end (-1 none)
  int64_t dsbcount;      // dual superbasic variables
  // Value pointers 1..10 (see prob_solution_init for the carving by method).
  int32_t *cstat;        // 1: statuses of the column space
  double *x;             // 2: column values (barrier and kinds 11-14)
  double *slack;         // 3: slacks
  double *pi;            // 4: row duals
  double *dj;            // 5: reduced costs
  int32_t *head;         // 6: basis header
  double *cost;          // 7: costs times the objective sense
  double *value;         // 8: values of the basic variables
  double *blo;           // 9: lower bounds of the basic variables
  double *bup;           // 10: upper bounds of the basic variables
  int32_t normsflag;
  void *work;
  double *norms[3];
  indexlist list1;       // capacity 2m + column capacity (saturated)
  indexlist list2;       // capacity m
  packedvec *packed;     // one per quadratic constraint for a barrier solution
  int32_t npacked;
  int32_t norenumber;    // set while the conflict refiner works: basis positions keep their order
};

struct simplexwork {
  int32_t listsize;
  int32_t *marks;        // per column up to the logical boundary: 2 fixed and taken out of the run,
                         // 32 set aside for singularity, 33 rejected as entering candidate
  int32_t classified;    // the bounds were classified (fixed and free counts valid)
  int32_t nfixed;        // matrix columns fixed and taken out of the run
  int32_t nfree;         // matrix columns free on both sides
  double *rowarr;        // m: right-hand side of the basic system
  int64_t keptnz;        // nonzeros of the columns left in the run, plus one per 'L'/'G' logical
  int64_t reset_l2;
  int32_t reset_w1, reset_w2, reset_w3;
  int32_t fixedvalid;    // the saved list of fixed columns matches the classification
  int32_t savecap;       // capacity of the three save arrays
  int32_t nfixedout;
  int32_t *savecols;     // fixed columns with their bounds before the shift
  double *savelb, *saveub;
  double *saverhs;       // m: right-hand side before the shift
  double objoffset;      // objective offset (with the fixed columns' part while they are shifted)
  sparsevec svec;        // dimension m: the solved entering column; count -1 after a reset
  int32_t entering, leaving, leavepos;  // -1 when absent
  int32_t *list_i1, *list_i2;
  double *list_d1, *list_d2, *list_d3;
  int32_t *list_i3;
  int64_t reset_l3;
  double markowitz;
  int32_t word_c, word_d;
  double worktol;        // 1e-7 on creation
  int32_t reset_m4;
  int32_t reset_w4;
  double tol2;           // 1e-8 on every reset
  int32_t tail[4];       // tail[1]: tolerance-reset request
  double objlimit;       // objective limit of the run
  int64_t refactors;     // raised by every factorization
  int64_t itlimit;
  int32_t tolraises;     // tolerance raises of the run
  int32_t fliprequest;   // flip boxed dual-infeasible columns at the next set-up
  int32_t candlen;       // candidate-list length of the primal pricing records
  int32_t repairdepth;
  double timelimit;
  double singtol;
  int32_t singlimit;
  int32_t singcount;     // singular-basis repairs of the run (the factor entry counts them)
  // Iteration safeguards of the dual loops (worktol above is the smallest accepted |pivot|).
  double leavetol;       // smallest row infeasibility worth an iteration
  int64_t lastshift;     // iteration of the last cost shift that changed the phase
  int32_t adjust[2];     // tolerance adjustments: [0] phase 1, [1] feasibility
  double errdual, errprimal;  // error accumulators of the steps
  int64_t degsteps;      // degenerate steps of the run
  int32_t sizelevel;     // 0 below 10 rows ... 4 from 10000: how many singular repairs a run tolerates
  int32_t startupmark;   // -1 before the start-up passes of a run; then the phase they last ran in
};

// What the factor entry asks of the two records: whether the basis positions may be renumbered,
// whether the basic costs and bounds are loaded (else a renumbering reloads them instead of
// moving them), and the reset of the dual steps' error accumulators at every factorization.
int splx_soln_renumber_suppressed(const solnrec *s);
void splx_soln_suppress_renumber(solnrec *s, int on);
int splx_soln_basic_loaded(const solnrec *s);
void splx_work_errors_reset(simplexwork *w);

// Solution record for a run of the method; a kept record of a compatible method only has its
// header reset. 1004 without LP data, 1001.
int prob_solution_init(localenv *env, lpproblem *p, int32_t method);
void prob_free_solution(localenv *env, lpproblem *p);
void prob_clear_solution_valid(lpproblem *p);
void prob_clear_solution_present(lpproblem *p);
// Work record with lists of the given size; a kept record of that size is only reset.
int prob_simplex_work_init(localenv *env, lpproblem *p, int32_t listsize, double markowitz);
void prob_simplex_work_free(localenv *env, lpproblem *p);
void prob_simplex_work_clear_a(lpproblem *p);
void prob_simplex_work_clear_b(lpproblem *p);
// New columns inserted at oldcols before the former oldbase columns: statuses, superbasic list and
// basis header of the solution record move along; the new columns get statuses from their bounds.
void prob_shift_basis_new_cols(lpproblem *p, int32_t oldcols, int32_t oldbase, int32_t count, const double *lb,
                               const double *ub, tickcounter *tc);
// Dual slack vector of quadratic constraint q in the solution of a barrier run: 1017 for a MIP,
// 1217 without solution, 1232 without the vectors, 1200 for q out of range, 1207 (with the
// surplus) when space is too small.
int sol_get_qconstrdslack(localenv *env, lpproblem *lp, int q, int *count, int *ind, double *val, int space,
                          int *surplus);
