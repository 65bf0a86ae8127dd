// Text input over long, mixed inputs: the pieces handed out must be those of converting and
// normalising the whole input at once, however reads, chunks, scan blocks and lines fall.
#include <gtest/gtest.h>

#include <unicode/ucnv.h>
#include <unicode/unorm2.h>
#include <unicode/ustring.h>
#include <unicode/utf8.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/env/memory.h"
#include "io/stream/stream.h"
#include "io/io_fixture.h"
#include "io/stream/lineread.h"

namespace {

memallocator *A() { return mem_plain_allocator(); }

encstream *memory_reader(const std::string &text, const char *enc) {
  int status = -1;
  encstream *s = io_open_memory(text, enc, IODEV_COMP_NONE, &status);
  EXPECT_EQ(status, 0);
  return s;
}

// The whole input decoded, normalised and encoded in one go.
std::string converted_whole(const std::string &in, const char *enc) {
  if (std::string(enc) == "no_encoding") return in;
  UErrorCode err = U_ZERO_ERROR;
  UConverter *conv = ucnv_open(enc, &err);
  std::vector<UChar> u16(in.size() * 2 + 16);
  int32_t n = ucnv_toUChars(conv, u16.data(), static_cast<int32_t>(u16.size()), in.data(),
                            static_cast<int32_t>(in.size()), &err);
  ucnv_close(conv);
  EXPECT_TRUE(U_SUCCESS(err)) << u_errorName(err);
  const UNormalizer2 *nfc = unorm2_getNFCInstance(&err);
  std::vector<UChar> norm(u16.size() * 3 + 16);
  int32_t m = unorm2_normalize(nfc, u16.data(), n, norm.data(), static_cast<int32_t>(norm.size()), &err);
  std::string out(static_cast<size_t>(m) * 3 + 16, '\0');
  int32_t len = 0;
  u_strToUTF8(out.data(), static_cast<int32_t>(out.size()), &len, norm.data(), m, &err);
  EXPECT_TRUE(U_SUCCESS(err)) << u_errorName(err);
  out.resize(static_cast<size_t>(len));
  return out;
}

// The pieces that reads with this buffer size must give: through the delimiter, else size - 1
// bytes cut back to the start of a character.
std::vector<std::string> expected_pieces(const std::string &text, uint64_t size, int delimiter) {
  std::vector<std::string> out;
  size_t at = 0;
  while (at < text.size()) {
    size_t room = static_cast<size_t>(size - 1);
    size_t end = delimiter >= 0 ? text.find(static_cast<char>(delimiter), at) : std::string::npos;
    size_t n = end == std::string::npos ? text.size() - at : end - at + 1;
    if (n > room) {
      n = room;
      while (n > 0 && at + n < text.size() && (static_cast<unsigned char>(text[at + n]) & 0xC0) == 0x80) --n;
    }
    out.push_back(text.substr(at, n));
    at += n;
  }
  return out;
}

std::vector<std::string> read_pieces(encstream *s, uint64_t size, int delimiter) {
  std::vector<std::string> out;
  std::vector<char> buf(size);
  for (;;) {
    uint64_t n = 0;
    int status = delimiter == '\n' ? iodev_read_line(buf.data(), size, &n, s)
                                   : iodev_read_until(buf.data(), size, &n, s, delimiter);
    EXPECT_EQ(status, 0);
    if (status != 0 || n == 0) break;
    EXPECT_EQ(buf[n], '\0');
    out.emplace_back(buf.data(), n);
  }
  return out;
}

// Deterministic mixed text: lines of every length around the 16- and 64-byte blocks, with
// characters of each UTF-8 length, combining sequences, characters NFC changes and, when
// asked, malformed bytes.
std::string mixed_text(size_t bytes, bool utf8, bool malformed, uint32_t seed) {
  static const char *const ascii_words[] = {"x", "c12:", "+", "-3.5", ">=", "bound", "\t", "  "};
  static const char *const utf8_words[] = {
      "\xc3\xa9",          // U+00E9, Latin
      "\xcb\x86",          // U+02C6, last two-byte lead below U+0300
      "\xce\xb1",          // U+03B1, Greek
      "\xd0\x96",          // U+0416, Cyrillic
      "e\xcc\x81",         // e + combining acute: composes
      "a\xcc\xa3\xcc\x82", // marks out of canonical order
      "\xe2\x82\xac",      // U+20AC
      "\xe4\xb8\xad",      // U+4E2D
      "\xe2\x84\xa6",      // U+2126 Ohm sign: NFC gives U+03A9
      "\xe1\x84\x80\xe1\x85\xa1",  // Hangul jamo L+V: composes
      "\xea\xb0\x80\xe1\x86\xa8",  // Hangul LV + T: composes
      "\xf0\x9f\x98\x80",  // U+1F600
      "\xef\xbb\xbf",      // U+FEFF inside the text
  };
  static const char *const bad_words[] = {"\x80", "\xc0\xaf", "\xed\xa0\x80", "\xf8\x88", "\xe2\x82", "\xff"};
  std::string out;
  uint32_t r = seed;
  auto next = [&r](uint32_t m) {
    r = r * 1664525u + 1013904223u;
    return (r >> 8) % m;
  };
  while (out.size() < bytes) {
    uint32_t len = next(8) == 0 ? next(400) : next(90);
    std::string line;
    while (line.size() < len) {
      uint32_t pick = next(20);
      if (utf8 && pick < 6)
        line += utf8_words[next(sizeof utf8_words / sizeof *utf8_words)];
      else if (malformed && pick == 6 && next(6) == 0)
        line += bad_words[next(sizeof bad_words / sizeof *bad_words)];
      else if (!utf8 && pick < 3)
        line += static_cast<char>(0xA0 + next(0x60));
      else
        line += ascii_words[next(sizeof ascii_words / sizeof *ascii_words)];
    }
    out += line + "\n";
  }
  return out;
}

struct scancase {
  const char *encoding;
  bool utf8;
  bool malformed;
};

}  // namespace

TEST(IoTextScan, PiecesMatchTheWholeInputConvertedAtOnce) {
  const scancase cases[] = {
      {"no_encoding", false, false}, {"ISO-8859-1", false, false}, {"ISO-8859-1", true, false},
      {"UTF-8", false, false},       {"UTF-8", true, false},       {"UTF-8", true, true},
  };
  for (const scancase &c : cases) {
    for (uint32_t seed : {1u, 2u}) {
      std::string in = mixed_text(150000, c.utf8, c.malformed, seed);
      std::string whole = converted_whole(in, c.encoding);
      for (uint64_t size : {8u, 63u, 64u, 65u, 66u, 129u, 4096u, 40040u}) {
        for (int delimiter : {int('\n'), -1, int('+')}) {
          encstream *s = memory_reader(in, c.encoding);
          std::vector<std::string> got = read_pieces(s, size, delimiter);
          std::vector<std::string> want = expected_pieces(whole, size, delimiter);
          ASSERT_EQ(got.size(), want.size()) << c.encoding << " seed " << seed << " size " << size << " delim "
                                             << delimiter;
          for (size_t i = 0; i < got.size(); ++i)
            ASSERT_EQ(got[i], want[i]) << c.encoding << " seed " << seed << " size " << size << " delim "
                                       << delimiter << " piece " << i;
          iodev_stream_close(A(), &s);
        }
      }
    }
  }
}

// Where a character or a combining sequence falls against the 64-byte scan blocks and the end
// of what a read hands out.
TEST(IoTextScan, CharactersAtEveryBlockOffset) {
  const char *const tails[] = {"\xc3\xa9z", "e\xcc\x81z", "\xe2\x82\xacz", "\xe2\x84\xa6z", "\xf0\x9f\x98\x80z",
                               "\x80z",     "\xe2\x82",   "\xed\xa0\x80z", "\xcc\x81z", "\xc0\xafz",
                               "\xe0\x80\xafz", "\xc3\xc3\xa9z", "\xe2\x82\xe2\x82\xacz", "\xce\xb1\xcc\x81z"};
  for (const char *tail : tails) {
    for (size_t lead = 0; lead < 200; ++lead) {
      std::string in = std::string(lead, 'a') + tail + std::string(70, 'b') + "\n";
      std::string whole = converted_whole(in, "UTF-8");
      encstream *s = memory_reader(in, "UTF-8");
      std::vector<std::string> got = read_pieces(s, 40040, '\n');
      ASSERT_EQ(got, expected_pieces(whole, 40040, '\n')) << lead << " " << tail;
      iodev_stream_close(A(), &s);
    }
  }
}

// Where the end of a read falls: the bytes left behind it are read again with what follows,
// so a character cut by it, or a base letter parted from its combining mark, comes out whole.
TEST(IoTextScan, CharactersAcrossTheEndOfARead) {
  const char *const pieces[] = {"e\xcc\x81", "\xc3\xa9", "\xe2\x82\xac", "\xf0\x9f\x98\x80", "\xe2\x84\xa6",
                                "\xe2\x82" "z"};
  for (const char *piece : pieces) {
    for (uint64_t read_end : {IODEV_READ_SMALL, 2 * IODEV_READ_SMALL}) {
      for (uint64_t back = 1; back <= 8; ++back) {
        std::string in = std::string(read_end - back, 'a') + piece + std::string(300, 'b') + "\n";
        std::string whole = converted_whole(in, "UTF-8");
        encstream *s = memory_reader(in, "UTF-8");
        ASSERT_EQ(read_pieces(s, 40040, '\n'), expected_pieces(whole, 40040, '\n')) << piece << " " << back;
        iodev_stream_close(A(), &s);
      }
    }
  }
}

// A zero byte is text like any other, whether the text around it is decoded or goes out as it is.
TEST(IoTextScan, ZeroBytesAreHandedOutWithWhatFollows) {
  const std::string zero(1, '\0');
  for (const std::string &in : {"ab" + zero + "cd\n" + std::string(100, 'e') + "\n",
                                "e\xcc\x81" + zero + "xyz\n\xc3\xa9" + zero + "\n",
                                "\xff" + zero + "tail\n"}) {
    std::string whole = converted_whole(in, "UTF-8");
    encstream *s = memory_reader(in, "UTF-8");
    EXPECT_EQ(read_pieces(s, 40040, '\n'), expected_pieces(whole, 40040, '\n'));
    iodev_stream_close(A(), &s);
  }
}

// A character the end of input cuts short comes out repaired, as the input converted at once has
// it, whether lines or single characters are taken.
TEST(IoTextScan, CharacterCutByTheEndOfInputComesOutRepaired) {
  for (const std::string &in : {std::string("ab\n\xdc"), std::string("ab \xe2\x82"), std::string(100, 'x') + "\xf0\x9f\x98",
                                std::string(7000, 'y') + "\xe2"}) {
    std::string whole = converted_whole(in, "UTF-8");
    ASSERT_EQ(whole.substr(whole.size() - 3), "\xef\xbf\xbd");
    encstream *s = memory_reader(in, "UTF-8");
    EXPECT_EQ(read_pieces(s, 64, '\n'), expected_pieces(whole, 64, '\n')) << in.size();
    iodev_stream_close(A(), &s);
    s = memory_reader(in, "UTF-8");
    int cp = 0, last = 0;
    while (iodev_get_char(s, &cp) == 0 && cp >= 0) last = cp;
    EXPECT_EQ(last, 0xFFFD) << in.size();
    EXPECT_EQ(iodev_stream_close(A(), &s), 0);
  }
}

class IoTextScanFile : public IoTempDir {};

// A named file reads through the large read buffer: lines cross its end.
TEST_F(IoTextScanFile, LinesAcrossTheLargeReadBuffer) {
  std::string in = mixed_text(3u << 20, true, false, 7);
  spit(path("big.txt"), in);
  std::string whole = converted_whole(in, "UTF-8");
  encstream *s = nullptr;
  ASSERT_EQ(iodev_stream_open(A(), nullptr, path("big.txt").c_str(), nullptr, nullptr, nullptr, nullptr, "rb", nullptr,
                              0, nullptr, "UTF-8", IODEV_COMP_AUTO, &s),
            0);
  std::vector<std::string> got = read_pieces(s, 40040, '\n');
  std::vector<std::string> want = expected_pieces(whole, 40040, '\n');
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i], want[i]) << i;
  EXPECT_EQ(iodev_stream_close(A(), &s), 0);
}

// The decoder works a chunk at a time: a combining mark that the chunk's end parts from its base
// character must still compose with it, wherever the end falls.
TEST(IoTextScan, CombiningSequenceSplitByTheDecoderChunk) {
  struct encodingcase {
    const char *encoding;
    std::string unit;  // a few letters and a mark that keep the text off the direct road
    std::string pair;  // base letter and combining acute
  };
  const encodingcase cases[] = {{"UTF-8", "x\xcc\x81" "abcdefghij", "e\xcc\x81"},
                                {"windows-1258", "x\xec" "abcdefghij", "e\xec"}};
  for (const encodingcase &c : cases) {
    for (size_t shift = 0; shift < 24; ++shift) {
      std::string in = std::string(shift, 'q');
      while (in.size() < 4080) in += c.unit;
      in = in.substr(0, 4090) + c.pair + "z\n";
      for (int copies = 0; copies < 3; ++copies) in += in;
      std::string whole = converted_whole(in, c.encoding);
      encstream *s = memory_reader(in, c.encoding);
      EXPECT_EQ(read_pieces(s, 40040, '\n'), expected_pieces(whole, 40040, '\n')) << c.encoding << " " << shift;
      iodev_stream_close(A(), &s);
    }
  }
}

// A base letter with more combining marks than one small refill brings: the marks are reordered
// and composed with the letter as in the whole input, however the refills cut the sequence.
TEST(IoTextScan, LongCombiningSequenceReadCharacterByCharacter) {
  struct encodingcase {
    const char *encoding;
    std::string tilde, dot;  // combining tilde (class 230) and dot below (class 220)
  };
  for (const encodingcase &c : {encodingcase{"UTF-8", "\xcc\x83", "\xcc\xa3"}, encodingcase{"windows-1258", "\xde", "\xf2"}}) {
    for (int marks : {1, 5, 6, 7, 12, 40}) {
      // After "x" the letter shares a refill with marks; after "abcde" it ends a refill of its own.
      for (const char *before : {"x", "abcde"}) {
      std::string in = std::string(before) + "w";
      for (int i = 0; i < marks; ++i) in += c.tilde;
      in += c.dot + "z\n";
      std::string whole = converted_whole(in, c.encoding);
      std::vector<int> want;
      for (int32_t at = 0; at < static_cast<int32_t>(whole.size());) {
        UChar32 cp;
        U8_NEXT(reinterpret_cast<const uint8_t *>(whole.data()), at, static_cast<int32_t>(whole.size()), cp);
        want.push_back(cp);
      }
      ASSERT_EQ(want[std::strlen(before)], 0x1E89);  // w with dot below
      encstream *s = memory_reader(in, c.encoding);
      std::vector<int> got;
      int cp = 0;
      while (iodev_get_char(s, &cp) == 0 && cp >= 0) got.push_back(cp);
      EXPECT_EQ(got, want) << c.encoding << " " << marks << " " << before;
      iodev_stream_close(A(), &s);
      }
    }
  }
}

// Characters one at a time decode a few bytes per step: they too come out composed and repaired.
TEST(IoTextScan, CharactersOneByOneMatchTheWholeInput) {
  std::string in = mixed_text(20000, true, true, 3);
  std::string whole = converted_whole(in, "UTF-8");
  std::vector<int> want;
  for (int32_t at = 0; at < static_cast<int32_t>(whole.size());) {
    UChar32 c;
    U8_NEXT(reinterpret_cast<const uint8_t *>(whole.data()), at, static_cast<int32_t>(whole.size()), c);
    want.push_back(c);
  }
  encstream *s = memory_reader(in, "UTF-8");
  std::vector<int> got;
  int cp = 0;
  while (iodev_get_char(s, &cp) == 0 && cp >= 0) got.push_back(cp);
  EXPECT_EQ(got, want);
  EXPECT_EQ(iodev_stream_close(A(), &s), 0);
}

// Lines, pieces up to other delimiters, blocks and single characters taken in turn from one
// stream: each read starts where the one before stopped.
TEST(IoTextScan, MixedReadsOnOneStream) {
  for (const char *enc : {"UTF-8", "ISO-8859-1", "no_encoding"}) {
    // Raw streams assemble characters from the bytes: give them well-formed UTF-8.
    std::string in = mixed_text(120000, std::string(enc) != "ISO-8859-1", false, 11);
    std::string whole = converted_whole(in, enc);
    encstream *s = memory_reader(in, enc);
    std::string got;
    std::vector<char> buf(300);
    uint32_t r = 5;
    for (int step = 0;; ++step) {
      r = r * 1664525u + 1013904223u;
      uint64_t n = 0;
      int kind = static_cast<int>((r >> 10) % 5);
      // Room for the longest character: smaller buffers cut one on purpose.
      uint64_t size = 5 + (r >> 16) % 295;
      int status;
      if (kind == 0) {
        int cp = 0;
        status = iodev_get_char(s, &cp);
        ASSERT_EQ(status, 0);
        if (cp < 0) break;
        char bytes[4];
        int32_t k = 0;
        UBool bad = false;
        U8_APPEND(reinterpret_cast<uint8_t *>(bytes), k, 4, cp, bad);
        ASSERT_FALSE(bad) << cp;
        got.append(bytes, static_cast<size_t>(k));
        continue;
      }
      if (kind <= 2)
        status = iodev_read_line(buf.data(), size, &n, s);
      else
        status = iodev_read_until(buf.data(), size, &n, s, kind == 3 ? '+' : -1);
      ASSERT_EQ(status, 0);
      ASSERT_LT(n, size);
      if (n == 0) break;
      got.append(buf.data(), n);
      if (kind <= 2 && got.back() != '\n') {
        ASSERT_EQ(n + 1 + 3 >= size || got.size() == whole.size(), true) << enc;
      }
    }
    size_t same = 0;
    while (same < got.size() && same < whole.size() && got[same] == whole[same]) ++same;
    EXPECT_TRUE(got == whole) << enc << ": " << got.size() << " bytes read, " << whole.size() << " expected, first "
                              << "difference at " << same << " got ["
                              << got.substr(same > 20 ? same - 20 : 0, 40) << "] want ["
                              << whole.substr(same > 20 ? same - 20 : 0, 40) << "]";
    iodev_stream_close(A(), &s);
  }
}

// Files of several read buffers, plain or compressed: lines, items, the end test and rewinding
// must see the file as it is.
TEST_F(IoTextScanFile, MultiBlockFilesReadInOrder) {
  std::string in = mixed_text((3u << 20) + 12345, true, false, 9);
  std::string whole = converted_whole(in, "UTF-8");
  spit(path("big.txt"), in);
  for (const char *name : {"big.txt", "copy.txt.gz", "copy.txt.bz2"}) {
    if (std::string(name) != "big.txt") {
      encstream *w = nullptr;
      ASSERT_EQ(iodev_stream_open(A(), nullptr, path(name).c_str(), nullptr, nullptr, nullptr, nullptr, "w", nullptr, 0,
                                  nullptr, "no_encoding", IODEV_COMP_AUTO, &w),
                0);
      ASSERT_EQ(iodev_write_items(in.data(), 1, in.size(), w), in.size());
      ASSERT_EQ(iodev_stream_close(A(), &w), 0);
    }
    encstream *s = nullptr;
    ASSERT_EQ(iodev_stream_open(A(), nullptr, path(name).c_str(), nullptr, nullptr, nullptr, nullptr, "rb", nullptr, 0,
                                nullptr, "UTF-8", IODEV_COMP_AUTO, &s),
              0)
        << name;
    // Half the text, then the end test, then all of it again from the start.
    std::string got;
    std::vector<char> buf(40040);
    uint64_t n = 0;
    while (got.size() < whole.size() / 2 && iodev_read_line(buf.data(), buf.size(), &n, s) == 0 && n > 0)
      got.append(buf.data(), n);
    EXPECT_EQ(got, whole.substr(0, got.size())) << name;
    int flag = 1;
    EXPECT_EQ(iodev_at_end(s, &flag), 0);
    EXPECT_EQ(flag, 0) << name;
    EXPECT_EQ(iodev_check_error(s, &flag), 0);
    ASSERT_EQ(iodev_rewind(s), 0) << name;
    got.clear();
    while (iodev_read_line(buf.data(), buf.size(), &n, s) == 0 && n > 0) got.append(buf.data(), n);
    EXPECT_TRUE(got == whole) << name << ": " << got.size() << " of " << whole.size() << " bytes";
    EXPECT_EQ(iodev_at_end(s, &flag), 0);
    EXPECT_EQ(flag, 1) << name;
    // Raw items after a rewind: the bytes of the file, the last partial item left out.
    ASSERT_EQ(iodev_rewind(s), 0);
    std::string raw;
    std::vector<char> item(1000);
    while (iodev_read_items(item.data(), 1000, 1, s) == 1) raw.append(item.data(), 1000);
    EXPECT_TRUE(raw == in.substr(0, in.size() - in.size() % 1000)) << name << ": " << raw.size() << " item bytes";
    EXPECT_EQ(iodev_stream_close(A(), &s), 0) << name;
  }
}

namespace {

// What the scans must answer, one character at a time through ICU: the longest prefix of whole
// characters that decode and normalise to themselves, each NFC-stable on its own.
uint64_t reference_stable_prefix(const std::string &t) {
  UErrorCode err = U_ZERO_ERROR;
  const UNormalizer2 *nfc = unorm2_getNFCInstance(&err);
  int32_t at = 0, n = static_cast<int32_t>(t.size());
  while (at < n) {
    int32_t start = at;
    UChar32 c;
    U8_NEXT(reinterpret_cast<const uint8_t *>(t.data()), at, n, c);
    if (c < 0 || c > 0xFFFF || at - start > 3) return static_cast<uint64_t>(start);
    UChar u = static_cast<UChar>(c);
    UErrorCode e = U_ZERO_ERROR;
    if (c >= 0x80 && !(unorm2_getCombiningClass(nfc, c) == 0 && unorm2_quickCheck(nfc, &u, 1, &e) == UNORM_YES))
      return static_cast<uint64_t>(start);
  }
  return t.size();
}

}  // namespace

// Both ways of scanning (portable and AVX-512, where the processor has it) against the
// character-by-character answer, with the interesting character at every offset of a block.
TEST(IoTextScan, ScansAgreeWithTheCharacterByCharacterAnswer) {
  const char *const pieces[] = {"\xc3\xa9", "\xcb\x86", "\xce\xb1", "\xcc\x81", "\xe2\x82\xac", "\xe2\x84\xa6",
                                "\xe4\xb8\xad", "\xe1\x84\x80", "\xe1\x85\xa1", "\xf0\x9f\x98\x80", "\x80", "\xc0\xaf",
                                "\xe0\x80\xaf", "\xed\xa0\x80", "\xc3", "\xe2\x82", "\xff", "\xef\xbb\xbf"};
  for (const char *piece : pieces) {
    for (size_t lead = 0; lead < 140; ++lead) {
      for (const std::string &filler : {std::string("a"), std::string("\xc3\xa9")}) {
        std::string t;
        while (t.size() < lead) t += filler;
        t = t.substr(0, lead);
        // Cut fillers are cut characters: keep the text well-formed up to the piece.
        while (!t.empty() && (static_cast<unsigned char>(t.back()) & 0xC0) == 0xC0) t.pop_back();
        t += piece;
        t += std::string(150, 'z') + "\xc3\xa9" + std::string(80, 'y');
        uint64_t want = reference_stable_prefix(t);
        for (int wide : {0, 1}) {
          ASSERT_EQ(iodev_stable_utf8_prefix(t.data(), t.size(), wide), want) << "wide " << wide << " lead " << lead;
          uint64_t ascii = 0;
          while (ascii < t.size() && static_cast<unsigned char>(t[ascii]) < 0x80) ++ascii;
          ASSERT_EQ(iodev_ascii_prefix(t.data(), t.size(), wide), ascii) << "wide " << wide << " lead " << lead;
        }
      }
    }
  }
}

// Every character of the Basic Multilingual Plane after every number of ASCII bytes up to a
// block, and cut by the block's end: the scans that look characters up by their block of 64
// code points must answer as the one-by-one walk does.
TEST(IoTextScan, ScansAgreeForEveryCharacterOfThePlane) {
  for (uint32_t c = 0x80; c < 0x10000; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    char bytes[4];
    int32_t k = 0;
    U8_APPEND_UNSAFE(bytes, k, c);
    for (size_t lead : {size_t(c % 61), size_t(62), size_t(63)}) {
      std::string t = std::string(lead, 'a') + std::string(bytes, static_cast<size_t>(k)) + std::string(130, 'z');
      uint64_t want = reference_stable_prefix(t);
      for (int wide : {0, 1})
        ASSERT_EQ(iodev_stable_utf8_prefix(t.data(), t.size(), wide), want) << std::hex << c << " lead " << lead;
    }
  }
}
