// Parameter entry points: unwrap, test the caller's pointers, convert the one parameter whose
// text crosses the API encoding, one parameter operation, one report.
#include "api/local/frame.h"
#include "core/params/params.h"
#include "io/apitext/apitext.h"
#include "core/text/chan.h"

namespace {

constexpr int64_t PARAM_WORK_SIZE = 2088;  // converted strings are first read here
constexpr int64_t PARAM_CALLER_SIZE = 512; // what a caller's string buffer is known to hold

// Copies a UTF-8 text into the caller's buffer in the API encoding; 1207 answers a buffer that
// is too short.
int copy_out_converted(localenv *env, char *work, char *out) {
  return fileio_utf8_to_api_buffer(env, out, PARAM_CALLER_SIZE, nullptr, work, PARAM_WORK_SIZE, 0);
}

// Reads a string through the work buffer and converts it into the caller's buffer.
template <typename Read> int read_converted(localenv *env, char *out, Read read) {
  char *work = static_cast<char *>(mem_env_alloc(env, PARAM_WORK_SIZE));
  if (work == nullptr) return ZRVERR_NO_MEMORY;
  work[0] = '\0';
  int status = read(work);
  if (status == 0 || status == ZRVERR_ARRAY_TOO_SHORT) {
    int conv = copy_out_converted(env, work, out);
    if (conv != 0) status = conv;
  }
  mem_env_free(env, &work);
  return status;
}

template <typename T, typename Op> int param_get(ZRVCENVptr handle, T *out, Op op) {
  localenv *env = frame_env(handle);
  int status = env_check(env, nullptr);
  if (status == 0 && out == nullptr) status = ZRVERR_NULL_POINTER;
  if (status == 0) status = op(env);
  return frame_report(env, status);
}

template <typename Op> int param_plain(ZRVCENVptr handle, Op op) {
  localenv *env = frame_env(handle);
  int status = env_check(env, nullptr);
  if (status == 0) status = op(env);
  return frame_report(env, status);
}

} // namespace

int local_getintparam(ZRVCENVptr h, int n, int *value_p) {
  return param_get(h, value_p, [&](localenv *env) { return param_api_get_int(env, n, value_p); });
}
int local_getlongparam(ZRVCENVptr h, int n, ZRVINT64 *value_p) {
  return param_get(h, value_p, [&](localenv *env) { return param_api_get_long(env, n, value_p); });
}
int local_getdblparam(ZRVCENVptr h, int n, double *value_p) {
  return param_get(h, value_p, [&](localenv *env) { return param_api_get_double(env, n, value_p); });
}
int local_getstrparam(ZRVCENVptr h, int n, char *value_str) {
  return param_get(h, value_str, [&](localenv *env) {
    if (n != PARAM_CPUmask) return param_api_get_string(env, n, value_str);
    return read_converted(env, value_str, [&](char *work) { return param_api_get_string(env, n, work); });
  });
}

int local_setintparam(ZRVCENVptr h, int n, int v) {
  return param_plain(h, [&](localenv *env) { return param_api_set_int(env, n, v); });
}
int local_setlongparam(ZRVCENVptr h, int n, ZRVINT64 v) {
  return param_plain(h, [&](localenv *env) { return param_api_set_long(env, n, v); });
}
int local_setdblparam(ZRVCENVptr h, int n, double v) {
  return param_plain(h, [&](localenv *env) { return param_api_set_double(env, n, v); });
}
int local_setstrparam(ZRVCENVptr h, int n, const char *value) {
  return param_get(h, value, [&](localenv *env) {
    if (n != PARAM_CPUmask) return param_api_set_string(env, n, value);
    framename utf8(env);
    int status = utf8.convert(value);
    return status != 0 ? status : param_api_set_string(env, n, utf8.get());
  });
}

int local_infointparam(ZRVCENVptr h, int n, int *def, int *min, int *max) {
  return param_plain(h, [&](localenv *env) { return param_api_info_int(env, n, def, min, max); });
}
int local_infolongparam(ZRVCENVptr h, int n, ZRVINT64 *def, ZRVINT64 *min, ZRVINT64 *max) {
  return param_plain(h, [&](localenv *env) { return param_api_info_long(env, n, def, min, max); });
}
int local_infodblparam(ZRVCENVptr h, int n, double *def, double *min, double *max) {
  return param_plain(h, [&](localenv *env) { return param_api_info_double(env, n, def, min, max); });
}
int local_infostrparam(ZRVCENVptr h, int n, char *defvalue_str) {
  return param_get(h, defvalue_str, [&](localenv *env) {
    if (n != PARAM_CPUmask) return param_api_info_string(env, n, defvalue_str);
    return read_converted(env, defvalue_str, [&](char *work) { return param_api_info_string(env, n, work); });
  });
}

// An unknown number leaves the caller's buffer untouched: the name is read into the work
// buffer first.
int local_getparamname(ZRVCENVptr h, int n, char *name_str) {
  return param_get(h, name_str, [&](localenv *env) {
    return read_converted(env, name_str, [&](char *work) { return param_api_name(env, n, work); });
  });
}

int local_getparamnum(ZRVCENVptr h, const char *name_str, int *whichparam_p) {
  return param_get(h, whichparam_p, [&](localenv *env) {
    if (name_str == nullptr) return int(ZRVERR_NULL_POINTER);
    framename utf8(env);
    int status = utf8.convert(name_str);
    return status != 0 ? status : param_api_num_by_name(env, utf8.get(), whichparam_p);
  });
}

int local_getparamtype(ZRVCENVptr h, int n, int *paramtype) {
  return param_get(h, paramtype, [&](localenv *env) { return param_api_type(env, n, paramtype); });
}

// With a space of 0 the 1207 only tells the caller how much room to give: not printed.
int local_getchgparam(ZRVCENVptr h, int *cnt_p, int *paramnum, int pspace, int *surplus_p) {
  if (surplus_p != nullptr) *surplus_p = 0;
  localenv *env = frame_env(h);
  int status = env_check(env, nullptr);
  if (status == 0 && cnt_p == nullptr) status = ZRVERR_NULL_POINTER;
  if (status == 0 && pspace < 0) status = ZRVERR_BAD_ARGUMENT;
  if (status == 0 && pspace > 0 && paramnum == nullptr) status = ZRVERR_NULL_POINTER;
  if (status == 0) {
    int surplus = 0;
    status = param_list_changed(env, cnt_p, paramnum, pspace, &surplus);
    if (surplus_p != nullptr) *surplus_p = surplus;
    if (status == ZRVERR_ARRAY_TOO_SHORT && pspace == 0) return status;
  }
  return frame_report(env, status);
}

int local_setdefaults(ZRVCENVptr h) {
  localenv *env = frame_env(h);
  int status = env_check(env, nullptr);
  if (status != 0) return status;
  return param_reset_all(env);
}

int local_encodedstrparam(ZRVCENVptr h, int n, int *encoded_p) {
  return param_get(h, encoded_p, [&](localenv *env) { return param_api_is_encoded(env, n, encoded_p); });
}

namespace {

// A file that cannot be opened for writing is named in the message; the status then travels as
// already reported.
int print_write_open_failure(localenv *env, int status, const char *filename) {
  if (status != ZRVERR_FILE_WRITE_OPEN) return status;
  tickdummyguard quiet(env->ticks);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  chan_printf(env, env->channels[CHAN_ERROR], err_format(env, ZRVERR_FILE_WRITE_OPEN), filename);
#pragma GCC diagnostic pop
  return -ZRVERR_FILE_WRITE_OPEN;
}

} // namespace

int local_readcopyparam(ZRVCENVptr h, const char *filename_str) {
  return param_get(h, filename_str, [&](localenv *env) { return prm_readcopy_file(env, filename_str); });
}

int local_writeparam(ZRVCENVptr h, const char *filename_str) {
  return param_plain(h, [&](localenv *env) {
    return print_write_open_failure(env, prm_write_file(env, filename_str), filename_str);
  });
}

int local_Ewriteparam(ZRVCENVptr h, const char *filename_str) {
  return param_plain(h, [&](localenv *env) { return prm_write_file_e(env, filename_str); });
}

int local_writeparamdev(ZRVCENVptr h, const char *filename_str, ZRVIODEVICEptr device) {
  return param_get(h, device, [&](localenv *env) {
    return print_write_open_failure(env, prm_write_device(env, filename_str, reinterpret_cast<iodevice *>(device)),
                                    filename_str);
  });
}
