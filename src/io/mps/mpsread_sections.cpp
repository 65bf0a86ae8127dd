// The MPS reader's sections after COLUMNS: RHS, RANGES, BOUNDS, SOS, INDICATORS, PWLNAM/PWLCON,
// and the extraction of rows that leave the linear constraints.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/env/env.h"
#include "core/text/chan.h"
#include "core/problem/names.h"
#include "core/util/sort.h"
#include "io/mps/mpsread_internal.h"
#include "io/tok/rowbuf.h"
#include "mip/support/sosweights.h"

namespace {

// Which vector of a section a data line belongs to; 1447 when the selected one reappears.
struct vectorpick {
  char selected[256] = "";
  char current[256] = "";
  int count = 0;

  // 1 for the selected vector, 0 for another one, negative status on error.
  int take(mpsreadstate *s, const char *name, const char *section, const char *label, char *namebuf) {
    if (count == 0) {
      std::snprintf(selected, sizeof selected, "%s", name);
      std::snprintf(current, sizeof current, "%s", name);
      std::snprintf(namebuf, 256, "%s", name);
      count = 1;
      if (mps_messages_on(s->env)) tok_results(s->env, "Selected %-10s name:  %.255s\n", label, name);
    } else if (std::strcmp(name, current) != 0) {
      if (std::strcmp(name, selected) == 0)
        return tok_error(s->env, ZRVERR_RIM_REPEATS, static_cast<long long>(s->lineno), section, name);
      std::snprintf(current, sizeof current, "%s", name);
      ++count;
    }
    return std::strcmp(current, selected) == 0 ? 1 : 0;
  }
};

// Fields of a line and the offset of the first one.
int mps_field_count(const mpsreadstate *s, const char *p, size_t *first_offset) {
  int n = 0;
  *first_offset = 0;
  for (;;) {
    p = tok_skip_blanks(p);
    if (!(s->cls[static_cast<unsigned char>(*p)] & CC_FIELD)) return n;
    if (n == 0) *first_offset = static_cast<size_t>(p - s->line);
    ++n;
    while (s->cls[static_cast<unsigned char>(*p)] & CC_FIELD) ++p;
  }
}

// Files written in fixed columns may leave the vector name blank: the first field then stands in
// the row-name column (from position 15 on) and the line holds pairs only.
constexpr size_t MPS_FIXED_NAME_COLUMN = 14;

// Reads "name row value [row value]" into f[0..4]; returns the number of pairs.
int mps_vector_line(mpsreadstate *s) {
  localenv *env = s->env;
  size_t offset = 0;
  int fields = mps_field_count(s, s->line, &offset);
  if (fields % 2 == 0 && offset >= MPS_FIXED_NAME_COLUMN) {
    s->f[0][0] = '\0';
    const char *p = tok_name(env, s->line, s->f[1], s->cls, s->lineno, &s->truncations);
    p = tok_number_field(env, p, s->f[2], s->cls, s->lineno, &s->truncations);
    s->f[3][0] = s->f[4][0] = '\0';
    if (*tok_skip_blanks(p) == '\0') return 1;
    p = tok_name(env, p, s->f[3], s->cls, s->lineno, &s->truncations);
    tok_number_field(env, p, s->f[4], s->cls, s->lineno, &s->truncations);
    return 2;
  }
  const char *p = tok_name(env, s->line, s->f[0], s->cls, s->lineno, &s->truncations);
  p = tok_name(env, p, s->f[1], s->cls, s->lineno, &s->truncations);
  p = tok_number_field(env, p, s->f[2], s->cls, s->lineno, &s->truncations);
  s->f[3][0] = s->f[4][0] = '\0';
  if (*tok_skip_blanks(p) == '\0') return 1;
  p = tok_name(env, p, s->f[3], s->cls, s->lineno, &s->truncations);
  tok_number_field(env, p, s->f[4], s->cls, s->lineno, &s->truncations);
  return 2;
}

// Pair k of a vector line: 1 with its row name and value, 0 when a row field beginning with "$"
// ends the line, or the conversion's (already reported) error.
int mps_pair(mpsreadstate *s, int k, const char **row, double *v) {
  *row = s->f[1 + 2 * k];
  const char *val = s->f[2 + 2 * k];
  if ((*row)[0] == '$') return 0;
  if (val[0] == '\0') s->emptyfield = 1;
  *v = 0.0;
  int st = tok_parse_double(s->env, val, s->cls, s->lineno, v);
  return st != 0 ? st : 1;
}

bool mps_is_any(const mpsreadstate *s, std::initializer_list<const char *> keywords) {
  if (!s->haveline) return true;  // end of input: the caller decides what is missing
  for (const char *k : keywords)
    if (mps_is_section(s, k)) return true;
  return false;
}

} // namespace

int mps_read_rhs(mpsreadstate *s) {
  localenv *env = s->env;
  if (!mps_is_section(s, "RHS")) {
    tok_warning(env, "Warning, line %lld:  %s section missing or out of order.\n", static_cast<long long>(s->lineno), "RHS");
    return 0;
  }
  vectorpick pick;
  while (mps_next_line(s) && mps_is_data(s)) {
    int pairs = mps_vector_line(s);
    int selected = pick.take(s, s->f[0], "RHS", "RHS", s->rhsname);
    if (selected < 0) return selected;
    for (int k = 0; k < pairs; ++k) {
      const char *row = nullptr;
      double v = 0.0;
      int got = mps_pair(s, k, &row, &v);
      if (got < 0) return got;
      if (got == 0) break;
      int32_t i = names_find(s->rows, row);
      if (i >= 0) {
        if (selected) s->rhs[i] = v;
      } else if (std::strcmp(row, s->objname) == 0) {
        // Only the selected vector defines the objective constant.
        if (selected) s->objconst = -v;
      } else {
        return tok_report(env, ZRVERR_ROW_UNKNOWN, row, s->lineno);
      }
    }
  }
  return s->linestatus;
}

int mps_read_ranges(mpsreadstate *s) {
  localenv *env = s->env;
  if (!mps_is_section(s, "RANGES")) {
    if (mps_is_any(s, {"BOUNDS", "QMATRIX", "QCMATRIX", "QUADOBJ", "PWLNAM", "PWLCONSTRAINTS", "SOS", "INDICATORS",
                       "ENDATA"}))
      return 0;
    return tok_error(env, ZRVERR_BAD_SECTION_BOUNDS, static_cast<long long>(s->lineno));
  }
  vectorpick pick;
  while (mps_next_line(s) && mps_is_data(s)) {
    int pairs = mps_vector_line(s);
    int selected = pick.take(s, s->f[0], "RANGES", "range", s->rngname);
    if (selected < 0) return selected;
    for (int k = 0; k < pairs; ++k) {
      const char *row = nullptr;
      double v = 0.0;
      int got = mps_pair(s, k, &row, &v);
      if (got < 0) return got;
      if (got == 0) break;
      int32_t i = names_find(s->rows, row);
      if (i < 0) {
        if (std::strcmp(row, s->objname) == 0) {
          tok_warning(env, "Warning:  Objective coefficient in %s section ignored.\n", "RANGES");
          continue;
        }
        return tok_report(env, ZRVERR_ROW_UNKNOWN, row, s->lineno);
      }
      // User cuts and lazy constraints take no range: a ranged one would be written with a sense
      // that no reader takes.
      if ((i >= s->uc_first && i < s->uc_end) || (i >= s->lc_first && i < s->lc_end))
        return tok_report(env, ZRVERR_ROW_UNKNOWN, row, s->lineno);
      if (!selected) continue;
      char sense = s->sense[i];
      if (sense == 'N') {
        tok_warning(env, "Warning:  %s '%.255s' value for free row '%.255s' ignored.\n", "RANGES", pick.selected, row);
        break;
      }
      if (sense == 'R') return tok_error(env, ZRVERR_RIM_REPEATED_ROW, "RANGES", pick.selected, row);
      s->range[i] = sense == 'E' ? v : (sense == 'G' ? std::fabs(v) : -std::fabs(v));
      s->sense[i] = 'R';
      ++s->ranged;
    }
  }
  return s->linestatus;
}

namespace {

constexpr unsigned char BND_LOWER = 1;
constexpr unsigned char BND_UPPER = 2;

struct boundwarnings {
  int64_t free = 0, minusinf = 0, fixed = 0, semicont = 0, integral = 0;
};

// The rules that run over every column when a bound set is complete.
void mps_finish_bound_set(mpsreadstate *s, bool selected, const char *setname, double *lo, double *up,
                          const unsigned char *flags) {
  localenv *env = s->env;
  boundwarnings w;
  for (int32_t j = 0; j < s->ncols; ++j) {
    const char *col = names_get(s->cols, j);
    if (!(flags[j] & BND_LOWER) && (flags[j] & BND_UPPER)) {
      if (up[j] < 0.0) {
        lo[j] = -1e20;
        if (w.minusinf++ < TOK_WARNING_CAP)
          tok_warning(env, "Warning:  Lower bound on column '%s' in bound '%s'\n          changed to minus infinity.\n",
                      col, setname);
      } else if (up[j] == 0.0) {
        if (w.fixed++ < TOK_WARNING_CAP) tok_warning(env, "Warning:  Column '%s' in bound '%s' is Fixed.\n", col, setname);
      }
    }
    if (lo[j] <= -1e20 && !(flags[j] & BND_UPPER)) {
      if (w.free++ < TOK_WARNING_CAP) tok_warning(env, "Warning:  Column '%s' in bound '%s' is Free.\n", col, setname);
    }
    if (s->ctype[j] == 'S' && !(flags[j] & BND_LOWER) && std::fabs(up[j]) > 1e-10) {
      lo[j] = 1.0;
      if (w.semicont++ < TOK_WARNING_CAP)
        tok_warning(env,
                    "Warning:  Lower bound of 1.0 assumed for semi-continuous column \n          '%s' in bound '%s'\n",
                    col, setname);
    }
    if (!selected) continue;
    s->lb[j] = lo[j];
    s->ub[j] = up[j];
    char &t = s->ctype[j];
    if (t != 'B' && t != 'I' && t != 'N') continue;
    for (int side = 0; side < 2; ++side) {
      if (!(flags[j] & (side == 0 ? BND_LOWER : BND_UPPER))) continue;
      double v = side == 0 ? lo[j] : up[j];
      double frac = v - std::floor(v + 1e-10);
      if (frac > 1e-10 && frac < 0.9999999999 && w.integral++ < TOK_WARNING_CAP)
        tok_warning(env, "Warning:  Non-integral bound value %g for integer column '%.255s'.\n", v, col);
    }
    if (t == 'B' || t == 'I') {
      bool near_one = std::fabs(up[j] - 1.0) <= 1e-10;
      if (flags[j] & BND_UPPER) {
        if (!near_one)
          t = 'I';
        else if (lo[j] == 0.0)
          t = 'B';
      }
      if ((flags[j] & BND_LOWER) && !(lo[j] == 0.0 && near_one)) t = 'I';
    }
    if (t == 'B') s->ub[j] = 1.0;
  }
  tick_env_charge(env, static_cast<uint64_t>(s->ncols));
  mps_warn_cap_line(env, w.free, "%lld Column-free warnings not printed.\n");
  mps_warn_cap_line(env, w.minusinf, "%lld Minus-infinity warnings not printed.\n");
  mps_warn_cap_line(env, w.fixed, "%lld Column-fixed warnings not printed.\n");
  mps_warn_cap_line(env, w.semicont, "%lld semi-continuous bound warnings not printed.\n");
  mps_warn_cap_line(env, w.integral, "%lld Bound-integrality warnings not printed.\n");
}

// The selected set is gathered in the model's own bound arrays (its values replace theirs when the
// set ends); other sets, seldom present, in arrays made when the first of them starts.
int mps_bound_lines(mpsreadstate *s, double **spare_lo, double **spare_up, unsigned char *flags, int *nsets) {
  localenv *env = s->env;
  vectorpick pick;
  bool open = false;
  double *lo = nullptr, *up = nullptr;
  auto reset = [&]() {
    for (int32_t j = 0; j < s->ncols; ++j) {
      lo[j] = 0.0;
      up[j] = 1e20;
      flags[j] = 0;
    }
  };
  while (mps_next_line(s) && mps_is_data(s)) {
    char *type = s->f[0];
    char *set = s->f[1];
    char *col = s->f[2];
    char *val = s->f[3];
    const char *p = tok_field2(env, s->line, type, s->cls, s->lineno, &s->truncations);
    type[0] = mps_upper_char(type[0]);
    if (type[0] != '\0') type[1] = mps_upper_char(type[1]);
    size_t offset = 0;
    int fields = mps_field_count(s, p, &offset);
    bool valueless = std::strcmp(type, "FR") == 0 || std::strcmp(type, "MI") == 0 || std::strcmp(type, "PL") == 0 ||
                     std::strcmp(type, "BV") == 0;
    if (offset >= MPS_FIXED_NAME_COLUMN && fields == (valueless ? 1 : 2))
      set[0] = '\0';  // a blank set name in fixed columns
    else
      p = tok_name(env, p, set, s->cls, s->lineno, &s->truncations);
    p = tok_name(env, p, col, s->cls, s->lineno, &s->truncations);
    tok_number_field(env, p, val, s->cls, s->lineno, &s->truncations);
    if (col[0] == '$') continue;
    int before = pick.count;
    char previous[256];
    std::snprintf(previous, sizeof previous, "%s", pick.current);
    int selected = pick.take(s, set, "BOUNDS", "bound", s->bndname);
    if (selected < 0) return selected;
    if (pick.count != before) {
      if (open) mps_finish_bound_set(s, std::strcmp(previous, pick.selected) == 0, previous, lo, up, flags);
      if (selected) {
        lo = s->lb;
        up = s->ub;
      } else {
        uint64_t n = static_cast<uint64_t>(s->ncols > 0 ? s->ncols : 1);
        if (*spare_lo == nullptr) *spare_lo = static_cast<double *>(mem_alloc(env->alloc, n * sizeof(double)));
        if (*spare_up == nullptr) *spare_up = static_cast<double *>(mem_alloc(env->alloc, n * sizeof(double)));
        if (*spare_lo == nullptr || *spare_up == nullptr) return ZRVERR_NO_MEMORY;
        lo = *spare_lo;
        up = *spare_up;
      }
      reset();
      open = true;
    }
    double v = 0.0;
    int st = tok_parse_double(env, val, s->cls, s->lineno, &v);
    if (st != 0) return st;
    if (type[0] == '\0') return tok_error(env, ZRVERR_NO_BOUND_TYPE, static_cast<long long>(s->lineno));
    int32_t j = names_find(s->cols, col);
    if (j < 0) return tok_report(env, ZRVERR_COL_UNKNOWN, col, s->lineno);
    auto is = [&](const char *t) { return type[0] == t[0] && type[1] == t[1] && type[2] == '\0'; };
    bool needs_value = is("UP") || is("LO") || is("FX") || is("UI") || is("LI") || is("SC");
    if (needs_value && val[0] == '\0') s->emptyfield = 1;
    unsigned char &fl = flags[j];
    char &ct = s->ctype[j];
    if (is("UP") || is("UI") || is("SC") || is("PL")) {
      if (fl & BND_UPPER) return tok_report(env, ZRVERR_UP_BOUND_REPEATS, col, s->lineno);
      up[j] = is("PL") ? 1e20 : v;
      fl |= BND_UPPER;
      if (selected && is("UI")) ct = 'I';
      if (selected && is("SC")) ct = (ct == 'I' || ct == 'B') ? 'N' : (ct == 'N' ? 'N' : 'S');
    } else if (is("LO") || is("LI") || is("MI")) {
      if (fl & BND_LOWER) return tok_report(env, ZRVERR_LO_BOUND_REPEATS, col, s->lineno);
      lo[j] = is("MI") ? -1e20 : v;
      fl |= BND_LOWER;
      if (selected && is("LI")) ct = (ct == 'S' || ct == 'N') ? 'N' : 'I';
    } else if (is("FX") || is("FR") || is("BV")) {
      if (fl != 0) return tok_report(env, is("FX") ? ZRVERR_EXTRA_FX_BOUND : (is("FR") ? 1455 : 1456), col, s->lineno);
      if (is("FX")) {
        lo[j] = up[j] = v;
      } else if (is("FR")) {
        lo[j] = -1e20;
        up[j] = 1e20;
      } else {
        lo[j] = 0.0;
        up[j] = 1.0;
        if (selected) ct = 'B';
      }
      fl = BND_LOWER | BND_UPPER;
    } else {
      return tok_error(env, ZRVERR_BAD_BOUND_TYPE, static_cast<long long>(s->lineno), type);
    }
  }
  if (open) mps_finish_bound_set(s, std::strcmp(pick.current, pick.selected) == 0, pick.current, lo, up, flags);
  *nsets = pick.count;
  return s->linestatus;
}

} // namespace

int mps_read_bounds(mpsreadstate *s) {
  localenv *env = s->env;
  for (int32_t j = 0; j < s->ncols; ++j)
    if (s->ctype[j] == 'B') s->ub[j] = 1.0;
  if (!mps_is_section(s, "BOUNDS")) {
    if (mps_is_any(s, {"QMATRIX", "QCMATRIX", "QUADOBJ", "PWLNAM", "PWLCONSTRAINTS", "SOS", "INDICATORS", "ENDATA"}))
      return 0;
    return tok_error(env, ZRVERR_BAD_SECTION_QMATRIX, static_cast<long long>(s->lineno));
  }
  uint64_t n = static_cast<uint64_t>(s->ncols > 0 ? s->ncols : 1);
  double *lo = nullptr, *up = nullptr;
  unsigned char *flags = static_cast<unsigned char *>(mem_alloc(env->alloc, n));
  int st = ZRVERR_NO_MEMORY;
  int nsets = 0;
  if (flags != nullptr) st = mps_bound_lines(s, &lo, &up, flags, &nsets);
  mem_free(env->alloc, &lo);
  mem_free(env->alloc, &up);
  mem_free(env->alloc, &flags);
  if (st != 0) return st;
  if (nsets > 1) tok_warning(env, "Warning:  More than one bound set specified. Only the first set is used.\n");
  if (mps_is_section(s, "RANGES")) return tok_error(env, ZRVERR_RANGES_OUT_OF_ORDER, static_cast<long long>(s->lineno));
  return 0;
}

int mps_read_sos(mpsreadstate *s) {
  localenv *env = s->env;
  if (!mps_is_section(s, "SOS")) return 0;
  int64_t unknown = 0;
  int status = 0;
  while (mps_next_line(s) && mps_is_data(s)) {
    const char *line = s->line;
    size_t len = std::strlen(line);
    if (len < 3) return tok_error(env, ZRVERR_NO_SOS_TYPE, static_cast<long long>(s->lineno));
    bool member = tok_is_blank(static_cast<unsigned char>(line[1])) && tok_is_blank(static_cast<unsigned char>(line[2]));
    if (member) {
      char *col = s->f[0];
      col[0] = '\0';
      const char *p = line + len;
      if (len >= 5) p = tok_name(env, line + 4, col, s->cls, s->lineno, &s->truncations);
      int32_t j = col[0] != '\0' ? names_find(s->cols, col) : -1;
      if (j < 0 || s->nsos == 0) {
        if (unknown++ < TOK_WARNING_CAP)
          tok_warning(env, "Warning, line %lld: '%.255s' is not a variable.\n", static_cast<long long>(s->lineno), col);
        continue;
      }
      if (s->nmembers >= s->membercap) {
        int st = mps_grow_members(s, 1);
        if (st != 0) return st;
      }
      tok_number_field(env, p, s->f[1], s->cls, s->lineno, &s->truncations);
      double w = 0.0;
      int st = tok_parse_double(env, s->f[1], s->cls, s->lineno, &w);
      if (st != 0) return st;
      s->sosind[s->nmembers] = j;
      s->soswt[s->nmembers] = w;
      ++s->nmembers;
      s->sosbeg[s->nsos] = s->nmembers;
      continue;
    }
    if (mps_upper_char(line[1]) != 'S' || (line[2] != '1' && line[2] != '2'))
      return tok_error(env, ZRVERR_BAD_SOS_TYPE, static_cast<long long>(s->lineno), line[1], line[2]);
    if (s->nsos >= s->soscap) {
      int st = mps_grow_sos(s);
      if (st != 0) return st;
    }
    char *name = s->f[0];
    name[0] = '\0';
    if (len >= 5) tok_name(env, line + 4, name, s->cls, s->lineno, &s->truncations);
    if (name[0] == '\0') std::snprintf(name, 256, "$");  // replaced by a default name below
    int st = names_add(env, s->sosnames, 1, &name);
    if (st != 0) return st;
    s->sostype[s->nsos] = line[2];
    s->sosbeg[s->nsos] = s->nmembers;
    ++s->nsos;
    s->sosbeg[s->nsos] = s->nmembers;
  }
  if (s->linestatus != 0) return s->linestatus;
  if (s->nsos > 0) s->sosbeg[s->nsos] = s->nmembers;
  if (s->nmembers == 0) s->nsos = 0;
  mps_warn_cap_line(env, unknown, "%lld warnings not printed.\n");
  if (s->nsos > 0) {
    int st = names_replace_placeholders(s->sosnames, '$', nullptr, nullptr, 0, env);
    if (st == 0) st = names_warn_repeats(s->sosnames, "SOS", nullptr, nullptr, 0, env);
    if (st != 0) return st;
    sos_default_weights(env, s->nsos, s->sosbeg, s->soswt, s->sosnames);
  }
  return status;
}

int mps_read_indicators(mpsreadstate *s) {
  localenv *env = s->env;
  if (!mps_is_section(s, "INDICATORS")) return 0;
  uint64_t n = static_cast<uint64_t>(s->nrows > 0 ? s->nrows : 1);
  s->indcol = static_cast<int32_t *>(mem_alloc(env->alloc, n * sizeof(int32_t)));
  s->indtype = static_cast<int32_t *>(mem_calloc(env->alloc, n, sizeof(int32_t)));
  if (s->indcol == nullptr || s->indtype == nullptr) return ZRVERR_NO_MEMORY;
  for (int32_t i = 0; i < s->nrows; ++i) s->indcol[i] = -2100000000;
  while (mps_next_line(s) && mps_is_data(s)) {
    char *type = s->f[0];
    char *row = s->f[1];
    char *col = s->f[2];
    char *val = s->f[3];
    const char *p = tok_field2(env, s->line, type, s->cls, s->lineno, &s->truncations);
    p = tok_name(env, p, row, s->cls, s->lineno, &s->truncations);
    p = tok_name(env, p, col, s->cls, s->lineno, &s->truncations);
    tok_number_field(env, p, val, s->cls, s->lineno, &s->truncations);
    if (col[0] == '$') continue;
    int code = std::strcmp(type, "IF") == 0 ? 1 : std::strcmp(type, "OI") == 0 ? 2 : std::strcmp(type, "FF") == 0 ? 3 : 0;
    if (val[0] == '\0') {
      std::snprintf(val, 256, "%s", col);
      col[0] = '\0';
    }
    double v = 0.0;
    int st = tok_parse_double(env, val, s->cls, s->lineno, &v);
    if (st != 0) return st;
    if (code == 0) return tok_error(env, ZRVERR_BAD_INDICATOR, static_cast<long long>(s->lineno));
    if (std::fabs(v) < 1e-10)
      code = -code;
    else if (std::fabs(v - 1.0) > 1e-10)
      return tok_error(env, ZRVERR_BAD_INDICATOR, static_cast<long long>(s->lineno));
    int32_t i = names_find(s->rows, row);
    if (i < 0) {
      if (std::strcmp(row, s->objname) == 0)
        return tok_error(env, ZRVERR_BAD_INDICATOR, static_cast<long long>(s->lineno));
      return tok_report(env, ZRVERR_ROW_UNKNOWN, row, s->lineno);
    }
    if (s->sense[i] == 'R' || s->sense[i] == 'N' || i >= s->rows_section)
      return tok_error(env, ZRVERR_BAD_INDICATOR, static_cast<long long>(s->lineno));
    if (s->indcol[i] != -2100000000) return tok_error(env, ZRVERR_ROW_REPEATS, row);
    int32_t j = -1;
    if (col[0] != '\0') {
      j = names_find(s->cols, col);
      if (j < 0) return tok_report(env, ZRVERR_COL_UNKNOWN, col, s->lineno);
    }
    s->indcol[i] = j;
    s->indtype[i] = code;
    ++s->nind;
  }
  return s->linestatus;
}

namespace {

struct mpspwlpoint {
  char name[256];
  double x;
  double y;
  int32_t position;
};

int mps_cmp_name(const void *a, const void *b) {
  return std::strcmp(static_cast<const pwlout *>(a)->name, static_cast<const pwlout *>(b)->name);
}
int mps_cmp_seq(const void *a, const void *b) {
  int32_t x = static_cast<const pwlout *>(a)->index;
  int32_t y = static_cast<const pwlout *>(b)->index;
  return x < y ? -1 : x > y;
}
int mps_cmp_point(const void *a, const void *b) {
  const auto *p = static_cast<const mpspwlpoint *>(a);
  const auto *q = static_cast<const mpspwlpoint *>(b);
  int c = std::strcmp(p->name, q->name);
  if (c != 0) return c;
  if (p->x != q->x) return p->x < q->x ? -1 : 1;
  return p->position < q->position ? -1 : p->position > q->position;
}

template <typename T> int mps_room(localenv *env, T **array, int32_t count, int32_t *cap) {
  if (count < *cap) return 0;
  if (*cap > 1073741823 / 2) return ZRVERR_NO_MEMORY;
  int32_t next = *cap == 0 ? 1024 : 2 * *cap;
  if (mem_env_resize(env, array, next) != 0) return ZRVERR_NO_MEMORY;
  *cap = next;
  return 0;
}

int mps_pwl_missing(localenv *env, int64_t lineno) {
  tickdummyguard quiet(env->ticks);
  chan_printf(env, env->channels[CHAN_ERROR],
              "Error: missing field in piecewise linear expression definition on line %lld.\n",
              static_cast<long long>(lineno));
  return -ZRVERR_BAD_PWL;  // printed here
}

} // namespace

int mps_read_pwl(mpsreadstate *s) {
  localenv *env = s->env;
  pwlout *recs = nullptr;
  int32_t nrec = 0, reccap = 0;
  mpspwlpoint *pts = nullptr;
  int32_t npts = 0, ptcap = 0;
  int st = 0;
  tickcounter *ticks = tick_env_counter(env);
  auto finish = [&](int status) {
    mem_free(env->alloc, &pts);
    if (status != 0 || recs == nullptr) {
      pwlout_free(env, &recs, nrec);
      return status;
    }
    s->pwl = recs;
    s->npwl = nrec;
    return 0;
  };
  while (mps_next_line(s) && mps_is_data(s)) {
    if ((st = mps_room(env, &recs, nrec, &reccap)) != 0) return finish(st);
    pwlout &r = recs[nrec];
    std::memset(&r, 0, sizeof r);
    const char *p = tok_name(env, s->line, r.name, s->cls, s->lineno, &s->truncations);
    p = tok_name(env, p, r.yname, s->cls, s->lineno, &s->truncations);
    p = tok_name(env, p, r.xname, s->cls, s->lineno, &s->truncations);
    p = tok_number_field(env, p, s->f[0], s->cls, s->lineno, &s->truncations);
    tok_number_field(env, p, s->f[1], s->cls, s->lineno, &s->truncations);
    if (!r.name[0] || !r.yname[0] || !r.xname[0] || !s->f[0][0] || !s->f[1][0]) return finish(mps_pwl_missing(env, s->lineno));
    if ((st = tok_parse_double(env, s->f[0], s->cls, s->lineno, &r.preslope)) != 0) return finish(st);
    if ((st = tok_parse_double(env, s->f[1], s->cls, s->lineno, &r.postslope)) != 0) return finish(st);
    r.index = nrec++;
  }
  if (s->linestatus != 0) return finish(s->linestatus);
  sort_records(recs, nrec, sizeof(pwlout), mps_cmp_name, ticks);
  for (int32_t k = 1; k < nrec; ++k) {
    if (std::strcmp(recs[k].name, recs[k - 1].name) == 0) {
      tickdummyguard quiet(env->ticks);
      chan_printf(env, env->channels[CHAN_ERROR], "Error: duplicate piecewise liner expression name %s.\n", recs[k].name);
      return finish(-1445);
    }
  }
  if (!mps_is_section(s, "PWLCON")) {
    // Definitions without breakpoints are read and dropped.
    pwlout_free(env, &recs, nrec);
    nrec = 0;
    return finish(0);
  }
  while (mps_next_line(s) && mps_is_data(s)) {
    if ((st = mps_room(env, &pts, npts, &ptcap)) != 0) return finish(st);
    mpspwlpoint &q = pts[npts];
    const char *p = tok_name(env, s->line, q.name, s->cls, s->lineno, &s->truncations);
    p = tok_number_field(env, p, s->f[0], s->cls, s->lineno, &s->truncations);
    tok_number_field(env, p, s->f[1], s->cls, s->lineno, &s->truncations);
    if (!q.name[0] || !s->f[0][0] || !s->f[1][0]) return finish(mps_pwl_missing(env, s->lineno));
    if ((st = tok_parse_double(env, s->f[0], s->cls, s->lineno, &q.x)) != 0) return finish(st);
    if ((st = tok_parse_double(env, s->f[1], s->cls, s->lineno, &q.y)) != 0) return finish(st);
    q.position = npts++;
  }
  if (s->linestatus != 0) return finish(s->linestatus);
  sort_records(pts, npts, sizeof(mpspwlpoint), mps_cmp_point, ticks);
  for (int32_t a = 0; a < npts;) {
    int32_t b = a;
    while (b < npts && std::strcmp(pts[b].name, pts[a].name) == 0) ++b;
    pwlout key;
    std::snprintf(key.name, sizeof key.name, "%s", pts[a].name);
    // No PWLNAM records at all: nothing to search (bsearch takes no null array).
    auto *r = nrec > 0 ? static_cast<pwlout *>(std::bsearch(&key, recs, static_cast<size_t>(nrec), sizeof(pwlout),
                                                            mps_cmp_name))
                       : nullptr;
    if (r == nullptr) {
      tickdummyguard quiet(env->ticks);
      chan_printf(env, env->channels[CHAN_ERROR],
                  "Error: piecewise linear expression name %s is not found in the PWLNAM section.\n", pts[a].name);
      return finish(-1210);
    }
    int32_t n = b - a;
    r->x = static_cast<double *>(mem_alloc(env->alloc, static_cast<uint64_t>(n) * sizeof(double)));
    r->y = static_cast<double *>(mem_alloc(env->alloc, static_cast<uint64_t>(n) * sizeof(double)));
    if (r->x == nullptr || r->y == nullptr) return finish(ZRVERR_NO_MEMORY);
    for (int32_t k = 0; k < n; ++k) {
      r->x[k] = pts[a + k].x;
      r->y[k] = pts[a + k].y;
    }
    r->count = n;
    a = b;
  }
  sort_records(recs, nrec, sizeof(pwlout), mps_cmp_seq, ticks);
  return finish(0);
}

int mps_extract_rowset(mpsreadstate *s, int32_t first, int32_t end, const int32_t *selector, const int32_t *extra1,
                       const int32_t *extra2, int type, rowbuf **out) {
  localenv *env = s->env;
  uint64_t n = static_cast<uint64_t>(s->nrows > 0 ? s->nrows : 1);
  int32_t *pos = static_cast<int32_t *>(mem_alloc(env->alloc, n * sizeof(int32_t)));
  if (pos == nullptr) return ZRVERR_NO_MEMORY;
  int32_t nsel = 0;
  for (int32_t i = 0; i < s->nrows; ++i) {
    bool take = i >= first && i < end && (selector == nullptr || selector[i] >= -1);
    pos[i] = take ? nsel++ : -1;
  }
  int64_t nent = 0;
  for (int64_t k = 0; k < s->nnz; ++k) nent += pos[s->matind[k]] >= 0;
  int st = 0;
  rowbuf *rb = rowbuf_create(env, nsel, nent, '?', type, &st);
  if (rb == nullptr) {
    mem_free(env->alloc, &pos);
    return st != 0 ? st : ZRVERR_NO_MEMORY;
  }
  for (int32_t i = 0; i < s->nrows && st == 0; ++i) {
    int32_t r = pos[i];
    if (r < 0) continue;
    char *name = const_cast<char *>(names_get(s->rows, i));
    st = names_add(env, rb->names, 1, &name);
    rb->sense[r] = s->sense[i];
    rb->rhs[r] = s->rhs[i];
    if (type == ROWBUF_EXTRAS) {
      rb->first[r] = extra1 != nullptr ? extra1[i] : 0;
      rb->second[r] = extra2 != nullptr ? extra2[i] : 0;
    }
  }
  if (st != 0) {
    rowbuf_free(env, &rb);
    mem_free(env->alloc, &pos);
    return st;
  }
  for (int32_t r = 0; r <= nsel; ++r) rb->begin[r] = 0;
  for (int64_t k = 0; k < s->nnz; ++k) {
    int32_t r = pos[s->matind[k]];
    if (r >= 0) ++rb->begin[r + 1];
  }
  for (int32_t r = 0; r < nsel; ++r) rb->begin[r + 1] += rb->begin[r];
  // Fill row by row in column order, using begin[r] as the cursor and restoring it after.
  for (int32_t j = 0; j < s->ncols; ++j) {
    for (int64_t k = s->matbeg[j]; k < s->matbeg[j + 1]; ++k) {
      int32_t r = pos[s->matind[k]];
      if (r < 0) continue;
      int64_t at = rb->begin[r]++;
      rb->index[at] = j;
      rb->value[at] = s->matval[k];
    }
  }
  for (int32_t r = nsel; r > 0; --r) rb->begin[r] = rb->begin[r - 1];
  rb->begin[0] = 0;
  rb->nrows = nsel;
  rb->nentries = nent;
  tick_env_charge(env, static_cast<uint64_t>(s->nnz) + static_cast<uint64_t>(s->nrows));
  // Rows taken out leave the linear constraints; the others are renumbered consecutively.
  int32_t next = 0;
  for (int32_t i = 0; i < s->nrows; ++i) {
    if (pos[i] >= 0)
      s->rowmap[i] = -1;
    else if (s->rowmap[i] != -1)
      s->rowmap[i] = next++;
  }
  mem_free(env->alloc, &pos);
  *out = rb;
  return 0;
}
