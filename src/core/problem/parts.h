// Parts of a problem that other modules own: solver records (factor, simplex and solution
// records, presolve, MIP search data, barrier, quadratic factors, Benders, conflict result) and
// the solution pool with its filters. The problem holds them through typed pointers that only
// their owners read; it frees them, and drops what a change makes stale, through one constant
// table of functions per part that the owner registers when the library is loaded.
#pragma once

#include <cstdint>

struct localenv;
struct lpproblem;

enum probpart : int {
  PART_SOLUTION,   // solution record `soln` (lp/splx)
  PART_SIMPLEX,    // simplex work record `splx` (lp/splx)
  PART_FACTOR,     // factor object (lp/factor)
  PART_PRIMAL,     // primal simplex state (lp/primal)
  PART_ROWWISE,    // row-wise copy of the nonbasic matrix (lp/primal)
  PART_DUAL,       // dual simplex state and work array (lp/dual)
  PART_SIFT,       // sifting state (lp/dual)
  PART_PRESOLVE,   // presolve record with its presolved problem (presolve/presolve)
  PART_BARRIER,    // barrier record (barrier/barrier)
  PART_MIP,        // MIP data: search record, shared record, priority order, starts (mip/support)
  PART_QUADRATIC,  // factors and KKT companion of the quadratic objective, QP work state (quadratic/qp)
  PART_BENDERS,    // Benders record (mip/benders)
  PART_CONFLICT,   // conflict-refiner result (tools/conflict)
  PART_POOL,       // solution pool (mip/model)
  PART_FILTERS,    // solution-pool filters (mip/model)
  PART_QCONSTRS,   // quadratic constraints (quadratic/qcp)
  PART_MIPMODEL,   // SOS, general constraints, indicators, lazy constraints, user cuts (mip/model)
  PART_COUNT
};

// What a change makes stale, as the owner's action code for its part. 0 always frees the part;
// the others are named here so that the change table reads as what it does.
enum partaction : int {
  PARTDO_FREE = 0,
  PARTDO_SOLN_BASICDATA = 1,    // solution: costs and bounds of the basic variables stale
  PARTDO_SOLN_PRESENT = 2,      // solution: no usable solution any more
  PARTDO_SIMPLEX_SAVED = 1,     // simplex work: saved index array stale
  PARTDO_SIMPLEX_FIXED = 2,     // simplex work: fixed columns back in the run
  PARTDO_FACTOR_FORGET = 1,     // factor: factorization forgotten, object kept
  PARTDO_ROWWISE_INVALID = 1,   // row-wise copy invalidated with its companion flags
  PARTDO_ROWWISE_STALE = 2,     // row-wise copy marked stale
  PARTDO_DUAL_FLAG = 1,         // dual state: its flag word cleared
  PARTDO_DUAL_NORMS = 2,        // dual state: steepest-edge norms invalid
  PARTDO_MIP_SEARCH = 1,        // MIP data: search record freed
  PARTDO_MIP_SHARED = 2,        // MIP data: shared record released
  PARTDO_MIP_KEEP_MODEL = 3,    // MIP data: freed but for the priority order and the starts
  PARTDO_MIP_KEEP_ORDER = 4,    // MIP data: freed but for the priority order
  PARTDO_QUAD_KKT = 1,          // quadratic: KKT companion problem freed
  PARTDO_QUAD_FACTORS = 2,      // quadratic: factors of Q freed
  PARTDO_QUAD_KKT_CHANGED = 3,  // quadratic: change kind 43 handed to the KKT companion
  PARTDO_QUAD_KKT_STALE = 4,    // quadratic: KKT companion marked stale
  PARTDO_POOL_MODEL = 1,        // pool: stale after a model change
  PARTDO_POOL_OBJECTIVE = 2,    // pool: stale after an objective change
  PARTDO_POOL_NEWCOLS = 3,      // pool: stale after new columns
  PARTDO_FILTERS_CTYPES = 1,    // filters: their copy of the column types dropped
  PARTDO_PRESOLVE_SEARCH = 1,   // presolve: the presolved problem drops its MIP search data
};

// Questions the problem module asks an owner about its part; the answer is 0 when the part is
// absent. Questions with an index say so.
enum partquestion : int {
  PARTASK_MIP_SEARCH = 1,    // MIP data: search data exist
  PARTASK_PERTURBED,         // primal, dual or quadratic state: a perturbation is in force
  PARTASK_FACTOR_CURRENT,    // factor: a current factorization exists
  PARTASK_FACTOR_DIM,        // factor: its dimension
  PARTASK_SIMPLEX_SAVED,     // simplex work: the saved index array is valid
  PARTASK_ROWWISE_STATE,     // row-wise copy: its state word
  PARTASK_SOLN_METHOD,       // solution: the method that made it
  PARTASK_SOLN_PRESENT,      // solution: it holds a usable solution
  PARTASK_SOLN_PFEAS,        // solution: primal feasibility word
  PARTASK_SOLN_DFEAS,        // solution: dual feasibility word
  PARTASK_SOLN_DUALS,        // solution: row duals and reduced costs are stored
  PARTASK_SOLN_BASIS,        // solution: statuses and basis header are stored
  PARTASK_SOLN_STATUSES,     // solution: statuses are stored
  PARTASK_SOLN_COLSTAT,      // solution, index j: status of column j (-1 without statuses)
  PARTASK_SOLN_HEAD,         // solution, index i: basic variable of row i (-1 without a header)
  PARTASK_SOLN_SUPERBASICS,  // solution: number of superbasic variables
  PARTASK_SOLN_DSBCNT,       // solution: number of dual superbasic variables
  PARTASK_SOLN_DIVERGENT,    // solution: the divergent variable of an unbounded end (-1 none)
  PARTASK_SOLN_COUNTER,      // solution, index k: counter k (0..9) of the last solve
  PARTASK_BENDERS_DECOMPOSED,  // Benders record: the problem is decomposed
  PARTASK_PRESOLVE_STATE,    // presolve record: its state word (0 may go, 1 kept, 2 protected)
  PARTASK_PRESOLVE_REDUCE,   // presolve record: the reduce setting it was built under
  PARTASK_QCONSTRS_COUNT,    // quadratic constraints: how many the problem holds
  PARTASK_MIPMODEL_INDICATORS,  // MIP model parts: how many constraints the indicator table holds
  PARTASK_MIPMODEL_GENERAL,     // MIP model parts: how many general constraints the problem holds
  PARTASK_MIPMODEL_INDICATOR_COUNT,  // MIP model parts: indicator constraints of the general-constraint
                                     // store, or of the indicator table when there is no store
  PARTASK_POOL_COMPLETE,        // solution pool of the owner problem: marked complete
};

// Values an owner hands out (PARTGET_...), into `out` for positions begin..end.
enum partvalue : int {
  PARTGET_SOLN_X = 1,     // solution: column values, caller units
  PARTGET_SOLN_PI,        // solution: row duals, caller units and sense
  PARTGET_SOLN_SLACK,     // solution: row slacks, caller units
  PARTGET_SOLN_DJ,        // solution: reduced costs, caller units and sense
  PARTGET_SOLN_OBJVAL,    // solution: objective value (one value)
  PARTGET_SOLN_RAW_DJ,    // solution: stored reduced costs of a simplex solution, as stored
  PARTGET_MIPMODEL_GENERAL_COLUMNS,  // MIP model parts: 1 for a column that a piecewise-linear or
                                     // indicator constraint names (its x, y, indicator or terms), else 0
};

// A change of the problem that an owner mends in its part instead of dropping it: the model
// edits that keep a basis usable. A parameter record, so that new kinds need no new routine.
enum probeditkind : int {
  PROBEDIT_BOUND_BEFORE = 1,  // bounds of column `index` are about to change
  PROBEDIT_BOUND_AFTER,       // bounds of column `index` changed by `letter`; `flag`: it was fixed
  PROBEDIT_ENTRY_REMOVED,     // a matrix entry of column `index` was removed
  PROBEDIT_COLS_INSERTED,     // `count` columns inserted at `index` before the former `base` columns
  PROBEDIT_RANGE_COLUMNS,     // range columns were added for ranged rows
  PROBEDIT_ROWWISE_STATE,     // row-wise copy: its state word becomes `flag`
  PROBEDIT_PRESOLVE_STATE,    // presolve record: its state word becomes `flag`
  PROBEDIT_START_COPIED,      // a start (column values `x`, row duals `pi`) was given to the problem
  PROBEDIT_QOBJ_DROPPED,      // quadratic: the objective lost its quadratic terms; `flag` keeps the record
  PROBEDIT_NAMES_DROPPED,     // all names of the problem were deleted: the part drops its own names
  // Column deletion, in three steps. Of the `base` columns, `map` gives each its new index (-1
  // deleted), or without a map columns `index`..`index`+`count`-1 go.
  PROBEDIT_COLS_RENUMBERING,  // about to delete marked columns: the part may refuse with a status
  PROBEDIT_COLS_DELETING,     // about to delete the columns: what is stated over the old ones goes
  PROBEDIT_COLS_DELETED,      // the columns were deleted: the part renumbers its own
};
struct probedit {
  int kind;
  int32_t index;
  int32_t count;
  int32_t base;
  char letter;
  int flag;
  const double *lb;  // bounds of inserted columns (may be null)
  const double *ub;
  const double *x;   // column values (may be null)
  const double *pi;  // row duals (may be null)
  const int32_t *map;  // new index per column, -1 deleted (may be null)
};

// One constant table per part, like a method table: the owner's routines. Both do nothing when
// the problem does not hold the part.
struct probpartops {
  const char *name;
  // Releases everything of the part the problem holds (problem release).
  void (*free)(localenv *env, lpproblem *p);
  // Acts on the part for a change of the problem: PARTDO_FREE or one of the part's own codes.
  void (*discard)(localenv *env, lpproblem *p, int action);
  // Answers one of the part's questions; may be null when nobody asks the part anything.
  int64_t (*ask)(const lpproblem *p, int question, int64_t index);
  // Hands out values of the part (0, or a status with nothing written); may be null.
  int (*fetch)(localenv *env, lpproblem *p, int what, double *out, int begin, int end);
  // Mends the part after a model edit: 0, or a status of the mending; may be null.
  int (*edited)(localenv *env, lpproblem *p, const probedit *e);
  // The problem the part keeps of its own (the presolved problem), or null; may be null.
  lpproblem *(*held)(const lpproblem *p);
  // Copies the part of src into the clone dst (0 or a status); may be null: clones go without it.
  int (*copy)(localenv *env, lpproblem *dst, const lpproblem *src);
};

// Installs the owner's table of a part; returns true so that an owner can register from the
// initialiser of a file-scope constant. A second registration replaces the first.
bool prob_part_register(probpart part, const probpartops *ops);
// The registered table of a part; null while its owner is not linked in.
const probpartops *prob_part_ops(probpart part);
// The owner's free routine of the part; nothing without a registered owner.
void prob_part_free(localenv *env, lpproblem *p, probpart part);
// The owner's routine for the action; nothing without a registered owner.
void prob_part_discard(localenv *env, lpproblem *p, probpart part, int action);
// The owner's answer; 0 without a registered owner.
int64_t prob_part_ask(const lpproblem *p, probpart part, int question, int64_t index = 0);
// The owner's values; ZRVERR_NO_SOLUTION without a registered owner.
int prob_part_fetch(localenv *env, lpproblem *p, probpart part, int what, double *out, int begin, int end);
// The owner's mending after an edit; 0 without a registered owner.
int prob_part_edited(localenv *env, lpproblem *p, probpart part, const probedit &e);
// The problem the part keeps of its own; null without a registered owner.
lpproblem *prob_part_held(const lpproblem *p, probpart part);
// The owner's copy of the part into a clone; 0 without a registered owner or copy routine.
int prob_part_copy(localenv *env, lpproblem *dst, const lpproblem *src, probpart part);

// The presolve record through its owner: its state word (0 without a record) and setting it.
int prob_presolve_state(const lpproblem *p);
void prob_presolve_set_state(localenv *env, lpproblem *p, int state);
