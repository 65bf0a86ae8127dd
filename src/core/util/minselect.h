// Minimum selector: which entry has the most negative score.  It watches how many scores
// change between two questions and answers by a full scan or from a heap, whichever is
// cheaper.  Among equal scores the lowest index wins in both modes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/util/heap.h"

struct localenv;

enum : int32_t { MINSELECT_HEAP = 0, MINSELECT_SCAN = 1, MINSELECT_BACK_TO_SCAN = 2 };

struct minselect {
  int32_t n;
  int32_t *pos;
  int32_t *heaparr;
  double *key;
  double changes;   // accumulated changes
  int64_t picks;
  int32_t rebuild;  // the heap must be rebuilt and the next pick counts as n changes
  int32_t mode;
  heapidx heap;     // over the carved arrays (capacity -1)
  const double *scale;  // one factor per entry; null reads as 1
};

// Entries taking part in the filtered variant: value below -tolerance, flag non-zero,
// upper below 1e20 and lower above -1e20.
struct minselect_filter {
  const double *lower;
  const double *upper;
  const int32_t *eligible;
  double tolerance;
};

// Bytes of the work area for n entries; 0 for a negative n or a size past the address range.
size_t sort_minselect_worksize(int64_t n);
void sort_minselect_init(minselect *sel, void *work, int32_t n, const double *scale);
void sort_minselect_clear(minselect *sel);
void sort_minselect_reset(minselect *sel);

// Score: value x scale.
void sort_minselect_update(localenv *env, minselect *sel, const double *values, int32_t k, const int32_t *changed);
int32_t sort_minselect_pick(localenv *env, minselect *sel, const double *values);
// Score: value / weight x scale.
void sort_minselect_update_ratio(localenv *env, minselect *sel, const double *values, const double *weights,
                                 int32_t k, const int32_t *changed);
int32_t sort_minselect_pick_ratio(localenv *env, minselect *sel, const double *values, const double *weights);
// Score: the value itself, for the entries the filter lets through.
void sort_minselect_update_filtered(localenv *env, minselect *sel, const double *values,
                                    const minselect_filter *filter, int32_t k, const int32_t *changed);
int32_t sort_minselect_pick_filtered(localenv *env, minselect *sel, const double *values,
                                     const minselect_filter *filter);
