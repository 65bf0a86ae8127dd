// Simplex support: sparse vectors and index lists shared by the simplex code and the problem's
// solver records. Only the records and their life are here so far; the pricing, ratio-test and
// perturbation code joins this module when the simplex is built.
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
