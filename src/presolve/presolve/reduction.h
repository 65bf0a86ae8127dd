// The reduction stack of a presolve record: the undo records presolve pushes and postsolve replays
// newest first, the column list of MIP presolve with its tags, the column and row status codes a
// record keeps, and the pooled blocks both kinds of entries come from. Presolve writes these
// layouts and postsolve and the crush read them, so they are one binary contract; the numbers
// must not change.
#pragma once

#include <cstdint>

// Reduction kinds (the `kind` of a stack record).
enum reductionkind : int32_t {
  RED_DOMINATED_MIN = 1,        // column = min(d2, each group's value)
  RED_DOMINATED_MAX = 2,        // column = max(d1, each group's value)
  RED_FIXED = 3,                // fixed column at d1; reduced cost from d0 and the row duals
  RED_AT_LOWER = 4,             // column fixed at its lower bound d1
  RED_AT_UPPER = 5,             // column fixed at its upper bound d2
  RED_SINGLETON_LOWER = 6,      // singleton row turned into a lower bound
  RED_SINGLETON_UPPER = 7,      // singleton row turned into an upper bound
  RED_SINGLETON_FIX = 8,        // singleton equality row: column = d0 / a
  RED_FORCING_MIN = 9,          // forcing row at its minimum activity
  RED_FORCING_MAX = 10,         // forcing row at its maximum activity
  RED_FREE_SINGLETON = 11,      // free column singleton substituted out with its row
  RED_AT_ZERO = 12,             // empty free column fixed at zero (superbasic)
  RED_SLACK_UPPER_FREE = 13,    // singleton slack, upper side free
  RED_SLACK_LOWER_FREE = 14,    // singleton slack, lower side free
  RED_AGGR_EQUALITY = 15,       // aggregator substitution out of an equality row
  RED_AGGR_PAIR_A = 16,         // aggregator column pairs
  RED_AGGR_PAIR_B = 17,
  RED_AGGR_PAIR_C = 18,
  RED_DUP_COLS_FREE = 19,       // duplicate columns merged into one free column
  RED_DUAL_BOUND = 20,          // column singleton moved into its row's dual bound
  RED_DUP_COLS_BOUNDED = 21,    // duplicate columns with added bounds
  RED_DUP_ROWS = 22,            // duplicate rows merged / parallel rows with a range column
  RED_FIXED_VALUE = 23,         // empty quadratic column of QP presolve
  RED_QUAD_PARTNERS = 24,       // fixed column with off-diagonal quadratic terms
  RED_DEFINING_ROW = 25,        // column added with its defining row
  RED_SHIFT = 26,               // QP and QCP shifts
  RED_AGGR_INEQUALITY = 27,     // aggregator substitution out of an inequality row
  RED_QCP_FIRST = 28,           // 28..42: quadratic-constraint presolve
  RED_QCP_TERM = 30,            // fixed column in a quadratic-constraint term
  RED_QCP_FORCING = 31,         // forcing row while QCP duals are on
  RED_KIND_LAST = 42
};

// Tags in slot 0 of a column-list entry.
enum collisttag : int32_t {
  CTAG_CEIL_OF_MAX = -1,
  CTAG_FLOOR_OF_MIN = -2,
  CTAG_DUP_PAIR_A = -3,
  CTAG_DUP_PAIR_B = -4,
  CTAG_DEFINING_ROW = -5,
  CTAG_PRODUCT = -6,
  CTAG_NONCONVEX = -7
};

// Column status codes of a record (0 live; after numbering, the presolved index).
enum colstatus : int32_t {
  CSTAT_FIX_LOWER = -1,      // fixed at the problem's lower bound by presolve_fix_column
  CSTAT_FIX_UPPER = -2,      // fixed at the problem's upper bound by presolve_fix_column
  CSTAT_FIXED = -3,          // fixed elsewhere
  CSTAT_SINGLETON = -4,      // substituted singleton
  CSTAT_DUP_MEMBER = -5,     // member of a duplicate pair (held by MIP presolve)
  CSTAT_RED_LOWER = -6,      // fixed at the problem's lower bound by a column reduction record
  CSTAT_RED_UPPER = -7,      // fixed at the problem's upper bound by a column reduction record
  CSTAT_MERGED = -8          // substituted or merged (held by MIP presolve)
};

// Row status codes of a record (0 live; after numbering, the presolved index).
enum rowstatus : int32_t {
  RSTAT_REDUNDANT = -1,
  RSTAT_SUBSTITUTED = -2,
  RSTAT_DUPLICATE = -3
};

// Column mark bits of a record.
constexpr int32_t CMARK_LISTED = 0x1;
constexpr int32_t CMARK_QOBJ = 0x38;
constexpr int32_t CMARK_QCONSTR = 0x1c0;
constexpr int32_t CMARK_SOS = 0xe00;
constexpr int32_t CMARK_UPLOCK = 0x12492;
constexpr int32_t CMARK_DOWNLOCK = 0x24924;
constexpr int32_t CMARK_ANYLOCK = 0x36db6;
constexpr int32_t CMARK_ALL = 0x3ffff;
constexpr int32_t CMARK_PROTECTED = 0x40007;

// An unbounded side inside reduction records.
constexpr double RED_INF = 1e75;

// One undo record of the stack (a full slot).
struct reductionrec {
  int32_t kind;
  int32_t index;   // row or column; some kinds store ~j = -1 - j or a marker
  int32_t count;   // slots used
  double d0, d1, d2;
  reductionrec *next;  // next older record
  int32_t *ind;        // slot indices (null without slots)
  double *val;         // slot values
};

// One entry of the column list (a compact slot). A count below 1 is a plain fixing at `value`;
// otherwise the column is `value` plus the slots applied to surviving columns, unless slot 0
// holds a tag (collisttag).
struct compactrec {
  int32_t col;
  int32_t count;
  double value;
  compactrec *next;
  int32_t *ind;
  double *val;
};

// A block of the arena, kept on the record's block list until the record goes.
struct arenablock {
  arenablock *next;
  void *data;
};

// The pooled blocks records and slots are taken from. Record slots are counted in bytes so that
// a full stack record always takes a full slot, also in the compact spacing of MIP mode.
struct reductionarena {
  int32_t recs_per_block;
  int64_t vals_per_block, inds_per_block;
  int64_t rec_bytes_used;
  int64_t vals_used, inds_used;
  char *recblock;
  double *valblock;
  int32_t *indblock;
  arenablock *blocks;
  int64_t nblocks;
};
