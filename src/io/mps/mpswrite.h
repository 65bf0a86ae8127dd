// The MPS writer and the number and name fields shared with the dual writer.
#pragma once

#include <cstdint>

struct localenv;
struct lpproblem;
struct iodevice;
struct encstream;

constexpr int MPS_NUMBER_BUFFER = 80;

// Renders a number field: 12 characters in the short form, 23 in the long form, right-justified.
// *status: 0, or 1650 for an infinite or NaN value while data checking is on.
char *mps_format_number(char *buffer, int datacheck, int longform, int *status, double value);
// True when two entries share a line for this name width and number form.
bool mps_pair_mode(int width, int longform);

int mps_write(localenv *env, lpproblem *lp, const char *filename);
int mps_rewrite(localenv *env, lpproblem *lp, const char *filename);
int mps_write_dev(localenv *env, lpproblem *lp, const char *filename, iodevice *device);
int mps_rewrite_dev(localenv *env, lpproblem *lp, const char *filename, iodevice *device);
int mps_write_core(localenv *env, lpproblem *lp, const char *filename, iodevice *device, int generic);

// The dual of a linear program as an MPS file; *objshift (optional) receives the constant that the
// fixed columns take out of the dual objective. 1017, 1018, 1031 for MIP, QP and QCP problems.
int dua_write(localenv *env, lpproblem *lp, const char *filename, double *objshift);
int dua_write_dev(localenv *env, lpproblem *lp, const char *filename, iodevice *device, double *objshift);
int dua_write_core(localenv *env, lpproblem *lp, encstream *out, double *objshift);

// Opens the output stream of a writer: a named file (compression by suffix) or a caller's device
// (compression by the name's suffix). Prints the 1422 report itself and answers -1422.
int mps_open_output(localenv *env, const char *filename, iodevice *device, encstream **out);
