// BER codec of the SAV file: exact bytes of integers, texts and constructed lengths, hand-over of
// whole units, reading back across unit boundaries, and damaged input answered with a status.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "io/sav/bermem.h"
#include "zorva.h"

namespace {

std::string hex(const std::string &bytes) {
  static const char *digits = "0123456789ABCDEF";
  std::string s;
  for (unsigned char c : bytes) {
    if (!s.empty()) s += ' ';
    s += digits[c >> 4];
    s += digits[c & 15];
  }
  return s;
}

std::string unhex(const std::string &text) {
  std::string out;
  for (size_t i = 0; i + 1 < text.size() + 1; i += 3) out += static_cast<char>(std::stoi(text.substr(i, 2), nullptr, 16));
  return out;
}

struct IntCase {
  long long value;
  bool wide;  // through the 64-bit encoder
  const char *bytes;
};

TEST(BerInteger, ShortestContentAndBackAgain) {
  const IntCase cases[] = {
      {0, false, "02 01 00"},          {-1, false, "02 01 FF"},
      {127, false, "02 01 7F"},        {128, false, "02 02 00 80"},
      {-128, false, "02 01 80"},       {-129, false, "02 02 FF 7F"},
      {2147483647, false, "02 04 7F FF FF FF"},
      {-2147483648LL, false, "02 04 80 00 00 00"},
      {9223372036799999999LL, true, "02 08 7F FF FF FF FC BC 2F FF"},
      {-9223372036854775807LL - 1, true, "02 08 80 00 00 00 00 00 00 00"},
      {6000, true, "02 02 17 70"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.value);
    savmemwriter w;
    ASSERT_EQ(c.wide ? ber_encode_long_integer(w.w, c.value) : ber_encode_int_integer(w.w, int32_t(c.value)), BER_OK);
    std::string bytes = w.finish();
    EXPECT_EQ(hex(bytes), c.bytes);
    savmemreader r(bytes);
    int64_t wide = 0;
    int32_t narrow = 0;
    if (c.wide) {
      ASSERT_EQ(ber_decode_long_integer(r.r, -1, &wide), BER_OK);
      EXPECT_EQ(wide, c.value);
    } else {
      ASSERT_EQ(ber_decode_int_integer(r.r, -1, &narrow), BER_OK);
      EXPECT_EQ(narrow, c.value);
    }
  }
}

TEST(BerInteger, ContentWiderThanTheTypeAndLimits) {
  // Extra leading zero octets are accepted; other extra octets are refused but stored.
  savmemreader a(unhex("02 09 00 FF FF FF FF FF FF FF FF"));
  int64_t v = 0;
  EXPECT_EQ(ber_decode_long_integer(a.r, -1, &v), BER_OK);
  EXPECT_EQ(v, -1);
  savmemreader b(unhex("02 05 01 00 00 00 07"));
  int32_t i = 0;
  EXPECT_EQ(ber_decode_int_integer(b.r, -1, &i), BER_BADVALUE);
  EXPECT_EQ(i, 7);
  EXPECT_EQ(b.position(), 7);
  // At the limit nothing is consumed.
  savmemreader c(unhex("02 01 05"));
  EXPECT_EQ(ber_decode_int_integer(c.r, 0, &i), BER_NOMORE);
  EXPECT_EQ(c.position(), 0);
  // Wrong kinds of element.
  savmemreader d(unhex("0A 01 05"));
  EXPECT_EQ(ber_decode_int_integer(d.r, -1, &i), BER_WRONGTAG);
  EXPECT_EQ(d.position(), 2);
}

// Fills a constructed element with exactly n content bytes of INTEGER elements.
void content_of(berwriter *w, int n) {
  int fours = 0;
  while ((n - 4 * fours) % 3 != 0) ++fours;
  for (int k = 0; k < fours; ++k) ASSERT_EQ(ber_encode_int_integer(w, 128), BER_OK);
  for (int k = 0; k < (n - 4 * fours) / 3; ++k) ASSERT_EQ(ber_encode_int_integer(w, k & 0x7f), BER_OK);
}

TEST(BerFraming, LengthsArePatchedInPlace) {
  const std::pair<int, const char *> cases[] = {{0, "65 00"}, {127, "65 7F"}, {128, "65 81 80"}, {256, "65 82 01 00"}};
  for (const auto &[n, head] : cases) {
    SCOPED_TRACE(n);
    savmemwriter w, plain;
    int64_t start = 0;
    ASSERT_EQ(ber_open_constructed(w.w, BER_CLASS_APPLICATION, 5, &start), BER_OK);
    EXPECT_EQ(start, 2);
    content_of(w.w, n);
    ASSERT_EQ(ber_close_constructed(w.w, start), BER_OK);
    content_of(plain.w, n);
    std::string bytes = w.finish(), content = plain.finish();
    std::string expect = unhex(head);
    EXPECT_EQ(hex(bytes.substr(0, expect.size())), head);
    EXPECT_EQ(bytes.substr(expect.size()), content);
  }
}

TEST(BerFraming, LongTagNumbers) {
  const std::pair<uint32_t, const char *> cases[] = {{30, "7E 00"}, {31, "7F 1F 00"}, {128, "7F 81 00 00"}};
  for (const auto &[tag, bytes] : cases) {
    savmemwriter w;
    int64_t start = 0;
    ASSERT_EQ(ber_open_constructed(w.w, BER_CLASS_APPLICATION, tag, &start), BER_OK);
    ASSERT_EQ(ber_close_constructed(w.w, start), BER_OK);
    std::string out = w.finish();
    EXPECT_EQ(hex(out), bytes);
    savmemreader r(out);
    int64_t end = 0;
    EXPECT_EQ(ber_read_constructed(r.r, -1, BER_CLASS_APPLICATION, tag, &end), BER_OK);
    EXPECT_EQ(end, int64_t(out.size()));
  }
}

TEST(BerStreams, UnitsAreHandedOverWhole) {
  // A small file reaches write once, at the finish.
  savmemwriter small;
  ASSERT_EQ(ber_encode_int_integer(small.w, 1), BER_OK);
  small.finish();
  EXPECT_EQ(small.mem.writes, 1);
  EXPECT_EQ(small.mem.flushes, 1);

  // An outer element whose start was handed over ends with 00 00; the inner ones keep their
  // definite lengths, and a reader skips it all.
  savmemwriter w;
  int64_t outer = 0, inner = 0;
  ASSERT_EQ(ber_open_constructed(w.w, BER_CLASS_APPLICATION, 1, &outer), BER_OK);
  ASSERT_EQ(ber_open_constructed(w.w, BER_CLASS_APPLICATION, 2, &inner), BER_OK);
  ASSERT_EQ(ber_encode_int_integer(w.w, 7), BER_OK);
  ASSERT_EQ(ber_close_constructed(w.w, inner), BER_OK);
  content_of(w.w, 3 * 4000);
  EXPECT_GE(w.w->buffered, 4096);  // one unit went out with the outer element's start
  ASSERT_EQ(ber_close_constructed(w.w, outer), BER_OK);
  ASSERT_EQ(ber_encode_int_integer(w.w, 99), BER_OK);
  std::string bytes = w.finish();
  EXPECT_EQ(hex(bytes.substr(0, 7)), "61 80 62 03 02 01 07");
  EXPECT_EQ(w.mem.writes, 2);  // one unit on the way, the rest at the finish
  EXPECT_EQ(hex(bytes.substr(bytes.size() - 5)), "00 00 02 01 63");

  savmemreader r(bytes);
  savctx &ctx = r.ctx;
  ASSERT_EQ(sav_read_begin(&ctx, 1), 0);
  ASSERT_EQ(sav_read_begin(&ctx, 2), 0);
  int32_t v = 0;
  ASSERT_EQ(sav_read_int(&ctx, &v), 0);
  EXPECT_EQ(v, 7);
  EXPECT_EQ(sav_read_int(&ctx, &v), ZRVERR_SAV_FILE_DATA);  // the element holds no more
  ASSERT_EQ(sav_read_end(&ctx, 2), 0);
  EXPECT_EQ(ctx.additional, 0);
  ASSERT_EQ(sav_read_end(&ctx, 1), 0);
  EXPECT_EQ(ctx.additional, 1);
  ASSERT_EQ(ber_decode_int_integer(r.r, -1, &v), BER_OK);
  EXPECT_EQ(v, 99);
}

TEST(BerStreams, FailingWriteOrFlush) {
  savmemwriter a;
  ASSERT_EQ(ber_encode_int_integer(a.w, 1), BER_OK);
  a.mem.fail_write = true;
  EXPECT_EQ(berwriter_finish(a.w), BER_IOERROR);
  a.w = nullptr;
  EXPECT_EQ(a.mem.flushes, 0);

  savmemwriter b;
  b.mem.fail_flush = true;
  EXPECT_EQ(berwriter_finish(b.w), BER_IOERROR);
  b.w = nullptr;
  EXPECT_EQ(b.mem.writes, 0);  // nothing buffered: only the flush

  // A failure at a hand-over reaches the element interface as 1561.
  savmemwriter c;
  c.mem.fail_write = true;
  int st = 0;
  for (int k = 0; k < 5000 && st == 0; ++k) st = sav_write_int(&c.ctx, 1000);
  EXPECT_EQ(st, ZRVERR_SAV_FILE_DATA);
}

TEST(BerText, TextsAndStorage) {
  std::string big(10000, 'q');
  big[4095] = 'x';
  big[9999] = 'z';
  const char *texts[] = {"abc", "", "caf\xc3\xa9", big.c_str()};
  savmemwriter w;
  ASSERT_EQ(ber_encode_string_utf8string_seq(w.w, 4, texts), BER_OK);
  std::string bytes = w.finish();
  EXPECT_EQ(hex(bytes.substr(0, 11)), "30 80 0C 03 61 62 63 0C 00 0C 05");
  EXPECT_GE(w.mem.writes, 2);

  std::vector<char> store(3 + 1 + 1 + 6 + 10001);
  char *slots[4];
  savmemreader r(bytes);
  ASSERT_EQ(ber_decode_string_utf8string_seq(r.r, -1, 4, slots, int64_t(store.size()), store.data()), BER_OK);
  EXPECT_STREQ(slots[0], "abc");
  EXPECT_STREQ(slots[1], "");
  EXPECT_STREQ(slots[2], "caf\xc3\xa9");
  EXPECT_EQ(std::string(slots[3]), big);
  EXPECT_EQ(r.position(), int64_t(bytes.size()));

  // Storage that runs out: the cut text ends at the last byte, later slots are null.
  const char *two[] = {"abc", "defg"};
  savmemwriter w2;
  ASSERT_EQ(ber_encode_string_utf8string_seq(w2.w, 2, two), BER_OK);
  std::string b2 = w2.finish();
  for (int size : {9, 4, 6}) {
    SCOPED_TRACE(size);
    std::vector<char> s(size_t(size), '#');
    char *p[2];
    savmemreader r2(b2);
    ASSERT_EQ(ber_decode_string_utf8string_seq(r2.r, -1, 2, p, size, s.data()), BER_OK);
    EXPECT_STREQ(p[0], "abc");
    if (size == 9) {
      EXPECT_STREQ(p[1], "defg");
    } else if (size == 4) {
      EXPECT_EQ(p[1], nullptr);
    } else {
      EXPECT_STREQ(p[1], "d");
    }
    EXPECT_EQ(r2.position(), int64_t(b2.size()));
  }

  // A constructed text is the concatenation of its segments.
  std::string seg = ber_seq(ber_tlv(0x2c, ber_utf8("ab") + ber_utf8("cd")) + ber_utf8("e"));
  savmemreader r3(seg);
  std::vector<char> s3(16);
  char *p3[2];
  ASSERT_EQ(ber_decode_string_utf8string_seq(r3.r, -1, 2, p3, 16, s3.data()), BER_OK);
  EXPECT_STREQ(p3[0], "abcd");
  EXPECT_STREQ(p3[1], "e");
}

struct BadInput {
  const char *what;
  std::string bytes;
  int expect;
};

TEST(BerDamaged, AnsweredWithAStatus) {
  std::string deep_seq, deep_text;
  for (int i = 0; i < 20000; ++i) deep_seq += unhex("30 80");
  for (int i = 0; i < 20000; ++i) deep_text += unhex("2C 80");
  const BadInput cases[] = {
      {"empty input", "", BER_SHORTDATA},
      {"one byte", unhex("30"), BER_SHORTDATA},
      {"length octets cut", unhex("30 84 00 01"), BER_SHORTDATA},
      {"content past the end", unhex("30 10 0C 01 61"), BER_SHORTDATA},
      {"more length octets than 64 bits", unhex("30 89 01 00 00 00 00 00 00 00 00"), BER_BADVALUE},
      {"end beyond any position", unhex("30 88 7F FF FF FF FF FF FF FF 0C 00"), BER_BADVALUE},
      {"tag number cut", unhex("3F 81 81 81"), BER_SHORTDATA},
      {"tag number beyond 32 bits", unhex("3F 90 80 80 80 00 00"), BER_BADVALUE},
      {"item past its sequence", unhex("30 03 0C 05 61 62 63 64 65"), BER_BADVALUE},
      {"item length past the end", unhex("30 80 0C 7F 61"), BER_SHORTDATA},
      {"sequence ends early", ber_seq(ber_utf8("a")), BER_TOOFEW},
      {"not a sequence", ber_utf8("a"), BER_WRONGTAG},
      {"item not a text", ber_seq(ber_int(1) + ber_int(2)), BER_WRONGTAG},
      {"indefinite primitive text", unhex("30 80 0C 80 61 00 00 00 00"), BER_WRONGTAG},
      {"texts nested without end", unhex("30 80") + deep_text, BER_BADVALUE},
      {"elements nested without end", unhex("30 80 0C 01 61 0C 01 62") + deep_seq, BER_WRONGTAG},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    savmemreader r(c.bytes);
    ASSERT_NE(r.r, nullptr);
    std::vector<char> store(8);
    char *slots[2];
    EXPECT_EQ(ber_decode_string_utf8string_seq(r.r, -1, 2, slots, int64_t(store.size()), store.data()), c.expect);
  }
  // The element interface maps them: too wide a value is 1564, everything else 1561.
  savmemreader wide(ber_app(3, unhex("02 05 01 00 00 00 00")));
  int32_t v = 0;
  ASSERT_EQ(sav_read_begin(&wide.ctx, 3), 0);
  EXPECT_EQ(sav_read_int(&wide.ctx, &v), ZRVERR_SAV_DATA);
  savmemreader other(ber_app(4, ""));
  EXPECT_EQ(sav_read_begin(&other.ctx, 3), ZRVERR_SAV_FILE_DATA);
  // An element that claims more than its parent holds is refused as soon as its header is read.
  std::string claims = ber_app(3, ber_app(4, "")) + ber_int(5);
  claims[1] = 1;
  claims[3] = 3;
  savmemreader over(claims);
  ASSERT_EQ(sav_read_begin(&over.ctx, 3), 0);
  EXPECT_EQ(sav_read_begin(&over.ctx, 4), ZRVERR_SAV_DATA);
}

TEST(BerElements, CharactersAndTheAdditionalDataFlag) {
  savmemwriter w;
  ASSERT_EQ(sav_write_begin(&w.ctx, 20), 0);
  ASSERT_EQ(sav_write_char(&w.ctx, 'x'), 0);
  ASSERT_EQ(sav_write_char(&w.ctx, '\xe9'), 0);
  ASSERT_EQ(sav_write_end(&w.ctx, 20), 0);
  EXPECT_EQ(w.ctx.depth, 0u);
  std::string bytes = w.finish();
  EXPECT_EQ(hex(bytes), "74 06 0C 01 78 0C 01 E9");
  savmemreader r(bytes);
  char c = 0;
  ASSERT_EQ(sav_read_begin(&r.ctx, 20), 0);
  ASSERT_EQ(sav_read_char(&r.ctx, &c), 0);
  EXPECT_EQ(c, 'x');
  ASSERT_EQ(sav_read_end(&r.ctx, 20), 0);
  EXPECT_EQ(r.ctx.additional, 1);
  EXPECT_EQ(r.position(), int64_t(bytes.size()));
  // An empty character element reads as 0; a longer one gives its first octet.
  savmemreader e(ber_utf8("") + ber_utf8("pq"));
  ASSERT_EQ(ber_decode_char_utf8string(e.r, -1, &c), BER_OK);
  EXPECT_EQ(c, 0);
  ASSERT_EQ(ber_decode_char_utf8string(e.r, -1, &c), BER_OK);
  EXPECT_EQ(c, 'p');
  EXPECT_EQ(e.position(), 6);
}

}  // namespace
