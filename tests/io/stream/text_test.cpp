// Text input and output through encoded streams: decoding, NFC, repair, chunk boundaries.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/env/memory.h"
#include "io/stream/device.h"
#include "io/stream/stream.h"
#include "io/io_fixture.h"
#include "io/stream/lineread.h"

namespace {

memallocator *A() { return mem_plain_allocator(); }

encstream *reader(const std::string &text, const char *enc) {
  int status = -1;
  encstream *s = io_open_memory(text, enc, IODEV_COMP_NONE, &status);
  EXPECT_EQ(status, 0);
  return s;
}

std::string read_all(encstream *s, uint64_t size = 4096, std::vector<std::string> *pieces = nullptr) {
  std::string out;
  std::vector<char> buf(size);
  for (;;) {
    uint64_t n = 0;
    if (iodev_read_until(buf.data(), size, &n, s, -1) != 0 || n == 0) break;
    if (pieces) pieces->emplace_back(buf.data(), n);
    out.append(buf.data(), n);
  }
  return out;
}

std::vector<int> chars_of(encstream *s) {
  std::vector<int> out;
  int cp = 0;
  while (iodev_get_char(s, &cp) == 0 && cp >= 0) out.push_back(cp);
  return out;
}

// A writer over a public memory device, so that the bytes written can be inspected.
struct MemWriter {
  iodevice *pub = nullptr;
  encstream *s = nullptr;
  explicit MemWriter(const char *enc) {
    iodev_open_memory(nullptr, 0, IODEV_MODE_WRITE, &pub);
    EXPECT_EQ(iodev_stream_open(A(), nullptr, nullptr, nullptr, nullptr, nullptr, pub, "w", nullptr, 0, nullptr,
                                enc, IODEV_COMP_NONE, &s),
              0);
  }
  std::string bytes() {
    if (s) {
      EXPECT_EQ(iodev_stream_close(A(), &s), 0);
    }
    const char *d = static_cast<const char *>(iodev_memory_data(pub));
    return d ? std::string(d, iodev_memory_length(pub)) : std::string();
  }
  ~MemWriter() {
    iodev_stream_close(A(), &s);
    iodev_close(&pub);
  }
};

}  // namespace

TEST(IoTextInput, Latin1ByteReadsAsUtf8) {
  encstream *s = reader("caf\xe9\n", "ISO-8859-1");
  EXPECT_EQ(read_all(s), "caf\xc3\xa9\n");
  iodev_stream_close(A(), &s);
  s = reader("\xe9", "ISO-8859-1");
  EXPECT_EQ(chars_of(s), (std::vector<int>{233}));
  iodev_stream_close(A(), &s);
}

TEST(IoTextInput, CombiningSequenceIsComposed) {
  encstream *s = reader("e\xcc\x81", "UTF-8");
  EXPECT_EQ(read_all(s), "\xc3\xa9");
  iodev_stream_close(A(), &s);
}

TEST(IoTextInput, SequenceSplitAtTheChunkBoundarySurvives) {
  for (size_t lead : {4094u, 4095u, 4096u, 8191u}) {
    std::string text = std::string(lead, 'a') + "\xe2\x82\xac" + "\xf0\x9f\x98\x80" + "z";
    encstream *s = reader(text, "UTF-8");
    EXPECT_EQ(read_all(s), text) << lead;
    iodev_stream_close(A(), &s);
  }
}

TEST(IoTextInput, CombiningMarkAfterALongStableRunStillComposes) {
  for (const char *enc : {"UTF-8", "windows-1258"}) {
    std::string run(5000, 'a');
    std::string in = std::string(enc)[0] == 'U' ? run + "e\xcc\x81z" : run + "e\xec" "z";
    encstream *s = reader(in, enc);
    EXPECT_EQ(read_all(s), run + "\xc3\xa9z") << enc;
    iodev_stream_close(A(), &s);
  }
}

// Repaired as every other malformed sequence is, not dropped in silence.
TEST(IoTextInput, UnfinishedSequenceAtTheEndComesOutRepaired) {
  encstream *s = reader("ab\xe2\x82", "UTF-8");
  EXPECT_EQ(read_all(s), "ab\xef\xbf\xbd");
  int flag = 0;
  EXPECT_EQ(iodev_at_end(s, &flag), 0);
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(iodev_stream_close(A(), &s), 0);
}

// A device that cannot tell where its input ends fails the read with the status it latched, the
// one its close reports too.
TEST(IoTextInput, DeviceWithoutAnEndTestFailsAsItLatched) {
  encstream *s = reader("caf\xe9\n", "ISO-8859-1");
  s->at_end = nullptr;
  char buf[64];
  uint64_t n = 0;
  EXPECT_EQ(iodev_read_until(buf, sizeof buf, &n, s, -1), 1426);
  EXPECT_EQ(iodev_stream_close(A(), &s), 1426);
}

TEST(IoTextInput, LongLineComesInPiecesWithoutSplittingCharacters) {
  std::string line;
  for (int i = 0; i < 40; ++i) line += "x\xc3\xa9\xe2\x82\xac";
  line += "\n";
  encstream *s = reader(line + "next\n", "UTF-8");
  std::vector<char> buf(8);
  std::string joined;
  for (;;) {
    uint64_t n = 0;
    ASSERT_EQ(iodev_read_line(buf.data(), buf.size(), &n, s), 0);
    ASSERT_LE(n, 7u);
    std::string piece(buf.data(), n);
    EXPECT_EQ(piece.size(), std::strlen(buf.data()));
    // Every piece is whole UTF-8: it never ends inside a sequence.
    if (!piece.empty()) {
      unsigned char last = piece.back();
      EXPECT_TRUE(last < 0x80 || (last & 0xC0) == 0x80) << piece;
    }
    joined += piece;
    if (!piece.empty() && piece.back() == '\n') break;
  }
  EXPECT_EQ(joined, line);
  uint64_t n = 0;
  ASSERT_EQ(iodev_read_line(buf.data(), buf.size(), &n, s), 0);
  EXPECT_EQ(std::string(buf.data(), n), "next\n");
  iodev_stream_close(A(), &s);
}

TEST(IoTextInput, BufferSizesAndLimits) {
  std::string big(10000, 'k');
  encstream *s = reader(big, "ISO-8859-1");
  std::vector<std::string> pieces;
  EXPECT_EQ(read_all(s, 4096, &pieces), big);
  for (const auto &p : pieces) EXPECT_LE(p.size(), 4095u);
  iodev_stream_close(A(), &s);

  s = reader("abc", "ISO-8859-1");
  char one[1] = {'q'};
  uint64_t n = 7;
  EXPECT_EQ(iodev_read_until(one, 1, &n, s, -1), 0);
  EXPECT_EQ(n, 0u);
  EXPECT_EQ(read_all(s), "abc");
  iodev_stream_close(A(), &s);
}

TEST(IoTextInput, RawStreamAssemblesCharactersAcrossSmallRefills) {
  // The refill of the character path takes six bytes: sequences straddle it.
  std::string text = "abcde\xe2\x82\xac" "fghi\xf0\x9f\x98\x80" "\xc3\xa9";
  encstream *s = reader(text, "no_encoding");
  EXPECT_EQ(chars_of(s), (std::vector<int>{'a', 'b', 'c', 'd', 'e', 0x20AC, 'f', 'g', 'h', 'i', 0x1F600, 0xE9}));
  iodev_stream_close(A(), &s);
  // A lead byte whose sequence the input never finishes comes alone.
  s = reader("ab\xe2", "no_encoding");
  EXPECT_EQ(chars_of(s), (std::vector<int>{'a', 'b', 0xE2}));
  iodev_stream_close(A(), &s);
}

TEST(IoTextInput, ConvertedCharactersOneByOne) {
  encstream *s = reader("x\xe9y\n", "windows-1252");
  EXPECT_EQ(chars_of(s), (std::vector<int>{'x', 0xE9, 'y', '\n'}));
  iodev_stream_close(A(), &s);
  std::string utf16 = std::string("\xff\xfe", 2) + std::string("A\0\xe9\0", 4);
  s = reader(utf16, "UTF-16");
  EXPECT_EQ(read_all(s), "A\xc3\xa9");
  iodev_stream_close(A(), &s);
}

TEST(IoTextOutput, EncodingOfWrittenText) {
  struct Case {
    const char *enc;
    std::string in;
    std::string out;
  } cases[] = {
      {"ISO-8859-1", "\xc3\xa9", "\xe9"},
      {"no_encoding", "\xc3\xa9", "\xc3\xa9"},
      {"UTF-8", "a\xff" "b", "ab"},
      {"ISO-8859-1", "a\xff" "b", "ab"},
      {"UTF-16LE", "a\xff", std::string("a\0", 2)},
      {"UTF-8", "ok\xc3\xa9\x80", "ok\xc3\xa9"},
      {"UTF-8", "\xe2\x82", ""},
      {"ISO-8859-1", "plain", "plain"},
  };
  for (const auto &c : cases) {
    MemWriter w(c.enc);
    EXPECT_EQ(iodev_put_string(A(), c.in.c_str(), w.s), 0) << c.enc;
    EXPECT_EQ(w.bytes(), c.out) << c.enc << " " << c.in;
  }
}

TEST(IoTextOutput, LongTextsCrossEveryBatchBoundary) {
  std::string text;
  for (int i = 0; i < 5000; ++i) text += "\xe2\x82\xac\xf0\x9f\x98\x80z";
  for (const char *enc : {"UTF-8", "UTF-16LE", "GB18030"}) {
    MemWriter w(enc);
    EXPECT_EQ(iodev_put_string(A(), text.c_str(), w.s), 0);
    std::string bytes = w.bytes();
    encstream *r = reader(bytes, enc);
    EXPECT_EQ(read_all(r), text) << enc;
    iodev_stream_close(A(), &r);
  }
}

TEST(IoTextOutput, RepeatedCharacters) {
  MemWriter w("UTF-8");
  EXPECT_EQ(iodev_put_char_repeat(w.s, 0x1F600, 3), 0);
  EXPECT_EQ(iodev_put_char_repeat(w.s, '-', 2), 0);
  EXPECT_EQ(iodev_put_char_repeat(w.s, 'x', 0), 0);
  EXPECT_EQ(w.bytes(), "\xf0\x9f\x98\x80\xf0\x9f\x98\x80\xf0\x9f\x98\x80--");
  MemWriter l("ISO-8859-1");
  EXPECT_EQ(iodev_put_char_repeat(l.s, 0xE9, 2), 0);
  EXPECT_EQ(l.bytes(), "\xe9\xe9");
}

TEST(IoTextOutput, PrintfIsNotBoundToAFixedBuffer) {
  MemWriter w("ISO-8859-1");
  std::string long_name(5000, 'n');
  EXPECT_EQ(iodev_printf(A(), w.s, "<%s|%d>", long_name.c_str(), 42), 0);
  EXPECT_EQ(w.bytes(), "<" + long_name + "|42>");
}

namespace {
struct Calls {
  std::vector<std::string> texts;
};
void collect(void *handle, const char *text) { static_cast<Calls *>(handle)->texts.emplace_back(text); }
void collect16(void *handle, const char *text) {
  // UTF-16 text ends with two zero bytes: keep everything up to them.
  size_t n = 0;
  while (text[n] != 0 || text[n + 1] != 0) n += 2;
  static_cast<Calls *>(handle)->texts.emplace_back(text, n + 2);
}
}  // namespace

TEST(IoTextOutput, WriterFunctionGetsOneCallPerText) {
  Calls calls;
  encstream *s = nullptr;
  ASSERT_EQ(iodev_stream_open(A(), nullptr, nullptr, nullptr, nullptr, collect16, nullptr, nullptr, nullptr, 0, &calls,
                              "UTF-16LE", IODEV_COMP_NONE, &s),
            0);
  EXPECT_TRUE(iodev_is_writer_fn(s, collect16, &calls));
  EXPECT_FALSE(iodev_is_writer_fn(s, collect, &calls));
  EXPECT_EQ(iodev_put_string(A(), "h\xc3\xa9", s), 0);
  EXPECT_EQ(iodev_put_string(A(), "ok", s), 0);
  ASSERT_EQ(calls.texts.size(), 2u);
  EXPECT_EQ(calls.texts[0], std::string("h\0\xe9\0\0\0", 6));
  EXPECT_EQ(calls.texts[1], std::string("o\0k\0\0\0", 6));
  EXPECT_EQ(iodev_flush(s), 0);
  EXPECT_EQ(iodev_stream_close(A(), &s), 0);

  std::string long_text(20000, 'w');
  long_text += "\xc3\xa9\xff";
  ASSERT_EQ(iodev_stream_open(A(), nullptr, nullptr, nullptr, nullptr, collect, nullptr, nullptr, nullptr, 0, &calls,
                              "UTF-8", IODEV_COMP_NONE, &s),
            0);
  calls.texts.clear();
  EXPECT_EQ(iodev_put_string(A(), long_text.c_str(), s), 0);
  ASSERT_EQ(calls.texts.size(), 1u);
  EXPECT_EQ(calls.texts[0], long_text.substr(0, long_text.size() - 1));
  iodev_stream_close(A(), &s);
}

namespace {

// Runs body with the process's standard input reading the given bytes, then restores it.
template <class F> void with_stdin(const std::string &bytes, F body) {
  char tmpl[] = "/tmp/zrv-io-stdin-XXXXXX";
  int fd = mkstemp(tmpl);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  close(fd);
  int saved = dup(0);
  ASSERT_NE(freopen(tmpl, "rb", stdin), nullptr);
  body();
  dup2(saved, 0);
  close(saved);
  clearerr(stdin);
  unlink(tmpl);
}

encstream *stdin_stream(const char *enc) {
  encstream *s = nullptr;
  EXPECT_EQ(iodev_stream_open(A(), nullptr, nullptr, nullptr, stdin, nullptr, nullptr, nullptr, nullptr, 0, nullptr,
                              enc, IODEV_COMP_NONE, &s),
            0);
  return s;
}

}  // namespace

TEST(IoTextStdin, LinesAndCharactersOneAtATime) {
  with_stdin("caf\xe9\nline two\n", [] {
    encstream *s = stdin_stream("ISO-8859-1");
    char buf[64];
    uint64_t n = 0;
    ASSERT_EQ(iodev_read_line(buf, sizeof buf, &n, s), 0);
    EXPECT_EQ(std::string(buf, n), "caf\xc3\xa9\n");
    int cp = 0;
    ASSERT_EQ(iodev_get_char(s, &cp), 0);
    EXPECT_EQ(cp, 'l');
    ASSERT_EQ(iodev_read_line(buf, sizeof buf, &n, s), 0);
    EXPECT_EQ(std::string(buf, n), "ine two\n");
    ASSERT_EQ(iodev_read_line(buf, sizeof buf, &n, s), 0);
    EXPECT_EQ(n, 0u);
    iodev_stream_close(A(), &s);
  });
}

TEST(IoTextStdin, MalformedUtf8DropsTheRestOfTheLine) {
  with_stdin("ok\xc3\x28 rest\nnext\n", [] {
    encstream *s = stdin_stream("UTF-8");
    char buf[64];
    uint64_t n = 0;
    EXPECT_EQ(iodev_read_line(buf, sizeof buf, &n, s), 1235);
    EXPECT_EQ(std::string(buf, n), "ok");
    ASSERT_EQ(iodev_read_line(buf, sizeof buf, &n, s), 0);
    EXPECT_EQ(std::string(buf, n), "next\n");
    EXPECT_EQ(iodev_stream_close(A(), &s), 1235);
  });
}

TEST(IoTextStdin, OtherEncodingsDecodeCharacterByCharacter) {
  with_stdin(std::string("\xa4\xa2z\n", 4), [] {
    encstream *s = stdin_stream("EUC-JP");
    char buf[64];
    uint64_t n = 0;
    ASSERT_EQ(iodev_read_line(buf, sizeof buf, &n, s), 0);
    EXPECT_EQ(std::string(buf, n), "\xe3\x81\x82z\n");
    iodev_stream_close(A(), &s);
  });
}
