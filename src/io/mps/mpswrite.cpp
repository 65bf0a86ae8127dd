// The MPS writer: a problem written in its own or in generic names, to a file or a device.
#include "io/mps/mpswrite.h"
#include "io/mps/mpswrite_internal.h"

#include <cmath>
#include <cstring>

#include "core/env/env.h"
#include "core/text/chan.h"
#include "core/params/params.h"
#include "core/problem/cache.h"
#include "core/problem/probrec.h"
#include "core/queries/queries.h"
#include "core/numtext/numtext.h"
#include "io/stream/stream.h"
#include "io/tok/tok.h"

namespace {

// Lays out a digit string 0.d1..dk x 10^E in fixed notation within [elo, ehi], else exponent form.
void mps_layout(char *out, const char *digits, int e, int elo, int ehi, char letter) {
  size_t k = std::strlen(digits);
  char *p = out;
  if (e >= elo && e <= ehi) {
    if (e <= 0) {
      *p++ = '0';
      *p++ = '.';
      for (int i = 0; i < -e; ++i) *p++ = '0';
      for (size_t i = 0; i < k; ++i) *p++ = digits[i];
    } else {
      for (int i = 0; i < e; ++i) *p++ = static_cast<size_t>(i) < k ? digits[i] : '0';
      if (k > static_cast<size_t>(e)) {
        *p++ = '.';
        for (size_t i = static_cast<size_t>(e); i < k; ++i) *p++ = digits[i];
      }
    }
  } else {
    *p++ = digits[0];
    if (k > 1) {
      *p++ = '.';
      for (size_t i = 1; i < k; ++i) *p++ = digits[i];
    }
    *p++ = letter;
    int x = e - 1;
    *p++ = x >= 0 ? '+' : '-';
    if (x < 0) x = -x;
    int h = x / 100, t = x / 10 % 10, u = x % 10;
    if (h != 0) *p++ = static_cast<char>('0' + h);
    if (h != 0 || t != 0) *p++ = static_cast<char>('0' + t);
    *p++ = static_cast<char>('0' + u);
  }
  *p = '\0';
}

int mps_short_digits(double v) {
  if (v < 0 && v > -1e-99) return 5;
  if (v <= -1e100) return 5;
  if (v >= 1e100) return 6;
  if (v > -1e-9 && v < 1e-99) return 6;
  if (v <= -1e10) return 6;
  if (v >= 1e11) return 7;
  if (v > -0.01 && v < 1e-9) return 7;
  if (v > -0.1 && v < 0.01) return 8;
  if (v > -1 && v < 0.1) return 9;
  if (v < 1) return 10;
  return 11;
}

void mps_digits(double magnitude, int precision, char *digits, int *e) {
  char buf[64];
  int sign = 0;
  char *end = nullptr;
  num_to_digits(magnitude, 2, precision, e, &sign, &end, buf, sizeof buf);
  std::snprintf(digits, 64, "%s", buf);
}

} // namespace

void mps_writer_start(mpswriter *w, localenv *env, encstream *out) {
  int32_t longform = 1;
  int32_t datacheck = 0;
  param_get_int(env, PARAM_Output_MPSLong, &longform);
  param_get_int(env, PARAM_Read_DataCheck, &datacheck);
  *w = mpswriter{};
  w->env = env;
  w->out = out;
  w->longform = longform;
  w->datacheck = datacheck;
  w->ticks = tick_env_counter(env);
}

bool mps_pair_mode(int width, int longform) { return longform ? 3 * width + 92 <= 74 : 3 * width + 48 <= 74; }

char *mps_format_number(char *buffer, int datacheck, int longform, int *status, double value) {
  char text[64];
  char digits[64];
  int e = 0;
  *status = 0;
  bool finite = std::isfinite(value);
  if (!finite && datacheck != 0) {
    *status = ZRVERR_NOT_REPRESENTABLE;
    buffer[0] = '\0';
    return buffer;
  }
  if (longform) {
    bool negative = value < 0;
    double m = negative ? -value : value;
    char *p = text;
    if (negative) *p++ = '-';
    if (!finite) {
      std::strcpy(p, "?");
    } else {
      mps_digits(m, 15, digits, &e);
      mps_layout(p, digits, e, -5, 15, 'e');
    }
    std::snprintf(buffer, MPS_NUMBER_BUFFER, "%23s", text);
    return buffer;
  }
  char *p = text;
  if (std::signbit(value)) *p++ = '-';
  if (!finite) {
    std::strcpy(p, std::isnan(value) ? "NaN" : "Infinity");
  } else {
    mps_digits(std::fabs(value), mps_short_digits(value), digits, &e);
    mps_layout(p, digits, e, -2, value >= 0 ? 11 : 10, 'E');
  }
  std::snprintf(buffer, MPS_NUMBER_BUFFER, "%12s", text);
  return buffer;
}

int mps_open_output(localenv *env, const char *filename, iodevice *device, encstream **out) {
  char encoding[512] = "ISO-8859-1";
  param_get_string(env, PARAM_Read_FileEncoding, encoding);
  int compression = IODEV_COMP_AUTO;
  if (device != nullptr) compression = fileio_compression_of_name(filename, nullptr, nullptr);
  int st = iodev_stream_open(env->alloc, env, device != nullptr ? nullptr : filename, nullptr, nullptr, nullptr, device,
                             "w", nullptr, 0, nullptr, encoding, compression, out);
  if (st == ZRVERR_FILE_WRITE_OPEN || st == -ZRVERR_FILE_WRITE_OPEN) {
    if (st == ZRVERR_FILE_WRITE_OPEN) {
      tickdummyguard quiet(env->ticks);
      chan_printf(env, env->channels[CHAN_ERROR], err_format(env, ZRVERR_FILE_WRITE_OPEN), filename);
    }
    return -ZRVERR_FILE_WRITE_OPEN;
  }
  return st;
}

int mps_class_names(localenv *env, char **own, int64_t count, char prefix, const char *word, mpsnames *out,
                    int64_t *longest) {
  if (count <= 0) return 0;
  return lpq_names_for_writer(env, own, count, prefix, word, &out->names, &out->store, longest, &out->made);
}

void mps_free_names(localenv *env, mpsnames *n) {
  if (n->made) {
    mem_free(env->alloc, &n->names);
    mem_free(env->alloc, &n->store);
  }
  n->made = 0;
  n->names = nullptr;
}

namespace {

bool mps_needs_bounds(const lpproblem *lp, const lpdata *d) {
  if (sol_has_superbasics(lp)) return true;
  if (d->colswithranges > d->cols) return true;
  for (int32_t j = 0; j < d->cols; ++j) {
    if (!(d->lb[j] == 0.0) || d->ub[j] < 1e20) return true;
    if (d->ctype != nullptr && (d->ctype[j] == 'I' || d->ctype[j] == 'S' || d->ctype[j] == 'N')) return true;
  }
  return false;
}

// Names that an MPS file cannot carry back: a blank ends a field, a leading '$' starts a comment,
// and fields are cut at 255 bytes.
const char *mps_unreadable_name(char **names, int64_t count) {
  for (int64_t k = 0; names != nullptr && k < count; ++k) {
    const char *t = names[k];
    if (t == nullptr) continue;
    if (t[0] == '$' || std::strlen(t) > 255) return t;
    for (const char *p = t; *p; ++p)
      if (tok_is_blank(static_cast<unsigned char>(*p))) return t;
  }
  return nullptr;
}

int mps_write_sections(mpswriter &w, const lpproblem *lp, const lpdata *d, const char *objname, char **rown,
                       char **coln, const char *sense, const mpsspecial &sp) {
  localenv *env = w.env;
  const char *rhsset = "rhs ";
  const char *rngset = "rng ";
  const char *bndset = "bnd ";
  const double *rs = d->rowscale_inuse;
  const double *cs = d->colscale_inuse;
  bool scaled = rs != nullptr && cs != nullptr;
  char encname[256];
  const char *enc = iodev_encoding_name(w.out);
  std::snprintf(encname, sizeof encname, "%s", enc != nullptr ? enc : "");
  w.print("* ENCODING=%s\n", encname);
  w.print("NAME          %.255s\n", d->name != nullptr ? d->name : "");
  w.print("ROWS\n");
  w.print(" N  %.255s\n", w.name(0, objname));
  for (int32_t i = 0; i < d->rows; ++i) w.print(" %c  %.255s\n", sense[i], w.name(0, rown[i]));
  mps_write_special_rows(w, sp);

  w.print("COLUMNS\n");
  int64_t markers = 0;
  bool intblock = false;
  auto marker = [&](const char *word) {
    if (markers >= 9999) markers = 0;
    w.print("    MARK%04lld  'MARKER'                 '%s'\n", static_cast<long long>(markers), word);
    ++markers;
  };
  for (int32_t j = 0; j < d->cols && w.status == 0; ++j) {
    if (d->ctype != nullptr) {
      char t = d->ctype[j];
      bool integer = t != 'C' && t != 'S';
      if (integer && !intblock) {
        marker("INTORG");
        intblock = true;
      } else if (!integer && intblock) {
        marker("INTEND");
        intblock = false;
      }
    }
    int64_t b = d->matbeg[j];
    int64_t e = b + d->matcnt[j];
    double cscale = scaled ? cs[j] : 1.0;
    double c = d->obj[j] * d->objsen * cscale;
    entryrun run(w);
    if (c != 0.0 || e == b) run.add(coln[j], objname, c);
    for (int64_t k = b; k < e && w.status == 0; ++k) {
      int32_t i = d->matind[k];
      double v = d->matval[k];
      if (scaled) v = v * rs[i] * cscale;
      run.add(coln[j], rown[i], v);
    }
    run.close();
    mps_write_special_column(w, sp, j, coln[j]);
  }
  if (intblock) marker("INTEND");
  if (w.status != 0) return w.status;

  if (w.puts("RHS\n") != 0) return w.status;
  {
    entryrun run(w);
    if (d->objoffset != 0.0) run.add(rhsset, objname, -(d->objsen * d->objoffset));
    for (int32_t i = 0; i < d->rows && w.status == 0; ++i) {
      double v = d->rhs[i];
      if (v == 0.0) continue;
      run.add(rhsset, rown[i], scaled ? v * rs[i] : v);
    }
    mps_write_special_rhs(w, sp, run, rhsset);
    run.close();
  }
  if (w.status != 0) return w.status;

  if (d->range != nullptr) {
    w.print("RANGES\n");
    entryrun run(w);
    for (int32_t i = 0; i < d->rows && w.status == 0; ++i)
      if (d->sense[i] == 'R') run.add(rngset, rown[i], std::fabs(d->range[i]));
    run.close();
    if (w.status != 0) return w.status;
  }

  if (mps_needs_bounds(lp, d)) {
    if (w.puts("BOUNDS\n") != 0) return w.status;
    const char *bnd = w.name(0, bndset);
    for (int32_t j = 0; j < d->cols && w.status == 0; ++j) {
      double l = d->lb[j];
      double u = d->ub[j];
      char t = d->ctype != nullptr ? d->ctype[j] : 'C';
      const char *col = w.name(1, coln[j]);
      if (l == 0.0 && u >= 1e20) {
        if (t == 'I') {
          w.print(" LI %.255s  %.255s  %s\n", bnd, col, "0");
          continue;
        }
        if (t != 'S' && t != 'N') continue;
      }
      if (scaled) {
        if (l > -1e20) l /= cs[j];
        if (u < 1e20) u /= cs[j];
      }
      if (t == 'S' || t == 'N') {
        const char *v = w.number(u);
        if (w.status != 0) break;
        w.print(" SC %.255s  %.255s  %s\n", bnd, col, v);
        u = 1e20;
      }
      mps_write_bound(w, bnd, col, l, u);
    }
    if (w.status != 0) return w.status;
  }
  (void)env;
  if (mps_write_special_sections(w, sp, coln) != 0) return w.status;
  w.puts("ENDATA\n");
  return w.status;
}

// The first name that two entries share (null when all differ); 0 or 1001.
int mps_repeated_name(localenv *env, char *const *names, int32_t count, const char **twice) {
  *twice = nullptr;
  if (names == nullptr || count < 2) return 0;
  auto *idx = static_cast<int32_t *>(mem_alloc(env->alloc, static_cast<uint64_t>(count) * sizeof(int32_t)));
  if (idx == nullptr) return ZRVERR_NO_MEMORY;
  for (int32_t i = 0; i < count; ++i) idx[i] = i;
  tok_sort_names(count, names, idx, tick_env_counter(env));
  for (int32_t k = 1; k < count && *twice == nullptr; ++k)
    if (std::strcmp(names[idx[k]], names[idx[k - 1]]) == 0) *twice = names[idx[k]];
  mem_free(env->alloc, &idx);
  return 0;
}

} // namespace

int mps_write_core(localenv *env, lpproblem *lp, const char *filename, iodevice *device, int generic) {
  lpproblem *p = lp;  // replaced by the fixed-problem child for a fixed type
  if (!lpq_prob_resolve(lp, &p)) return ZRVERR_NO_PROBLEM;
  int st = prob_refresh(env, p);
  if (st != 0) return st;
  lpdata *d = p->lp;
  if (filename == nullptr || filename[0] == '\0') return ZRVERR_NO_FILENAME;

  encstream *out = nullptr;
  st = mps_open_output(env, filename, device, &out);
  if (st != 0) return st;

  mpswriter w;
  mps_writer_start(&w, env, out);
  int64_t width = 8;
  const char *objname = (!generic && d->objname != nullptr && d->objname[0] != '\0') ? d->objname : "obj ";
  width = std::max<int64_t>(width, static_cast<int64_t>(std::strlen(objname)));
  mpsnames cols, rows;
  mpsspecial special;
  char *sense = nullptr;
  st = mps_class_names(env, generic ? nullptr : d->colname, d->cols, 'x', "column", &cols, &width);
  if (st == 0) st = mps_class_names(env, generic ? nullptr : d->rowname, d->rows, 'c', "row", &rows, &width);
  if (st == 0) st = mps_special_prepare(env, p, generic, &special, &width);
  if (st == 0) {
    const char *bad = mps_unreadable_name(cols.names, d->cols);
    if (bad == nullptr) bad = mps_unreadable_name(rows.names, d->rows);
    if (bad == nullptr) bad = mps_unreadable_name(special.sosnames.names, special.nsos);
    if (bad == nullptr) bad = mps_unreadable_name(special.ind.names.names, special.ind.count);
    if (bad == nullptr) bad = mps_unreadable_name(special.cuts.names.names, special.cuts.count);
    if (bad == nullptr) bad = mps_unreadable_name(special.lazy.names.names, special.lazy.count);
    if (bad == nullptr) bad = mps_unreadable_name(special.pwlnames.names, special.npwl);
    if (bad != nullptr)
      tok_warning(env, "Warning:  Name '%.255s' cannot be read back from an MPS file (blank, leading '$' or over 255 bytes).\n",
                  bad);
  }
  // The reader refuses a file in which a row or a column name repeats.
  if (st == 0) {
    const char *twice = nullptr;
    st = mps_repeated_name(env, cols.names, d->cols, &twice);
    if (st == 0 && twice == nullptr) st = mps_repeated_name(env, rows.names, d->rows, &twice);
    if (st == 0 && twice != nullptr)
      tok_warning(env, "Warning:  Name '%.255s' repeats and cannot be read back from an MPS file.\n", twice);
  }
  if (st == 0) {
    w.width = static_cast<int>(width);
    w.pairs = mps_pair_mode(w.width, w.longform);
    for (auto &b : w.pad) {
      b = static_cast<char *>(mem_alloc(env->alloc, static_cast<uint64_t>(width) + 1));
      if (b == nullptr) st = ZRVERR_NO_MEMORY;
    }
  }
  if (st == 0) {
    sense = static_cast<char *>(mem_alloc(env->alloc, static_cast<uint64_t>(d->rows > 0 ? d->rows : 1)));
    if (sense == nullptr) st = ZRVERR_NO_MEMORY;
  }
  if (st == 0) {
    for (int32_t i = 0; i < d->rows; ++i) {
      char s = d->sense[i];
      if (s == 'R' && d->range != nullptr) s = d->range[i] < 0 ? 'L' : 'G';
      sense[i] = s;
    }
    char empty[1] = {'\0'};
    char *none[1] = {empty};
    st = mps_write_sections(w, p, d, objname, d->rows > 0 ? rows.names : none, d->cols > 0 ? cols.names : none, sense,
                            special);
  }
  if (st == 0 && w.unreadable > 0)
    tok_warning(env, "Warning:  %lld numbers that are not finite cannot be read back from an MPS file.\n",
                static_cast<long long>(w.unreadable));
  int closed = iodev_stream_close(env->alloc, &out);
  if (st == 0) st = closed;
  for (auto &b : w.pad) mem_free(env->alloc, &b);
  mem_free(env->alloc, &sense);
  mps_free_names(env, &cols);
  mps_free_names(env, &rows);
  mps_special_free(env, &special);
  return st;
}

int mps_write(localenv *env, lpproblem *lp, const char *filename) { return mps_write_core(env, lp, filename, nullptr, 0); }
int mps_rewrite(localenv *env, lpproblem *lp, const char *filename) { return mps_write_core(env, lp, filename, nullptr, 1); }
int mps_write_dev(localenv *env, lpproblem *lp, const char *filename, iodevice *device) {
  if (device == nullptr) return ZRVERR_NULL_POINTER;
  return mps_write_core(env, lp, filename, device, 0);
}
int mps_rewrite_dev(localenv *env, lpproblem *lp, const char *filename, iodevice *device) {
  if (device == nullptr) return ZRVERR_NULL_POINTER;
  return mps_write_core(env, lp, filename, device, 1);
}
