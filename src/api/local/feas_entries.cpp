// Feasibility and basis-interface queries: the problem resolved, the caller's output required and
// its range tested under the entry point's name, one operation, one report.
#include "api/local/frame.h"
#include "core/queries/queries.h"
#include "lp/dual/dual.h"

namespace {

// Infeasibilities of begin..end at x (or at the problem's solution): the range is tested against
// `count` before the operation, printing the 1205 or 1206 line with the entry's name.
template <typename Count, typename Op>
int infeasibilities(ZRVCENVptr env, ZRVCLPptr lp, double *out, int begin, int end, const char *routine, Count count,
                    Op op) {
  return frame_value_array(env, lp, out, [&](localenv *e, lpproblem *p) {
    if (!err_check_begin_end(e, routine, begin, end, 0, count(e, p))) return int(ZRVERR_INDEX_RANGE);
    return op(e, p);
  });
}

} // namespace

int local_getcolinfeas(ZRVCENVptr env, ZRVCLPptr lp, const double *x, double *infeasout, int begin, int end) {
  return infeasibilities(env, lp, infeasout, begin, end, "ZRVgetcolinfeas", lpq_get_numcols,
                         [&](localenv *e, lpproblem *p) { return sol_get_colinfeas(e, p, x, infeasout, begin, end); });
}

int local_getrowinfeas(ZRVCENVptr env, ZRVCLPptr lp, const double *x, double *infeasout, int begin, int end) {
  return infeasibilities(env, lp, infeasout, begin, end, "ZRVgetrowinfeas", lpq_get_numrows,
                         [&](localenv *e, lpproblem *p) { return sol_get_rowinfeas(e, p, x, infeasout, begin, end); });
}

int local_getobjoffset(ZRVCENVptr env, ZRVCLPptr lp, double *objoffset_p) {
  return frame_value_array(env, lp, objoffset_p,
                           [&](localenv *e, lpproblem *p) { return dual_getobjoffset(e, p, objoffset_p); });
}
