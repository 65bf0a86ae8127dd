// The line reader of the text readers, taken inline where lines are read, and the 64-byte scan
// for line feeds behind it (SSE2).  Kept out of stream.h so that users of streams do not include
// the intrinsics.
#pragma once

#include <emmintrin.h>

#include <cstdint>

#include "io/stream/stream.h"

// Bit k set when byte p[k] of the 64 bytes at p equals the byte in every lane of d.
inline uint64_t iodev_equal_bits64(const char *p, __m128i d) {
  auto *v = reinterpret_cast<const __m128i *>(p);
  uint64_t m0 = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(v), d)));
  uint64_t m1 = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(v + 1), d)));
  uint64_t m2 = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(v + 2), d)));
  uint64_t m3 = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(v + 3), d)));
  return m0 | (m1 << 16) | (m2 << 32) | (m3 << 48);
}

// The commonest line, taken where it is read (a call per line costs as much as the line): it ends
// in the block of line feeds found last or in the next block, and 64 bytes from where it starts
// are text at hand. Such a line is at most 127 bytes long; it is copied as the 64 bytes at its
// start and the 64 at its end, which may overlap.
inline int iodev_read_line(char *buffer, uint64_t size, uint64_t *length, encstream *s) {
  const char *cur = s->conv_cursor;
  uint64_t count = s->conv_count;
  if (cur != s->line_next || count < 64 || size <= 64) return iodev_read_line_rest(buffer, size, length, s);
  const char *base = s->line_base;
  uint64_t bits = s->line_bits;
  if (bits == 0) {
    base += 64;
    if (static_cast<uint64_t>(base - cur) + 64 > count) return iodev_read_line_rest(buffer, size, length, s);
    bits = iodev_equal_bits64(base, _mm_set1_epi8('\n'));
    if (bits == 0) return iodev_read_line_rest(buffer, size, length, s);
  }
  const char *end = base + __builtin_ctzll(bits) + 1;
  uint64_t n = static_cast<uint64_t>(end - cur);
  if (n >= size) return iodev_read_line_rest(buffer, size, length, s);
  __builtin_memcpy(buffer, cur, 64);
  if (n > 64) __builtin_memcpy(buffer + n - 64, end - 64, 64);
  buffer[n] = '\0';
  s->conv_cursor = const_cast<char *>(end);
  s->conv_count = count - n;
  s->conv_space -= n;
  s->line_base = base;
  s->line_bits = bits & (bits - 1);
  s->line_next = end;
  if (length) *length = n;
  return 0;
}
