// The MPS reader: header, ROWS, USERCUTS, LAZYCONS, objective selection, COLUMNS, and the final
// renumbering, trimming and hand-over of the arrays.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/env/env.h"
#include "core/text/chan.h"
#include "core/params/params.h"
#include "core/problem/names.h"
#include "io/mps/mpsread_internal.h"
#include "io/stream/stream.h"
#include "io/tok/rowbuf.h"

namespace {

// The capacity after c: c + step from step on (the maximum from cap_from on), else 2c + 1.
int32_t mps_grow32(int32_t c, int32_t step, int64_t cap_from) {
  if (c >= cap_from) return INT32_MAX;
  if (c > step - 1) return c + step;
  int64_t n = 2 * static_cast<int64_t>(c) + 1;
  return n > INT32_MAX ? INT32_MAX : static_cast<int32_t>(n);
}

// Copies the line for a message, cut at its first carriage return or newline.
void mps_line_text(const char *line, char *out, size_t size) {
  size_t n = 0;
  while (line[n] != '\0' && line[n] != '\r' && line[n] != '\n' && n + 1 < size) {
    out[n] = line[n];
    ++n;
  }
  out[n] = '\0';
}

} // namespace

bool mps_messages_on(localenv *env) { return param_int_or(env, PARAM_h1117, 1) != 0; }

char mps_upper_char(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

int mps_next_line(mpsreadstate *s) {
  s->haveline = tok_read_line(s->env, s->stream, s->line, s->cls, &s->lineno, &s->linestatus);
  return s->haveline;
}

int mps_is_section(const mpsreadstate *s, const char *keyword) {
  if (!s->haveline) return 0;
  for (size_t i = 0; keyword[i] != '\0'; ++i)
    if (mps_upper_char(s->line[i]) != keyword[i]) return 0;
  return 1;
}

int64_t mps_warn_cap_line(localenv *env, int64_t count, const char *format) {
  if (count > TOK_WARNING_CAP) tok_warning(env, format, static_cast<long long>(count - TOK_WARNING_CAP));
  return count;
}

int mps_grow_rows(mpsreadstate *s) {
  int32_t cap = mps_grow32(s->rowcap, 30000, INT64_C(2147453648));
  if (cap <= s->rowcap) return ZRVERR_LIMITS_TOO_BIG;
  if (mem_resize(s->env->alloc, &s->sense, cap) != 0) return ZRVERR_NO_MEMORY;
  s->rowcap = cap;
  return 0;
}

int mps_grow_columns(mpsreadstate *s) {
  int32_t cap = mps_grow32(s->colcap, 60000, INT64_C(2147423647));
  if (cap <= s->colcap) return ZRVERR_LIMITS_TOO_BIG;
  localenv *env = s->env;
  if (mem_resize(env->alloc, &s->obj, cap) || mem_resize(env->alloc, &s->ctype, cap) ||
      mem_resize(env->alloc, &s->matbeg, static_cast<int64_t>(cap) + 1))
    return ZRVERR_NO_MEMORY;
  s->colcap = cap;
  return 0;
}

int mps_grow_nonzeros(mpsreadstate *s) {
  int64_t c = s->nzcap;
  int64_t cap;
  if (c > INT64_C(9223372036854525807))
    cap = INT64_MAX;
  else if (c > 249999)
    cap = c + 250000;
  else
    cap = 2 * c + 1;
  if (cap <= c) return ZRVERR_LIMITS_TOO_BIG;
  if (mem_resize(s->env->alloc, &s->matind, cap) || mem_resize(s->env->alloc, &s->matval, cap)) return ZRVERR_NO_MEMORY;
  s->nzcap = cap;
  return 0;
}

int mps_grow_sos(mpsreadstate *s) {
  int32_t cap = mps_grow32(s->soscap, 30000, INT64_C(2147453648));
  if (cap <= s->soscap) return ZRVERR_LIMITS_TOO_BIG;
  if (mem_resize(s->env->alloc, &s->sostype, cap) || mem_resize(s->env->alloc, &s->sosbeg, static_cast<int64_t>(cap) + 1))
    return ZRVERR_NO_MEMORY;
  s->soscap = cap;
  return 0;
}

int mps_grow_members(mpsreadstate *s, int doubling) {
  int64_t c = s->membercap;
  int64_t cap = doubling ? 2 * c + 1 : c;
  if (cap <= c || cap > INT32_MAX) return ZRVERR_LIMITS_TOO_BIG;
  if (mem_resize(s->env->alloc, &s->sosind, cap) || mem_resize(s->env->alloc, &s->soswt, cap)) return ZRVERR_NO_MEMORY;
  s->membercap = cap;
  return 0;
}

namespace {

// ---- header --------------------------------------------------------------------------------

int mps_read_header(mpsreadstate *s) {
  localenv *env = s->env;
  {
    tickdummyguard quiet(env->ticks);
    chan_printf(env, env->channels[CHAN_LOG], "\n");
  }
  if (!mps_next_line(s)) {
    if (s->linestatus != 0) return s->linestatus;
    return tok_error(env, ZRVERR_NO_NAME_SECTION, static_cast<long long>(s->lineno));
  }
  if (!mps_is_section(s, "NAME")) return tok_error(env, ZRVERR_NO_NAME_SECTION, static_cast<long long>(s->lineno));
  if (std::strlen(s->line) >= 5) tok_name(env, s->line + 5, s->probname, s->cls, s->lineno, &s->truncations);

  int phase = 0;  // 1 after OBJSENSE, 2 after OBJNAME, 3 after REFROW
  int given_sense = 0;
  bool need_read = true;
  for (;;) {
    if (need_read && !mps_next_line(s)) break;
    need_read = true;
    if (mps_is_data(s)) continue;
    if (phase < 1 && mps_is_section(s, "OBJSENSE")) {
      phase = 1;
      if (!mps_next_line(s)) break;
      if (!mps_is_data(s)) {
        need_read = false;  // minimize; the line is the next section line
        continue;
      }
      const char *w = tok_skip_blanks(s->line);
      if (mps_upper_char(w[0]) == 'M' && mps_upper_char(w[1]) == 'A' && mps_upper_char(w[2]) == 'X') {
        s->objsen = -1;
        given_sense = 1;
      } else if (mps_upper_char(w[0]) == 'M' && mps_upper_char(w[1]) == 'I' && mps_upper_char(w[2]) == 'N') {
        s->objsen = 1;
        given_sense = 1;
      } else {
        char word[256];
        mps_line_text(w, word, sizeof word);
        return tok_error(env, ZRVERR_BAD_OBJ_SENSE, static_cast<long long>(s->lineno), word);
      }
      continue;
    }
    if (phase < 2 && mps_is_section(s, "OBJNAME")) {
      phase = 2;
      // The line after OBJNAME is always consumed.
      if (!mps_next_line(s)) break;
      if (mps_is_data(s)) tok_name(env, s->line, s->objname, s->cls, s->lineno, &s->truncations);
      continue;
    }
    if (phase < 3 && mps_is_section(s, "REFROW")) {
      phase = 3;
      if (!mps_next_line(s)) break;
      if (!mps_is_data(s)) {
        need_read = false;
        continue;
      }
      tok_name(env, s->line, s->refrow, s->cls, s->lineno, &s->truncations);
      continue;
    }
    if (mps_is_section(s, "ROWS")) break;
    char text[256];
    mps_line_text(s->line, text, sizeof text);
    tok_warning(env, "Warning, line %lld:  %s section illegal or out of order.\n", static_cast<long long>(s->lineno),
                text);
  }
  if (s->linestatus != 0) return s->linestatus;
  if (mps_messages_on(env)) {
    if (given_sense)
      tok_results(env, s->objsen < 0 ? "Specified objective sense: MAXIMIZE\n" : "Specified objective sense: MINIMIZE\n");
    else
      tok_results(env, "Selected objective sense:  MINIMIZE\n");
  }
  return 0;
}

// ---- ROWS, USERCUTS, LAZYCONS ---------------------------------------------------------------

int mps_add_row(mpsreadstate *s, char letter) {
  if (s->nrows + s->hints.rows >= s->rowcap) {
    int st = mps_grow_rows(s);
    if (st != 0) return st;
  }
  char *name = s->f[0];
  int st = names_add(s->env, s->rows, 1, &name);
  if (st != 0) return st;
  s->sense[s->nrows++] = letter;
  return 0;
}

int mps_read_row_lines(mpsreadstate *s, bool cuts) {
  localenv *env = s->env;
  while (mps_next_line(s) && mps_is_data(s)) {
    char letter = 0;
    const char *rest = nullptr;
    if (!tok_sense_letter(s->line + 1, s->cls, &letter, &rest))
      return tok_error(env, ZRVERR_NO_ROW_SENSE, static_cast<long long>(s->lineno));
    tok_name(env, rest, s->f[0], s->cls, s->lineno, &s->truncations);
    if (s->f[0][0] == '\0') return tok_error(env, ZRVERR_NO_ROW_NAME, static_cast<long long>(s->lineno));
    if (cuts && letter == 'N') return tok_error(env, ZRVERR_BAD_LAZY_UCUT, static_cast<long long>(s->lineno));
    int st = mps_add_row(s, letter);
    if (st != 0) return st;
  }
  return s->linestatus;
}

int mps_read_rowlist(mpsreadstate *s, const char *keyword, int32_t *first, int32_t *end) {
  *first = *end = s->nrows;
  if (!mps_is_section(s, keyword)) return 0;
  int st = mps_read_row_lines(s, true);
  *end = s->nrows;
  return st;
}

// ---- objective selection --------------------------------------------------------------------

int mps_select_objective(mpsreadstate *s) {
  localenv *env = s->env;
  int st = names_build_hash(env, s->rows);
  if (st != 0) return st;
  int32_t obj = -1;
  if (s->objname[0] != '\0') {
    int32_t i = names_find(s->rows, s->objname);
    if (i >= 0 && s->sense[i] == 'N') {
      obj = i;
    } else {
      tok_warning(env, "Warning:  Specified objective '%.255s' not found.\n", s->objname);
      s->objname[0] = '\0';
    }
  }
  if (obj < 0) {
    for (int32_t i = 0; i < s->rows_section; ++i) {
      if (s->sense[i] == 'N') {
        obj = i;
        break;
      }
    }
  }
  if (obj < 0) return tok_error(env, ZRVERR_NO_OBJECTIVE, static_cast<long long>(s->lineno));
  std::snprintf(s->objname, sizeof s->objname, "%s", names_get(s->rows, obj));

  int status = 0;
  int64_t repeats = 0;
  for (int32_t i = 0; i < s->nrows; ++i) {
    if (names_find(s->rows, names_get(s->rows, i)) != i) {
      if (repeats++ < TOK_WARNING_CAP) tok_error(env, ZRVERR_ROW_REPEATS, names_get(s->rows, i));
      status = -ZRVERR_ROW_REPEATS;
    }
  }
  tick_env_charge(env, static_cast<uint64_t>(s->nrows));
  if (repeats > TOK_WARNING_CAP)
    tok_error(env, ZRVERR_ROW_REPEAT_PRINT, static_cast<long long>(repeats - TOK_WARNING_CAP));

  names_delete_one(env, s->rows, obj);
  std::memmove(s->sense + obj, s->sense + obj + 1, static_cast<size_t>(s->nrows - obj - 1));
  --s->nrows;
  --s->rows_section;
  --s->uc_first;
  --s->uc_end;
  --s->lc_first;
  --s->lc_end;
  st = names_build_hash(env, s->rows);
  if (st != 0) return st;

  int64_t free_rows = 0;
  for (int32_t i = 0; i < s->nrows; ++i) free_rows += s->sense[i] == 'N';
  if (mps_messages_on(env)) {
    if (free_rows == 0)
      tok_results(env, "Selected objective  name:  %.255s\n", s->objname);
    else if (free_rows == 1)
      tok_results(env, "Selected objective  name:  %.255s  [1 free row deleted]\n", s->objname);
    else
      tok_results(env, "Selected objective  name:  %.255s  [%lld free rows deleted]\n", s->objname,
                  static_cast<long long>(free_rows));
  }
  if (s->nrows > 2100000000) return ZRVERR_TOO_MANY_ROWS;
  int64_t n = static_cast<int64_t>(s->nrows) + s->hints.rows;
  if (mem_resize(env->alloc, &s->rhs, n) || mem_resize(env->alloc, &s->range, n) || mem_resize(env->alloc, &s->rowmap, n))
    return ZRVERR_NO_MEMORY;
  for (int64_t i = 0; i < n; ++i) {
    s->rhs[i] = 0.0;
    s->range[i] = 0.0;
  }
  int32_t next = 0;
  for (int32_t i = 0; i < s->nrows; ++i) s->rowmap[i] = s->sense[i] == 'N' ? -1 : next++;
  return status;
}

// ---- COLUMNS ---------------------------------------------------------------------------------

int mps_alloc_columns(mpsreadstate *s) {
  localenv *env = s->env;
  int32_t colcap = param_int_or(env, PARAM_Read_Variables, 60000);
  if (colcap < 1) colcap = 1;
  if (s->hints.cols > colcap) colcap = s->hints.cols;
  long long nzlim = 250000;
  if (param_get_long(env, PARAM_Read_Nonzeros, &nzlim) != 0) nzlim = 250000;
  if (nzlim < 2) nzlim = 1;
  int64_t nzcap = nzlim > s->hints.nonzeros ? nzlim : s->hints.nonzeros;
  if (nzcap > INT64_C(1152921504599999999)) return ZRVERR_LIMITS_TOO_BIG;
  int32_t soscap = param_int_or(env, PARAM_Read_Constraints, 30000);
  if (soscap < 1) soscap = 1;
  s->colcap = colcap;
  s->nzcap = nzcap;
  s->soscap = soscap;
  s->membercap = std::min(colcap, 1024);  // set members grow on demand
  // Bounds wait for the end of COLUMNS (all of them are the defaults until BOUNDS): the arrays
  // that grow with the columns hold their spare room at the same time, and that sets the peak.
  if (mem_resize(env->alloc, &s->obj, colcap) || mem_resize(env->alloc, &s->ctype, colcap) ||
      mem_resize(env->alloc, &s->matbeg, static_cast<int64_t>(colcap) + 1) ||
      mem_resize(env->alloc, &s->matind, nzcap) || mem_resize(env->alloc, &s->matval, nzcap) ||
      mem_resize(env->alloc, &s->sostype, soscap) || mem_resize(env->alloc, &s->sosbeg, static_cast<int64_t>(soscap) + 1) ||
      mem_resize(env->alloc, &s->sosind, s->membercap) || mem_resize(env->alloc, &s->soswt, s->membercap))
    return ZRVERR_NO_MEMORY;
  s->matbeg[0] = 0;
  s->sosbeg[0] = 0;
  int st = 0;
  s->cols = names_create(env, colcap, 17 * static_cast<int64_t>(colcap), 'c', 0, &st);
  if (s->cols == nullptr) return st != 0 ? st : ZRVERR_NO_MEMORY;
  s->sosnames = names_create(env, 100, 1700, 's', 0, &st);
  if (s->sosnames == nullptr) return st != 0 ? st : ZRVERR_NO_MEMORY;
  return 0;
}

int mps_new_column(mpsreadstate *s, const char *name, bool intblock, bool sosblock) {
  if (s->ncols + s->hints.cols >= s->colcap) {
    int st = mps_grow_columns(s);
    if (st != 0) return st;
  }
  char *text = const_cast<char *>(name);
  int st = names_add(s->env, s->cols, 1, &text);
  if (st != 0) return st;
  int32_t j = s->ncols++;
  s->obj[j] = 0.0;
  s->ctype[j] = intblock ? 'B' : 'C';
  s->matbeg[j] = s->nnz;
  s->matbeg[j + 1] = s->nnz;
  if (sosblock) {
    if (s->nmembers >= s->membercap) {
      st = mps_grow_members(s, 1);
      if (st != 0) return st;
    }
    s->sosind[s->nmembers] = j;
    s->soswt[s->nmembers] = 0.0;
    ++s->nmembers;
  }
  return 0;
}

bool mps_is_marker_word(const char *field) { return std::strncmp(field, "'MARKER'", 8) == 0; }

// Columns and entries are only added in COLUMNS: their arrays shrink to the sizes handed out (the
// counts plus the room asked for) before the later sections make their work arrays.
int mps_fit_columns(mpsreadstate *s) {
  memallocator *a = s->env->alloc;
  const int32_t colcap = s->ncols + s->hints.cols;
  const int64_t nzcap = std::max<int64_t>(s->nnz + s->hints.nonzeros, 1);
  if (mem_resize(a, &s->obj, colcap) || mem_resize(a, &s->ctype, colcap) ||
      mem_resize(a, &s->matbeg, static_cast<int64_t>(colcap) + 1) || mem_resize(a, &s->matind, nzcap) ||
      mem_resize(a, &s->matval, nzcap))
    return ZRVERR_NO_MEMORY;
  // The bounds are made once the other arrays have shrunk, with every column at its defaults.
  const bool fresh = s->lb == nullptr || s->ub == nullptr;
  if (mem_resize(a, &s->lb, colcap) || mem_resize(a, &s->ub, colcap)) return ZRVERR_NO_MEMORY;
  if (fresh) {
    std::fill(s->lb, s->lb + s->ncols, 0.0);
    std::fill(s->ub, s->ub + s->ncols, 1e20);
  }
  s->colcap = std::max(colcap, 1);
  s->nzcap = nzcap;
  return 0;
}

int mps_read_columns(mpsreadstate *s) {
  localenv *env = s->env;
  if (!mps_is_section(s, "COLUMNS"))
    return tok_error(env, ZRVERR_NO_COLUMNS_SECTION, static_cast<long long>(s->lineno));
  bool intblock = false;
  bool sosblock = false;
  char lastcol[256] = "";
  bool havecol = false;
  char (*f)[256] = s->f;
  while (mps_next_line(s) && mps_is_data(s)) {
    const char *p = tok_name(env, s->line, f[0], s->cls, s->lineno, &s->truncations);
    p = tok_name(env, p, f[1], s->cls, s->lineno, &s->truncations);
    p = tok_number_field(env, p, f[2], s->cls, s->lineno, &s->truncations);
    f[3][0] = f[4][0] = '\0';
    bool second = false;
    if (*tok_skip_blanks(p) != '\0') {
      second = true;
      p = tok_name(env, p, f[3], s->cls, s->lineno, &s->truncations);
      tok_number_field(env, p, f[4], s->cls, s->lineno, &s->truncations);
    }
    // The set-type form of a marker: S1/S2, set name, 'MARKER', 'SOSORG'.
    char settype = '1';
    bool sosform = false;
    if (f[0][0] == 'S' && std::strlen(f[0]) == 2 && mps_is_marker_word(f[2])) {
      settype = f[0][1];
      sosform = true;
      std::memmove(f[0], f[1], std::strlen(f[1]) + 1);
      std::memmove(f[1], f[2], std::strlen(f[2]) + 1);
      std::memmove(f[2], f[3], std::strlen(f[3]) + 1);
    }
    bool marker = mps_is_marker_word(f[1]) && !(havecol && std::strcmp(f[0], lastcol) == 0);
    if (marker) {
      if (std::strncmp(f[2], "'INTORG'", 8) == 0) {
        if (intblock) return tok_error(env, ZRVERR_INTORG_IN_INTEGERS, static_cast<long long>(s->lineno));
        intblock = true;
      } else if (std::strncmp(f[2], "'INTEND'", 8) == 0) {
        if (!intblock) return tok_error(env, ZRVERR_INTEND_OUTSIDE, static_cast<long long>(s->lineno));
        intblock = false;
      } else if (std::strncmp(f[2], "'SOSORG'", 8) == 0) {
        if (sosblock) return tok_error(env, ZRVERR_SOSORG_IN_SOS, static_cast<long long>(s->lineno));
        if (sosform && settype != '1' && settype != '2')
          return tok_error(env, ZRVERR_BAD_SOS_TYPE, static_cast<long long>(s->lineno), 'S', settype);
        if (s->nsos >= s->soscap) {
          int st = mps_grow_sos(s);
          if (st != 0) return st;
        }
        char *name = f[0];
        int st = names_add(env, s->sosnames, 1, &name);
        if (st != 0) return st;
        s->sostype[s->nsos] = settype;
        s->sosbeg[s->nsos] = s->nmembers;
        ++s->nsos;
        s->sosbeg[s->nsos] = s->nmembers;
        sosblock = true;
      } else if (std::strncmp(f[2], "'SOSEND'", 8) == 0) {
        if (!sosblock) return tok_error(env, ZRVERR_SOSEND_OUTSIDE, static_cast<long long>(s->lineno));
        s->sosbeg[s->nsos] = s->nmembers;
        sosblock = false;
      } else {
        tok_warning(env, "Line %lld:  Unidentified MARKER found. Ignored.\n", static_cast<long long>(s->lineno));
      }
      continue;
    }
    if (!havecol || std::strcmp(f[0], lastcol) != 0) {
      int st = mps_new_column(s, f[0], intblock, sosblock);
      if (st != 0) return st;
      std::snprintf(lastcol, sizeof lastcol, "%s", f[0]);
      havecol = true;
      if (sosblock) s->sosbeg[s->nsos] = s->nmembers;
    }
    int32_t j = s->ncols - 1;
    for (int pair = 0; pair < (second ? 2 : 1); ++pair) {
      const char *row = f[1 + 2 * pair];
      const char *val = f[2 + 2 * pair];
      if (row[0] == '$') break;
      if (val[0] == '\0') s->emptyfield = 1;
      double v = 0.0;
      int st = tok_parse_double(env, val, s->cls, s->lineno, &v);
      if (st != 0) return st;
      if (std::strcmp(row, s->objname) == 0) {
        s->obj[j] = v;
      } else {
        int32_t i = names_find(s->rows, row);
        if (i < 0) return tok_report(env, ZRVERR_ROW_UNKNOWN, row, s->lineno);
        if (s->nnz >= s->nzcap) {
          st = mps_grow_nonzeros(s);
          if (st != 0) return st;
        }
        s->matind[s->nnz] = i;
        s->matval[s->nnz] = v;
        ++s->nnz;
        s->matbeg[j + 1] = s->nnz;
      }
      if (sosblock && s->refrow[0] != '\0' && std::strcmp(row, s->refrow) == 0) s->soswt[s->nmembers - 1] = v;
    }
  }
  if (s->linestatus != 0) return s->linestatus;
  if (s->nsos > 0 && s->refrow[0] == '\0') {
    for (int32_t k = 0; k < s->nsos; ++k)
      for (int64_t m = s->sosbeg[k]; m < s->sosbeg[k + 1]; ++m) s->soswt[m] = static_cast<double>(m - s->sosbeg[k] + 1);
  }
  // The arrays are fitted before the lookup index of the columns is made.
  int st = mps_fit_columns(s);
  return st != 0 ? st : names_build_hash(env, s->cols);
}

// ---- finishing ---------------------------------------------------------------------------------

int mps_check_repeated_entries(mpsreadstate *s) {
  localenv *env = s->env;
  tickcounter *ticks = tick_env_counter(env);
  int status = 0;
  for (int32_t j = 0; j < s->ncols; ++j) {
    int64_t b = s->matbeg[j];
    int64_t n = s->matbeg[j + 1] - b;
    tok_sort_int_double(n, s->matind + b, s->matval + b, ticks);
    for (int64_t k = b + 1; k < b + n; ++k) {
      if (s->matind[k] == s->matind[k - 1]) {
        tok_error(env, ZRVERR_COL_REPEATED_ROW, names_get(s->cols, j), names_get(s->rows, s->matind[k]));
        status = -ZRVERR_COL_REPEATED_ROW;
      }
    }
  }
  return status;
}

int mps_finish_columns(mpsreadstate *s) {
  localenv *env = s->env;
  int status = 0;
  int64_t repeats = 0;
  for (int32_t j = 0; j < s->ncols; ++j) {
    if (names_find(s->cols, names_get(s->cols, j)) != j) {
      if (repeats++ < TOK_WARNING_CAP) tok_error(env, ZRVERR_COL_REPEATS, names_get(s->cols, j));
      status = -ZRVERR_COL_REPEATS;
    }
  }
  if (repeats > TOK_WARNING_CAP)
    tok_error(env, ZRVERR_COL_REPEAT_PRINT, static_cast<long long>(repeats - TOK_WARNING_CAP));
  if (status != 0) return status;
  if (s->ncols > 2100000000) return ZRVERR_TOO_MANY_COLS;
  if (s->nnz > INT64_C(9223372036800000000)) return ZRVERR_TOO_MANY_COEFFS;
  bool any_dropped = false;
  for (int32_t i = 0; i < s->nrows; ++i)
    if (s->rowmap[i] == -1) {
      any_dropped = true;
      break;
    }
  if (any_dropped) {
    int64_t out = 0;
    for (int32_t j = 0; j < s->ncols; ++j) {
      int64_t b = s->matbeg[j];
      int64_t e = s->matbeg[j + 1];
      s->matbeg[j] = out;
      for (int64_t k = b; k < e; ++k) {
        int32_t r = s->rowmap[s->matind[k]];
        if (r == -1) continue;
        s->matind[out] = r;
        s->matval[out] = s->matval[k];
        ++out;
      }
    }
    s->matbeg[s->ncols] = out;
    tick_env_charge(env, static_cast<uint64_t>(s->nnz));
    s->nnz = out;
  }
  return 0;
}

char *mps_copy_text(localenv *env, const char *text) {
  size_t n = std::strlen(text) + 1;
  char *t = static_cast<char *>(mem_alloc(env->alloc, n));
  if (t != nullptr) std::memcpy(t, text, n);
  return t;
}

void mps_state_free(mpsreadstate *s) {
  localenv *env = s->env;
  memallocator *a = env->alloc;
  mem_free(a, &s->line);
  names_free(env, &s->rows);
  names_free(env, &s->cols);
  names_free(env, &s->sosnames);
  mem_free(a, &s->sense);
  mem_free(a, &s->rhs);
  mem_free(a, &s->range);
  mem_free(a, &s->rowmap);
  mem_free(a, &s->obj);
  mem_free(a, &s->lb);
  mem_free(a, &s->ub);
  mem_free(a, &s->ctype);
  mem_free(a, &s->matbeg);
  mem_free(a, &s->matind);
  mem_free(a, &s->matval);
  mem_free(a, &s->sostype);
  mem_free(a, &s->sosbeg);
  mem_free(a, &s->sosind);
  mem_free(a, &s->soswt);
  mem_free(a, &s->indcol);
  mem_free(a, &s->indtype);
  pwlout_free(env, &s->pwl, s->npwl);
  rowbuf_free(env, &s->usercuts);
  rowbuf_free(env, &s->lazycons);
  rowbuf_free(env, &s->indicators);
}

// Moves the kept rows to their final places and hands everything over.
int mps_hand_over(mpsreadstate *s, mpsmodel *m) {
  localenv *env = s->env;
  int32_t kept = 0;
  for (int32_t i = 0; i < s->nrows; ++i) {
    int32_t to = s->rowmap[i];
    if (to < 0) continue;
    s->sense[to] = s->sense[i];
    s->rhs[to] = s->rhs[i];
    s->range[to] = s->range[i];
    ++kept;
  }
  int32_t rowcap = kept + s->hints.rows;
  int32_t colcap = s->ncols + s->hints.cols;
  int64_t nzcap = s->nnz + s->hints.nonzeros;
  if (nzcap < 1) nzcap = 1;
  // The name collections themselves become the model's names: no second copy of the texts.
  int st = names_hand_over(env, &s->rows, s->rowmap, rowcap, s->hints.rownamebytes, &m->rowname, &m->rownamestore,
                           &m->rownamesize);
  tick_env_charge(env, static_cast<uint64_t>(s->nrows));
  if (st != 0) return st;
  st = names_hand_over(env, &s->cols, nullptr, colcap, s->hints.colnamebytes, &m->colname, &m->colnamestore,
                       &m->colnamesize);
  tick_env_charge(env, static_cast<uint64_t>(s->ncols));
  if (st != 0) return st;
  m->rownamesize = std::max<int64_t>(m->rownamesize, 1);
  m->colnamesize = std::max<int64_t>(m->colnamesize, 1);
  // Entries of dropped rows have gone since COLUMNS ended: the column arrays are fitted again.
  if (mem_resize(env->alloc, &s->sense, rowcap) || mem_resize(env->alloc, &s->rhs, rowcap) ||
      mem_resize(env->alloc, &s->range, rowcap) || mps_fit_columns(s) != 0)
    return ZRVERR_NO_MEMORY;
  int32_t *cnt = static_cast<int32_t *>(mem_alloc(env->alloc, static_cast<uint64_t>(colcap > 0 ? colcap : 1) * sizeof(int32_t)));
  if (cnt == nullptr) return ZRVERR_NO_MEMORY;
  for (int32_t j = 0; j < s->ncols; ++j) cnt[j] = static_cast<int32_t>(s->matbeg[j + 1] - s->matbeg[j]);

  m->probname = mps_copy_text(env, s->probname);
  m->objname = mps_copy_text(env, s->objname);
  m->rhsname = mps_copy_text(env, s->rhsname);
  m->rngname = mps_copy_text(env, s->rngname);
  m->bndname = mps_copy_text(env, s->bndname);
  if (!m->probname || !m->objname || !m->rhsname || !m->rngname || !m->bndname) {
    mem_free(env->alloc, &cnt);
    return ZRVERR_NO_MEMORY;
  }
  m->objsen = s->objsen;
  m->objconst = s->objconst;
  m->nrows = kept;
  m->rowcap = rowcap;
  m->sense = s->sense;
  s->sense = nullptr;
  m->rhs = s->rhs;
  s->rhs = nullptr;
  m->range = s->range;
  s->range = nullptr;
  m->ncols = s->ncols;
  m->colcap = colcap;
  m->obj = s->obj;
  s->obj = nullptr;
  m->lb = s->lb;
  s->lb = nullptr;
  m->ub = s->ub;
  s->ub = nullptr;
  m->ctype = s->ctype;
  s->ctype = nullptr;
  m->matbeg = s->matbeg;
  s->matbeg = nullptr;
  m->matcnt = cnt;
  m->matind = s->matind;
  s->matind = nullptr;
  m->matval = s->matval;
  s->matval = nullptr;
  m->nzcap = nzcap;
  if (s->nsos > 0) {
    m->nsos = s->nsos;
    m->nsosmembers = s->nmembers;
    m->sostype = s->sostype;
    s->sostype = nullptr;
    m->sosbeg = s->sosbeg;
    s->sosbeg = nullptr;
    m->sosind = s->sosind;
    s->sosind = nullptr;
    m->soswt = s->soswt;
    s->soswt = nullptr;
    m->sosnames = s->sosnames;
    s->sosnames = nullptr;
  }
  m->usercuts = s->usercuts;
  s->usercuts = nullptr;
  m->lazycons = s->lazycons;
  s->lazycons = nullptr;
  m->indicators = s->indicators;
  s->indicators = nullptr;
  m->npwl = s->npwl;
  m->pwl = s->pwl;
  s->pwl = nullptr;
  s->npwl = 0;
  return 0;
}

int mps_read_body(mpsreadstate *s, mpsmodel *m) {
  localenv *env = s->env;
  int st = mps_read_header(s);
  if (st != 0) return st;

  // Rows.
  s->rowcap = param_int_or(env, PARAM_Read_Constraints, 30000);
  if (s->rowcap < 1) s->rowcap = 1;
  if (s->hints.rows > s->rowcap) s->rowcap = s->hints.rows;
  if (mem_resize(env->alloc, &s->sense, s->rowcap) != 0) return ZRVERR_NO_MEMORY;
  s->rows = names_create(env, s->rowcap, 17 * static_cast<int64_t>(s->rowcap), 'c', 0, &st);
  if (s->rows == nullptr) return st != 0 ? st : ZRVERR_NO_MEMORY;
  if (!mps_is_section(s, "ROWS")) return tok_error(env, ZRVERR_NO_ROWS_SECTION, static_cast<long long>(s->lineno));
  st = mps_read_row_lines(s, false);
  if (st != 0) return st;
  s->rows_section = s->nrows;
  st = mps_read_rowlist(s, "USERCUTS", &s->uc_first, &s->uc_end);
  if (st != 0) return st;
  st = mps_read_rowlist(s, "LAZYCONS", &s->lc_first, &s->lc_end);
  if (st != 0) return st;
  st = mps_select_objective(s);
  if (st != 0) return st;

  st = mps_alloc_columns(s);
  if (st != 0) return st;
  st = mps_read_columns(s);
  if (st != 0) return st;
  if ((st = mps_read_rhs(s)) != 0) return st;
  if ((st = mps_read_ranges(s)) != 0) return st;
  if ((st = mps_read_bounds(s)) != 0) return st;
  if ((st = mps_read_sos(s)) != 0) return st;
  if (mps_is_section(s, "QMATRIX") || mps_is_section(s, "QUADOBJ") || mps_is_section(s, "QCMATRIX")) {
    // Quadratic models need the quadratic subsystem, which this build does not have yet.
    tickdummyguard quiet(env->ticks);
    chan_printf(env, env->channels[CHAN_ERROR],
                "Line %lld: quadratic sections cannot be read: quadratic models are not supported.\n",
                static_cast<long long>(s->lineno));
    return -ZRVERR_UNSUPPORTED_OPERATION;
  }
  if ((st = mps_read_indicators(s)) != 0) return st;
  if (mps_is_section(s, "PWLNAM") && (st = mps_read_pwl(s)) != 0) return st;
  if (!mps_is_section(s, "ENDATA")) {
    if (s->haveline) return tok_error(env, ZRVERR_NO_ENDATA, static_cast<long long>(s->lineno));
    if (s->linestatus != 0) return s->linestatus;
    tok_warning(env, "Warning, line %lld:  'ENDATA' missing.\n", static_cast<long long>(s->lineno));
  }
  st = mps_check_repeated_entries(s);
  if (st != 0) return st;
  if (s->uc_end > s->uc_first && (st = mps_extract_rowset(s, s->uc_first, s->uc_end, nullptr, nullptr, nullptr,
                                                          ROWBUF_PLAIN, &s->usercuts)) != 0)
    return st;
  if (s->lc_end > s->lc_first && (st = mps_extract_rowset(s, s->lc_first, s->lc_end, nullptr, nullptr, nullptr,
                                                          ROWBUF_PLAIN, &s->lazycons)) != 0)
    return st;
  if (s->nind > 0 && (st = mps_extract_rowset(s, 0, s->nrows, s->indcol, s->indcol, s->indtype, ROWBUF_EXTRAS,
                                              &s->indicators)) != 0)
    return st;
  if (s->rhsname[0] == '\0') {
    if (names_find(s->cols, "rhs") < 0) {
      std::snprintf(s->rhsname, sizeof s->rhsname, "rhs");
      tok_warning(env, "Warning:  Blank RHS name changed to 'rhs'.\n");
    } else {
      tok_warning(env, "Warning:  Blank RHS name unchanged.  Column with name 'rhs' already exists.\n");
    }
  }
  if ((st = mps_finish_columns(s)) != 0) return st;
  if ((st = mps_hand_over(s, m)) != 0) return st;
  if (m->indicators != nullptr) {
    int32_t *cols = m->indicators->first;
    st = tok_check_indicator_bounds(env, m->colname, cols, m->indicators->nrows, m->ctype, m->ub, m->lb);
    if (st != 0) return st;
  }
  if (s->emptyfield) tok_warning(env, "Warning:  Empty numeric fields read as zeros.\n");
  return 0;
}

} // namespace

void mps_model_free(localenv *env, mpsmodel *m) {
  memallocator *a = env->alloc;
  mem_free(a, &m->probname);
  mem_free(a, &m->objname);
  mem_free(a, &m->rhsname);
  mem_free(a, &m->rngname);
  mem_free(a, &m->bndname);
  modelparts_free_data(env, m);
  std::memset(m, 0, sizeof *m);
}

int mps_read(localenv *env, const char *filename, encstream *stream, mpsmodel *out, mpshints *hints) {
  (void)filename;
  if (env == nullptr) return ZRVERR_NO_ENVIRONMENT;
  if (out == nullptr || stream == nullptr) return ZRVERR_NULL_POINTER;
  if (hints != nullptr && (hints->qnonzeros < 0 || hints->rows < 0 || hints->cols < 0 || hints->nonzeros < 0))
    return ZRVERR_BAD_ARGUMENT;
  std::memset(out, 0, sizeof *out);
  mpsreadstate *s = static_cast<mpsreadstate *>(mem_calloc(env->alloc, 1, sizeof(mpsreadstate)));
  if (s == nullptr) return ZRVERR_NO_MEMORY;
  s->env = env;
  s->stream = stream;
  s->objsen = 1;
  if (hints != nullptr) s->hints = *hints;
  tok_class_table(s->cls);
  int st = 0;
  s->line = static_cast<char *>(mem_alloc(env->alloc, TOK_LINE_BUFFER));
  if (s->line == nullptr)
    st = ZRVERR_NO_MEMORY;
  else
    st = mps_read_body(s, out);
  if (s->truncations >= TOK_WARNING_CAP)
    tok_warning(env, "%lld truncation warning messages not printed.\n",
                static_cast<long long>(s->truncations - TOK_WARNING_CAP));
  mps_state_free(s);
  mem_free(env->alloc, &s);
  if (st != 0) {
    mps_model_free(env, out);
  } else if (hints != nullptr) {
    modelparts_hints_out(out, hints);
  }
  return st;
}
