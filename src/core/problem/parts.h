// Parts of a problem that other modules own: solver records (factor, simplex and solution
// records, presolve, MIP search data, barrier, quadratic factors, Benders, conflict result) and
// the solution pool with its filters. The problem holds them through typed pointers that only
// their owners read; it frees them, and drops what a change makes stale, through one constant
// table of functions per part that the owner registers when the library is loaded.
#pragma once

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
  PARTDO_QUAD_KKT = 1,          // quadratic: KKT companion problem freed
  PARTDO_QUAD_FACTORS = 2,      // quadratic: factors of Q freed
  PARTDO_QUAD_KKT_CHANGED = 3,  // quadratic: change kind 43 handed to the KKT companion
  PARTDO_QUAD_KKT_STALE = 4,    // quadratic: KKT companion marked stale
  PARTDO_POOL_MODEL = 1,        // pool: stale after a model change
  PARTDO_POOL_OBJECTIVE = 2,    // pool: stale after an objective change
  PARTDO_POOL_NEWCOLS = 3,      // pool: stale after new columns
  PARTDO_FILTERS_CTYPES = 1,    // filters: their copy of the column types dropped
};

// Questions the problem module asks an owner about its part (answers are ints, 0 when absent).
enum partquestion : int {
  PARTASK_MIP_SEARCH = 1,  // MIP data: search data exist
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
  int (*ask)(const lpproblem *p, int question);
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
int prob_part_ask(const lpproblem *p, probpart part, int question);
