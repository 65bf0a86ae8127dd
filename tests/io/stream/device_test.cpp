// Public I/O devices through their workers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "io/stream/device.h"
#include "io/io_fixture.h"

using IoDevice = IoTempDir;

TEST(IoDeviceOpen, ModeWithoutExactlyOneBitIsRefusedByEveryOpener) {
  char buf[4] = {};
  for (int mode : {0, 3}) {
    iodevice *d = nullptr;
    EXPECT_EQ(iodev_open_file("/tmp/x", mode, &d), 1003) << mode;
    EXPECT_EQ(iodev_open_stream(stdout, mode, &d), 1003) << mode;
    EXPECT_EQ(iodev_open_memory(buf, 4, mode, &d), 1003) << mode;
    EXPECT_EQ(d, nullptr);
  }
  iodevice *d = nullptr;
  EXPECT_EQ(iodev_open_file(nullptr, IODEV_MODE_READ, &d), 1003);
  EXPECT_EQ(iodev_open_stream(nullptr, IODEV_MODE_WRITE, &d), 1003);
  EXPECT_EQ(iodev_open_memory(nullptr, 5, IODEV_MODE_READ, &d), 1003);
  EXPECT_EQ(iodev_open_memory(buf, 4, IODEV_MODE_READ, nullptr), 1003);
}

TEST(IoDeviceMemory, WriteDeviceGrowsByTheRule) {
  struct Case {
    std::vector<uint64_t> writes;
    uint64_t capacity;
  } cases[] = {{{1000}, 1024}, {{1024, 1}, 2048}, {{5000}, 5000}, {{3000}, 3000}};
  for (const auto &c : cases) {
    iodevice *d = nullptr;
    ASSERT_EQ(iodev_open_memory(nullptr, 0, IODEV_MODE_WRITE, &d), 0);
    EXPECT_EQ(iodev_memory_data(d), nullptr);
    uint64_t total = 0;
    for (uint64_t n : c.writes) {
      std::string bytes(n, 'a');
      EXPECT_EQ(d->write(bytes.data(), n, d), n);
      total += n;
    }
    EXPECT_EQ(d->size, c.capacity);
    EXPECT_EQ(iodev_memory_length(d), total);
    iodev_close(&d);
    EXPECT_EQ(d, nullptr);
  }
}

TEST(IoDeviceMemory, CharacterWritesDoubleTheBufferAndKeepNoTerminator) {
  iodevice *d = nullptr;
  ASSERT_EQ(iodev_open_memory(nullptr, 0, IODEV_MODE_WRITE, &d), 0);
  std::vector<uint64_t> seen;
  for (int i = 0; i < 3000; ++i) {
    EXPECT_EQ(d->put_char('a' + i % 26, d), 0);
    if (seen.empty() || seen.back() != d->size) seen.push_back(d->size);
  }
  EXPECT_EQ(seen, (std::vector<uint64_t>{1024, 2048, 4096}));
  EXPECT_EQ(d->put_string("xyz", d), 1);
  ASSERT_EQ(iodev_memory_length(d), 3003u);
  const char *data = static_cast<const char *>(iodev_memory_data(d));
  EXPECT_EQ(std::string(data + 3000, 3), "xyz");
  EXPECT_EQ(d->read, nullptr);
  EXPECT_EQ(d->at_end(d), 0);
  EXPECT_EQ(d->rewind(d), 0);
  EXPECT_EQ(iodev_memory_length(d), 0u);
  EXPECT_EQ(iodev_close(&d), 0);
}

TEST(IoDeviceMemory, ReadDeviceHandsOutTheBufferInOrder) {
  const char ten[] = "0123456789";
  iodevice *d = nullptr;
  ASSERT_EQ(iodev_open_memory(ten, 10, IODEV_MODE_READ, &d), 0);
  EXPECT_EQ(d->write, nullptr);
  EXPECT_EQ(d->put_string, nullptr);
  char out[8];
  EXPECT_EQ(d->read(out, 6, d), 6u);
  EXPECT_EQ(std::string(out, 6), "012345");
  EXPECT_EQ(d->at_end(d), 0);
  EXPECT_EQ(d->read(out, 6, d), 4u);
  EXPECT_EQ(std::string(out, 4), "6789");
  EXPECT_EQ(d->at_end(d), 1);
  EXPECT_EQ(d->read(out, 6, d), 0u);
  EXPECT_EQ(iodev_memory_data(d), ten);
  EXPECT_EQ(iodev_memory_length(d), 10u);
  iodev_close(&d);

  ASSERT_EQ(iodev_open_memory(nullptr, 0, IODEV_MODE_READ, &d), 0);
  EXPECT_EQ(d->at_end(d), 1);
  EXPECT_EQ(d->read(out, 6, d), 0u);
  iodev_close(&d);
}

TEST(IoDeviceMemory, NullDeviceQueriesAndCloseDoNothing) {
  EXPECT_EQ(iodev_memory_data(nullptr), nullptr);
  EXPECT_EQ(iodev_memory_length(nullptr), 0u);
  iodevice *none = nullptr;
  EXPECT_EQ(iodev_close(&none), 0);
  EXPECT_EQ(iodev_close(nullptr), 0);
}

TEST_F(IoDevice, FileDeviceReadsWritesAndOwnsItsFile) {
  iodevice *d = nullptr;
  EXPECT_EQ(iodev_open_file(path("missing").c_str(), IODEV_MODE_READ, &d), 1423);
  EXPECT_EQ(d, nullptr);
  EXPECT_EQ(iodev_open_file(path("no/such/dir").c_str(), IODEV_MODE_WRITE, &d), 1422);

  ASSERT_EQ(iodev_open_file(path("f.txt").c_str(), IODEV_MODE_WRITE, &d), 0);
  EXPECT_EQ(d->kind, IODEV_KIND_FILE);
  EXPECT_EQ(d->put_char('A', d), 1);
  EXPECT_GE(d->put_string("bc", d), 0);
  EXPECT_EQ(d->write("de", 2, d), 2u);
  EXPECT_EQ(iodev_memory_data(d), nullptr);
  EXPECT_EQ(iodev_memory_length(d), 0u);
  EXPECT_EQ(d->close(d), 0);
  // A second close finds no file; the public close still succeeds.
  EXPECT_EQ(d->close(d), -1);
  EXPECT_EQ(d->at_end(d), 1);
  EXPECT_EQ(iodev_close(&d), 0);
  EXPECT_EQ(slurp(path("f.txt")), "Abcde");

  ASSERT_EQ(iodev_open_file(path("f.txt").c_str(), IODEV_MODE_READ, &d), 0);
  char out[8];
  EXPECT_EQ(d->read(out, 8, d), 5u);
  EXPECT_EQ(d->put_char, nullptr);
  iodev_close(&d);
}

TEST_F(IoDevice, StreamDeviceLeavesTheCallersFileOpen) {
  FILE *f = fopen(path("s.txt").c_str(), "w");
  ASSERT_NE(f, nullptr);
  iodevice *d = nullptr;
  ASSERT_EQ(iodev_open_stream(f, IODEV_MODE_WRITE, &d), 0);
  EXPECT_EQ(d->kind, IODEV_KIND_STREAM);
  d->put_string("one", d);
  iodev_close(&d);
  EXPECT_GE(fputs("two", f), 0);
  EXPECT_EQ(iodev_fclose(f), 0);
  EXPECT_EQ(slurp(path("s.txt")), "onetwo");
}

TEST_F(IoDevice, CLibraryWrappersRefuseNullArguments) {
  EXPECT_EQ(iodev_fopen(nullptr, "w"), nullptr);
  EXPECT_EQ(iodev_fopen("x", nullptr), nullptr);
  EXPECT_EQ(iodev_fclose(nullptr), EOF);
  EXPECT_EQ(iodev_fputs(nullptr, stdout), EOF);
  EXPECT_EQ(iodev_fputs("x", nullptr), EOF);
  FILE *f = iodev_fopen(path("w.txt").c_str(), "w");
  ASSERT_NE(f, nullptr);
  EXPECT_GE(iodev_fputs("text", f), 0);
  EXPECT_EQ(iodev_fclose(f), 0);
  EXPECT_EQ(slurp(path("w.txt")), "text");
}
