// SAV binary files: the writer and reader of a whole problem, the content test and the choice
// between this reader and the reader of the older layout, and the file and device writers.
#pragma once

#include <cstddef>
#include <cstdint>

struct localenv;
struct lpproblem;
struct encstream;
struct iodevice;

// 1 unless ZORVA_SAVFILE_VERSION holds a whole non-negative decimal number (white space and a
// sign before it allowed), which is then the answer in its low 32 bits; an empty text gives 0.
// Below 1 the older SAV reader is used.
int sav_file_version(localenv *env);
// 1 when the stream, from its current position, begins with the head of a SAV file's outer
// element. Consumes input: the caller rewinds before reading again.
int sav_probe(localenv *env, encstream *stream);

// The whole problem as one SAV file on an open stream; 1422, 1561, 1562, 1001, or a section's
// status. Quadratic data, which this writer cannot carry yet, give 1811.
int sav_write_problem(localenv *env, lpproblem *lp, encstream *stream);
// Reads one SAV file from the stream into the problem, which takes `probname` as its name. The
// model is built apart and replaces the problem's only when the whole read succeeded, so a damaged
// file or a failure of any loader leaves the problem as it was: 1423, 1560, 1561, 1564, 1001, or a
// loader's status.
int sav_read_problem(localenv *env, lpproblem *lp, const char *probname, encstream *stream);

// The stream functions of the BER streams.
size_t sav_io_read(void *dest, size_t size, size_t count, void *stream, int *error, int *end);
size_t sav_io_write(const void *data, size_t size, size_t count, void *stream, int *error);
int sav_io_flush(void *stream);

// Writes the problem as a SAV file (compression by the name's suffix). The file is written under
// a temporary name beside it and renamed at the end, so a failed write leaves an existing file
// as it was.
int sav_write_file(localenv *env, lpproblem *lp, const char *filename);
// The same onto a caller's device; the name only chooses the compression.
int sav_write_dev(localenv *env, lpproblem *lp, const char *filename, iodevice *device);

// Perturbed copies written as SAV files: the primal form moves right-hand sides and upper bounds,
// the dual form objective coefficients, by amounts below eps drawn from the generator restarted
// at the seed parameter. The problem holds its own values again afterwards.
int pper_write(localenv *env, lpproblem *lp, const char *filename, double eps);
int pper_write_dev(localenv *env, lpproblem *lp, const char *filename, iodevice *device, double eps);
int dper_write(localenv *env, lpproblem *lp, const char *filename, double eps);
int dper_write_dev(localenv *env, lpproblem *lp, const char *filename, iodevice *device, double eps);
