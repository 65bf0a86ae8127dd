// Minimum selector: scan and heap modes, the switch between them and the tie rule.
#include "core/util/minselect.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Selector {
  explicit Selector(int32_t n, const double *scale = nullptr) : work(sort_minselect_worksize(n) / 8 + 1) {
    sort_minselect_init(&sel, work.data(), n, scale);
  }
  std::vector<double> work;  // 8-byte aligned storage for the carved arrays
  minselect sel{};
};

TEST(MinSelect, WorkSizeRoundsEachArrayTo16Bytes) {
  EXPECT_EQ(sort_minselect_worksize(0), 0u);
  EXPECT_EQ(sort_minselect_worksize(3), 32u + 16u + 16u);
  EXPECT_EQ(sort_minselect_worksize(-1), 0u);
}

TEST(MinSelect, EmptySelectorPicksNothingAndStaysScanning) {
  Selector s(0);
  EXPECT_EQ(sort_minselect_pick(nullptr, &s.sel, nullptr), -1);
  EXPECT_EQ(s.sel.mode, MINSELECT_SCAN);
  EXPECT_EQ(s.sel.picks, 0);
  EXPECT_EQ(s.sel.rebuild, 1);
}

// Drives a selector over n entries with `changes` listed changes per pick; returns the mode
// after each update.
std::vector<int32_t> drive(int32_t n, int32_t changes, int picks) {
  Selector s(n);
  std::vector<double> values(n, 1.0);
  values[n / 2] = -1.0;
  std::vector<int32_t> list(changes);
  for (int32_t i = 0; i < changes; ++i) list[i] = i;
  std::vector<int32_t> modes;
  for (int p = 0; p < picks; ++p) {
    EXPECT_EQ(sort_minselect_pick(nullptr, &s.sel, values.data()), n / 2);
    sort_minselect_update(nullptr, &s.sel, values.data(), changes, list.data());
    modes.push_back(s.sel.mode);
  }
  return modes;
}

TEST(MinSelect, FewChangesSwitchToHeapAfterTheWarmUpManyStayScanning) {
  std::vector<int32_t> few = drive(1000, 1, 40);
  for (int p = 0; p < 9; ++p) EXPECT_EQ(few[p], MINSELECT_SCAN) << "pick " << p + 1;
  EXPECT_EQ(few.back(), MINSELECT_HEAP);
  for (int32_t mode : drive(1000, 200, 300)) EXPECT_EQ(mode, MINSELECT_SCAN);
}

TEST(MinSelect, LowestIndexWinsTiesInScanAndHeapModes) {
  const int32_t n = 1000;
  Selector s(n);
  std::vector<double> values(n, 0.5);
  values[700] = -3.0;
  values[40] = -3.0;
  values[900] = -3.0;
  values[10] = -1.0;
  int32_t one = 0;
  for (int p = 0; p < 40 && s.sel.mode == MINSELECT_SCAN; ++p) {
    EXPECT_EQ(sort_minselect_pick(nullptr, &s.sel, values.data()), 40);
    sort_minselect_update(nullptr, &s.sel, values.data(), 1, &one);
  }
  ASSERT_EQ(s.sel.mode, MINSELECT_HEAP);
  EXPECT_EQ(sort_minselect_pick(nullptr, &s.sel, values.data()), 40);  // rebuilt heap
  // Entry 40 leaves; among the two equal ones left the lower index must come first, then
  // a new equal entry with a lower index takes over.
  int32_t changed[] = {40};
  values[40] = 0.0;
  sort_minselect_update(nullptr, &s.sel, values.data(), 1, changed);
  ASSERT_EQ(s.sel.mode, MINSELECT_HEAP);
  EXPECT_EQ(sort_minselect_pick(nullptr, &s.sel, values.data()), 700);
  changed[0] = 300;
  values[300] = -3.0;
  sort_minselect_update(nullptr, &s.sel, values.data(), 1, changed);
  EXPECT_EQ(sort_minselect_pick(nullptr, &s.sel, values.data()), 300);
}

TEST(MinSelect, PickWithoutNegativeScoreResetsTheStatistics) {
  Selector s(4);
  std::vector<double> values = {1, 2, 3, 4};
  sort_minselect_pick(nullptr, &s.sel, values.data());
  EXPECT_EQ(s.sel.picks, 0);
  EXPECT_EQ(s.sel.changes, 0.0);
  EXPECT_EQ(s.sel.rebuild, 1);
}

TEST(MinSelect, RatioAndScaleEnterTheScore) {
  const double scale[] = {1.0, 1.0, 10.0};
  Selector s(3, scale);
  const double values[] = {-4.0, -3.0, -1.0};
  const double weights[] = {4.0, 1.0, 2.0};
  // Scores: -1, -3, -5.
  EXPECT_EQ(sort_minselect_pick_ratio(nullptr, &s.sel, values, weights), 2);
  EXPECT_EQ(sort_minselect_pick(nullptr, &s.sel, values), 2);  // -4, -3, -10
}

TEST(MinSelect, FilteredVariantSkipsIneligibleAndInfiniteEntries) {
  Selector s(5);
  const double values[] = {-9.0, -8.0, -7.0, -6.0, -1e-9};
  const double lower[] = {0, -1e20, 0, 0, 0};
  const double upper[] = {1e20, 1, 1, 1, 1};
  const int32_t eligible[] = {1, 1, 0, 1, 1};
  minselect_filter f{lower, upper, eligible, 1e-6};
  EXPECT_EQ(sort_minselect_pick_filtered(nullptr, &s.sel, values, &f), 3);
  const double none[] = {0, 0, 0, 0, 0};
  EXPECT_EQ(sort_minselect_pick_filtered(nullptr, &s.sel, none, &f), -1);
  EXPECT_EQ(s.sel.picks, 2);  // the filtered form never resets on -1
}

}  // namespace
