// SAV element interface: the section codecs of a SAV file write and read their elements through
// a savctx, never through the BER codec directly. The context keeps the stack of open
// application elements; every operation turns the codec's status into the library's codes:
// 0, 1564 for data that cannot be interpreted, 1561 for everything else (too little data, a
// wrong or missing element, a failing stream).
#pragma once

#include <cstdint>

struct localenv;

constexpr int SAV_STACK_DEPTH = 128;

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

// Framing with application-class constructed elements; the tag given to an end is not compared.
int sav_write_begin(savctx *ctx, int32_t tag);
int sav_write_end(savctx *ctx, int32_t tag);
int sav_read_begin(savctx *ctx, int32_t tag);
// Sets the additional-data flag when something is left inside the element, then moves past it.
int sav_read_end(savctx *ctx, int32_t tag);

// Values. Readers read inside the innermost open element.
int sav_write_int(savctx *ctx, int32_t value);
int sav_read_int(savctx *ctx, int32_t *value);
int sav_write_long(savctx *ctx, int64_t value);
int sav_read_long(savctx *ctx, int64_t *value);
int sav_write_char(savctx *ctx, char value);
int sav_read_char(savctx *ctx, char *value);
// n texts (non-null, without their NULs) as a SEQUENCE of UTF8String.
int sav_write_stringarray(savctx *ctx, int64_t n, const char *const *texts);
// n texts into storage of size bytes, one after another with their NULs; slot i points at text i,
// or is null when the storage was used up before it. *filled (when given): storage bytes written.
int sav_read_stringarray(savctx *ctx, int64_t n, char **slots, int64_t size, char *storage,
                         int64_t *filled = nullptr);
