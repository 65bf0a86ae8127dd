// Helpers shared by the data checks: the dummy-counter bracket, the call of the reporter and the
// model arrays the analyses read.
#pragma once

#include <cstdint>

#include "api/warn/warn.h"
#include "core/env/env.h"

// Switches the environment to the dummy tick counter for the life of the guard (nested guards
// stack); nothing is switched when the environment has no current counter.
class dcticks {
 public:
  explicit dcticks(localenv *env) : guard_(env->ticks) {}

 private:
  tickdummyguard guard_;
};

// Hands one finding to the environment's reporter; its answer is of no interest to the checks.
void dc_report(localenv *env, int code, const void *args);

// Infinity of bounds in problem data.
constexpr double DC_INFBOUND = 1e20;

// The LP data as the user stored it (unscaled): values, senses, column types and the column-wise
// matrix.  Everything is freed with the record.
struct dcmodel {
  localenv *env = nullptr;
  int n = 0;
  int m = 0;
  int64_t nz = 0;
  double *obj = nullptr;
  double *lb = nullptr;
  double *ub = nullptr;
  double *rhs = nullptr;
  char *sense = nullptr;
  const char *ctype = nullptr;  // the problem's own array; null without column types
  int64_t *cbeg = nullptr;      // n + 1 offsets
  int *cind = nullptr;
  double *cval = nullptr;

  explicit dcmodel(localenv *e) : env(e) {}
  ~dcmodel();
  dcmodel(const dcmodel &) = delete;
  dcmodel &operator=(const dcmodel &) = delete;
  // 0, 1001, or the status of a failing query.
  int load(lpproblem *lp);
  bool binary(int j) const { return ctype != nullptr && ctype[j] == 'B'; }
  bool fixed(int j) const;
};
