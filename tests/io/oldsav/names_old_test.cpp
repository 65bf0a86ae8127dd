// Name arrays of the older raw SAV layout: conversion, byte order, and damaged blocks refused.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/env/env.h"
#include "core/envlife/envlife.h"
#include "core/problem/names.h"
#include "io/oldsav/oldsav.h"
#include "io/stream/stream.h"
#include "io/stream/convert.h"

namespace {

void word(std::string &b, int32_t v, bool swap) {
  unsigned char c[4];
  std::memcpy(c, &v, 4);
  if (swap) std::swap(c[0], c[3]), std::swap(c[1], c[2]);
  b.append(reinterpret_cast<char *>(c), 4);
}

// presence, packed, name step, byte step, count, bytes in use, letter, mode, unused, offsets, store
std::string block(std::vector<int32_t> offsets, const std::string &store, bool swap = false, int32_t count = -1,
                  int32_t used = -1) {
  std::string b;
  for (int32_t v : std::initializer_list<int32_t>{1, 1, 10, 100, count < 0 ? static_cast<int32_t>(offsets.size()) : count,
                    used < 0 ? static_cast<int32_t>(store.size()) : used, int32_t{'c'}, 1, 0})
    word(b, v, swap);
  for (int32_t o : offsets) word(b, o, swap);
  return b + store;
}

class NamesOldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    int status = 0;
    env_ = env_open_top(&status);
    ASSERT_NE(env_, nullptr);
  }
  void TearDown() override {
    names_free(env_, &names_);
    env_close(&env_);
  }
  int read(const std::string &bytes, bool swap = false, const char *encoding = "ISO-8859-1") {
    names_free(env_, &names_);
    encstream *dev = nullptr;
    EXPECT_EQ(iodev_stream_open(env_->alloc, env_, nullptr, bytes.data(), nullptr, nullptr, nullptr, "r", nullptr,
                                bytes.size(), nullptr, IODEV_NO_ENCODING, IODEV_COMP_NONE, &dev),
              0);
    UErrorCode err = U_ZERO_ERROR;
    oldsav_stream s{dev, swap ? 1 : 0, encoding ? fileio_open_converter(encoding, &err) : nullptr};
    int st = names_read_old(env_, &s, &names_);
    if (s.conv) fileio_close_converter(s.conv);
    iodev_stream_close(env_->alloc, &dev);
    return st;
  }
  localenv *env_ = nullptr;
  namearray *names_ = nullptr;
};

TEST_F(NamesOldTest, NamesAreConvertedToUtf8InEitherByteOrder) {
  for (bool swap : {false, true}) {
    ASSERT_EQ(read(block({0, 3}, std::string("ab\0caf\xE9\0", 8), swap), swap), 0);
    ASSERT_NE(names_, nullptr);
    EXPECT_EQ(names_count(names_), 2);
    EXPECT_STREQ(names_get(names_, 0), "ab");
    EXPECT_STREQ(names_get(names_, 1), "caf\xC3\xA9");
    EXPECT_EQ(names_->letter, 'c');
  }
}

TEST_F(NamesOldTest, AbsentArrayAndDamagedBlocks) {
  std::string none;
  word(none, 0, false);
  EXPECT_EQ(read(none), 0);
  EXPECT_EQ(names_, nullptr);
  struct caseinfo {
    std::string bytes;
    int status;
  } cases[] = {
      {block({0, 9}, std::string("ab\0cd\0", 6)), 1564},          // offset past the store
      {block({0, -1}, std::string("ab\0cd\0", 6)), 1564},         // negative offset
      {block({0, 3}, std::string("ab\0cde", 6)), 1564},           // last text without its NUL
      {block({0, 3}, std::string("ab\0cd\0", 6), false, 7), 1564},  // more names than the store can hold
      {block({0, 3}, std::string("ab\0c", 4), false, 2, 6), 1561},  // store cut short
      {block({0, 3}, std::string("ab\0cd\0", 6)).substr(0, 20), 1561},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(read(c.bytes), c.status);
    EXPECT_EQ(names_, nullptr);
  }
}

} // namespace
