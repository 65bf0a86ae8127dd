// File entries beyond the model reader and writer: LP files, bases, the dual problem, priority
// orders, solution-pool filters and annotation files, by name or onto a caller's device.
#include "api/local/frame.h"
#include "core/problem/probrec.h"
#include "core/queries/queries.h"
#include "io/anno/annofile.h"
#include "io/bas/bas.h"
#include "io/flt/flt.h"
#include "io/lp/lp.h"
#include "io/mps/mpswrite.h"
#include "io/ord/ord.h"
#include "io/readfront/readfront.h"
#include "io/sav/sav.h"
#include "io/sol/solxml.h"
#include "io/stream/envlink.h"

namespace {

iodevice *device_of(ZRVIODEVICEptr device) { return reinterpret_cast<iodevice *>(device); }

// E only: the writer makes its own problem checks.
template <typename Op> int env_only(ZRVCENVptr handle, ZRVCLPptr handle_lp, Op op) {
  localenv *env = frame_env(handle);
  lpproblem *lp = frame_lp(handle_lp);
  int status = env_check(env, lp);
  if (status == 0) status = op(env, lp);
  return frame_report(env, status);
}

// E, V (fixed-type problems accepted as they are); a file name is required when `name_needed`.
template <typename Op> int valid_named(ZRVCENVptr handle, ZRVCLPptr handle_lp, const char *name, bool name_needed, Op op) {
  localenv *env = frame_env(handle);
  lpproblem *lp = frame_lp(handle_lp);
  int status = env_check(env, lp);
  if (status == 0 && !lpq_prob_is_valid(lp)) status = ZRVERR_NO_PROBLEM;
  if (status == 0 && name_needed && name == nullptr) status = ZRVERR_NULL_POINTER;
  if (status == 0) status = op(env, lp);
  return frame_report(env, status);
}

// E, R; a file name is required when `name_needed`.
template <typename Op>
int resolved_named(ZRVCENVptr handle, ZRVCLPptr handle_lp, const char *name, bool name_needed, Op op) {
  localenv *env = frame_env(handle);
  int status = 0;
  lpproblem *lp = frame_resolve(env, handle_lp, &status);
  if (status == 0 && name_needed && name == nullptr) status = ZRVERR_NULL_POINTER;
  if (status == 0) status = op(env, lp);
  return frame_report(env, status);
}

// E, V, F and the device: the frame of every device writer.
template <typename Op> int device_writer(ZRVCENVptr handle, ZRVCLPptr handle_lp, ZRVIODEVICEptr device, Op op) {
  localenv *env = frame_env(handle);
  lpproblem *lp = frame_lp(handle_lp);
  int status = frame_check_changeable(env, lp);
  if (status == 0 && device == nullptr) status = ZRVERR_NULL_POINTER;
  if (status == 0) status = op(env, lp);
  return frame_report(env, status);
}

// Device writers whose writer leaves "could not open" unprinted: the entry names the file itself.
int with_open_note(localenv *env, const char *filename, int status) {
  if (status == ZRVERR_FILE_WRITE_OPEN && io_env_report_file(env, status, filename != nullptr ? filename : ""))
    return -status;
  return status;
}

} // namespace

int local_lpwrite(ZRVCENVptr env, ZRVCLPptr lp, const char *filename_str) {
  return env_only(env, lp, [&](localenv *e, lpproblem *p) { return lpfile_write(e, p, filename_str); });
}
int local_lprewrite(ZRVCENVptr env, ZRVCLPptr lp, const char *filename_str) {
  return env_only(env, lp, [&](localenv *e, lpproblem *p) { return lpfile_rewrite(e, p, filename_str); });
}

int local_readcopybase(ZRVCENVptr env, ZRVLPptr lp, const char *filename_str) {
  return resolved_named(env, lp, filename_str, true,
                        [&](localenv *e, lpproblem *p) { return fileio_readcopybase(e, p, filename_str); });
}
int local_readcopysol(ZRVCENVptr env, ZRVLPptr lp, const char *filename_str) {
  return resolved_named(env, lp, filename_str, true,
                        [&](localenv *e, lpproblem *p) { return fileio_readcopysol(e, p, filename_str); });
}
int local_mbasewrite(ZRVCENVptr env, ZRVCLPptr lp, const char *filename_str) {
  return resolved_named(env, lp, filename_str, false,
                        [&](localenv *e, lpproblem *p) { return bas_write(e, p, filename_str); });
}
int local_Embasewritedev(ZRVCENVptr env, ZRVCLPptr lp, const char *filename, ZRVIODEVICEptr device) {
  return device_writer(env, lp, device,
                       [&](localenv *e, lpproblem *p) { return bas_write_dev(e, p, filename, device_of(device)); });
}

int local_dualwrite(ZRVCENVptr env, ZRVCLPptr lp, const char *filename_str, double *objshift_p) {
  return resolved_named(env, lp, filename_str, false,
                        [&](localenv *e, lpproblem *p) { return dua_write(e, p, filename_str, objshift_p); });
}
int local_Edualwritedev(ZRVCENVptr env, ZRVCLPptr lp, const char *filename, ZRVIODEVICEptr device,
                        double *objshift_p) {
  return device_writer(env, lp, device, [&](localenv *e, lpproblem *p) {
    return dua_write_dev(e, p, filename, device_of(device), objshift_p);
  });
}

int local_savwrite(ZRVCENVptr env, ZRVCLPptr lp, const char *filename_str) {
  return valid_named(env, lp, filename_str, false,
                     [&](localenv *e, lpproblem *p) { return sav_write_file(e, p, filename_str); });
}
int local_pperwrite(ZRVCENVptr env, ZRVLPptr lp, const char *filename_str, double epsilon) {
  return resolved_named(env, lp, filename_str, false,
                        [&](localenv *e, lpproblem *p) { return pper_write(e, p, filename_str, epsilon); });
}
int local_dperwrite(ZRVCENVptr env, ZRVLPptr lp, const char *filename_str, double epsilon) {
  return resolved_named(env, lp, filename_str, false,
                        [&](localenv *e, lpproblem *p) { return dper_write(e, p, filename_str, epsilon); });
}
int local_Epperwritedev(ZRVCENVptr env, ZRVCLPptr lp, const char *filename, ZRVIODEVICEptr device, double epsilon) {
  return device_writer(env, lp, device, [&](localenv *e, lpproblem *p) {
    return pper_write_dev(e, p, filename, device_of(device), epsilon);
  });
}
int local_Edperwritedev(ZRVCENVptr env, ZRVCLPptr lp, const char *filename, ZRVIODEVICEptr device, double epsilon) {
  return device_writer(env, lp, device, [&](localenv *e, lpproblem *p) {
    return dper_write_dev(e, p, filename, device_of(device), epsilon);
  });
}

int local_ordwrite(ZRVCENVptr env, ZRVCLPptr lp, const char *filename_str) {
  return valid_named(env, lp, filename_str, false,
                     [&](localenv *e, lpproblem *p) { return ord_write(e, p, filename_str); });
}
int local_Eordwritedev(ZRVCENVptr env, ZRVCLPptr lp, const char *filename, ZRVIODEVICEptr device) {
  return device_writer(env, lp, device, [&](localenv *e, lpproblem *p) {
    return with_open_note(e, filename, ord_write_dev(e, p, filename, device_of(device)));
  });
}
int local_fltwrite(ZRVCENVptr env, ZRVCLPptr lp, const char *filename_str) {
  return valid_named(env, lp, filename_str, false,
                     [&](localenv *e, lpproblem *p) { return flt_write(e, p, filename_str); });
}
int local_Efltwritedev(ZRVCENVptr env, ZRVCLPptr lp, const char *filename, ZRVIODEVICEptr device) {
  return device_writer(env, lp, device, [&](localenv *e, lpproblem *p) {
    return with_open_note(e, filename, flt_write_dev(e, p, filename, device_of(device)));
  });
}

// E, M: only a mixed-integer problem takes a priority order or MIP starts; a fixed type is
// refused too.
template <typename Op> static int mip_named(ZRVCENVptr handle, ZRVLPptr handle_lp, const char *filename_str, Op op) {
  localenv *env = frame_env(handle);
  lpproblem *lp = frame_lp(handle_lp);
  int status = env_check(env, lp);
  if (status == 0) status = lpq_prob_check_mip(lp);
  if (status == 0 && filename_str == nullptr) status = ZRVERR_NULL_POINTER;
  if (status == 0) status = op(env, lp);
  return frame_report(env, status);
}
int local_readcopyorder(ZRVCENVptr env, ZRVLPptr lp, const char *filename_str) {
  return mip_named(env, lp, filename_str,
                   [&](localenv *e, lpproblem *p) { return fileio_readcopyorder(e, p, filename_str); });
}
int local_readcopymipstarts(ZRVCENVptr env, ZRVLPptr lp, const char *filename_str) {
  return mip_named(env, lp, filename_str,
                   [&](localenv *e, lpproblem *p) { return fileio_readcopymipstarts(e, p, filename_str); });
}

// Solutions as XML documents: the current solution is member -1.
int local_solwrite(ZRVCENVptr env, ZRVCLPptr lp, const char *filename_str) {
  return local_solwritesolnpool(env, lp, -1, filename_str);
}
int local_solwritesolnpool(ZRVCENVptr env, ZRVCLPptr lp, int soln, const char *filename_str) {
  return resolved_named(env, lp, filename_str, false, [&](localenv *e, lpproblem *p) {
    return solxml_write_solution(e, p, filename_str, nullptr, soln);
  });
}
int local_solwritesolnpoolall(ZRVCENVptr env, ZRVCLPptr lp, const char *filename_str) {
  return resolved_named(env, lp, filename_str, false,
                        [&](localenv *e, lpproblem *p) { return solxml_write_pool_all(e, p, filename_str); });
}
int local_Esolwritedev(ZRVCENVptr env, ZRVCLPptr lp, const char *filename, ZRVIODEVICEptr device) {
  return local_Esolwritesolnpooldev(env, lp, -1, filename, device);
}
int local_Esolwritesolnpooldev(ZRVCENVptr env, ZRVCLPptr lp, int soln, const char *filename, ZRVIODEVICEptr device) {
  return device_writer(env, lp, device, [&](localenv *e, lpproblem *p) {
    return solxml_write_solution_dev(e, p, filename, device_of(device), nullptr, soln);
  });
}
int local_Esolwritesolnpoolalldev(ZRVCENVptr env, ZRVCLPptr lp, const char *filename, ZRVIODEVICEptr device) {
  return device_writer(env, lp, device, [&](localenv *e, lpproblem *p) {
    return solxml_write_pool_all_dev(e, p, filename, device_of(device));
  });
}
int local_Ewritemipstartsdev(ZRVCENVptr env, ZRVCLPptr lp, const char *filename, ZRVIODEVICEptr device, int begin,
                             int end) {
  return device_writer(env, lp, device, [&](localenv *e, lpproblem *p) {
    return with_open_note(e, filename, solxml_write_mipstarts_dev(e, p, filename, device_of(device), begin, end));
  });
}
int local_readcopysolnpoolfilters(ZRVCENVptr env, ZRVLPptr lp, const char *filename_str) {
  return resolved_named(env, lp, filename_str, true,
                        [&](localenv *e, lpproblem *p) { return fileio_readcopyfilters(e, p, filename_str); });
}

// No problem is involved: the file is read against the caller's column names.
int local_ordread(ZRVCENVptr handle, const char *filename_str, int numcols, char **colname, int *cnt_p, int *indices,
                  int *priority, int *direction) {
  localenv *env = frame_env(handle);
  int status = env_check(env, nullptr);
  if (status == 0 && filename_str == nullptr) status = ZRVERR_NULL_POINTER;
  if (status == 0 && numcols < 0) status = ZRVERR_BAD_ARGUMENT;
  framenames names(env);
  if (status == 0) status = names.convert(colname, numcols);
  if (status == 0)
    status = ord_read_named(env, filename_str, numcols, names.get(), cnt_p, indices, priority, direction);
  return frame_report(env, status);
}

int local_readcopyannotations(ZRVCENVptr env, ZRVLPptr lp, const char *filename) {
  return valid_named(env, lp, filename, true,
                     [&](localenv *e, lpproblem *p) { return anno_xml_read_file(e, p, filename); });
}
// The name is not used: the document is the caller's bytes.  A negative length holds nothing.
int local_Ereadcopyannotations(ZRVCENVptr env, ZRVLPptr lp, const char *, const char *content, ZRVINT64 length) {
  return valid_named(env, lp, nullptr, false, [&](localenv *e, lpproblem *p) {
    if (content == nullptr && length > 0) return int(ZRVERR_NULL_POINTER);
    return anno_xml_read_memory(e, p, content, length < 0 ? 0 : length);
  });
}
int local_writeannotations(ZRVCENVptr env, ZRVCLPptr lp, const char *filename) {
  return valid_named(env, lp, filename, true,
                     [&](localenv *e, lpproblem *p) { return anno_xml_write(e, p, filename); });
}
int local_writebendersannotation(ZRVCENVptr env, ZRVCLPptr lp, const char *filename) {
  return valid_named(env, lp, filename, true,
                     [&](localenv *e, lpproblem *p) { return anno_xml_write_benders(e, p, filename); });
}
