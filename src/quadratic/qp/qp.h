// Quadratic objective of a problem. Only the record head and the routines the queries and the
// invalidation reach exist so far.
#pragma once

#include <cstdint>

struct localenv;
struct lpproblem;

struct qmatrix {
  int32_t separable;   // diagonal form
  int32_t ncols;       // columns with entries
  void *cholesky;      // factor of Q
  void *ldl;           // LDL' factor of Q
  lpproblem *kkt;      // KKT companion problem (after a QP simplex solve)
  int32_t kktvalid;    // the companion's KKT-record valid word
};

// QP simplex state kept between runs (only its head so far).
struct qpworkstate {
  int32_t perturbed;  // non-zero while a perturbation is in force
};

// The QP simplex's refactor-and-reload after a refused basis update. The QP simplex is not built:
// 1811 ("unsupported operation").
int qp_refactor_reload(localenv *env, lpproblem *lp);
void qp_free_kkt_child(localenv *env, lpproblem *lp);
void qp_free_q_factors(localenv *env, lpproblem *lp);
void qp_invalidate_kkt_child(localenv *env, lpproblem *lp);
void qp_mark_kkt_stale(lpproblem *lp);
int lpq_prob_q_is_diagonal(const lpproblem *lp);
int lpq_prob_has_nonconvex_qp_data(const lpproblem *lp);
