// Serializer and deserializer: typed values in big-endian byte order, no environment involved.
// Memory comes from the library's plain allocator, 16-byte aligned.
#include <cstdint>
#include <cstring>
#include <limits>

#include "core/env/memory.h"
#include "zorva.h"

namespace {

constexpr int64_t SERIAL_FIRST_CAPACITY = 1024;

template <typename U> void put_be(unsigned char *p, U v) {
  for (int i = int(sizeof(U)) - 1; i >= 0; --i) {
    p[i] = static_cast<unsigned char>(v & 0xffu);
    v = static_cast<U>(v >> 8);
  }
}

template <typename U> U get_be(const unsigned char *p) {
  U v = 0;
  for (size_t i = 0; i < sizeof(U); ++i) v = static_cast<U>((v << 8) | p[i]);
  return v;
}

// Makes room for n more bytes: the capacity doubles (1024 at first), or becomes exactly the
// length needed when doubling is not enough.  On failure the serializer is unchanged.
int serial_reserve(ZRVSERIALIZER *s, int64_t n) {
  if (s->capacity_ - s->length_ >= n) return 0;
  if (n > std::numeric_limits<int64_t>::max() - s->length_) return ZRVERR_NO_MEMORY;
  int64_t need = s->length_ + n;
  int64_t cap = SERIAL_FIRST_CAPACITY;
  if (s->buffer_ != nullptr) cap = s->capacity_ > std::numeric_limits<int64_t>::max() / 2 ? need : 2 * s->capacity_;
  if (cap < need) cap = need;
  memallocator *a = mem_plain_allocator();
  void *p = s->buffer_ == nullptr ? mem_alloc(a, uint64_t(cap)) : mem_realloc(a, s->buffer_, uint64_t(cap));
  if (p == nullptr) return ZRVERR_NO_MEMORY;
  s->buffer_ = static_cast<unsigned char *>(p);
  s->capacity_ = cap;
  return 0;
}

template <typename U> int serial_add(ZRVSERIALIZER *s, U bits) {
  int status = serial_reserve(s, int64_t(sizeof(U)));
  if (status != 0) return status;
  put_be<U>(s->buffer_ + s->length_, bits);
  s->length_ += int64_t(sizeof(U));
  return 0;
}

// Array adds take room for the whole array at once; the byte count is checked for overflow
// because the count comes from the caller.
template <typename U, typename T> int serial_add_array(ZRVSERIALIZER *s, int64_t count, const T *values) {
  if (count <= 0) return 0;
  if (count > std::numeric_limits<int64_t>::max() / int64_t(sizeof(U))) return ZRVERR_NO_MEMORY;
  if (values == nullptr) return ZRVERR_NULL_POINTER;
  int status = serial_reserve(s, count * int64_t(sizeof(U)));
  if (status != 0) return status;
  unsigned char *p = s->buffer_ + s->length_;
  for (int64_t i = 0; i < count; ++i) {
    U bits;
    std::memcpy(&bits, &values[i], sizeof(U));
    put_be<U>(p + i * int64_t(sizeof(U)), bits);
  }
  s->length_ += count * int64_t(sizeof(U));
  return 0;
}

int add_byte(ZRVSERIALIZER *s, int v) { return serial_add<uint8_t>(s, uint8_t(unsigned(v) & 0xffu)); }
int add_short(ZRVSERIALIZER *s, int v) { return serial_add<uint16_t>(s, uint16_t(unsigned(v) & 0xffffu)); }
int add_int(ZRVSERIALIZER *s, int v) { return serial_add<uint32_t>(s, uint32_t(v)); }
int add_long(ZRVSERIALIZER *s, ZRVINT64 v) { return serial_add<uint64_t>(s, uint64_t(v)); }
int add_float(ZRVSERIALIZER *s, float v) {
  uint32_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  return serial_add<uint32_t>(s, bits);
}
int add_double(ZRVSERIALIZER *s, double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  return serial_add<uint64_t>(s, bits);
}
int add_bytes(ZRVSERIALIZER *s, ZRVINT64 n, const signed char *v) { return serial_add_array<uint8_t>(s, n, v); }
int add_shorts(ZRVSERIALIZER *s, ZRVINT64 n, const short *v) { return serial_add_array<uint16_t>(s, n, v); }
int add_ints(ZRVSERIALIZER *s, ZRVINT64 n, const int *v) { return serial_add_array<uint32_t>(s, n, v); }
int add_longs(ZRVSERIALIZER *s, ZRVINT64 n, const ZRVINT64 *v) { return serial_add_array<uint64_t>(s, n, v); }
int add_floats(ZRVSERIALIZER *s, ZRVINT64 n, const float *v) { return serial_add_array<uint32_t>(s, n, v); }
int add_doubles(ZRVSERIALIZER *s, ZRVINT64 n, const double *v) { return serial_add_array<uint64_t>(s, n, v); }

template <typename U, typename T> int deserial_get(ZRVDESERIALIZER *d, T *out) {
  if (d->length_ - d->position_ < int64_t(sizeof(U))) return ZRVERR_BAD_ARGUMENT;
  U bits = get_be<U>(d->data_ + d->position_);
  std::memcpy(out, &bits, sizeof(U));
  d->position_ += int64_t(sizeof(U));
  return 0;
}

// The count may come from a peer: count x size is checked before anything is read.
template <typename U, typename T> int deserial_get_array(ZRVDESERIALIZER *d, int64_t count, T *values) {
  if (count <= 0) return 0;
  if (count > (d->length_ - d->position_) / int64_t(sizeof(U))) return ZRVERR_BAD_ARGUMENT;
  if (values == nullptr) return ZRVERR_NULL_POINTER;
  const unsigned char *p = d->data_ + d->position_;
  for (int64_t i = 0; i < count; ++i) {
    U bits = get_be<U>(p + i * int64_t(sizeof(U)));
    std::memcpy(&values[i], &bits, sizeof(U));
  }
  d->position_ += count * int64_t(sizeof(U));
  return 0;
}

int get_byte(ZRVDESERIALIZER *d, signed char *o) { return deserial_get<uint8_t>(d, o); }
int get_short(ZRVDESERIALIZER *d, short *o) { return deserial_get<uint16_t>(d, o); }
int get_int(ZRVDESERIALIZER *d, int *o) { return deserial_get<uint32_t>(d, o); }
int get_long(ZRVDESERIALIZER *d, ZRVINT64 *o) { return deserial_get<uint64_t>(d, o); }
int get_float(ZRVDESERIALIZER *d, float *o) { return deserial_get<uint32_t>(d, o); }
int get_double(ZRVDESERIALIZER *d, double *o) { return deserial_get<uint64_t>(d, o); }
int get_bytes(ZRVDESERIALIZER *d, ZRVINT64 n, signed char *v) { return deserial_get_array<uint8_t>(d, n, v); }
int get_shorts(ZRVDESERIALIZER *d, ZRVINT64 n, short *v) { return deserial_get_array<uint16_t>(d, n, v); }
int get_ints(ZRVDESERIALIZER *d, ZRVINT64 n, int *v) { return deserial_get_array<uint32_t>(d, n, v); }
int get_longs(ZRVDESERIALIZER *d, ZRVINT64 n, ZRVINT64 *v) { return deserial_get_array<uint64_t>(d, n, v); }
int get_floats(ZRVDESERIALIZER *d, ZRVINT64 n, float *v) { return deserial_get_array<uint32_t>(d, n, v); }
int get_doubles(ZRVDESERIALIZER *d, ZRVINT64 n, double *v) { return deserial_get_array<uint64_t>(d, n, v); }

} // namespace

extern "C" ZRVLIBAPI int ZRVserializercreate(ZRVSERIALIZER **serializer_p) {
  if (serializer_p == nullptr) return ZRVERR_NULL_POINTER;
  auto *s = static_cast<ZRVSERIALIZER *>(mem_calloc(mem_plain_allocator(), 1, sizeof(ZRVSERIALIZER)));
  if (s == nullptr) return ZRVERR_NO_MEMORY;
  *s = ZRVSERIALIZER{add_byte,  add_short,  add_int,  add_long,   add_float,  add_double, add_bytes,
                     add_shorts, add_ints, add_longs, add_floats, add_doubles, nullptr,    0,
                     0};
  *serializer_p = s;
  return 0;
}

extern "C" ZRVLIBAPI void ZRVserializerdestroy(ZRVSERIALIZER *serializer) {
  if (serializer == nullptr) return;
  mem_free(mem_plain_allocator(), &serializer->buffer_);
  mem_free(mem_plain_allocator(), &serializer);
}

extern "C" ZRVLIBAPI ZRVINT64 ZRVserializerlength(const ZRVSERIALIZER *serializer) {
  return serializer == nullptr ? 0 : serializer->length_;
}

extern "C" ZRVLIBAPI const void *ZRVserializerpayload(const ZRVSERIALIZER *serializer) {
  return serializer == nullptr ? nullptr : serializer->buffer_;
}

extern "C" ZRVLIBAPI int ZRVdeserializercreate(ZRVDESERIALIZER **deserializer_p, ZRVINT64 size, const void *buffer) {
  if (deserializer_p == nullptr) return ZRVERR_NULL_POINTER;
  // A buffer that is absent or a negative size holds nothing to read.
  if (buffer == nullptr || size < 0) size = 0;
  auto *d = static_cast<ZRVDESERIALIZER *>(mem_calloc(mem_plain_allocator(), 1, sizeof(ZRVDESERIALIZER)));
  if (d == nullptr) return ZRVERR_NO_MEMORY;
  *d = ZRVDESERIALIZER{get_byte,   get_short, get_int,   get_long,   get_float,
                       get_double, get_bytes, get_shorts, get_ints, get_longs,
                       get_floats, get_doubles, static_cast<const unsigned char *>(buffer), 0, size};
  *deserializer_p = d;
  return 0;
}

extern "C" ZRVLIBAPI void ZRVdeserializerdestroy(ZRVDESERIALIZER *deserializer) {
  if (deserializer == nullptr) return;
  mem_free(mem_plain_allocator(), &deserializer);
}

extern "C" ZRVLIBAPI ZRVINT64 ZRVdeserializerleft(const ZRVDESERIALIZER *deserializer) {
  return deserializer == nullptr ? 0 : deserializer->length_ - deserializer->position_;
}
