// BAS basis files: the reader (statuses and values by name) and the writers (from a simplex
// solution or from the stored start record).
#pragma once

#include <cstdint>

struct localenv;
struct encstream;
struct iodevice;
struct lpproblem;

constexpr int BAS_PLAIN = 'b';    // unknown names are warned and skipped
constexpr int BAS_RESTART = 'x';  // the file must describe exactly this problem

// Reads the records of an open BAS file. Statuses: 0 at lower bound, 1 basic, 2 at upper bound,
// 3 superbasic. The value arrays are handed over only when the file has superbasic records with
// values; the caller frees what it receives. 0, an unreported status, or a negative reported one.
int bas_read(localenv *env, encstream *stream, int32_t n, int32_t m, char *const *colnames, char *const *rownames,
             int32_t *cstat, int32_t *rstat, double **cval, double **rval, const char *senses, int mode);
// Statuses only (superbasic records fail with 1554); the status is returned unreported.
int bas_read_statuses(localenv *env, encstream *stream, int32_t n, int32_t m, char *const *colnames,
                      char *const *rownames, int32_t *cstat, int32_t *rstat);
// Statuses and values; a failure is reported once and returned.
int bas_read_base(localenv *env, encstream *stream, int32_t n, int32_t m, char *const *colnames,
                  char *const *rownames, int32_t *cstat, int32_t *rstat, double **cval, double **rval,
                  const char *senses);
// Core of reading a basis file into a problem: opens the file (".bas" tried when the name as
// given cannot be opened), names the problem's unnamed columns and rows by default, reads, and
// stores the basis (and values) as the problem's start.
int bas_readcopybase(localenv *env, lpproblem *lp, const char *filename);
// The same on an open stream (the caller's device); the caller closes it.
int bas_readcopybase_stream(localenv *env, lpproblem *lp, encstream *stream);

// Writers: the simplex solution's basis when there is one, else the stored basis (1262 when
// neither exists). 1421 without a name, -1422 when the file cannot be written.
int bas_write(localenv *env, lpproblem *lp, const char *filename);
int bas_write_dev(localenv *env, lpproblem *lp, const char *filename, iodevice *device);
int bas_write_solution(localenv *env, lpproblem *lp, const char *filename, iodevice *device);
int bas_write_start(localenv *env, lpproblem *lp, const char *filename, iodevice *device);
