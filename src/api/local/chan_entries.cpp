// Channel, message, log-file and terminate entry points.  Most of them return the environment
// check's or the routine's status without printing it; the message routine, the log-file getter
// and the two extra terminate setters report theirs.
#include <cstdarg>
#include <cstdio>

#include "api/local/frame.h"
#include "core/text/chan.h"
#include "core/envlife/envlife.h"
#include "core/envlife/limits.h"

namespace {
msgchannel *chan_of(ZRVCHANNELptr channel) { return reinterpret_cast<msgchannel *>(channel); }
} // namespace

int local_msgstr(ZRVCENVptr handle, ZRVCHANNELptr channel, const char *msg_str) {
  localenv *env = frame_env(handle);
  int status = env_check(env, nullptr);
  if (status == 0 && channel == nullptr) status = ZRVERR_NO_CHANNEL;
  if (status == 0 && msg_str == nullptr) status = ZRVERR_NULL_POINTER;
  framename text(env);
  if (status == 0) status = text.convert(msg_str);
  if (status != 0) {
    frame_report(env, status);
    return 0;
  }
  return chan_write_text(env, chan_of(channel), text.get());
}

// The formatted text takes the road of a direct message call, conversion included.
int local_msg(ZRVCENVptr handle, ZRVCHANNELptr channel, const char *format, va_list args) {
  localenv *env = frame_env(handle);
  if (env_check(env, nullptr) != 0 || format == nullptr) return 0;
  char buffer[1024];
  std::vsnprintf(buffer, sizeof buffer, format, args);
  return ZRVmsgstr(channel, buffer);
}

int local_addfpdest(ZRVCENVptr handle, ZRVCHANNELptr channel, FILE *fileptr) {
  localenv *env = frame_env(handle);
  int status = env_check(env, nullptr);
  if (status != 0) return status;
  return chan_add_file(env, chan_of(channel), fileptr);
}

int local_delfpdest(ZRVCENVptr handle, ZRVCHANNELptr channel, FILE *fileptr) {
  localenv *env = frame_env(handle);
  int status = env_check(env, nullptr);
  if (status != 0) return status;
  return chan_del_file(env, chan_of(channel), fileptr);
}

int local_addfuncdest(ZRVCENVptr handle, ZRVCHANNELptr channel, void *user, void (*fn)(void *, const char *)) {
  localenv *env = frame_env(handle);
  int status = env_check(env, nullptr);
  if (status != 0) return status;
  return chan_add_func(env, chan_of(channel), user, fn);
}

int local_delfuncdest(ZRVCENVptr handle, ZRVCHANNELptr channel, void *user, void (*fn)(void *, const char *)) {
  localenv *env = frame_env(handle);
  int status = env_check(env, nullptr);
  if (status != 0) return status;
  return chan_del_func(env, chan_of(channel), user, fn);
}

int local_disconnectchannel(ZRVCENVptr handle, ZRVCHANNELptr channel) {
  localenv *env = frame_env(handle);
  int status = env_check(env, nullptr);
  if (status != 0) return status;
  if (channel == nullptr) return 0;
  return chan_disconnect(env, chan_of(channel));
}

int local_flushchannel(ZRVCENVptr handle, ZRVCHANNELptr channel) {
  localenv *env = frame_env(handle);
  int status = env_check(env, nullptr);
  if (status != 0) return status;
  if (channel == nullptr) return 0;
  return chan_flush(chan_of(channel));
}

int local_flushstdchannels(ZRVCENVptr handle) {
  localenv *env = frame_env(handle);
  int status = env_check(env, nullptr);
  if (status != 0) return status;
  return env_flush_channels(env);
}

int local_getlogfile(ZRVCENVptr handle, FILE **logfile_p) {
  localenv *env = frame_env(handle);
  int status = env_check(env, nullptr);
  if (status == 0 && logfile_p == nullptr) status = ZRVERR_NULL_POINTER;
  if (status != 0) return frame_report(env, status);
  env_get_logfile(env, logfile_p);
  return 0;
}

int local_setlogfile(ZRVCENVptr handle, FILE *logfile) {
  localenv *env = frame_env(handle);
  int status = env_check(env, nullptr);
  if (status != 0) return status;
  return env_set_logfile(env, logfile);
}

int local_setlogfilename(ZRVCENVptr handle, const char *filename_str) {
  localenv *env = frame_env(handle);
  int status = env_check(env, nullptr);
  if (status != 0) return status;
  status = env_set_logfilename(env, filename_str);
  // The open failure is printed by the routine itself and comes back negative.
  return status < 0 ? -status : status;
}

// The flags are caller-owned ints that the stop test reads; the library never writes them.
int local_setterminate(ZRVCENVptr handle, volatile int *terminate_p) {
  localenv *env = frame_env(handle);
  int status = env_check(env, nullptr);
  if (status != 0) return status;
  return env_set_terminate(env, const_cast<int *>(terminate_p));
}

int local_setasyncterminate(ZRVCENVptr handle, volatile int *terminate_p) {
  localenv *env = frame_env(handle);
  int status = env_check(env, nullptr);
  if (status == 0) status = env_set_async_terminate(env, const_cast<int *>(terminate_p));
  return frame_report(env, status);
}

int local_setpyterminate(ZRVCENVptr handle, volatile int *terminate_p) {
  localenv *env = frame_env(handle);
  int status = env_check(env, nullptr);
  if (status == 0) status = env_set_py_terminate(env, const_cast<int *>(terminate_p));
  return frame_report(env, status);
}
