// Small text services shared across the library: lengths, copies and suffix tests, integer text,
// whole-line reading, the keyword and character-class tests of the readers, time stamps and
// temporary directories.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>

#include "zorva.h"

struct localenv;
struct memallocator;
struct encstream;

// Exported character tables, indexed by a byte below 128 (bytes from 128 are never looked up:
// they are no white space and compare unchanged).
extern "C" {
ZRVLIBAPI extern const int ZRVtolowerlookup[256];  // A..Z to a..z, every other byte to itself
ZRVLIBAPI extern const int ZRVisspacelookup[256];  // 1 for 9..13 and 32
}

size_t text_length(const char *text);
size_t text_length_safe(const char *text);  // 0 for null
// A copy in a new block of the allocator; null when the size or the allocation fails.
char *text_dup(memallocator *a, const char *text);
// 0 when either is null; 1 for an empty suffix; exact, case-sensitive.
int text_ends_with(const char *text, const char *suffix);
// Bytes before the first all-zero unit.
size_t text16_byte_length(const void *text);
size_t text32_byte_length(const void *text);
// Decimal digits and a NUL; returns the length (the sign included).
int text_from_u64(char *buf, uint64_t value);
int text_from_i64(char *buf, int64_t value);

// Reads one whole line of any length into *buffer (allocated or grown through the environment's
// allocator), newline included, NUL-terminated. The buffer pointer is stored back in every case so
// that the caller frees it. 0, 1001, 1810, or the device's status.
int text_read_line(localenv *env, encstream *device, char **buffer, uint64_t *capacity, uint64_t *length);

// 1 when the text is a prefix of the lower-case keyword, letters of the text compared in lower
// case; an empty text matches.
int text_keyword_match(const char *text, const char *keyword);
int prm_is_space(int byte);
// 0..15 for a hexadecimal digit, -1 otherwise.
int prm_hex_value(int byte);
// The ctime text (26 bytes with newline and NUL) in the caller's buffer; returns the buffer.
char *text_ctime(time_t value, char *buf);

// Creates a new directory "<dir>/<prefix>XXXXXX" (mode 0700) and leaves its name in path.
// 1422 without a report when size cannot hold the name; -1422 after printing the report when no
// directory could be made (path is then empty).
int env_make_temp_dir(localenv *env, const char *dir, const char *prefix, uint64_t size, char *path);
int env_remove_dir(const char *path);  // null: nothing, 0
int env_remove_file(const char *path);
int env_protect_file(const char *path);  // owner read and write only
