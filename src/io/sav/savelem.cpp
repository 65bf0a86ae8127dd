// SAV element interface over the BER codec.
#include "io/sav/savelem.h"

#include <cstring>

#include "core/env/env.h"
#include "io/sav/ber.h"
#include "zorva.h"

namespace {

constexpr int32_t TAG_STRING = 24;
constexpr int32_t TAG_HEADER = 2;
constexpr int32_t TAG_SPARSE = 8;
constexpr int32_t TAG_TRIPLETS = 9;
constexpr int32_t TAG_INTLISTS = 10;
constexpr int32_t TAG_ROWSET = 11;

berwriter *writer(savctx *ctx) { return static_cast<berwriter *>(ctx->codec); }
berreader *reader(savctx *ctx) { return static_cast<berreader *>(ctx->codec); }

// The end of the innermost open element; -1 when it has none.
int64_t limit(const savctx *ctx) { return ctx->depth == 0 ? -1 : ctx->stack[ctx->depth - 1].position; }

int cls_of(int32_t t) { return t >= 0 ? BER_CLASS_APPLICATION : BER_CLASS_UNIVERSAL; }
uint32_t tag_of(int32_t t) { return t >= 0 ? static_cast<uint32_t>(t) : BER_TAG_SEQUENCE; }
uint64_t count_of(int64_t n) { return n < 0 ? 0 : static_cast<uint64_t>(n); }

// Reads n items of one kind from a SEQUENCE (or application element t) into a new array. The
// smallest encoding of an item takes minsize bytes, which bounds what a definite element can
// hold; without such a bound the array grows with the items read.
template <class T, class Dec>
int read_array_new(savctx *ctx, int32_t t, int64_t n, T **out, int64_t minsize, Dec dec) {
  *out = nullptr;
  if (n < 0) n = 0;
  berreader *r = reader(ctx);
  int64_t lim = limit(ctx);
  int cls = 0, constructed = 0;
  uint32_t tag = 0;
  int64_t end = 0;
  int st = ber_read_header(r, lim, &cls, &constructed, &tag, &end);
  if (st != BER_OK) return sav_status(st);
  if (cls != cls_of(t) || tag != tag_of(t) || !constructed) return ZRVERR_SAV_FILE_DATA;
  int64_t left = sav_bytes_left(ctx);
  if (end != -1 && (left < 0 || end - (r->base + r->pos) < left)) left = end - (r->base + r->pos);
  if (left >= 0 && n > left / minsize) return ZRVERR_SAV_FILE_DATA;
  int64_t cap = left >= 0 ? n : (n < 65536 ? n : 65536);
  T *a = mem_env_alloc_array<T>(ctx->env, cap);
  if (a == nullptr) return ZRVERR_NO_MEMORY;
  int64_t items = end != -1 && (lim == -1 || end < lim) ? end : lim;
  int bad = BER_OK;
  for (int64_t i = 0; i < n; ++i) {
    if (i == cap) {
      int64_t grown = cap > n / 2 ? n : 2 * cap;
      if (mem_resize(ctx->env->alloc, &a, grown) != 0) {
        mem_free(ctx->env->alloc, &a);
        return ZRVERR_NO_MEMORY;
      }
      cap = grown;
    }
    st = dec(r, items, &a[i]);
    if (st == BER_NOMORE) st = BER_TOOFEW;
    if (st == BER_BADVALUE) {
      bad = st;
      continue;
    }
    if (st != BER_OK) break;
  }
  if (st == BER_OK || st == BER_BADVALUE) st = ber_skip_to(r, end);
  if (st == BER_OK) st = bad;
  if (st != BER_OK) {
    mem_free(ctx->env->alloc, &a);
    return sav_status(st);
  }
  *out = a;
  return 0;
}

int dec_int(berreader *r, int64_t l, int32_t *v) { return ber_decode_int_integer(r, l, v); }
int dec_long(berreader *r, int64_t l, int64_t *v) { return ber_decode_long_integer(r, l, v); }
int dec_double(berreader *r, int64_t l, double *v) { return ber_decode_double_real(r, l, v); }
int dec_char(berreader *r, int64_t l, char *v) { return ber_decode_char_utf8string(r, l, v); }

}  // namespace

void sav_ctx_init(savctx *ctx, void *codec, localenv *env) {
  ctx->codec = codec;
  ctx->env = env;
  ctx->depth = 0;
  ctx->version = SAV_VERSION;
  ctx->additional = 0;
}

int sav_status(int berstatus) {
  if (berstatus == BER_OK) return 0;
  return berstatus == BER_BADVALUE ? ZRVERR_SAV_DATA : ZRVERR_SAV_FILE_DATA;
}

int64_t sav_bytes_left(const savctx *ctx) {
  const auto *r = static_cast<const berreader *>(ctx->codec);
  int64_t at = r->base + r->pos, best = -1;
  for (uint32_t i = 0; i < ctx->depth; ++i) {
    int64_t e = ctx->stack[i].position;
    if (e != -1 && (best == -1 || e < best)) best = e;
  }
  if (best == -1) return -1;
  return best > at ? best - at : 0;
}

int sav_write_begin(savctx *ctx, int32_t tag) {
  if (ctx->depth >= SAV_STACK_DEPTH) return ZRVERR_SAV_DATA;
  int64_t position = 0;
  int st = ber_open_constructed(writer(ctx), BER_CLASS_APPLICATION, static_cast<uint32_t>(tag), &position);
  if (st != BER_OK) return sav_status(st);
  ctx->stack[ctx->depth++] = {position, tag};
  return 0;
}

int sav_write_end(savctx *ctx, int32_t) {
  if (ctx->depth == 0) return ZRVERR_SAV_DATA;
  int64_t position = ctx->stack[--ctx->depth].position;
  return sav_status(ber_close_constructed(writer(ctx), position));
}

int sav_read_begin(savctx *ctx, int32_t tag) {
  if (ctx->depth >= SAV_STACK_DEPTH) return ZRVERR_SAV_DATA;
  int64_t end = 0;
  // Inside the enclosing element: a missing element is not looked for in what follows it.
  int st = ber_read_constructed(reader(ctx), limit(ctx), BER_CLASS_APPLICATION, static_cast<uint32_t>(tag), &end);
  if (st != BER_OK) return sav_status(st);
  ctx->stack[ctx->depth++] = {end, tag};
  return 0;
}

int sav_read_end(savctx *ctx, int32_t) {
  if (ctx->depth == 0) return ZRVERR_SAV_DATA;
  int64_t end = ctx->stack[--ctx->depth].position;
  int cls = 0;
  uint32_t tag = 0;
  int st = ber_peek_tag(reader(ctx), end, &cls, &tag);
  if (st != BER_OK) return sav_status(st);
  if (cls != 0 || tag != 0) ctx->additional = 1;
  return sav_status(ber_skip_to(reader(ctx), end));
}

int sav_read_peektag(savctx *ctx, int32_t tag, int *found) {
  *found = 0;
  int cls = 0;
  uint32_t t = 0;
  int st = ber_peek_tag(reader(ctx), limit(ctx), &cls, &t);
  if (st != BER_OK) return sav_status(st);
  *found = (cls == BER_CLASS_UNIVERSAL || cls == BER_CLASS_APPLICATION) && !(cls == 0 && t == 0) &&
           t == static_cast<uint32_t>(tag);
  return 0;
}

int sav_write_sequence(savctx *ctx, int64_t n, savitemfn item, void *user) {
  int64_t start = 0;
  int st = ber_open_constructed(writer(ctx), BER_CLASS_UNIVERSAL, BER_TAG_SEQUENCE, &start);
  if (st != BER_OK) return sav_status(st);
  for (int64_t i = 0; i < n; ++i)
    if ((st = item(ctx, i, user)) != 0) return st;
  return sav_status(ber_close_constructed(writer(ctx), start));
}

int sav_read_sequence(savctx *ctx, int64_t n, savitemfn item, void *user) {
  int64_t end = 0;
  int st = ber_read_constructed(reader(ctx), limit(ctx), BER_CLASS_UNIVERSAL, BER_TAG_SEQUENCE, &end);
  if (st != BER_OK) return sav_status(st);
  // The items are read inside the SEQUENCE: it is pushed for their length.
  if (ctx->depth >= SAV_STACK_DEPTH) return ZRVERR_SAV_DATA;
  ctx->stack[ctx->depth++] = {end, static_cast<int32_t>(BER_TAG_SEQUENCE)};
  int result = 0;
  for (int64_t i = 0; i < n && result == 0; ++i) result = item(ctx, i, user);
  --ctx->depth;
  if (result != 0) return result;
  return sav_status(ber_skip_to(reader(ctx), end));
}

#define SAV_VALUE(NAME, T, ENC, DEC)                                                            \
  int sav_write_##NAME(savctx *ctx, T value) { return sav_status(ENC(writer(ctx), value)); }    \
  int sav_read_##NAME(savctx *ctx, T *value) {                                                  \
    T v{};                                                                                      \
    int st = DEC(reader(ctx), limit(ctx), &v);                                                  \
    if (st == BER_OK) *value = v;                                                               \
    return sav_status(st);                                                                      \
  }
SAV_VALUE(int, int32_t, ber_encode_int_integer, ber_decode_int_integer)
SAV_VALUE(long, int64_t, ber_encode_long_integer, ber_decode_long_integer)
SAV_VALUE(size, int64_t, ber_encode_long_integer, ber_decode_long_integer)
SAV_VALUE(short, int16_t, ber_encode_short_integer, ber_decode_short_integer)
SAV_VALUE(ushort, uint16_t, ber_encode_ushort_integer, ber_decode_ushort_integer)
SAV_VALUE(uint, uint32_t, ber_encode_uint_integer, ber_decode_uint_integer)
SAV_VALUE(ulong, uint64_t, ber_encode_ulong_integer, ber_decode_ulong_integer)
SAV_VALUE(bool, int32_t, ber_encode_int_boolean, ber_decode_int_boolean)
SAV_VALUE(char, char, ber_encode_char_utf8string, ber_decode_char_utf8string)
SAV_VALUE(double, double, ber_encode_double_real, ber_decode_double_real)
#undef SAV_VALUE

int sav_write_intarray(savctx *ctx, int64_t n, const int32_t *v) {
  return sav_status(ber_encode_int_integer_seq(writer(ctx), count_of(n), v));
}
int sav_read_intarray(savctx *ctx, int64_t n, int32_t *v) {
  return sav_status(ber_decode_int_integer_seq(reader(ctx), limit(ctx), count_of(n), v));
}
int sav_write_longarray(savctx *ctx, int64_t n, const int64_t *v) {
  return sav_status(ber_encode_long_integer_seq(writer(ctx), count_of(n), v));
}
int sav_read_longarray(savctx *ctx, int64_t n, int64_t *v) {
  return sav_status(ber_decode_long_integer_seq(reader(ctx), limit(ctx), count_of(n), v));
}
int sav_write_shortarray(savctx *ctx, int64_t n, const int16_t *v) {
  return sav_status(ber_encode_short_integer_seq(writer(ctx), count_of(n), v));
}
int sav_read_shortarray(savctx *ctx, int64_t n, int16_t *v) {
  return sav_status(ber_decode_short_integer_seq(reader(ctx), limit(ctx), count_of(n), v));
}
int sav_write_ushortarray(savctx *ctx, int64_t n, const uint16_t *v) {
  return sav_status(ber_encode_ushort_integer_seq(writer(ctx), count_of(n), v));
}
int sav_write_uintarray(savctx *ctx, int64_t n, const uint32_t *v) {
  return sav_status(ber_encode_uint_integer_seq(writer(ctx), count_of(n), v));
}
int sav_write_ulongarray(savctx *ctx, int64_t n, const uint64_t *v) {
  return sav_status(ber_encode_ulong_integer_seq(writer(ctx), count_of(n), v));
}
int sav_write_doublearray(savctx *ctx, int32_t t, int64_t n, const double *v) {
  return sav_status(ber_encode_double_real_seq_tagged(writer(ctx), cls_of(t), tag_of(t), count_of(n), v));
}
int sav_read_doublearray(savctx *ctx, int32_t t, int64_t n, double *v) {
  return sav_status(ber_decode_double_real_seq_tagged(reader(ctx), limit(ctx), cls_of(t), tag_of(t), count_of(n), v));
}
int sav_write_chararray(savctx *ctx, int32_t t, int64_t n, const char *v) {
  return sav_status(ber_encode_char_utf8string_seq_tagged(writer(ctx), cls_of(t), tag_of(t), count_of(n), v));
}
int sav_read_chararray(savctx *ctx, int32_t t, int64_t n, char *v) {
  return sav_status(
      ber_decode_char_utf8string_seq_tagged(reader(ctx), limit(ctx), cls_of(t), tag_of(t), count_of(n), v));
}
int sav_write_stringarray(savctx *ctx, int64_t n, const char *const *texts) {
  return sav_status(ber_encode_string_utf8string_seq(writer(ctx), count_of(n), texts));
}
int sav_read_stringarray(savctx *ctx, int64_t n, char **slots, int64_t size, char *storage, int64_t *filled) {
  return sav_status(
      ber_decode_string_utf8string_seq(reader(ctx), limit(ctx), count_of(n), slots, size, storage, filled));
}

// Smallest encodings: INTEGER 02 01 xx, REAL 09 00, one-octet UTF8String 0C 01 xx.
int sav_read_intarray_new(savctx *ctx, int32_t t, int64_t n, int32_t **out) {
  return read_array_new(ctx, t, n, out, 3, dec_int);
}
int sav_read_longarray_new(savctx *ctx, int32_t t, int64_t n, int64_t **out) {
  return read_array_new(ctx, t, n, out, 3, dec_long);
}
int sav_read_doublearray_new(savctx *ctx, int32_t t, int64_t n, double **out) {
  return read_array_new(ctx, t, n, out, 2, dec_double);
}
int sav_read_chararray_new(savctx *ctx, int32_t t, int64_t n, char **out) {
  return read_array_new(ctx, t, n, out, 2, dec_char);
}

int sav_read_stringarray_new(savctx *ctx, int64_t n, int64_t maxbytes, char ***ptrs, char **store,
                             int64_t *filled) {
  *ptrs = nullptr;
  *store = nullptr;
  *filled = 0;
  if (n < 0) n = 0;
  localenv *env = ctx->env;
  berreader *r = reader(ctx);
  int64_t lim = limit(ctx);
  int64_t end = 0;
  int st = ber_read_constructed(r, lim, BER_CLASS_UNIVERSAL, BER_TAG_SEQUENCE, &end);
  if (st != BER_OK) return sav_status(st);
  int64_t left = sav_bytes_left(ctx);
  if (end != -1 && (left < 0 || end - (r->base + r->pos) < left)) left = end - (r->base + r->pos);
  // Every text takes at least its identifier and length octets.
  if (left >= 0 && n > left / 2) return ZRVERR_SAV_FILE_DATA;
  int64_t ncap = left >= 0 ? n : (n < 65536 ? n : 65536);
  int64_t scap = 256;
  auto *offsets = mem_env_alloc_array<int64_t>(env, ncap);
  char *s = mem_env_alloc_array<char>(env, scap);
  int64_t used = 0;
  int64_t items = end != -1 && (lim == -1 || end < lim) ? end : lim;
  if (offsets == nullptr || s == nullptr) st = -1;
  for (int64_t i = 0; st == BER_OK && i < n; ++i) {
    if (i == ncap) {
      int64_t grown = ncap > n / 2 ? n : 2 * ncap;
      if (mem_resize(env->alloc, &offsets, grown) != 0) {
        st = -1;
        break;
      }
      ncap = grown;
    }
    int cls = 0, constructed = 0;
    uint32_t tag = 0;
    int64_t length = 0;
    if (items != -1 && r->base + r->pos >= items) {
      st = BER_TOOFEW;
      break;
    }
    if ((st = ber_peek_header(r, items, &cls, &constructed, &tag, &length)) != BER_OK) break;
    // The store grows to hold this text whole: a primitive text says its length, a constructed
    // one is at most the bytes that remain of the SEQUENCE or, without a bound, of maxbytes.
    // A constructed text says no length; without a definite bound it gets one piece of a megabyte
    // (the writer never makes such texts), so a damaged size does not size the store.
    int64_t want = length >= 0 ? length + 1 : (left >= 0 ? left : int64_t{1} << 20);
    if (want > maxbytes - used) want = maxbytes - used;
    if (want < 1) {
      st = BER_BADVALUE;
      break;
    }
    if (used + want > scap) {
      int64_t grown = scap;
      while (grown < used + want) grown = grown > INT64_MAX / 2 ? used + want : 2 * grown;
      if (mem_resize(env->alloc, &s, grown) != 0) {
        st = -1;
        break;
      }
      scap = grown;
    }
    offsets[i] = used;
    st = ber_decode_string_tagged(r, items, BER_CLASS_UNIVERSAL, BER_TAG_UTF8STRING, want, s + used);
    if (st == BER_NOMORE) st = BER_TOOFEW;
    if (st != BER_OK) break;
    const auto got = static_cast<int64_t>(std::strlen(s + used));
    // A NUL inside a text would make it read as a shorter one.
    if (length >= 0 && got != length) {
      st = BER_BADVALUE;
      break;
    }
    used += got + 1;
  }
  if (st == BER_OK) st = ber_skip_to(r, end);
  char **p = nullptr;
  if (st == BER_OK && (p = mem_env_alloc_array<char *>(env, n)) == nullptr) st = -1;
  if (st != BER_OK) {
    mem_free(env->alloc, &offsets);
    mem_free(env->alloc, &s);
    return st == -1 ? ZRVERR_NO_MEMORY : sav_status(st);
  }
  for (int64_t i = 0; i < n; ++i) p[i] = s + offsets[i];
  mem_free(env->alloc, &offsets);
  *ptrs = p;
  *store = s;
  *filled = used;
  return 0;
}

int sav_write_string(savctx *ctx, const char *text) {
  int st = sav_write_begin(ctx, TAG_STRING);
  if (st != 0) return st;
  if (text == nullptr) {
    st = sav_write_int(ctx, -1);
  } else {
    size_t n = std::strlen(text);
    if (n > INT32_MAX) return ZRVERR_SAV_DATA;
    st = sav_write_int(ctx, static_cast<int32_t>(n));
    if (st == 0) st = sav_status(ber_encode_char_utf8string_seq(writer(ctx), n, text));
  }
  if (st == 0) st = sav_write_end(ctx, TAG_STRING);
  return st;
}

int sav_read_string(savctx *ctx, char **text) {
  *text = nullptr;
  int st = sav_read_begin(ctx, TAG_STRING);
  int32_t n = -1;
  if (st == 0) st = sav_read_int(ctx, &n);
  char *t = nullptr;
  if (st == 0 && n >= 0) {
    if (st == 0) st = sav_read_chararray_new(ctx, -1, n, &t);
    if (st == 0) {
      if (mem_resize(ctx->env->alloc, &t, n + int64_t{1}) != 0) {
        mem_free(ctx->env->alloc, &t);
        st = ZRVERR_NO_MEMORY;
      } else {
        t[n] = '\0';
      }
    }
  }
  if (st == 0) st = sav_read_end(ctx, TAG_STRING);
  if (st != 0) {
    mem_free(ctx->env->alloc, &t);
    return st;
  }
  *text = t;
  return 0;
}

int sav_write_sparsevec(savctx *ctx, int32_t n, const int32_t *indices, const double *values) {
  bool absent = indices == nullptr || values == nullptr;
  if (absent) n = -1;
  int64_t k = n < 0 ? 0 : n;
  int st = sav_write_begin(ctx, TAG_SPARSE);
  if (st == 0) st = sav_write_int(ctx, n);
  if (st == 0) st = sav_write_intarray(ctx, k, indices);
  if (st == 0) st = sav_write_doublearray(ctx, -1, k, values);
  if (st == 0) st = sav_write_end(ctx, TAG_SPARSE);
  return st;
}

int sav_read_sparsevec(savctx *ctx, int32_t *n, int32_t **indices, double **values) {
  *n = -1;
  *indices = nullptr;
  *values = nullptr;
  int32_t k = 0;
  int st = sav_read_begin(ctx, TAG_SPARSE);
  if (st == 0) st = sav_read_int(ctx, &k);
  if (k < 0) k = 0;
  int32_t *i = nullptr;
  double *v = nullptr;
  if (st == 0) st = sav_read_intarray_new(ctx, -1, k, &i);
  if (st == 0) st = sav_read_doublearray_new(ctx, -1, k, &v);
  if (st == 0) st = sav_read_end(ctx, TAG_SPARSE);
  if (st == 0 && k == 0) {
    mem_free(ctx->env->alloc, &i);
    mem_free(ctx->env->alloc, &v);
  }
  if (st != 0) {
    mem_free(ctx->env->alloc, &i);
    mem_free(ctx->env->alloc, &v);
    *n = 0;
    return st;
  }
  *n = k;
  *indices = i;
  *values = v;
  return 0;
}

int sav_write_triplets(savctx *ctx, int64_t n, const int32_t *rows, const int32_t *cols, const double *values) {
  if (rows == nullptr || cols == nullptr || values == nullptr) n = -1;
  int64_t k = n < 0 ? 0 : n;
  int st = sav_write_begin(ctx, TAG_TRIPLETS);
  if (st == 0) st = sav_write_long(ctx, n);
  if (st == 0) st = sav_write_intarray(ctx, k, rows);
  if (st == 0) st = sav_write_intarray(ctx, k, cols);
  if (st == 0) st = sav_write_doublearray(ctx, -1, k, values);
  if (st == 0) st = sav_write_end(ctx, TAG_TRIPLETS);
  return st;
}

int sav_read_triplets(savctx *ctx, int64_t *n, int32_t **rows, int32_t **cols, double **values) {
  *n = -1;
  *rows = *cols = nullptr;
  *values = nullptr;
  int64_t k = 0;
  int st = sav_read_begin(ctx, TAG_TRIPLETS);
  if (st == 0) st = sav_read_long(ctx, &k);
  if (k < 0) k = 0;
  int32_t *a = nullptr, *b = nullptr;
  double *v = nullptr;
  if (st == 0) st = sav_read_intarray_new(ctx, -1, k, &a);
  if (st == 0) st = sav_read_intarray_new(ctx, -1, k, &b);
  if (st == 0) st = sav_read_doublearray_new(ctx, -1, k, &v);
  if (st == 0) st = sav_read_end(ctx, TAG_TRIPLETS);
  if (st != 0 || k == 0) {
    mem_free(ctx->env->alloc, &a);
    mem_free(ctx->env->alloc, &b);
    mem_free(ctx->env->alloc, &v);
    *n = 0;
    return st;
  }
  *n = k;
  *rows = a;
  *cols = b;
  *values = v;
  return 0;
}

int sav_write_intlists(savctx *ctx, int32_t n1, const int32_t *list1, int32_t n2, const int32_t *list2) {
  if (list1 == nullptr) n1 = -1;
  if (list2 == nullptr) n2 = -1;
  int st = sav_write_begin(ctx, TAG_INTLISTS);
  if (st == 0) st = sav_write_int(ctx, n1);
  if (st == 0) st = sav_write_intarray(ctx, n1 < 0 ? 0 : n1, list1);
  if (st == 0) st = sav_write_int(ctx, n2);
  if (st == 0) st = sav_write_intarray(ctx, n2 < 0 ? 0 : n2, list2);
  if (st == 0) st = sav_write_end(ctx, TAG_INTLISTS);
  return st;
}

int sav_read_intlists(savctx *ctx, int32_t *n1, int32_t **list1, int32_t *n2, int32_t **list2) {
  *n1 = *n2 = -1;
  *list1 = *list2 = nullptr;
  int32_t a = 0, b = 0;
  int32_t *l1 = nullptr, *l2 = nullptr;
  int st = sav_read_begin(ctx, TAG_INTLISTS);
  if (st == 0) st = sav_read_int(ctx, &a);
  if (a < 0) a = 0;
  if (st == 0) st = sav_read_intarray_new(ctx, -1, a, &l1);
  if (st == 0) st = sav_read_int(ctx, &b);
  if (b < 0) b = 0;
  if (st == 0) st = sav_read_intarray_new(ctx, -1, b, &l2);
  if (st == 0) st = sav_read_end(ctx, TAG_INTLISTS);
  if (st == 0 && a == 0) mem_free(ctx->env->alloc, &l1);
  if (st == 0 && b == 0) mem_free(ctx->env->alloc, &l2);
  if (st != 0) {
    mem_free(ctx->env->alloc, &l1);
    mem_free(ctx->env->alloc, &l2);
    *n1 = *n2 = 0;
    return st;
  }
  *n1 = a;
  *list1 = l1;
  *n2 = b;
  *list2 = l2;
  return 0;
}

int sav_write_rowset(savctx *ctx, int32_t rows, int64_t nz, const int64_t *begin, const int32_t *indices,
                     const double *values, const char *senses, const double *rhs) {
  int st = sav_write_begin(ctx, TAG_ROWSET);
  if (st == 0) st = sav_write_int(ctx, rows);
  if (st == 0) st = sav_write_long(ctx, nz);
  if (st == 0) st = sav_write_longarray(ctx, rows, begin);
  if (st == 0) st = sav_write_intarray(ctx, nz, indices);
  if (st == 0) st = sav_write_doublearray(ctx, -1, nz, values);
  if (st == 0) st = sav_write_chararray(ctx, -1, rows, senses);
  if (st == 0) st = sav_write_doublearray(ctx, -1, rows, rhs);
  if (st == 0) st = sav_write_end(ctx, TAG_ROWSET);
  return st;
}

int sav_read_rowset(savctx *ctx, int32_t *rows, int64_t *nz, int64_t **begin, int32_t **indices, double **values,
                    char **senses, double **rhs) {
  *rows = -1;
  *nz = -1;
  *begin = nullptr;
  *indices = nullptr;
  *values = nullptr;
  *senses = nullptr;
  *rhs = nullptr;
  int32_t m = 0;
  int64_t z = 0;
  int64_t *b = nullptr;
  int32_t *i = nullptr;
  double *v = nullptr, *r = nullptr;
  char *s = nullptr;
  int st = sav_read_begin(ctx, TAG_ROWSET);
  if (st == 0) st = sav_read_int(ctx, &m);
  if (st == 0) st = sav_read_long(ctx, &z);
  if (st == 0 && (m < 0 || z < 0)) st = ZRVERR_SAV_FILE_DATA;
  if (st == 0) st = sav_read_longarray_new(ctx, -1, m, &b);
  if (st == 0) st = sav_read_intarray_new(ctx, -1, z, &i);
  if (st == 0) st = sav_read_doublearray_new(ctx, -1, z, &v);
  if (st == 0) st = sav_read_chararray_new(ctx, -1, m, &s);
  if (st == 0) st = sav_read_doublearray_new(ctx, -1, m, &r);
  if (st == 0) st = sav_read_end(ctx, TAG_ROWSET);
  // The rows must lie in the entries, in order, or the stores would read outside them.
  for (int32_t k = 0; st == 0 && k < m; ++k)
    if (b[k] < 0 || b[k] > z || (k > 0 && b[k] < b[k - 1])) st = ZRVERR_SAV_DATA;
  if (st != 0) {
    memallocator *a = ctx->env->alloc;
    mem_free(a, &b);
    mem_free(a, &i);
    mem_free(a, &v);
    mem_free(a, &s);
    mem_free(a, &r);
    *rows = 0;
    *nz = 0;
    return st;
  }
  *rows = m;
  *nz = z;
  *begin = b;
  *indices = i;
  *values = v;
  *senses = s;
  *rhs = r;
  return 0;
}

int sav_write_header(savctx *ctx) {
  int st = sav_write_begin(ctx, TAG_HEADER);
  if (st == 0) st = sav_write_int(ctx, SAV_VERSION);
  if (st == 0) st = sav_write_string(ctx, SAV_MAGIC);
  if (st == 0) st = sav_write_string(ctx, ctx->env != nullptr ? ctx->env->version_text : nullptr);
  if (st == 0) st = sav_write_end(ctx, TAG_HEADER);
  return st;
}

int sav_read_header(savctx *ctx) {
  char *magic = nullptr, *build = nullptr;
  int st = sav_read_begin(ctx, TAG_HEADER);
  if (st == 0) {
    ctx->version = 0;
    st = sav_read_int(ctx, &ctx->version);
  }
  if (st == 0) st = sav_read_string(ctx, &magic);
  if (st == 0) st = sav_read_string(ctx, &build);
  if (st == 0) st = sav_read_end(ctx, TAG_HEADER);
  if (st == 0 && (ctx->version <= 0 || magic == nullptr || std::strcmp(magic, SAV_MAGIC) != 0))
    st = ZRVERR_NOT_SAV_FILE;
  mem_free(ctx->env->alloc, &magic);
  mem_free(ctx->env->alloc, &build);
  return st;
}
