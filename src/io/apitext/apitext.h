// API strings: names and texts cross the C API in the API encoding and live inside the library
// as NFC-normalised UTF-8. Conversions in both directions, with the surplus convention for
// caller buffers, plus the Latin-1 conversion of file names and two UTF-8 helpers.
#pragma once

#include <cstdint>

#include <unicode/ucnv.h>

struct localenv;

// Filled by fileio_api_array_to_utf8 from a zeroed record; released by fileio_utf8_array_free.
struct utf8array {
  const char **texts;  // one per input: the input itself, a new UTF-8 copy, or null
  char **owned;        // the new copy or null
  int64_t count;       // strings converted so far
};

// *out is the input itself or a new copy (also in *owned, which the caller frees).
int fileio_api_to_utf8(localenv *env, const char *text, const char **out, char **owned);
int fileio_api_array_to_utf8(localenv *env, const char *const *texts, int64_t count, utf8array *rec);
void fileio_utf8_array_free(localenv *env, utf8array *rec);

// Fills a caller buffer in the API encoding from a UTF-8 text the engine has produced into a
// work buffer of utf8_size bytes with its own surplus; 1207 with a negative surplus when short.
int fileio_utf8_to_api_buffer(localenv *env, char *dest, int64_t size, int64_t *surplus, const char *utf8,
                              int64_t utf8_size, int64_t utf8_surplus);
// The same for count names packed into one store.
int fileio_utf8_names_to_api_store(localenv *env, char **names_out, char *store, int64_t store_size,
                                   int64_t *surplus, const char *const *utf8_names, int64_t count,
                                   const char *utf8_store, int64_t utf8_store_size, int64_t utf8_surplus);
// Rewrites a UTF-8 message in the API encoding inside the caller's buffer of buffer_size bytes.
int fileio_api_text_in_place(localenv *env, char *buffer, int64_t buffer_size);
// Worker of ZRVEgetnulbytes: bytes of a string terminator in the API encoding.
int fileio_api_nul_bytes(localenv *env, int *count);
// A new NFC UTF-8 copy of a Latin-1 text (the caller frees it through the environment).
int fileio_latin1_to_utf8(localenv *env, const char *text, char **out);

int64_t fileio_utf8_char_count(const char *text);
int fileio_is_ascii_n(const char *text, int64_t count);
// Whether the first character of text can be written in the converter's encoding.
int fileio_encode_utf8_char(UConverter *conv, const char *text, int avail, char *scratch32, int *consumed,
                            int *unmappable);
