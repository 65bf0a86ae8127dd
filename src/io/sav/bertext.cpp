// BER text codecs: characters, character arrays, texts and text arrays as UTF8String, the bytes
// carried unchanged.
#include <cstring>

#include "io/sav/ber.h"
#include "io/sav/berintern.h"

using namespace beri;

namespace {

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

namespace {

int encode_char(berwriter *w, int cls, uint32_t tag, char c) {
  unsigned char octet = static_cast<unsigned char>(c);
  if (!append_head(w, cls, tag, 1) || !append(w, &octet, 1)) return BER_IOERROR;
  return hand_over(w);
}

int decode_char(berreader *r, int64_t limit, int cls, uint32_t tag, char *out) {
  int c = 0, constructed = 0;
  uint32_t t = 0;
  int64_t end = 0;
  int st = ber_read_header(r, limit, &c, &constructed, &t, &end);
  if (st != BER_OK) return st;
  if (c != cls || constructed || t != tag) return BER_WRONGTAG;
  // A primitive element without a length has no content to take.
  if (end == -1) return BER_WRONGTAG;
  char ch = 0;
  if (end > r->base + r->pos && r->pos < r->fill) ch = static_cast<char>(r->buffer[r->pos]);
  if ((st = ber_skip_to(r, end)) != BER_OK) return st;
  *out = ch;
  return BER_OK;
}

int enc_item(berwriter *w, char c) { return encode_char(w, BER_CLASS_UNIVERSAL, BER_TAG_UTF8STRING, c); }
int dec_item(berreader *r, int64_t limit, char *c) {
  return decode_char(r, limit, BER_CLASS_UNIVERSAL, BER_TAG_UTF8STRING, c);
}

int encode_chars(berwriter *w, int cls, uint32_t tag, uint64_t n, const char *chars) {
  return encode_items(w, cls, tag, n, chars, enc_item);
}

int decode_chars(berreader *r, int64_t limit, int cls, uint32_t tag, uint64_t n, char *chars) {
  return decode_items(r, limit, cls, tag, n, chars, dec_item);
}

int encode_text(berwriter *w, int cls, uint32_t tag, const char *text) {
  auto length = static_cast<int64_t>(std::strlen(text));
  if (!append_head(w, cls, tag, static_cast<uint64_t>(length))) return BER_IOERROR;
  // Long texts go in pieces of one unit, each after a hand-over check, so the buffer never
  // overflows.
  int st = BER_OK;
  for (int64_t done = 0; done < length;) {
    if ((st = hand_over(w)) != BER_OK) return st;
    int64_t piece = length - done < BER_UNIT ? length - done : BER_UNIT;
    if (!append(w, text + done, piece)) return BER_IOERROR;
    done += piece;
  }
  return hand_over(w);
}

int encode_texts(berwriter *w, int cls, uint32_t tag, uint64_t n, const char *const *texts) {
  int64_t start = 0;
  int st = ber_open_constructed(w, cls, tag, &start);
  if (st != BER_OK) return st;
  for (uint64_t i = 0; i < n; ++i)
    if ((st = encode_text(w, BER_CLASS_UNIVERSAL, BER_TAG_UTF8STRING, texts[i])) != BER_OK) return st;
  return ber_close_constructed(w, start);
}

int decode_texts(berreader *r, int64_t limit, int cls, uint32_t tag, uint64_t n, char **slots, int64_t size,
                 char *storage, int64_t *filled) {
  if (filled != nullptr) *filled = 0;
  int64_t end = 0;
  int st = read_array_head(r, limit, cls, tag, &end);
  if (st != BER_OK) return st;
  int64_t itemlimit = item_limit(end, limit);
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

}  // namespace

int ber_encode_char_utf8string(berwriter *w, char c) {
  return encode_char(w, BER_CLASS_UNIVERSAL, BER_TAG_UTF8STRING, c);
}
int ber_encode_char_tagged(berwriter *w, int cls, uint32_t tag, char c) { return encode_char(w, cls, tag, c); }
int ber_decode_char_utf8string(berreader *r, int64_t limit, char *out) {
  return decode_char(r, limit, BER_CLASS_UNIVERSAL, BER_TAG_UTF8STRING, out);
}
int ber_decode_char_tagged(berreader *r, int64_t limit, int cls, uint32_t tag, char *out) {
  return decode_char(r, limit, cls, tag, out);
}
int ber_encode_char_utf8string_seq(berwriter *w, uint64_t n, const char *chars) {
  return encode_chars(w, BER_CLASS_UNIVERSAL, BER_TAG_SEQUENCE, n, chars);
}
int ber_encode_char_utf8string_seq_tagged(berwriter *w, int cls, uint32_t tag, uint64_t n, const char *chars) {
  return encode_chars(w, cls, tag, n, chars);
}
int ber_decode_char_utf8string_seq(berreader *r, int64_t limit, uint64_t n, char *chars) {
  return decode_chars(r, limit, BER_CLASS_UNIVERSAL, BER_TAG_SEQUENCE, n, chars);
}
int ber_decode_char_utf8string_seq_tagged(berreader *r, int64_t limit, int cls, uint32_t tag, uint64_t n,
                                          char *chars) {
  return decode_chars(r, limit, cls, tag, n, chars);
}
int ber_encode_string_utf8string(berwriter *w, const char *text) {
  return encode_text(w, BER_CLASS_UNIVERSAL, BER_TAG_UTF8STRING, text);
}
int ber_encode_string_tagged(berwriter *w, int cls, uint32_t tag, const char *text) {
  return encode_text(w, cls, tag, text);
}
int ber_decode_string_utf8string(berreader *r, int64_t limit, int64_t size, char *buffer) {
  return ber_decode_string_tagged(r, limit, BER_CLASS_UNIVERSAL, BER_TAG_UTF8STRING, size, buffer);
}
int ber_encode_string_utf8string_seq(berwriter *w, uint64_t n, const char *const *texts) {
  return encode_texts(w, BER_CLASS_UNIVERSAL, BER_TAG_SEQUENCE, n, texts);
}
int ber_encode_string_utf8string_seq_tagged(berwriter *w, int cls, uint32_t tag, uint64_t n,
                                            const char *const *texts) {
  return encode_texts(w, cls, tag, n, texts);
}
int ber_decode_string_utf8string_seq(berreader *r, int64_t limit, uint64_t n, char **slots, int64_t size,
                                     char *storage, int64_t *filled) {
  return decode_texts(r, limit, BER_CLASS_UNIVERSAL, BER_TAG_SEQUENCE, n, slots, size, storage, filled);
}
int ber_decode_string_utf8string_seq_tagged(berreader *r, int64_t limit, int cls, uint32_t tag, uint64_t n,
                                            char **slots, int64_t size, char *storage, int64_t *filled) {
  return decode_texts(r, limit, cls, tag, n, slots, size, storage, filled);
}

int ber_decode_string_tagged(berreader *r, int64_t limit, int cls, uint32_t tag, int64_t size, char *buffer) {
  int64_t stored = 0;
  bool cut = false;
  return decode_text(r, limit, cls, tag, size, buffer, 0, &stored, &cut);
}

