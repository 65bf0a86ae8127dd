// Name arrays: appends with default names, lookups, copies, deletions, replacements, placeholder
// renaming and repeat warnings; default names of rows and columns and wildcard selection.
#include <cstring>
#include <functional>

#include "probfixture.h"
#include "support/failalloc.h"

namespace {

struct Names : ProblemFixture {
  namearray *a = nullptr;
  void TearDown() override {
    names_free(env, &a);
    ProblemFixture::TearDown();
  }
  void make(int letter, int withhash = 0, int32_t ptrcap = 4, int64_t bytecap = 16) {
    int st = -1;
    a = names_create(env, ptrcap, bytecap, letter, withhash, &st);
    ASSERT_EQ(st, 0);
    ASSERT_NE(a, nullptr);
  }
  int add(std::vector<const char *> texts) {
    return names_add(env, a, int32_t(texts.size()), const_cast<char **>(texts.data()));
  }
  std::vector<std::string> all() const {
    std::vector<std::string> out;
    for (int32_t i = 0; i < names_count(a); ++i) out.emplace_back(names_get(a, i));
    return out;
  }
  using V = std::vector<std::string>;
};

TEST_F(Names, DefaultNamesContinueFromTheLargestInUse) {
  for (int hash : {0, 1}) {
    names_free(env, &a);
    make('x', hash);
    ASSERT_EQ(add({"a", nullptr, ""}), 0);
    EXPECT_EQ(all(), (V{"a", "x1", "x2"}));
    // Appended texts advance a known default number by their count.
    ASSERT_EQ(add({"x41", "b"}), 0);
    ASSERT_EQ(names_add(env, a, 1, nullptr), 0);
    EXPECT_EQ(all().back(), "x5");
    // An unknown number is found again by a scan.
    names_set_default_number(a, -1);
    ASSERT_EQ(names_add(env, a, 1, nullptr), 0);
    EXPECT_EQ(all().back(), "x42");
  }
  names_free(env, &a);
  make('c');
  ASSERT_EQ(names_add(env, a, 2, nullptr), 0);
  EXPECT_EQ(all(), (V{"c1", "c2"}));
  EXPECT_EQ(names_get_default_number(a), 2);
}

TEST_F(Names, ControlCharactersRejectTheWholeCall) {
  make('x');
  ASSERT_EQ(add({"keep"}), 0);
  EXPECT_EQ(add({"ok", "bad\x1f"}), 1236);
  EXPECT_EQ(add({"del\x7f"}), 1236);
  EXPECT_EQ(all(), (V{"keep"}));
  EXPECT_EQ(add({"caf\xc3\xa9"}), 0);
  EXPECT_EQ(names_count(a), 2);
  EXPECT_EQ(names_add(env, a, -1, nullptr), 1200);
  EXPECT_EQ(names_add(env, nullptr, 1, nullptr), ZRVERR_NULL_POINTER);
}

TEST_F(Names, LookupsAndCopiesReportSizes) {
  make('x');
  ASSERT_EQ(add({"ab", "c", "ab"}), 0);
  EXPECT_EQ(names_find(a, "ab"), 2);  // without a hash index the highest index wins
  EXPECT_EQ(names_find(a, nullptr), -1);
  EXPECT_EQ(names_get(a, 3), nullptr);
  EXPECT_EQ(names_count(nullptr), -1);
  int64_t surplus = 0;
  EXPECT_EQ(names_copy_out(a, nullptr, nullptr, 0, &surplus, 0, 2), ZRVERR_ARRAY_TOO_SHORT);
  EXPECT_EQ(surplus, -8);
  char buf[8];
  char *ptrs[3];
  EXPECT_EQ(names_copy_out(a, ptrs, buf, 8, &surplus, 0, 2), 0);
  EXPECT_EQ(surplus, 0);
  EXPECT_STREQ(ptrs[1], "c");
  EXPECT_EQ(names_copy_out(a, ptrs, buf, 5, &surplus, 0, 2), ZRVERR_ARRAY_TOO_SHORT);
  EXPECT_EQ(surplus, -3);
  EXPECT_EQ(ptrs[2], nullptr);
  EXPECT_EQ(names_get_text(a, nullptr, 0, &surplus, 0), ZRVERR_ARRAY_TOO_SHORT);
  EXPECT_EQ(surplus, -3);
  EXPECT_EQ(names_get_text(a, buf, 2, &surplus, 0), ZRVERR_ARRAY_TOO_SHORT);
  EXPECT_EQ(surplus, -1);
  EXPECT_EQ(names_copy_out(a, ptrs, buf, 8, &surplus, 0, 3), 1200);
}

TEST_F(Names, DeletionsLeaveGarbageThatACompactionReclaims) {
  make('x', 1, 4, 12);
  ASSERT_EQ(add({"aaa", "bbb", "ccc"}), 0);
  names_delete_range(env, a, 2, 1);  // last < first
  names_delete_range(env, a, 1, 3);  // last beyond the count
  EXPECT_EQ(names_count(a), 3);
  names_delete_one(env, a, 0);
  EXPECT_EQ(all(), (V{"bbb", "ccc"}));
  EXPECT_EQ(a->garbage, 4);
  EXPECT_EQ(names_find(a, "ccc"), 1);
  EXPECT_EQ(names_find(a, "aaa"), -1);
  // Needs 3 bytes beyond the capacity while 4 are garbage: compacted, not grown.
  ASSERT_EQ(add({"dd"}), 0);
  EXPECT_EQ(a->bytecap, 12);
  EXPECT_EQ(a->garbage, 0);
  EXPECT_EQ(all(), (V{"bbb", "ccc", "dd"}));
  std::vector<int32_t> marks{-1, 0, -5};
  names_delete_marked(env, a, marks.data());
  EXPECT_EQ(marks, (std::vector<int32_t>{-1, 0, -1}));
  EXPECT_EQ(all(), (V{"ccc"}));
  EXPECT_EQ(names_find(a, "ccc"), 0);
}

// The compact index built for a reader's names finds what a scan from the end finds, and every
// kind of change leaves finds right (the index is dropped, a later build makes a fresh one).
TEST_F(Names, BuiltLookupFindsWhatAScanFinds) {
  auto scan = [&](const std::string &text) {
    V names = all();
    for (int32_t i = int32_t(names.size()) - 1; i >= 0; --i)
      if (names[size_t(i)] == text) return i;
    return -1;
  };
  auto agree = [&](const char *when) {
    SCOPED_TRACE(when);
    for (const std::string &t : all()) EXPECT_EQ(names_find(a, t.c_str()), scan(t)) << t;
    for (const char *t : {"", "n7x", "zz", "n1000"}) EXPECT_EQ(names_find(a, t), scan(t)) << t;
  };
  make('x');
  std::vector<std::string> texts;
  for (int i = 0; i < 600; ++i) texts.push_back("n" + std::to_string(i % 450));  // 150 repeats
  std::vector<const char *> ptrs;
  for (const std::string &t : texts) ptrs.push_back(t.c_str());
  ASSERT_EQ(add(ptrs), 0);
  ASSERT_EQ(names_build_hash(env, a), 0);
  ASSERT_NE(a->lookup, nullptr);
  EXPECT_EQ(names_find(a, "n3"), 453);
  agree("built");

  const std::vector<std::pair<const char *, std::function<void()>>> changes = {
      {"append", [&] { ASSERT_EQ(add({"n3", "fresh"}), 0); }},
      {"delete one", [&] { names_delete_one(env, a, 453); }},
      {"replace", [&] {
         const char *t[] = {"n5"};
         int32_t idx[] = {0};
         ASSERT_EQ(names_set(env, a, 1, idx, const_cast<char **>(t)), 0);
       }},
      {"delete marked", [&] {
         std::vector<int32_t> marks(size_t(names_count(a)), 0);
         marks[455] = -1;
         names_delete_marked(env, a, marks.data());
       }},
      {"truncate", [&] { names_truncate(a, 300); }},
      {"clear", [&] { names_clear(a); ASSERT_EQ(add({"n1", "n1"}), 0); }},
  };
  for (const auto &[what, change] : changes) {
    ASSERT_EQ(names_build_hash(env, a), 0);
    change();
    agree(what);
    ASSERT_EQ(names_build_hash(env, a), 0);
    agree(what);
  }
  names_drop_hash(env, a);
  EXPECT_EQ(a->lookup, nullptr);
  for (long k = 1;; ++k) {
    int st;
    {
      failalloc_scope scope(k);
      st = names_build_hash(env, a);
    }
    if (!failalloc_fired()) break;
    EXPECT_EQ(st, ZRVERR_NO_MEMORY);
    EXPECT_EQ(a->lookup, nullptr);
    agree("failed build");
  }
}

TEST_F(Names, ReplacementsShiftLaterNames) {
  make('x', 1, 4, 64);
  ASSERT_EQ(add({"a", "b", "c"}), 0);
  int32_t idx[] = {0};
  const char *longer[] = {"alpha"};
  ASSERT_EQ(names_set(env, a, 1, idx, const_cast<char **>(longer)), 0);
  EXPECT_EQ(all(), (V{"alpha", "b", "c"}));
  EXPECT_EQ(names_get(a, 1) - names_get(a, 0), 2 + 5);  // moved right by 4 + 1
  EXPECT_EQ(names_find(a, "alpha"), 0);
  EXPECT_EQ(names_find(a, "a"), -1);
  int32_t two[] = {2, 1};
  const char *mixed[] = {"", "bravo"};
  ASSERT_EQ(names_set(env, a, 2, two, const_cast<char **>(mixed)), 0);
  EXPECT_EQ(all(), (V{"alpha", "bravo", ""}));
  EXPECT_EQ(names_find(a, "bravo"), 1);
  EXPECT_EQ(a->packed, 0);
  const char *bad[] = {"x\ty"};
  EXPECT_EQ(names_set(env, a, 1, idx, const_cast<char **>(bad)), 1236);
  int32_t outside[] = {3};
  EXPECT_EQ(names_set(env, a, 1, outside, const_cast<char **>(longer)), 1200);
  EXPECT_EQ(names_get(a, 0), std::string("alpha"));
}

TEST_F(Names, ReplacementThatOutgrowsTheStoreMovesEveryName) {
  make('x', 1, 2, 6);
  ASSERT_EQ(add({"a", "b", "c"}), 0);
  int32_t idx[] = {1};
  const char *t[] = {"a much longer name"};
  ASSERT_EQ(names_set(env, a, 1, idx, const_cast<char **>(t)), 0);
  EXPECT_EQ(all(), (V{"a", "a much longer name", "c"}));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(names_find(a, all()[i].c_str()), i);
  EXPECT_LE(a->used, a->bytecap);
  names_compact(a, 1);
  EXPECT_EQ(a->used, 2 + 19 + 2);
  EXPECT_EQ(all(), (V{"a", "a much longer name", "c"}));
  EXPECT_EQ(names_find(a, "c"), 2);
}

TEST_F(Names, PlaceholdersGetDefaultNames) {
  make('x');
  ASSERT_EQ(add({"*", "b", "*"}), 0);
  ASSERT_EQ(names_replace_placeholders(a, '*', nullptr, nullptr, 0, env), 0);
  EXPECT_EQ(all(), (V{"x1", "b", "x3"}));
  names_free(env, &a);
  make('x');
  ASSERT_EQ(add({"*", "x7"}), 0);
  char *list[] = {const_cast<char *>("x9")};
  ASSERT_EQ(names_replace_placeholders(a, '*', nullptr, list, 1, env), 0);
  EXPECT_EQ(all(), (V{"x10", "x7"}));
}

TEST_F(Names, RepeatWarningsStopAfterFive) {
  for (int hash : {0, 1}) {
    names_free(env, &a);
    warn.clear();
    make('x', hash);
    ASSERT_EQ(add({"s", "s", "s", "s", "s", "s", "s", "s", "t"}), 0);
    ASSERT_EQ(names_warn_repeats(a, "SOS", nullptr, nullptr, 0, env), 0);
    EXPECT_EQ(warn,
              "SOS 's' repeats.\nSOS 's' repeats.\nSOS 's' repeats.\nSOS 's' repeats.\nSOS 's' repeats.\n"
              "2 repeated sOS warnings not printed.\n")
        << hash;
  }
  warn.clear();
  names_free(env, &a);
  make('x');
  ASSERT_EQ(add({"u", "v"}), 0);
  char *list[] = {const_cast<char *>("v"), const_cast<char *>("w")};
  ASSERT_EQ(names_warn_repeats(a, "Quadratic constraint", "u", list, 2, env), 0);
  EXPECT_EQ(warn, "Quadratic constraint 'u' repeats.\nQuadratic constraint 'v' repeats.\n");
}

TEST_F(Names, WrapAndUnwrapHandBlocksBack) {
  char **ptrs = static_cast<char **>(mem_env_alloc(env, 4 * sizeof(char *)));
  char *store = static_cast<char *>(mem_env_alloc(env, 8));
  std::memcpy(store, "p\0qq\0", 5);
  ptrs[0] = store;
  ptrs[1] = store + 2;
  int st = -1;
  a = names_wrap(env, &ptrs, &store, 4, 2, 8, 5, 'x', &st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(ptrs, nullptr);
  const char *t[] = {"longer"};
  ASSERT_EQ(names_add(env, a, 1, const_cast<char **>(t)), 0);
  int32_t count = 0;
  int64_t used = 0, cap = 0;
  names_unwrap(env, &a, &ptrs, &store, nullptr, nullptr, &count, &cap, &used);
  EXPECT_EQ(a, nullptr);
  EXPECT_EQ(count, 3);
  EXPECT_STREQ(ptrs[2], "longer");
  EXPECT_EQ(cap, 5 + 7 + 600);
  mem_env_free(env, &ptrs);
  mem_env_free(env, &store);
}

// Handed over, a collection gives its kept names in order with the rest of the pointer array null
// and the spare bytes counted, whether its texts lie in order in the store (packed where they
// are) or not (copied); the collection is gone afterwards, also when the call fails.
TEST_F(Names, HandOverKeepsTheNamesTheMapKeeps) {
  const int32_t drop_second[] = {0, -1, 1, 2};
  const struct {
    bool reversed;
    const int32_t *map;
    int32_t ptrcap;
    int64_t extra;
    V want;
  } cases[] = {
      {false, nullptr, 6, 0, {"one", "two", "three", "four"}},
      {false, drop_second, 3, 5, {"one", "three", "four"}},
      {true, drop_second, 8, 0, {"one", "three", "four"}},
      {true, nullptr, 4, 2, {"one", "two", "three", "four"}},
  };
  for (const auto &c : cases) {
    if (c.reversed) {
      // The texts lie back to front in the store, as after replacements that moved them.
      char **ptrs = static_cast<char **>(mem_env_alloc(env, 4 * sizeof(char *)));
      char *store = static_cast<char *>(mem_env_alloc(env, 19));
      std::memcpy(store, "four\0three\0two\0one\0", 19);
      ptrs[0] = store + 15, ptrs[1] = store + 11, ptrs[2] = store + 5, ptrs[3] = store;
      int st = -1;
      a = names_wrap(env, &ptrs, &store, 4, 4, 19, 19, 'x', &st);
      ASSERT_EQ(st, 0);
    } else {
      make('x', 1);
      ASSERT_EQ(add({"one", "two", "three", "four"}), 0);
    }
    char **ptrs = nullptr;
    char *store = nullptr;
    int64_t size = -1;
    ASSERT_EQ(names_hand_over(env, &a, c.map, c.ptrcap, c.extra, &ptrs, &store, &size), 0);
    EXPECT_EQ(a, nullptr);
    V got;
    int64_t bytes = c.extra;
    for (size_t k = 0; k < c.want.size(); ++k) {
      got.emplace_back(ptrs[k]);
      bytes += int64_t(c.want[k].size()) + 1;
      EXPECT_TRUE(ptrs[k] >= store && ptrs[k] + c.want[k].size() < store + size);
    }
    EXPECT_EQ(got, c.want);
    for (int32_t k = int32_t(c.want.size()); k < c.ptrcap; ++k) EXPECT_EQ(ptrs[k], nullptr);
    EXPECT_EQ(size, bytes);
    mem_env_free(env, &ptrs);
    mem_env_free(env, &store);
  }
  char **ptrs = nullptr;
  char *store = nullptr;
  int64_t size = -1;
  make('x');
  ASSERT_EQ(add({"a", "b"}), 0);
  EXPECT_EQ(names_hand_over(env, &a, nullptr, 1, 0, &ptrs, &store, &size), ZRVERR_LIMITS_TOO_BIG);
  EXPECT_EQ(a, nullptr);
  for (long k = 1;; ++k) {
    make('x', 1, 2, 4);
    ASSERT_EQ(add({"a", "b"}), 0);
    int st;
    {
      failalloc_scope scope(k);
      st = names_hand_over(env, &a, nullptr, 50, 100, &ptrs, &store, &size);
    }
    EXPECT_EQ(a, nullptr);
    if (!failalloc_fired()) {
      ASSERT_EQ(st, 0);
      EXPECT_STREQ(ptrs[1], "b");
      break;
    }
    EXPECT_EQ(st, ZRVERR_NO_MEMORY);
    EXPECT_EQ(ptrs, nullptr);
  }
  mem_env_free(env, &ptrs);
  mem_env_free(env, &store);
}

TEST_F(Names, RowAndColumnDefaultsAndWildcards) {
  char buf[13];
  EXPECT_STREQ(prob_colname_or_default(nullptr, 50, 0, buf), "x1");
  EXPECT_STREQ(prob_colname_or_default(nullptr, 50, 41, buf), "x42");
  EXPECT_STREQ(prob_colname_or_default(nullptr, 50, 50, buf), "");
  EXPECT_STREQ(prob_colname_or_default(nullptr, 50, -1, buf), "");
  EXPECT_STREQ(prob_rowname_or_default(nullptr, 5, 0, buf), "c1");
  char blanks[5];
  prob_fill_blanks(blanks, 0);
  EXPECT_STREQ(blanks, "");
  prob_fill_blanks(blanks, 3);
  EXPECT_STREQ(blanks, "   ");
  EXPECT_EQ(prob_skip_space("\t x"), 2);
  EXPECT_EQ(prob_skip_nonspace("LL more"), 2);

  struct {
    const char *pattern;
    int kind;
    int32_t count, first, last, matches;
  } cases[] = {
      {"x1*", 'c', 110, 0, 109, 1 + 10 + 11},
      {"c?", 'r', 20, 0, 8, 9},
      {"*", 'c', 7, 0, 6, 7},
      {nullptr, 'c', 7, 0, 6, 7},
      {"x1\n", 'c', 20, 0, 0, 1},
      {"zz", 'c', 5, -1, -1, 0},
      {"x", 'c', 0, -1, -1, 0},
  };
  for (auto &c : cases) {
    int32_t first = 9, last = 9, *flags = nullptr;
    ASSERT_EQ(prob_names_select(env, nullptr, nullptr, c.count, c.kind, c.pattern, &first, &last, &flags), 0);
    int n = 0;
    for (int32_t i = 0; i < c.count; ++i) n += flags[i];
    EXPECT_EQ(n, c.matches) << (c.pattern ? c.pattern : "(null)");
    EXPECT_EQ(first, c.first);
    EXPECT_EQ(last, c.last);
    mem_env_free(env, &flags);
  }
  EXPECT_EQ(prob_has_wildcard("a?"), 1);
  EXPECT_EQ(prob_has_wildcard(nullptr), 0);
}

TEST_F(Names, AddingThroughTheApiConvertsTheTexts) {
  make('x');
  const char *t[] = {"caf\xe9", nullptr};
  EXPECT_EQ(names_add_from_api(nullptr, a, 2, const_cast<char **>(t)), ZRVERR_NO_ENVIRONMENT);
  ASSERT_EQ(names_add_from_api(&env->head, a, 2, const_cast<char **>(t)), 0);
  EXPECT_EQ(all(), (V{"caf\xc3\xa9", "x1"}));
  EXPECT_EQ(names_add_from_api(&env->head, a, -1, nullptr), 1200);
  EXPECT_EQ(names_add_from_api(&env->head, nullptr, 1, nullptr), ZRVERR_NULL_POINTER);
}

}  // namespace
