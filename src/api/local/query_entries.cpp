// Size getters of a problem and the model file entries that read a problem from a named file and
// write it to one.
#include "api/local/frame.h"
#include "core/problem/probrec.h"
#include "core/queries/queries.h"
#include "io/filetype/filetype.h"
#include "io/mps/mpswrite.h"

namespace {

template <typename Op> int count_getter(ZRVCENVptr handle, ZRVCLPptr handle_lp, Op op) {
  localenv *env = frame_env(handle);
  int status = 0;
  lpproblem *lp = frame_resolve(env, handle_lp, &status, true);
  if (status != 0) {
    frame_report(env, status);
    return 0;
  }
  return op(env, lp);
}

} // namespace

int local_getnumcols(ZRVCENVptr env, ZRVCLPptr lp) {
  return count_getter(env, lp, [](localenv *e, lpproblem *p) { return lpq_get_numcols(e, p); });
}

int local_getnumrows(ZRVCENVptr env, ZRVCLPptr lp) {
  return count_getter(env, lp, [](localenv *e, lpproblem *p) { return lpq_get_numrows(e, p); });
}

// A failing refresh is reported and the count returned all the same.
int local_getnumnz(ZRVCENVptr env, ZRVCLPptr lp) {
  return count_getter(env, lp, [](localenv *e, lpproblem *p) {
    int status = 0;
    int64_t nz = lpq_get_numnz(e, p, &status);
    frame_report(e, status);
    return int(err_clamp_int_report(e, nz));
  });
}

// Fixed-type problems are not resolved: the file replaces the handle's own data.
int local_readcopyprob(ZRVCENVptr handle, ZRVLPptr handle_lp, const char *filename_str, const char *filetype_str) {
  localenv *env = frame_env(handle);
  lpproblem *lp = frame_lp(handle_lp);
  int status = env_check(env, lp);
  if (status == 0 && !lpq_prob_is_valid(lp)) status = ZRVERR_NO_PROBLEM;
  if (status == 0 && filename_str == nullptr) status = ZRVERR_NULL_POINTER;
  if (status == 0) status = fileio_readcopyprob(env, lp, filename_str, filetype_str);
  return frame_report(env, status);
}

int local_writeprob(ZRVCENVptr handle, ZRVCLPptr handle_lp, const char *filename_str, const char *filetype_str) {
  localenv *env = frame_env(handle);
  lpproblem *lp = frame_lp(handle_lp);
  int status = env_check(env, lp);
  if (status == 0 && !lpq_prob_is_valid(lp)) status = ZRVERR_NO_PROBLEM;
  if (status == 0) status = fileio_writeprob(env, lp, filename_str, filetype_str);
  return frame_report(env, status);
}

// The caller's buffer is only known to hold 1024 bytes, so the conversion is bounded by that.
char *local_getstatstring(ZRVCENVptr handle, int statind, char *buffer_str) {
  localenv *env = frame_env(handle);
  if (env_check(env, nullptr) != 0 || buffer_str == nullptr) return nullptr;
  char *text = lpq_get_statstring(statind, buffer_str);
  if (text != nullptr && frame_utf8_to_api_in_place(env, buffer_str, 1024) != 0) return nullptr;
  return text;
}

// The MPS writers make their own problem checks.
int local_mpswrite(ZRVCENVptr handle, ZRVCLPptr handle_lp, const char *filename_str) {
  localenv *env = frame_env(handle);
  lpproblem *lp = frame_lp(handle_lp);
  int status = env_check(env, lp);
  if (status == 0) status = mps_write(env, lp, filename_str);
  return frame_report(env, status);
}

int local_mpsrewrite(ZRVCENVptr handle, ZRVCLPptr handle_lp, const char *filename_str) {
  localenv *env = frame_env(handle);
  lpproblem *lp = frame_lp(handle_lp);
  int status = env_check(env, lp);
  if (status == 0) status = mps_rewrite(env, lp, filename_str);
  return frame_report(env, status);
}

// Onto a caller's device; the name only chooses the type and labels messages.
int local_writeprobdev(ZRVCENVptr handle, ZRVCLPptr handle_lp, const char *filename, ZRVIODEVICEptr device,
                       const char *filetype_str) {
  localenv *env = frame_env(handle);
  lpproblem *lp = frame_lp(handle_lp);
  int status = frame_check_changeable(env, lp);
  if (status == 0 && device == nullptr) status = ZRVERR_NULL_POINTER;
  if (status == 0)
    status = fileio_writeprob_dev(env, lp, filename, reinterpret_cast<iodevice *>(device), filetype_str);
  return frame_report(env, status);
}

// From a caller's memory image of a model file; a negative size holds nothing.
int local_Ereadcopyprob(ZRVCENVptr handle, ZRVLPptr handle_lp, const char *filename, const void *buffer,
                        ZRVINT64 size, const char *filetype) {
  localenv *env = frame_env(handle);
  lpproblem *lp = frame_lp(handle_lp);
  int status = env_check(env, lp);
  if (status == 0 && !lpq_prob_is_valid(lp)) status = ZRVERR_NO_PROBLEM;
  if (status == 0) status = fileio_readcopyprob_mem(env, lp, filename, buffer, size < 0 ? 0 : size, filetype);
  return frame_report(env, status);
}
