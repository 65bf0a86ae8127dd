// User callbacks: their slots in the parameter blocks, the guard around every call, the
// callback information query and the progress entries of an asynchronous MIP solve.
#pragma once

#include <cstdint>

struct localenv;
struct lpproblem;
struct tickcounter;
struct zrvenv;

// Callback slots.
enum cbslot : int {
  CB_LP = 0,
  CB_PROFILE,
  CB_TUNING,
  CB_DATAWARNING,
  CB_NETWORK,
  CB_MIP,
  CB_INFO,
  CB_MIP_DRIVER,  // the MIP driver's own slot
  CB_BRANCH,
  CB_BRANCHNOSOLN,
  CB_NODE,
  CB_HEURISTIC,
  CB_INCUMBENT,
  CB_SOLVE,
  CB_LAZYCONSTRAINT,
  CB_USERCUT,
  CB_DELETENODE,
  CB_SLOT_COUNT
};

// Places in the MIP block's further slots: the driver's own slot, then the nine control
// callbacks in the order of cbslot.
constexpr int CB_MIP_DRIVER_INDEX = 0;
constexpr int CB_MIP_CONTROL_FIRST = 1;
constexpr int CB_MIP_CONTROL_COUNT = 9;

// Cores of the setters and getters: setters store without validation; getters fill each
// non-null output.  1002 for an invalid environment, 1003 for an unknown slot.
int env_callback_set(localenv *env, int slot, void *func, void *handle);
int env_callback_get(const localenv *env, int slot, void **func, void **handle);
int env_get_lpcallback(const localenv *env, void **func, void **handle);

// Brackets every call of a user callback: serialises callbacks through the callback mutex when
// the environment has one, and restores the tick counter afterwards.
struct callbackguard {
  localenv *env;
  tickcounter *saved;
  int32_t nomutex;
};
void env_callback_enter(callbackguard *guard, localenv *env);
void env_callback_leave(callbackguard *guard);

// Clearing the slots of a child or a clone.
int env_callbacks_clear_for_tuning(localenv *env);
// Clears every callback slot (state 2); the narrower form clears only the information callback
// and the MIP driver's own slot, as MIP clones need.
void env_callbacks_clear_all(localenv *env);
void env_callbacks_clear_for_clone(localenv *env);
