// Data warning reporter: numbered warning lines about suspicious model data on the warning
// channel, with a per-code limit.  The environment constructor makes one state per top-level
// environment and installs warn_report with it; the destructor frees the state.
#pragma once

#include <cstdint>

struct localenv;
struct lpproblem;
struct zrvenv;

// Per-code counters of the lines printed since the last reset, and the problem being checked.
struct warnstate {
  int64_t *counters;
  lpproblem *problem;
};

// One finding: the warning code and its argument record (layout fixed per code).
struct warnrecord {
  int code;
  const void *args;
};

// Argument records, one layout per group of codes.  An index that names nothing holds -1.
struct warnindex {  // 1001-1030, 1043-1046
  int32_t index[3];
};
struct warnkappa {  // 1033-1035
  int64_t count;
  int64_t total;
  double threshold;
};
struct warnfraction {  // 1036
  int32_t numerator;
  int32_t denominator;
  int32_t a;
  int32_t b;
  int32_t c;
  int32_t kind;  // place of the value, 1..11
};
struct warngap {  // 1037, 1038
  double relgap;
  double absgap;
  double offset;
};
struct warnchain {  // 1039
  int32_t length;
  int32_t first;
  int32_t second;
  int32_t last;
};
struct warncoef {  // 1040, 1041
  int32_t row;
  int32_t col;
  double value;
};
struct warnlink {  // 1042
  int32_t row;
  int32_t binary;
  int32_t other;
  double ratio;
};
struct warnscale {  // 1047
  int32_t whole;
  int32_t numerator;
  int32_t denominator;
  int32_t row;
};
struct warnrange {  // 1048
  int32_t row;
  double largest;
  double smallest;
};

// Kinds of named objects: variables, then the constraint families.
constexpr int WARNOBJ_VARIABLE = 1;
constexpr int WARNOBJ_ROW = 2;
constexpr int WARNOBJ_QCONSTR = 3;
constexpr int WARNOBJ_INDICATOR = 4;
constexpr int WARNOBJ_LAZY = 5;
constexpr int WARNOBJ_USERCUT = 6;

// Number of codes in the warning table; one counter each.
constexpr int WARN_CODE_COUNT = 46;
// Size of the buffer of one object text.
constexpr int WARN_NAME_BUFFER = 1024;

// The signature of the reporter slot of the environment.
using warnreporter = int (*)(const zrvenv *handle, const warnrecord *rec, warnstate *state);

// A zeroed state with its counters; 1001 (and nothing stored) when memory runs out.
int warn_state_create(localenv *env, warnstate **out);
// Frees the state and its counters and clears the caller's pointer; a null state is ignored.
void warn_state_free(localenv *env, warnstate **statep);
// Clears every counter and sets the problem whose objects the lines name.
void warn_state_reset(warnstate *state, lpproblem *lp);
// Prints one finding (or drops it once its code reached the limit of parameter 1157); 1200 for a
// code that the table does not hold (nothing printed or counted), 1002 for a handle that is no
// local environment.  The handle is unwrapped like every entry point's.
int warn_report(const zrvenv *handle, const warnrecord *rec, warnstate *state);

// The display text of an object into buf (WARN_NAME_BUFFER bytes): "variable 'x1'", "constraint
// 12" without a stored name, long names cut at a character boundary with "...".  Returns buf.
char *warn_object_name(const lpproblem *lp, int kind, int64_t index, char *buf);
// The stored name of a column, or null when the problem holds no column names.
const char *warn_column_name(const lpproblem *lp, int64_t index);
// Comparator of the table search: the difference of the two codes.
int warn_code_compare(const void *a, const void *b);
