// MIP starts of a problem: each start is a list of (column, value) entries with an effort level and
// a name. The set lives in one block hung on the problem's MIP data, so the MIP-data release that
// frees that block frees every start with it.
#pragma once

#include <cstdint>

struct localenv;
struct lpproblem;

// Number of starts (0 when the problem has no MIP-start set). status may be null.
int mipdata_mipstarts_count(localenv *env, lpproblem *lp, int *status);
// True when the problem carries a MIP-start set (possibly emptied by deletions).
int mipdata_mipstarts_exist(const lpproblem *lp);
// Removes starts first..last; 1200 for a range outside the starts.
int mipdata_mipstarts_delete(localenv *env, lpproblem *lp, int first, int last);
// Appends mcnt starts; start k holds the entries beg[k] .. beg[k+1]-1 (the last up to nzcnt) of
// the caller's arrays.
// Effort levels and names may be null (0 and no name). 1003 for negative counts or offsets that
// do not ascend within nzcnt, 1200 for a column outside the problem, 1001.
int mipdata_mipstarts_add(localenv *env, lpproblem *lp, int mcnt, int64_t nzcnt, const int64_t *beg,
                          const int32_t *ind, const double *val, const int32_t *effort, char **names);
// Entries of starts begin..end, offsets relative to the first. space is the room of ind and val;
// *surplus = space - needed (1207 when short, as much as fits written). 1200 for a bad range.
int mipdata_mipstarts_get(localenv *env, lpproblem *lp, int64_t *nzcnt, int64_t *beg, int32_t *ind, double *val,
                          int32_t *effort, int64_t space, int64_t *surplus, int begin, int end);
// True when some start carries a name of its own.
int mipdata_mipstarts_have_names(const lpproblem *lp);
// The start's name, or the default "m<index+1>" written into buf (at least 16 bytes).
const char *mipdata_mipstart_name(const lpproblem *lp, int index, char *buf);
// A copy of the column types in which a continuous member of a special ordered set reads 'c'
// (discrete for the start writers); null without column types or when memory runs out (*status
// 1001). The caller frees it.
char *mipdata_discrete_types(localenv *env, lpproblem *lp, int *status);
// Entries of a full column vector on the discrete columns (type other than 'C', special ordered
// set members counting as discrete); ind and val need room for ncols entries. 0, or 1001.
int mipdata_discrete_entries(localenv *env, lpproblem *lp, const double *x, int32_t ncols, int64_t *count,
                             int32_t *ind, double *val);

struct tickcounter;
// After columns were deleted (first..last, or by mark array: newnum -1 for a deleted column, else
// its new number; ncols entries): the entries of deleted columns leave the starts, the others are
// renumbered, in place (a start may end with no entry). A null set is left alone.
void mipdata_mipstarts_delcols_range(void *set, int32_t first, int32_t last, tickcounter *ticks);
void mipdata_mipstarts_delcols_set(void *set, const int32_t *newnum, int32_t ncols, tickcounter *ticks);
