// FLT files: the solution-pool filters of a MIP (diversity and range filters).
#pragma once

#include <cstdint>

struct localenv;
struct lpproblem;
struct encstream;
struct iodevice;

constexpr int FLT_DIVERSITY = 1;
constexpr int FLT_RANGE = 2;

struct fltfilter {
  int32_t type;   // FLT_DIVERSITY or FLT_RANGE
  int64_t first;  // its first entry; entries run to the next filter's first
  double lower;
  double upper;
  char *name;     // owned
};

// A diversity entry holds weight and reference value; a range entry its coefficient (second 0).
struct fltentry {
  int32_t column;
  double first;
  double second;
};

struct fltset {
  int32_t count;
  int32_t capacity;
  fltfilter *filters;
  int64_t nentries;
  int64_t entrycap;
  fltentry *entries;
};

// Parses an FLT stream against the column names into *out (freed with flt_set_free, also after
// a failure). Messages as the reader prints them; printed errors come back negative.
int flt_parse(localenv *env, encstream *stream, int32_t ncols, char *const *colnames, fltset *out);
void flt_set_free(localenv *env, fltset *set);
// Entries of filter k: [first, end).
int64_t flt_filter_end(const fltset *set, int32_t k);

// Writes the filters under the given column names (null: default names x1, x2, ...). Numbers
// keep 17 significant digits so that they read back exactly.
int flt_write_stream(localenv *env, encstream *stream, const char *probname, int32_t ncols, char *const *colnames,
                     const fltset *set);

// Problem-level workers: read into the problem's filters (replaced only after a clean read),
// write the problem's filters to a named file or a public device.
int flt_read(localenv *env, lpproblem *lp, encstream *stream);
int fileio_readcopyfilters(localenv *env, lpproblem *lp, const char *filename);
int flt_read_mem(localenv *env, lpproblem *lp, const char *name, const void *buffer, int64_t length);
int flt_write(localenv *env, lpproblem *lp, const char *filename);
int flt_write_dev(localenv *env, lpproblem *lp, const char *filename, iodevice *device);
