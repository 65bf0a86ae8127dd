// Name arrays in the binary SAV file: exact bytes of a section, round trips (UTF-8, empty arrays,
// garbage in the store, counts that cross many buffer units), and damaged sections that answer
// their status, leave nothing behind and never read outside the data.
#include <cstring>
#include <string>
#include <vector>

#include "core/problem/probfixture.h"
#include "io/sav/bermem.h"
#include "io/sav/savnames.h"
#include "support/failalloc.h"

namespace {

struct NamesSav : ProblemFixture {
  namearray *a = nullptr, *back = nullptr;
  void TearDown() override {
    names_free(env, &a);
    names_free(env, &back);
    ProblemFixture::TearDown();
  }
  void make(int letter, std::vector<const char *> texts) {
    int st = -1;
    a = names_create(env, 4, 16, letter, 0, &st);
    ASSERT_EQ(st, 0);
    ASSERT_EQ(names_add(env, a, int32_t(texts.size()), const_cast<char **>(texts.data())), 0);
  }
  std::string write(const namearray *arr) {
    savmemwriter w(env);
    EXPECT_EQ(names_sav_write(&w.ctx, arr), 0);
    EXPECT_EQ(w.ctx.depth, 0u);
    return w.finish();
  }
  int read(const std::string &bytes) {
    savmemreader r(bytes, env);
    back = reinterpret_cast<namearray *>(1);  // must be cleared on failure
    int st = names_sav_read(&r.ctx, &back);
    if (st == 0) {
      EXPECT_EQ(r.position(), int64_t(bytes.size()));
      EXPECT_EQ(r.ctx.depth, 0u);
    }
    return st;
  }
  static std::vector<std::string> texts(const namearray *arr) {
    std::vector<std::string> out;
    for (int32_t i = 0; i < names_count(arr); ++i) out.emplace_back(names_get(arr, i));
    return out;
  }
};

// The section as the writer lays it out, with the inner list given whole.
std::string section(const std::string &list, long long namestep = 1000, long long bytestep = 6000,
                    long long mode = 1, char letter = 'x') {
  return ber_app(20, ber_int(namestep) + ber_int(bytestep) + ber_int(mode) + ber_utf8(std::string(1, letter)) +
                         list);
}
std::string list(long long count, long long used, const std::vector<std::string> &names) {
  std::string items;
  for (const auto &n : names) items += ber_utf8(n);
  return ber_app(19, ber_int(count) + ber_int(used) + ber_seq(items));
}

TEST_F(NamesSav, SectionBytes) {
  make('c', {"a", "bc"});
  std::string bytes = write(a);
  EXPECT_EQ(bytes, ber_app(20, ber_int(1000) + ber_int(6000) + ber_int(1) + ber_utf8("c") +
                                   ber_app(19, ber_int(2) + ber_int(5) + ber_seq(ber_utf8("a") + ber_utf8("bc")))));
  EXPECT_EQ(bytes, section(list(2, 5, {"a", "bc"}), 1000, 6000, 1, 'c'));
}

TEST_F(NamesSav, RoundTrips) {
  struct Case {
    const char *what;
    std::vector<const char *> names;
    int deletefirst;  // leaves garbage in front of the store
  };
  std::string longname(5000, 'L');
  const Case cases[] = {
      {"empty", {}, 0},
      {"plain and default names", {"a", nullptr, "b"}, 0},
      {"UTF-8 and spaces", {"caf\xc3\xa9", "\xe6\x97\xa5\xe6\x9c\xac", "with space", "\xf0\x9f\x98\x80"}, 0},
      {"long name across units", {"x", longname.c_str(), "y"}, 0},
      {"garbage before the names", {"gone", "kept", "also"}, 1},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    names_free(env, &a);
    names_free(env, &back);
    make('x', c.names);
    if (c.deletefirst) names_delete_one(env, a, 0);
    names_set_name_step(a, 17);
    names_set_byte_step(a, 1LL << 40);
    names_set_growth_mode(a, 2);
    ASSERT_EQ(read(write(a)), 0);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(texts(back), texts(a));
    // The names come back packed: the bytes in use are those they fill, whatever the file
    // declared, so that a damaged size never sizes the store.
    int64_t packed = 0;
    for (int32_t k = 0; k < a->count; ++k) packed += int64_t(std::strlen(names_get(a, k) ? names_get(a, k) : "")) + 1;
    EXPECT_EQ(back->used, packed);
    EXPECT_EQ(back->bytecap, std::max<int64_t>(packed, 1));
    EXPECT_EQ(back->ptrcap, std::max(a->count, 1));
    EXPECT_EQ(back->packed, 1);
    EXPECT_EQ(back->garbage, 0);
    EXPECT_EQ(back->defnumber, -1);
    EXPECT_EQ(back->hash, nullptr);
    EXPECT_EQ(back->namestep, 17);
    EXPECT_EQ(back->bytestep, 1LL << 40);
    EXPECT_EQ(back->growmode, 2);
    EXPECT_EQ(back->letter, 'x');
    // The array read back is an ordinary one: it grows, finds and makes default names.
    ASSERT_EQ(names_add(env, back, 1, nullptr), 0);
    ASSERT_EQ(names_build_hash(env, back), 0);
    EXPECT_EQ(names_find(back, names_get(back, back->count - 1)), back->count - 1);
  }
}

TEST_F(NamesSav, LargeCountsAndOtherTags) {
  int st = -1;
  a = names_create(env, 1, 1, 'c', 0, &st);
  ASSERT_EQ(st, 0);
  const int32_t n = 200000;
  ASSERT_EQ(names_add(env, a, n, nullptr), 0);
  ASSERT_EQ(read(write(a)), 0);
  ASSERT_EQ(back->count, n);
  EXPECT_STREQ(names_get(back, 0), "c1");
  EXPECT_STREQ(names_get(back, n - 1), "c200000");
  EXPECT_EQ(texts(back), texts(a));

  // The list alone, under a tag of the caller's, and under 19 for a negative tag.
  for (int32_t tag : {7, -1}) {
    SCOPED_TRACE(tag);
    savmemwriter w(env);
    ASSERT_EQ(names_sav_write_list(&w.ctx, 3, a->ptr, 10, tag), 0);
    std::string bytes = w.finish();
    EXPECT_EQ(bytes, ber_app(tag < 0 ? 19 : tag, ber_int(3) + ber_int(10) +
                                                  ber_seq(ber_utf8("c1") + ber_utf8("c2") + ber_utf8("c3"))));
    savmemreader r(bytes, env);
    int32_t count = -1;
    char **ptrs = nullptr;
    int64_t used = -1;
    char *store = nullptr;
    ASSERT_EQ(names_sav_read_list(&r.ctx, &count, &ptrs, &used, &store, tag), 0);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(used, 9);  // the bytes the names fill
    EXPECT_STREQ(ptrs[2], "c3");
    EXPECT_EQ(ptrs[0], store);
    mem_env_free(env, &ptrs);
    mem_env_free(env, &store);
  }
  // Absent texts cannot be written.
  char *holes[2] = {a->ptr[0], nullptr};
  savmemwriter w(env);
  EXPECT_EQ(names_sav_write_list(&w.ctx, 2, holes, 6, -1), ZRVERR_NULL_POINTER);
  EXPECT_EQ(names_sav_write_list(&w.ctx, 1, nullptr, 3, -1), ZRVERR_NULL_POINTER);
  EXPECT_EQ(names_sav_write(&w.ctx, nullptr), ZRVERR_NULL_POINTER);
}

TEST_F(NamesSav, NegativeCountReadsAsNoNames) {
  ASSERT_EQ(read(section(list(-1, 77, {"skipped"}))), 0);
  EXPECT_EQ(back->count, 0);
  EXPECT_EQ(back->used, 0);
  EXPECT_EQ(back->ptrcap, 1);
  EXPECT_EQ(back->bytecap, 1);
  // Negative growth steps come back as 0.
  names_free(env, &back);
  ASSERT_EQ(read(section(list(0, 0, {}), -5, -6, 1, 'r')), 0);
  EXPECT_EQ(back->namestep, 0);
  EXPECT_EQ(back->bytestep, 0);
  EXPECT_EQ(back->letter, 'r');
  // Texts beyond the count are skipped.
  names_free(env, &back);
  ASSERT_EQ(read(section(list(1, 2, {"a", "b"}))), 0);
  EXPECT_EQ(texts(back), (std::vector<std::string>{"a"}));
}

TEST_F(NamesSav, EveryCutOfASectionFails) {
  // Big enough that the cuts land deep inside: a reader takes a declared length on trust while a
  // full unit of data is still unread.
  std::vector<std::string> many;
  for (int i = 0; i < 600; ++i) many.push_back("name \xc3\xa9 number " + std::to_string(i));
  std::vector<const char *> ptrs;
  for (const auto &m : many) ptrs.push_back(m.c_str());
  make('x', ptrs);
  int32_t idx = 3;
  char *empty = nullptr;
  ASSERT_EQ(names_set(env, a, 1, &idx, &empty), 0);
  std::string bytes = write(a);
  ASSERT_GT(bytes.size(), 8192u);
  for (size_t k = 0; k < bytes.size(); k += (k < 64 || k + 64 > bytes.size()) ? 1 : 13) {
    SCOPED_TRACE(k);
    EXPECT_EQ(read(bytes.substr(0, k)), ZRVERR_SAV_FILE_DATA);
    EXPECT_EQ(back, nullptr);
  }
}

struct Damaged {
  const char *what;
  std::string bytes;
  int expect;
};

TEST_F(NamesSav, DamagedSectionsAnswerTheirStatus) {
  std::string item_too_long = list(1, 4, {"abc"});
  item_too_long[item_too_long.size() - 4] = 0x7f;  // the text claims more than the input holds
  std::string seq_too_long = list(1, 4, {"abc"});
  seq_too_long[seq_too_long.size() - 6] = 0x40;
  const Damaged cases[] = {
      {"wrong section tag", ber_app(21, ""), ZRVERR_SAV_FILE_DATA},
      {"wrong list tag", ber_app(20, ber_int(1) + ber_int(2) + ber_int(1) + ber_utf8("x") + ber_app(18, "")),
       ZRVERR_SAV_FILE_DATA},
      // Elements reaching past the one that encloses them.
      {"text length past the end", section(item_too_long), ZRVERR_SAV_DATA},
      {"sequence length past the end", section(seq_too_long), ZRVERR_SAV_DATA},
      {"fewer texts than the count", section(list(3, 10, {"a", "b"})), ZRVERR_SAV_FILE_DATA},
      {"texts beyond the bytes in use", section(list(2, 3, {"ab", "cd"})), ZRVERR_SAV_DATA},
      {"last text cut by the bytes in use", section(list(2, 5, {"ab", "cd"})), ZRVERR_SAV_DATA},
      {"store used up before the last text", section(list(2, 2, {"ab", "c"})), ZRVERR_SAV_DATA},
      {"more names than bytes", section(list(3, 2, {"", "", ""})), ZRVERR_SAV_DATA},
      {"negative bytes in use", section(list(1, -1, {""})), ZRVERR_SAV_DATA},
      {"bytes in use above the limit", section(list(1, 9223372036800000000LL, {"a"})), ZRVERR_SAV_DATA},
      {"NUL inside a text", section(list(2, 6, {std::string("a\0b", 3), "c"})), ZRVERR_SAV_DATA},
      {"NUL inside the last text", section(list(1, 6, {std::string("a\0b", 3)})), ZRVERR_SAV_DATA},
      {"count wider than 32 bits",
       ber_app(20, ber_int(1) + ber_int(2) + ber_int(1) + ber_utf8("x") +
                       ber_app(19, ber_int(1LL << 32) + ber_int(2) + ber_seq(ber_utf8("a")))),
       ZRVERR_SAV_DATA},
      {"bytes in use wider than 64 bits",
       ber_app(20, ber_int(1) + ber_int(2) + ber_int(1) + ber_utf8("x") +
                       ber_app(19, ber_int(1) + ber_tlv(0x02, std::string("\x01\x00\x00\x00\x00\x00\x00\x00\x02", 9)) +
                                       ber_seq(ber_utf8("a")))),
       ZRVERR_SAV_DATA},
      {"growth step wider than 32 bits", section(list(0, 0, {}), 1LL << 32), ZRVERR_SAV_DATA},
      {"letter missing", ber_app(20, ber_int(1) + ber_int(2) + ber_int(1) + list(0, 0, {})), ZRVERR_SAV_FILE_DATA},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(read(c.bytes), c.expect);
    EXPECT_EQ(back, nullptr);
  }
  // The list reader clears its outs on failure as well.
  savmemreader r(list(2, 3, {"ab", "cd"}), env);
  int32_t count = -1;
  char **ptrs = reinterpret_cast<char **>(1);
  int64_t used = -1;
  char *store = reinterpret_cast<char *>(1);
  EXPECT_EQ(names_sav_read_list(&r.ctx, &count, &ptrs, &used, &store, 19), ZRVERR_SAV_DATA);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(ptrs, nullptr);
  EXPECT_EQ(used, 0);
  EXPECT_EQ(store, nullptr);
}

TEST_F(NamesSav, LayoutCheckOfNamesFromAFile) {
  char buffer[] = "-ab\0cd\0\0xyz";  // the store is the 11 bytes after the dash
  char *s = buffer + 1;
  const char *store = s;
  struct Case {
    const char *what;
    std::vector<char *> ptrs;
    int64_t used;
    int expect;
  };
  const Case cases[] = {
      {"in order with a gap", {s, s + 3, s + 6}, 11, 0},
      {"repeated start", {s, s}, 11, ZRVERR_SAV_DATA},
      {"out of order", {s + 3, s}, 11, ZRVERR_SAV_DATA},
      {"inside the name before", {s, s + 1}, 11, ZRVERR_SAV_DATA},
      {"past the store", {s, s + 11}, 11, ZRVERR_SAV_DATA},
      {"before the store", {s - 1}, 11, ZRVERR_SAV_DATA},
      {"NUL beyond the bytes in use", {s, s + 7}, 10, ZRVERR_SAV_DATA},
      {"null pointer", {s, nullptr}, 11, ZRVERR_SAV_DATA},
      {"nothing", {}, 0, 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(names_check_layout(int32_t(c.ptrs.size()), c.ptrs.data(), store, c.used), c.expect);
  }
  EXPECT_EQ(names_check_layout(-1, nullptr, store, 0), ZRVERR_SAV_DATA);
}

TEST_F(NamesSav, OutOfMemoryLeavesNothing) {
  make('x', {"one", "two", "three"});
  std::string bytes = write(a);
  long runs = failalloc_walk(
      [&] {
        names_free(env, &back);
        return read(bytes);
      },
      ZRVERR_NO_MEMORY);
  EXPECT_GT(runs, 0);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(texts(back), texts(a));
}

// A declared byte size far beyond the data sizes nothing: with every element indefinite and a
// constructed text, the store still grows only with what is read.
int refuse_big(size_t n) { return n > (size_t{16} << 20) ? 1 : 0; }

TEST_F(NamesSav, DeclaredSizeDoesNotSizeTheStore) {
  const std::string eoc(2, '\0');
  const std::string text = std::string("\x2c\x80", 2) + ber_utf8("a") + ber_utf8("b") + eoc;
  const std::string listed = std::string("\x73\x80", 2) + ber_int(2) + ber_int(1LL << 40) + "\x30\x80" + text +
                             ber_utf8("cd") + eoc + eoc;
  const std::string bytes = std::string("\x74\x80", 2) + ber_int(1000) + ber_int(6000) + ber_int(1) +
                            ber_utf8("x") + listed + eoc;
  mem_set_fault_hook(refuse_big);
  int st = read(bytes);
  mem_set_fault_hook(nullptr);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(back->count, 2);
  EXPECT_STREQ(names_get(back, 0), "ab");
  EXPECT_STREQ(names_get(back, 1), "cd");
  EXPECT_EQ(back->used, 6);
}

}  // namespace
