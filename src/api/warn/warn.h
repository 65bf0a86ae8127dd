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

// Number of codes in the warning table; one counter each.
constexpr int WARN_CODE_COUNT = 46;

// A zeroed state with its counters; 1001 (and nothing stored) when memory runs out.
int warn_state_create(localenv *env, warnstate **out);
// Frees the state and its counters and clears the caller's pointer; a null state is ignored.
void warn_state_free(localenv *env, warnstate **statep);
// Clears every counter and sets the problem whose objects the lines name.
void warn_state_reset(warnstate *state, lpproblem *lp);
// Prints one finding (or drops it once its code reached the limit); 1200 for a code that the
// table does not hold.  The handle is unwrapped like every entry point's.
int warn_report(const zrvenv *handle, const warnrecord *rec, warnstate *state);
