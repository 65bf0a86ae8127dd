// ORD files: branching priorities and preferred directions of a MIP's columns.
#pragma once

#include <cstdint>

struct localenv;
struct lpproblem;
struct encstream;
struct iodevice;

// Reads an ORD stream against the given column names; the outputs (column-count capacity) are
// filled in order of first appearance. The count is stored in every case.
int ord_read(localenv *env, encstream *stream, int32_t ncols, char *const *colnames, int32_t *count,
             int32_t *indices, int32_t *priorities, int32_t *directions);
// The same from a named file (".ord" tried as extension) or from a memory buffer.
int ord_read_named(localenv *env, const char *filename, int32_t ncols, char *const *colnames, int32_t *count,
                   int32_t *indices, int32_t *priorities, int32_t *directions);
int ord_read_mem(localenv *env, const char *name, const void *buffer, int64_t length, int32_t ncols,
                 char *const *colnames, int32_t *count, int32_t *indices, int32_t *priorities, int32_t *directions);

// Writes an order (priorities and directions may be null) under the given names (null: default
// names x1, x2, ...).
int ord_write_stream(localenv *env, encstream *stream, const char *probname, int32_t ncols, char *const *colnames,
                     int32_t count, const int32_t *indices, const int32_t *priorities, const int32_t *directions);
// Writers of a problem's stored order to a named file or through a public device.
int ord_write(localenv *env, lpproblem *lp, const char *filename);
int ord_write_dev(localenv *env, lpproblem *lp, const char *filename, iodevice *device);

// Core of ZRVreadcopyorder: reads a named ORD file into the problem's priority order. The
// memory form is the core of ZRVEreadcopyorder after its handle test (it checks the environment,
// that the problem is a MIP and that a name is given).
int fileio_readcopyorder(localenv *env, lpproblem *lp, const char *filename);
int fileio_readcopyorder_mem(localenv *env, lpproblem *lp, const char *name, const void *buffer, int64_t length);
