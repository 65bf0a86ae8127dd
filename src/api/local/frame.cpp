// Frame helpers of the local implementations.
#include "api/local/frame.h"

#include "core/queries/queries.h"
#include "io/apitext/apitext.h"


// Names cross the API in the API encoding; the I/O layer's converter passes pure ASCII through
// without a copy and makes NFC UTF-8 copies of anything else.
int framename::convert(const char *name) { return fileio_api_to_utf8(env_, name, &utf8_, owned_.slot()); }

int framenames::convert(char **names, int64_t count) {
  if (names == nullptr || count <= 0) return 0;
  return fileio_api_array_to_utf8(env_, names, count, &rec_);
}

framenames::~framenames() { fileio_utf8_array_free(env_, &rec_); }

// Bounded by the size of the caller's buffer, not by a size assumed for every buffer.
int frame_utf8_to_api_in_place(localenv *env, char *buffer, int64_t size) {
  return fileio_api_text_in_place(env, buffer, size);
}

int frame_narrow_results(int status, int64_t surplus, int *surplus_p, int64_t count, int *count_p, framebegout *beg) {
  if (status != 0 && status != ZRVERR_ARRAY_TOO_SHORT) return status;
  int overflow = 0;
  if (surplus_p != nullptr && err_clamp_int(surplus, surplus_p) != 0) overflow = 1;
  if (count_p != nullptr && err_clamp_int(count, count_p) != 0) overflow = 1;
  if (beg != nullptr && beg->finish() != 0) overflow = 1;
  return overflow ? ZRVERR_32BIT_OVERFLOW : status;
}

lpproblem *frame_resolve(localenv *env, ZRVCLPptr handle_lp, int *status, bool inside_ok) {
  lpproblem *lp = frame_lp(handle_lp);
  *status = env_check(env, lp);
  if (inside_ok && *status == ZRVERR_IN_INFOCALLBACK) *status = 0;
  if (*status != 0) return nullptr;
  lpproblem *child = nullptr;
  if (!lpq_prob_resolve(lp, &child)) {
    *status = ZRVERR_NO_PROBLEM;
    return nullptr;
  }
  return child != nullptr ? child : lp;
}
