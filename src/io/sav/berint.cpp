// BER INTEGER, ENUMERATED and BOOLEAN codecs of the eight integer types, written once as templates
// and instantiated per type word.
#include <cstring>
#include <type_traits>

#include "io/sav/ber.h"
#include "io/sav/berintern.h"

using namespace beri;

namespace {

// Shortest two's-complement content: signed types from W octets, unsigned ones from W + 1 with a
// leading 0x00. Returns the octet count.
template <class T> int integer_content(T value, unsigned char *out) {
  constexpr int W = sizeof(T);
  constexpr int F = std::is_signed_v<T> ? W : W + 1;
  unsigned char full[9];
  uint64_t v = std::is_signed_v<T> ? static_cast<uint64_t>(static_cast<int64_t>(value)) : static_cast<uint64_t>(value);
  if constexpr (!std::is_signed_v<T>) full[0] = 0;
  for (int i = 0; i < W; ++i) full[F - W + i] = static_cast<unsigned char>(v >> (8 * (W - 1 - i)));
  int first = 0;
  while (F - first > 1 && ((full[first] == 0x00 && (full[first + 1] & 0x80) == 0) ||
                           (full[first] == 0xff && (full[first + 1] & 0x80) != 0)))
    ++first;
  std::memcpy(out, full + first, static_cast<size_t>(F - first));
  return F - first;
}

template <class T> int encode_value(berwriter *w, int cls, uint32_t tag, T value) {
  unsigned char content[9];
  int n = integer_content(value, content);
  if (!append_head(w, cls, tag, static_cast<uint64_t>(n)) || !append(w, content, n)) return BER_IOERROR;
  return hand_over(w);
}

template <class T> int decode_value(berreader *r, int64_t limit, int cls, uint32_t tag, T *out) {
  constexpr int64_t W = sizeof(T);
  int64_t end = 0;
  int st = read_small_primitive(r, limit, cls, tag, &end);
  if (st != BER_OK) return st;
  int64_t n = end - (r->base + r->pos);
  const unsigned char *c = r->buffer + r->pos;
  unsigned char v[W];
  std::memset(v, std::is_signed_v<T> && n > 0 && (c[0] & 0x80) ? 0xff : 0x00, sizeof(v));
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

template <class T> int encode_bool(berwriter *w, int cls, uint32_t tag, T value) {
  unsigned char octet = value != 0 ? 0xff : 0x00;
  if (!append_head(w, cls, tag, 1) || !append(w, &octet, 1)) return BER_IOERROR;
  return hand_over(w);
}

template <class T> int decode_bool(berreader *r, int64_t limit, int cls, uint32_t tag, T *out) {
  int64_t end = 0;
  int st = read_small_primitive(r, limit, cls, tag, &end);
  if (st != BER_OK) return st;
  // An empty content has no octet to take: it is no BOOLEAN.
  if (end == r->base + r->pos) return BER_BADVALUE;
  *out = r->buffer[r->pos] != 0 ? 1 : 0;
  r->pos = end - r->base;
  return BER_OK;
}

template <class T> int enc_int(berwriter *w, T v) { return encode_value(w, BER_CLASS_UNIVERSAL, BER_TAG_INTEGER, v); }
template <class T> int enc_enum(berwriter *w, T v) {
  return encode_value(w, BER_CLASS_UNIVERSAL, BER_TAG_ENUMERATED, v);
}
template <class T> int dec_int(berreader *r, int64_t l, T *v) {
  return decode_value(r, l, BER_CLASS_UNIVERSAL, BER_TAG_INTEGER, v);
}
template <class T> int dec_enum(berreader *r, int64_t l, T *v) {
  return decode_value(r, l, BER_CLASS_UNIVERSAL, BER_TAG_ENUMERATED, v);
}
template <class T> int enc_bool(berwriter *w, T v) { return encode_bool(w, BER_CLASS_UNIVERSAL, BER_TAG_BOOLEAN, v); }
template <class T> int dec_bool(berreader *r, int64_t l, T *v) {
  return decode_bool(r, l, BER_CLASS_UNIVERSAL, BER_TAG_BOOLEAN, v);
}

}  // namespace

#define U BER_CLASS_UNIVERSAL
#define SEQ BER_TAG_SEQUENCE
#define BER_INTEGER_DEFINE(W, T)                                                                                   \
  int ber_encode_##W##_tagged(berwriter *w, int cls, uint32_t tag, T value) {                                      \
    return encode_value(w, cls, tag, value);                                                                       \
  }                                                                                                                \
  int ber_encode_##W##_integer(berwriter *w, T value) { return enc_int<T>(w, value); }                             \
  int ber_encode_##W##_enumerated(berwriter *w, T value) { return enc_enum<T>(w, value); }                         \
  int ber_decode_##W##_tagged(berreader *r, int64_t limit, int cls, uint32_t tag, T *out) {                        \
    return decode_value(r, limit, cls, tag, out);                                                                  \
  }                                                                                                                \
  int ber_decode_##W##_integer(berreader *r, int64_t limit, T *out) { return dec_int<T>(r, limit, out); }          \
  int ber_decode_##W##_enumerated(berreader *r, int64_t limit, T *out) { return dec_enum<T>(r, limit, out); }      \
  int ber_encode_##W##_integer_seq_tagged(berwriter *w, int cls, uint32_t tag, uint64_t n, const T *values) {      \
    return encode_items(w, cls, tag, n, values, enc_int<T>);                                                         \
  }                                                                                                                \
  int ber_encode_##W##_integer_seq(berwriter *w, uint64_t n, const T *values) {                                    \
    return encode_items(w, U, SEQ, n, values, enc_int<T>);                                                           \
  }                                                                                                                \
  int ber_encode_##W##_enumerated_seq_tagged(berwriter *w, int cls, uint32_t tag, uint64_t n, const T *values) {   \
    return encode_items(w, cls, tag, n, values, enc_enum<T>);                                                        \
  }                                                                                                                \
  int ber_encode_##W##_enumerated_seq(berwriter *w, uint64_t n, const T *values) {                                 \
    return encode_items(w, U, SEQ, n, values, enc_enum<T>);                                                          \
  }                                                                                                                \
  int ber_decode_##W##_integer_seq_tagged(berreader *r, int64_t limit, int cls, uint32_t tag, uint64_t n,          \
                                          T *values) {                                                             \
    return decode_items(r, limit, cls, tag, n, values, dec_int<T>);                                                  \
  }                                                                                                                \
  int ber_decode_##W##_integer_seq(berreader *r, int64_t limit, uint64_t n, T *values) {                           \
    return decode_items(r, limit, U, SEQ, n, values, dec_int<T>);                                                    \
  }                                                                                                                \
  int ber_decode_##W##_enumerated_seq_tagged(berreader *r, int64_t limit, int cls, uint32_t tag, uint64_t n,       \
                                             T *values) {                                                          \
    return decode_items(r, limit, cls, tag, n, values, dec_enum<T>);                                                 \
  }                                                                                                                \
  int ber_decode_##W##_enumerated_seq(berreader *r, int64_t limit, uint64_t n, T *values) {                        \
    return decode_items(r, limit, U, SEQ, n, values, dec_enum<T>);                                                   \
  }

#define BER_BOOLEAN_DEFINE(W, T)                                                                                   \
  int ber_encode_##W##_boolean_tagged(berwriter *w, int cls, uint32_t tag, T value) {                              \
    return encode_bool(w, cls, tag, value);                                                                        \
  }                                                                                                                \
  int ber_encode_##W##_boolean(berwriter *w, T value) { return enc_bool<T>(w, value); }                            \
  int ber_decode_##W##_boolean_tagged(berreader *r, int64_t limit, int cls, uint32_t tag, T *out) {                \
    return decode_bool(r, limit, cls, tag, out);                                                                   \
  }                                                                                                                \
  int ber_decode_##W##_boolean(berreader *r, int64_t limit, T *out) { return dec_bool<T>(r, limit, out); }         \
  int ber_encode_##W##_boolean_seq_tagged(berwriter *w, int cls, uint32_t tag, uint64_t n, const T *values) {      \
    return encode_items(w, cls, tag, n, values, enc_bool<T>);                                                        \
  }                                                                                                                \
  int ber_encode_##W##_boolean_seq(berwriter *w, uint64_t n, const T *values) {                                    \
    return encode_items(w, U, SEQ, n, values, enc_bool<T>);                                                          \
  }                                                                                                                \
  int ber_decode_##W##_boolean_seq_tagged(berreader *r, int64_t limit, int cls, uint32_t tag, uint64_t n,          \
                                          T *values) {                                                             \
    return decode_items(r, limit, cls, tag, n, values, dec_bool<T>);                                                 \
  }                                                                                                                \
  int ber_decode_##W##_boolean_seq(berreader *r, int64_t limit, uint64_t n, T *values) {                           \
    return decode_items(r, limit, U, SEQ, n, values, dec_bool<T>);                                                   \
  }

BER_INTEGER_TYPES(BER_INTEGER_DEFINE)
BER_INTEGER_TYPES(BER_BOOLEAN_DEFINE)
