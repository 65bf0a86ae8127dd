// Buffer rules shared by the BER framing and value codecs: appending with the hand-over of whole
// units on the writer side, refilling and header parsing on the reader side.
#pragma once

#include <cstring>

#include "io/sav/ber.h"

namespace beri {

// Deeper nesting of constructed texts or indefinite elements is refused: only damaged input
// nests this far, and the walks over it recurse.
constexpr int MAX_NEST = 64;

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

}  // namespace beri
