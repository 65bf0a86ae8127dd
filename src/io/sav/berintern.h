// Buffer rules shared by the BER framing and value codecs: appending with the hand-over of whole
// units on the writer side, refilling and header parsing on the reader side.
#pragma once

#include <cstring>

#include "io/sav/ber.h"

namespace beri {

constexpr int MAX_NEST = BER_MAX_NEST;

// Appends n bytes; the callers keep within the headroom above the hand-over threshold, so a
// refusal only guards against misuse.
inline bool append(berwriter *w, const void *bytes, int64_t n) {
  if (n < 0 || w->buffered + n > BER_WRITE_BUFFER) return false;
  std::memcpy(w->buffer + w->buffered, bytes, static_cast<size_t>(n));
  w->buffered += n;
  return true;
}

// Hands one unit to the write function when two or more are buffered.
int hand_over(berwriter *w);

// Identifier octets (at most 6) into out; returns their number.
int put_identifier(unsigned char *out, int cls, int constructed, uint32_t tag);
// Definite length octets (at most 9) into out; returns their number.
int put_length(unsigned char *out, uint64_t length);

// Moves the unread bytes to the front of the buffer.
void compact(berreader *r);
// Reads one unit behind the buffered bytes.
int read_unit(berreader *r);
// Before an identifier: a unit is read when fewer than one is unread; two bytes must be there.
int refill_head(berreader *r);
// After a header: one more unit when fewer than one is unread.
int refill_tail(berreader *r);

struct header {
  int cls;
  int constructed;
  uint32_t tag;
  int64_t length;  // -1 indefinite
  int64_t octets;  // identifier and length octets
};
// Parses the header at the read position without consuming it and without reading beyond the
// buffered bytes.
int parse_header(const berreader *r, header *h);

// Appends the identifier of a primitive element and its definite length octets.
inline bool append_head(berwriter *w, int cls, uint32_t tag, uint64_t length) {
  unsigned char head[16];
  int n = put_identifier(head, cls, 0, tag);
  n += put_length(head + n, length);
  return append(w, head, n);
}

// Reads the header of a primitive element of the given class and tag whose content lies whole in
// the buffer (values of a few octets): *content points at it, *n is its length. The read position
// stands on the content afterwards.
inline int read_small_primitive(berreader *r, int64_t limit, int cls, uint32_t tag, int64_t *end) {
  int c = 0, constructed = 0;
  uint32_t t = 0;
  int st = ber_read_header(r, limit, &c, &constructed, &t, end);
  if (st != BER_OK) return st;
  if (c != cls || t != tag || constructed) return BER_WRONGTAG;
  // A primitive value needs a definite length; one longer than the buffer holds is no value the
  // codec writes.
  if (*end == -1) return BER_WRONGTAG;
  if (*end > r->base + r->fill) return BER_BADVALUE;
  return BER_OK;
}

// The limit for the items of an array element: its own end when definite and inside the caller's
// limit, else the caller's limit.
inline int64_t item_limit(int64_t end, int64_t limit) {
  return end != -1 && (limit == -1 || end < limit) ? end : limit;
}

// Opens an array element: a constructed element of the given class and tag.
inline int read_array_head(berreader *r, int64_t limit, int cls, uint32_t tag, int64_t *end) {
  int c = 0, constructed = 0;
  uint32_t t = 0;
  int st = ber_read_header(r, limit, &c, &constructed, &t, end);
  if (st != BER_OK) return st;
  return c == cls && t == tag && constructed ? BER_OK : BER_WRONGTAG;
}

// Arrays: one element per value, by the item codec, under a constructed element of the caller's
// class and tag. Decoding reads n items and passes over further ones.
template <class T, class Enc>
inline int encode_items(berwriter *w, int cls, uint32_t tag, uint64_t n, const T *values, Enc enc) {
  int64_t start = 0;
  int st = ber_open_constructed(w, cls, tag, &start);
  if (st != BER_OK) return st;
  for (uint64_t i = 0; i < n; ++i)
    if ((st = enc(w, values[i])) != BER_OK) return st;
  return ber_close_constructed(w, start);
}

template <class T, class Dec>
inline int decode_items(berreader *r, int64_t limit, int cls, uint32_t tag, uint64_t n, T *values, Dec dec) {
  int64_t end = 0;
  int st = read_array_head(r, limit, cls, tag, &end);
  if (st != BER_OK) return st;
  int64_t items = item_limit(end, limit);
  int bad = BER_OK;
  for (uint64_t i = 0; i < n; ++i) {
    st = dec(r, items, &values[i]);
    if (st == BER_NOMORE) return BER_TOOFEW;
    if (st == BER_BADVALUE) {
      bad = st;  // the item is left or stored as its codec says; the caller learns it at the end
      continue;
    }
    if (st != BER_OK) return st;
  }
  st = ber_skip_to(r, end);
  return st != BER_OK ? st : bad;
}

}  // namespace beri
