// Unscaling helpers shared by the basis queries and the Farkas certificate and ray.
#pragma once

#include <cstdint>

struct localenv;
struct lpproblem;
struct lpdata;
struct tickcounter;

// Factor turning a value of internal column k into user units: 1/c_k for a matrix column, r_row
// for a logical (1 on an unscaled problem).
double dualq_unscale_factor(const lpproblem *p, int32_t k);
// Row of a range column or logical k.
int32_t dualq_logical_row(const lpdata *d, int32_t k);
// A vector indexed by basis position into user units, and one indexed by row (y_i / r_i).
void dualq_unscale_positions(const lpproblem *p, double *x, tickcounter *tc);
void dualq_unscale_rows(const lpproblem *p, double *y, tickcounter *tc);
// Row i of inv(B) in user units into y (m entries).
int dualq_row_of_inverse(localenv *env, lpproblem *p, int32_t i, double *y, tickcounter *tc);
