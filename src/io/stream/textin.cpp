// Text input: raw bytes are gathered in the raw chunk, decoded to UTF-16, normalised to NFC and
// encoded as UTF-8 into the converted buffer, from which characters, tokens and lines are taken.
#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/unorm2.h>
#include <unicode/ustring.h>
#include <unicode/utf8.h>

#include <immintrin.h>

#include <cstring>

#include "io/stream/stream.h"
#include "zorva.h"
#include "io/stream/lineread.h"
#include "io/stream/convert.h"

namespace {

constexpr int kEndOfInput = 1;  // refill result: nothing more to decode

bool on_stdin(const encstream *s) {
  return s->compression_kind == IODEV_COMP_NONE &&
         (s->source_kind == IODEV_SRC_NAMED || s->source_kind == IODEV_SRC_FILE) && s->file == stdin;
}

bool has_high_byte(const char *p, uint64_t n) {
  __m128i any = _mm_setzero_si128();
  uint64_t i = 0;
  for (; i + 16 <= n; i += 16) any = _mm_or_si128(any, _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i)));
  if (_mm_movemask_epi8(any)) return true;
  for (; i < n; ++i)
    if (static_cast<unsigned char>(p[i]) > 127) return true;
  return false;
}

// Moves up to limit new bytes from the device into the raw chunk. 0 when bytes came,
// kEndOfInput when none did, or an error status.
int gather(encstream *s, uint64_t limit) {
  uint64_t free_room = IODEV_RAW_CHUNK - s->raw_count;
  uint64_t want = limit < free_room ? limit : free_room;
  uint64_t taken = 0;
  while (taken < want) {
    if (s->read_pos >= s->read_end) {
      uint64_t got = s->read ? s->read(s->read_buffer, s->read_capacity, s) : 0;
      if (s->has_error == nullptr || s->has_error(s)) {
        iodev_latch(s, ZRVERR_FILE_IO);
        s->read_pos = s->read_end = 0;
        return ZRVERR_FILE_IO;
      }
      s->read_pos = 0;
      s->read_end = got;
      if (got == 0) break;
    }
    uint64_t n = s->read_end - s->read_pos;
    if (n > want - taken) n = want - taken;
    std::memcpy(s->raw_chunk + s->raw_count, s->read_buffer + s->read_pos, n);
    s->raw_count += n;
    s->read_pos += n;
    taken += n;
  }
  return taken > 0 ? 0 : kEndOfInput;
}

// Decodes the raw chunk into the converted buffer. The characters after the last point where
// the text may be cut for normalisation are held back, so that a combining sequence split by the
// chunk's end is normalised whole with the next chunk; flush hands them out at the end of input.
// At the very end the converter is flushed too: a sequence the input cut short comes out repaired
// (U+FFFD), as every other malformed sequence does.
int decode(encstream *s, bool flush = false, bool end = false) {
  s->line_next = nullptr;
  bool plain = s->converter == nullptr;
  if (!plain && s->held_units == 0 && s->ascii_compatible && !has_high_byte(s->raw_chunk, s->raw_count)) {
    UErrorCode err = U_ZERO_ERROR;
    plain = ucnv_toUCountPending(s->converter, &err) <= 0;
  }
  if (plain) {
    uint64_t n = s->raw_count;
    // The last character (one byte here) goes back to the read buffer, which it was just taken
    // from: a combining mark in the bytes that follow must reach the normaliser with it. A lone
    // byte goes out, so that the end of input is always reached.
    if (!flush && s->converter != nullptr && n >= 2 && s->read_pos > 0) {
      --n;
      --s->read_pos;
    }
    std::memcpy(s->conv_buffer, s->raw_chunk, n);
    s->conv_cursor = s->conv_buffer;
    s->conv_count = n;
    s->conv_space = IODEV_CONVERTED_SIZE;
    s->raw_count = 0;
    return 0;
  }
  if (s->at_end == nullptr) {
    iodev_latch(s, ZRVERR_FILE_IO);
    return ZRVERR_FILE_IO;
  }
  UErrorCode err = U_ZERO_ERROR;
  // Held units come first; the chunk decodes after them (at most 4096 units each, so both fit).
  UChar *target = s->utf16_buffer + s->held_units;
  const char *source = s->raw_chunk;
  ucnv_toUnicode(s->converter, &target, target + IODEV_UTF16_UNITS / 2, &source, s->raw_chunk + s->raw_count,
                 nullptr, end, &err);
  if (U_FAILURE(err) && err != U_BUFFER_OVERFLOW_ERROR) return ZRVERR_ENCODING_CONVERSION;
  int32_t units = static_cast<int32_t>(target - s->utf16_buffer);
  err = U_ZERO_ERROR;
  const UNormalizer2 *nfc = unorm2_getNFCInstance(&err);
  if (U_FAILURE(err)) return ZRVERR_ENCODING_CONVERSION;
  int32_t ready = units;
  if (!flush) {
    int32_t k = units;
    while (k > 0) {
      UChar32 c;
      U16_PREV(s->utf16_buffer, 0, k, c);
      if (unorm2_hasBoundaryBefore(nfc, c)) break;
    }
    // The text from the last cut point on (its start too) waits for what follows; only when that
    // alone would crowd out the next chunk (a run of thousands of combining marks) does it go.
    if (k > 0 || units <= static_cast<int32_t>(IODEV_UTF16_UNITS / 2)) ready = k;
  }
  int32_t norm = unorm2_normalize(nfc, s->utf16_buffer, ready, s->norm_buffer, IODEV_NORM_UNITS, &err);
  if (U_FAILURE(err)) return ZRVERR_ENCODING_CONVERSION;
  std::memmove(s->utf16_buffer, s->utf16_buffer + ready, static_cast<size_t>(units - ready) * sizeof(UChar));
  s->held_units = static_cast<uint64_t>(units - ready);
  uint64_t used = static_cast<uint64_t>(source - s->raw_chunk);
  std::memmove(s->raw_chunk, s->raw_chunk + used, s->raw_count - used);
  s->raw_count -= used;
  int32_t len = 0;
  err = U_ZERO_ERROR;
  u_strToUTF8(s->conv_buffer, static_cast<int32_t>(IODEV_CONVERTED_SIZE), &len, s->norm_buffer, norm, &err);
  if (U_FAILURE(err)) return ZRVERR_ENCODING_CONVERSION;
  s->conv_cursor = s->conv_buffer;
  // A zero byte is text like any other: the decoded chunk goes out whole, as text that needs no
  // decoding does (cutting at it would drop the rest of the chunk unseen).
  s->conv_count = static_cast<uint64_t>(len);
  s->conv_space = IODEV_CONVERTED_SIZE;
  return 0;
}

// Characters of the Basic Multilingual Plane that are NFC on their own, never combine with a
// neighbour and have combining class 0: a run of them is already normalised.
class stablemap {
 public:
  stablemap() {
    UErrorCode err = U_ZERO_ERROR;
    const UNormalizer2 *nfc = unorm2_getNFCInstance(&err);
    for (uint32_t c = 0; c < 0x10000; ++c) {
      bool ok = false;
      if (U_SUCCESS(err) && !U_IS_SURROGATE(c)) {
        UChar u = static_cast<UChar>(c);
        UErrorCode e = U_ZERO_ERROR;
        ok = unorm2_getCombiningClass(nfc, static_cast<UChar32>(c)) == 0 &&
             unorm2_quickCheck(nfc, &u, 1, &e) == UNORM_YES && U_SUCCESS(e);
      }
      if (ok) bits_[c >> 6] |= uint64_t(1) << (c & 63);
    }
    latin_ = true;
    for (uint32_t c = 0x80; c < 0x300; ++c) latin_ = latin_ && stable(c);
  }
  // True when all of U+0080..U+02FF are stable, as in current Unicode versions.
  bool latin_stable() const { return latin_; }
  bool stable(uint32_t c) const { return c < 0x10000 && ((bits_[c >> 6] >> (c & 63)) & 1); }
  const uint64_t *bits() const { return bits_; }

 private:
  uint64_t bits_[0x10000 / 64] = {};
  bool latin_ = false;
};

const stablemap &stable_chars() {
  static const stablemap map;
  return map;
}

// Bit k set when byte p[k] of the 64 bytes at p is above 127.
inline uint64_t high_bits64(const char *p) {
  auto *v = reinterpret_cast<const __m128i *>(p);
  uint64_t m0 = static_cast<uint32_t>(_mm_movemask_epi8(_mm_loadu_si128(v)));
  uint64_t m1 = static_cast<uint32_t>(_mm_movemask_epi8(_mm_loadu_si128(v + 1)));
  uint64_t m2 = static_cast<uint32_t>(_mm_movemask_epi8(_mm_loadu_si128(v + 2)));
  uint64_t m3 = static_cast<uint32_t>(_mm_movemask_epi8(_mm_loadu_si128(v + 3)));
  return m0 | (m1 << 16) | (m2 << 32) | (m3 << 48);
}

// Length of the ASCII prefix of p[0, n): 256 bytes at a time with AVX-512 where the processor
// has it.
__attribute__((target("avx512bw"))) uint64_t ascii_prefix_wide(const char *p, uint64_t n) {
  uint64_t i = 0;
  for (; i + 256 <= n; i += 256) {
    __m512i any = _mm512_or_si512(_mm512_or_si512(_mm512_loadu_si512(p + i), _mm512_loadu_si512(p + i + 64)),
                                  _mm512_or_si512(_mm512_loadu_si512(p + i + 128), _mm512_loadu_si512(p + i + 192)));
    if (_mm512_movepi8_mask(any) != 0) break;
  }
  for (; i + 64 <= n; i += 64) {
    uint64_t high = _mm512_movepi8_mask(_mm512_loadu_si512(p + i));
    if (high) return i + static_cast<uint64_t>(__builtin_ctzll(high));
  }
  while (i < n && static_cast<unsigned char>(p[i]) < 0x80) ++i;
  return i;
}

uint64_t ascii_prefix_sse2(const char *p, uint64_t n) {
  uint64_t i = 0;
  for (; i + 64 <= n; i += 64) {
    uint64_t high = high_bits64(p + i);
    if (high) return i + static_cast<uint64_t>(__builtin_ctzll(high));
  }
  while (i < n && static_cast<unsigned char>(p[i]) < 0x80) ++i;
  return i;
}

uint64_t ascii_prefix(const char *p, uint64_t n) {
  static const bool wide = __builtin_cpu_supports("avx512bw");
  return wide ? ascii_prefix_wide(p, n) : ascii_prefix_sse2(p, n);
}

// Length of the well-formed, NFC-stable UTF-8 character starting at b[0] (b[0] above 127),
// 0 when it is not one (malformed, cut by the end at n, four bytes long, or unstable).
inline uint64_t stable_utf8_char(const uint8_t *b, uint64_t n, const stablemap &map) {
  // Two- and three-byte forms only (strict: no overlong forms, no surrogates); the rest goes to
  // the decoder.
  uint8_t lead = b[0];
  if (lead >= 0xC2 && lead <= 0xDF) {
    if (n < 2 || (b[1] & 0xC0) != 0x80) return 0;
    uint32_t c = ((lead & 0x1Fu) << 6) | (b[1] & 0x3Fu);
    return (c < 0x300 && map.latin_stable()) || map.stable(c) ? 2 : 0;
  }
  if (lead >= 0xE0 && lead <= 0xEF) {
    if (n < 3 || (b[1] & 0xC0) != 0x80 || (b[2] & 0xC0) != 0x80) return 0;
    uint32_t c = ((lead & 0x0Fu) << 12) | ((b[1] & 0x3Fu) << 6) | (b[2] & 0x3Fu);
    return c >= 0x800 && !U_IS_SURROGATE(c) && map.stable(c) ? 3 : 0;
  }
  return 0;
}

// A two- or three-byte character whose continuation bytes are known to be in place: stable when
// the whole block of 64 code points it falls in is (false says nothing).
inline bool stable_in_full_block(const uint8_t *b, const stablemap &map) {
  uint8_t lead = b[0];
  if (lead >= 0xE0) {
    uint32_t block = ((lead & 0x0Fu) << 6) | (b[1] & 0x3Fu);
    return block >= 32 && map.bits()[block] == ~uint64_t(0);
  }
  return lead >= 0xC2 && map.bits()[lead & 0x1Fu] == ~uint64_t(0);
}

// Byte classes of 64 bytes of UTF-8, one bit per byte.
struct utf8classes {
  uint64_t high = 0;   // 0x80 and above
  uint64_t lead = 0;   // 0xC0 and above
  uint64_t lead3 = 0;  // 0xE0..0xEF
  uint64_t lead4 = 0;  // 0xF0 and above
  uint64_t latin = 0;  // 0xC2..0xCB: leads of U+0080..U+02FF
};

inline utf8classes classify64(const char *p) {
  utf8classes k;
  const __m128i lo = _mm_set1_epi8(static_cast<char>(0xC2));
  const __m128i hi = _mm_set1_epi8(static_cast<char>(0xCB));
  uint64_t b6 = 0, b5 = 0, b4 = 0;
  for (int lane = 0; lane < 4; ++lane) {
    __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p) + lane);
    int shift = 16 * lane;
    // Shifting 16-bit lanes left brings bits 6, 5 and 4 of every byte to its top bit.
    k.high |= static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(x))) << shift;
    b6 |= static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(_mm_slli_epi16(x, 1)))) << shift;
    b5 |= static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(_mm_slli_epi16(x, 2)))) << shift;
    b4 |= static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(_mm_slli_epi16(x, 3)))) << shift;
    __m128i clamped = _mm_min_epu8(_mm_max_epu8(x, lo), hi);
    k.latin |= static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(clamped, x)))) << shift;
  }
  k.lead = k.high & b6;
  k.lead3 = k.lead & b5 & ~b4;
  k.lead4 = k.lead & b5 & b4;
  return k;
}

// Length of the prefix of p[0, n) made of whole, well-formed UTF-8 characters that are stable
// under NFC, where ICU's decoding and normalisation would hand back the same bytes.
// Blocks of 64 bytes are checked by byte classes: ASCII passes at once; where every continuation
// byte sits behind its lead and no character crosses the block's end, only the leads outside
// U+0080..U+02FF are looked up one by one. Any other block is walked character by character.
uint64_t stable_utf8_prefix_sse2(const char *p, uint64_t n) {
  const stablemap &map = stable_chars();
  const bool latin = map.latin_stable();
  auto *b = reinterpret_cast<const uint8_t *>(p);
  uint64_t i = 0;
  uint64_t carry = 0;     // continuation bytes, at a block's start, of a character begun before
  uint64_t cross_at = 0;  // where that character begins
  while (i + 64 <= n) {
    if ((high_bits64(p + i) | carry) == 0) {
      i += 64;
      continue;
    }
    utf8classes k = classify64(p + i);
    uint64_t cont = k.high & ~k.lead;
    uint64_t lead23 = k.lead & ~k.lead4;
    uint64_t expected = (lead23 << 1) | (k.lead3 << 2) | carry;
    if (cont == expected && k.lead4 == 0) {
      uint64_t hard = k.lead & ~(latin ? k.latin : 0);
      while (hard) {
        uint64_t j = i + static_cast<uint64_t>(__builtin_ctzll(hard));
        if (!(j + 2 < n && stable_in_full_block(b + j, map)) && stable_utf8_char(b + j, n - j, map) == 0) return j;
        hard &= hard - 1;
      }
      carry = (lead23 >> 63) | (k.lead3 >> 62);
      cross_at = i + 63 - static_cast<uint64_t>(__builtin_clzll(lead23 | 1));
      i += 64;
      continue;
    }
    if (carry) {
      // The character that crossed into this block is checked alone, then the block again.
      uint64_t len = stable_utf8_char(b + cross_at, n - cross_at, map);
      if (len == 0) return cross_at;
      i = cross_at + len;
      carry = 0;
      continue;
    }
    uint64_t high = k.high;
    uint64_t next = i;  // first byte not taken yet
    while (high) {
      // Bits below next are cleared, so j starts a character; a continuation byte there is
      // malformed and stops the run.
      uint64_t j = i + static_cast<uint64_t>(__builtin_ctzll(high));
      uint64_t len = stable_utf8_char(b + j, n - j, map);
      if (len == 0) return j;
      next = j + len;
      if (next >= i + 64) break;
      high &= ~uint64_t(0) << (next - i);
    }
    i = next > i + 64 ? next : i + 64;
  }
  if (carry) i = cross_at;  // a character begun in the last block is walked whole
  while (i < n) {
    if (b[i] < 0x80) {
      ++i;
      continue;
    }
    uint64_t len = stable_utf8_char(b + i, n - i, map);
    if (len == 0) break;
    i += len;
  }
  return i;
}

// The blocks of 64 code points whose characters are all stable, as bytes a byte permutation can
// look up: 0x10 by the two-byte lead's low five bits, and bits chosen by the three-byte lead's
// low four bits with the continuation's top three (the bit then by the continuation's low three).
struct blocktables {
  alignas(64) uint8_t two[64] = {};
  alignas(64) uint8_t three[128] = {};
  // Byte classes by high nibble (see below) and the bit of each of 0..7, repeated per 16 bytes.
  alignas(64) uint8_t classes[64] = {};
  alignas(64) uint8_t powers[64] = {};
  explicit blocktables(const stablemap &map) {
    static const uint8_t nibble_class[16] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 0x14, 0x14, 0x2C, 0x0E};
    for (int i = 0; i < 64; ++i) {
      classes[i] = nibble_class[i & 15];
      powers[i] = (i & 15) < 8 ? static_cast<uint8_t>(1u << (i & 15)) : 0;
    }
    for (uint32_t block = 2; block < 32; ++block) two[block] = map.bits()[block] == ~uint64_t(0) ? 0x10 : 0;
    // Blocks below U+0800 are overlong in three bytes: never known stable that way.
    for (uint32_t block = 32; block < 1024; ++block)
      if (map.bits()[block] == ~uint64_t(0)) three[block >> 3] |= static_cast<uint8_t>(1u << (block & 7));
  }
};

const blocktables &block_tables() {
  static const blocktables tables(stable_chars());
  return tables;
}

// How far whole 64-byte blocks from p on are well-formed UTF-8 of characters whose blocks of 64
// code points are all stable, checked for all 64 bytes at once with AVX-512 (VBMI); the answer
// is backed up to the start of a character that the last block accepted leaves unfinished. p must
// start a character.
// Each byte's class comes from its high nibble: bit 0 continuation, bit 1 four-byte lead or
// worse, bit 2 one continuation follows, bit 3 two follow, bit 4 two-byte lead, bit 5 three-byte
// lead. A continuation must stand exactly where one is due from the byte one or two before.
__attribute__((target("avx512bw,avx512vbmi"))) uint64_t stable_blocks_vbmi(const char *p, uint64_t n) {
  const blocktables &t = block_tables();
  // Lane j takes byte j - 1 (or j - 2) of the block, lane 0 (and 1) the last bytes of the one before.
  const __m512i back1 = _mm512_set_epi8(62, 61, 60, 59, 58, 57, 56, 55, 54, 53, 52, 51, 50, 49, 48, 47, 46, 45, 44,
                                        43, 42, 41, 40, 39, 38, 37, 36, 35, 34, 33, 32, 31, 30, 29, 28, 27, 26, 25,
                                        24, 23, 22, 21, 20, 19, 18, 17, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4,
                                        3, 2, 1, 0, 127);
  const __m512i back2 = _mm512_set_epi8(61, 60, 59, 58, 57, 56, 55, 54, 53, 52, 51, 50, 49, 48, 47, 46, 45, 44, 43,
                                        42, 41, 40, 39, 38, 37, 36, 35, 34, 33, 32, 31, 30, 29, 28, 27, 26, 25, 24,
                                        23, 22, 21, 20, 19, 18, 17, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3,
                                        2, 1, 0, 127, 126);
  const __m512i classes = _mm512_load_si512(t.classes);
  const __m512i powers = _mm512_load_si512(t.powers);
  const __m512i two = _mm512_load_si512(t.two);
  const __m512i three_lo = _mm512_load_si512(t.three);
  const __m512i three_hi = _mm512_load_si512(t.three + 64);
  __m512i prev = _mm512_setzero_si512();
  __m512i prev_class = prev;
  uint64_t i = 0;
  for (; i + 64 <= n; i += 64) {
    // Four ASCII blocks pass at once, when nothing before them waits for a continuation.
    if (i + 256 <= n && (_mm512_test_epi8_mask(prev_class, _mm512_set1_epi8(0x0C)) >> 62) == 0) {
      __m512i any = _mm512_or_si512(_mm512_or_si512(_mm512_loadu_si512(p + i), _mm512_loadu_si512(p + i + 64)),
                                    _mm512_or_si512(_mm512_loadu_si512(p + i + 128), _mm512_loadu_si512(p + i + 192)));
      if (_mm512_movepi8_mask(any) == 0) {
        prev = prev_class = _mm512_setzero_si512();
        i += 192;
        continue;
      }
    }
    __m512i x = _mm512_loadu_si512(p + i);
    __m512i cls = _mm512_shuffle_epi8(classes, _mm512_and_si512(_mm512_srli_epi16(x, 4), _mm512_set1_epi8(0x0F)));
    __m512i cls1 = _mm512_permutex2var_epi8(cls, back1, prev_class);
    __m512i cls2 = _mm512_permutex2var_epi8(cls, back2, prev_class);
    // Bit 0: a continuation is due (the shifts of 16-bit lanes leave other bits stray; they are masked).
    __m512i due = _mm512_ternarylogic_epi32(_mm512_srli_epi16(cls1, 2), _mm512_srli_epi16(cls2, 3),
                                            _mm512_set1_epi8(1), 0xA8);  // (a | b) & c
    // Bits 0, 1 and 4 of (class ^ due) & ~two: a continuation out of place, a four-byte lead, or
    // a two-byte lead of a block not known stable. The lookup reads the lead's low six bits.
    __m512i err = _mm512_ternarylogic_epi32(cls, due, _mm512_permutex2var_epi8(two, x, two), 0x14);
    uint64_t bad = _mm512_test_epi8_mask(err, _mm512_set1_epi8(0x13));
    // A three-byte character is looked up where its first continuation stands, with its lead one
    // byte back.
    __m512i lead = _mm512_permutex2var_epi8(x, back1, prev);
    __m512i row = _mm512_ternarylogic_epi32(_mm512_slli_epi16(lead, 3), _mm512_srli_epi16(x, 3),
                                            _mm512_set1_epi8(0x78), 0xE4);  // c ? a : b
    __m512i bits = _mm512_permutex2var_epi8(three_lo, row, three_hi);
    __m512i bit = _mm512_shuffle_epi8(powers, _mm512_and_si512(x, _mm512_set1_epi8(7)));
    uint64_t first3 = _mm512_test_epi8_mask(cls1, _mm512_set1_epi8(0x20));
    bad |= first3 & ~_mm512_test_epi8_mask(bits, bit);
    if (bad) break;
    prev = x;
    prev_class = cls;
  }
  if (i >= 1 && static_cast<uint8_t>(p[i - 1]) >= 0xC0)
    i -= 1;
  else if (i >= 2 && static_cast<uint8_t>(p[i - 2]) >= 0xE0)
    i -= 2;
  return i;
}

// The same answer as the portable scan: whole blocks checked at once, and where a block is not
// accepted, its characters walked one by one up to the next block; then the same again.
__attribute__((target("avx512bw,avx512vbmi"))) uint64_t stable_utf8_prefix_wide(const char *p, uint64_t n) {
  const stablemap &map = stable_chars();
  auto *b = reinterpret_cast<const uint8_t *>(p);
  uint64_t i = 0;
  for (;;) {
    i += stable_blocks_vbmi(p + i, n - i);
    uint64_t stop = n - i > 64 ? i + 64 : n;
    while (i < stop) {
      if (b[i] < 0x80) {
        ++i;
        continue;
      }
      uint64_t len = stable_utf8_char(b + i, n - i, map);
      if (len == 0) return i;
      i += len;
    }
    if (i >= n) return n;
  }
}

bool has_vbmi() { return __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vbmi"); }

uint64_t stable_utf8_prefix(const char *p, uint64_t n) {
  static const bool wide = has_vbmi();
  return wide ? stable_utf8_prefix_wide(p, n) : stable_utf8_prefix_sse2(p, n);
}

// Hands out input that needs no conversion straight from the read buffer, without copying it.
// Answers 0 when it did, -1 when the input must take the decoding road.
int refill_direct(encstream *s, uint64_t limit) {
  if (s->raw_count > 0) return -1;
  bool utf8 = false;
  if (s->converter != nullptr) {
    utf8 = fileio_converter_is_utf8(s->converter);
    if (!utf8 && !s->ascii_compatible) return -1;
    UErrorCode err = U_ZERO_ERROR;
    if (ucnv_toUCountPending(s->converter, &err) > 0) return -1;
  }
  if (s->read_pos >= s->read_end) return -1;
  uint64_t n = s->read_end - s->read_pos;
  if (n > limit) n = limit;
  const char *p = s->read_buffer + s->read_pos;
  if (s->converter != nullptr) {
    uint64_t ok = utf8 ? stable_utf8_prefix(p, n) : ascii_prefix(p, n);
    // The last character stays behind: a combining mark after it must reach the normaliser with it.
    if (ok > 0) --ok;
    while (ok > 0 && (static_cast<unsigned char>(p[ok]) & 0xC0) == 0x80) --ok;
    // A short run is left to the decoder, which also completes a sequence cut at the buffer's end.
    if (ok < 64) return -1;
    n = ok;
    // What the decoder held back ends where a stable character begins: hand it out first.
    if (s->held_units > 0) return decode(s, true) == 0 ? 0 : -1;
  }
  s->conv_cursor = const_cast<char *>(p);
  s->conv_count = n;
  s->conv_space = n;
  s->read_pos += n;
  return 0;
}

// A short rest at the read buffer's end (the character held back, or one cut by the buffer's
// end) is moved to the buffer's front and the next bytes are read after it, so that it goes out
// directly with them rather than through the decoder. 0 when bytes came, kEndOfInput when none
// did or the rest is not short, or a failure.
int read_after_rest(encstream *s) {
  constexpr uint64_t kShortRest = 256;
  uint64_t rest = s->read_end - s->read_pos;
  if (s->raw_count > 0 || s->held_units > 0 || rest == 0 || rest >= kShortRest ||
      s->read_capacity < 4 * kShortRest || s->read == nullptr)
    return kEndOfInput;
  std::memmove(s->read_buffer, s->read_buffer + s->read_pos, rest);
  s->read_pos = 0;
  s->read_end = rest;
  uint64_t got = s->read(s->read_buffer + rest, s->read_capacity - rest, s);
  if (s->has_error == nullptr || s->has_error(s)) {
    iodev_latch(s, ZRVERR_FILE_IO);
    s->read_pos = s->read_end = 0;
    return ZRVERR_FILE_IO;
  }
  s->read_end = rest + got;
  return got > 0 ? 0 : kEndOfInput;
}

// The end of input: 1235 when raw bytes are left undecoded; a sequence cut short, held inside the
// converter, is flushed out (it would otherwise vanish without a word).
int end_of_input(encstream *s) {
  if (s->raw_count > 0) return ZRVERR_ENCODING_CONVERSION;
  UErrorCode err = U_ZERO_ERROR;
  if (s->converter != nullptr && ucnv_toUCountPending(s->converter, &err) > 0) return decode(s, true, true);
  return kEndOfInput;
}

// Gathers and decodes; kEndOfInput at the end, 1235 when undecodable bytes are left there.
int refill(encstream *s, uint64_t limit) {
  s->line_next = nullptr;  // new text: the line feeds found ahead are stale
  if (s->read_pos >= s->read_end && s->raw_count == 0 && limit > 6) {
    uint64_t got = s->read ? s->read(s->read_buffer, s->read_capacity, s) : 0;
    if (s->has_error == nullptr || s->has_error(s)) {
      iodev_latch(s, ZRVERR_FILE_IO);
      s->read_pos = s->read_end = 0;
      return ZRVERR_FILE_IO;
    }
    s->read_pos = 0;
    s->read_end = got;
    if (got == 0) return s->held_units > 0 ? decode(s, true) : end_of_input(s);
  }
  if (limit > 6) {
    if (refill_direct(s, IODEV_CONVERTED_SIZE) == 0) return 0;
    int more = read_after_rest(s);
    if (more != 0 && more != kEndOfInput) return more;
    if (more == 0 && refill_direct(s, IODEV_CONVERTED_SIZE) == 0) return 0;
  }
  int status = gather(s, limit);
  if (status == kEndOfInput && s->held_units > 0) return decode(s, true);
  if (status == kEndOfInput) return end_of_input(s);
  if (status != 0) return status;
  return decode(s);
}

// Copies fewer than 16 bytes.
inline void copy_short(char *dst, const char *src, uint64_t n) {
  if (n >= 8) {
    uint64_t a, b;
    std::memcpy(&a, src, 8);
    std::memcpy(&b, src + n - 8, 8);
    std::memcpy(dst, &a, 8);
    std::memcpy(dst + n - 8, &b, 8);
  } else if (n >= 4) {
    uint32_t a, b;
    std::memcpy(&a, src, 4);
    std::memcpy(&b, src + n - 4, 4);
    std::memcpy(dst, &a, 4);
    std::memcpy(dst + n - 4, &b, 4);
  } else {
    for (uint64_t k = 0; k < n; ++k) dst[k] = src[k];
  }
}

// Copies src[0, n) to dst through the first byte equal to delim in one pass, 16 bytes at a
// time; answers the bytes copied (n when delim does not occur) and sets *found. Reads and writes
// stay inside [0, n): the last piece is the 16 bytes that end where the copy ends, written over
// bytes already copied.
inline uint64_t copy_through(char *dst, const char *src, uint64_t n, char delim, bool *found) {
  if (n < 16) {
    const void *hit = std::memchr(src, delim, n);
    uint64_t end = hit ? static_cast<uint64_t>(static_cast<const char *>(hit) - src) + 1 : n;
    copy_short(dst, src, end);
    *found = hit != nullptr;
    return end;
  }
  const __m128i d = _mm_set1_epi8(delim);
  uint64_t i = 0;
  for (; i + 16 <= n; i += 16) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src + i));
    unsigned m = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, d)));
    if (m) {
      uint64_t end = i + static_cast<uint64_t>(__builtin_ctz(m)) + 1;
      if (end >= 16)
        _mm_storeu_si128(reinterpret_cast<__m128i *>(dst + end - 16),
                         _mm_loadu_si128(reinterpret_cast<const __m128i *>(src + end - 16)));
      else
        copy_short(dst, src, end);
      *found = true;
      return end;
    }
    _mm_storeu_si128(reinterpret_cast<__m128i *>(dst + i), v);
  }
  uint64_t end = n;
  *found = false;
  if (i < n) {
    // The last 16 bytes, of which the first 16 - (n - i) were searched already.
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src + n - 16));
    unsigned m = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, d))) >> (16 - (n - i));
    if (m) {
      end = i + static_cast<uint64_t>(__builtin_ctz(m)) + 1;
      *found = true;
    }
    _mm_storeu_si128(reinterpret_cast<__m128i *>(dst + end - 16),
                     _mm_loadu_si128(reinterpret_cast<const __m128i *>(src + end - 16)));
  }
  return end;
}

void take(encstream *s, uint64_t n) {
  s->conv_cursor += n;
  s->conv_count -= n;
  s->conv_space -= n;
}

// ---- standard input: one character at a time, no read-ahead ----
int next_byte(encstream *s) {
  if (s->read_pos < s->read_end) return static_cast<unsigned char>(s->read_buffer[s->read_pos++]);
  return fgetc(s->file);
}

int stdin_end_status(encstream *s) { return ferror(s->file) ? ZRVERR_FILE_IO : ZRVERR_ENCODING_CONVERSION; }

// The next character of standard input: 0 with the code point (-1 at end), or a failure.
int stdin_codepoint(encstream *s, int *cp) {
  int b = next_byte(s);
  if (b == EOF) {
    *cp = -1;
    return ferror(s->file) ? ZRVERR_FILE_IO : 0;
  }
  if (s->converter == nullptr || (s->ascii_compatible && b < 128)) {
    *cp = b;
    return 0;
  }
  if (fileio_converter_is_utf8(s->converter)) {
    uint8_t bytes[4] = {static_cast<uint8_t>(b)};
    int32_t n = b < 0x80 ? 1 : b < 0xC2 ? 0 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : b < 0xF5 ? 4 : 0;
    if (n == 0) return ZRVERR_ENCODING_CONVERSION;
    for (int32_t i = 1; i < n; ++i) {
      int c = next_byte(s);
      if (c == EOF) return stdin_end_status(s);
      bytes[i] = static_cast<uint8_t>(c);
    }
    int32_t at = 0;
    UChar32 c;
    U8_NEXT(bytes, at, n, c);
    if (c < 0 || at != n) return ZRVERR_ENCODING_CONVERSION;
    *cp = c;
    return 0;
  }
  char bytes[8];
  int n = 0;
  bytes[n++] = static_cast<char>(b);
  // An incomplete character must fail the try rather than come back substituted.
  struct stopguard {
    UConverter *c;
    UConverterToUCallback old = nullptr;
    const void *ctx = nullptr;
    explicit stopguard(UConverter *conv) : c(conv) {
      UErrorCode e = U_ZERO_ERROR;
      ucnv_setToUCallBack(c, UCNV_TO_U_CALLBACK_STOP, nullptr, &old, &ctx, &e);
    }
    ~stopguard() {
      UErrorCode e = U_ZERO_ERROR;
      ucnv_setToUCallBack(c, old, ctx, nullptr, nullptr, &e);
    }
  } guard(s->converter);
  for (;;) {
    UChar units[18];
    UErrorCode err = U_ZERO_ERROR;
    ucnv_resetToUnicode(s->converter);
    int32_t len = ucnv_toUChars(s->converter, units, 18, bytes, n, &err);
    if (U_SUCCESS(err) && len > 0) {
      UChar norm[54];
      err = U_ZERO_ERROR;
      const UNormalizer2 *nfc = unorm2_getNFCInstance(&err);
      int32_t nl = U_SUCCESS(err) ? unorm2_normalize(nfc, units, len, norm, 54, &err) : 0;
      if (U_FAILURE(err) || nl <= 0) return ZRVERR_ENCODING_CONVERSION;
      UChar32 c;
      int32_t at = 0;
      U16_NEXT(norm, at, nl, c);
      *cp = c;
      return 0;
    }
    if (n == 8) return ZRVERR_ENCODING_CONVERSION;
    int c = next_byte(s);
    if (c == EOF) return stdin_end_status(s);
    bytes[n++] = static_cast<char>(c);
  }
}

// Drops the rest of the line after a failure.
void stdin_skip_line(encstream *s, int delimiter) {
  for (;;) {
    int b = next_byte(s);
    if (b == EOF || b == delimiter) return;
  }
}

int stdin_read_until(char *buffer, uint64_t size, uint64_t *length, encstream *s, int delimiter) {
  uint64_t n = 0;
  buffer[0] = '\0';
  int status = 0;
  while (n + 1 < size) {
    int cp;
    status = stdin_codepoint(s, &cp);
    if (status != 0) {
      stdin_skip_line(s, delimiter);
      break;
    }
    if (cp < 0) break;
    if (s->converter == nullptr) {
      buffer[n++] = static_cast<char>(cp);
    } else {
      char bytes[4];
      int32_t k = 0;
      UBool bad = false;
      U8_APPEND(reinterpret_cast<uint8_t *>(bytes), k, 4, cp, bad);
      // The character is kept whole or not at all.
      if (bad || n + static_cast<uint64_t>(k) + 1 > size) break;
      std::memcpy(buffer + n, bytes, static_cast<size_t>(k));
      n += static_cast<uint64_t>(k);
    }
    if (cp == delimiter) break;
  }
  buffer[n] = '\0';
  if (length) *length = n;
  iodev_latch(s, status);
  return status;
}

}  // namespace

namespace {


// The common case of a line read: the delimiter lies within the converted text at hand and the
// buffer has room for it. Whole 64-byte blocks are copied, so the buffer past the zero byte may
// change; there is no branch on the line's length, which would be mispredicted line after line.
// Answers false, with nothing taken, when the general road must be taken.
inline bool read_until_fast(char *buffer, uint64_t size, uint64_t *length, encstream *s, int delimiter) {
  uint64_t avail = s->conv_count;
  uint64_t scan = avail < size - 1 ? avail : size - 1;
  if (delimiter < 0 || size < 2 || scan < 64) return false;
  const char *src = s->conv_cursor;
  // Each line's search waits on the bytes it looks at: fetch the lines ahead early.
  __builtin_prefetch(src + 512);
  const __m128i d = _mm_set1_epi8(static_cast<char>(delimiter));
  for (uint64_t i = 0; i + 64 <= scan; i += 64) {
    uint64_t hit = iodev_equal_bits64(src + i, d);
    std::memcpy(buffer + i, src + i, 64);
    if (hit) {
      uint64_t n = i + static_cast<uint64_t>(__builtin_ctzll(hit)) + 1;
      buffer[n] = '\0';
      take(s, n);
      if (length) *length = n;
      return true;
    }
  }
  return false;
}

// Line reads over the line feeds found ahead. Finding where a line ends from where the last one
// ended chains every line's work onto the one before; the bits of a 64-byte block are found once
// and serve all the lines ending in it, and the next block's are found independently of them.
inline bool read_line_fast(char *buffer, uint64_t size, uint64_t *length, encstream *s) {
  const char *cur = s->conv_cursor;
  const char *limit = cur + s->conv_count;
  const char *base;
  uint64_t bits;
  if (cur == s->line_next && s->line_next != nullptr) {
    base = s->line_base;
    bits = s->line_bits;
  } else {
    if (s->conv_count < 64) return false;
    base = cur;
    bits = iodev_equal_bits64(cur, _mm_set1_epi8('\n'));
  }
  while (bits == 0) {
    base += 64;
    // Past the text at hand or a line longer than the buffer: the general road.
    if (limit - base < 64 || static_cast<uint64_t>(base - cur) >= size) {
      s->line_next = nullptr;
      return false;
    }
    bits = iodev_equal_bits64(base, _mm_set1_epi8('\n'));
  }
  const char *end = base + __builtin_ctzll(bits) + 1;
  uint64_t n = static_cast<uint64_t>(end - cur);
  if (n > size - 1 || size < 2) {
    s->line_next = nullptr;
    return false;
  }
  if (n <= 64 && size > 64 && limit - cur >= 64)
    std::memcpy(buffer, cur, 64);
  else
    std::memcpy(buffer, cur, n);
  buffer[n] = '\0';
  s->conv_cursor = const_cast<char *>(end);
  s->conv_count -= n;
  s->conv_space -= n;
  s->line_base = base;
  s->line_bits = bits & (bits - 1);
  s->line_next = end;
  if (length) *length = n;
  return true;
}

}  // namespace

int iodev_read_until(char *buffer, uint64_t size, uint64_t *length, encstream *s, int delimiter) {
  if (delimiter == '\n' ? read_line_fast(buffer, size, length, s) : read_until_fast(buffer, size, length, s, delimiter))
    return 0;
  if (size < 2) {
    if (length) *length = 0;
    if (size == 1) buffer[0] = '\0';
    return 0;
  }
  if (on_stdin(s)) return stdin_read_until(buffer, size, length, s, delimiter);
  uint64_t taken = 0;
  buffer[0] = '\0';
  int status = 0;
  for (;;) {
    if (s->conv_count > 0) {
      uint64_t room = size - 1 - taken;
      uint64_t avail = s->conv_count;
      uint64_t scan = room < avail ? room : avail;
      // With a delimiter the search and the copy are one pass over the converted text.
      uint64_t copied = 0;
      if (delimiter >= 0) {
        bool found = false;
        copied = copy_through(buffer + taken, s->conv_cursor, scan, static_cast<char>(delimiter), &found);
        if (found) {
          taken += copied;
          take(s, copied);
          buffer[taken] = '\0';
          break;
        }
      }
      if (room < avail) {
        uint64_t n = room;
        while (n > 0 && (static_cast<unsigned char>(s->conv_cursor[n]) & 0xC0) == 0x80) --n;
        // A character longer than the whole buffer is cut rather than never handed out.
        if (n == 0 && taken == 0) n = room;
        if (n > copied) std::memcpy(buffer + taken + copied, s->conv_cursor + copied, n - copied);
        taken += n;
        take(s, n);
        buffer[taken] = '\0';
        break;
      }
      if (avail > copied) std::memcpy(buffer + taken + copied, s->conv_cursor + copied, avail - copied);
      taken += avail;
      take(s, avail);
      buffer[taken] = '\0';
    }
    if (taken >= size - 1) break;
    int r = refill(s, IODEV_RAW_CHUNK);
    if (r == kEndOfInput) break;
    if (r != 0) {
      status = r;
      break;
    }
  }
  if (status == 0 && length) *length = taken;
  iodev_latch(s, status);
  return status;
}

uint64_t iodev_ascii_prefix(const char *p, uint64_t n, int wide) {
  if (wide < 0) return ascii_prefix(p, n);
  return wide > 0 && __builtin_cpu_supports("avx512bw") ? ascii_prefix_wide(p, n) : ascii_prefix_sse2(p, n);
}

uint64_t iodev_stable_utf8_prefix(const char *p, uint64_t n, int wide) {
  if (wide < 0) return stable_utf8_prefix(p, n);
  return wide > 0 && has_vbmi() ? stable_utf8_prefix_wide(p, n)
                                                        : stable_utf8_prefix_sse2(p, n);
}

int iodev_read_line_rest(char *buffer, uint64_t size, uint64_t *length, encstream *s) {
  if (read_line_fast(buffer, size, length, s)) return 0;
  return iodev_read_until(buffer, size, length, s, '\n');
}

namespace {
// The converter's substitution, counted: a malformed sequence still becomes U+FFFD.
void count_repair(const void *context, UConverterToUnicodeArgs *args, const char *units, int32_t length,
                  UConverterCallbackReason reason, UErrorCode *err) {
  if (reason <= UCNV_IRREGULAR) ++static_cast<encstream *>(const_cast<void *>(context))->repairs;
  UCNV_TO_U_CALLBACK_SUBSTITUTE(nullptr, args, units, length, reason, err);
}
}  // namespace

void iodev_count_repairs(encstream *s) {
  if (s == nullptr || s->converter == nullptr) return;
  UErrorCode err = U_ZERO_ERROR;
  ucnv_setToUCallBack(s->converter, count_repair, s, nullptr, nullptr, &err);
}

int iodev_line_was_repaired(const encstream *s, const char *line, uint64_t length) {
  if (s == nullptr || s->repairs == 0 || length < 3) return 0;
  return memmem(line, length, "\xef\xbf\xbd", 3) != nullptr ? 1 : 0;
}

int iodev_get_char(encstream *s, int *codepoint) {
  int status = 0;
  if (on_stdin(s)) {
    status = stdin_codepoint(s, codepoint);
    if (status != 0) *codepoint = -1;
    iodev_latch(s, status);
    return status;
  }
  while (s->conv_count == 0) {
    int r = refill(s, 6);
    if (r == kEndOfInput || r != 0) {
      *codepoint = -1;
      status = r == kEndOfInput ? 0 : r;
      iodev_latch(s, status);
      return status;
    }
  }
  auto *p = reinterpret_cast<const unsigned char *>(s->conv_cursor);
  unsigned b = p[0];
  uint64_t len = b >= 0xC0 && b <= 0xF4 ? (b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4) : 1;
  if (len > s->conv_count && s->converter == nullptr) {
    // A raw stream's sequence cut by the small refill: complete it from the following bytes.
    uint64_t have = s->conv_count;
    std::memmove(s->raw_chunk, s->conv_cursor, have);
    s->raw_count = have;
    s->conv_count = 0;
    int r = gather(s, len - have);
    if (r != 0 && r != kEndOfInput) {
      *codepoint = -1;
      iodev_latch(s, r);
      return r;
    }
    decode(s);
    p = reinterpret_cast<const unsigned char *>(s->conv_cursor);
  }
  // At the end of the input a lead byte without its continuation stands alone.
  if (len > s->conv_count) len = 1;
  int cp;
  if (len == 1) {
    cp = static_cast<int>(b);
  } else {
    cp = static_cast<int>(b & (len == 2 ? 0x1F : len == 3 ? 0x0F : 0x07));
    for (uint64_t i = 1; i < len; ++i) cp = (cp << 6) | (p[i] & 0x3F);
  }
  take(s, len);
  *codepoint = cp;
  return 0;
}
