// What the model writers write reads back, or the writer says it will not: repeated names and
// numbers that are not finite draw a warning, long names keep the lines the readers take, and a
// number beyond the largest double is refused by the readers as an exponent out of range.
#include <cmath>
#include <cstring>
#include <string>

#include "api/apifixture.h"

namespace {

class ReadBack : public apitest::ApiEnv {
 protected:
  void SetUp() override {
    ApiEnv::SetUp();
    ASSERT_EQ(ZRVaddfuncdest(env, warning, &warnings, apitest::collect), 0);
    int status = 0;
    lp = ZRVcreateprob(env, &status, "p");
    back = ZRVcreateprob(env, &status, "back");
    ASSERT_NE(lp, nullptr);
    ASSERT_NE(back, nullptr);
  }
  void TearDown() override {
    ZRVfreeprob(env, &lp);
    ZRVfreeprob(env, &back);
    ApiEnv::TearDown();
  }
  // Writes the problem in the type given into memory; the text written.
  std::string write(const char *type, int *status) {
    ZRVIODEVICEptr dev = nullptr;
    EXPECT_EQ(ZRVEiodeviceOpenMemory(nullptr, 0, ZRV_IODEVICE_WRITE, &dev), 0);
    *status = ZRVEwriteprobdev(env, lp, type[0] == 'L' ? "m.lp" : "m.mps", dev, type);
    std::string text(static_cast<const char *>(ZRVEiodeviceMemoryData(dev)), size_t(ZRVEiodeviceMemoryLength(dev)));
    ZRVEiodeviceClose(&dev);
    return text;
  }
  int read(const std::string &text, const char *type) {
    return ZRVEreadcopyprob(env, back, type[0] == 'L' ? "m.lp" : "m.mps", text.data(), ZRVINT64(text.size()), type);
  }
  void columns(std::initializer_list<const char *> names) {
    std::vector<char *> n;
    for (const char *c : names) n.push_back(const_cast<char *>(c));
    ASSERT_EQ(ZRVnewcols(env, lp, int(n.size()), nullptr, nullptr, nullptr, nullptr, n.data()), 0);
  }
  ZRVLPptr lp = nullptr, back = nullptr;
  std::string warnings;
};

TEST_F(ReadBack, RepeatedNamesAreAnnouncedByTheMpsWriter) {
  columns({"x", "y", "x"});
  int status = -1;
  std::string text = write("MPS", &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(warnings, "Warning:  Name 'x' repeats and cannot be read back from an MPS file.\n");
  EXPECT_EQ(read(text, "MPS"), 1446);
  warnings.clear();
  ZRVLPptr other = lp;
  ASSERT_EQ(ZRVchgcolname(env, other, 1, std::vector<int>{2}.data(), std::vector<char *>{const_cast<char *>("z")}.data()), 0);
  text = write("MPS", &status);
  EXPECT_EQ(warnings, "");
  EXPECT_EQ(read(text, "MPS"), 0);
}

TEST_F(ReadBack, NumbersThatAreNotFiniteAreAnnounced) {
  columns({"x", "y"});
  const int idx[] = {0, 1};
  const double obj[] = {std::nan(""), HUGE_VAL};
  ASSERT_EQ(ZRVchgobj(env, lp, 2, idx, obj), 0);
  struct row {
    const char *type, *warning;
  } rows[] = {{"LP", "Warning:  2 numbers that are not finite written as '?' cannot be read back from an LP file.\n"},
              {"MPS", "Warning:  2 numbers that are not finite cannot be read back from an MPS file.\n"}};
  for (const row &r : rows) {
    warnings.clear();
    int status = -1;
    std::string text = write(r.type, &status);
    EXPECT_EQ(status, 0) << r.type;
    EXPECT_NE(warnings.find(r.warning), std::string::npos) << warnings;
  }
}

// The LP writer breaks lines before 80 bytes; an SOS name and its type stay on one line, which is
// the only form the reader takes.
TEST_F(ReadBack, LongSosNamesStayOnTheirTypeLine) {
  const std::string name(90, 's');
  const std::string text = "min\n obj: x + y\nst\n c1: x + y >= 1\nbounds\n x <= 1\n y <= 1\ngenerals\n x\nsos\n " +
                           name + ": S1:: x:1 y:2\nend\n";
  ASSERT_EQ(ZRVEreadcopyprob(env, lp, "m.lp", text.data(), ZRVINT64(text.size()), "LP"), 0) << errors;
  int status = -1;
  std::string written = write("LP", &status);
  ASSERT_EQ(status, 0);
  EXPECT_NE(written.find(" " + name + ": S1 ::"), std::string::npos) << written;
  EXPECT_EQ(read(written, "LP"), 0) << errors;
  EXPECT_EQ(ZRVgetnumsos(env, back), ZRVgetnumsos(env, lp));
}

TEST_F(ReadBack, NumbersBeyondTheLargestDoubleAreRefused) {
  const std::string digits(400, '9');
  struct row {
    const char *type;
    std::string text, message;
  } rows[] = {
      {"LP", "min\n obj: 1.8e308 x\nend\n", "ZORVA Error  1435: Line 2: Exponent '1.8e308' out of range.\n"},
      {"LP", "min\n obj: " + digits + " x\nend\n", "ZORVA Error  1435: Line 2: Exponent '" + digits + "' out of range.\n"},
      {"MPS", "NAME t\nROWS\n N obj\nCOLUMNS\n x obj 1.8e308\nENDATA\n",
       "ZORVA Error  1435: Line 5: Exponent '1.8e308' out of range.\n"},
      {"MPS", "NAME t\nROWS\n N obj\nCOLUMNS\n x obj 1.7e308\nENDATA\n", ""},
  };
  for (const row &r : rows) {
    errors.clear();
    EXPECT_EQ(ZRVEreadcopyprob(env, lp, r.type[0] == 'L' ? "m.lp" : "m.mps", r.text.data(), ZRVINT64(r.text.size()),
                               r.type),
              r.message.empty() ? 0 : 1435)
        << r.text;
    EXPECT_EQ(errors.substr(0, r.message.size()), r.message);
  }
}

// A file that stops without its end line loads what was read, and says so.
TEST_F(ReadBack, FilesWithoutTheirEndLoadWhatWasReadWithAWarning) {
  struct row {
    const char *type, *text, *warning;
  } rows[] = {{"MPS", "NAME t\nROWS\n N obj\n L c\nCOLUMNS\n x obj 1 c 1\nRHS\n rhs c 4\n", "'ENDATA' missing.\n"},
              {"LP", "min\n obj: x + y\nst\n c: x + y >= 1\n", "Warning: 'End' missing.\n"}};
  for (const row &r : rows) {
    warnings.clear();
    EXPECT_EQ(ZRVEreadcopyprob(env, lp, r.type[0] == 'L' ? "m.lp" : "m.mps", r.text, ZRVINT64(std::strlen(r.text)),
                               r.type),
              0)
        << errors;
    EXPECT_GE(ZRVgetnumcols(env, lp), 1) << r.type;
    EXPECT_EQ(ZRVgetnumrows(env, lp), 1) << r.type;
    EXPECT_NE(warnings.find(r.warning), std::string::npos) << warnings;
  }
}

}  // namespace
