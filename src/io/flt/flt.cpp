// FLT solution-pool filter files: reader and writer.
#include "io/flt/flt.h"

#include <cmath>
#include <cstring>

#include "core/env/env.h"
#include "core/env/ticks.h"
#include "core/problem/cache.h"
#include "core/problem/probrec.h"
#include "core/queries/queries.h"
#include "core/numtext/numtext.h"
#include "io/filetype/filetype.h"
#include "io/stream/envlink.h"
#include "io/stream/stream.h"
#include "io/tok/tok.h"
#include "mip/model/mipmodel.h"

namespace {

constexpr double kInfinity = 1e75;

// Working memory of one parse, released on every path.
struct fltwork {
  memallocator *a;
  mem_array<char> line;
  mem_array<int32_t> order;
  mem_array<int64_t> position;  // per column: its entry in the current filter, or -1
  fltwork(memallocator *alloc, int32_t ncols)
      : a(alloc),
        line(alloc, TOK_LINE_BUFFER),
        order(alloc, int64_t{ncols} + 1, true),
        position(alloc, int64_t{ncols} + 1, true) {}
};

int grow_filters(memallocator *a, fltset *set) {
  if (set->count < set->capacity) return 0;
  int64_t cap = set->capacity == 0 ? 1 : 2 * static_cast<int64_t>(set->capacity) + 10;
  if (cap > INT32_MAX) cap = INT32_MAX;
  if (cap <= set->count) return ZRVERR_LIMITS_TOO_BIG;
  void *grown = set->filters == nullptr ? mem_calloc(a, static_cast<uint64_t>(cap), sizeof(fltfilter))
                                        : mem_realloc(a, set->filters, static_cast<uint64_t>(cap) * sizeof(fltfilter));
  if (grown == nullptr) return ZRVERR_NO_MEMORY;
  set->filters = static_cast<fltfilter *>(grown);
  set->capacity = static_cast<int32_t>(cap);
  return 0;
}

int grow_entries(memallocator *a, fltset *set) {
  if (set->nentries < set->entrycap) return 0;
  double next = set->entrycap == 0 ? 1.0 : 1.2 * static_cast<double>(set->entrycap) + 10.0;
  if (next > static_cast<double>(INT64_MAX / static_cast<int64_t>(sizeof(fltentry)))) return ZRVERR_LIMITS_TOO_BIG;
  auto cap = static_cast<int64_t>(next);
  void *grown = set->entries == nullptr ? mem_alloc(a, static_cast<uint64_t>(cap) * sizeof(fltentry))
                                        : mem_realloc(a, set->entries, static_cast<uint64_t>(cap) * sizeof(fltentry));
  if (grown == nullptr) return ZRVERR_NO_MEMORY;
  set->entries = static_cast<fltentry *>(grown);
  set->entrycap = cap;
  return 0;
}

// Reads a value field: empty reads as 0 and is remembered.
int value_field(localenv *env, const char **p, char *number, const unsigned char *cls, int64_t lineno,
                int64_t *warnings, bool *empty, double *value) {
  *p = tok_number_field(env, *p, number, cls, lineno, warnings);
  *value = 0.0;
  if (number[0] == '\0') {
    *empty = true;
    return 0;
  }
  return tok_parse_double(env, number, cls, lineno, value);
}

int filter_line(localenv *env, fltwork &w, fltset *set, const char *line, const unsigned char *cls, int64_t lineno,
                int64_t *warnings) {
  int status = grow_filters(w.a, set);
  if (status != 0) return status;
  // The previous filter's columns may appear again in this one.
  if (set->count > 0)
    for (int64_t e = set->filters[set->count - 1].first; e < set->nentries; ++e)
      w.position[set->entries[e].column] = -1;
  const char *p = tok_skip_blanks(line + 9);
  if (*p == '\0') return tok_error(env, ZRVERR_BAD_ID, static_cast<long long>(lineno), "");
  fltfilter f{};
  f.type = fileio_keyword_match(line, "DIVFILTER") ? FLT_DIVERSITY : FLT_RANGE;
  f.first = set->nentries;
  char name[256], number[26];
  p = tok_name(env, p, name, cls, lineno, warnings);
  p = tok_number_field(env, p, number, cls, lineno, warnings);
  if (number[0] == '\0') return tok_error(env, ZRVERR_BAS_FILE_SHORT, static_cast<long long>(lineno));
  if (fileio_keyword_match(number, "-INF")) {
    f.lower = -kInfinity;
  } else if ((status = tok_parse_double(env, number, cls, lineno, &f.lower)) != 0) {
    return status;
  }
  p = tok_number_field(env, p, number, cls, lineno, warnings);
  if (number[0] == '\0') return tok_error(env, ZRVERR_BAS_FILE_SHORT, static_cast<long long>(lineno));
  if (fileio_keyword_match(number, "+INF") || fileio_keyword_match(number, "INF")) {
    f.upper = kInfinity;
  } else if ((status = tok_parse_double(env, number, cls, lineno, &f.upper)) != 0) {
    return status;
  }
  size_t n = std::strlen(name);
  f.name = static_cast<char *>(mem_alloc(w.a, n + 1));
  if (f.name == nullptr) return ZRVERR_NO_MEMORY;
  std::memcpy(f.name, name, n + 1);
  set->filters[set->count++] = f;
  return 0;
}

int entry_line(localenv *env, fltwork &w, fltset *set, int32_t ncols, char *const *colnames, const char *line,
               const unsigned char *cls, int64_t lineno, int64_t *warnings, bool *empty) {
  char name[256], number[26];
  const char *p = tok_name(env, line, name, cls, lineno, warnings);
  int32_t j = tok_find_sorted(env, colnames, name, w.order.get(), ncols);
  if (j < 0) {
    if ((*warnings)++ < TOK_WARNING_CAP)
      tok_warning(env, "Warning, line %lld: '%.255s' is not a variable.\n", static_cast<long long>(lineno), name);
    return 0;
  }
  // An entry belongs to the filter line above it; there is none before the first.
  if (set->count == 0) return tok_error(env, ZRVERR_BAS_FILE_SHORT, static_cast<long long>(lineno));
  fltentry e{j, 0.0, 0.0};
  int status = value_field(env, &p, number, cls, lineno, warnings, empty, &e.first);
  if (status == 0 && set->filters[set->count - 1].type == FLT_DIVERSITY)
    status = value_field(env, &p, number, cls, lineno, warnings, empty, &e.second);
  if (status != 0) return status;
  if (w.position[j] >= 0) {
    if ((*warnings)++ < TOK_WARNING_CAP)
      tok_warning(env, "Warning, line %lld: repeated entry for '%.255s'.\n", static_cast<long long>(lineno), name);
    set->entries[w.position[j]] = e;
    return 0;
  }
  status = grow_entries(w.a, set);
  if (status != 0) return status;
  w.position[j] = set->nentries;
  set->entries[set->nentries++] = e;
  return 0;
}

// Formats a limit: "-inf" and "inf" beyond the infinite bound, else the number.
void limit_text(double value, char *out) {
  int length = 0;
  if (value <= -1e20)
    std::strcpy(out, "-inf");
  else if (value >= 1e20)
    std::strcpy(out, "inf");
  else
    num_format_spec(out, ".17g", 0, &length, value);
}

}  // namespace

void flt_set_free(localenv *env, fltset *set) {
  if (set == nullptr) return;
  memallocator *a = io_env_allocator(env);
  for (int32_t k = 0; k < set->count; ++k) mem_free(a, &set->filters[k].name);
  mem_free(a, &set->filters);
  mem_free(a, &set->entries);
  *set = fltset{};
}

int64_t flt_filter_end(const fltset *set, int32_t k) {
  return k + 1 < set->count ? set->filters[k + 1].first : set->nentries;
}

int flt_parse(localenv *env, encstream *stream, int32_t ncols, char *const *colnames, fltset *out) {
  *out = fltset{};
  if (colnames == nullptr) return ZRVERR_NO_NAMES;
  if (ncols < 0) return ZRVERR_BAD_ARGUMENT;
  fltwork w(io_env_allocator(env), ncols);
  if (!w.line || !w.order || !w.position) return ZRVERR_NO_MEMORY;
  for (int32_t j = 0; j < ncols; ++j) {
    w.order[j] = j;
    w.position[j] = -1;
  }
  tok_sort_names(ncols, colnames, w.order.get(), tick_env_counter(env));
  unsigned char cls[256];
  tok_class_table(cls);
  int64_t lineno = 0, warnings = 0;
  int status = 0;
  if (!tok_read_line(env, stream, w.line.get(), cls, &lineno, &status) ||
      !fileio_keyword_match(w.line.get(), "NAME")) {
    if (status == 0) status = tok_error(env, ZRVERR_NO_NAME_SECTION, static_cast<long long>(lineno));
    return status;
  }
  bool empty = false, ended = false;
  while (tok_read_line(env, stream, w.line.get(), cls, &lineno, &status)) {
    const char *line = w.line.get();
    if (fileio_keyword_match(line, "ENDATA")) {
      ended = true;
      break;
    }
    if (fileio_keyword_match(line, "DIVFILTER") || fileio_keyword_match(line, "RNGFILTER"))
      status = filter_line(env, w, out, line, cls, lineno, &warnings);
    else
      status = entry_line(env, w, out, ncols, colnames, line, cls, lineno, &warnings, &empty);
    if (status != 0) break;
  }
  if (status != 0) return status;
  if (empty) tok_warning(env, "Warning:  Empty numeric fields read as zeros.\n");
  if (warnings > TOK_WARNING_CAP)
    tok_warning(env, "%lld warnings not printed.\n", static_cast<long long>(warnings - TOK_WARNING_CAP));
  if (!ended) tok_warning(env, "Warning: 'ENDATA' missing.\n");
  return 0;
}

int flt_write_stream(localenv *env, encstream *s, const char *probname, int32_t ncols, char *const *colnames,
                     const fltset *set) {
  memallocator *a = io_env_allocator(env);
  const char *encoding = iodev_encoding_name(s);
  iodev_printf(a, s, "* ENCODING=%s\n", encoding ? encoding : "no_encoding");
  iodev_printf(a, s, "NAME          %.255s   Filters\n", probname ? probname : "");
  char scratch[32];
  size_t width = 18;
  for (int32_t j = 0; colnames != nullptr && j < ncols; ++j) {
    size_t n = colnames[j] ? std::strlen(colnames[j]) : 0;
    if (n > width) width = n;
  }
  if (colnames == nullptr) {
    size_t n = static_cast<size_t>(std::snprintf(scratch, sizeof scratch, "x%lld", static_cast<long long>(ncols)));
    if (n > width) width = n;
  }
  auto *padded = static_cast<char *>(mem_alloc(a, width + 1));
  if (padded == nullptr) return ZRVERR_NO_MEMORY;
  int check = io_env_datacheck(env);
  int status = 0;
  for (int32_t k = 0; k < set->count && status == 0; ++k) {
    const fltfilter &f = set->filters[k];
    if (check && (!std::isfinite(f.lower) || !std::isfinite(f.upper))) {
      status = ZRVERR_NOT_REPRESENTABLE;
      break;
    }
    char lower[64], upper[64];
    limit_text(f.lower, lower);
    limit_text(f.upper, upper);
    char defname[32];
    const char *fname = f.name;
    if (fname == nullptr) {
      std::snprintf(defname, sizeof defname, "f%lld", static_cast<long long>(k) + 1);
      fname = defname;
    }
    iodev_printf(a, s, "%s  %s  %s  %s\n", f.type == FLT_DIVERSITY ? "DIVFILTER" : "RNGFILTER", fname, lower, upper);
    for (int64_t e = f.first; e < flt_filter_end(set, k); ++e) {
      const fltentry &en = set->entries[e];
      if (en.column < 0 || en.column >= ncols) continue;
      const char *name = colnames ? colnames[en.column] : nullptr;
      if (name == nullptr) {
        std::snprintf(scratch, sizeof scratch, "x%lld", static_cast<long long>(en.column) + 1);
        name = scratch;
      }
      size_t n = std::strlen(name);
      std::memcpy(padded, name, n);
      std::memset(padded + n, ' ', width - n);
      padded[width] = '\0';
      iodev_printf(a, s, " %.255s ", padded);
      iodev_write_number(env, s, ".17g", en.first);
      if (f.type == FLT_DIVERSITY && en.second < 1e20) {
        iodev_put_string(a, "  ", s);
        iodev_write_number(env, s, ".17g", en.second);
      }
      iodev_put_string(a, "\n", s);
    }
  }
  mem_free(a, &padded);
  if (status == 0) iodev_printf(a, s, "ENDATA\n");
  return status;
}

namespace {

// Entry arrays of one filter: columns, first values, second values.
struct filterarrays {
  mem_array<int32_t> columns;
  mem_array<double> first, second;
  explicit filterarrays(localenv *env) : columns(env), first(env), second(env) {}
  int reserve(int64_t n) {
    const int c = columns.resize(n), f = first.resize(n), s = second.resize(n);
    return c == 0 && f == 0 && s == 0 ? 0 : ZRVERR_NO_MEMORY;
  }
};

// Replaces the problem's filters by the parsed ones. Nothing changes unless every filter is
// stored: the old filters are set aside and come back after a failure.
int install_filters(localenv *env, lpproblem *lp, const fltset *set) {
  int64_t longest = 0;
  for (int32_t k = 0; k < set->count; ++k)
    if (flt_filter_end(set, k) - set->filters[k].first > longest) longest = flt_filter_end(set, k) - set->filters[k].first;
  filterarrays w(env);
  if (w.reserve(longest) != 0) return ZRVERR_NO_MEMORY;
  solnfilterset *aside = solnfilterset_set_aside(lp);
  int status = solnfilterset_create(nullptr, env, lp, 0);
  for (int32_t k = 0; k < set->count && status == 0; ++k) {
    const fltfilter &f = set->filters[k];
    const auto n = static_cast<int32_t>(flt_filter_end(set, k) - f.first);
    for (int32_t e = 0; e < n; ++e) {
      const fltentry &en = set->entries[f.first + e];
      w.columns[e] = en.column;
      w.first[e] = en.first;
      w.second[e] = en.second;
    }
    if (f.type == FLT_DIVERSITY)
      status = solnpool_add_divfilter(env, lp, n, w.columns.get(), w.first.get(), w.second.get(), f.lower, f.upper,
                                      f.name);
    else
      status = solnpool_add_rngfilter(env, lp, n, w.columns.get(), w.first.get(), f.lower, f.upper, f.name);
  }
  solnfilterset_settle(env, lp, &aside, status == 0);
  return status;
}

// The problem's filters in the writer's form, names included (stored or "f1", "f2", ...).
int load_filters(localenv *env, lpproblem *lp, fltset *out) {
  *out = fltset{};
  memallocator *a = io_env_allocator(env);
  int status = 0;
  const int32_t count = solnpool_num_filters(env, lp, &status);
  if (status != 0 || count == 0) return status;
  int64_t total = 0;
  for (int32_t k = 0; k < count; ++k) {
    int32_t n = 0, surplus = 0;
    int type = 0;
    status = solnpool_get_filter(env, lp, &type, nullptr, nullptr, &n, nullptr, nullptr, nullptr, 0, &surplus, k);
    if (status != 0 && status != ZRVERR_ARRAY_TOO_SHORT) return status;
    total += n;
  }
  out->filters = static_cast<fltfilter *>(mem_calloc(a, static_cast<uint64_t>(count), sizeof(fltfilter)));
  out->entries = static_cast<fltentry *>(mem_alloc(a, static_cast<uint64_t>(total < 1 ? 1 : total) * sizeof(fltentry)));
  filterarrays w(env);
  if (out->filters == nullptr || out->entries == nullptr || w.reserve(total) != 0) return ZRVERR_NO_MEMORY;
  out->capacity = count;
  out->entrycap = total < 1 ? 1 : total;
  char scratch[32];
  for (int32_t k = 0; k < count; ++k) {
    fltfilter &f = out->filters[k];
    int32_t n = 0, surplus = 0, space = static_cast<int32_t>(total - out->nentries);
    int type = 0;
    status = solnpool_filter_type(env, lp, &type, k);
    if (status == 0 && type == FLT_DIVERSITY)
      status = solnpool_get_divfilter(env, lp, &f.lower, &f.upper, &n, w.columns.get(), w.first.get(), w.second.get(),
                                      space, &surplus, k);
    else if (status == 0)
      status = solnpool_get_rngfilter(env, lp, &f.lower, &f.upper, &n, w.columns.get(), w.first.get(), space, &surplus,
                                      k);
    if (status != 0) return status;
    f.type = type == FLT_DIVERSITY ? FLT_DIVERSITY : FLT_RANGE;
    f.first = out->nentries;
    const char *name = solnpool_filter_name_or_default(lp, k, scratch);
    const size_t length = std::strlen(name);
    f.name = static_cast<char *>(mem_alloc(a, length + 1));
    ++out->count;
    if (f.name == nullptr) return ZRVERR_NO_MEMORY;
    std::memcpy(f.name, name, length + 1);
    for (int32_t e = 0; e < n; ++e)
      out->entries[out->nentries++] = fltentry{w.columns[e], w.first[e], type == FLT_DIVERSITY ? w.second[e] : 0.0};
  }
  return 0;
}

}  // namespace

int flt_read(localenv *env, lpproblem *lp, encstream *stream) {
  if (lp == nullptr || lp->lp == nullptr) return ZRVERR_NO_PROBLEM;
  int status = prob_refresh(env, lp);
  if (status != 0) return status;
  lpdata *d = lp->lp;
  if (d->colname == nullptr) return ZRVERR_NO_NAMES;
  fltset set{};
  status = flt_parse(env, stream, d->cols, d->colname, &set);
  if (status == 0) status = install_filters(env, lp, &set);
  flt_set_free(env, &set);
  return status;
}

int fileio_readcopyfilters(localenv *env, lpproblem *lp, const char *filename) {
  encstream *s = nullptr;
  int status = iodev_open_reader(env, filename, ".flt", false, nullptr, 0, nullptr, &s);
  if (status != 0) return status;
  return iodev_close_after(&s, flt_read(env, lp, s));
}

int flt_read_mem(localenv *env, lpproblem *lp, const char *name, const void *buffer, int64_t length) {
  int status = env_check(env, lp);
  if (status != 0) return status;
  if (!lpq_prob_is_valid(lp)) return ZRVERR_NO_PROBLEM;
  if (name == nullptr) return ZRVERR_NULL_POINTER;
  encstream *s = nullptr;
  status = iodev_open_reader(env, nullptr, nullptr, true, buffer, length, nullptr, &s);
  if (status != 0) return status;
  return iodev_close_after(&s, flt_read(env, lp, s));
}

namespace {

int write_problem_filters(localenv *env, lpproblem *lp, const char *filename, iodevice *device, bool to_device) {
  if (to_device && device == nullptr) return ZRVERR_NULL_POINTER;
  if (lp == nullptr || lp->lp == nullptr) return ZRVERR_NO_PROBLEM;
  int status = prob_refresh(env, lp);
  if (status != 0) return status;
  if (!lpq_prob_is_mip(lp)) return ZRVERR_NOT_MIP;
  lpdata *d = lp->lp;
  if (d->colname == nullptr) tok_warning(env, "Default variable names x1, x2 ... to be created.\n");
  if (!solnpool_filters_have_names(lp)) tok_warning(env, "Default filter names f1, f2 ... to be created.\n");
  if (filename == nullptr || filename[0] == '\0') return ZRVERR_NO_FILENAME;
  fltset filters{};
  status = load_filters(env, lp, &filters);
  encstream *s = nullptr;
  if (status == 0) status = iodev_open_writer(env, filename, to_device ? device : nullptr, nullptr, &s);
  if (status == ZRVERR_FILE_WRITE_OPEN) status = tok_error(env, ZRVERR_FILE_WRITE_OPEN, filename);
  if (status == 0)
    status = iodev_close_after(&s, flt_write_stream(env, s, d->name, d->cols, d->colname, &filters));
  flt_set_free(env, &filters);
  return status;
}

}  // namespace

int flt_write(localenv *env, lpproblem *lp, const char *filename) {
  return write_problem_filters(env, lp, filename, nullptr, false);
}

int flt_write_dev(localenv *env, lpproblem *lp, const char *filename, iodevice *device) {
  return write_problem_filters(env, lp, filename, device, true);
}
