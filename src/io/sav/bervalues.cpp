// BER value codecs: INTEGER values, single characters and texts as UTF8String.
#include <cstring>
#include <type_traits>

#include "io/sav/ber.h"
#include "io/sav/berintern.h"

using namespace beri;

namespace {

// Shortest two's-complement content of a signed value; returns the octet count.
template <class T> int integer_content(T value, unsigned char *out) {
  static_assert(std::is_signed_v<T>);
  constexpr int W = sizeof(T);
  auto v = static_cast<uint64_t>(static_cast<int64_t>(value));
  unsigned char full[W];
  for (int i = 0; i < W; ++i) full[i] = static_cast<unsigned char>(v >> (8 * (W - 1 - i)));
  int first = 0;
  while (W - first > 1 && ((full[first] == 0x00 && (full[first + 1] & 0x80) == 0) ||
                           (full[first] == 0xff && (full[first + 1] & 0x80) != 0)))
    ++first;
  std::memcpy(out, full + first, static_cast<size_t>(W - first));
  return W - first;
}

template <class T> int encode_integer(berwriter *w, T value) {
  unsigned char element[2 + 8];
  int n = integer_content(value, element + 2);
  element[0] = 0x02;
  element[1] = static_cast<unsigned char>(n);
  if (!append(w, element, 2 + n)) return BER_IOERROR;
  return hand_over(w);
}

template <class T> int decode_integer(berreader *r, int64_t limit, T *out) {
  static_assert(std::is_signed_v<T>);
  constexpr int64_t W = sizeof(T);
  int cls = 0, constructed = 0;
  uint32_t tag = 0;
  int64_t end = 0;
  int st = ber_read_header(r, limit, &cls, &constructed, &tag, &end);
  if (st != BER_OK) return st;
  if (cls != BER_CLASS_UNIVERSAL || constructed || tag != BER_TAG_INTEGER) return BER_WRONGTAG;
  if (end == -1) return BER_WRONGTAG;  // a primitive value needs a definite length
  // The content is taken from the buffer: it must lie there whole (the encoders write at most 9
  // octets, far below the unit that the refill keeps unread).
  if (end > r->base + r->fill) return BER_SHORTDATA;
  int64_t n = end - (r->base + r->pos);
  const unsigned char *c = r->buffer + r->pos;
  unsigned char v[W];
  std::memset(v, n > 0 && (c[0] & 0x80) ? 0xff : 0x00, sizeof(v));
  int result = BER_OK;
  for (int64_t i = 0; i < n; ++i) {
    int64_t remaining = n - i;
    if (remaining > W) {
      if (c[i] != 0) result = BER_BADVALUE;
    } else {
      v[W - remaining] = c[i];
    }
  }
  r->pos += n;
  uint64_t u = 0;
  for (int64_t i = 0; i < W; ++i) u = (u << 8) | v[i];
  *out = static_cast<T>(static_cast<std::make_unsigned_t<T>>(u));
  return result;
}

// One text element (tagged as asked) into buffer of size bytes. *stored receives the bytes
// copied; *cut is set when the text did not fit. Segments of a constructed text are decoded in
// turn into the remaining space.
int decode_text(berreader *r, int64_t limit, int cls, uint32_t tag, int64_t size, char *buffer, int nest,
                int64_t *stored, bool *cut) {
  *stored = 0;
  *cut = false;
  if (nest > MAX_NEST || size < 1) return BER_BADVALUE;
  int c = 0, constructed = 0;
  uint32_t t = 0;
  int64_t end = 0;
  int st = ber_read_header(r, limit, &c, &constructed, &t, &end);
  if (st != BER_OK) return st;
  if (c != cls || t != tag) return BER_WRONGTAG;
  buffer[0] = '\0';
  if (!constructed) {
    if (end == -1) return BER_WRONGTAG;  // no usable length
    int64_t length = end - (r->base + r->pos);
    int64_t copy = length < size ? length : size - 1;
    int64_t done = 0;
    while (done < copy) {
      if (!r->eof && r->fill - r->pos < BER_UNIT) {
        compact(r);
        if ((st = read_unit(r)) != BER_OK) return st;
      }
      int64_t piece = copy - done < BER_UNIT ? copy - done : BER_UNIT;
      if (r->fill - r->pos < piece) return BER_SHORTDATA;
      std::memcpy(buffer + done, r->buffer + r->pos, static_cast<size_t>(piece));
      r->pos += piece;
      done += piece;
    }
    buffer[done] = '\0';
    *stored = done;
    *cut = copy < length;
    st = ber_skip_to(r, end);
    return st != BER_OK ? st : (*cut ? BER_BADVALUE : BER_OK);
  }
  int64_t out = 0;
  for (;;) {
    int sc = 0, scons = 0;
    uint32_t stag = 0;
    int64_t slength = 0;
    if (end == -1 || r->base + r->pos < end) {
      if ((st = ber_peek_header(r, end, &sc, &scons, &stag, &slength)) != BER_OK) return st;
    }
    if (sc == 0 && stag == 0) break;
    int64_t got = 0;
    bool segcut = false;
    st = decode_text(r, end, cls, tag, size - out, buffer + out, nest + 1, &got, &segcut);
    out += got;
    if (st == BER_BADVALUE && segcut) {
      *cut = true;
      break;
    }
    if (st == BER_NOMORE) return BER_TOOFEW;
    if (st != BER_OK) return st;
  }
  *stored = out;
  st = ber_skip_to(r, end);
  return st != BER_OK ? st : (*cut ? BER_BADVALUE : BER_OK);
}

}  // namespace

int ber_encode_int_integer(berwriter *w, int32_t value) { return encode_integer(w, value); }
int ber_encode_long_integer(berwriter *w, int64_t value) { return encode_integer(w, value); }
int ber_decode_int_integer(berreader *r, int64_t limit, int32_t *out) { return decode_integer(r, limit, out); }
int ber_decode_long_integer(berreader *r, int64_t limit, int64_t *out) { return decode_integer(r, limit, out); }

int ber_encode_char_utf8string(berwriter *w, char c) {
  const unsigned char element[3] = {0x0c, 0x01, static_cast<unsigned char>(c)};
  if (!append(w, element, 3)) return BER_IOERROR;
  return hand_over(w);
}

int ber_decode_char_utf8string(berreader *r, int64_t limit, char *out) {
  int cls = 0, constructed = 0;
  uint32_t tag = 0;
  int64_t end = 0;
  int st = ber_read_header(r, limit, &cls, &constructed, &tag, &end);
  if (st != BER_OK) return st;
  if (cls != BER_CLASS_UNIVERSAL || constructed || tag != BER_TAG_UTF8STRING) return BER_WRONGTAG;
  char c = 0;
  bool content = end == -1 || end > r->base + r->pos;
  if (content && r->pos < r->fill) c = static_cast<char>(r->buffer[r->pos]);
  if ((st = ber_skip_to(r, end)) != BER_OK) return st;
  *out = c;
  return BER_OK;
}

int ber_decode_string_tagged(berreader *r, int64_t limit, int cls, uint32_t tag, int64_t size, char *buffer) {
  int64_t stored = 0;
  bool cut = false;
  return decode_text(r, limit, cls, tag, size, buffer, 0, &stored, &cut);
}

int ber_encode_string_utf8string_seq(berwriter *w, uint64_t n, const char *const *texts) {
  int64_t start = 0;
  int st = ber_open_constructed(w, BER_CLASS_UNIVERSAL, BER_TAG_SEQUENCE, &start);
  if (st != BER_OK) return st;
  for (uint64_t i = 0; i < n; ++i) {
    const char *text = texts[i];
    auto length = static_cast<int64_t>(std::strlen(text));
    unsigned char head[1 + 9];
    head[0] = 0x0c;
    int h = 1 + put_length(head + 1, static_cast<uint64_t>(length));
    if (!append(w, head, h)) return BER_IOERROR;
    // Long texts go in pieces of one unit, each after a hand-over check, so the buffer never
    // overflows.
    for (int64_t done = 0; done < length;) {
      if ((st = hand_over(w)) != BER_OK) return st;
      int64_t piece = length - done < BER_UNIT ? length - done : BER_UNIT;
      if (!append(w, text + done, piece)) return BER_IOERROR;
      done += piece;
    }
    if ((st = hand_over(w)) != BER_OK) return st;
  }
  return ber_close_constructed(w, start);
}

int ber_decode_string_utf8string_seq(berreader *r, int64_t limit, uint64_t n, char **slots, int64_t size,
                                     char *storage, int64_t *filled) {
  if (filled != nullptr) *filled = 0;
  int cls = 0, constructed = 0;
  uint32_t tag = 0;
  int64_t end = 0;
  int st = ber_read_header(r, limit, &cls, &constructed, &tag, &end);
  if (st != BER_OK) return st;
  if (cls != BER_CLASS_UNIVERSAL || !constructed || tag != BER_TAG_SEQUENCE) return BER_WRONGTAG;
  int64_t itemlimit = end != -1 && (limit == -1 || end < limit) ? end : limit;
  int64_t offset = 0, left = size;
  for (uint64_t i = 0; i < n; ++i) {
    if (left <= 0) {
      for (uint64_t j = i; j < n; ++j) slots[j] = nullptr;
      break;
    }
    slots[i] = storage + offset;
    int64_t got = 0;
    bool cut = false;
    st = decode_text(r, itemlimit, BER_CLASS_UNIVERSAL, BER_TAG_UTF8STRING, left, storage + offset, 0, &got, &cut);
    if (st == BER_NOMORE) return BER_TOOFEW;
    if (st != BER_OK && !(st == BER_BADVALUE && cut)) return st;
    offset += got + 1;
    left -= got + 1;
    if (filled != nullptr) *filled = offset;
  }
  return ber_skip_to(r, end);
}
