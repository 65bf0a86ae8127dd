// ORD priority-order files: reader and writer.
#include "io/ord/ord.h"

#include <cmath>
#include <cstring>

#include "core/env/env.h"
#include "core/env/ticks.h"
#include "core/params/params.h"
#include "core/problem/cache.h"
#include "core/problem/probrec.h"
#include "core/queries/queries.h"
#include "io/filetype/filetype.h"
#include "io/stream/envlink.h"
#include "io/stream/stream.h"
#include "io/tok/tok.h"
#include "mip/support/mipsup.h"

namespace {

constexpr double kPriorityLimit = 2.1e9;

bool blank_or_end(char c) { return c == '\0' || tok_is_blank(static_cast<unsigned char>(c)); }

// Working memory of one read, released on every path.
struct ordwork {
  mem_array<char> line;
  mem_array<int32_t> order;
  mem_array<int32_t> position;  // per column: its entry, or -1
  ordwork(memallocator *a, int32_t ncols)
      : line(a, TOK_LINE_BUFFER), order(a, int64_t{ncols} + 1, true), position(a, int64_t{ncols} + 1, true) {}
};

int read_entries(localenv *env, encstream *stream, int32_t ncols, char *const *colnames, int32_t *count,
                 int32_t *indices, int32_t *priorities, int32_t *directions) {
  ordwork w(io_env_allocator(env), ncols);
  if (!w.line || !w.order || !w.position) return ZRVERR_NO_MEMORY;
  for (int32_t j = 0; j < ncols; ++j) {
    w.order[j] = j;
    w.position[j] = -1;
  }
  tok_sort_names(ncols, colnames, w.order.get(), tick_env_counter(env));
  unsigned char cls[256];
  tok_class_table(cls);
  char name[256], number[26];
  int64_t lineno = 0, warnings = 0;
  int status = 0;
  if (!tok_read_line(env, stream, w.line.get(), cls, &lineno, &status) ||
      !fileio_keyword_match(w.line.get(), "NAME")) {
    if (status == 0) status = tok_error(env, ZRVERR_NO_NAME_SECTION, static_cast<long long>(lineno));
    return status;
  }
  int32_t n = 0;
  bool ended = false;
  while (tok_read_line(env, stream, w.line.get(), cls, &lineno, &status)) {
    const char *line = w.line.get();
    if (!blank_or_end(line[0])) {
      ended = true;
      break;
    }
    const char *rest = line + 4;
    name[0] = '\0';
    if (std::strlen(line) > 4) rest = tok_name(env, line + 4, name, cls, lineno, &warnings);
    int32_t j = tok_find_sorted(env, colnames, name, w.order.get(), ncols);
    if (j < 0) {
      if (warnings++ < TOK_WARNING_CAP)
        tok_warning(env, "Warning, line %lld: '%.255s' is not a variable.\n", static_cast<long long>(lineno), name);
      continue;
    }
    int32_t direction = 0;
    if (!blank_or_end(line[1]) && !blank_or_end(line[2])) {
      char c1 = static_cast<char>(line[1] >= 'a' && line[1] <= 'z' ? line[1] - 'a' + 'A' : line[1]);
      char c2 = static_cast<char>(line[2] >= 'a' && line[2] <= 'z' ? line[2] - 'a' + 'A' : line[2]);
      if (c1 == 'U' && c2 == 'P') {
        direction = 1;
      } else if (c1 == 'D' && c2 == 'N') {
        direction = -1;
      } else {
        status = tok_error(env, ZRVERR_BAD_DIRECTION_LINE, static_cast<long long>(lineno), c1, c2);
        break;
      }
    }
    tok_number_field(env, rest, number, cls, lineno, &warnings);
    double value = 0.0;
    status = tok_parse_double(env, number, cls, lineno, &value);
    if (status != 0) break;
    if (value < 0.0) {
      status = tok_error(env, ZRVERR_NEGATIVE_PRIORITY, static_cast<long long>(n));
      break;
    }
    if (std::fabs(value) > kPriorityLimit) {
      status = tok_error(env, ZRVERR_INT_TOO_BIG, static_cast<long long>(lineno), 2100000000);
      break;
    }
    int32_t priority = static_cast<int32_t>(value);
    if (w.position[j] < 0) {
      w.position[j] = n;
      indices[n] = j;
      priorities[n] = priority;
      directions[n] = direction;
      *count = ++n;
    } else {
      if (warnings++ < TOK_WARNING_CAP)
        tok_warning(env, "Warning, line %lld: repeated entry for '%.255s'.\n", static_cast<long long>(lineno),
                    name);
      priorities[w.position[j]] = priority;
      directions[w.position[j]] = direction;
    }
  }
  if (warnings > TOK_WARNING_CAP)
    tok_warning(env, "%lld warnings not printed.\n", static_cast<long long>(warnings - TOK_WARNING_CAP));
  if (status != 0) return status;
  if (!ended || !fileio_keyword_match(w.line.get(), "ENDATA")) tok_warning(env, "Warning: 'ENDATA' missing.\n");
  return 0;
}

// The order to write: the stored one, or with a positive order type one generated for it (its
// arrays then go to *made, which the caller frees).
int order_to_write(localenv *env, lpproblem *lp, int order_type, priorder *made, const priorder **out) {
  *out = mipsup_order_of(lp);
  if (*out != nullptr) return 0;
  if (order_type <= 0) return ZRVERR_NO_PRIORITY_ORDER;
  int status = mipsup_generate_order(env, lp, order_type, &made->count, &made->columns, &made->priorities,
                                     &made->directions);
  if (status == 0) *out = made;
  return status;
}

int write_order(localenv *env, lpproblem *lp, const char *filename, iodevice *device, bool to_device,
                const priorder *order) {
  lpdata *d = lp->lp;
  if (d->colname == nullptr) tok_warning(env, "Default variable names x1, x2 ... to be created.\n");
  if (filename == nullptr || filename[0] == '\0') return ZRVERR_NO_FILENAME;
  encstream *s = nullptr;
  int status = iodev_open_writer(env, filename, to_device ? device : nullptr, nullptr, &s);
  if (status == ZRVERR_FILE_WRITE_OPEN) return tok_error(env, ZRVERR_FILE_WRITE_OPEN, filename);
  if (status != 0) return status;
  status = ord_write_stream(env, s, d->name, d->cols, d->colname, order->count, order->columns, order->priorities,
                            order->directions);
  return iodev_close_after(&s, status);
}

int write_problem_order(localenv *env, lpproblem *lp, const char *filename, iodevice *device, bool to_device) {
  if (to_device && device == nullptr) return ZRVERR_NULL_POINTER;
  if (lp == nullptr || lp->lp == nullptr) return ZRVERR_NO_PROBLEM;
  int refreshed = prob_refresh(env, lp);
  if (refreshed != 0) return refreshed;
  if (!lpq_prob_is_mip(lp)) return ZRVERR_NOT_MIP;
  int order_type = 0;
  if (param_get_int(env, PARAM_MIP_OrderType, &order_type) != 0) order_type = 0;
  priorder made{};
  const priorder *order = nullptr;
  int status = order_to_write(env, lp, order_type, &made, &order);
  if (status == 0) status = write_order(env, lp, filename, device, to_device, order);
  mem_env_free(env, &made.columns);
  mem_env_free(env, &made.priorities);
  mem_env_free(env, &made.directions);
  return status;
}

}  // namespace

int ord_read(localenv *env, encstream *stream, int32_t ncols, char *const *colnames, int32_t *count,
             int32_t *indices, int32_t *priorities, int32_t *directions) {
  int status = env_check(env, nullptr);
  if (status != 0) return status;
  if (count != nullptr) *count = 0;
  if (count == nullptr || indices == nullptr || priorities == nullptr || directions == nullptr)
    return ZRVERR_NULL_POINTER;
  if (colnames == nullptr) return ZRVERR_NO_NAMES;
  if (ncols < 0) return ZRVERR_BAD_ARGUMENT;
  if (stream == nullptr) return ZRVERR_NULL_POINTER;
  return read_entries(env, stream, ncols, colnames, count, indices, priorities, directions);
}

int ord_read_named(localenv *env, const char *filename, int32_t ncols, char *const *colnames, int32_t *count,
                   int32_t *indices, int32_t *priorities, int32_t *directions) {
  int status = env_check(env, nullptr);
  if (status != 0) return status;
  encstream *s = nullptr;
  status = iodev_open_reader(env, filename, ".ord", false, nullptr, 0, nullptr, &s);
  if (status != 0) return status;
  return iodev_close_after(&s, ord_read(env, s, ncols, colnames, count, indices, priorities, directions));
}

int ord_read_mem(localenv *env, const char *name, const void *buffer, int64_t length, int32_t ncols,
                 char *const *colnames, int32_t *count, int32_t *indices, int32_t *priorities, int32_t *directions) {
  int status = env_check(env, nullptr);
  if (status != 0) return status;
  if (name == nullptr) return ZRVERR_NULL_POINTER;
  encstream *s = nullptr;
  status = iodev_open_reader(env, nullptr, nullptr, true, buffer, length, nullptr, &s);
  if (status != 0) return status;
  return iodev_close_after(&s, ord_read(env, s, ncols, colnames, count, indices, priorities, directions));
}

int ord_write_stream(localenv *env, encstream *s, const char *probname, int32_t ncols, char *const *colnames,
                     int32_t count, const int32_t *indices, const int32_t *priorities, const int32_t *directions) {
  memallocator *a = io_env_allocator(env);
  const char *encoding = iodev_encoding_name(s);
  iodev_printf(a, s, "* ENCODING=%s\n", encoding ? encoding : "no_encoding");
  iodev_printf(a, s, "NAME          %.255s   Priority Order\n", probname ? probname : "");
  size_t width = 18;
  char scratch[32];
  for (int32_t j = 0; colnames != nullptr && j < ncols; ++j) {
    size_t n = colnames[j] ? std::strlen(colnames[j]) : 0;
    if (n > width) width = n;
  }
  if (colnames == nullptr) {
    // Default names: "x" and the largest column number.
    size_t digits = std::snprintf(scratch, sizeof scratch, "x%lld", static_cast<long long>(ncols));
    if (digits > width) width = digits;
  }
  auto *padded = static_cast<char *>(mem_alloc(a, width + 1));
  if (padded == nullptr) return ZRVERR_NO_MEMORY;
  for (int32_t k = 0; k < count; ++k) {
    int32_t j = indices[k];
    if (j < 0 || j >= ncols) continue;
    const char *name = colnames ? colnames[j] : nullptr;
    if (name == nullptr) {
      std::snprintf(scratch, sizeof scratch, "x%lld", static_cast<long long>(j) + 1);
      name = scratch;
    }
    size_t n = std::strlen(name);
    std::memcpy(padded, name, n);
    std::memset(padded + n, ' ', width - n);
    padded[width] = '\0';
    int direction = directions ? directions[k] : 0;
    const char *dir = direction == 0 ? "  " : direction == 1 ? "UP" : direction == -1 ? "DN" : "??";
    long long priority = priorities ? priorities[k] : 0;
    iodev_printf(a, s, " %s %.255s %12lld\n", dir, padded, priority);
  }
  mem_free(a, &padded);
  iodev_printf(a, s, "ENDATA\n");
  return 0;
}

int ord_write(localenv *env, lpproblem *lp, const char *filename) {
  return write_problem_order(env, lp, filename, nullptr, false);
}

int ord_write_dev(localenv *env, lpproblem *lp, const char *filename, iodevice *device) {
  return write_problem_order(env, lp, filename, device, true);
}

namespace {

// Reads an order from the stream into the problem's priority order.
int readcopy_order(localenv *env, lpproblem *lp, encstream *s) {
  int status = prob_refresh(env, lp);
  if (status != 0) return status;
  lpdata *d = lp->lp;
  if (d->colname == nullptr) return ZRVERR_NO_NAMES;
  int32_t ncols = d->cols;
  memallocator *a = io_env_allocator(env);
  auto *arrays = static_cast<int32_t *>(mem_calloc(a, 3 * (static_cast<uint64_t>(ncols) + 1), sizeof(int32_t)));
  if (arrays == nullptr) return ZRVERR_NO_MEMORY;
  int32_t count = 0;
  status = ord_read(env, s, ncols, d->colname, &count, arrays, arrays + ncols + 1, arrays + 2 * (ncols + 1));
  if (status == 0) status = mipsup_copyorder(env, lp, count, arrays, arrays + ncols + 1, arrays + 2 * (ncols + 1));
  if (status == 0 && count == 0) tok_warning(env, "Warning:  No priority order values read or loaded.\n");
  mem_free(a, &arrays);
  return status;
}

}  // namespace

int fileio_readcopyorder(localenv *env, lpproblem *lp, const char *filename) {
  if (lp == nullptr || lp->lp == nullptr) return ZRVERR_NO_PROBLEM;
  encstream *s = nullptr;
  int status = iodev_open_reader(env, filename, ".ord", false, nullptr, 0, nullptr, &s);
  if (status != 0) return status;
  return iodev_close_after(&s, readcopy_order(env, lp, s));
}

int fileio_readcopyorder_mem(localenv *env, lpproblem *lp, const char *name, const void *buffer, int64_t length) {
  int status = env_check(env, lp);
  if (status != 0) return status;
  if (!lpq_prob_is_mip(lp)) return ZRVERR_NOT_MIP;
  if (name == nullptr) return ZRVERR_NULL_POINTER;
  encstream *s = nullptr;
  status = iodev_open_reader(env, nullptr, nullptr, true, buffer, length, nullptr, &s);
  if (status != 0) return status;
  return iodev_close_after(&s, readcopy_order(env, lp, s));
}
