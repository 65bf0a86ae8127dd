// Names layer: every named collection keeps its texts in one storage block with a pointer array
// and, when the owner asks, a hash index from text to index. Appends, replacements, deletions,
// lookups, default names, repeat warnings and the name-array section of the binary file.
#pragma once

#include <cstdint>

struct localenv;
struct hashindex;
struct namelookup;
struct zrvenv;

constexpr int64_t NAMES_MAX_BYTES = 9223372036799999999LL;

struct namearray {
  hashindex *hash;
  char **ptr;
  char *store;
  int32_t packed;
  int32_t namestep;
  int64_t bytestep;
  int32_t ptrcap;
  int32_t count;
  int64_t bytecap;
  int64_t used;
  int64_t garbage;
  int32_t letter;
  char text[12];
  int32_t growmode;    // 1 fixed steps, else proportional
  int32_t defnumber;   // largest default number in use, -1 to be found by a scan
  namelookup *lookup;  // compact index made by names_build_hash, dropped at the first change
};

namearray *names_create(localenv *env, int32_t ptrcap, int64_t bytecap, int letter, int withhash, int *status);
void names_clear(namearray *a);
void names_truncate(namearray *a, int32_t k);
void names_free(localenv *env, namearray **ap);
const char *names_get(const namearray *a, int32_t i);
int names_get_text(const namearray *a, char *buf, int64_t size, int64_t *surplus, int32_t i);
int32_t names_find(const namearray *a, const char *text);
int32_t names_find_or_add(localenv *env, namearray *a, const char *text, int *status);
int32_t names_count(const namearray *a);
int names_add(localenv *env, namearray *a, int32_t n, char **texts);
int names_reserve(localenv *env, namearray *a, int32_t names, int64_t bytes);
void names_compact(namearray *a, int force);
void names_delete_marked(localenv *env, namearray *a, int32_t *marks);
void names_delete_one(localenv *env, namearray *a, int32_t i);
void names_delete_range(localenv *env, namearray *a, int32_t first, int32_t last);
int names_copy_out(const namearray *a, char **ptrs, char *buf, int64_t size, int64_t *surplus, int32_t first,
                   int32_t last);
int names_set(localenv *env, namearray *a, int32_t n, const int32_t *indices, char **texts);
const char *names_default_text(namearray *a, int64_t i);
// Makes a lookup index for a collection that is only looked up from now on (a reader's names):
// 8 bytes a slot, sized to the count. A change of the names drops it (finds then scan) unless the
// collection keeps a full index. 0 or 1001.
int names_build_hash(localenv *env, namearray *a);
// Frees the lookup index once no more lookups by text are to come (finds then scan the names).
void names_drop_hash(localenv *env, namearray *a);
int names_replace_placeholders(namearray *a, int placeholder, const char *extra, char **list, int32_t m,
                               localenv *env);
int names_warn_repeats(namearray *a, const char *kind, const char *extra, char **list, int32_t m,
                       localenv *env);
namearray *names_wrap(localenv *env, char ***ptrs, char **store, int32_t ptrcap, int32_t count, int64_t bytecap,
                      int64_t used, int letter, int *status);
void names_unwrap(localenv *env, namearray **ap, char ***ptrs, char **store, int32_t *packed, int32_t *ptrcap,
                  int32_t *count, int64_t *bytecap, int64_t *used);
int names_take(localenv *env, namearray **ap, char ***ptrs, char **store, int32_t *packed, int32_t *ptrcap,
               int32_t *count, int64_t *bytecap, int64_t *used);
// Hands the names over as a pointer array of ptrcap entries (null beyond the names kept) and one
// store of the kept texts with `extra` spare bytes (*size counts those bytes; the block has at
// least one), and frees the collection (*ap cleared, also on failure). `map` (null: every name
// stays where it is) gives each name its new index, negative to drop it; kept names keep their
// order. Texts that lie in the store in their order move down inside it and keep it, so that a
// reader's names are not copied a second time; otherwise they are copied into a new store.
// 0, 1012 (sizes), 1001.
int names_hand_over(localenv *env, namearray **ap, const int32_t *map, int32_t ptrcap, int64_t extra, char ***ptrs,
                    char **store, int64_t *size);
char **names_pointers(const namearray *a);
int64_t names_max_length(const namearray *a, int32_t first, int32_t last);
void names_set_growth_mode(namearray *a, int32_t mode);
int32_t names_get_name_step(const namearray *a);
void names_set_name_step(namearray *a, int32_t step);
int64_t names_get_byte_step(const namearray *a);
void names_set_byte_step(namearray *a, int64_t step);
int64_t names_byte_capacity(const namearray *a);
int64_t names_bytes_free(const namearray *a);
int32_t names_get_default_number(const namearray *a);
void names_set_default_number(namearray *a, int32_t n);

// Core of ZRVEnsAddNames: the handle must be a local environment handle (1002 otherwise); the
// texts are converted from the API encoding to UTF-8, then appended as names_add does.
int names_add_from_api(const zrvenv *handle, namearray *a, int n, char **texts);

// 1 when no byte is below 32 or equal to 127.
int names_text_ok(const char *text);


// Checks names taken from a file before they are used: every pointer lies in the first used
// bytes of the store, at or after the NUL of the name before it, and its text ends with a NUL
// inside those bytes. 0, or 1564.
int names_check_layout(int32_t count, char *const *ptrs, const char *store, int64_t used);

