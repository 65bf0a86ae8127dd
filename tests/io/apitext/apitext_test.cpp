// API-string conversion against an environment record that holds only an allocator and the
// API converter.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "core/env/env.h"
#include "io/apitext/apitext.h"
#include "io/stream/stream.h"
#include "io/stream/convert.h"

namespace {

struct ApiEnv {
  std::unique_ptr<localenv> env{new localenv()};
  explicit ApiEnv(const char *encoding) {
    env->alloc = mem_plain_allocator();
    UErrorCode err = U_ZERO_ERROR;
    env->api_conv = fileio_open_converter(encoding, &err);
    env->api_ascii = static_cast<unsigned>(fileio_converter_is_ascii_compatible(env->api_conv));
  }
  ~ApiEnv() { fileio_close_converter(env->api_conv); }
  localenv *operator->() { return env.get(); }
  localenv *get() { return env.get(); }
};

}  // namespace

TEST(IoApiText, AsciiPassesThroughAndLatin1IsCopied) {
  ApiEnv e("ISO-8859-1");
  const char *name = "x1";
  const char *out = nullptr;
  char *owned = reinterpret_cast<char *>(1);
  ASSERT_EQ(fileio_api_to_utf8(e.get(), name, &out, &owned), 0);
  EXPECT_EQ(out, name);
  EXPECT_EQ(owned, nullptr);
  ASSERT_EQ(fileio_api_to_utf8(e.get(), "caf\xe9", &out, &owned), 0);
  ASSERT_NE(owned, nullptr);
  EXPECT_STREQ(out, "caf\xc3\xa9");
  mem_free(mem_plain_allocator(), &owned);
  ASSERT_EQ(fileio_api_to_utf8(e.get(), nullptr, &out, &owned), 0);
  EXPECT_EQ(out, nullptr);
}

TEST(IoApiText, Utf8ApiTextIsNormalised) {
  ApiEnv e("UTF-8");
  const char *out = nullptr;
  char *owned = nullptr;
  ASSERT_EQ(fileio_api_to_utf8(e.get(), "e\xcc\x81", &out, &owned), 0);
  EXPECT_STREQ(out, "\xc3\xa9");
  mem_free(mem_plain_allocator(), &owned);
}

TEST(IoApiText, ArraysKeepWhatWasConverted) {
  ApiEnv e("ISO-8859-1");
  const char *names[] = {"a", nullptr, "\xe9t\xe9"};
  utf8array rec{};
  ASSERT_EQ(fileio_api_array_to_utf8(e.get(), names, 3, &rec), 0);
  EXPECT_EQ(rec.count, 3);
  EXPECT_EQ(rec.texts[0], names[0]);
  EXPECT_EQ(rec.texts[1], nullptr);
  EXPECT_STREQ(rec.texts[2], "\xc3\xa9t\xc3\xa9");
  fileio_utf8_array_free(e.get(), &rec);
  EXPECT_EQ(rec.texts, nullptr);

  utf8array none{};
  EXPECT_EQ(fileio_api_array_to_utf8(e.get(), nullptr, 5, &none), 0);
  EXPECT_EQ(none.texts, nullptr);
  fileio_utf8_array_free(e.get(), &none);
}

TEST(IoApiText, CallerBufferSurplus) {
  ApiEnv e("ISO-8859-1");
  struct Case {
    const char *text;
    int64_t size;
    int status;
    int64_t surplus;
    std::string held;
  } cases[] = {
      {"abcde", 5, 1207, -1, "abcde"},
      {"abcde", 100, 0, 94, std::string("abcde\0", 6)},
      {"\xc3\xa9t\xc3\xa9", 4, 0, 0, std::string("\xe9t\xe9\0", 4)},
      {"\xc3\xa9t\xc3\xa9", 3, 1207, -1, std::string("???", 3)},
  };
  for (const auto &c : cases) {
    char buf[128];
    std::memset(buf, '?', sizeof buf);
    int64_t surplus = 77;
    EXPECT_EQ(fileio_utf8_to_api_buffer(e.get(), buf, c.size, &surplus, c.text, 64, 10), c.status) << c.text;
    EXPECT_EQ(surplus, c.surplus) << c.text;
    EXPECT_EQ(std::string(buf, c.held.size()), c.held) << c.text;
  }
  // The engine's own buffer was short: only an estimate comes back.
  int64_t surplus = 0;
  char buf[4];
  EXPECT_EQ(fileio_utf8_to_api_buffer(e.get(), buf, 4, &surplus, "abc", 10, -5), 0);
  EXPECT_EQ(surplus, 4 - (15 + 9) * 1 - 1);
}

TEST(IoApiText, Utf16NamesEndWithTwoZeroBytes) {
  ApiEnv e("UTF-16LE");
  char buf[32];
  int64_t surplus = 0;
  ASSERT_EQ(fileio_utf8_to_api_buffer(e.get(), buf, sizeof buf, &surplus, "ab", 64, 0), 0);
  EXPECT_EQ(std::string(buf, 6), std::string("a\0b\0\0\0", 6));
  EXPECT_EQ(surplus, 32 - 6);

  const char *names[] = {"x", "\xc3\xa9"};
  char store[64];
  char *ptrs[2] = {};
  ASSERT_EQ(fileio_utf8_names_to_api_store(e.get(), ptrs, store, sizeof store, &surplus, names, 2, "x\0\xc3\xa9", 5,
                                           0),
            0);
  EXPECT_EQ(ptrs[0], store);
  EXPECT_EQ(ptrs[1], store + 4);
  EXPECT_EQ(std::string(store, 8), std::string("x\0\0\0\xe9\0\0\0", 8));
  EXPECT_EQ(surplus, 64 - 8);
  EXPECT_EQ(fileio_utf8_names_to_api_store(e.get(), ptrs, store, 4, &surplus, names, 2, "x\0\xc3\xa9", 5, 0), 1207);
  EXPECT_EQ(surplus, -4);
}

TEST(IoApiText, AbsurdSizesAreRefusedWithoutOverflow) {
  ApiEnv e("UTF-16LE");
  const char *names[] = {"x"};
  char *ptrs[1] = {};
  char store[8];
  int64_t surplus = 0;
  EXPECT_EQ(fileio_utf8_names_to_api_store(e.get(), ptrs, store, 8, &surplus, names, 1, "x", INT64_MAX, 0), 1003);
  EXPECT_EQ(fileio_utf8_names_to_api_store(e.get(), ptrs, store, 8, &surplus, names, INT64_MAX, "x", 2, 0), 1003);
  EXPECT_EQ(fileio_utf8_names_to_api_store(e.get(), ptrs, store, 8, &surplus, nullptr, INT64_MAX, nullptr, 2, 0),
            1207);
  EXPECT_EQ(surplus, INT64_MIN);
  EXPECT_EQ(fileio_utf8_to_api_buffer(e.get(), store, 8, &surplus, "x", INT64_MAX, -1), 0);
  EXPECT_LT(surplus, -(INT64_MAX / 2));
}

TEST(IoApiText, InPlaceConversionRespectsTheBufferSize) {
  ApiEnv e("UTF-16LE");
  char small[8] = "abcdefg";
  EXPECT_EQ(fileio_api_text_in_place(e.get(), small, sizeof small), 1235);
  char fits[16] = "abc";
  ASSERT_EQ(fileio_api_text_in_place(e.get(), fits, sizeof fits), 0);
  EXPECT_EQ(std::string(fits, 8), std::string("a\0b\0c\0\0\0", 8));
  ApiEnv latin("ISO-8859-1");
  char msg[16] = "\xc3\xa9t\xc3\xa9";
  ASSERT_EQ(fileio_api_text_in_place(latin.get(), msg, sizeof msg), 0);
  EXPECT_STREQ(msg, "\xe9t\xe9");
}

TEST(IoApiText, Latin1FileNamesAndSmallHelpers) {
  ApiEnv e("ISO-8859-1");
  char *out = nullptr;
  ASSERT_EQ(fileio_latin1_to_utf8(e.get(), "/tmp/mod\xe8le.lp", &out), 0);
  EXPECT_STREQ(out, "/tmp/mod\xc3\xa8le.lp");
  mem_free(mem_plain_allocator(), &out);
  ASSERT_EQ(fileio_latin1_to_utf8(e.get(), "", &out), 0);
  EXPECT_STREQ(out, "");
  mem_free(mem_plain_allocator(), &out);

  EXPECT_EQ(fileio_utf8_char_count("a\xc3\xa9\xe2\x82\xac"), 3);
  EXPECT_EQ(fileio_is_ascii_n("ab\xe9", 2), 1);
  EXPECT_EQ(fileio_is_ascii_n("ab\xe9", 3), 0);
  EXPECT_EQ(fileio_is_ascii_n(nullptr, 3), 1);

  char scratch[32];
  int used = 0, unmappable = 0;
  EXPECT_EQ(fileio_encode_utf8_char(e->api_conv, "\xc3\xa9x", 3, scratch, &used, &unmappable), 0);
  EXPECT_EQ(used, 2);
  EXPECT_EQ(unmappable, 0);
  EXPECT_EQ(fileio_encode_utf8_char(e->api_conv, "\xe2\x82\xac", 3, scratch, &used, &unmappable), 0);
  EXPECT_EQ(used, 3);
  EXPECT_EQ(unmappable, 1);
  EXPECT_EQ(fileio_encode_utf8_char(e->api_conv, "\xe2\x82", 2, scratch, &used, &unmappable), 1235);
  EXPECT_EQ(fileio_encode_utf8_char(e->api_conv, "\x80", 1, scratch, &used, &unmappable), 1235);
}
