// Answers of the callback information query and the progress entries of an asynchronous MIP
// solve: they read the records of the optimizers (solution record, MIP search data, tuning
// record), so they sit above them, with the entry points.
#pragma once

#include <cstdint>

struct localenv;
struct lpproblem;
struct zrvenv;

// Core of ZRVgetcallbackinfo: 0 and the value (a double, int, 64-bit int or pointer by
// `which`), or a status with the output untouched.
int cb_get_info(localenv *env, void *cbdata, int wherefrom, int which, void *value);

// Progress of an asynchronous MIP solve, field by field as the remote workers read it.
struct asyncmipprogress {
  int64_t nodes;
  int32_t search_value;
  int32_t search_counter;
  double search_double;
  int64_t open_nodes;
  double incumbent;   // internal minimisation form; 1e75 without one
  double best_bound;  // -1e75 without a bound record
  int64_t unused;
  int64_t count;      // values delivered into `x`
  double *x;          // the caller's array (input)
};
// Cores of ZRVEgetasyncmipprogress and ZRVEasyncprogressinject.
int cb_async_mip_progress(zrvenv *handle, lpproblem **problem, int capacity, asyncmipprogress *out,
                          double threshold);
int cb_async_progress_inject(zrvenv *handle, lpproblem **problem, double value);
