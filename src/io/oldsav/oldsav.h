// Primitive readers of the older raw SAV layout: fields written in the saving machine's byte order.
#pragma once

#include <cstdint>

#include <unicode/ucnv.h>

struct localenv;
struct namearray;
struct encstream;
struct lpproblem;

struct oldsav_stream {
  encstream *dev;    // raw bytes
  int32_t swap;      // every 4- and 8-byte item is byte-reversed after reading
  UConverter *conv;  // character set of the texts; null keeps the bytes as they are
};

// A 4-byte word (1561 when fewer than 4 bytes remain).
int oldsav_read_i32(oldsav_stream *s, int32_t *out);
// A word taken as unsigned into 64 bits.
int oldsav_read_u64(oldsav_stream *s, uint64_t *out);
// n words into a new block of max(4n, minimum) bytes; 1001, 1561.
int oldsav_read_words(localenv *env, oldsav_stream *s, int64_t n, int32_t **out, int64_t minimum);
// n raw bytes into a new block of max(n, minimum) bytes; 1001, 1561.
int oldsav_read_bytes(localenv *env, oldsav_stream *s, int64_t n, char **out, int64_t minimum);
// Converts n NUL-terminated texts (pointers into *store) from the stream's character set to NFC
// UTF-8 in a new store, replacing the pointers, the store and its size; 1235, 1001.
int oldsav_convert_names(localenv *env, oldsav_stream *s, int64_t n, char **ptrs, int64_t *used, char **store);

// Reads a file of the older layout from the stream into the problem (the read front end's reader
// for SAV files that are not BER-encoded).
int oldsav_read_problem(localenv *env, lpproblem *lp, const char *filename, encstream *stream);

// A name array of the older raw SAV layout (null and 0 when the stream says none is present);
// offsets and texts are checked against the store (1564), names converted to UTF-8 (1235).
int names_read_old(localenv *env, oldsav_stream *s, namearray **out);
