// The XML front end: encodings, handler statuses, line numbers and the text helpers.
#include "io/xml/xmlreader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/env/env.h"
#include "core/envlife/envlife.h"
#include "io/stream/stream.h"
#include "support/capture.h"

namespace {

class XmlReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    int status = 0;
    env_ = env_open_top(&status);
    ASSERT_NE(env_, nullptr);
  }
  void TearDown() override { env_close(&env_); }

  struct seen {
    std::vector<std::string> starts, ends;
    std::string text;
    int stop_at_first = 0;
  };
  static int on_start(xmlreader *, void *d, const char *name, const char **) {
    auto *s = static_cast<seen *>(d);
    s->starts.push_back(name);
    return s->stop_at_first;
  }
  static int on_end(xmlreader *, void *d, const char *name) {
    static_cast<seen *>(d)->ends.push_back(name);
    return 0;
  }
  static int on_text(xmlreader *, void *d, const char *t, int n) {
    static_cast<seen *>(d)->text.append(t, static_cast<size_t>(n));
    return 0;
  }

  int parse(const std::string &bytes, seen *s, localenv *env) {
    encstream *st = nullptr;
    EXPECT_EQ(iodev_stream_open(env_->alloc, env_, nullptr, bytes.data(), nullptr, nullptr, nullptr, "r", nullptr,
                                bytes.size(), nullptr, IODEV_NO_ENCODING, IODEV_COMP_NONE, &st),
              0);
    xmlhandlers h{s, on_start, on_end, on_text, nullptr, nullptr};
    int status = xmlreader_parse(env_->alloc, env, st, &h);
    iodev_stream_close(env_->alloc, &st);
    return status;
  }
  localenv *env_ = nullptr;
};

TEST_F(XmlReaderTest, PrefixIsRemovedInStartHandlersOnly) {
  seen s;
  EXPECT_EQ(parse("<zorva:a><b>x&amp;y</b></zorva:a>", &s, env_), 0);
  EXPECT_EQ(s.starts, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(s.ends, (std::vector<std::string>{"b", "zorva:a"}));
  EXPECT_EQ(s.text, "x&y");
}

TEST_F(XmlReaderTest, ByteOrderMarksAndDeclaredEncodings) {
  // UTF-8 mark, then text that is UTF-8 already.
  seen a;
  EXPECT_EQ(parse("\xEF\xBB\xBF<r>\xC3\xA9</r>", &a, env_), 0);
  EXPECT_EQ(a.text, "\xC3\xA9");
  // UTF-16 little endian with a mark and a declaration naming UTF-16.
  std::u16string doc = u"<?xml version='1.0' encoding='UTF-16'?><r>\u00e9t\u00e9</r>";
  std::string bytes = "\xFF\xFE";
  for (char16_t c : doc) {
    bytes.push_back(static_cast<char>(c & 0xFF));
    bytes.push_back(static_cast<char>(c >> 8));
  }
  seen b;
  EXPECT_EQ(parse(bytes, &b, env_), 0);
  EXPECT_EQ(b.starts, (std::vector<std::string>{"r"}));
  EXPECT_EQ(b.text, "\xC3\xA9t\xC3\xA9");
  // ISO-8859-1 declared: E9 reads as U+00E9.
  seen c;
  EXPECT_EQ(parse("<?xml version='1.0' encoding='ISO-8859-1'?><r>\xE9</r>", &c, env_), 0);
  EXPECT_EQ(c.text, "\xC3\xA9");
}

TEST_F(XmlReaderTest, NonAsciiNameBeforeTheEncodingIsKnownKeepsItsCharacter) {
  // The first start tag arrives through the prologue; its character reaches the parser whole.
  seen s;
  EXPECT_EQ(parse("<\xC3\xA9l/>", &s, env_), 0);
  EXPECT_EQ(s.starts, (std::vector<std::string>{"\xC3\xA9l"}));
}

TEST_F(XmlReaderTest, HandlerStatusStopsTheParseAndIsReturned) {
  seen s;
  s.stop_at_first = 7;
  chancapture err(env_, CHAN_ERROR);
  EXPECT_EQ(parse("<a>\n<b/>\n</a>", &s, env_), 7);
  EXPECT_EQ(s.starts.size(), 1u);
  EXPECT_EQ(err.text(), "ZORVA Error  1425: XML parsing error at line 1: parse error.\n");
}

TEST_F(XmlReaderTest, MalformedDocumentsAndShortInput) {
  seen s;
  chancapture err(env_, CHAN_ERROR);
  EXPECT_EQ(parse("<a>\n<b></c>\n</a>", &s, env_), -1425);
  EXPECT_EQ(err.take(), "ZORVA Error  1425: XML parsing error at line 2: parse error.\n");
  EXPECT_EQ(parse("<a>\n<b>\n</a>", &s, nullptr), 1425);  // no environment: nothing printed
  EXPECT_EQ(err.take(), "");
  EXPECT_EQ(parse("<a", &s, env_), 1426);
  EXPECT_EQ(parse("", &s, env_), 1426);
}

TEST_F(XmlReaderTest, ExternalEntitiesAreNotLoaded) {
  seen s;
  std::string doc = "<?xml version='1.0'?><!DOCTYPE r [<!ENTITY x SYSTEM 'file:///etc/passwd'>]><r>&x;</r>";
  parse(doc, &s, env_);
  EXPECT_EQ(s.text.find("root"), std::string::npos);
}

TEST(XmlText, ExpansionAndConversions) {
  int status = 0;
  localenv *env = env_open_top(&status);
  memallocator *a = env->alloc;
  setenv("ZRV_XML_TEST_THREE", "3", 1);
  unsetenv("ZRV_XML_TEST_UNSET");
  struct caseinfo {
    const char *in, *out;
  } cases[] = {
      {"a$$b", "a$b"},           {"$(ZRV_XML_TEST_THREE)4", "34"},  {"x$y", "x$y"},
      {"$(ZRV_XML_TEST_UNSET)z", "z"}, {"$(open", "$(open"},        {"end$", "end$"},
      {"$(ZRV_XML_TEST_THREE); rm -rf /", "3; rm -rf /"},
  };
  for (const auto &c : cases) {
    char *t = xml_text_expand(a, c.in, 0);
    ASSERT_NE(t, nullptr);
    EXPECT_STREQ(t, c.out) << c.in;
    mem_free(a, &t);
  }
  int32_t ok = -1;
  int64_t v = 0;
  EXPECT_EQ(xml_text_to_int(a, "12", 10, 0, &ok, &v), 0);
  EXPECT_EQ(ok, 1);
  EXPECT_EQ(v, 12);
  xml_text_to_int(a, "12 ", 10, 0, &ok, &v);
  EXPECT_EQ(ok, 0);
  xml_text_to_int(a, "", 10, 0, &ok, &v);
  EXPECT_EQ(ok, 0);
  xml_text_to_int(a, "$(ZRV_XML_TEST_THREE)4", 10, 1, &ok, &v);
  EXPECT_EQ(ok, 1);
  EXPECT_EQ(v, 34);
  xml_text_to_int(a, "010", 0, 0, &ok, &v);
  EXPECT_EQ(v, 8);
  double d = 0;
  xml_text_to_double(a, "0.1", 0, &ok, &d);
  EXPECT_EQ(ok, 1);
  EXPECT_EQ(d, 0.1);
  const xmlkeyword table[] = {{"anno", 4}, {nullptr, 0}};
  EXPECT_EQ(xml_keyword_lookup("zorva:anno", table), 4);
  EXPECT_EQ(xml_keyword_lookup("anno", table), 4);
  EXPECT_EQ(xml_keyword_lookup("other", table), 0);
  env_close(&env);
}

} // namespace
