// Time and tick limits of optimizer runs and the stop test of long loops.
#pragma once

#include <cstdint>

#include "zorva.h"

struct localenv;
struct tickcounter;

struct limitframe {
  limitframe *next;  // the enclosing frame
  double deadline;   // absolute clock reading; 1e75 for none
  double start_time;
  double last_reading;
  double measured_seconds;
  uint64_t tick_limit;  // all ones for none
  uint64_t start_count;
  uint64_t count_at_last;
  uint64_t next_check;
  uint64_t measured_ticks;
  int clock_kind;
  int reuse;  // failed pushes absorbed by this frame
};

// zrvterminatefunc and zrvpausefunc are the public callback types of zorva.h.

int env_limits_push(localenv *env);
int env_limits_push_with(localenv *env, double seconds, double ticks);
void env_limits_pop(localenv *env);
void env_limits_tighten(localenv *env, double seconds, double ticks);
void env_limits_replace(localenv *env, double seconds, double ticks);
void env_limits_copy_limits(localenv *env, const localenv *other);
void env_limits_copy_starts(localenv *env, const localenv *other);
void env_limits_copy_frame(const localenv *env, limitframe *out);
double env_limits_time_budget(const localenv *env);
double env_limits_tick_budget(const localenv *env);
uint64_t env_limits_ticks_used(const localenv *env);
void env_limits_set_ticklimit(localenv *env, uint64_t count);
uint64_t env_limits_get_ticklimit(const localenv *env);

int env_check_ticklimit(localenv *env);
// 0, or 13 (pause callback, terminate function, terminate flag), 9034, 25, 11; ancestors asked last.
int env_check_abort(localenv *env);
int env_check_abort_frame(localenv *env, tickcounter *counter, limitframe *frame);
int env_is_dettime_stop(int status);
int env_is_time_stop(int status);
int env_stopstat_lp_to_mip(int status);

// Cores of ZRVsetterminate, ZRVEsetasyncterminate and ZRVEsetpyterminate: 1002 for an invalid
// environment; otherwise the pointer (or null) is stored.
int env_set_terminate(localenv *env, int *flag);
int env_set_async_terminate(localenv *env, int *flag);
int env_set_py_terminate(localenv *env, int *flag);

// Exported directly; a handle that is no local environment is ignored.
extern "C" ZRVLIBAPI void ZRVEsetterminatefunc(ZRVENVptr env, zrvterminatefunc func, void *handle);
extern "C" ZRVLIBAPI void ZRVEsetpausecallbackfunc(ZRVENVptr env, zrvpausefunc func, void *handle);
