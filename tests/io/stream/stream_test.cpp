// Encoded streams: sources, compression by suffix and by trial, items, latch and queries.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/env/memory.h"
#include "io/stream/device.h"
#include "io/stream/devkinds.h"
#include "io/stream/stream.h"
#include "io/io_fixture.h"
#include "support/failalloc.h"
#include "io/stream/lineread.h"
#include "io/stream/convert.h"

namespace {

memallocator *A() { return mem_plain_allocator(); }

encstream *open_name(const std::string &name, const char *mode, const char *enc, int comp,
                     const char *ext = nullptr, int *status = nullptr) {
  encstream *s = nullptr;
  int st = iodev_stream_open(A(), nullptr, name.c_str(), nullptr, nullptr, nullptr, nullptr, mode, ext, 0, nullptr,
                             enc, comp, &s);
  if (status) *status = st;
  return s;
}

encstream *open_memory(const std::string &text, const char *enc, int comp, int *status = nullptr) {
  return io_open_memory(text, enc, comp, status);
}

encstream *open_public(iodevice *pub, const char *mode, int comp, int *status = nullptr) {
  encstream *s = nullptr;
  int st = iodev_stream_open(A(), nullptr, nullptr, nullptr, nullptr, nullptr, pub, mode, nullptr, 0, nullptr,
                             "no_encoding", comp, &s);
  if (status) *status = st;
  return s;
}

// Everything the stream hands out as text.
std::string read_all(encstream *s, uint64_t size = 4096) {
  std::string out;
  std::vector<char> buf(size);
  for (;;) {
    uint64_t n = 0;
    int st = iodev_read_until(buf.data(), size, &n, s, -1);
    EXPECT_EQ(st, 0);
    if (st != 0 || n == 0) break;
    out.append(buf.data(), n);
  }
  return out;
}

std::string gzip_bytes(const std::string &plain, int window) {
  z_stream zs{};
  EXPECT_EQ(deflateInit2(&zs, 6, Z_DEFLATED, window, 8, Z_DEFAULT_STRATEGY), Z_OK);
  std::string out(plain.size() + 1024, '\0');
  zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(plain.data()));
  zs.avail_in = static_cast<uInt>(plain.size());
  zs.next_out = reinterpret_cast<Bytef *>(out.data());
  zs.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&zs, Z_FINISH), Z_STREAM_END);
  out.resize(zs.total_out);
  deflateEnd(&zs);
  return out;
}

}  // namespace

using IoStream = IoTempDir;

TEST(IoStreamNames, CompressionSuffixRule) {
  struct Case {
    const char *name;
    int kind;
    uint64_t suffix;
  } cases[] = {{"out.MPS.GZ", 2, 3}, {"out.lp.z", 2, 2}, {"a.Bz2", 3, 4}, {".bz2", 1, 0}, {"x.bz", 1, 0},
               {"m.lp", 1, 0},       {".gz", 1, 0},      {"a.gz", 2, 3},  {".z", 1, 0},   {"a.Z", 2, 2}};
  for (const auto &c : cases) {
    uint64_t n = 99, k = 99;
    EXPECT_EQ(fileio_compression_of_name(c.name, &n, &k), c.kind) << c.name;
    EXPECT_EQ(k, c.suffix) << c.name;
    EXPECT_EQ(n, std::strlen(c.name));
  }
  EXPECT_EQ(fileio_compression_of_name(nullptr, nullptr, nullptr), 1);
}

TEST_F(IoStream, WritingChoosesCompressionBySuffix) {
  struct Case {
    const char *name;
    std::string magic;
  } cases[] = {{"out.MPS.GZ", "\x1f\x8b"}, {"out.lp.z", "\x1f\x8b"}, {"a.Bz2", "BZh"}, {"x.bz", "NA"}};
  for (const auto &c : cases) {
    encstream *s = open_name(path(c.name), "w", "ISO-8859-1", IODEV_COMP_AUTO);
    ASSERT_NE(s, nullptr) << c.name;
    EXPECT_EQ(iodev_put_string(A(), "NAME test\n", s), 0);
    EXPECT_EQ(iodev_stream_close(A(), &s), 0);
    EXPECT_EQ(s, nullptr);
    EXPECT_EQ(slurp(path(c.name)).substr(0, c.magic.size()), c.magic) << c.name;
    // Reading back by trial gives the text whatever the compression.
    s = open_name(path(c.name), "rb", "ISO-8859-1", IODEV_COMP_AUTO);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(read_all(s), "NAME test\n") << c.name;
    EXPECT_EQ(iodev_stream_close(A(), &s), 0);
  }
}

TEST_F(IoStream, ReadingTriesTheDefaultExtensionAndCompressedVariants) {
  spit(path("model.lp"), "Minimize\n");
  int st = -1;
  encstream *s = open_name(path("model"), "rb", "no_encoding", IODEV_COMP_AUTO, ".lp", &st);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(read_all(s), "Minimize\n");
  iodev_stream_close(A(), &s);

  // Only m.lp.gz exists: the gzip device finds it under its suffix.
  encstream *w = open_name(path("m.lp.gz"), "w", "no_encoding", IODEV_COMP_AUTO);
  ASSERT_NE(w, nullptr);
  iodev_put_string(A(), "gzipped\n", w);
  ASSERT_EQ(iodev_stream_close(A(), &w), 0);
  s = open_name(path("m.lp"), "rb", "no_encoding", IODEV_COMP_AUTO, nullptr, &st);
  ASSERT_NE(s, nullptr) << st;
  EXPECT_EQ(read_all(s), "gzipped\n");
  iodev_stream_close(A(), &s);

  // Without an environment nothing is printed and the plain status comes back.
  s = open_name(path("none"), "rb", "no_encoding", IODEV_COMP_AUTO, ".lp", &st);
  EXPECT_EQ(s, nullptr);
  EXPECT_EQ(st, 1423);
  s = open_name("", "rb", "no_encoding", IODEV_COMP_AUTO, nullptr, &st);
  EXPECT_EQ(st, 1421);
}

TEST_F(IoStream, ExplicitCompressionRefusesDataOfAnotherKind) {
  spit(path("name"), "plain text, not bzip2\n");
  encstream *w = open_name(path("name.bz2"), "w", "no_encoding", IODEV_COMP_AUTO);
  iodev_put_string(A(), "packed\n", w);
  ASSERT_EQ(iodev_stream_close(A(), &w), 0);
  int st = 0;
  // The name itself opens but is not bzip2 data: no other suffix is tried.
  EXPECT_EQ(open_name(path("name"), "rb", "no_encoding", IODEV_COMP_BZIP2, nullptr, &st), nullptr);
  EXPECT_EQ(st, 1423);
  spit(path("other.BZ2"), slurp(path("name.bz2")));
  encstream *s = open_name(path("other"), "rb", "no_encoding", IODEV_COMP_BZIP2, nullptr, &st);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(read_all(s), "packed\n");
  iodev_stream_close(A(), &s);

  // A gzip file whose first block is corrupt fails at once.
  std::string gz = gzip_bytes(std::string(5000, 'x'), 31);
  for (size_t i = 12; i < gz.size() - 8; ++i) gz[i] = static_cast<char>(0xFF);
  spit(path("bad"), gz);
  spit(path("bad.gz"), gzip_bytes("fine\n", 31));
  EXPECT_EQ(open_name(path("bad"), "rb", "no_encoding", IODEV_COMP_GZIP, nullptr, &st), nullptr);
  EXPECT_EQ(st, 1423);
}

// A name that says gzip or bzip2 holds the open to that kind: a damaged first block, or plain
// text under such a name, ends the open instead of being read as the raw bytes by a later trial.
TEST_F(IoStream, CompressedNamesAreNotReadAsRawBytes) {
  std::string gz = gzip_bytes(std::string(5000, 'x'), 31);
  for (size_t i = 12; i < gz.size() - 8; ++i) gz[i] = static_cast<char>(0xFF);
  const std::string plain = "NAME x\nROWS\n N obj\nENDATA\n";
  struct row {
    const char *name;
    std::string bytes;
  } rows[] = {{"damaged.mps.gz", gz}, {"plain.mps.gz", plain}, {"plain.mps.bz2", plain},
              {"cut.mps.gz", gzip_bytes(plain, 31).substr(0, 20)}};
  for (const row &r : rows) {
    spit(path(r.name), r.bytes);
    int st = 0;
    EXPECT_EQ(open_name(path(r.name), "rb", "no_encoding", IODEV_COMP_AUTO, nullptr, &st), nullptr) << r.name;
    EXPECT_EQ(st, 1423) << r.name;
    encstream *s = nullptr;
    EXPECT_EQ(iodev_open_reader(nullptr, r.name, nullptr, true, r.bytes.data(), int64_t(r.bytes.size()), "no_encoding", &s),
              1423)
        << r.name;
    EXPECT_EQ(s, nullptr);
  }
  // Without such a name the trial still takes plain text.
  spit(path("plain.mps"), plain);
  int st = 0;
  encstream *s = open_name(path("plain.mps"), "rb", "no_encoding", IODEV_COMP_AUTO, nullptr, &st);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(read_all(s), plain);
  iodev_stream_close(A(), &s);
}

TEST(IoStreamMemory, InflateDeviceTakesZlibGzipAndRawDeflate) {
  std::string text;
  for (int i = 0; i < 2000; ++i) text += "line " + std::to_string(i) + "\n";
  for (int window : {15, 31, -15}) {
    std::string packed = gzip_bytes(text, window);
    for (int comp : {IODEV_COMP_GZIP, IODEV_COMP_AUTO}) {
      int st = -1;
      encstream *s = open_memory(packed, "ISO-8859-1", comp, &st);
      ASSERT_NE(s, nullptr) << window << " " << st;
      EXPECT_EQ(read_all(s), text) << window;
      // Rewinding starts the decompression over.
      EXPECT_EQ(iodev_rewind(s), 0);
      EXPECT_EQ(read_all(s).substr(0, 7), "line 0\n");
      EXPECT_EQ(iodev_stream_close(A(), &s), 0);
    }
  }
  int st = 0;
  EXPECT_EQ(open_memory("", "no_encoding", IODEV_COMP_GZIP, &st), nullptr);
  EXPECT_EQ(st, 1423);
}

TEST(IoStreamMemory, CutShortCompressedDataEndInAnError) {
  std::string text;
  for (int i = 0; i < 20000; ++i) text += "row " + std::to_string(i * 7919 % 10007) + "\n";
  std::string gz = gzip_bytes(text, 31);
  iodevice *pub = nullptr;
  ASSERT_EQ(iodev_open_memory(nullptr, 0, IODEV_MODE_WRITE, &pub), 0);
  encstream *w = open_public(pub, "w", IODEV_COMP_BZIP2);
  iodev_put_string(A(), text.c_str(), w);
  ASSERT_EQ(iodev_stream_close(A(), &w), 0);
  std::string bz(static_cast<const char *>(iodev_memory_data(pub)), iodev_memory_length(pub));
  iodev_close(&pub);
  // gzip hands out what it can and then fails.
  encstream *s = open_memory(gz.substr(0, gz.size() * 2 / 3), "no_encoding", IODEV_COMP_AUTO);
  ASSERT_NE(s, nullptr);
  std::vector<char> buf(4096);
  int status = 0;
  uint64_t total = 0, n = 0;
  while ((status = iodev_read_until(buf.data(), buf.size(), &n, s, -1)) == 0 && n > 0) total += n;
  EXPECT_EQ(status, 1426);
  EXPECT_GT(total, 0u);
  EXPECT_LT(total, text.size());
  EXPECT_EQ(iodev_stream_close(A(), &s), 1426);
  // bzip2 releases nothing before a whole block: its first block already fails.
  int st = 0;
  EXPECT_EQ(open_memory(bz.substr(0, bz.size() * 2 / 3), "no_encoding", IODEV_COMP_BZIP2, &st), nullptr);
  EXPECT_EQ(st, 1423);
}

TEST(IoStreamMemory, PlainTextByTrialIsReadAsItIs) {
  const char *texts[] = {"NAME x\nROWS\n", "* comment line\nNAME x\n", "\\ comment\nMinimize\n obj: x\n",
                         "Minimize\n obj: x + y\nEnd\n"};
  for (const char *t : texts) {
    encstream *s = open_memory(t, "ISO-8859-1", IODEV_COMP_AUTO);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(read_all(s), t);
    iodev_stream_close(A(), &s);
  }
}

TEST(IoStreamPublic, GzipAndBzip2WritersLeaveCompleteStreamsInMemory) {
  std::string text(100000, 'q');
  for (size_t i = 0; i < text.size(); i += 97) text[i] = '\n';
  for (int comp : {IODEV_COMP_GZIP, IODEV_COMP_BZIP2}) {
    iodevice *pub = nullptr;
    ASSERT_EQ(iodev_open_memory(nullptr, 0, IODEV_MODE_WRITE, &pub), 0);
    encstream *s = open_public(pub, "w", comp);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(iodev_put_string(A(), text.c_str(), s), 0);
    EXPECT_EQ(iodev_stream_close(A(), &s), 0);
    std::string packed(static_cast<const char *>(iodev_memory_data(pub)), iodev_memory_length(pub));
    EXPECT_EQ(packed.substr(0, 2), comp == IODEV_COMP_GZIP ? "\x1f\x8b" : "BZ");
    encstream *r = open_memory(packed, "no_encoding", IODEV_COMP_AUTO);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(read_all(r), text);
    iodev_stream_close(A(), &r);
    iodev_close(&pub);
  }
}

TEST(IoStreamPublic, CompressorsRefuseReadingAndBadArguments) {
  iodevice *pub = nullptr;
  ASSERT_EQ(iodev_open_memory("x", 1, IODEV_MODE_READ, &pub), 0);
  encstream *s = nullptr;
  EXPECT_EQ(iodev_deflate_open_public(A(), pub, 64, &s, 4096, 0), 1811);
  EXPECT_EQ(iodev_bzip2_open_public(A(), pub, 64, &s, 4096, 0), 1811);
  EXPECT_EQ(iodev_deflate_open_public(A(), pub, 64, &s, 0, 1), 1003);
  EXPECT_EQ(iodev_bzip2_open_public(A(), nullptr, 64, &s, 4096, 1), 1004);
  EXPECT_EQ(s, nullptr);
  // Reading with compression by trial falls back to the forwarding device.
  int st = -1;
  s = open_public(pub, "r", IODEV_COMP_AUTO, &st);
  ASSERT_NE(s, nullptr) << st;
  char c = 0;
  EXPECT_EQ(iodev_read_items(&c, 1, 1, s), 1u);
  EXPECT_EQ(c, 'x');
  iodev_stream_close(A(), &s);
  iodev_close(&pub);
}

TEST(IoStreamPublic, DeviceWithoutReadGivesNothingAndNoError) {
  iodevice *pub = nullptr;
  ASSERT_EQ(iodev_open_memory(nullptr, 0, IODEV_MODE_WRITE, &pub), 0);
  encstream *s = open_public(pub, "r", IODEV_COMP_NONE);
  ASSERT_NE(s, nullptr);
  char item[4];
  EXPECT_EQ(iodev_read_items(item, 1, 4, s), 0u);
  int flag = 1;
  EXPECT_EQ(iodev_check_error(s, &flag), 0);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(iodev_stream_close(A(), &s), 0);
  iodev_close(&pub);
}

TEST_F(IoStream, ForwardingCloseClosesTheFileOfAPublicFileDevice) {
  iodevice *pub = nullptr;
  ASSERT_EQ(iodev_open_file(path("pub.txt").c_str(), IODEV_MODE_WRITE, &pub), 0);
  encstream *s = open_public(pub, "w", IODEV_COMP_NONE);
  ASSERT_NE(s, nullptr);
  iodev_put_string(A(), "through\n", s);
  EXPECT_EQ(iodev_stream_close(A(), &s), 0);
  EXPECT_EQ(pub->file_or_data, nullptr);
  EXPECT_EQ(slurp(path("pub.txt")), "through\n");
  EXPECT_EQ(iodev_close(&pub), 0);
}

TEST(IoStreamItems, WholeItemsOnlyAndBufferedBytesAreNotAtEnd) {
  std::string twelve = "ABCDEFGHIJKL";
  encstream *s = open_memory(twelve, "no_encoding", IODEV_COMP_NONE);
  ASSERT_NE(s, nullptr);
  char item[8];
  int flag = -1;
  EXPECT_EQ(iodev_read_items(item, 8, 1, s), 1u);
  EXPECT_EQ(std::string(item, 8), "ABCDEFGH");
  EXPECT_EQ(iodev_at_end(s, &flag), 0);
  EXPECT_EQ(flag, 0);  // four bytes wait in the read buffer
  EXPECT_EQ(iodev_read_items(item, 8, 1, s), 0u);
  EXPECT_EQ(iodev_stream_close(A(), &s), 0);

  s = open_memory(std::string(), "no_encoding", IODEV_COMP_NONE);
  EXPECT_EQ(iodev_at_end(s, &flag), 0);
  EXPECT_EQ(flag, 1);
  iodev_stream_close(A(), &s);
}

TEST(IoStreamItems, ItemsSpanningRefillsArriveWhole) {
  std::string bytes(20000, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
  encstream *s = open_memory(bytes, "no_encoding", IODEV_COMP_NONE);
  std::string got;
  char item[7];
  while (iodev_read_items(item, 7, 1, s) == 1) got.append(item, 7);
  EXPECT_EQ(got, bytes.substr(0, 20000 / 7 * 7));
  iodev_stream_close(A(), &s);
}

TEST(IoStreamLatch, FirstErrorStaysAndNonErrorsGiveWay) {
  encstream s{};
  iodev_latch(&s, 5);
  EXPECT_EQ(s.latched, 5);
  iodev_latch(&s, 1426);
  EXPECT_EQ(s.latched, 1426);
  iodev_latch(&s, 1235);
  EXPECT_EQ(s.latched, 1426);
  iodev_latch(&s, 7);
  EXPECT_EQ(s.latched, 1426);
}

TEST(IoStreamLatch, ReadOnlyDeviceRefusesWrites) {
  encstream *s = open_memory("abc", "no_encoding", IODEV_COMP_NONE);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(iodev_put_string(A(), "x", s), 1426);
  EXPECT_EQ(iodev_write_items("x", 1, 1, s), 0u);
  EXPECT_EQ(iodev_flush(s), 1426);
  EXPECT_EQ(iodev_stream_close(A(), &s), 1426);

  s = open_memory("abc", "UTF-8", IODEV_COMP_NONE);
  EXPECT_EQ(iodev_put_string(A(), "x\xc3\xa9", s), 1426);
  EXPECT_EQ(iodev_stream_close(A(), &s), 1426);
}

TEST(IoStreamLatch, WritingThroughAPublicReadDeviceFails) {
  iodevice *pub = nullptr;
  ASSERT_EQ(iodev_open_memory("abc", 3, IODEV_MODE_READ, &pub), 0);
  for (const char *enc : {"no_encoding", "ISO-8859-1", "UTF-16LE"}) {
    encstream *s = nullptr;
    ASSERT_EQ(iodev_stream_open(A(), nullptr, nullptr, nullptr, nullptr, nullptr, pub, "w", nullptr, 0, nullptr, enc,
                                IODEV_COMP_NONE, &s),
              0);
    EXPECT_EQ(iodev_put_string(A(), "text", s), 1426) << enc;
    EXPECT_EQ(iodev_put_char_repeat(s, 'x', 2), 1426) << enc;
    EXPECT_EQ(iodev_stream_close(A(), &s), 1426) << enc;
  }
  iodev_close(&pub);
}

namespace {
uint64_t refuse_write(const void *, uint64_t, iodevice *) { return 0; }
int close_ok(iodevice *) { return 0; }
}  // namespace

TEST(IoStreamLatch, FailedWriteSurfacesAtCloseEvenWhenCloseSucceeds) {
  iodevice pub{};
  pub.write = refuse_write;
  pub.close = close_ok;
  encstream *s = nullptr;
  ASSERT_EQ(iodev_stream_open(A(), nullptr, nullptr, nullptr, nullptr, nullptr, &pub, "w", nullptr, 0, nullptr,
                              "ISO-8859-1", IODEV_COMP_NONE, &s),
            0);
  EXPECT_EQ(iodev_put_string(A(), "lost", s), 1426);
  EXPECT_EQ(iodev_put_string(A(), "more", s), 1426);
  EXPECT_EQ(iodev_stream_close(A(), &s), 1426);
}

TEST_F(IoStream, CallerFileStaysOpenAndIsFoundByQuery) {
  FILE *f = fopen(path("c.txt").c_str(), "w");
  encstream *s = nullptr;
  ASSERT_EQ(iodev_stream_open(A(), nullptr, nullptr, nullptr, f, nullptr, nullptr, nullptr, nullptr, 0, nullptr,
                              "ISO-8859-1", IODEV_COMP_GZIP, &s),
            0);
  EXPECT_TRUE(iodev_is_stdio_on(s, f));
  EXPECT_FALSE(iodev_is_stdio_on(s, stdout));
  EXPECT_FALSE(iodev_is_writer_fn(s, nullptr, nullptr));
  iodev_put_string(A(), "plain despite gzip\n", s);
  EXPECT_EQ(iodev_stream_close(A(), &s), 0);
  EXPECT_GE(fputs("after\n", f), 0);
  fclose(f);
  EXPECT_EQ(slurp(path("c.txt")), "plain despite gzip\nafter\n");
}

TEST(IoStreamOpen, SourcesAndEncodingsThatCannotOpen) {
  encstream *s = nullptr;
  EXPECT_EQ(iodev_stream_open(A(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0,
                              nullptr, "UTF-8", IODEV_COMP_NONE, &s),
            1003);
  EXPECT_EQ(iodev_stream_open(A(), nullptr, nullptr, "x", nullptr, nullptr, nullptr, nullptr, nullptr, 1, nullptr,
                              "no-such-encoding-zz", IODEV_COMP_NONE, &s),
            1235);
  EXPECT_EQ(s, nullptr);
  EXPECT_EQ(iodev_stream_close(A(), nullptr), 0);
  EXPECT_EQ(iodev_stream_close(A(), &s), 0);
}

TEST(IoStreamOpen, EncodingNamesAndLateEncoding) {
  encstream *raw = open_memory("abc", "no_encoding_at_all", IODEV_COMP_NONE);
  ASSERT_NE(raw, nullptr);
  EXPECT_EQ(iodev_encoding_name(raw), nullptr);
  iodev_stream_close(A(), &raw);
  encstream *conv = open_memory("abc", "", IODEV_COMP_NONE);
  ASSERT_NE(conv, nullptr);
  EXPECT_NE(iodev_encoding_name(conv), nullptr);
  // Already converting: refused and unchanged.
  const char *before = iodev_encoding_name(conv);
  EXPECT_EQ(iodev_set_encoding(conv, "UTF-16"), 1003);
  EXPECT_EQ(iodev_encoding_name(conv), before);
  iodev_stream_close(A(), &conv);

  // Bytes taken raw are pushed back and decoded again once the encoding is known.
  std::string latin = "<?x?>\xe9t\xe9";
  encstream *s = open_memory(latin, "no_encoding", IODEV_COMP_NONE);
  char buf[6];
  uint64_t n = 0;
  ASSERT_EQ(iodev_read_until(buf, sizeof buf, &n, s, '>'), 0);
  EXPECT_EQ(std::string(buf, n), "<?x?>");
  EXPECT_EQ(iodev_set_encoding(s, "no_encoding"), 0);
  EXPECT_EQ(iodev_set_encoding(s, "ISO-8859-1"), 0);
  EXPECT_EQ(read_all(s), "\xc3\xa9t\xc3\xa9");
  iodev_stream_close(A(), &s);
  EXPECT_EQ(iodev_set_encoding(nullptr, "UTF-8"), 1003);
}

TEST(IoStreamOpen, DefaultConverterIsNeverPlainAscii) {
  UErrorCode err = U_ZERO_ERROR;
  for (const char *name : {static_cast<const char *>(nullptr), "", "*"}) {
    UConverter *c = fileio_open_converter(name, &err);
    ASSERT_NE(c, nullptr);
    EXPECT_NE(ucnv_getType(c), UCNV_US_ASCII);
    fileio_close_converter(c);
  }
  UConverter *c = fileio_open_converter("UTF-16LE", &err);
  EXPECT_EQ(fileio_converter_is_ascii_compatible(c), 0);
  EXPECT_EQ(fileio_converter_unit_width(c), 2);
  fileio_close_converter(c);
  c = fileio_open_converter("ISO-8859-1", &err);
  EXPECT_EQ(fileio_converter_is_ascii_compatible(c), 1);
  EXPECT_EQ(fileio_converter_unit_width(c), 1);
  fileio_close_converter(c);
  EXPECT_EQ(fileio_open_converter("no-such-encoding-zz", &err), nullptr);
  fileio_close_converter(nullptr);
}

TEST_F(IoStream, EveryAllocationFailureAnswersOutOfMemory) {
  std::string text;
  for (int i = 0; i < 3000; ++i) text += "caf\xe9 " + std::to_string(i) + "\n";
  spit(path("m.txt"), text);
  encstream *w = open_name(path("m.txt.gz"), "w", "no_encoding", IODEV_COMP_AUTO);
  iodev_put_string(A(), text.c_str(), w);
  ASSERT_EQ(iodev_stream_close(A(), &w), 0);
  const std::string packed = slurp(path("m.txt.gz"));
  auto read_back = [&](encstream *s) {
    if (s == nullptr) return;
    std::vector<char> buf(512);
    uint64_t n = 0;
    while (iodev_read_line(buf.data(), buf.size(), &n, s) == 0 && n > 0) {
    }
  };
  struct Case {
    const char *what;
    std::function<int()> op;
  } cases[] = {
      {"named", [&] {
         int st = 0;
         encstream *s = open_name(path("m.txt"), "rb", "ISO-8859-1", IODEV_COMP_AUTO, nullptr, &st);
         read_back(s);
         iodev_stream_close(A(), &s);
         return st;
       }},
      {"gzip memory", [&] {
         int st = 0;
         encstream *s = open_memory(packed, "UTF-8", IODEV_COMP_AUTO, &st);
         read_back(s);
         iodev_stream_close(A(), &s);
         return st;
       }},
      {"bzip2 writer", [&] {
         iodevice *pub = nullptr;
         if (iodev_open_memory(nullptr, 0, IODEV_MODE_WRITE, &pub) != 0) return 1001;
         int st = 0;
         encstream *s = open_public(pub, "w", IODEV_COMP_AUTO, &st);
         if (s) iodev_put_string(A(), text.c_str(), s);
         int closed = iodev_stream_close(A(), &s);
         bool lost = iodev_memory_length(pub) == 0 && st == 0;
         iodev_close(&pub);
         return st != 0 ? st : (closed != 0 || lost) ? 1001 : 0;
       }},
  };
  for (auto &c : cases) EXPECT_GT(failalloc_walk(c.op, 1001), 0) << c.what;
}
