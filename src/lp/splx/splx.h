// Simplex support: sparse vectors and index lists, the solution record `solnrec` and the simplex
// work record `simplexwork` that a problem keeps between runs. Only the records and their life are
// here so far; the pricing, ratio-test and perturbation code joins this module when the simplex is
// built.
#pragma once

#include <cstdint>

struct localenv;
struct lpproblem;

// Indexed sparse vector {dimension; count; pattern; values}.
struct sparsevec {
  int32_t dim;
  int32_t count;
  int32_t *index;
  double *value;
};

// Packed sparse vector {count; indices; values}.
struct packedvec {
  int32_t count;
  int32_t *index;
  double *value;
};

// Valued index list with a position map and a change counter.
struct indexlist {
  int32_t capacity;
  int32_t length;
  int32_t changes;
  int32_t *indices;
  double *values;
  int32_t *position;  // position of an index in the list, -1 when absent
};

// Pattern and zeroed values for the dimension, count 0; 1001 leaving nothing allocated.
int splx_sparsevec_alloc(localenv *env, sparsevec *v, int32_t dim);
void splx_sparsevec_free(localenv *env, sparsevec *v);
void splx_packedvec_free(localenv *env, packedvec *v);
// An empty list of that capacity; 1001 leaving nothing allocated.
int indexlist_init(localenv *env, indexlist *l, int32_t capacity);
void indexlist_free(localenv *env, indexlist *l);
int32_t splx_indexlist_find(const indexlist *l, int32_t index);
void splx_indexlist_remove(indexlist *l, int32_t index);
void splx_indexlist_rename(indexlist *l, int32_t pos, int32_t newindex);
// Current column count back to the base column count.
void splx_drop_added_logicals(lpproblem *p);

// ---------------------------------------------------------------------------------------------
// The solution record and the simplex work record of a problem (its `soln` and `splx`).

struct solnrec {
  void *block;           // value block; the value pointers are carved from it
  int32_t basicdata;     // costs and bounds of the basic variables loaded
  int32_t present;       // holds a usable solution
  int32_t status;
  int32_t method;        // 1, 2, 8-10 basis-carrying; 4 barrier; 11, 13, 14 further kinds
  int32_t word_a, word_b;
  int64_t counters[10];  // [4] iteration count; [6..9] crossover counters
  int32_t word_c;        // -1 on (re)initialisation
  double objval;         // first of four doubles
  double dbl_b, dbl_c, dbl_d;
  int64_t word_d;
  // Value pointers 1..10 (see prob_solution_init for the carving by method).
  int32_t *cstat;        // 1: statuses of the column space
  double *x;             // 2: column values (barrier and kinds 11-14)
  double *slack;         // 3: slacks
  double *pi;            // 4: row duals
  double *dj;            // 5: reduced costs
  int32_t *head;         // 6: basis header
  double *cost;          // 7: costs times the objective sense
  double *value;         // 8: values of the basic variables
  double *blo;           // 9: lower bounds of the basic variables
  double *bup;           // 10: upper bounds of the basic variables
  int32_t normsflag;
  void *work;
  double *norms[3];
  indexlist list1;       // capacity 2m + column capacity (saturated)
  indexlist list2;       // capacity m
  packedvec *packed;     // one per quadratic constraint for a barrier solution
  int32_t npacked;
};

struct simplexwork {
  int32_t listsize;
  int32_t *colclass;     // base column count entries; fixed columns are 2
  int32_t savedidx;      // saved index array valid
  int32_t word_a, word_b;
  double *rowarr;        // m
  int64_t reset_l1, reset_l2;
  int32_t reset_w1, reset_w2, reset_w3;
  int32_t fixedout;      // fixed columns taken out of the run
  int32_t savecap;
  int32_t nfixedout;
  int32_t *saveidx;
  double *save1, *save2, *save3;
  double fixedobj;
  sparsevec svec;        // dimension m; count -1 after a reset
  int32_t reset_m1, reset_m2, reset_m3;
  int32_t *list_i1, *list_i2;
  double *list_d1, *list_d2, *list_d3;
  int32_t *list_i3;
  int64_t reset_l3;
  double markowitz;
  int32_t word_c, word_d;
  double worktol;        // 1e-7 on creation
  int32_t reset_m4;
  int32_t reset_w4;
  double tol2;           // 1e-8 on every reset
  int32_t tail[4];       // tail[1]: tolerance-reset request
};

// Solution record for a run of the method; a kept record of a compatible method only has its
// header reset. 1004 without LP data, 1001.
int prob_solution_init(localenv *env, lpproblem *p, int32_t method);
void prob_free_solution(localenv *env, lpproblem *p);
void prob_clear_solution_valid(lpproblem *p);
void prob_clear_solution_present(lpproblem *p);
// Work record with lists of the given size; a kept record of that size is only reset.
int prob_simplex_work_init(localenv *env, lpproblem *p, int32_t listsize, double markowitz);
void prob_simplex_work_free(localenv *env, lpproblem *p);
void prob_simplex_work_clear_a(lpproblem *p);
void prob_simplex_work_clear_b(lpproblem *p);
