// Message channels: UTF-8 repair, delivery order, destinations and their statuses, log files.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "api/local/local.h"
#include "core/env/env.h"
#include "core/envlife/envlife.h"
#include "core/params/params.h"
#include "core/text/chan.h"
#include "io/stream/stream.h"
#include "support/capture.h"
#include "support/failalloc.h"

namespace {

struct repaircase {
  const char *in;
  const char *out;
};

TEST(ChanRepair, KeepsWellFormedAndDropsIllFormedSequencesWhole) {
  const repaircase cases[] = {
      {"plain ascii\n", "plain ascii\n"},
      {"caf\xC3\xA9", "caf\xC3\xA9"},                        // two-byte sequence kept
      {"a\x80" "b", "ab"},                                   // lone continuation byte
      {"\xE4\xB8\x41", "\x41"},                              // lead and its one continuation dropped
      {"x\xE4\xB8\xADy", "x\xE4\xB8\xADy"},                  // three-byte sequence kept
      {"\xED\xA0\x80z", "z"},                                // surrogate
      {"\xC0\xAF!", "!"},                                    // overlong two-byte form
      {"\xE0\x80\xAF!", "!"},                                // overlong three-byte form
      {"\xE0\xA0\x80", "\xE0\xA0\x80"},                      // shortest three-byte form after E0
      {"\xF4\x90\x80\x80" "ok", "ok"},                       // above U+10FFFF
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},              // four-byte sequence kept
      {"\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},              // U+10FFFF itself
      {"\xEF\xBF\xBF", "\xEF\xBF\xBF"},
      {"\xF8\x88\x80\x80\x80" "a", "a"},                     // five-byte form dropped whole
      {"\xFE\xFF" "a", "a"},
      {"\xC2", ""},                                          // lead at the end of the text
      {"a\xE4\xB8", "a"},                                    // sequence cut by the end
      {"\xC3\xC3\xA9", "\xC3\xA9"},                          // lead without its byte, then a good pair
      {"\x80\x80\x80", ""},
  };
  for (const repaircase &c : cases) {
    char buf[64];
    std::strcpy(buf, c.in);
    size_t n = chan_repair_utf8(buf);
    EXPECT_EQ(std::string(buf), std::string(c.out)) << "input of " << std::strlen(c.in) << " bytes";
    EXPECT_EQ(n, std::strlen(c.out));
  }
}

class ChanEnv : public ::testing::Test {
 protected:
  void SetUp() override {
    int status = -1;
    env_ = env_open_top(&status);
    ASSERT_NE(env_, nullptr);
    ASSERT_EQ(status, 0);
  }
  void TearDown() override { env_close(&env_); }
  msgchannel *ch(int which) { return env_->channels[which]; }
  localenv *env_ = nullptr;
};

TEST_F(ChanEnv, PrintfRepairsTheTextAndReturnsItsLength) {
  chancapture raw(env_, CHAN_RESULTS, chancapture::raw_utf8);
  ASSERT_EQ(raw.status(), 0);
  EXPECT_EQ(chan_printf(env_, ch(CHAN_RESULTS), "%s=%d\xC0\xAF\n", "caf\xC3\xA9", 42), 9);
  EXPECT_EQ(raw.text(), "caf\xC3\xA9=42\n");
  // A null channel drops the text but still answers its length.
  EXPECT_EQ(chan_printf(env_, nullptr, "abc\x80"), 3);
  EXPECT_EQ(raw.pieces().size(), 1u);
}

// A function destination writes in the API encoding unless hidden parameter 1134 names another;
// a file destination in the file encoding.
TEST_F(ChanEnv, DestinationsTakeTheirEncodingFromTheParameters) {
  std::strcpy(env_->gen->Read_APIEncoding, "ISO-8859-1");
  std::strcpy(env_->gen->h1134, "");
  std::strcpy(env_->gen->Read_FileEncoding, "UTF-16LE");
  chancapture api(env_, CHAN_WARNING);
  ASSERT_EQ(api.status(), 0);
  std::strcpy(env_->gen->h1134, "UTF-8");
  chancapture utf8(env_, CHAN_WARNING);
  ASSERT_EQ(utf8.status(), 0);
  FILE *f = std::tmpfile();
  ASSERT_EQ(chan_add_file(env_, ch(CHAN_WARNING), f), 0);
  chan_printf(env_, ch(CHAN_WARNING), "caf\xC3\xA9\n");
  EXPECT_EQ(api.text(), "caf\xE9\n");
  EXPECT_EQ(utf8.text(), "caf\xC3\xA9\n");
  ASSERT_EQ(chan_del_file(env_, ch(CHAN_WARNING), f), 0);
  std::rewind(f);
  unsigned char buf[16] = {0};
  ASSERT_EQ(std::fread(buf, 1, sizeof buf, f), 10u);
  EXPECT_EQ(std::memcmp(buf, "c\0a\0f\0\xE9\0\n\0", 10), 0);
  std::fclose(f);
  // An encoding that cannot be opened fails the add and leaves the channel as it was.
  std::strcpy(env_->gen->Read_FileEncoding, "no-such-charset");
  f = std::tmpfile();
  msgdest *head = ch(CHAN_WARNING)->head;
  EXPECT_EQ(chan_add_file(env_, ch(CHAN_WARNING), f), ZRVERR_ENCODING_CONVERSION);
  EXPECT_EQ(ch(CHAN_WARNING)->head, head);
  std::fclose(f);
}

TEST_F(ChanEnv, LongTextsAreCutAt2047BytesBeforeTheRepair) {
  chancapture raw(env_, CHAN_LOG, chancapture::raw_utf8);
  std::string big(2046, 'a');
  // The two-byte sequence straddles the cut: its lead is kept alone and then dropped.
  EXPECT_EQ(chan_printf(env_, ch(CHAN_LOG), "%s\xC3\xA9tail", big.c_str()), 2046);
  EXPECT_EQ(raw.text(), big);
  raw.clear();
  std::string huge(5000, 'b');
  EXPECT_EQ(chan_printf(env_, ch(CHAN_LOG), "%s", huge.c_str()), 2047);
  EXPECT_EQ(raw.text().size(), 2047u);
}

TEST_F(ChanEnv, WriteTextPassesTheTextUnchanged) {
  chancapture raw(env_, CHAN_RESULTS, chancapture::raw_utf8);
  EXPECT_EQ(chan_write_text(env_, ch(CHAN_RESULTS), "100%\n"), 5);
  EXPECT_EQ(raw.text(), "100%\n");
  EXPECT_EQ(chan_write_text(env_, nullptr, "dropped"), 7);
}

int call_msg(localenv *env, msgchannel *channel, const char *format, ...) {
  va_list args;
  va_start(args, format);
  int n = msg_vprintf(env, channel, format, args);
  va_end(args);
  return n;
}

TEST_F(ChanEnv, MessageCoreKeeps1023BytesAndTakesThePublicRoad) {
  ASSERT_EQ(api_env_install(env_), 0);  // the public road is the API's dispatch record
  chancapture raw(env_, CHAN_RESULTS, chancapture::raw_utf8);
  const std::string big(1500, 'm');
  EXPECT_EQ(call_msg(env_, ch(CHAN_RESULTS), "%s", big.c_str()), 1023);
  EXPECT_EQ(raw.text(), big.substr(0, 1023));
  EXPECT_EQ(call_msg(env_, nullptr, "dropped"), 0);  // no channel, no environment to find
}

std::vector<std::string> *g_order = nullptr;
void record_a(void *, const char *text) { g_order->push_back(std::string("A:") + text); }
void record_b(void *, const char *text) { g_order->push_back(std::string("B:") + text); }
void record_c(void *, const char *text) { g_order->push_back(std::string("C:") + text); }

TEST_F(ChanEnv, DestinationsReceiveEachTextNewestFirst) {
  std::vector<std::string> order;
  g_order = &order;
  ASSERT_EQ(chan_add_func(env_, ch(CHAN_RESULTS), nullptr, record_a), 0);
  ASSERT_EQ(chan_add_func(env_, ch(CHAN_RESULTS), nullptr, record_b), 0);
  ASSERT_EQ(chan_add_func(env_, ch(CHAN_RESULTS), nullptr, record_c), 0);
  chan_printf(env_, ch(CHAN_RESULTS), "one\n");
  ASSERT_EQ(chan_del_func(env_, ch(CHAN_RESULTS), nullptr, record_b), 0);
  chan_printf(env_, ch(CHAN_RESULTS), "two\n");
  EXPECT_EQ(order, (std::vector<std::string>{"C:one\n", "B:one\n", "A:one\n", "C:two\n", "A:two\n"}));
  EXPECT_EQ(chan_disconnect(env_, ch(CHAN_RESULTS)), 0);
  order.clear();
  chan_printf(env_, ch(CHAN_RESULTS), "three\n");
  EXPECT_TRUE(order.empty());
  // The channel stays usable after disconnecting.
  ASSERT_EQ(chan_add_func(env_, ch(CHAN_RESULTS), nullptr, record_a), 0);
  chan_printf(env_, ch(CHAN_RESULTS), "four\n");
  EXPECT_EQ(order, (std::vector<std::string>{"A:four\n"}));
  g_order = nullptr;
}

void sink(void *, const char *) {}

TEST_F(ChanEnv, AddAndDeleteStatuses) {
  FILE *f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  int h1 = 0, h2 = 0;
  struct {
    const char *what;
    int got;
    int want;
  } cases[] = {
      {"add file to no channel", chan_add_file(env_, nullptr, f), ZRVERR_NO_CHANNEL},
      {"add no file", chan_add_file(env_, ch(CHAN_LOG), nullptr), ZRVERR_NO_FILE_DEST},
      {"delete a file never added", chan_del_file(env_, ch(CHAN_LOG), f), ZRVERR_NO_FILE_DEST},
      {"delete file from no channel", chan_del_file(env_, nullptr, f), ZRVERR_NO_CHANNEL},
      {"add file", chan_add_file(env_, ch(CHAN_LOG), f), 0},
      {"delete it", chan_del_file(env_, ch(CHAN_LOG), f), 0},
      {"delete it again", chan_del_file(env_, ch(CHAN_LOG), f), ZRVERR_NO_FILE_DEST},
      {"add function to no channel", chan_add_func(env_, nullptr, &h1, sink), ZRVERR_NO_CHANNEL},
      {"add no function", chan_add_func(env_, ch(CHAN_LOG), &h1, nullptr), ZRVERR_NO_FUNC_DEST},
      {"add function", chan_add_func(env_, ch(CHAN_LOG), &h1, sink), 0},
      {"delete with another handle", chan_del_func(env_, ch(CHAN_LOG), &h2, sink), ZRVERR_NO_FUNC_DEST},
      {"delete function", chan_del_func(env_, ch(CHAN_LOG), &h1, sink), 0},
      {"delete function again", chan_del_func(env_, ch(CHAN_LOG), &h1, sink), ZRVERR_NO_FUNC_DEST},
      {"delete function from no channel", chan_del_func(env_, nullptr, &h1, sink), ZRVERR_NO_CHANNEL},
  };
  for (const auto &c : cases) EXPECT_EQ(c.got, c.want) << c.what;
  std::fclose(f);  // the caller's FILE stayed open throughout
}

TEST_F(ChanEnv, FileDestinationWritesAndFlushes) {
  FILE *f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(chan_add_file(env_, ch(CHAN_RESULTS), f), 0);
  chan_printf(env_, ch(CHAN_RESULTS), "line %d\n", 1);
  EXPECT_EQ(chan_flush(ch(CHAN_RESULTS)), 0);
  EXPECT_EQ(chan_flush(nullptr), 0);
  ASSERT_EQ(chan_del_file(env_, ch(CHAN_RESULTS), f), 0);
  std::rewind(f);
  char buf[64] = {0};
  ASSERT_NE(std::fgets(buf, sizeof buf, f), nullptr);
  EXPECT_STREQ(buf, "line 1\n");
  std::fclose(f);
}

TEST_F(ChanEnv, StandardOutputIsLinkedOnceAndOpensLazily) {
  msgchannel *c = ch(CHAN_WARNING);
  EXPECT_EQ(chan_has_stdout(c), 0);
  chan_attach_stdout(c);
  chan_attach_stdout(c);
  EXPECT_EQ(chan_has_stdout(c), 1);
  int links = 0;
  for (msgdest *d = c->head; d != nullptr; d = d->next) links += d == &c->stdout_dest;
  EXPECT_EQ(links, 1);
  EXPECT_EQ(c->stdout_dest.device, nullptr);
  EXPECT_EQ(c->stdout_dest.mutex, &env_->mutex);
  chan_detach_stdout(c);
  EXPECT_EQ(chan_has_stdout(c), 0);
  EXPECT_EQ(c->head, nullptr);
  EXPECT_EQ(c->stdout_dest.mutex, &env_->mutex);
  EXPECT_EQ(chan_has_stdout(nullptr), 0);
}

TEST_F(ChanEnv, TemporaryChannelOverACallersDevice) {
  chancapture probe(env_, CHAN_RESULTS, chancapture::raw_utf8);
  std::string got;
  encstream *dev = nullptr;
  ASSERT_EQ(iodev_stream_open(env_->alloc, env_, nullptr, nullptr, nullptr,
                              [](void *h, const char *t) { *static_cast<std::string *>(h) += t; }, nullptr, "w",
                              nullptr, 0, &got, IODEV_NO_ENCODING, IODEV_COMP_NONE, &dev),
            0);
  msgchannel tmp;
  chan_init(env_, &tmp);
  ASSERT_EQ(chan_add_device(env_, &tmp, dev), 0);
  chan_printf(env_, &tmp, "%05.1f|", 3.14159);
  EXPECT_EQ(chan_del_device(env_, &tmp, dev), 0);
  chan_close(env_, &tmp);
  EXPECT_EQ(tmp.env, nullptr);
  EXPECT_EQ(got, "003.1|");
  // The device stayed the caller's: it still works and is closed here.
  EXPECT_EQ(iodev_put_string(env_->alloc, "more", dev), 0);
  EXPECT_EQ(iodev_stream_close(env_->alloc, &dev), 0);
  EXPECT_EQ(got, "003.1|more");
  EXPECT_EQ(probe.text(), "");
}

TEST(ChanNoEnv, AllocatorFormsWork) {
  std::string got;
  encstream *dev = nullptr;
  ASSERT_EQ(iodev_stream_open(mem_plain_allocator(), nullptr, nullptr, nullptr, nullptr,
                              [](void *h, const char *t) { *static_cast<std::string *>(h) += t; }, nullptr, "w",
                              nullptr, 0, &got, IODEV_NO_ENCODING, IODEV_COMP_NONE, &dev),
            0);
  msgchannel tmp;
  chan_init(nullptr, &tmp);
  ASSERT_EQ(chan_add_device(nullptr, &tmp, dev), 0);
  EXPECT_EQ(chan_printf_alloc(mem_plain_allocator(), &tmp, "n=%d\xFF\n", 7), 4);
  EXPECT_EQ(chan_write_text_alloc(mem_plain_allocator(), &tmp, "raw"), 3);
  chan_close(nullptr, &tmp);
  iodev_stream_close(mem_plain_allocator(), &dev);
  EXPECT_EQ(got, "n=7\nraw");
}

// No channel of the environment holds a destination over the file.
bool attached_anywhere(localenv *env, FILE *f) {
  for (int i = 0; i < CHAN_COUNT; ++i) {
    for (msgdest *d = env->channels[i]->head; d != nullptr; d = d->next) {
      if (d->device != nullptr && iodev_is_stdio_on(d->device, f)) return true;
    }
  }
  return false;
}

TEST_F(ChanEnv, LogFileReachesAllFourChannelsAndDetaches) {
  FILE *f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(env_set_logfile(env_, f), 0);
  FILE *got = nullptr;
  env_get_logfile(env_, &got);
  EXPECT_EQ(got, f);
  chan_printf(env_, ch(CHAN_RESULTS), "r\n");
  chan_printf(env_, ch(CHAN_WARNING), "w\n");
  chan_printf(env_, ch(CHAN_ERROR), "e\n");
  chan_printf(env_, ch(CHAN_LOG), "l\n");
  // Replacing it with another file moves every destination.
  FILE *g = std::tmpfile();
  ASSERT_EQ(env_set_logfile(env_, g), 0);
  EXPECT_FALSE(attached_anywhere(env_, f));
  EXPECT_TRUE(attached_anywhere(env_, g));
  ASSERT_EQ(env_set_logfile(env_, nullptr), 0);
  EXPECT_FALSE(attached_anywhere(env_, g));
  env_get_logfile(env_, &got);
  EXPECT_EQ(got, nullptr);
  std::rewind(f);
  char buf[32] = {0};
  EXPECT_EQ(std::fread(buf, 1, sizeof buf - 1, f), 8u);
  EXPECT_STREQ(buf, "r\nw\ne\nl\n");
  std::fclose(f);  // never closed by the library
  std::fclose(g);
}

TEST_F(ChanEnv, FailedLogFileAttachLeavesNoChannelHoldingIt) {
  FILE *f = std::tmpfile();
  msgchannel *log = env_->channels[CHAN_LOG];
  env_->channels[CHAN_LOG] = nullptr;  // the last attach fails
  EXPECT_EQ(env_set_logfile(env_, f), ZRVERR_NO_CHANNEL);
  env_->channels[CHAN_LOG] = log;
  EXPECT_FALSE(attached_anywhere(env_, f));
  FILE *got = f;
  env_get_logfile(env_, &got);
  EXPECT_EQ(got, nullptr);
  std::fclose(f);
}

TEST_F(ChanEnv, UnopenableLogFileNameIsReportedOnce) {
  char dir[] = "/tmp/zrvlogXXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string good = std::string(dir) + "/first.log";
  ASSERT_EQ(env_set_logfilename(env_, good.c_str()), 0);
  ASSERT_NE(env_->logfile, nullptr);
  chan_printf(env_, ch(CHAN_RESULTS), "kept\n");

  chancapture err(env_, CHAN_ERROR);
  const uint64_t ticks = tick_count(tick_env_counter(env_));
  const std::string bad = std::string(dir) + "/missing/x.log";
  EXPECT_EQ(env_set_logfilename(env_, bad.c_str()), -ZRVERR_FILE_WRITE_OPEN);
  EXPECT_EQ(err.text(), "ZORVA Error  1422: Could not open file '" + bad + "' for writing.\n");
  EXPECT_EQ(tick_count(tick_env_counter(env_)), ticks);
  EXPECT_EQ(env_->logfile, nullptr);  // the previous file was closed first

  FILE *in = std::fopen(good.c_str(), "r");
  ASSERT_NE(in, nullptr);
  char buf[32] = {0};
  ASSERT_NE(std::fgets(buf, sizeof buf, in), nullptr);
  EXPECT_STREQ(buf, "kept\n");
  std::fclose(in);
  EXPECT_EQ(env_set_logfilename(env_, nullptr), 0);
  std::remove(good.c_str());
  rmdir(dir);
}

// Every allocation failure while adding a destination answers 1001 and leaves the channel as it
// was; the same for attaching a log file to the four channels.
TEST_F(ChanEnv, OutOfMemoryLeavesChannelsUnchanged) {
  msgchannel *c = ch(CHAN_RESULTS);
  int handle = 0;
  long runs = failalloc_walk(
      [&] {
        msgdest *head = c->head;
        int st = chan_add_func(env_, c, &handle, sink);
        if (st == 0) return chan_del_func(env_, c, &handle, sink);
        EXPECT_EQ(c->head, head);
        return st;
      },
      ZRVERR_NO_MEMORY);
  EXPECT_GT(runs, 0);
  FILE *f = std::tmpfile();
  runs = failalloc_walk(
      [&] {
        int st = env_set_logfile(env_, f);
        if (st == 0) return env_set_logfile(env_, nullptr);
        EXPECT_FALSE(attached_anywhere(env_, f));
        return st;
      },
      ZRVERR_NO_MEMORY);
  EXPECT_GT(runs, 3);
  std::fclose(f);
}

}  // namespace
