// Model-file type detection by type text, name and content, and the writer choice.
#include <cstdio>
#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "core/env/env.h"
#include "core/envlife/envlife.h"
#include "core/env/memory.h"
#include "core/problem/problem.h"
#include "io/stream/device.h"
#include "io/filetype/filetype.h"
#include "io/stream/stream.h"
#include "io/io_fixture.h"
#include "support/capture.h"
#include "support/support.h"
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

namespace {

class IoModelFiles : public IoTempDir {
 protected:
  void SetUp() override {
    IoTempDir::SetUp();
    int status = -1;
    env_ = env_open_top(&status);
    ASSERT_EQ(status, 0);
    lp_ = prob_create_empty(env_, &status, "empty");
    ASSERT_EQ(status, 0);
  }
  void TearDown() override {
    prob_free(env_, &lp_);
    env_close(&env_);
    IoTempDir::TearDown();
  }
  localenv *env_ = nullptr;
  lpproblem *lp_ = nullptr;
};

const char kTinyMps[] =
    "NAME          tiny\n"
    "ROWS\n"
    " N  obj\n"
    " L  c1\n"
    "COLUMNS\n"
    "    x         obj       1.0          c1        1.0\n"
    "    y         obj       2.0          c1        1.0\n"
    "RHS\n"
    "    rhs       c1        4.0\n"
    "ENDATA\n";

}  // namespace

TEST_F(IoModelFiles, ReadDispatchAnswersByType) {
  spit(path("hello"), "hello\n");
  spit(path("empty"), "");
  spit(path("model.lp"), "Minimize\n obj: x\nEnd\n");
  chancapture err(env_, CHAN_ERROR);
  EXPECT_EQ(fileio_readcopyprob(env_, lp_, path("hello").c_str(), nullptr), 1424);
  EXPECT_EQ(fileio_readcopyprob(env_, lp_, path("empty").c_str(), nullptr), 1424);
  EXPECT_EQ(fileio_readcopyprob(env_, lp_, path("hello").c_str(), "bas"), 1424);
  // A name without extension with the type text LP opens name.lp.
  EXPECT_EQ(fileio_readcopyprob(env_, lp_, path("model").c_str(), "LP"), 0);
  EXPECT_EQ(lp_->lp->cols, 1);
  EXPECT_EQ(err.take(), "");
  // A missing file is reported by each of the three opens.
  std::string missing = path("missing");
  EXPECT_EQ(fileio_readcopyprob(env_, lp_, missing.c_str(), nullptr), -1423);
  std::string line = "ZORVA Error  1423: Could not open file '" + missing + "' for reading.\n";
  EXPECT_EQ(err.take(), line + "ZORVA Error  1423: Could not open file '" + missing + ".sav' for reading.\n" + line +
                            line);
  std::string text = "hello\n";
  EXPECT_EQ(fileio_readcopyprob_mem(env_, lp_, "m", text.data(), -5, nullptr), 1424);
  EXPECT_EQ(fileio_writeprob(env_, lp_, nullptr, nullptr), 1421);
  EXPECT_EQ(fileio_writeprob(env_, lp_, "m.txt", nullptr), 1424);
  // SAV files are written and found again by their content.
  EXPECT_EQ(fileio_writeprob(env_, lp_, path("m.sav").c_str(), nullptr), 0);
  std::rename(path("m.sav").c_str(), path("m.dat").c_str());
  EXPECT_EQ(fileio_readcopyprob(env_, lp_, path("m.dat").c_str(), nullptr), 0);
  EXPECT_EQ(lp_->lp->cols, 1);
  EXPECT_EQ(fileio_writeprob_dev(env_, lp_, "m.lp", nullptr, nullptr), 1004);
}

TEST_F(IoModelFiles, MpsByContentAndByNameIntoTheProblem) {
  // Named data: the content's first character says MPS.
  spit(path("data"), kTinyMps);
  ASSERT_EQ(fileio_readcopyprob(env_, lp_, path("data").c_str(), nullptr), 0);
  EXPECT_EQ(lp_->lp->cols, 2);
  EXPECT_EQ(lp_->lp->rows, 1);
  EXPECT_STREQ(lp_->lp->name, path("data").c_str());
  // From memory, under no name: the problem's name is empty.
  ASSERT_EQ(fileio_readcopyprob_mem(env_, lp_, nullptr, kTinyMps, sizeof kTinyMps - 1, nullptr), 0);
  EXPECT_STREQ(lp_->lp->name, "");
  // A public model through gzip, found by its extension.
  std::string afiro = zrv_test_data_path("netlib/afiro.mps.gz");
  ASSERT_EQ(fileio_readcopyprob(env_, lp_, afiro.c_str(), nullptr), 0);
  EXPECT_EQ(lp_->lp->rows, 27);
  EXPECT_EQ(lp_->lp->cols, 32);
}

TEST_F(IoModelFiles, MpsWrittenCompressedByNameReadsBack) {
  ASSERT_EQ(fileio_readcopyprob_mem(env_, lp_, "tiny", kTinyMps, sizeof kTinyMps - 1, "mps"), 0);
  for (const char *name : {"out.MPS.GZ", "a.mps.Bz2", "plain.rew"}) {
    ASSERT_EQ(fileio_writeprob(env_, lp_, path(name).c_str(), nullptr), 0) << name;
    std::string bytes = slurp(path(name));
    std::string magic = bytes.substr(0, 3);
    if (std::string(name).find("GZ") != std::string::npos) {
      EXPECT_EQ(magic.substr(0, 2), "\x1f\x8b");
    }
    if (std::string(name).find("Bz2") != std::string::npos) {
      EXPECT_EQ(magic, "BZh");
    }
    lpproblem *back = prob_create_empty(env_, nullptr, "b");
    ASSERT_EQ(fileio_readcopyprob(env_, back, path(name).c_str(), "MPS"), 0) << name;
    EXPECT_EQ(back->lp->cols, 2);
    EXPECT_EQ(back->lp->rows, 1);
    prob_free(env_, &back);
  }
  // Through a public memory device, compressed as the name asks.
  iodevice *pub = nullptr;
  ASSERT_EQ(iodev_open_memory(nullptr, 0, IODEV_MODE_WRITE, &pub), 0);
  ASSERT_EQ(fileio_writeprob_dev(env_, lp_, "dev.mps.gz", pub, nullptr), 0);
  ASSERT_GT(iodev_memory_length(pub), 2u);
  EXPECT_EQ(std::string(static_cast<const char *>(iodev_memory_data(pub)), 2), "\x1f\x8b");
  lpproblem *back = prob_create_empty(env_, nullptr, "b");
  ASSERT_EQ(fileio_readcopyprob_mem(env_, back, "dev.mps.gz", iodev_memory_data(pub),
                                    static_cast<int64_t>(iodev_memory_length(pub)), nullptr),
            0);
  EXPECT_EQ(back->lp->cols, 2);
  prob_free(env_, &back);
  iodev_close(&pub);
}

TEST_F(IoModelFiles, LpWrittenGzippedIsFoundUnderItsPlainName) {
  ASSERT_EQ(fileio_readcopyprob_mem(env_, lp_, "tiny", kTinyMps, sizeof kTinyMps - 1, nullptr), 0);
  ASSERT_EQ(fileio_writeprob(env_, lp_, path("out.lp.gz").c_str(), nullptr), 0);
  EXPECT_EQ(slurp(path("out.lp.gz")).substr(0, 2), "\x1f\x8b");
  lpproblem *back = prob_create_empty(env_, nullptr, "b");
  // Only out.lp.gz exists: the gzip device finds it; the name says LP.
  ASSERT_EQ(fileio_readcopyprob(env_, back, path("out.lp").c_str(), nullptr), 0);
  EXPECT_EQ(back->lp->cols, 2);
  EXPECT_EQ(back->lp->rows, 1);
  EXPECT_STREQ(back->lp->name, path("out.lp").c_str());
  prob_free(env_, &back);
  // Generic names and annotated names are LP files too.
  for (const char *name : {"g.rlp", "a.alp"}) {
    ASSERT_EQ(fileio_writeprob(env_, lp_, path(name).c_str(), nullptr), 0) << name;
    back = prob_create_empty(env_, nullptr, "b");
    EXPECT_EQ(fileio_readcopyprob(env_, back, path(name).c_str(), "LP"), 0) << name;
    EXPECT_EQ(back->lp->cols, 2) << name;
    prob_free(env_, &back);
  }
}
