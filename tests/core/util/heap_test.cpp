// Indexed heaps: order, positions, growth and the (key, index) flavour.
#include "core/util/heap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

template <class H, class I>
std::vector<I> drain(H *h, void (*remove)(H *, I, double)) {
  std::vector<I> out;
  while (h->count > 0) {
    I top = h->heap[0];
    out.push_back(top);
    remove(h, top, 0.0);
  }
  return out;
}

TEST(Heap, InsertUpdateRemoveKeepMinOnTopAndPositionsCurrent) {
  int status = -1;
  heapidx *h = sort_heap_create(nullptr, 8, &status);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(status, 0);
  const double keys[] = {5, 3, 8, 1, 9, 2, 7, 6};
  for (int i = 0; i < 8; ++i) ASSERT_EQ(sort_heap_insert(nullptr, h, i, keys[i]), 0);
  EXPECT_EQ(h->heap[0], 3);
  sort_heap_update(h, 4, -1.0);  // 9 -> -1 rises to the top
  EXPECT_EQ(h->heap[0], 4);
  sort_heap_update(h, 4, 10.0);  // and sinks again
  EXPECT_EQ(h->heap[0], 3);
  sort_heap_remove(h, 3, 42.0);
  EXPECT_EQ(h->pos[3], -1);
  EXPECT_EQ(h->key[3], 42.0);
  for (int32_t p = 0; p < h->count; ++p) EXPECT_EQ(h->pos[h->heap[p]], p);
  EXPECT_EQ(drain(h, sort_heap_remove), (std::vector<int32_t>{5, 1, 0, 7, 6, 2, 4}));
  sort_heap_free(nullptr, &h);
  EXPECT_EQ(h, nullptr);
}

TEST(Heap, RemovingTheLastEntryLeavesTheOthersAlone) {
  int status = 0;
  heapidx *h = sort_heap_create(nullptr, 4, &status);
  for (int i = 0; i < 4; ++i) sort_heap_insert(nullptr, h, i, i);
  std::vector<int32_t> before(h->heap, h->heap + 3);
  int32_t last = h->heap[3];
  sort_heap_remove(h, last, 0.0);
  EXPECT_EQ(std::vector<int32_t>(h->heap, h->heap + 3), before);
  sort_heap_free(nullptr, &h);
}

TEST(Heap, GrowsByAFifthAndRefusesNegativeCapacity) {
  int status = 0;
  heapidx *h = sort_heap_create(nullptr, 10, &status);
  ASSERT_EQ(sort_heap_insert(nullptr, h, 100, 1.0), 0);
  EXPECT_EQ(h->capacity, 121);
  EXPECT_EQ(sort_heap_footprint(h), 121 * 24);
  EXPECT_EQ(h->heap[0], 100);
  sort_heap_free(nullptr, &h);

  status = 0;
  EXPECT_EQ(sort_heap_create(nullptr, -1, &status), nullptr);
  EXPECT_EQ(status, 1001);
  status = 0;
  EXPECT_EQ(sort_heap64_create(nullptr, -5, &status), nullptr);
  EXPECT_EQ(status, 1001);
}

TEST(Heap, EqualKeysSinkToTheRightInPlainOrderAndByIndexInTieOrder) {
  // Plain order: sift-down takes the right child on equal keys, so ties come out in any order;
  // the (key, index) flavour always yields ascending indices.
  int status = 0;
  heapidx *plain = sort_heap_create(nullptr, 6, &status);
  heapidx *tie = sort_heap_create(nullptr, 6, &status);
  const int order[] = {4, 1, 5, 0, 3, 2};
  for (int i : order) {
    sort_heap_insert(nullptr, plain, i, 1.0);
    sort_heap_insert_tie(nullptr, tie, i, 1.0);
  }
  EXPECT_EQ(plain->heap[0], 4);  // an equal parent stays above
  EXPECT_EQ(drain(tie, sort_heap_remove_tie), (std::vector<int32_t>{0, 1, 2, 3, 4, 5}));
  // The equal-up variant lets the newest equal entry rise.
  heapidx *equp = sort_heap_create(nullptr, 6, &status);
  sort_heap_insert_equp(nullptr, equp, 4, 1.0);
  sort_heap_insert_equp(nullptr, equp, 1, 1.0);
  EXPECT_EQ(equp->heap[0], 1);
  sort_heap_free(nullptr, &plain);
  sort_heap_free(nullptr, &tie);
  sort_heap_free(nullptr, &equp);
}

TEST(Heap, BuildUsesTheCallersArraysInListOrder) {
  int32_t list[] = {2, 0, 3};
  double keys[] = {4.0, 9.0, 1.0, 3.0};
  int32_t pos[4] = {-7, -7, -7, -7};
  heapidx h{};
  sort_heap_build(nullptr, &h, 3, list, keys, pos);
  EXPECT_EQ(h.capacity, -1);
  EXPECT_EQ(h.heap, list);
  EXPECT_EQ(h.heap[0], 2);
  EXPECT_EQ(pos[1], -7);  // not listed, not touched
  for (int32_t p = 0; p < h.count; ++p) EXPECT_EQ(pos[list[p]], p);
}

TEST(Heap64, ResizeLimitsFootprintAndExport) {
  int status = 0;
  heapidx64 *h = sort_heap64_create(nullptr, 2, &status);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(sort_heap64_resize(nullptr, h, 0x1ffffffffffffffeLL), 1001);
  EXPECT_EQ(h->capacity, 2);
  EXPECT_EQ(sort_heap64_resize(nullptr, h, 4), 0);
  EXPECT_EQ(sort_heap64_footprint(h), 96);
  EXPECT_EQ(sort_heap64_footprint(nullptr), 0);
  sort_heap64_insert(nullptr, h, 3, 2.5);
  sort_heap64_insert(nullptr, h, 1, -1.0);
  unsigned char buf[32];
  sort_heap64_export(nullptr, h, buf);
  double k0;
  int64_t i0;
  std::memcpy(&k0, buf, 8);
  std::memcpy(&i0, buf + 8, 8);
  EXPECT_EQ(k0, -1.0);
  EXPECT_EQ(i0, 1);
  sort_heap64_update(h, 3, -2.0);
  EXPECT_EQ(h->heap[0], 3);
  sort_heap64_free(nullptr, &h);
  EXPECT_EQ(h, nullptr);
}

}  // namespace
