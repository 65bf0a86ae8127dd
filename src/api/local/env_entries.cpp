// Library and environment entry points.
#include <climits>
#include <cstdio>

#include "api/dispatch/dispatch.h"
#include "api/local/frame.h"
#include "api/warn/warn.h"
#include "core/params/params.h"
#include "core/threads/threads.h"
#include "io/stream/device.h"
#include "core/envlife/envlife.h"

// ---- exported directly ----

// What the API layer gives an environment it opens: the dispatch record of the local entry
// points and the data-warning reporter in the warning-callback slot.
int api_env_install(localenv *env) {
  env->head.dispatch = &dispatch_local_record;
  int st = warn_state_create(env, &env->warnrep);
  if (st != 0) return st;
  env->warnrep_free = warn_state_free;
  env->gen->datawarncallback.func = reinterpret_cast<void *>(&warn_report);
  env->gen->datawarncallback.handle = env->warnrep;
  return 0;
}

extern "C" ZRVLIBAPI ZRVENVptr ZRVopenZORVA(int *status_p) {
  int status = ZRVERR_NO_MEMORY;
  localenv *env = dispatch_guarded(nullptr, static_cast<localenv *>(nullptr), [&] { return env_open_top(&status); });
  if (env == nullptr && status == 0) status = ZRVERR_NO_MEMORY;  // stopped by an exception
  if (env != nullptr && (status = api_env_install(env)) != 0) env_destroy(&env);
  if (status_p != nullptr) *status_p = status;
  return env == nullptr ? nullptr : env_handle(env);
}

extern "C" ZRVLIBAPI ZRVENVptr ZRVparenv(ZRVCENVptr handle, int *status_p) {
  int status = ZRVERR_NO_MEMORY;
  localenv *child = dispatch_guarded(reinterpret_cast<const zrvenv *>(handle), static_cast<localenv *>(nullptr), [&] {
    localenv *env = frame_env(handle);
    localenv *made = nullptr;
    status = env_check(env, nullptr);
    if (status == 0) made = env_open_user_child(env, &status);
    if (status != 0) {
      made = nullptr;
      // A child's own refusal is reported on the environment it was asked of.
      status = frame_report(env, status);
    }
    return made;
  });
  if (child == nullptr && status == 0) status = ZRVERR_NO_MEMORY;  // stopped by an exception
  if (status_p != nullptr) *status_p = status;
  return child == nullptr ? nullptr : env_handle(child);
}

extern "C" ZRVLIBAPI int ZRVfreeparenv(ZRVCENVptr handle, ZRVENVptr *child_p) {
  return dispatch_guarded(reinterpret_cast<const zrvenv *>(handle), ZRVERR_NO_MEMORY, [&] {
    localenv *env = frame_env(handle);
    int status = env_check(env, nullptr);
    if (status == 0 && child_p == nullptr) status = ZRVERR_NULL_POINTER;
    if (status != 0) return frame_report(env, status);
    if (*child_p == nullptr) return 0;
    localenv *child = frame_env(*child_p);
    // Only a child of this very environment is released; anything else keeps the caller's handle.
    if (child == nullptr || child->parent != env) return frame_report(env, ZRVERR_BAD_ARGUMENT);
    *child_p = nullptr;
    env_free_child(env, &child);
    return 0;
  });
}

extern "C" ZRVLIBAPI void ZRVinitialize(void) { env_initialize(); }

extern "C" ZRVLIBAPI int ZRVfinalize(void) {
  env_finalize();
  return 0;
}

// Streams handed to the library are opened and closed by the C runtime that writes to them.
extern "C" ZRVLIBAPI FILE *ZRVfopen(const char *filename_str, const char *type_str) {
  return iodev_fopen(filename_str, type_str);
}
extern "C" ZRVLIBAPI int ZRVfclose(FILE *stream) { return iodev_fclose(stream); }
extern "C" ZRVLIBAPI int ZRVfputs(const char *s_str, FILE *stream) { return iodev_fputs(s_str, stream); }

// Public I/O devices: no environment, no report; the status is only returned.
extern "C" ZRVLIBAPI int ZRVEiodeviceOpenFile(const char *path, int mode, ZRVIODEVICEptr *device_p) {
  return iodev_open_file(path, mode, reinterpret_cast<iodevice **>(device_p));
}
extern "C" ZRVLIBAPI int ZRVEiodeviceOpenStream(FILE *stream, int mode, ZRVIODEVICEptr *device_p) {
  return iodev_open_stream(stream, mode, reinterpret_cast<iodevice **>(device_p));
}
extern "C" ZRVLIBAPI int ZRVEiodeviceOpenMemory(const void *buffer, ZRVINT64 size, int mode, ZRVIODEVICEptr *device_p) {
  // A negative size holds nothing.
  return iodev_open_memory(buffer, size < 0 ? 0 : uint64_t(size), mode, reinterpret_cast<iodevice **>(device_p));
}
extern "C" ZRVLIBAPI const void *ZRVEiodeviceMemoryData(ZRVIODEVICEptr device) {
  return iodev_memory_data(reinterpret_cast<const iodevice *>(device));
}
extern "C" ZRVLIBAPI ZRVINT64 ZRVEiodeviceMemoryLength(ZRVIODEVICEptr device) {
  return ZRVINT64(iodev_memory_length(reinterpret_cast<const iodevice *>(device)));
}
extern "C" ZRVLIBAPI int ZRVEiodeviceClose(ZRVIODEVICEptr *device_p) {
  return iodev_close(reinterpret_cast<iodevice **>(device_p));
}

// ---- slots of the main and extended tables ----

int local_closeZORVA(ZRVENVptr *env_p) {
  localenv *env = frame_env(*env_p);
  *env_p = nullptr;
  if (env == nullptr) return ZRVERR_NO_ENVIRONMENT;
  return env_close(&env);
}

int local_versionnumber(ZRVCENVptr handle, int *version_p) {
  if (version_p == nullptr) return ZRVERR_NULL_POINTER;
  return env_version_number(frame_env(handle), version_p);
}

const char *local_version(ZRVCENVptr handle) {
  localenv *env = frame_env(handle);
  if (env_check(env, nullptr) != 0) return nullptr;
  return env->version_text;
}

// The caller's buffer is only known to hold 1024 bytes, so the conversion is bounded by that.
const char *local_geterrorstring(ZRVCENVptr handle, int code, char *buffer) {
  if (code < 1 || code > 99999 || buffer == nullptr) return nullptr;
  char *text = err_string(code, buffer);
  localenv *env = frame_env(handle);
  if (text != nullptr && env != nullptr && frame_utf8_to_api_in_place(env, buffer, 1024) != 0) return nullptr;
  return text;
}

int local_getchannels(ZRVCENVptr handle, ZRVCHANNELptr *results_p, ZRVCHANNELptr *warning_p, ZRVCHANNELptr *error_p,
                      ZRVCHANNELptr *log_p) {
  localenv *env = frame_env(handle);
  int status = env_check(env, nullptr);
  if (status != 0) return status;
  return env_get_channels(env, reinterpret_cast<msgchannel **>(results_p), reinterpret_cast<msgchannel **>(warning_p),
                          reinterpret_cast<msgchannel **>(error_p), reinterpret_cast<msgchannel **>(log_p));
}

// Answers also inside an informational callback; other check failures return unprinted.
int local_getnumcores(ZRVCENVptr handle, int *numcores_p) {
  localenv *env = frame_env(handle);
  int status = env_check(env, nullptr);
  if (status != 0 && status != ZRVERR_IN_INFOCALLBACK) return status;
  if (numcores_p == nullptr) return frame_report(env, ZRVERR_NULL_POINTER);
  return frame_report(env, thread_processor_count(env, numcores_p));
}

int local_getmaxthreads(ZRVCENVptr handle) {
  localenv *env = frame_env(handle);
  if (env_check(env, nullptr) != 0) return 0;
  return thread_count_optimizer(env);
}

namespace {
// The clocks serve informational callbacks too; other check failures return unreported.
int clock_check(localenv *env, const void *out) {
  int status = env_check(env, nullptr);
  if (status == ZRVERR_IN_INFOCALLBACK) status = 0;
  if (status == 0 && out == nullptr) status = ZRVERR_NULL_POINTER;
  return status;
}
} // namespace

int local_gettime(ZRVCENVptr handle, double *timestamp_p) {
  localenv *env = frame_env(handle);
  int status = clock_check(env, timestamp_p);
  if (status != 0) return status;
  clock_now(env, timestamp_p);
  return 0;
}

int local_getdettime(ZRVCENVptr handle, double *dettimestamp_p) {
  localenv *env = frame_env(handle);
  int status = clock_check(env, dettimestamp_p);
  if (status != 0) return status;
  return tick_env_elapsed(env, dettimestamp_p);
}

int local_getnulbytes(ZRVCENVptr handle, int *nulbytes_p) {
  localenv *env = frame_env(handle);
  int status = env_check(env, nullptr);
  if (status == 0 && nulbytes_p == nullptr) status = ZRVERR_NULL_POINTER;
  if (status == 0) status = fileio_api_nul_bytes(env, nulbytes_p);
  return frame_report(env, status);
}
