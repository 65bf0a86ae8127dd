// The shared library exports the public API and nothing else.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

TEST(SharedLibrary, ExportsOnlyPrefixedSymbols) {
  std::string cmd = std::string("nm -D --defined-only ") + ZRV_BINARY_DIR + "/lib/libzorva1271.so";
  FILE *p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  char line[4096];
  int exported = 0;
  std::string foreign;
  while (std::fgets(line, sizeof line, p) != nullptr) {
    std::string l(line);
    size_t last = l.find_last_of(' ');
    std::string name = l.substr(last + 1);
    if (!name.empty() && name.back() == '\n') name.pop_back();
    ++exported;
    if (name.rfind("ZRV", 0) != 0) foreign += name + "\n";
  }
  pclose(p);
  EXPECT_GT(exported, 100);
  EXPECT_EQ(foreign, "");
}
