// The frame every local implementation follows: unwrap the handle, check, convert what the int
// family needs, make one engine call, release the temporaries on every path, report once.
#pragma once

#include <cstdint>

#include "api/local/local.h"
#include "core/env/env.h"
#include "io/apitext/apitext.h"

// The record behind a local handle; null for a null, foreign or remote handle (the environment
// check then answers 1002).
inline localenv *frame_env(ZRVCENVptr handle) { return env_from_handle(reinterpret_cast<const zrvenv *>(handle)); }

inline lpproblem *frame_lp(ZRVCLPptr lp) { return reinterpret_cast<lpproblem *>(const_cast<struct lpproblem *>(lp)); }

// Reports a failing status once (a negative one was printed already) and returns it positive.
inline int frame_report(localenv *env, int status) {
  if (status != 0) err_report(env, &status);
  return status;
}

// The environment check followed by the problem checks of entry points that change data:
// 1009 when the handle is no problem, 1023 for a fixed-type problem.
int frame_check_changeable(localenv *env, lpproblem *lp);

// E then R: the environment check with the problem, then a fixed-type problem stands for its
// fixed child (1009 when no valid problem results).  With `inside_ok` the getter also answers
// inside an informational callback.  Null on failure, with the status set.
lpproblem *frame_resolve(localenv *env, ZRVCLPptr handle_lp, int *status, bool inside_ok = false);

// E then R, one operation on the resolved problem, one report of a failing status.
template <typename Op> int frame_on_resolved(ZRVCENVptr handle, ZRVCLPptr handle_lp, Op op) {
  localenv *env = frame_env(handle);
  int status = 0;
  lpproblem *lp = frame_resolve(env, handle_lp, &status);
  if (status == 0) status = op(env, lp);
  return frame_report(env, status);
}

// A value getter: E then R, the value asked with its status, a failure reported once and a zero
// value returned instead.
template <typename Get>
auto frame_value_or_zero(ZRVCENVptr handle, ZRVCLPptr handle_lp, Get get) -> decltype(get(nullptr, nullptr, nullptr)) {
  using value_t = decltype(get(nullptr, nullptr, nullptr));
  localenv *env = frame_env(handle);
  int status = 0;
  lpproblem *lp = frame_resolve(env, handle_lp, &status);
  value_t value{};
  if (status == 0) value = get(env, lp, &status);
  frame_report(env, status);
  return status == 0 ? value : value_t{};
}

// The frame of a getter that fills one caller array: E, R, the array required (1004), the
// operation, one report.
template <typename T, typename Op> int frame_value_array(ZRVCENVptr handle, ZRVCLPptr handle_lp, T *out, Op op) {
  localenv *env = frame_env(handle);
  int status = 0;
  lpproblem *lp = frame_resolve(env, handle_lp, &status);
  if (status == 0 && out == nullptr) status = ZRVERR_NULL_POINTER;
  if (status == 0) status = op(env, lp);
  return frame_report(env, status);
}

// A size query (space 0) that ends in 1207 only tells the caller how much room to give.
inline int frame_report_unless_size_query(localenv *env, int status, int64_t space) {
  if (status == ZRVERR_ARRAY_TOO_SHORT && space == 0) return status;
  return frame_report(env, status);
}

// 1 when the address is a problem in the object list of the environment or of its parents.
int frame_owns_problem(localenv *env, const void *lp);

// A 64-bit copy of a caller's 32-bit begin array, freed when the frame ends.
class framewide {
 public:
  explicit framewide(localenv *env) : env_(env), wide_(env) {}
  // 0, or 1001; an absent array stays absent.
  int widen(const int *src, int64_t count) {
    if (src == nullptr || count <= 0) return 0;
    return mem_widen_int_array(env_, wide_.slot(), src, count);
  }
  const int64_t *get() const { return wide_.get(); }

 private:
  localenv *env_;
  mem_array<int64_t> wide_;
};

// A caller's 32-bit output begin array served by a 64-bit work array of the caller's length,
// copied back with clamping when the frame ends its call.
class framebegout {
 public:
  explicit framebegout(localenv *env) : env_(env), wide_(env) {}
  // 0, or 1001; an absent array stays absent.
  int prepare(int *dst, int64_t count) {
    if (dst == nullptr || count <= 0) return 0;
    dst_ = dst;
    count_ = count;
    return mem_widen_int_into(env_, wide_.slot(), nullptr, count, 0, 1);
  }
  int64_t *get() const { return wide_.get(); }
  // Copies back and frees; 1810 when a value did not fit (INT_MAX or INT_MIN stored).
  int finish() { return wide_ ? mem_narrow_int_array(env_, wide_.slot(), dst_, count_) : 0; }

 private:
  localenv *env_;
  mem_array<int64_t> wide_;
  int *dst_ = nullptr;
  int64_t count_ = 0;
};

// The 64-bit results of an array getter stored into the caller's ints: surplus first, then the
// count, then the begin array.  A status of 0 or 1207 becomes 1810 when any of them overflows.
int frame_narrow_results(int status, int64_t surplus, int *surplus_p, int64_t count, int *count_p, framebegout *beg);

// Names given in the API encoding, converted to UTF-8 for the engine and freed when the frame
// ends.  A null name or array stays null.
class framenames {
 public:
  explicit framenames(localenv *env) : env_(env) {}
  ~framenames();
  framenames(const framenames &) = delete;
  framenames &operator=(const framenames &) = delete;
  int convert(char **names, int64_t count);
  // The engine takes the converted names as a plain array; it does not write them.
  char **get() const { return rec_.texts == nullptr ? nullptr : const_cast<char **>(rec_.texts); }

 private:
  localenv *env_;
  utf8array rec_ = {nullptr, nullptr, 0};
};

class framename {
 public:
  explicit framename(localenv *env) : env_(env), owned_(env) {}
  int convert(const char *name);
  const char *get() const { return utf8_; }

 private:
  localenv *env_;
  const char *utf8_ = nullptr;
  mem_array<char> owned_;  // the converted copy, when one was made
};

// Converts a UTF-8 text in place (buffer of `size` bytes) into the environment's API encoding;
// 1235 when it cannot be converted or does not fit.
int frame_utf8_to_api_in_place(localenv *env, char *buffer, int64_t size);

// The frame of a getter of one name: surplus cleared, E and R, the entry's own check, a UTF-8
// scratch of 4 x bufspace + 40 bytes (none for a size query), the fetch into it, then the name
// in the API encoding into the caller's buffer with the surplus narrowed into its int.
template <typename Check, typename Fetch>
int frame_single_name(ZRVCENVptr handle, ZRVCLPptr handle_lp, char *buf, int bufspace, int *surplus_p, Check check,
                      Fetch fetch) {
  if (surplus_p != nullptr) *surplus_p = 0;
  localenv *env = frame_env(handle);
  int status = 0;
  lpproblem *lp = frame_resolve(env, handle_lp, &status);
  if (status == 0 && bufspace < 0) status = ZRVERR_BAD_ARGUMENT;
  if (status == 0) status = check(env, lp);
  const int64_t utf8size = (buf != nullptr && bufspace > 0) ? 4 * int64_t(bufspace) + 40 : 0;
  char *utf8 = nullptr;
  if (status == 0 && utf8size > 0) {
    utf8 = static_cast<char *>(mem_env_alloc(env, uint64_t(utf8size)));
    if (utf8 == nullptr) status = ZRVERR_NO_MEMORY;
  }
  if (status == 0) {
    int64_t utf8surplus = 0;
    status = fetch(env, lp, utf8, utf8size, &utf8surplus);
    if (status == 0 || status == ZRVERR_ARRAY_TOO_SHORT) {
      int64_t surplus = 0;
      status = fileio_utf8_to_api_buffer(env, buf, bufspace, &surplus, utf8, utf8size, utf8surplus);
      if (status == 0 && surplus < 0) status = ZRVERR_ARRAY_TOO_SHORT;  // a negative surplus is a short area
      if (status == 0 || status == ZRVERR_ARRAY_TOO_SHORT)
        status = frame_narrow_results(status, surplus, surplus_p, 0, nullptr, nullptr);
    }
  }
  mem_env_free(env, &utf8);
  return frame_report_unless_size_query(env, status, bufspace);
}
