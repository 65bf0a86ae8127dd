// Factor object of a problem's basis. Only the record's head and its free/discard routines exist
// so far; the factorization itself joins this module when the simplex is built.
#pragma once

#include <cstdint>

struct localenv;
struct lpproblem;

struct factorobj {
  int32_t ext80;   // 80-bit values
  int32_t pos32;   // 32-bit positions
  int32_t state1;  // non-zero while a current factorization exists
  int32_t state2;  // non-zero while factorization data are kept
  int32_t dim;     // factored dimension, positive while a factorization exists
};

// Storage variant from the two flags: (0,0) 1, (0,1) 2, (1,0) 3, (1,1) 4.
int factor_variant(const factorobj *f);

// Free the problem's factor object (clearing its pointer); nothing without one.
void factor_free_v1(localenv *env, lpproblem *lp);
void factor_free_v2(localenv *env, lpproblem *lp);
void factor_free_v3(localenv *env, lpproblem *lp);
void factor_free_v4(localenv *env, lpproblem *lp);
// Forget the factorization (state words and dimension zeroed), keeping the object.
void factor_discard_v1(localenv *env, lpproblem *lp);
void factor_discard_v2(localenv *env, lpproblem *lp);
void factor_discard_v3(localenv *env, lpproblem *lp);
void factor_discard_v4(localenv *env, lpproblem *lp);
// The free or discard routine of the object's own variant.
void factor_free_any(localenv *env, lpproblem *lp);
void factor_discard_any(localenv *env, lpproblem *lp);

// y.B = c with the current factor; the solve kernels are not built yet: 1811 "unsupported".
int factor_btran(localenv *env, lpproblem *lp, double *y);
