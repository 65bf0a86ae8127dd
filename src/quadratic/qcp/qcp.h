// Quadratic constraints of a problem. Only the list head that the queries read exists so far.
#pragma once

#include <cstdint>

struct localenv;
struct lpproblem;

struct qconstr {
  char sense;       // 'L', 'G', 'E'
  double rhs;
  int32_t nlin;
  int32_t *linind;
  double *linval;
  int32_t nquad;
  int32_t *qrow;
  int32_t *qcol;
  double *qval;
};

struct qconstrlist {
  int32_t count;
  qconstr **items;
};

int qcp_count(localenv *env, lpproblem *lp);
