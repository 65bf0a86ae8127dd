// Text input: raw bytes are gathered in the raw chunk, decoded to UTF-16, normalised to NFC and
// encoded as UTF-8 into the converted buffer, from which characters, tokens and lines are taken.
#include <unicode/unorm2.h>
#include <unicode/ustring.h>
#include <unicode/utf8.h>

#include <cstring>

#include "io/stream/stream.h"

namespace {

constexpr int kEndOfInput = 1;  // refill result: nothing more to decode

bool on_stdin(const encstream *s) {
  return s->compression_kind == IODEV_COMP_NONE &&
         (s->source_kind == IODEV_SRC_NAMED || s->source_kind == IODEV_SRC_FILE) && s->file == stdin;
}

bool has_high_byte(const char *p, uint64_t n) {
  for (uint64_t i = 0; i < n; ++i)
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
        iodev_latch(s, 1426);
        s->read_pos = s->read_end = 0;
        return 1426;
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

// Decodes the raw chunk into the converted buffer.
int decode(encstream *s) {
  bool plain = s->converter == nullptr;
  if (!plain && s->ascii_compatible && !has_high_byte(s->raw_chunk, s->raw_count)) {
    UErrorCode err = U_ZERO_ERROR;
    plain = ucnv_toUCountPending(s->converter, &err) <= 0;
  }
  if (plain) {
    std::memcpy(s->conv_buffer, s->raw_chunk, s->raw_count);
    s->conv_cursor = s->conv_buffer;
    s->conv_count = s->raw_count;
    s->conv_space = IODEV_CONVERTED_SIZE;
    s->raw_count = 0;
    return 0;
  }
  if (s->at_end == nullptr) {
    iodev_latch(s, 1426);
    return 1235;
  }
  UErrorCode err = U_ZERO_ERROR;
  UChar *target = s->utf16_buffer;
  const char *source = s->raw_chunk;
  ucnv_toUnicode(s->converter, &target, s->utf16_buffer + IODEV_UTF16_UNITS / 2, &source,
                 s->raw_chunk + s->raw_count, nullptr, false, &err);
  if (U_FAILURE(err) && err != U_BUFFER_OVERFLOW_ERROR) return 1235;
  int32_t units = static_cast<int32_t>(target - s->utf16_buffer);
  err = U_ZERO_ERROR;
  const UNormalizer2 *nfc = unorm2_getNFCInstance(&err);
  if (U_FAILURE(err)) return 1235;
  int32_t norm = unorm2_normalize(nfc, s->utf16_buffer, units, s->norm_buffer, IODEV_NORM_UNITS / 2, &err);
  if (U_FAILURE(err)) return 1235;
  uint64_t used = static_cast<uint64_t>(source - s->raw_chunk);
  std::memmove(s->raw_chunk, s->raw_chunk + used, s->raw_count - used);
  s->raw_count -= used;
  int32_t len = 0;
  err = U_ZERO_ERROR;
  u_strToUTF8(s->conv_buffer, static_cast<int32_t>(IODEV_CONVERTED_SIZE), &len, s->norm_buffer, norm, &err);
  if (U_FAILURE(err)) return 1235;
  s->conv_cursor = s->conv_buffer;
  s->conv_count = strnlen(s->conv_buffer, static_cast<size_t>(len));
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

// From i on, the index of the first byte of p[0, n) above 127 (n when there is none).
inline uint64_t ascii_run(const char *p, uint64_t i, uint64_t n) {
  for (; i + 8 <= n; i += 8) {
    uint64_t w;
    std::memcpy(&w, p + i, 8);
    uint64_t high = w & 0x8080808080808080ull;
    if (high) return i + (static_cast<uint64_t>(__builtin_ctzll(high)) >> 3);
  }
  while (i < n && static_cast<unsigned char>(p[i]) < 0x80) ++i;
  return i;
}

// Length of the ASCII prefix of p[0, n).
uint64_t ascii_prefix(const char *p, uint64_t n) {
  uint64_t i = 0;
  // Four words at a time while no high bit shows, then word by word to find where it is.
  for (; i + 32 <= n; i += 32) {
    uint64_t w[4];
    std::memcpy(w, p + i, 32);
    if ((w[0] | w[1] | w[2] | w[3]) & 0x8080808080808080ull) break;
  }
  return ascii_run(p, i, n);
}

// Length of the prefix of p[0, n) made of whole, well-formed UTF-8 characters that are stable
// under NFC, where ICU's decoding and normalisation would hand back the same bytes.
uint64_t stable_utf8_prefix(const char *p, uint64_t n) {
  const stablemap &map = stable_chars();
  auto *b = reinterpret_cast<const uint8_t *>(p);
  uint64_t i = 0;
  while (i < n) {
    if (b[i] < 0x80) {
      i = ascii_run(p, i + 1, n);
      continue;
    }
    // Two- and three-byte forms inline (strict: no overlong forms, no surrogates); the rest
    // goes to the decoder.
    uint32_t c;
    if (b[i] >= 0xC2 && b[i] <= 0xDF && i + 1 < n && (b[i + 1] & 0xC0) == 0x80) {
      c = ((b[i] & 0x1Fu) << 6) | (b[i + 1] & 0x3Fu);
      if (!(c < 0x300 && map.latin_stable()) && !map.stable(c)) break;
      i += 2;
    } else if (b[i] >= 0xE0 && b[i] <= 0xEF && i + 2 < n && (b[i + 1] & 0xC0) == 0x80 && (b[i + 2] & 0xC0) == 0x80) {
      c = ((b[i] & 0x0Fu) << 12) | ((b[i + 1] & 0x3Fu) << 6) | (b[i + 2] & 0x3Fu);
      if (c < 0x800 || U_IS_SURROGATE(c) || !map.stable(c)) break;
      i += 3;
    } else {
      break;
    }
  }
  return i;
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
  }
  s->conv_cursor = const_cast<char *>(p);
  s->conv_count = n;
  s->conv_space = n;
  s->read_pos += n;
  return 0;
}

// Gathers and decodes; kEndOfInput at the end, 1235 when undecodable bytes are left there.
int refill(encstream *s, uint64_t limit) {
  if (s->read_pos >= s->read_end && s->raw_count == 0 && limit > 6) {
    uint64_t got = s->read ? s->read(s->read_buffer, s->read_capacity, s) : 0;
    if (s->has_error == nullptr || s->has_error(s)) {
      iodev_latch(s, 1426);
      s->read_pos = s->read_end = 0;
      return 1426;
    }
    s->read_pos = 0;
    s->read_end = got;
    if (got == 0) return kEndOfInput;
  }
  if (limit > 6 && refill_direct(s, IODEV_CONVERTED_SIZE) == 0) return 0;
  int status = gather(s, limit);
  if (status == kEndOfInput) return s->raw_count > 0 ? 1235 : kEndOfInput;
  if (status != 0) return status;
  return decode(s);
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

int stdin_end_status(encstream *s) { return ferror(s->file) ? 1426 : 1235; }

// The next character of standard input: 0 with the code point (-1 at end), or a failure.
int stdin_codepoint(encstream *s, int *cp) {
  int b = next_byte(s);
  if (b == EOF) {
    *cp = -1;
    return ferror(s->file) ? 1426 : 0;
  }
  if (s->converter == nullptr || (s->ascii_compatible && b < 128)) {
    *cp = b;
    return 0;
  }
  if (fileio_converter_is_utf8(s->converter)) {
    uint8_t bytes[4] = {static_cast<uint8_t>(b)};
    int32_t n = b < 0x80 ? 1 : b < 0xC2 ? 0 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : b < 0xF5 ? 4 : 0;
    if (n == 0) return 1235;
    for (int32_t i = 1; i < n; ++i) {
      int c = next_byte(s);
      if (c == EOF) return stdin_end_status(s);
      bytes[i] = static_cast<uint8_t>(c);
    }
    int32_t at = 0;
    UChar32 c;
    U8_NEXT(bytes, at, n, c);
    if (c < 0 || at != n) return 1235;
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
      if (U_FAILURE(err) || nl <= 0) return 1235;
      UChar32 c;
      int32_t at = 0;
      U16_NEXT(norm, at, nl, c);
      *cp = c;
      return 0;
    }
    if (n == 8) return 1235;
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

int iodev_read_until(char *buffer, uint64_t size, uint64_t *length, encstream *s, int delimiter) {
  if (size < 2) {
    if (length) *length = 0;
    if (size == 1) buffer[0] = '\0';
    return 0;
  }
  // The common case first: the whole piece is already converted. (Standard input never keeps
  // converted text, so it cannot take this road.)
  if (s->conv_count > 0 && delimiter >= 0) {
    uint64_t scan = s->conv_count < size - 1 ? s->conv_count : size - 1;
    const void *hit = std::memchr(s->conv_cursor, delimiter, scan);
    if (hit != nullptr) {
      uint64_t n = static_cast<uint64_t>(static_cast<const char *>(hit) - s->conv_cursor) + 1;
      std::memcpy(buffer, s->conv_cursor, n);
      buffer[n] = '\0';
      take(s, n);
      if (length) *length = n;
      return 0;
    }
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
      const void *hit = delimiter >= 0 ? std::memchr(s->conv_cursor, delimiter, scan) : nullptr;
      if (hit != nullptr) {
        uint64_t n = static_cast<uint64_t>(static_cast<const char *>(hit) - s->conv_cursor) + 1;
        std::memcpy(buffer + taken, s->conv_cursor, n);
        taken += n;
        take(s, n);
        buffer[taken] = '\0';
        break;
      }
      if (room < avail) {
        uint64_t n = room;
        while (n > 0 && (static_cast<unsigned char>(s->conv_cursor[n]) & 0xC0) == 0x80) --n;
        // A character longer than the whole buffer is cut rather than never handed out.
        if (n == 0 && taken == 0) n = room;
        std::memcpy(buffer + taken, s->conv_cursor, n);
        taken += n;
        take(s, n);
        buffer[taken] = '\0';
        break;
      }
      std::memcpy(buffer + taken, s->conv_cursor, avail);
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

int iodev_read_line(char *buffer, uint64_t size, uint64_t *length, encstream *s) {
  return iodev_read_until(buffer, size, length, s, '\n');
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
