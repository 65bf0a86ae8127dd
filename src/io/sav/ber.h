// BER codec of the SAV binary file: the buffered output and input streams, element framing
// (identifiers, lengths, constructed elements, peeking and skipping) and the value codecs of
// every value type (INTEGER and ENUMERATED, BOOLEAN, REAL, UTF8String, NULL). Every operation
// answers a codec status (BER_OK .. BER_IOERROR); the SAV element interface (savelem.h) turns
// them into the library's error codes.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int BER_OK = 0;
constexpr int BER_BADVALUE = 1;   // content does not fit the caller's type or buffer, or is malformed
constexpr int BER_NOMORE = 2;     // the enclosing element ends here (or an end-of-contents was met)
constexpr int BER_TOOFEW = 3;     // the enclosing element ended before the expected items
constexpr int BER_WRONGTAG = 4;   // class, tag number or form differ from the expected ones
constexpr int BER_SHORTDATA = 5;  // the input ended before the element, its content or a position
constexpr int BER_IOERROR = 6;    // the read, write or flush function failed

constexpr int BER_CLASS_UNIVERSAL = 0;
constexpr int BER_CLASS_APPLICATION = 1;
constexpr int BER_CLASS_CONTEXT = 2;
constexpr int BER_CLASS_PRIVATE = 3;

constexpr uint32_t BER_TAG_BOOLEAN = 1;
constexpr uint32_t BER_TAG_INTEGER = 2;
constexpr uint32_t BER_TAG_NULL = 5;
constexpr uint32_t BER_TAG_REAL = 9;
constexpr uint32_t BER_TAG_ENUMERATED = 10;
constexpr uint32_t BER_TAG_UTF8STRING = 12;
constexpr uint32_t BER_TAG_SEQUENCE = 16;

constexpr int64_t BER_UNIT = 4096;
constexpr int64_t BER_WRITE_BUFFER = 12288;  // three units
constexpr int64_t BER_READ_BUFFER = 8196;

// Indefinite elements nested deeper than this are refused while skipping: only damaged input
// nests so far.
constexpr int BER_MAX_NEST = 64;

// Sets *error nonzero on failure; the count returned is not used.
using berwritefn = size_t (*)(const void *data, size_t size, size_t count, void *user, int *error);
// Nonzero means failure.
using berflushfn = int (*)(void *user);
// Sets *error nonzero on failure and *eof nonzero once the input is exhausted.
using berreadfn = size_t (*)(void *dest, size_t size, size_t count, void *user, int *error, int *eof);

struct berwriter {
  berwritefn write;
  berflushfn flush;
  void *user;
  int64_t written;   // bytes already handed to write
  int64_t buffered;  // bytes waiting at the start of the buffer
  unsigned char buffer[BER_WRITE_BUFFER];
};

struct berreader {
  berreadfn read;
  void *user;
  int64_t base;  // stream offset of buffer[0]
  int64_t pos;   // next unread byte inside the buffer
  int64_t fill;  // valid bytes in the buffer
  int32_t eof;   // read reported the end of input; never cleared
  unsigned char buffer[BER_READ_BUFFER];
};

// Streams. The records come from the process allocator, not an environment's.
berwriter *berwriter_create(void *user, berwritefn write, berflushfn flush);
// Hands every buffered byte to write, then calls flush; the writer stays usable.
int berwriter_flush(berwriter *w);
// berwriter_flush, then frees the writer whatever the outcome.
int berwriter_finish(berwriter *w);
// Reads the first unit at once; null when the record cannot be made or that read fails.
berreader *berreader_create(void *user, berreadfn read);
int berreader_free(berreader *r);

// Framing. Positions are absolute stream offsets; a limit or end of -1 means none / indefinite.
int ber_open_constructed(berwriter *w, int cls, uint32_t tag, int64_t *position);
int ber_close_constructed(berwriter *w, int64_t position);
// Refuses (BER_BADVALUE) tag numbers beyond 32 bits, more than 8 length octets, and definite ends
// beyond the limit or beyond what a 64-bit position can hold.
int ber_read_header(berreader *r, int64_t limit, int *cls, int *constructed, uint32_t *tag, int64_t *end);
int ber_read_constructed(berreader *r, int64_t limit, int cls, uint32_t tag, int64_t *end);
// Consumes nothing; *length is -1 for an indefinite length.
int ber_peek_header(berreader *r, int64_t limit, int *cls, int *constructed, uint32_t *tag, int64_t *length);
// Class 0 and tag 0 at the limit (and at an end-of-contents element).
int ber_peek_tag(berreader *r, int64_t limit, int *cls, uint32_t *tag);
int ber_peek_length(berreader *r, int64_t limit, int64_t *length);
// To an absolute end, or with -1 past the end-of-contents of the indefinite element being read.
// The walk over nested indefinite elements is iterative and stops at BER_MAX_NEST levels
// (BER_WRONGTAG); an end before the current position is refused (BER_BADVALUE).
int ber_skip_to(berreader *r, int64_t end);
int ber_skip_element(berreader *r, int64_t limit);

int ber_encode_null_tagged(berwriter *w, int cls, uint32_t tag);
int ber_encode_null(berwriter *w);
int ber_decode_null_tagged(berreader *r, int64_t limit, int cls, uint32_t tag);
int ber_decode_null(berreader *r, int64_t limit);

// INTEGER and ENUMERATED of the eight integer types: shortest two's-complement content; the
// decoders accept extra leading 0x00 octets beyond the type's width and answer BER_BADVALUE for
// any other octet there. Array decoders read n items and skip further ones.
#define BER_INTEGER_FAMILY(W, T)                                                                              \
  int ber_encode_##W##_tagged(berwriter *w, int cls, uint32_t tag, T value);                                 \
  int ber_encode_##W##_integer(berwriter *w, T value);                                                       \
  int ber_encode_##W##_enumerated(berwriter *w, T value);                                                    \
  int ber_decode_##W##_tagged(berreader *r, int64_t limit, int cls, uint32_t tag, T *out);                   \
  int ber_decode_##W##_integer(berreader *r, int64_t limit, T *out);                                         \
  int ber_decode_##W##_enumerated(berreader *r, int64_t limit, T *out);                                      \
  int ber_encode_##W##_integer_seq_tagged(berwriter *w, int cls, uint32_t tag, uint64_t n, const T *values); \
  int ber_encode_##W##_integer_seq(berwriter *w, uint64_t n, const T *values);                               \
  int ber_encode_##W##_enumerated_seq_tagged(berwriter *w, int cls, uint32_t tag, uint64_t n,                \
                                             const T *values);                                               \
  int ber_encode_##W##_enumerated_seq(berwriter *w, uint64_t n, const T *values);                            \
  int ber_decode_##W##_integer_seq_tagged(berreader *r, int64_t limit, int cls, uint32_t tag, uint64_t n,    \
                                          T *values);                                                        \
  int ber_decode_##W##_integer_seq(berreader *r, int64_t limit, uint64_t n, T *values);                      \
  int ber_decode_##W##_enumerated_seq_tagged(berreader *r, int64_t limit, int cls, uint32_t tag, uint64_t n, \
                                             T *values);                                                     \
  int ber_decode_##W##_enumerated_seq(berreader *r, int64_t limit, uint64_t n, T *values);

// BOOLEAN of the eight integer types: true (any nonzero value) is 0xFF, false 0x00; decoders give
// 1 for a nonzero content octet.
#define BER_BOOLEAN_FAMILY(W, T)                                                                              \
  int ber_encode_##W##_boolean_tagged(berwriter *w, int cls, uint32_t tag, T value);                         \
  int ber_encode_##W##_boolean(berwriter *w, T value);                                                       \
  int ber_decode_##W##_boolean_tagged(berreader *r, int64_t limit, int cls, uint32_t tag, T *out);           \
  int ber_decode_##W##_boolean(berreader *r, int64_t limit, T *out);                                         \
  int ber_encode_##W##_boolean_seq_tagged(berwriter *w, int cls, uint32_t tag, uint64_t n, const T *values); \
  int ber_encode_##W##_boolean_seq(berwriter *w, uint64_t n, const T *values);                               \
  int ber_decode_##W##_boolean_seq_tagged(berreader *r, int64_t limit, int cls, uint32_t tag, uint64_t n,    \
                                          T *values);                                                        \
  int ber_decode_##W##_boolean_seq(berreader *r, int64_t limit, uint64_t n, T *values);

#define BER_INTEGER_TYPES(X) \
  X(schar, signed char)      \
  X(short, short)            \
  X(int, int32_t)            \
  X(long, int64_t)           \
  X(uchar, unsigned char)    \
  X(ushort, unsigned short)  \
  X(uint, uint32_t)          \
  X(ulong, uint64_t)

BER_INTEGER_TYPES(BER_INTEGER_FAMILY)
BER_INTEGER_TYPES(BER_BOOLEAN_FAMILY)

// REAL in the binary base-2 form with the special octets for zeros, infinities and NaN. A single
// value that cannot be represented is BER_BADVALUE with the output untouched; the array decoders
// go on after such an item and answer BER_BADVALUE at the end, so that no item is left unset
// without notice.
#define BER_REAL_FAMILY(W, T)                                                                                 \
  int ber_encode_##W##_real(berwriter *w, T value);                                                          \
  int ber_encode_##W##_tagged(berwriter *w, int cls, uint32_t tag, T value);                                 \
  int ber_decode_##W##_real(berreader *r, int64_t limit, T *out);                                            \
  int ber_decode_##W##_tagged(berreader *r, int64_t limit, int cls, uint32_t tag, T *out);                   \
  int ber_encode_##W##_real_seq(berwriter *w, uint64_t n, const T *values);                                  \
  int ber_encode_##W##_real_seq_tagged(berwriter *w, int cls, uint32_t tag, uint64_t n, const T *values);    \
  int ber_decode_##W##_real_seq(berreader *r, int64_t limit, uint64_t n, T *values);                         \
  int ber_decode_##W##_real_seq_tagged(berreader *r, int64_t limit, int cls, uint32_t tag, uint64_t n,       \
                                       T *values);

BER_REAL_FAMILY(double, double)
BER_REAL_FAMILY(float, float)

// Characters and texts as UTF8String, bytes unchanged.
int ber_encode_char_utf8string(berwriter *w, char c);
int ber_encode_char_tagged(berwriter *w, int cls, uint32_t tag, char c);
// The first content octet (0 when the content is empty).
int ber_decode_char_utf8string(berreader *r, int64_t limit, char *out);
int ber_decode_char_tagged(berreader *r, int64_t limit, int cls, uint32_t tag, char *out);
int ber_encode_char_utf8string_seq(berwriter *w, uint64_t n, const char *chars);
int ber_encode_char_utf8string_seq_tagged(berwriter *w, int cls, uint32_t tag, uint64_t n, const char *chars);
int ber_decode_char_utf8string_seq(berreader *r, int64_t limit, uint64_t n, char *chars);
int ber_decode_char_utf8string_seq_tagged(berreader *r, int64_t limit, int cls, uint32_t tag, uint64_t n,
                                          char *chars);
int ber_encode_string_utf8string(berwriter *w, const char *text);
int ber_encode_string_tagged(berwriter *w, int cls, uint32_t tag, const char *text);
// One text into a buffer of size bytes (NUL included): BER_BADVALUE when it had to be cut.
// Primitive or constructed (segments with the same class and tag) are accepted.
int ber_decode_string_utf8string(berreader *r, int64_t limit, int64_t size, char *buffer);
int ber_decode_string_tagged(berreader *r, int64_t limit, int cls, uint32_t tag, int64_t size, char *buffer);
// n texts (each non-null, written without its NUL) as a SEQUENCE of UTF8String.
int ber_encode_string_utf8string_seq(berwriter *w, uint64_t n, const char *const *texts);
int ber_encode_string_utf8string_seq_tagged(berwriter *w, int cls, uint32_t tag, uint64_t n,
                                            const char *const *texts);
// n texts into one storage block of size bytes, each with its NUL; slot i points at text i. Once
// the storage is used up the remaining slots become null; a text cut by the end of the storage is
// not reported. *filled (when given) receives the storage bytes written, NULs included, so that a
// caller can tell a text with a NUL inside from a shorter one.
int ber_decode_string_utf8string_seq(berreader *r, int64_t limit, uint64_t n, char **slots, int64_t size,
                                     char *storage, int64_t *filled = nullptr);
int ber_decode_string_utf8string_seq_tagged(berreader *r, int64_t limit, int cls, uint32_t tag, uint64_t n,
                                            char **slots, int64_t size, char *storage, int64_t *filled = nullptr);
