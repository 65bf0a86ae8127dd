// Growable row-set buffers of the model readers: rows in compressed form with a sense and a
// right-hand side per row (or a byte per row for special ordered sets), optional per-row extras
// and the rows' names.
#pragma once

#include <cstdint>

struct localenv;
struct namearray;

constexpr int ROWBUF_PLAIN = 0;     // sense and right-hand side per row
constexpr int ROWBUF_EXTRAS = 1;    // plus two 32-bit values per row (indicators)
constexpr int ROWBUF_BYTE = 2;      // one byte per row instead of sense and right-hand side (SOS)

struct rowbuf {
  int32_t nrows;
  int64_t nentries;
  int64_t *begin;      // row capacity + 1 entries
  int32_t *index;
  double *value;
  char *sense;         // types 0 and 1
  double *rhs;         // types 0 and 1
  int32_t *first;      // type 1
  int32_t *second;     // type 1
  char *rowbyte;       // type 2
  int32_t type;
  namearray *names;
  int32_t rowcap;
  int64_t entrycap;
};

rowbuf *rowbuf_create(localenv *env, int32_t rowcap, int64_t entrycap, int letter, int type, int *status);
void rowbuf_clear(rowbuf *b);
void rowbuf_free(localenv *env, rowbuf **bp);
// Grows the per-row arrays: 1.2n + 100, capped at 2^31-1; 1012 when it cannot grow, 1001 on memory.
int rowbuf_grow_rows(localenv *env, rowbuf *b);
// Grows the entry arrays; on success the outputs point at the first free entry.
int rowbuf_grow_entries(localenv *env, rowbuf *b, int32_t **index_slot, double **value_slot);
// Sums repeated indices within each row into their first occurrence and closes the gaps.
int rowbuf_merge_duplicates(localenv *env, rowbuf *b, int32_t ncols);
// Hands the requested arrays over (each output optional), then frees the buffer and clears *bp.
int rowbuf_take(localenv *env, rowbuf **bp, int32_t *nrows, int64_t *nentries, int64_t **begin, int32_t **index,
                double **value, char **sense, double **rhs, int32_t **first, int32_t **second, char **rowbyte,
                namearray **names, int32_t *rowcap, int64_t *entrycap);
// Next row capacity by the buffers' growth rule (returns the old one when it cannot grow).
int32_t rowbuf_next_row_capacity(int32_t cap);
int64_t rowbuf_next_entry_capacity(int64_t cap);
