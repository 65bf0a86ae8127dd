// Default weights of special ordered sets.
#include "mip/support/sosweights.h"

#include <gtest/gtest.h>

#include <string>

#include "core/env/env.h"
#include "core/envlife/envlife.h"
#include "core/problem/names.h"
#include "support/capture.h"

namespace {

TEST(SosWeights, TinyWeightsBecomePositionsAndTheFirstFiveAreNamed) {
  int status = 0;
  localenv *env = env_open_top(&status);
  int st = 0;
  namearray *names = names_create(env, 10, 100, 's', 0, &st);
  ASSERT_NE(names, nullptr);
  char *n[7] = {const_cast<char *>("a"), const_cast<char *>("b"), const_cast<char *>("c"), const_cast<char *>("d"),
                const_cast<char *>("e"), const_cast<char *>("f"), const_cast<char *>("g")};
  ASSERT_EQ(names_add(env, names, 7, n), 0);
  // Set 0 has a real weight and keeps its weights; sets 1..6 are all tiny (set 6 empty).
  int64_t beg[8] = {0, 2, 4, 5, 6, 7, 8, 8};
  double w[8] = {0, 5, 1e-14, -1e-14, 0, 0, 0, 0};
  {
    // The capture detaches before the environment closes.
    chancapture warn(env, CHAN_WARNING);
    sos_default_weights(env, 7, beg, w, names);
    EXPECT_EQ(w[0], 0);
    EXPECT_EQ(w[1], 5);
    EXPECT_EQ(w[2], 1);
    EXPECT_EQ(w[3], 2);
    EXPECT_EQ(w[4], 1);
    std::string expected;
    for (const char *s : {"b", "c", "d", "e", "f"}) expected += std::string("Default weights 1, 2,... generated for set '") + s + "'\n";
    expected += "Default weight warnings in excess of 5 not printed.\n";
    EXPECT_EQ(warn.text(), expected);
  }
  names_free(env, &names);
  env_close(&env);
}

} // namespace
