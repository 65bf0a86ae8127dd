// Model-file type detection by type text, name and content, and the writer choice.
#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "core/env/memory.h"
#include "io/filetype/filetype.h"
#include "io/stream/stream.h"
#include "io_fixture.h"
#include "zorva.h"

namespace {

memallocator *A() { return mem_plain_allocator(); }

encstream *memory_stream(const std::string &text, const char *enc) {
  static std::deque<std::string> store;
  const std::string &bytes = store.emplace_back(text);
  encstream *s = nullptr;
  EXPECT_EQ(iodev_stream_open(A(), nullptr, nullptr, bytes.data(), nullptr, nullptr, nullptr, nullptr, nullptr,
                              bytes.size(), nullptr, enc, IODEV_COMP_AUTO, &s),
            0);
  return s;
}

// Detects the type of content under a name, with both detection streams over the bytes.
int detect(const char *name, const std::string &content, const char *type_text, char *type) {
  encstream *raw = memory_stream(content, "no_encoding");
  encstream *enc = memory_stream(content, "ISO-8859-1");
  int use = -1;
  const char *ext = nullptr;
  int status = fileio_detect_type(nullptr, name, type_text, raw, enc, type, &use, &ext);
  iodev_stream_close(A(), &raw);
  iodev_stream_close(A(), &enc);
  return status;
}

}  // namespace

TEST(IoFileType, ByName) {
  struct Case {
    const char *name;
    char type;
  } cases[] = {{"model.LP.gz", 'l'}, {"model.lp", 'l'}, {"model.Lp", 'l'},  {"a.lp.gz", 'l'},  {"model.qps", 'm'},
               {"m.MPS.bz2", 'm'},   {"model.min", 'n'}, {"model.net", 'n'}, {"a.Sav", 's'},    {"x.sav.z", 's'},
               {"lp", '?'},          {"model.txt", '?'}};
  for (const auto &c : cases) {
    char type = 0;
    // The content would say MPS: the name decides first.
    EXPECT_EQ(detect(c.name, "* x\n", nullptr, &type), 0) << c.name;
    EXPECT_EQ(type, c.type == '?' ? 'm' : c.type) << c.name;
  }
}

TEST(IoFileType, ByContent) {
  struct Case {
    std::string content;
    char type;
  } cases[] = {{"* comment\n", 'm'},     {"NAME  afiro\n", 'm'},  {"name x\n", 'm'},        {"Minimize\n", 'l'},
               {"minimize\n", 'l'},      {" obj: x\n", 'l'},      {"\n\nMinimize\n", 'l'},  {"\\ comment\n", 'l'},
               {"\tMinimize\n", 's'},    {"\rx", 's'},            {"hello\n", '?'},         {"\xe9t\xe9", '?'},
               {std::string("\x0cZORVA 12.7\0\0\0\0\0\0", 13), 's'}, {std::string("\x61\x80", 2), 's'},
               {std::string("\x61\x03" "abc", 5), 's'},              {std::string("\x61\x05" "ab", 4), '?'},
               {std::string("\x03ZORVA", 6), 's'}};
  for (const auto &c : cases) {
    char type = 0;
    EXPECT_EQ(detect("data", c.content, nullptr, &type), 0) << c.content;
    EXPECT_EQ(type, c.type) << c.content;
  }
  char type = 0;
  EXPECT_EQ(detect("data", "", nullptr, &type), 1424);
  EXPECT_EQ(detect(nullptr, "", nullptr, &type), 1424);
}

TEST(IoFileType, TypeTextAloneDecides) {
  struct Case {
    const char *text;
    char type;
    int use_encoding;
    const char *ext;
  } cases[] = {{"LP", 'l', 1, ".lp"},   {"lpx", 'l', 1, ".lp"}, {"mps", 'm', 1, ".mps"}, {"mp", '?', 0, nullptr},
               {"sav", 's', 0, ".sav"}, {"Net", 'n', 1, ".net"}, {"MIN", 'n', 1, ".net"}, {"bas", '?', 0, nullptr}};
  for (const auto &c : cases) {
    char type = 0;
    int use = -1;
    const char *ext = "x";
    EXPECT_EQ(fileio_type_of_argument(nullptr, "model.mps", c.text, &type, &use, &ext), 0);
    EXPECT_EQ(type, c.type) << c.text;
    EXPECT_EQ(use, c.use_encoding) << c.text;
    EXPECT_STREQ(ext, c.ext) << c.text;
    // Detection with a type text ignores name and content.
    EXPECT_EQ(detect("model.mps", "Minimize\n", c.text, &type), 0);
    EXPECT_EQ(type, c.type) << c.text;
  }
}

TEST(IoFileType, WriterByTypeTextOrExtension) {
  struct Case {
    const char *name;
    const char *type_text;
    int status;
    int writer;
  } cases[] = {{"m.lp", nullptr, 0, FILEWRITER_LP},          {"m.rlp.gz", nullptr, 0, FILEWRITER_LP_GENERIC},
               {"m.MPS", nullptr, 0, FILEWRITER_MPS},        {"m.rew", nullptr, 0, FILEWRITER_MPS_GENERIC},
               {"m.rmp.bz2", nullptr, 0, FILEWRITER_MPS_GENERIC}, {"m.alp", nullptr, 0, FILEWRITER_LP_ALP},
               {"m.sav.bz2", nullptr, 0, FILEWRITER_SAV},    {"m.txt", nullptr, 1424, 0},
               {"model", nullptr, 1424, 0},                  {"m.gz", nullptr, 1424, 0},
               {"m.lpxx", nullptr, 1424, 0},                 {"m.", nullptr, 1424, 0},
               {"model", "lp", 0, FILEWRITER_LP},            {"model.lp", "savx", 1424, 0},
               {"model.lp", "SAV", 0, FILEWRITER_SAV}};
  for (const auto &c : cases) {
    int writer = -1;
    EXPECT_EQ(fileio_writer_of(c.name, c.type_text, &writer), c.status) << c.name;
    EXPECT_EQ(writer, c.writer) << c.name;
  }
}

using IoFileTypeFiles = IoTempDir;

TEST_F(IoFileTypeFiles, ReadDispatchAnswersByType) {
  spit(path("hello"), "hello\n");
  spit(path("empty"), "");
  spit(path("model.lp"), "Minimize\n obj: x\nEnd\n");
  EXPECT_EQ(fileio_readcopyprob(nullptr, nullptr, path("hello").c_str(), nullptr), 1424);
  EXPECT_EQ(fileio_readcopyprob(nullptr, nullptr, path("empty").c_str(), nullptr), 1424);
  EXPECT_EQ(fileio_readcopyprob(nullptr, nullptr, path("hello").c_str(), "bas"), 1424);
  // A name without extension with the type text LP opens name.lp; its reader is not linked in.
  EXPECT_EQ(fileio_readcopyprob(nullptr, nullptr, path("model").c_str(), "LP"), ZRVERR_UNSUPPORTED_OPERATION);
  EXPECT_EQ(fileio_readcopyprob(nullptr, nullptr, path("missing").c_str(), "LP"), 1423);
  std::string text = "NAME m\n";
  EXPECT_EQ(fileio_readcopyprob_mem(nullptr, nullptr, nullptr, text.data(), static_cast<int64_t>(text.size()), nullptr),
            ZRVERR_UNSUPPORTED_OPERATION);
  EXPECT_EQ(fileio_readcopyprob_mem(nullptr, nullptr, "m", text.data(), -5, nullptr), 1424);
  EXPECT_EQ(fileio_writeprob(nullptr, nullptr, nullptr, nullptr), 1421);
  EXPECT_EQ(fileio_writeprob(nullptr, nullptr, "m.txt", nullptr), 1424);
  EXPECT_EQ(fileio_writeprob_dev(nullptr, nullptr, "m.lp", nullptr, nullptr), 1004);
}
