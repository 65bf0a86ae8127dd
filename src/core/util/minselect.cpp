// Minimum selector over a caller's work area.
#include "core/util/minselect.h"

#include <limits>

#include "core/threads/envlink.h"

namespace {

constexpr double kInfBound = 1e20;

size_t up16(size_t x) { return (x + 15) & ~static_cast<size_t>(15); }

struct plain_score {
  const double *values;
  const double *scale;
  bool take(const minselect *, int32_t j, double *s) const {
    *s = scale ? values[j] * scale[j] : values[j];
    return *s < 0.0;
  }
};

struct ratio_score {
  const double *values;
  const double *weights;
  const double *scale;
  bool take(const minselect *, int32_t j, double *s) const {
    double r = values[j] / weights[j];
    *s = scale ? r * scale[j] : r;
    return *s < 0.0;
  }
};

struct filtered_score {
  const double *values;
  const minselect_filter *f;
  bool take(const minselect *, int32_t j, double *s) const {
    *s = values[j];
    return values[j] < -f->tolerance && f->eligible[j] != 0 && f->upper[j] < kInfBound && f->lower[j] > -kInfBound;
  }
};

void empty_heap(minselect *sel) { sel->heap.count = 0; }

void back_to_start(minselect *sel) {
  sel->changes = 0.0;
  sel->picks = 0;
  sel->mode = MINSELECT_SCAN;
  sel->rebuild = 1;
  empty_heap(sel);
}

// The statistics part of an update; true when the heap should take the changed entries.
bool update_statistics(minselect *sel, int32_t k) {
  if (sel->mode == MINSELECT_BACK_TO_SCAN) {
    sel->changes += k;
    sel->rebuild = 1;
    sel->mode = MINSELECT_SCAN;
    empty_heap(sel);
    return false;
  }
  sel->changes += k;
  if (sel->picks < 10) {
    if (sel->mode == MINSELECT_SCAN) {
      empty_heap(sel);
      return false;
    }
  } else {
    if (sel->picks >= 100) {  // a decaying average follows the phases of a solve
      sel->picks /= 2;
      sel->changes /= 2;
    }
    double average = (sel->changes + (sel->heap.count == 0 ? sel->n : 0)) / static_cast<double>(sel->picks);
    if (sel->n > 10.0 * average || (sel->mode == MINSELECT_HEAP && sel->n > 5.0 * average)) {
      sel->mode = MINSELECT_HEAP;
    } else {
      sel->mode = MINSELECT_SCAN;
      empty_heap(sel);
    }
  }
  return sel->mode == MINSELECT_HEAP && sel->heap.count > 0;
}

template <class S>
void heap_take_changes(minselect *sel, const S &score, int32_t k, const int32_t *changed) {
  for (int32_t i = 0; i < k; ++i) {
    int32_t j = changed[i];
    if (j < 0 || j >= sel->n) continue;
    double s;
    if (!score.take(sel, j, &s)) {
      if (sel->pos[j] >= 0) sort_heap_remove_tie(&sel->heap, j, 0.0);
    } else if (sel->pos[j] >= 0) {
      sort_heap_update_tie(&sel->heap, j, s);
    } else {
      sort_heap_insert_tie(nullptr, &sel->heap, j, s);  // carved arrays: never grows
    }
  }
}

template <class S>
int32_t scan(const minselect *sel, const S &score) {
  int32_t best = -1;
  double best_score = 0.0;
  for (int32_t j = 0; j < sel->n; ++j) {
    double s;
    // Strictly smaller only: the lowest index keeps a tie.
    if (score.take(sel, j, &s) && (best < 0 || s < best_score)) {
      best = j;
      best_score = s;
    }
  }
  return best;
}

// Fills the heap with every entry that takes part, in index order; returns how many.
template <class S>
int64_t rebuild_heap(minselect *sel, const S &score) {
  empty_heap(sel);
  for (int32_t j = 0; j < sel->n; ++j) {
    double s;
    if (score.take(sel, j, &s)) {
      sort_heap_insert_tie(nullptr, &sel->heap, j, s);
    } else {
      sel->pos[j] = -1;
    }
  }
  return sel->heap.count;
}

int32_t heap_top(const minselect *sel) { return sel->heap.count > 0 ? sel->heap.heap[0] : -1; }

}  // namespace

size_t sort_minselect_worksize(int64_t n) {
  if (n < 0 || static_cast<uint64_t>(n) > std::numeric_limits<size_t>::max() / 32) return 0;
  size_t m = static_cast<size_t>(n);
  return up16(8 * m) + 2 * up16(4 * m);
}

void sort_minselect_init(minselect *sel, void *work, int32_t n, const double *scale) {
  sel->n = n < 0 ? 0 : n;
  if (work != nullptr) {
    auto *base = static_cast<unsigned char *>(work);
    size_t m = static_cast<size_t>(sel->n);
    sel->pos = reinterpret_cast<int32_t *>(base);
    sel->heaparr = reinterpret_cast<int32_t *>(base + up16(4 * m));
    sel->key = reinterpret_cast<double *>(base + 2 * up16(4 * m));
  }
  sel->heap.heap = sel->heaparr;
  sel->heap.key = sel->key;
  sel->heap.pos = sel->pos;
  sel->heap.capacity = -1;
  sel->scale = scale;
  sort_minselect_clear(sel);
}

void sort_minselect_clear(minselect *sel) { back_to_start(sel); }

void sort_minselect_reset(minselect *sel) {
  sel->rebuild = 1;
  empty_heap(sel);
}

void sort_minselect_update(localenv *env, minselect *sel, const double *values, int32_t k, const int32_t *changed) {
  if (!update_statistics(sel, k)) return;
  heap_take_changes(sel, plain_score{values, sel->scale}, k, changed);
  thr_charge(env, 3 * static_cast<uint64_t>(k));
}

int32_t sort_minselect_pick(localenv *env, minselect *sel, const double *values) {
  if (sel->rebuild) {
    sel->rebuild = 0;
    sel->changes += sel->n;
  }
  sel->picks++;
  plain_score score{values, sel->scale};
  int32_t best;
  if (sel->mode == MINSELECT_SCAN) {
    best = scan(sel, score);
    thr_charge(env, static_cast<uint64_t>(sel->n));
  } else {
    if (sel->heap.count == 0) {
      int64_t h = rebuild_heap(sel, score);
      thr_charge(env, 3 * static_cast<uint64_t>(sel->n) + static_cast<uint64_t>(h));
    }
    best = heap_top(sel);
  }
  if (best < 0) back_to_start(sel);
  return best;
}

void sort_minselect_update_ratio(localenv *env, minselect *sel, const double *values, const double *weights,
                                 int32_t k, const int32_t *changed) {
  if (!update_statistics(sel, k)) return;
  heap_take_changes(sel, ratio_score{values, weights, sel->scale}, k, changed);
  thr_charge(env, 3 * static_cast<uint64_t>(k));
}

int32_t sort_minselect_pick_ratio(localenv *env, minselect *sel, const double *values, const double *weights) {
  if (sel->rebuild) {
    sel->rebuild = 0;
    sel->changes += sel->n;
  }
  sel->picks++;
  ratio_score score{values, weights, sel->scale};
  int32_t best;
  if (sel->mode == MINSELECT_SCAN) {
    best = scan(sel, score);
    thr_charge(env, 2 * static_cast<uint64_t>(sel->n));
  } else {
    if (sel->heap.count == 0) {
      rebuild_heap(sel, score);
      thr_charge(env, 3 * static_cast<uint64_t>(sel->n));
    }
    best = heap_top(sel);
  }
  if (best < 0) back_to_start(sel);
  return best;
}

void sort_minselect_update_filtered(localenv *env, minselect *sel, const double *values,
                                    const minselect_filter *filter, int32_t k, const int32_t *changed) {
  if (sel->rebuild) return;
  if (!update_statistics(sel, k)) return;
  heap_take_changes(sel, filtered_score{values, filter}, k, changed);
  thr_charge(env, 2 * static_cast<uint64_t>(k));
}

int32_t sort_minselect_pick_filtered(localenv *env, minselect *sel, const double *values,
                                     const minselect_filter *filter) {
  bool rebuild = sel->rebuild != 0;
  if (rebuild) {
    sel->rebuild = 0;
    sel->changes += sel->n;
  }
  sel->picks++;
  filtered_score score{values, filter};
  if (sel->mode == MINSELECT_SCAN) {
    thr_charge(env, 2 * static_cast<uint64_t>(sel->n));
    return scan(sel, score);
  }
  if (rebuild || sel->heap.count == 0) {
    int64_t h = rebuild_heap(sel, score);
    thr_charge(env, 2 * static_cast<uint64_t>(sel->n) + 2 * static_cast<uint64_t>(h));
  }
  return heap_top(sel);
}
