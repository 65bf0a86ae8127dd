// Status codes, the error table and the one-time error report.
#pragma once

#include <cstdint>

#include "zorva.h"


struct localenv;
struct msgchannel;
struct zrvenv;

// Internal status codes without a text; they are never printed.
constexpr int ZRVERR_INTERNAL_DENSE_NO_MEMORY = 9000;   // no memory for the dense LU kernel
constexpr int ZRVERR_INTERNAL_BASIS_GIVEUP = 9001;      // a basis procedure gives up (try the next source)
constexpr int ZRVERR_INTERNAL_FACTOR_REPAIRED = 9002;  // factored after a basis repair
constexpr int ZRVERR_INTERNAL_PIVOT_REJECTED = 9003;   // pivot refused by the update's check
constexpr int ZRVERR_INTERNAL_ILL_CONDITIONED = 9009;  // ill-conditioned factors or element growth
constexpr int ZRVERR_INTERNAL_BAS_COUNTS = 9004;         // a restart file for other dimensions
constexpr int ZRVERR_INTERNAL_MAP_SHORT = 9015;           // a presolve map shorter than the columns to crush
constexpr int ZRVERR_INTERNAL_ARRAY_MISMATCH = 9020;
constexpr int ZRVERR_INTERNAL_CAPACITY = 9021;
constexpr int ZRVERR_INTERNAL_CONTRADICTORY = 9022;      // contradictory bounds or an unbounded dual
constexpr int ZRVERR_INTERNAL_NO_RANGE_ROOM = 9023;
constexpr int ZRVERR_INTERNAL_RUNS_FAILED = 9024;      // a repeated run failed or stopped at a limit
constexpr int ZRVERR_INTERNAL_NO_THREADS = 9031;
constexpr int ZRVERR_INTERNAL_ALREADY_FORKING = 9032;
constexpr int ZRVERR_INTERNAL_INTERRUPTED = 9034;
constexpr int ZRVERR_INTERNAL_NO_PARENT_TEAM = 9036;

// Stop statuses of the optimizers.
constexpr int ZRV_STOP_IT_LIMIT = 10;
constexpr int ZRV_STOP_TIME_LIMIT = 11;
constexpr int ZRV_STOP_ABORTED = 13;
constexpr int ZRV_STOP_DETTIME_LIMIT = 25;
constexpr int ZRV_MIP_STOP_TIME_LIMIT = 108;
constexpr int ZRV_MIP_STOP_ABORTED = 114;
constexpr int ZRV_MIP_STOP_DETTIME_LIMIT = 132;

struct errentry {
  int code;
  const char *text;
};

// The sorted table and its size (for checks and listings).
const errentry *err_table(int *count);
// The entry of the code, or the default entry {-1, "Unknown error code"}.
const errentry *err_lookup(int code);

// Reports *status on the environment's error channel once; a status <= 0 is negated in place and
// nothing is printed. Never changes deterministic time.
void err_report(localenv *env, int *status);
void err_report_to(localenv *env, msgchannel *channel, int *status);
// "ZORVA Error %5d: <text>.\n" in the environment's message buffer (a format string for callers
// that fill the placeholders); for an unknown code "Unknown error code %d.\n".
const char *err_format(localenv *env, int code);
// Writes the report line into buf (at least ERR_STRING_SIZE bytes) and returns it; null for an unknown code.
constexpr int ERR_STRING_SIZE = 1024;
char *err_string(int code, char *buf);
// The channels and the parameters sit above this module: the parameter module installs the
// routine that prints a finished report line on a channel and the reader of the hidden parameter
// that silences the presolve outcomes. Until then nothing is printed and every code is reported.
struct errreportops {
  void (*print)(localenv *env, msgchannel *channel, const char *line);
  int (*presolve_reports_on)(const localenv *env);  // 0 silences the presolve outcomes
};
// Returns true so that the owner can register from the initialiser of a file-scope constant.
bool err_report_register(const errreportops *ops);
// Prints a finished report line on the channel through the installed routine.
void err_print(localenv *env, msgchannel *channel, const char *line);
// Value as i32; out of range gives the nearest bound and reports 1810 on the error channel.
int32_t err_clamp_int_report(localenv *env, int64_t value);
// Stores the value clamped to i32; 1810 when it was clamped; prints nothing.
int err_clamp_int(int64_t value, int32_t *out);
