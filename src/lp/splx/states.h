// Records of the simplex states that a problem keeps between runs: the dual state with its pricing
// records, the primal state with its pricing records, and the row-wise copy of the nonbasic
// matrix. They sit with the support kit because the dual and the primal code, perturbation,
// shifting and the tolerance ladder all work on both; the routines are in lp/dual and lp/primal.
#pragma once

#include <cstdint>

#include "core/util/minselect.h"
#include "core/problem/problem.h"
#include "lp/splx/splx.h"

// A column fixed and taken out of the run (simplex-work mark 2).
inline bool splx_excluded(const lpproblem *p, int32_t j) {
  const simplexwork *w = p->splx;
  return w != nullptr && w->marks != nullptr && j < p->lp->basecols && w->marks[j] == 2;
}

// Plain dual pricing record (modes 1 and 6): a selector over the rows, no norms.
struct dualplainrec {
  int32_t valid;
  int32_t stale;     // the infeasibilities are rebuilt at the next selection
  int32_t counter;
  int32_t pos[2];
  double *infeas;    // one per row
  int32_t *active;   // rows + 1
  minselect sel;
  int64_t selfactor; // factorization count the selector's keys belong to
};

// Dual pricing record with one norm per basis position (modes 0, 2 to 5).
struct dualnormrec {
  int32_t valid;      // the norms belong to the current basis
  int32_t mode;
  int32_t setup;
  int32_t special;    // special-structure rows (devex-like weights)
  int32_t counter;
  int32_t pos[2];
  int64_t counters[8];
  int32_t words[2];
  int64_t longs[3];
  double *infeas;     // one per row
  int32_t *active;    // rows + 1
  double *norms;      // one per basis position; 1e-13 stands for a computed zero
  double *update;     // one per row, zero at creation
  minselect sel;
  int32_t stale;      // the infeasibilities are rebuilt at the next selection
  int32_t dirty;      // the update vector holds a solve (not all zero)
  int64_t samples[3]; // sampled column solves, row solves, pivot rows
  int64_t sums[5];    // their work: column, update vector, row solve, pivot row, pivot-row nonzeros
  double ratios[3];
  int32_t slot, full;
  int64_t selfactor;  // factorization count the selector's keys belong to
};

struct dualstate {
  int32_t phase;        // 0 undecided, 1 dual phase 1, 2 dual phase 2
  int32_t p1return;     // set by the primal driver: return as soon as the dual is in phase 1
  int32_t pricing;      // dual pricing mode of the run (0 to 6)
  int32_t tabucount;
  int32_t hold;
  int32_t recompute;    // 2100000000 asks for the basic values to be recomputed
  int32_t *tabu;        // per row: 33 rejected pivot row, 32 dual fixed by a singular basis
  int32_t *tabulist;    // m: rows rejected in the current iteration
  int64_t work[2];
  double feastol;
  double p1tol;
  int32_t residflag;
  double opttol;
  double ta, td;        // working dual tolerances
  int32_t keysvalid;
  int64_t refactormark;
  void *aux;
  ratiowork *ratio;
  sparsevec vn;         // dimension n
  double *cost;         // working costs (after perturbation)
  double *keys;         // signed cost keys (1e37 for basic and excluded columns)
  double *p1value;
  int32_t *p1feas;
  int32_t *p1infeas;
  int32_t *iwork;       // max(n, m)
  packedvec pm;         // capacity m
  int32_t flipmode;     // copy of the bound-flipping setting
  packedvec flipped;    // capacity n: columns whose bound status flipped
  perturbstate pert;
  stallctl stall;
  packedvec rho;        // capacity m: a row of the basis inverse
  sparsevec vm;         // dimension m
  sparsevec trow;       // dimension n: a row of the tableau
  int32_t warmstart;
  dualplainrec *plain;
  dualnormrec *normrec;
  int32_t unitstart;    // start from unit norms (a basis record loaded with warm starts on)
  int32_t quietsteep;   // no steep-norm message
  int32_t *active;      // the current record's pricing array
  int32_t activelen;
  pricingweights weights;
  minselect colsel;     // over the matrix columns
  int32_t n, m, nm;     // dimensions at creation
  void *block;          // the record's own block (weights and selector arrays behind it)
};

struct siftstate {
  int32_t active;
};

// Partial pricing (kinds -1 and 0): interleaved sections of columns, a sorted candidate list.
struct partialpricerec {
  int32_t keep;        // candidates that survive to the next call
  int32_t target;      // target list length
  int32_t sections;
  int32_t next;        // next section to scan
  int32_t length;
  int32_t cand[35];    // candidate list the primal state points to
  double *cost;        // one per matrix column
  int32_t *order;
  char *dir;           // 'I' or 'D' per listed column
  int32_t *cols;
  double *score;
  int32_t listcap;
  double bestkey;
  pricingweights *weights;
  int32_t stale;
};

// Full pricing (kind 4): every key through a selector.
struct fullpricerec {
  int64_t word;
  int32_t pos;
  int32_t nfree;
  int32_t *freelist;   // n + 1: columns with status 3
  int32_t cand[36];
  double *keys;        // n cost keys
  packedvec pv;        // over the rows
  sparsevec row;       // over n: the pivot row
  minselect sel;
};

// Devex (kind 1): reference weights and key/weight ratios through a selector.
struct devexrec {
  int64_t word;
  int32_t pos;
  int32_t nfree;
  int32_t *freelist;   // n + 1
  int32_t cand[36];
  double *keys;        // n
  double *refw;        // n reference weights
  double *ratio;       // n: key / weight
  packedvec pv;        // over the rows
  sparsevec row;       // over n: the pivot row
  minselect sel;
  int32_t rebuild;
};

// Steepest edge (kinds 2 and 3): the norms gamma_j = 1 + |inv(B) a_j|^2 of every variable, the
// free columns at set-up, the update work and the solve areas. keys and weights are their own
// allocations; everything else lives in block.
struct steepedgerec {
  double *keys;
  double *weights;      // n norms
  int32_t n, m;         // dimensions at creation
  int32_t nfree;
  int32_t *freelist;    // n: columns with status 3 at set-up
  int32_t *position;    // n + 1
  int32_t *upd;         // n update work, zero at set-up
  int32_t *refcol;      // n, kind 3 only: 1 for a column of the reference framework
  int32_t *refrow;      // m, kind 3 only
  packedvec pv;         // over the rows: a row of the basis inverse
  sparsevec alpha;      // dimension max(m, n): a solved column
  sparsevec vn;         // dimension n: a row of the tableau
  double *selkeys;      // n selection keys r_j |r_j| / gamma_j
  double *w;            // m: the entering column solved from the left
  minselect sel;        // over the n selection keys
  int32_t stale;        // rebuild every selection key at the next choice
  int32_t first, second, pending;
  void *block;
};

struct primalstate {
  int32_t phase;        // 0 undecided, 1 phase 1, 2 phase 2
  int32_t dualrun;      // set by the dual driver before its primal pass
  int32_t pricing;      // -1, 0 partial, 1 devex, 2, 3 steepest edge, 4 full
  int32_t rejected;     // candidates carrying mark 33
  int32_t zero;
  int32_t entering;     // 2100000000: none, refresh the duals first
  perturbstate pert;
  double feastol;       // feasibility tolerance in use
  double basefeas;      // base feasibility tolerance
  double ratiofeas;     // feasibility tolerance of the ratio test
  double opttol;
  double p1tol;         // 1e-7 at creation
  int32_t residflag;
  stallctl stall;
  double *lb;           // copies of the structural bounds
  double *ub;
  double *rhs;          // copy of the right-hand side
  packedvec pv;         // over the rows: cost changes
  double *dy;           // m: dense dual change while solving the cost changes, zero between uses
  partialpricerec *partial;
  fullpricerec *full;
  devexrec *devex;
  steepedgerec *se;
  int32_t candlen;      // candidate-list length and the list inside the current record
  int32_t *cand;
  ratiowork *ratio;
  int32_t pgradient;    // copy of the primal pricing parameter
  // Samples of measured iterations for the automatic pricing switch: pivot rows (count, work,
  // nonzeros), entering-column solves (count, work), row-pair solves (count, two works).
  int64_t rowsamples, ftransamples, btransamples;
  double rowwork, rownz, ftranwork, btranwork1, btranwork2;
  int64_t counters[3];
  int32_t words[5];
  pricingweights weights;  // one per variable, arrays behind the record in its block
  int32_t ns, m;        // dimensions at creation
};

// Row-wise copy of the nonbasic part of [A I] (dynamic, blocked or structural kind).
struct rowcopy {
  int32_t valid;
  int64_t capacity;
  int32_t rows;
  int32_t blocks;       // 0 dynamic and structural, at least 1 blocked
  int64_t *blocktab;    // (blocks + 1) x rows entry positions
  uint8_t *unitrow;     // blocked kind, optional
  int64_t *start;
  int64_t *end;
  int32_t *var;
  double *val;
  long double *acc;     // extended accumulator, one per variable, zero between products
  int32_t nvars;        // variables the accumulator covers
};
