// XML solution and MIP-start files: the writers of solutions, pool members and MIP starts, and the
// readers that take such files apart into plain arrays.
#pragma once

#include <cstdint>

struct localenv;
struct lpproblem;
struct encstream;
struct iodevice;

// ---- writers ----
// A point given (null: the current solution) as a one-solution document.
int solxml_write_point(localenv *env, lpproblem *lp, const char *filename, const double *point);
// The current solution (index -1) or pool member index as a one-solution document. The device
// form fails with 1004 without a device.
int solxml_write_solution(localenv *env, lpproblem *lp, const char *filename, const double *point, int index);
int solxml_write_solution_dev(localenv *env, lpproblem *lp, const char *filename, iodevice *device,
                              const double *point, int index);
// The current solution followed by every pool member.
int solxml_write_pool_all(localenv *env, lpproblem *lp, const char *filename);
int solxml_write_pool_all_dev(localenv *env, lpproblem *lp, const char *filename, iodevice *device);
// MIP starts begin..end of the problem's MIP-start set.
int solxml_write_mipstarts(localenv *env, lpproblem *lp, const char *filename, int begin, int end);
int solxml_write_mipstarts_dev(localenv *env, lpproblem *lp, const char *filename, iodevice *device, int begin,
                               int end);
// One MIP start (fromset 1) or solution index written as a MIP start (fromset 0) as the document's
// only element.
int solxml_write_one_mipstart(localenv *env, lpproblem *lp, const char *filename, iodevice *device, int index,
                              int fromset);

// ---- readers (streams opened on raw bytes, "no_encoding") ----
// The first solution of a file. Every out pointer is required; each result is a new array of the
// problem's size (environment allocator) or null when the file gave nothing for it; on failure
// all are null.
int solread_parse(localenv *env, encstream *s, int32_t ncols, int32_t nrows, char *const *colnames,
                  char *const *rownames, int32_t **cstat, int32_t **rstat, double **x, double **slack, double **dj,
                  double **pi);

// Every solution element of a file as one MIP start. The arrays are handed in with their
// capacities and grown as needed (environment allocator); the caller frees what comes back, on
// failure too. Names: a pointer array and its storage, one (possibly empty) name per start.
struct mstread_result {
  int32_t nstarts;
  int64_t nentries;
  int64_t *beg;      // start capacity
  int32_t *ind;      // entry capacity
  double *val;       // entry capacity
  int32_t *effort;   // start capacity
  int32_t *level;    // start capacity (write level recorded in the file)
  char **names;      // nstarts pointers into namestore
  char *namestore;
  int32_t startcap;
  int64_t entrycap;
};
int mstread_parse(localenv *env, encstream *s, int32_t ncols, char *const *colnames, mstread_result *out);
void mstread_result_free(localenv *env, mstread_result *r);

// The solution-quality module (a solver-layer module) registers its measure routine here when the
// library is loaded: one double measure of a kind at the caller's x (null: the solution).
using solxml_quality_fn = int (*)(localenv *env, lpproblem *lp, double *value, int kind, const double *x);
bool solxml_quality_register(solxml_quality_fn fn);
