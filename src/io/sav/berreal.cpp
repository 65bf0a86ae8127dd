// BER REAL codecs of double and float: binary form with base 2 and an odd mantissa, the special
// octets for zeros, infinities and NaN; the decoder also takes bases 8 and 16 and scale factors.
#include <cstring>

#include "io/sav/ber.h"
#include "io/sav/berintern.h"

using namespace beri;

namespace {

// Bit layout of the two types: fraction bits, exponent bias for an integer mantissa, all-ones
// exponent.
template <class T> struct realbits;
template <> struct realbits<double> {
  using U = uint64_t;
  static constexpr int frac = 52;
  static constexpr int expmax = 2047;
  static constexpr int bias = 1075;
};
template <> struct realbits<float> {
  using U = uint32_t;
  static constexpr int frac = 23;
  static constexpr int expmax = 255;
  static constexpr int bias = 150;
};

// Content octets of a value (at most 10); returns their number.
template <class T> int real_content(T value, unsigned char *out) {
  using B = realbits<T>;
  typename B::U bits;
  std::memcpy(&bits, &value, sizeof bits);
  const int S = static_cast<int>(bits >> (sizeof(T) * 8 - 1));
  const int e = static_cast<int>((bits >> B::frac) & B::expmax);
  uint64_t m = static_cast<uint64_t>(bits) & ((uint64_t{1} << B::frac) - 1);
  if (e == B::expmax) {
    out[0] = m != 0 ? 0x42 : (S ? 0x41 : 0x40);
    return 1;
  }
  if (e == 0 && m == 0) {
    if (!S) return 0;
    out[0] = 0x43;
    return 1;
  }
  uint64_t N;
  int E;
  if (e == 0) {
    N = m;
    E = 1 - B::bias;
  } else {
    N = m | (uint64_t{1} << B::frac);
    E = e - B::bias;
  }
  while ((N & 1) == 0) {
    N >>= 1;
    ++E;
  }
  const int L = (E >= -128 && E <= 127) ? 1 : 2;
  int K = 1;
  while (K < 8 && (N >> (8 * K)) != 0) ++K;
  int n = 0;
  out[n++] = static_cast<unsigned char>(0x80 | S << 6 | (L - 1));
  for (int i = L - 1; i >= 0; --i) out[n++] = static_cast<unsigned char>(static_cast<uint32_t>(E) >> (8 * i));
  for (int i = K - 1; i >= 0; --i) out[n++] = static_cast<unsigned char>(N >> (8 * i));
  return n;
}

template <class T> int encode_real(berwriter *w, int cls, uint32_t tag, T value) {
  unsigned char content[12];
  int n = real_content(value, content);
  if (!append_head(w, cls, tag, static_cast<uint64_t>(n)) || !append(w, content, n)) return BER_IOERROR;
  return hand_over(w);
}

// The value of n content octets; false for a form that is not supported or not representable.
template <class T> bool real_value(const unsigned char *c, int64_t n, T *out) {
  using B = realbits<T>;
  using U = typename B::U;
  if (n == 0) {
    *out = T(0);
    return true;
  }
  const unsigned char first = c[0];
  U bits = 0;
  if ((first & 0x80) == 0) {
    if ((first & 0x40) == 0) return false;  // decimal forms
    const int code = first & 0x3f;
    const U signbit = U{1} << (sizeof(T) * 8 - 1);
    const U expall = static_cast<U>(B::expmax) << B::frac;
    if (code == 0)
      bits = expall;
    else if (code == 1)
      bits = signbit | expall;
    else if (code == 2)
      bits = expall | ((U{1} << B::frac) - 1);
    else if (code == 3)
      bits = signbit;
    else
      return false;
    std::memcpy(out, &bits, sizeof bits);
    return true;
  }
  const int S = (first >> 6) & 1;
  const int base = (first >> 4) & 3;
  if (base == 3) return false;
  const int F = (first >> 2) & 3;
  int64_t at = 1;
  int L = (first & 3) + 1;
  if (L == 4) {
    if (at >= n) return false;
    L = c[at++];
  }
  if (L > 2 || at + L > n) return false;
  int64_t E = (c[at] & 0x80) ? -1 : 0;
  for (int i = 0; i < L; ++i) E = static_cast<int64_t>(static_cast<uint64_t>(E) << 8 | c[at++]);
  int64_t X = E * (base == 0 ? 1 : base == 1 ? 3 : 4) + F;
  uint64_t M = 0;
  for (int64_t i = 0; at < n; ++at, ++i) {
    if (i < 8)
      M = M << 8 | c[at];
    else
      X += 8;
  }
  int64_t D = X + B::bias;
  const uint64_t top = uint64_t{1} << (B::frac + 1);
  while (M >= top) {
    M >>= 1;
    ++D;
  }
  if (M == 0) {
    bits = static_cast<U>(static_cast<U>(S) << (sizeof(T) * 8 - 1));
    std::memcpy(out, &bits, sizeof bits);
    return true;
  }
  while ((M & (uint64_t{1} << B::frac)) == 0) {
    M <<= 1;
    --D;
  }
  if (D >= B::expmax) return false;
  if (D <= 0) {
    const int64_t shift = 1 - D;
    M = shift >= 64 ? 0 : M >> shift;
    D = 0;
  }
  bits = static_cast<U>(static_cast<U>(S) << (sizeof(T) * 8 - 1) | static_cast<U>(D) << B::frac |
                        static_cast<U>(M & ((uint64_t{1} << B::frac) - 1)));
  std::memcpy(out, &bits, sizeof bits);
  return true;
}

template <class T> int decode_real(berreader *r, int64_t limit, int cls, uint32_t tag, T *out) {
  int64_t end = 0;
  int st = read_small_primitive(r, limit, cls, tag, &end);
  if (st != BER_OK) return st;
  T v;
  bool ok = real_value(r->buffer + r->pos, end - (r->base + r->pos), &v);
  r->pos = end - r->base;
  if (!ok) return BER_BADVALUE;
  *out = v;
  return BER_OK;
}

template <class T> int enc_real(berwriter *w, T v) { return encode_real(w, BER_CLASS_UNIVERSAL, BER_TAG_REAL, v); }
template <class T> int dec_real(berreader *r, int64_t l, T *v) {
  return decode_real(r, l, BER_CLASS_UNIVERSAL, BER_TAG_REAL, v);
}

}  // namespace

#define BER_REAL_DEFINE(W, T)                                                                                     \
  int ber_encode_##W##_real(berwriter *w, T value) {                                                              \
    return encode_real(w, BER_CLASS_UNIVERSAL, BER_TAG_REAL, value);                                              \
  }                                                                                                               \
  int ber_encode_##W##_tagged(berwriter *w, int cls, uint32_t tag, T value) {                                     \
    return encode_real(w, cls, tag, value);                                                                       \
  }                                                                                                               \
  int ber_decode_##W##_real(berreader *r, int64_t limit, T *out) {                                                \
    return decode_real(r, limit, BER_CLASS_UNIVERSAL, BER_TAG_REAL, out);                                         \
  }                                                                                                               \
  int ber_decode_##W##_tagged(berreader *r, int64_t limit, int cls, uint32_t tag, T *out) {                       \
    return decode_real(r, limit, cls, tag, out);                                                                  \
  }                                                                                                               \
  int ber_encode_##W##_real_seq(berwriter *w, uint64_t n, const T *values) {                                      \
    return encode_items(w, BER_CLASS_UNIVERSAL, BER_TAG_SEQUENCE, n, values, enc_real<T>);                                       \
  }                                                                                                               \
  int ber_encode_##W##_real_seq_tagged(berwriter *w, int cls, uint32_t tag, uint64_t n, const T *values) {        \
    return encode_items(w, cls, tag, n, values, enc_real<T>);                                                                    \
  }                                                                                                               \
  int ber_decode_##W##_real_seq(berreader *r, int64_t limit, uint64_t n, T *values) {                             \
    return decode_items(r, limit, BER_CLASS_UNIVERSAL, BER_TAG_SEQUENCE, n, values, dec_real<T>);                                \
  }                                                                                                               \
  int ber_decode_##W##_real_seq_tagged(berreader *r, int64_t limit, int cls, uint32_t tag, uint64_t n,            \
                                       T *values) {                                                               \
    return decode_items(r, limit, cls, tag, n, values, dec_real<T>);                                                             \
  }

BER_REAL_DEFINE(double, double)
BER_REAL_DEFINE(float, float)
