// Load and store of problem handle tokens.  A token is 16 bytes: the object's address, then
// eight zero bytes; the zero address is the token of no object.
#include <cstdint>
#include <cstring>

#include "api/local/frame.h"
#include "core/queries/queries.h"

namespace {

constexpr int64_t TOKEN_SIZE = 16;
using transferfunc = int (*)(void *object, int64_t length, void *buffer);

// The transfer function is the seventh pointer-sized word of the caller's object.
transferfunc transfer_of(void *object) {
  transferfunc fn;
  std::memcpy(&fn, static_cast<const char *>(object) + 6 * sizeof(void *), sizeof fn);
  return fn;
}

} // namespace

int local_storeLPhandle(ZRVCENVptr handle, void *transfer, ZRVCLPptr handle_lp) {
  localenv *env = frame_env(handle);
  lpproblem *lp = frame_lp(handle_lp);
  int status = frame_check_changeable(env, lp);
  if (status == 0 && transfer == nullptr) status = ZRVERR_NULL_POINTER;
  if (status == 0) {
    unsigned char token[TOKEN_SIZE] = {};
    std::memcpy(token, &lp, sizeof lp);
    transferfunc fn = transfer_of(transfer);
    status = fn == nullptr ? ZRVERR_NULL_POINTER : fn(transfer, TOKEN_SIZE, token);
  }
  return frame_report(env, status);
}

// A token may come from anywhere: it names a problem only when this environment's object list
// holds that address, and it is never dereferenced before that.
int local_loadLPhandle(ZRVCENVptr handle, void *transfer, ZRVLPptr *lp_p) {
  localenv *env = frame_env(handle);
  if (lp_p != nullptr) *lp_p = nullptr;
  int status = env_check(env, nullptr);
  if (status == 0 && (transfer == nullptr || lp_p == nullptr)) status = ZRVERR_NULL_POINTER;
  if (status == 0) {
    unsigned char token[TOKEN_SIZE] = {};
    transferfunc fn = transfer_of(transfer);
    status = fn == nullptr ? ZRVERR_NULL_POINTER : fn(transfer, TOKEN_SIZE, token);
    if (status == 0) {
      void *address = nullptr;
      std::memcpy(&address, token, sizeof address);
      if (address != nullptr && !frame_owns_problem(env, address)) status = ZRVERR_NOT_MEMBER;
      if (status == 0 && address != nullptr) status = env_check(env, static_cast<lpproblem *>(address));
      if (status == 0) *lp_p = static_cast<ZRVLPptr>(address);
    }
  }
  return frame_report(env, status);
}
