// PRM parameter files: the writers, the reader and its two front ends, and the listings of
// changed parameters.
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/env/env.h"
#include "core/params/params.h"
#include "core/text/chan.h"
#include "core/numtext/numtext.h"
#include "io/stream/stream.h"
#include "io/stream/lineread.h"

namespace {

constexpr const char *PRM_HEADER = "ZORVA Parameter File Version %s\n";
constexpr uint64_t PRM_READ_SIZE = 40040;

// Bytes written as "%" and two lower-case hex digits inside a quoted value.
bool needs_escape(unsigned char c) { return (c >= 1 && c <= 31) || c == '"' || c == '%' || c >= 127; }

void escape_text(const char *in, char *out) {
  static const char hex[] = "0123456789abcdef";
  for (; *in != '\0'; ++in) {
    auto c = static_cast<unsigned char>(*in);
    if (needs_escape(c)) {
      *out++ = '%';
      *out++ = hex[c >> 4];
      *out++ = hex[c & 15];
    } else {
      *out++ = char(c);
    }
  }
  *out = '\0';
}

bool listed_in_files(localenv *env, int number) {
  if (number == PARAM_ScreenOutput) return false;  // screen output belongs to the session, not the file
  // Child environments carry this mask; it never describes a user's choice.
  if (number == PARAM_CPUmask && std::strcmp(env->gen->CPUmask, "badmask") == 0) return false;
  return true;
}

int list_changed(localenv *env, int *count, int *numbers, int space, int *surplus, bool with_hidden) {
  int stored = 0, total = 0;
  for (const paramdesc &d : param_table) {
    if (!with_hidden && (param_desc_hidden(&d) || d.number == PARAM_h1053)) continue;
    if (param_is_at_default(env, d.number)) continue;
    if (stored < space) numbers[stored++] = d.number;
    ++total;
  }
  if (count) *count = stored;
  if (surplus) *surplus = space - total;
  return space - total < 0 ? ZRVERR_ARRAY_TOO_SHORT : 0;
}

// All changed numbers (hidden ones included) in a new block; *n their count.
int changed_numbers(localenv *env, int **out, int *n) {
  *out = nullptr;
  int surplus = 0;
  list_changed(env, n, nullptr, 0, &surplus, true);
  *n = -surplus;
  if (*n == 0) return 0;
  *out = static_cast<int *>(mem_env_alloc(env, uint64_t(*n) * sizeof(int)));
  if (*out == nullptr) return ZRVERR_NO_MEMORY;
  int got = 0;
  list_changed(env, &got, *out, *n, &surplus, true);
  return 0;
}

msgchannel *chan(localenv *env, int which) { return env->channels[which]; }

// Prints a table report whose text carries the line number (and maybe a text) and answers the
// status as already reported.
int report_line(localenv *env, int code, long long line, const char *text = nullptr) {
  tickdummyguard quiet(env->ticks);
  if (text != nullptr)
    chan_printf(env, chan(env, CHAN_ERROR), err_format(env, code), line, text);
  else
    chan_printf(env, chan(env, CHAN_ERROR), err_format(env, code), line);
  return -code;
}

int write_lines(localenv *env, encstream *s) {
  int status = iodev_printf(env->alloc, s, PRM_HEADER, env->version_text);
  if (status != 0) return status;
  int *nums = nullptr, n = 0;
  status = changed_numbers(env, &nums, &n);
  const int report = env->gen->Read_DataCheck != 0;
  char line[PRM_LINE_SIZE];
  for (int i = 0; status == 0 && i < n; ++i) {
    if (!listed_in_files(env, nums[i])) continue;
    status = prm_format_line(param_find(nums[i]), env, 1, report, line, sizeof line);
    // Written whole: an escaped string can be three times its stored length.
    if (status == 0) status = iodev_put_string(env->alloc, line, s);
  }
  mem_env_free(env, &nums);
  return status;
}

int write_stream(localenv *env, encstream *s) {
  int status = write_lines(env, s);
  int closed = iodev_stream_close(env->alloc, &s);
  return status != 0 ? status : closed;
}

int write_path(localenv *env, const char *path) {
  if (path == nullptr || *path == '\0') return ZRVERR_NO_FILENAME;
  encstream *s = nullptr;
  int status = iodev_stream_open(env->alloc, env, path, nullptr, nullptr, nullptr, nullptr, "w", nullptr, 0,
                                 nullptr, "UTF-8", IODEV_COMP_AUTO, &s);
  if (status != 0) return status;
  return write_stream(env, s);
}

bool is_space(unsigned char c) { return c == ' ' || (c >= 9 && c <= 13); }
const char *skip_space(const char *p) {
  while (is_space(static_cast<unsigned char>(*p))) ++p;
  return p;
}

// Cuts the line at its newline or at a "#" outside double quotes.
void cut_comment(char *line) {
  bool inside = false;
  for (char *p = line; *p != '\0'; ++p) {
    if (*p == '"') inside = !inside;
    if (*p == '\n' || (*p == '#' && !inside)) {
      *p = '\0';
      return;
    }
  }
}

// Header words in column one, any white space (or none) between them, then the version word.
bool parse_header(const char *line, char *version, size_t size) {
  static const char *const words[] = {"ZORVA", "Parameter", "File", "Version"};
  const char *p = line;
  for (int i = 0; i < 4; ++i) {
    if (i > 0) p = skip_space(p);
    size_t n = std::strlen(words[i]);
    if (std::strncmp(p, words[i], n) != 0) return false;
    p += n;
  }
  p = skip_space(p);
  size_t k = 0;
  while (*p != '\0' && !is_space(static_cast<unsigned char>(*p)) && k + 1 < size) version[k++] = *p++;
  version[k] = '\0';
  return k > 0;
}

int hex_value(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Extracts and decodes a string value into out; false when it is malformed.
bool decode_string(const char *value, char *out) {
  const char *end;
  if (*value == '"') {
    ++value;
    end = std::strchr(value, '"');
    if (end == nullptr) return false;
  } else {
    end = value;
    while (*end != '\0' && !is_space(static_cast<unsigned char>(*end))) ++end;
  }
  char *o = out;
  for (const char *p = value; p < end; ++p) {
    if (*p != '%') {
      *o++ = *p;
      continue;
    }
    if (end - p < 3) return false;
    int hi = hex_value(static_cast<unsigned char>(p[1])), lo = hex_value(static_cast<unsigned char>(p[2]));
    if (hi < 0 || lo < 0) return false;
    *o++ = char(hi * 16 + lo);
    p += 2;
  }
  *o = '\0';
  return true;
}

// Tries a value through the descriptor's own checks and puts the old value back.
template <class T> int validate(localenv *env, const paramdesc *d, T value) {
  void *at = param_value_ptr(env, d);
  T saved;
  std::memcpy(&saved, at, sizeof(T));
  int status = param_desc_ops(d)->set(d, env, &value);
  std::memcpy(at, &saved, sizeof(T));
  return status;
}

struct readbuffers {
  mem_array<char> line, token, version, mine;
  explicit readbuffers(localenv *env)
      : line(env, PRM_READ_SIZE), token(env, PRM_READ_SIZE), version(env, PRM_READ_SIZE), mine(env, PRM_READ_SIZE) {}
  bool ok() const { return line && token && version && mine; }
};

// One parameter line (already cut); appends its value to the set.
int read_param_line(localenv *env, const char *line, long long lineno, char *token, paramset *set) {
  const char *p = skip_space(line);
  size_t k = 0;
  while (*p != '\0' && !is_space(static_cast<unsigned char>(*p))) token[k++] = *p++;
  token[k] = '\0';
  const char *value = skip_space(p);

  int number = 0;
  if (token[0] >= '0' && token[0] <= '9') {
    long long v = std::strtoll(token, nullptr, 10);
    number = v > INT_MAX ? INT_MAX : int(v);
  } else {
    const paramdesc *named = param_find_name(token);
    if (named == nullptr) return ZRVERR_BAD_PARAM_NAME;
    number = named->number;
  }
  const paramdesc *d = param_find(number);
  if (d == nullptr) return ZRVERR_BAD_PARAM_NUM;

  switch (param_desc_type(d)) {
    case PARAMTYPE_INT:
    case PARAMTYPE_LONG: {
      char *end = nullptr;
      errno = 0;
      long long v = std::strtoll(value, &end, 10);
      if (end == value) {
        size_t n = 0;
        while (value[n] != '\0' && !is_space(static_cast<unsigned char>(value[n]))) ++n;
        std::memcpy(token, value, n);
        token[n] = '\0';
        return report_line(env, ZRVERR_BAD_NUMBER, lineno, token);
      }
      if (value[0] != '\0' && (std::strchr(value + 1, '-') != nullptr || std::strchr(value + 1, '.') != nullptr)) {
        tickdummyguard quiet(env->ticks);
        chan_printf(env, chan(env, CHAN_WARNING),
                    "Warning, line %lld: non-integral value specified for integer parameter.\n", lineno);
      }
      if (param_desc_type(d) == PARAMTYPE_INT) {
        if (v < INT_MIN) return ZRVERR_PARAM_TOO_SMALL;
        if (v > INT_MAX) return ZRVERR_PARAM_TOO_BIG;
        int s = validate(env, d, int32_t(v));
        return s != 0 ? s : paramset_add_int(env, set, number, int32_t(v));
      }
      if (errno == ERANGE) return v < 0 ? ZRVERR_PARAM_TOO_SMALL : ZRVERR_PARAM_TOO_BIG;
      int s = validate(env, d, v);
      return s != 0 ? s : paramset_add_long(env, set, number, v);
    }
    case PARAMTYPE_DOUBLE: {
      double v = 0;
      if (!num_read_double(value, &v)) {
        size_t n = 0;
        while (value[n] != '\0' && !is_space(static_cast<unsigned char>(value[n]))) ++n;
        std::memcpy(token, value, n);
        token[n] = '\0';
        return report_line(env, ZRVERR_BAD_NUMBER, lineno, token);
      }
      int s = validate(env, d, v);
      return s != 0 ? s : paramset_add_double(env, set, number, v);
    }
    default: {
      if (!decode_string(value, token)) return report_line(env, ZRVERR_NOT_ENOUGH_ENTRIES, lineno);
      return paramset_add_string(env, set, number, token);
    }
  }
}

// Reads the stream into a new set and applies it; every parameter is as before on failure.
int readcopy_stream(localenv *env, const char *name, encstream *s) {
  paramsave *save = nullptr;
  int status = env_params_save(env, &save);
  if (status != 0) {
    iodev_stream_close(env->alloc, &s);
    return ZRVERR_NO_MEMORY;
  }
  const int32_t screen = env->gen->ScreenOutput;
  param_reset_to_defaults(env, 1);
  param_set_int(env, PARAM_ScreenOutput, screen);
  paramset *set = nullptr;
  status = prm_read(env, name, s, &set);
  if (status == 0) status = paramset_apply(env, set);
  if (status != 0) env_params_restore(env, save);
  env_params_free_save(env, &save);
  param_paramset_free(env, &set);
  int closed = iodev_stream_close(env->alloc, &s);
  return status != 0 ? status : closed;
}

}  // namespace

// ---- formatting one line ----

int prm_format_line(const paramdesc *d, localenv *env, int style, int report, char *line, size_t size) {
  char name[32];
  const char *field = style == 0 ? d->oldname : d->newname;
  if (field == nullptr) {
    std::snprintf(name, sizeof name, "%d", d->number);
    field = name;
  }
  const void *at = param_value_ptr(env, d);
  switch (param_desc_type(d)) {
    case PARAMTYPE_INT:
      std::snprintf(line, size, "%-48s %-d\n", field, *static_cast<const int32_t *>(at));
      return 0;
    case PARAMTYPE_LONG:
      std::snprintf(line, size, "%-48s %-lld\n", field, *static_cast<const long long *>(at));
      return 0;
    case PARAMTYPE_DOUBLE: {
      char num[NUM_FPRINT_BUFSIZE];
      int len = 0;
      int s = num_format_spec(num, "-.17g", report, &len, *static_cast<const double *>(at));
      if (s != 0) return s;
      std::snprintf(line, size, "%-48s %s\n", field, num);
      return 0;
    }
    default: {
      char escaped[3 * PARAM_STRING_SIZE];
      escape_text(static_cast<const char *>(at), escaped);
      std::snprintf(line, size, "%-48s \"%s\"\n", field, escaped);
      return 0;
    }
  }
}

// ---- writers ----

int prm_write_file(localenv *env, const char *path) { return write_path(env, path); }

int prm_write_file_e(localenv *env, const char *path) {
  const int32_t screen = env->gen->ScreenOutput;
  const int32_t reducedlp = env->mip->MIP_Strategy_CallbackReducedLP;
  param_set_int(env, PARAM_ScreenOutput, 0);
  param_set_int(env, PARAM_MIP_Strategy_CallbackReducedLP, 1);
  int status = write_path(env, path);
  param_set_int(env, PARAM_ScreenOutput, screen);
  param_set_int(env, PARAM_MIP_Strategy_CallbackReducedLP, reducedlp);
  if (status == ZRVERR_FILE_WRITE_OPEN) {
    tickdummyguard quiet(env->ticks);
    chan_printf(env, chan(env, CHAN_ERROR), err_format(env, ZRVERR_FILE_WRITE_OPEN), path);
    return -ZRVERR_FILE_WRITE_OPEN;
  }
  return status;
}

int prm_write_device(localenv *env, const char *name, iodevice *device) {
  if (device == nullptr) return ZRVERR_NULL_POINTER;
  if (name == nullptr || *name == '\0') return ZRVERR_NO_FILENAME;
  int comp = fileio_compression_of_name(name, nullptr, nullptr);
  encstream *s = nullptr;
  int status = iodev_stream_open(env->alloc, env, nullptr, nullptr, nullptr, nullptr, device, "w", nullptr, 0,
                                 nullptr, "UTF-8", comp, &s);
  if (status != 0) return status;
  return write_stream(env, s);
}

// ---- reader ----

int prm_read(localenv *env, const char *name, encstream *device, paramset **setp) {
  param_paramset_free(env, setp);
  readbuffers b(env);
  int status = 0;
  paramset *set = b.ok() ? paramset_create(env, 30, 30, &status) : nullptr;
  if (set == nullptr) return ZRVERR_NO_MEMORY;

  long long lineno = 0;
  bool header = false;
  for (;;) {
    uint64_t len = 0;
    status = iodev_read_line(b.line.get(), PRM_READ_SIZE, &len, device);
    if (status != 0 || len == 0) break;
    ++lineno;
    tick_env_charge(env, len);
    if (len >= PRM_READ_SIZE - 1 && b.line[len - 1] != '\n') {
      // The rest of an over-long line would be read as a line of its own: a comment's tail could
      // set a parameter, and endless input (a device of zeros) would never end.
      tickdummyguard quiet(env->ticks);
      chan_printf(env, chan(env, CHAN_ERROR), err_format(env, ZRVERR_LINE_TOO_LONG), lineno, int(PRM_READ_SIZE - 1));
      status = -ZRVERR_LINE_TOO_LONG;
      break;
    }
    if (iodev_line_was_repaired(device, b.line.get(), len)) {
      const char *encoding = iodev_encoding_name(device);
      tickdummyguard quiet(env->ticks);
      chan_printf(env, chan(env, CHAN_WARNING), "Warning, line %lld: Bytes not valid in encoding '%s' replaced.\n",
                  lineno, encoding != nullptr ? encoding : "");
    }
    cut_comment(b.line.get());
    if (!header) {
      if (b.line[0] == '\0') continue;
      if (!parse_header(b.line.get(), b.version.get(), PRM_READ_SIZE)) {
        status = report_line(env, ZRVERR_BAD_HEADER, lineno);
        break;
      }
      header = true;
      // The library's version word is its version text up to the first blank.
      size_t k = std::strcspn(env->version_text, " \t");
      if (std::strlen(b.version.get()) != k || std::strncmp(b.version.get(), env->version_text, k) != 0) {
        tickdummyguard quiet(env->ticks);
        chan_printf(env, chan(env, CHAN_WARNING),
                    "Warning:  ZORVA version found in file %s (%s) does not match\n"
                    "          this ZORVA version (%s).\n",
                    name ? name : "", b.version.get(), env->version_text);
      }
      continue;
    }
    if (*skip_space(b.line.get()) == '\0') continue;
    status = read_param_line(env, b.line.get(), lineno, b.token.get(), set);
    if (status != 0) break;
  }
  if (status != 0) {
    param_paramset_free(env, &set);
    return status;
  }
  *setp = set;
  return 0;
}

int prm_read_file_to_set(localenv *env, const char *path, paramset **set) {
  encstream *s = nullptr;
  int status = iodev_stream_open(env->alloc, env, path, nullptr, nullptr, nullptr, nullptr, "rb", ".prm", 0, nullptr,
                                 "UTF-8", IODEV_COMP_AUTO, &s);
  if (status != 0) return status;
  status = prm_read(env, path, s, set);
  int closed = iodev_stream_close(env->alloc, &s);
  return status != 0 ? status : closed;
}

int prm_readcopy_file(localenv *env, const char *path) {
  if (path == nullptr) return ZRVERR_NULL_POINTER;
  encstream *s = nullptr;
  int status = iodev_stream_open(env->alloc, env, path, nullptr, nullptr, nullptr, nullptr, "rb", ".prm", 0, nullptr,
                                 "UTF-8", IODEV_COMP_AUTO, &s);
  if (status != 0) return status;
  return readcopy_stream(env, path, s);
}

int prm_readcopy_memory(localenv *env, const char *name, const char *buffer, long long length) {
  if (name == nullptr) return ZRVERR_NULL_POINTER;
  if (length < 0 || buffer == nullptr) length = 0;
  encstream *s = nullptr;
  int status = iodev_stream_open(env->alloc, env, nullptr, buffer ? buffer : "", nullptr, nullptr, nullptr, "rb",
                                 nullptr, uint64_t(length), nullptr, "UTF-8", IODEV_COMP_AUTO, &s);
  if (status != 0) return status;
  return readcopy_stream(env, name, s);
}

// ---- listings ----

int param_list_changed(localenv *env, int *count, int *numbers, int space, int *surplus) {
  return list_changed(env, count, numbers, space, surplus, false);
}
int param_list_changed_all(localenv *env, int *count, int *numbers, int space, int *surplus) {
  return list_changed(env, count, numbers, space, surplus, true);
}

int param_print_one(localenv *env, msgchannel *channel, int number, int style) {
  const paramdesc *d = param_find(number);
  if (d == nullptr) return ZRVERR_BAD_PARAM_NUM;
  char line[PRM_LINE_SIZE];
  int status = prm_format_line(d, env, style, env->gen->Read_DataCheck != 0, line, sizeof line);
  if (status == 0) chan_write_text(env, channel, line);
  return status;
}

int param_print_changed(localenv *env, msgchannel *channel, int style, int nexclude, const int *exclude) {
  if (channel == nullptr) return ZRVERR_NO_FILENAME;
  int *nums = nullptr, n = 0;
  int status = changed_numbers(env, &nums, &n);
  for (int i = 0; status == 0 && i < n; ++i) {
    if (!listed_in_files(env, nums[i])) continue;
    bool skip = false;
    for (int k = 0; k < nexclude && exclude != nullptr; ++k) skip = skip || exclude[k] == nums[i];
    if (!skip) status = param_print_one(env, channel, nums[i], style);
  }
  mem_env_free(env, &nums);
  return status;
}
