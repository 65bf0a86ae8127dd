// The BAS reader: records matched by name against the caller's columns and rows.
#include <cstring>

#include "core/env/env.h"
#include "core/env/status.h"
#include "core/env/ticks.h"
#include "core/problem/names.h"
#include "core/problem/probrec.h"
#include "core/queries/queries.h"
#include "core/text/chan.h"
#include "io/bas/bas.h"
#include "io/stream/stream.h"
#include "io/tok/tok.h"

namespace {

bool prefix_nocase(const char *text, const char *word) {
  for (; *word != '\0'; ++text, ++word) {
    char c = *text;
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != *word) return false;
  }
  return true;
}

struct basreader {
  localenv *env;
  encstream *stream;
  char *line = nullptr;
  unsigned char cls[256];
  int64_t lineno = 0;
  int64_t warnings = 0;
  int32_t *cperm = nullptr;
  int32_t *rperm = nullptr;
};

void warn(basreader *r, const char *format, const char *name) {
  if (r->warnings++ < TOK_WARNING_CAP) tok_warning(r->env, format, static_cast<long long>(r->lineno), name);
}

// Skips k blank-separated tokens; returns the start of the next one.
const char *skip_tokens(const char *p, int k) {
  for (int i = 0; i < k; ++i) {
    p = tok_skip_blanks(p);
    while (*p != '\0' && !tok_is_blank(static_cast<unsigned char>(*p))) ++p;
  }
  return tok_skip_blanks(p);
}

int header_count(basreader *r, const char *p, int32_t *out) {
  long long v = 0;
  int digits = 0;
  if (*p == '+') ++p;
  while (*p >= '0' && *p <= '9') {
    v = v * 10 + (*p++ - '0');
    if (v > INT32_MAX) return ZRVERR_LIMITS_TOO_BIG;
    ++digits;
  }
  if (digits == 0 || (*p != '\0' && !tok_is_blank(static_cast<unsigned char>(*p))))
    return tok_error(r->env, ZRVERR_BAS_FILE_SHORT, static_cast<long long>(r->lineno));
  *out = static_cast<int32_t>(v);
  return 0;
}

int read_records(basreader *r, int32_t n, int32_t m, char *const *colnames, char *const *rownames, int32_t *cstat,
                 int32_t *rstat, double *cv, double *rv, const char *senses, int mode, int64_t *superbasic) {
  localenv *env = r->env;
  int st = 0;
  if (!tok_read_line(env, r->stream, r->line, r->cls, &r->lineno, &st) || !prefix_nocase(r->line, "NAME")) {
    if (st != 0) return st;
    return tok_error(env, ZRVERR_NO_NAME_SECTION, static_cast<long long>(r->lineno));
  }
  if (mode == BAS_RESTART) {
    int32_t rows = 0, cols = 0;
    const char *p = skip_tokens(r->line, 5);
    if ((st = header_count(r, p, &rows)) != 0) return st;
    p = skip_tokens(p, 2);  // the row count itself and "Cols"
    if ((st = header_count(r, p, &cols)) != 0) return st;
    if (rows != m || cols != n) return ZRVERR_INTERNAL_BAS_COUNTS;
  }
  int64_t basicvalues = 0;
  char marker[4], name1[TOK_NAME_FIELD + 1], name2[TOK_NAME_FIELD + 1], value[TOK_NUMBER_FIELD + 1];
  bool ended = false;
  for (;;) {
    int got = tok_read_line(env, r->stream, r->line, r->cls, &r->lineno, &st);
    if (st != 0) return st;
    if (!got) break;
    if (!tok_is_blank(static_cast<unsigned char>(r->line[0]))) {
      ended = prefix_nocase(r->line, "ENDATA");
      if (!ended) {
        if (mode == BAS_RESTART) return ZRVERR_NO_BAS_ENDATA;
        tok_warning(env, "Warning: 'ENDATA' missing.\n");
      }
      ended = true;
      break;
    }
    const char *p = tok_field2(env, r->line + 1, marker, r->cls, r->lineno, &r->warnings);
    p = tok_name(env, p, name1, r->cls, r->lineno, &r->warnings);
    for (char *c = marker; *c != '\0'; ++c)
      if (*c >= 'a' && *c <= 'z') *c = static_cast<char>(*c - 'a' + 'A');
    bool rowvalue = std::strcmp(marker, "SC") == 0 || std::strcmp(marker, "BR") == 0 || std::strcmp(marker, "SR") == 0;
    name2[0] = '\0';
    if (rowvalue) {
      if (senses == nullptr) return ZRVERR_BAS_SUPERBASIS;
      p = tok_number_field(env, p, value, r->cls, r->lineno, &r->warnings);
    } else {
      p = tok_name(env, p, name2, r->cls, r->lineno, &r->warnings);
      p = tok_number_field(env, p, value, r->cls, r->lineno, &r->warnings);
    }
    if (marker[0] == '\0' || name1[0] == '\0')
      return tok_error(env, ZRVERR_BAS_FILE_SHORT, static_cast<long long>(r->lineno));
    bool hasvalue = value[0] != '\0';
    double v = 0.0;
    if (hasvalue && (st = tok_parse_double(env, value, r->cls, r->lineno, &v)) != 0) return st;
    auto col = [&](const char *name) { return tok_find_sorted(env, colnames, name, r->cperm, n); };
    auto row = [&](const char *name) { return tok_find_sorted(env, rownames, name, r->rperm, m); };
    if (std::strcmp(marker, "XU") == 0 || std::strcmp(marker, "XL") == 0) {
      int32_t j = col(name1);
      if (j < 0) {
        if (mode == BAS_RESTART) return 9005;
        warn(r, "Warning, line %lld: '%.255s' is not a variable.\n", name1);
      } else {
        cstat[j] = 1;
        if (hasvalue) cv[j] = v, ++basicvalues;
      }
      int32_t i = row(name2);
      if (i < 0) {
        if (mode == BAS_RESTART) return 9005;
        warn(r, "Warning, line %lld: '%.255s' is not a row.\n", name2);
      } else {
        // XU and XL tell apart the two bounds of a ranged row's range variable only. Every other
        // row has a single nonbasic status, 0: the writers put a 'G' row's slack in an XU record
        // (its own sign is turned), and reading that as 2 would not give back what was written.
        const bool ranged = senses == nullptr || senses[i] == 'R';
        rstat[i] = marker[1] == 'U' && ranged ? 2 : 0;
      }
    } else if (std::strcmp(marker, "BS") == 0 || std::strcmp(marker, "UL") == 0 || std::strcmp(marker, "LL") == 0 ||
               std::strcmp(marker, "SC") == 0) {
      int32_t j = col(name1);
      if (j < 0) {
        if (mode == BAS_RESTART) return 9005;
        warn(r, "Warning, line %lld: '%.255s' is not a variable.\n", name1);
      } else if (marker[0] == 'S') {
        if (!hasvalue) {
          warn(r, "Line %lld: Missing basic value.\n", name1);
        } else {
          cstat[j] = 3, cv[j] = v, ++*superbasic;
        }
      } else {
        cstat[j] = marker[0] == 'B' ? 1 : marker[0] == 'U' ? 2 : 0;
      }
    } else if (std::strcmp(marker, "SR") == 0 || std::strcmp(marker, "BR") == 0) {
      int32_t i = row(name1);
      if (i < 0) {
        if (mode == BAS_RESTART) return 9006;
        warn(r, "Warning, line %lld: '%.255s' is not a row.\n", name1);
      } else if (!hasvalue) {
        warn(r, "Line %lld: Missing basic value.\n", name1);
      } else if (marker[0] == 'S') {
        rstat[i] = 3, rv[i] = v, ++*superbasic;
      } else {
        rv[i] = v, ++basicvalues;
      }
    } else {
      return tok_error(env, ZRVERR_BAS_BAD_MARKER, static_cast<long long>(r->lineno), marker);
    }
  }
  if (!ended) {
    if (mode == BAS_RESTART) return ZRVERR_NO_BAS_ENDATA;
    tok_warning(env, "Warning: 'ENDATA' missing.\n");
  }
  if (*superbasic > 0 && basicvalues < m) return ZRVERR_BAS_FEW_BASIC;
  if (mode == BAS_RESTART) {
    int64_t basic = 0;
    for (int32_t j = 0; j < n; ++j) basic += cstat[j] == 1;
    for (int32_t i = 0; i < m; ++i) basic += rstat[i] == 1;
    if (basic < m) return ZRVERR_BAS_FEW_BASIC;
  }
  return 0;
}

}  // namespace

int bas_read(localenv *env, encstream *stream, int32_t n, int32_t m, char *const *colnames, char *const *rownames,
             int32_t *cstat, int32_t *rstat, double **cval, double **rval, const char *senses, int mode) {
  if (env == nullptr || !lpq_env_is_valid(env)) return ZRVERR_NO_ENVIRONMENT;
  if (cstat == nullptr || rstat == nullptr || cval == nullptr || rval == nullptr) return ZRVERR_NULL_POINTER;
  if ((n > 0 && colnames == nullptr) || (m > 0 && rownames == nullptr)) return ZRVERR_NO_NAMES;
  if (n < 0 || m < 0) return ZRVERR_BAD_ARGUMENT;
  *cval = nullptr;
  *rval = nullptr;
  basreader r{};
  r.env = env;
  r.stream = stream;
  tok_class_table(r.cls);
  r.line = mem_env_alloc_array<char>(env, TOK_LINE_BUFFER);
  r.cperm = mem_env_alloc_array<int32_t>(env, n);
  r.rperm = mem_env_alloc_array<int32_t>(env, m);
  double *cv = mem_env_alloc_array<double>(env, n), *rv = mem_env_alloc_array<double>(env, m);
  int st = 0;
  int64_t superbasic = 0;
  if (r.line == nullptr || r.cperm == nullptr || r.rperm == nullptr || cv == nullptr || rv == nullptr) {
    st = ZRVERR_NO_MEMORY;
  } else {
    for (int32_t j = 0; j < n; ++j) cstat[j] = 0, cv[j] = 0.0, r.cperm[j] = j;
    for (int32_t i = 0; i < m; ++i) rstat[i] = 1, rv[i] = 0.0, r.rperm[i] = i;
    tok_sort_names(n, colnames, r.cperm, tick_env_counter(env));
    tok_sort_names(m, rownames, r.rperm, tick_env_counter(env));
    st = read_records(&r, n, m, colnames, rownames, cstat, rstat, cv, rv, senses, mode, &superbasic);
    if (r.warnings > TOK_WARNING_CAP)
      tok_warning(env, "%lld warnings not printed.\n", static_cast<long long>(r.warnings - TOK_WARNING_CAP));
  }
  if (superbasic > 0) {
    *cval = cv;
    *rval = rv;
  } else {
    mem_free(env->alloc, &cv);
    mem_free(env->alloc, &rv);
  }
  mem_free(env->alloc, &r.line);
  mem_free(env->alloc, &r.cperm);
  mem_free(env->alloc, &r.rperm);
  return st;
}

int bas_read_statuses(localenv *env, encstream *stream, int32_t n, int32_t m, char *const *colnames,
                      char *const *rownames, int32_t *cstat, int32_t *rstat) {
  if (env == nullptr || !lpq_env_is_valid(env)) return ZRVERR_NO_ENVIRONMENT;
  double *cv = nullptr, *rv = nullptr;
  int st = bas_read(env, stream, n, m, colnames, rownames, cstat, rstat, &cv, &rv, nullptr, BAS_PLAIN);
  mem_free(env->alloc, &cv);
  mem_free(env->alloc, &rv);
  return st;
}

int bas_read_base(localenv *env, encstream *stream, int32_t n, int32_t m, char *const *colnames,
                  char *const *rownames, int32_t *cstat, int32_t *rstat, double **cval, double **rval,
                  const char *senses) {
  int st = bas_read(env, stream, n, m, colnames, rownames, cstat, rstat, cval, rval, senses, BAS_PLAIN);
  if (st != 0 && env != nullptr) err_report(env, &st);
  return st;
}
