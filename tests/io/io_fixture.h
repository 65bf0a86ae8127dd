// Shared helpers of the I/O tests: a private temporary folder, whole-file reads and streams over
// memory.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <fstream>
#include <sstream>
#include <string>

#include "core/env/memory.h"
#include "io/stream/stream.h"

// A stream over a copy of the bytes. Memory streams read the caller's bytes in place, so the
// copies live as long as the test program.
inline encstream *io_open_memory(const std::string &text, const char *enc, int comp, int *status = nullptr) {
  static std::deque<std::string> store;
  const std::string &bytes = store.emplace_back(text);
  encstream *s = nullptr;
  int st = iodev_stream_open(mem_plain_allocator(), nullptr, nullptr, bytes.data(), nullptr, nullptr, nullptr, nullptr,
                             nullptr, bytes.size(), nullptr, enc, comp, &s);
  if (status) *status = st;
  return s;
}

class IoTempDir : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/zrv-io-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }
  std::string path(const std::string &name) const { return dir_ + "/" + name; }
  static std::string slurp(const std::string &p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  static void spit(const std::string &p, const std::string &bytes) {
    std::ofstream out(p, std::ios::binary);
    out << bytes;
  }
  std::string dir_;
};
