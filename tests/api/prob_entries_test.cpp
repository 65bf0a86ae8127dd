// Problem creation and modification entry points, and handle tokens, through the public header.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "zorva.h"

namespace {

void collect(void *handle, const char *text) { *static_cast<std::string *>(handle) += text; }

class ProbEntries : public ::testing::Test {
 protected:
  void SetUp() override {
    int status = -1;
    env = ZRVopenZORVA(&status);
    ASSERT_NE(env, nullptr);
    ZRVCHANNELptr error = nullptr;
    ASSERT_EQ(ZRVgetchannels(env, nullptr, nullptr, &error, nullptr), 0);
    ASSERT_EQ(ZRVaddfuncdest(env, error, &errors, collect), 0);
    lp = ZRVcreateprob(env, &status, "p");
    ASSERT_NE(lp, nullptr);
    ASSERT_EQ(status, 0);
  }
  void TearDown() override { EXPECT_EQ(ZRVcloseZORVA(&env), 0); }
  ZRVENVptr env = nullptr;
  ZRVLPptr lp = nullptr;
  std::string errors;
};

TEST_F(ProbEntries, CreateAndFree) {
  int status = 0;
  EXPECT_EQ(ZRVcreateprob(env, &status, nullptr), nullptr);
  EXPECT_EQ(status, 1004);
  EXPECT_EQ(errors, "ZORVA Error  1004: Null pointer for required data.\n");
  EXPECT_EQ(ZRVfreeprob(env, nullptr), 1004);
  ZRVLPptr none = nullptr;
  EXPECT_EQ(ZRVfreeprob(env, &none), 0);
  EXPECT_EQ(ZRVfreeprob(env, &lp), 0);
  EXPECT_EQ(lp, nullptr);
}

// A handle that is no problem of this environment is refused before it is looked at.
TEST_F(ProbEntries, FreeRefusesForeignAndGarbageHandles) {
  int status = 0;
  ZRVENVptr other = ZRVopenZORVA(&status);
  ZRVLPptr foreign = ZRVcreateprob(other, &status, "q");
  errors.clear();
  EXPECT_EQ(ZRVfreeprob(env, &foreign), 1806);
  EXPECT_NE(foreign, nullptr);
  long garbage[4] = {1, 2, 3, 4};
  ZRVLPptr fake = reinterpret_cast<ZRVLPptr>(garbage);
  EXPECT_EQ(ZRVfreeprob(env, &fake), 1806);
  EXPECT_EQ(ZRVcloseZORVA(&other), 0);
}

TEST_F(ProbEntries, CountsAreCheckedBeforePointers) {
  EXPECT_EQ(ZRVaddcols(env, lp, -1, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 1003);
  EXPECT_EQ(ZRVaddrows(env, lp, 0, 0, -1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 1003);
  EXPECT_EQ(ZRVnewrows(env, lp, -2, nullptr, nullptr, nullptr, nullptr), 1003);
  EXPECT_EQ(ZRVaddcols(env, lp, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
}

TEST_F(ProbEntries, ProblemOfAnotherEnvironment) {
  int status = 0;
  ZRVENVptr other = ZRVopenZORVA(&status);
  EXPECT_EQ(ZRVnewcols(other, lp, 1, nullptr, nullptr, nullptr, nullptr, nullptr), 1806);
  EXPECT_EQ(ZRVcloseZORVA(&other), 0);
}

// The transfer object: its seventh word is the transfer function.
struct transferobj {
  void *unused[6];
  int (*transfer)(void *self, ZRVINT64 length, void *buffer);
  unsigned char token[16];
  int answer;
};
int keep_token(void *self, ZRVINT64 length, void *buffer) {
  auto *t = static_cast<transferobj *>(self);
  if (length != 16) return 1003;
  std::memcpy(t->token, buffer, 16);
  return t->answer;
}
int give_token(void *self, ZRVINT64 length, void *buffer) {
  auto *t = static_cast<transferobj *>(self);
  if (length != 16) return 1003;
  std::memcpy(buffer, t->token, 16);
  return t->answer;
}

TEST_F(ProbEntries, TokensNameProblemsOfThisEnvironmentOnly) {
  transferobj t{};
  t.transfer = keep_token;
  ASSERT_EQ(ZRVstoreLPhandle(env, &t, lp), 0);
  t.transfer = give_token;
  ZRVLPptr back = nullptr;
  EXPECT_EQ(ZRVloadLPhandle(env, &t, &back), 0);
  EXPECT_EQ(back, lp);

  int status = 0;
  ZRVENVptr other = ZRVopenZORVA(&status);
  back = reinterpret_cast<ZRVLPptr>(&t);
  EXPECT_EQ(ZRVloadLPhandle(other, &t, &back), 1806);
  EXPECT_EQ(back, nullptr);
  // A token that never came from a store is not dereferenced.
  long garbage = 12345;
  void *addr = &garbage;
  std::memcpy(t.token, &addr, sizeof addr);
  EXPECT_EQ(ZRVloadLPhandle(env, &t, &back), 1806);
  std::memset(t.token, 0, sizeof t.token);
  EXPECT_EQ(ZRVloadLPhandle(env, &t, &back), 0);
  EXPECT_EQ(back, nullptr);
  t.answer = 5;
  errors.clear();
  EXPECT_EQ(ZRVloadLPhandle(env, &t, &back), 5);
  EXPECT_EQ(ZRVcloseZORVA(&other), 0);
}

} // namespace
