// BER streams and element framing.
#include "io/sav/ber.h"

#include <cstdlib>
#include <cstring>

#include "io/sav/berintern.h"

namespace beri {

int hand_over(berwriter *w) {
  if (w->buffered < 2 * BER_UNIT) return BER_OK;
  int error = 0;
  w->write(w->buffer, 1, static_cast<size_t>(BER_UNIT), w->user, &error);
  if (error != 0) return BER_IOERROR;
  w->written += BER_UNIT;
  w->buffered -= BER_UNIT;
  std::memmove(w->buffer, w->buffer + BER_UNIT, static_cast<size_t>(w->buffered));
  return BER_OK;
}

int put_identifier(unsigned char *out, int cls, int constructed, uint32_t tag) {
  unsigned char first = static_cast<unsigned char>((cls & 3) << 6 | (constructed ? 0x20 : 0));
  if (tag <= 30) {
    out[0] = static_cast<unsigned char>(first | tag);
    return 1;
  }
  out[0] = static_cast<unsigned char>(first | 0x1f);
  int digits = 1;
  for (uint32_t t = tag >> 7; t != 0; t >>= 7) ++digits;
  for (int i = digits; i >= 1; --i) {
    unsigned char d = static_cast<unsigned char>((tag >> (7 * (digits - i))) & 0x7f);
    out[i] = static_cast<unsigned char>(i == digits ? d : (d | 0x80));
  }
  return 1 + digits;
}

int put_length(unsigned char *out, uint64_t length) {
  if (length < 128) {
    out[0] = static_cast<unsigned char>(length);
    return 1;
  }
  int k = 0;
  for (uint64_t l = length; l != 0; l >>= 8) ++k;
  out[0] = static_cast<unsigned char>(0x80 + k);
  for (int i = 0; i < k; ++i) out[1 + i] = static_cast<unsigned char>(length >> (8 * (k - 1 - i)));
  return 1 + k;
}

void compact(berreader *r) {
  if (r->pos == 0) return;
  std::memmove(r->buffer, r->buffer + r->pos, static_cast<size_t>(r->fill - r->pos));
  r->base += r->pos;
  r->fill -= r->pos;
  r->pos = 0;
}

int read_unit(berreader *r) {
  int error = 0, eof = 0;
  size_t room = static_cast<size_t>(BER_READ_BUFFER - r->fill);
  size_t want = room < static_cast<size_t>(BER_UNIT) ? room : static_cast<size_t>(BER_UNIT);
  size_t got = r->read(r->buffer + r->fill, 1, want, r->user, &error, &eof);
  if (error != 0) return BER_IOERROR;
  if (eof != 0) r->eof = 1;
  r->fill += static_cast<int64_t>(got < want ? got : want);
  return BER_OK;
}

int refill_head(berreader *r) {
  if (!r->eof && r->fill - r->pos < BER_UNIT) {
    compact(r);
    int st = read_unit(r);
    if (st != BER_OK) return st;
  }
  return r->fill - r->pos >= 2 ? BER_OK : BER_SHORTDATA;
}

int refill_tail(berreader *r) {
  if (r->eof || r->fill - r->pos >= BER_UNIT) return BER_OK;
  compact(r);
  return read_unit(r);
}

int parse_header(const berreader *r, header *h) {
  int64_t at = r->pos;
  if (at >= r->fill) return BER_SHORTDATA;
  unsigned char id = r->buffer[at++];
  h->cls = id >> 6;
  h->constructed = (id & 0x20) >> 5;
  h->tag = id & 0x1f;
  if (h->tag == 31) {
    h->tag = 0;  // the digits that follow are the whole number
    for (;;) {
      if (at >= r->fill) return BER_SHORTDATA;
      unsigned char d = r->buffer[at++];
      // A number beyond 32 bits would wrap and pass for another tag.
      if ((h->tag >> 25) != 0) return BER_BADVALUE;
      h->tag = (h->tag << 7) | (d & 0x7f);
      if ((d & 0x80) == 0) break;
    }
  }
  if (at >= r->fill) return BER_SHORTDATA;
  unsigned char x = r->buffer[at++];
  if (x == 0x80) {
    h->length = -1;
  } else if (x < 0x80) {
    h->length = x;
  } else {
    int k = x & 0x7f;
    // More octets than a 64-bit length has would wrap; they are never written.
    if (k > 8) return BER_BADVALUE;
    if (r->fill - at < k) return BER_SHORTDATA;
    uint64_t length = 0;
    for (int i = 0; i < k; ++i) length = (length << 8) | r->buffer[at++];
    if (length > static_cast<uint64_t>(INT64_MAX) - static_cast<uint64_t>(r->base + at)) return BER_BADVALUE;
    h->length = static_cast<int64_t>(length);
  }
  h->octets = at - r->pos;
  return BER_OK;
}

namespace {

int reach(berreader *r, int64_t p) {
  // Well-formed input never asks to go back; damaged input that does is refused rather than
  // re-read.
  if (p < r->base + r->pos) return BER_BADVALUE;
  if (p <= r->base + r->fill) {
    r->pos = p - r->base;
    return BER_OK;
  }
  for (;;) {
    int64_t before = r->base + r->fill;
    r->pos = r->fill;
    if (!r->eof) {
      r->base += r->fill;
      r->fill = 0;
      r->pos = 0;
      int st = read_unit(r);
      if (st != BER_OK) return st;
    }
    if (r->base + r->fill == before) return BER_SHORTDATA;
    if (p <= r->base + r->fill) {
      r->pos = p - r->base;
      return BER_OK;
    }
  }
}

// The rest of an indefinite element: elements are read and passed over until the end-of-contents
// of the level it began on. Nested indefinite elements open a level; the count is capped, so a
// crafted nest cannot exhaust anything.
int skip_rest(berreader *r) {
  int depth = 1;
  while (depth > 0) {
    int cls = 0, constructed = 0;
    uint32_t tag = 0;
    int64_t end = 0;
    int st = ber_read_header(r, -1, &cls, &constructed, &tag, &end);
    if (st != BER_OK) return st;
    if (tag == 0 && cls == 0) {
      // Only the two octets 00 00 close a level.
      if (constructed || end != r->base + r->pos) return BER_WRONGTAG;
      --depth;
      continue;
    }
    if (end == -1) {
      if (!constructed) return BER_WRONGTAG;
      if (++depth > BER_MAX_NEST) return BER_WRONGTAG;
      continue;
    }
    if ((st = reach(r, end)) != BER_OK) return st;
  }
  return BER_OK;
}

}  // namespace
}  // namespace beri

using namespace beri;

berwriter *berwriter_create(void *user, berwritefn write, berflushfn flush) {
  auto *w = static_cast<berwriter *>(std::malloc(sizeof(berwriter)));
  if (w == nullptr) return nullptr;
  w->write = write;
  w->flush = flush;
  w->user = user;
  w->written = 0;
  w->buffered = 0;
  return w;
}

int berwriter_flush(berwriter *w) {
  if (w->buffered != 0) {
    int error = 0;
    w->write(w->buffer, 1, static_cast<size_t>(w->buffered), w->user, &error);
    if (error != 0) return BER_IOERROR;
    w->written += w->buffered;
    w->buffered = 0;
  }
  if (w->flush != nullptr && w->flush(w->user) != 0) return BER_IOERROR;
  return BER_OK;
}

int berwriter_finish(berwriter *w) {
  if (w == nullptr) return BER_OK;
  int st = berwriter_flush(w);
  std::free(w);
  return st;
}

berreader *berreader_create(void *user, berreadfn read) {
  auto *r = static_cast<berreader *>(std::malloc(sizeof(berreader)));
  if (r == nullptr) return nullptr;
  r->read = read;
  r->user = user;
  r->base = 0;
  r->pos = 0;
  r->fill = 0;
  r->eof = 0;
  if (read_unit(r) != BER_OK) {
    std::free(r);
    return nullptr;
  }
  return r;
}

int berreader_free(berreader *r) {
  std::free(r);
  return 0;
}

int ber_open_constructed(berwriter *w, int cls, uint32_t tag, int64_t *position) {
  unsigned char id[8];
  int n = put_identifier(id, cls, 1, tag);
  id[n++] = 0x80;  // placeholder until the close knows the length
  if (!append(w, id, n)) return BER_IOERROR;
  *position = w->written + w->buffered;
  return BER_OK;
}

int ber_close_constructed(berwriter *w, int64_t position) {
  int64_t now = w->written + w->buffered;
  if (position > now) return BER_IOERROR;
  if (position <= w->written) {
    // The placeholder is already out: the element keeps its indefinite length.
    static const unsigned char eoc[2] = {0, 0};
    if (!append(w, eoc, 2)) return BER_IOERROR;
  } else {
    int64_t length = now - position;
    int64_t at = position - w->written - 1;
    if (length < 128) {
      w->buffer[at] = static_cast<unsigned char>(length);
    } else {
      unsigned char octets[10];
      int k = put_length(octets, static_cast<uint64_t>(length)) - 1;
      if (w->buffered + k > BER_WRITE_BUFFER) return BER_IOERROR;
      std::memmove(w->buffer + at + 1 + k, w->buffer + at + 1, static_cast<size_t>(length));
      std::memcpy(w->buffer + at, octets, static_cast<size_t>(k) + 1);
      w->buffered += k;
    }
  }
  return hand_over(w);
}

int ber_read_header(berreader *r, int64_t limit, int *cls, int *constructed, uint32_t *tag, int64_t *end) {
  if (limit != -1 && r->base + r->pos >= limit) return BER_NOMORE;
  int st = refill_head(r);
  if (st != BER_OK) return st;
  header h{};
  if ((st = parse_header(r, &h)) != BER_OK) return st;
  int64_t e = h.length < 0 ? -1 : r->base + r->pos + h.octets + h.length;
  // An element reaching past the one that encloses it mis-frames everything after it.
  if (e != -1 && limit != -1 && e > limit) return BER_BADVALUE;
  r->pos += h.octets;
  if ((st = refill_tail(r)) != BER_OK) return st;
  if (e != -1 && e - r->base > r->fill && r->fill - r->pos < BER_UNIT) return BER_SHORTDATA;
  *cls = h.cls;
  *constructed = h.constructed;
  *tag = h.tag;
  *end = e;
  return BER_OK;
}

int ber_read_constructed(berreader *r, int64_t limit, int cls, uint32_t tag, int64_t *end) {
  int c = 0, constructed = 0;
  uint32_t t = 0;
  int st = ber_read_header(r, limit, &c, &constructed, &t, end);
  if (st != BER_OK) return st;
  return c == cls && t == tag && constructed ? BER_OK : BER_WRONGTAG;
}

int ber_peek_header(berreader *r, int64_t, int *cls, int *constructed, uint32_t *tag, int64_t *length) {
  int st = refill_head(r);
  if (st != BER_OK) return st;
  header h{};
  if ((st = parse_header(r, &h)) != BER_OK) return st;
  *cls = h.cls;
  *constructed = h.constructed;
  *tag = h.tag;
  *length = h.length;
  return BER_OK;
}

int ber_peek_tag(berreader *r, int64_t limit, int *cls, uint32_t *tag) {
  if (limit != -1 && r->base + r->pos >= limit) {
    *cls = 0;
    *tag = 0;
    return BER_OK;
  }
  int constructed = 0;
  int64_t length = 0;
  return ber_peek_header(r, limit, cls, &constructed, tag, &length);
}

int ber_skip_to(berreader *r, int64_t end) { return end == -1 ? skip_rest(r) : reach(r, end); }

int ber_peek_length(berreader *r, int64_t limit, int64_t *length) {
  if (limit != -1 && r->base + r->pos >= limit) return BER_NOMORE;
  int cls = 0, constructed = 0;
  uint32_t tag = 0;
  return ber_peek_header(r, limit, &cls, &constructed, &tag, length);
}

int ber_skip_element(berreader *r, int64_t limit) {
  int cls = 0, constructed = 0;
  uint32_t tag = 0;
  int64_t end = 0;
  int st = ber_read_header(r, limit, &cls, &constructed, &tag, &end);
  if (st != BER_OK) return st;
  if (tag == 0) return BER_NOMORE;
  return ber_skip_to(r, end);
}

int ber_encode_null_tagged(berwriter *w, int cls, uint32_t tag) {
  unsigned char e[8];
  int n = put_identifier(e, cls, 0, tag);
  e[n++] = 0;
  if (!append(w, e, n)) return BER_IOERROR;
  return hand_over(w);
}

int ber_encode_null(berwriter *w) { return ber_encode_null_tagged(w, BER_CLASS_UNIVERSAL, BER_TAG_NULL); }

int ber_decode_null_tagged(berreader *r, int64_t limit, int cls, uint32_t tag) {
  int c = 0, constructed = 0;
  uint32_t t = 0;
  int64_t end = 0;
  int st = ber_read_header(r, limit, &c, &constructed, &t, &end);
  if (st != BER_OK) return st;
  return c == cls && t == tag && !constructed ? BER_OK : BER_WRONGTAG;
}

int ber_decode_null(berreader *r, int64_t limit) {
  return ber_decode_null_tagged(r, limit, BER_CLASS_UNIVERSAL, BER_TAG_NULL);
}
