// Model-file type detection and the read and write dispatch.
#include "io/filetype/filetype.h"

#include <cstring>

#include "core/env/env.h"
#include "core/params/params.h"
#include "core/problem/additions.h"
#include "core/problem/cache.h"
#include "core/problem/probrec.h"
#include "core/problem/scaling.h"
#include "io/apitext/apitext.h"
#include "io/lp/lp.h"
#include "io/mps/mps.h"
#include "io/mps/mpswrite.h"
#include "io/oldsav/oldsav.h"
#include "io/sav/sav.h"
#include "io/stream/envlink.h"
#include "io/stream/stream.h"

namespace {

void outputs_of(char type, int *use_encoding, const char **default_ext) {
  switch (type) {
    case FILETYPE_LP:
      *default_ext = ".lp";
      break;
    case FILETYPE_MPS:
      *default_ext = ".mps";
      break;
    case FILETYPE_SAV:
      *default_ext = ".sav";
      break;
    case FILETYPE_NET:
      *default_ext = ".net";
      break;
    default:
      *default_ext = nullptr;
  }
  *use_encoding = (type == FILETYPE_LP || type == FILETYPE_MPS || type == FILETYPE_NET) ? 1 : 0;
}

char type_of_name(const char *name) {
  if (name == nullptr) return FILETYPE_UNKNOWN;
  uint64_t n = 0, suffix = 0;
  fileio_compression_of_name(name, &n, &suffix);
  uint64_t d = n - suffix;
  if (d >= 3 && fileio_keyword_match(name + d - 3, ".LP")) return FILETYPE_LP;
  if (d >= 4) {
    const char *ext = name + d - 4;
    if (fileio_keyword_match(ext, ".MPS") || fileio_keyword_match(ext, ".QPS")) return FILETYPE_MPS;
    if (fileio_keyword_match(ext, ".SAV")) return FILETYPE_SAV;
    if (fileio_keyword_match(ext, ".NET") || fileio_keyword_match(ext, ".MIN")) return FILETYPE_NET;
  }
  return FILETYPE_UNKNOWN;
}

// The older SAV header: a length byte of at least 5, then that many bytes starting with the
// program tag.
bool old_sav_header(encstream *raw) {
  signed char n = 0;
  if (iodev_read_items(&n, 1, 1, raw) != 1 || n < 5) return false;
  char head[128];
  if (iodev_read_items(head, 1, static_cast<uint64_t>(n), raw) != static_cast<uint64_t>(n)) return false;
  return std::memcmp(head, "ZORVA", 5) == 0;
}

int detect_by_content(localenv *env, encstream *raw, encstream *enc, char *type) {
  if (raw != nullptr) {
    if (sav_probe(env, raw)) {
      *type = FILETYPE_SAV;
      return 0;
    }
    if (iodev_rewind(raw) != 0) return ZRVERR_FILE_IO;
    if (old_sav_header(raw)) {
      *type = FILETYPE_SAV;
      return 0;
    }
  }
  if (enc == nullptr || iodev_rewind(enc) != 0) return 0;
  int c = 0;
  int status = iodev_get_char(enc, &c);
  if (status != 0) return status;
  if (c < 0) return ZRVERR_BAD_FILETYPE;
  if (c == '\n' || c == ' ' || c == 'M' || c == 'm' || c == '\\')
    *type = FILETYPE_LP;
  else if (c < 32)
    *type = FILETYPE_SAV;
  else if (c == '*' || c == 'N' || c == 'n')
    *type = FILETYPE_MPS;
  return 0;
}

// SAV files: the version setting and the probe choose between the BER reader and the reader of
// the older layout.
int read_sav(localenv *env, lpproblem *lp, const char *name, encstream *stream) {
  if (sav_file_version(env) >= 1) {
    int found = sav_probe(env, stream);
    if (iodev_rewind(stream) != 0) return ZRVERR_FILE_IO;
    if (found) return sav_read_problem(env, lp, name, stream);
  } else if (iodev_rewind(stream) != 0) {
    return ZRVERR_FILE_IO;
  }
  return oldsav_read_problem(env, lp, name, stream);
}

int readcopy(localenv *env, lpproblem *lp, const char *name, const void *buffer, int64_t length, bool memory,
             const char *type_text) {
  memallocator *a = io_env_allocator(env);
  char type = FILETYPE_UNKNOWN;
  int use_encoding = 0;
  const char *ext = nullptr;
  int status;
  if (type_text != nullptr && !memory) {
    status = fileio_type_of_argument(env, name, type_text, &type, &use_encoding, &ext);
  } else {
    // Detection streams that do not open are simply absent; the open reports a missing file.
    encstream *raw = nullptr, *enc = nullptr;
    if (type_text == nullptr) {
      iodev_open_reader(env, name, memory ? nullptr : ".sav", memory, buffer, length, "no_encoding", &raw);
      iodev_open_reader(env, name, nullptr, memory, buffer, length, nullptr, &enc);
    }
    status = fileio_detect_type(env, name, type_text, raw, enc, &type, &use_encoding, &ext);
    iodev_stream_close(a, &raw);
    iodev_stream_close(a, &enc);
  }
  if (status != 0) return status;
  encstream *stream = nullptr;
  status = iodev_open_reader(env, name, memory ? nullptr : ext, memory, buffer, length,
                             use_encoding ? nullptr : "no_encoding", &stream);
  if (status != 0) return status;
  char *utf8_name = nullptr;
  status = fileio_latin1_to_utf8(env, name ? name : "", &utf8_name);
  if (status == 0) status = fileio_read_model(env, lp, utf8_name, stream, type);
  // The problem takes the whole file name, path included; then the optional shake-ups.
  if (status == 0) status = prob_chgprobname(env, lp, utf8_name);
  if (status == 0) {
    int32_t seed = 0;
    if (param_get_int(env, PARAM_h1108, &seed) == 0 && seed > 0) prob_perturb_data(env, lp);
    if (param_get_int(env, PARAM_h1088, &seed) == 0 && seed > 0) status = prob_permute(env, lp);
  }
  mem_free(a, &utf8_name);
  return iodev_close_after(&stream, status);
}

}  // namespace

bool fileio_keyword_match(const char *text, const char *keyword) {
  for (size_t i = 0; keyword[i] != '\0'; ++i) {
    char c = text[i];
    if (c == '\0') return false;
    if (c != keyword[i] && !(keyword[i] >= 'A' && keyword[i] <= 'Z' && c == keyword[i] - 'A' + 'a')) return false;
  }
  return true;
}

int fileio_type_of_argument(localenv *, const char *, const char *type_text, char *type, int *use_encoding,
                            const char **default_ext) {
  char t = FILETYPE_UNKNOWN;
  if (type_text != nullptr) {
    if (fileio_keyword_match(type_text, "LP"))
      t = FILETYPE_LP;
    else if (fileio_keyword_match(type_text, "MPS"))
      t = FILETYPE_MPS;
    else if (fileio_keyword_match(type_text, "SAV"))
      t = FILETYPE_SAV;
    else if (fileio_keyword_match(type_text, "MIN") || fileio_keyword_match(type_text, "NET"))
      t = FILETYPE_NET;
  }
  *type = t;
  outputs_of(t, use_encoding, default_ext);
  return 0;
}

int fileio_detect_type(localenv *env, const char *name, const char *type_text, encstream *raw, encstream *enc,
                       char *type, int *use_encoding, const char **default_ext) {
  if (type_text != nullptr) return fileio_type_of_argument(env, name, type_text, type, use_encoding, default_ext);
  char t = type_of_name(name);
  int status = 0;
  if (t == FILETYPE_UNKNOWN) status = detect_by_content(env, raw, enc, &t);
  *type = t;
  outputs_of(t, use_encoding, default_ext);
  return status;
}

int fileio_readcopyprob(localenv *env, lpproblem *lp, const char *name, const char *type_text) {
  return readcopy(env, lp, name, nullptr, 0, false, type_text);
}

int fileio_readcopyprob_mem(localenv *env, lpproblem *lp, const char *name, const void *buffer, int64_t length,
                            const char *type_text) {
  return readcopy(env, lp, name, buffer, length, true, type_text);
}

int fileio_read_model(localenv *env, lpproblem *lp, const char *name, encstream *stream, char type) {
  switch (type) {
    case FILETYPE_MPS:
      return mps_read_problem(env, lp, name, stream);
    case FILETYPE_LP:
      return lpread_read_problem(env, lp, name, stream);
    case FILETYPE_SAV:
      return read_sav(env, lp, name, stream);
    case FILETYPE_NET:
      // The network reader is not linked into the front end yet.
      return ZRVERR_UNSUPPORTED_OPERATION;
    default:
      return ZRVERR_BAD_FILETYPE;
  }
}

int fileio_writer_of(const char *name, const char *type_text, int *writer) {
  *writer = 0;
  char text[4] = {0};
  if (type_text != nullptr) {
    if (std::strlen(type_text) > 3) return ZRVERR_BAD_FILETYPE;
    std::strcpy(text, type_text);
  } else {
    uint64_t n = 0, suffix = 0;
    fileio_compression_of_name(name, &n, &suffix);
    uint64_t end = n - suffix;
    const char *dot = nullptr;
    for (uint64_t i = end; i > 0; --i)
      if (name[i - 1] == '.') {
        dot = name + i - 1;
        break;
      }
    if (dot == nullptr || static_cast<uint64_t>(name + end - dot - 1) > 3) return ZRVERR_BAD_FILETYPE;
    std::memcpy(text, dot + 1, static_cast<size_t>(name + end - dot - 1));
  }
  static const struct {
    const char *keyword;
    int writer;
  } table[] = {{"MPS", FILEWRITER_MPS}, {"RMP", FILEWRITER_MPS_GENERIC}, {"REW", FILEWRITER_MPS_GENERIC},
               {"LP", FILEWRITER_LP},   {"RLP", FILEWRITER_LP_GENERIC},  {"ALP", FILEWRITER_LP_ALP},
               {"SAV", FILEWRITER_SAV}};
  for (const auto &row : table)
    if (fileio_keyword_match(text, row.keyword)) {
      *writer = row.writer;
      return 0;
    }
  return ZRVERR_BAD_FILETYPE;
}

namespace {

int write_by(localenv *env, lpproblem *lp, const char *name, iodevice *device, bool to_device, const char *type_text) {
  if (to_device && device == nullptr) return ZRVERR_NULL_POINTER;
  int status = prob_refresh(env, lp);
  if (status != 0) return status;
  if (name == nullptr) return ZRVERR_NO_FILENAME;
  int writer = 0;
  status = fileio_writer_of(name, type_text, &writer);
  if (status != 0) return status;
  switch (writer) {
    case FILEWRITER_MPS:
      return to_device ? mps_write_dev(env, lp, name, device) : mps_write(env, lp, name);
    case FILEWRITER_MPS_GENERIC:
      return to_device ? mps_rewrite_dev(env, lp, name, device) : mps_rewrite(env, lp, name);
    case FILEWRITER_LP:
      return to_device ? lpfile_write_dev(env, lp, name, device) : lpfile_write(env, lp, name);
    case FILEWRITER_LP_GENERIC:
      return to_device ? lpfile_rewrite_dev(env, lp, name, device) : lpfile_rewrite(env, lp, name);
    case FILEWRITER_LP_ALP:
      return to_device ? lpfile_write_annotated_dev(env, lp, name, device) : lpfile_write_annotated(env, lp, name);
    case FILEWRITER_SAV:
      return to_device ? sav_write_dev(env, lp, name, device) : sav_write_file(env, lp, name);
    default:
      return ZRVERR_UNSUPPORTED_OPERATION;
  }
}

}  // namespace

int fileio_writeprob(localenv *env, lpproblem *lp, const char *name, const char *type_text) {
  return write_by(env, lp, name, nullptr, false, type_text);
}

int fileio_writeprob_dev(localenv *env, lpproblem *lp, const char *name, iodevice *device, const char *type_text) {
  return write_by(env, lp, name, device, true, type_text);
}
