// SAV element interface: the section codecs of a SAV file write and read their elements through
// a savctx, never through the BER codec directly. The context keeps the stack of open
// application elements; every operation turns the codec's status into the library's codes:
// 0, 1564 for data that cannot be interpreted, 1561 for everything else (too little data, a
// wrong or missing element, a failing stream).
#pragma once

#include <cstdint>

struct localenv;

constexpr int SAV_STACK_DEPTH = 128;

constexpr int32_t SAV_VERSION = 1;
constexpr const char *SAV_MAGIC = "ZORVA binary SAV file";

struct savstackentry {
  int64_t position;  // writing: content start; reading: end (-1 indefinite)
  int32_t tag;
};

struct savctx {
  void *codec;    // berwriter when writing, berreader when reading
  localenv *env;  // its allocator serves the arrays that readers make
  savstackentry stack[SAV_STACK_DEPTH];
  uint32_t depth;
  int32_t version;
  int32_t additional;  // reading: an element was closed with data left inside it
};

// Depth 0, version 1, no additional data.
void sav_ctx_init(savctx *ctx, void *codec, localenv *env);
// The library's code of a codec status.
int sav_status(int berstatus);
// Reading: bytes left before the nearest definite end among the open elements, or -1 when every
// open element is indefinite. Counts read from a file are held against it before anything is
// allocated for them.
int64_t sav_bytes_left(const savctx *ctx);

// Framing with application-class constructed elements; the tag given to an end is not compared.
int sav_write_begin(savctx *ctx, int32_t tag);
int sav_write_end(savctx *ctx, int32_t tag);
int sav_read_begin(savctx *ctx, int32_t tag);
// Sets the additional-data flag when something is left inside the element, then moves past it.
int sav_read_end(savctx *ctx, int32_t tag);
// *found = 1 when the next element inside the innermost open one is universal or application
// class with that tag number.
int sav_read_peektag(savctx *ctx, int32_t tag, int *found);

// SEQUENCE of items written or read by a per-item function, whose nonzero result is passed on
// unchanged; items beyond n are skipped on reading.
using savitemfn = int (*)(savctx *ctx, int64_t i, void *user);
int sav_write_sequence(savctx *ctx, int64_t n, savitemfn item, void *user);
int sav_read_sequence(savctx *ctx, int64_t n, savitemfn item, void *user);

// Values. Readers read inside the innermost open element.
int sav_write_int(savctx *ctx, int32_t value);
int sav_read_int(savctx *ctx, int32_t *value);
int sav_write_long(savctx *ctx, int64_t value);
int sav_read_long(savctx *ctx, int64_t *value);
int sav_write_size(savctx *ctx, int64_t value);
int sav_read_size(savctx *ctx, int64_t *value);
int sav_write_short(savctx *ctx, int16_t value);
int sav_read_short(savctx *ctx, int16_t *value);
int sav_write_ushort(savctx *ctx, uint16_t value);
int sav_read_ushort(savctx *ctx, uint16_t *value);
int sav_write_uint(savctx *ctx, uint32_t value);
int sav_read_uint(savctx *ctx, uint32_t *value);
int sav_write_ulong(savctx *ctx, uint64_t value);
int sav_read_ulong(savctx *ctx, uint64_t *value);
int sav_write_bool(savctx *ctx, int32_t value);
int sav_read_bool(savctx *ctx, int32_t *value);
int sav_write_char(savctx *ctx, char value);
int sav_read_char(savctx *ctx, char *value);
int sav_write_double(savctx *ctx, double value);
int sav_read_double(savctx *ctx, double *value);

// Arrays as a SEQUENCE (or, for the tagged forms, an application element of tag t when t >= 0).
int sav_write_intarray(savctx *ctx, int64_t n, const int32_t *values);
int sav_read_intarray(savctx *ctx, int64_t n, int32_t *values);
int sav_write_longarray(savctx *ctx, int64_t n, const int64_t *values);
int sav_read_longarray(savctx *ctx, int64_t n, int64_t *values);
int sav_write_shortarray(savctx *ctx, int64_t n, const int16_t *values);
int sav_read_shortarray(savctx *ctx, int64_t n, int16_t *values);
int sav_write_ushortarray(savctx *ctx, int64_t n, const uint16_t *values);
int sav_write_uintarray(savctx *ctx, int64_t n, const uint32_t *values);
int sav_write_ulongarray(savctx *ctx, int64_t n, const uint64_t *values);
int sav_write_doublearray(savctx *ctx, int32_t t, int64_t n, const double *values);
int sav_read_doublearray(savctx *ctx, int32_t t, int64_t n, double *values);
int sav_write_chararray(savctx *ctx, int32_t t, int64_t n, const char *values);
int sav_read_chararray(savctx *ctx, int32_t t, int64_t n, char *values);
// n texts (non-null, without their NULs) as a SEQUENCE of UTF8String.
int sav_write_stringarray(savctx *ctx, int64_t n, const char *const *texts);
// n texts into storage of size bytes, one after another with their NULs; slot i points at text i,
// or is null when the storage was used up before it. *filled (when given): storage bytes written.
int sav_read_stringarray(savctx *ctx, int64_t n, char **slots, int64_t size, char *storage,
                         int64_t *filled = nullptr);

// Allocating array readers: n items into a new array (at least one element) from the
// environment's allocator. The count is first held against the bytes left in the enclosing
// definite elements (1561 when they cannot hold it); where no definite end bounds it the array
// grows as items arrive, so a damaged count never asks for more memory than the data fill.
// On failure nothing is left allocated and *out is null.
int sav_read_intarray_new(savctx *ctx, int32_t t, int64_t n, int32_t **out);
int sav_read_longarray_new(savctx *ctx, int32_t t, int64_t n, int64_t **out);
int sav_read_doublearray_new(savctx *ctx, int32_t t, int64_t n, double **out);
int sav_read_chararray_new(savctx *ctx, int32_t t, int64_t n, char **out);
// n texts into a new pointer array and a new packed store; the texts together with their NULs
// may fill at most maxbytes bytes (1564 beyond). *filled receives the bytes they fill.
int sav_read_stringarray_new(savctx *ctx, int64_t n, int64_t maxbytes, char ***ptrs, char **store,
                             int64_t *filled);

// [APPLICATION 24]: INTEGER length, then the bytes as a SEQUENCE of one-octet UTF8Strings; a
// null text is INTEGER -1 alone. The reader gives a new NUL-terminated text, or null.
int sav_write_string(savctx *ctx, const char *text);
int sav_read_string(savctx *ctx, char **text);

// Groups. Absent arrays (null) are written as the count -1 and empty SEQUENCEs; the readers give
// back count 0 and null arrays for them, and new arrays otherwise.
int sav_write_sparsevec(savctx *ctx, int32_t n, const int32_t *indices, const double *values);
int sav_read_sparsevec(savctx *ctx, int32_t *n, int32_t **indices, double **values);
int sav_write_triplets(savctx *ctx, int64_t n, const int32_t *rows, const int32_t *cols, const double *values);
int sav_read_triplets(savctx *ctx, int64_t *n, int32_t **rows, int32_t **cols, double **values);
int sav_write_intlists(savctx *ctx, int32_t n1, const int32_t *list1, int32_t n2, const int32_t *list2);
int sav_read_intlists(savctx *ctx, int32_t *n1, int32_t **list1, int32_t *n2, int32_t **list2);
int sav_write_rowset(savctx *ctx, int32_t rows, int64_t nz, const int64_t *begin, const int32_t *indices,
                     const double *values, const char *senses, const double *rhs);
// Negative counts give 1561; the begin offsets are checked to ascend from 0 within nz (1564).
int sav_read_rowset(savctx *ctx, int32_t *rows, int64_t *nz, int64_t **begin, int32_t **indices, double **values,
                    char **senses, double **rhs);

// [APPLICATION 2] header: version, magic text, build text. The reader answers 1560 for a version
// of 0 or less or another magic text.
int sav_write_header(savctx *ctx);
int sav_read_header(savctx *ctx);
