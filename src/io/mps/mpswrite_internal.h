// Line writers shared by the MPS writer and the dual writer.
#pragma once

#include <cstdarg>

#include "core/env/env.h"
#include "io/mps/mpswrite.h"
#include "io/stream/stream.h"
#include "io/tok/tok.h"

struct lpproblem;

struct mpswriter {
  localenv *env;
  encstream *out;
  int longform;
  int datacheck;
  int width;  // the common name width
  bool pairs;
  int status;
  char *pad[3];
  char num[MPS_NUMBER_BUFFER];
  tickcounter *ticks;
  int64_t unreadable;  // numbers that are not finite, written as no reader takes them

  const char *name(int slot, const char *text) { return tok_pad_field(text, width, pad[slot], ticks); }
  const char *number(double v) {
    int st = 0;
    if (!(v - v == 0.0)) ++unreadable;
    mps_format_number(num, datacheck, longform, &st, v);
    if (st != 0 && status == 0) status = st;
    return num;
  }
  void print(const char *format, ...) __attribute__((format(printf, 2, 3))) {
    va_list ap;
    va_start(ap, format);
    iodev_vprintf(env->alloc, out, format, ap);
    va_end(ap);
  }
  int puts(const char *text) {
    int st = iodev_put_string(env->alloc, text, out);
    if (st != 0 && status == 0) status = ZRVERR_FILE_IO;
    return status;
  }
};

// A writer on an open stream, with the number form and data checks the parameters ask for.
void mps_writer_start(mpswriter *w, localenv *env, encstream *out);

// One run of entry lines for a section: pairs start afresh with every run.
struct entryrun {
  mpswriter &w;
  int64_t count = 0;
  explicit entryrun(mpswriter &writer) : w(writer) {}
  void add(const char *first, const char *row, double value) {
    if (w.status != 0) return;
    const char *v = w.number(value);
    if (w.status != 0) return;
    if (!w.pairs)
      w.print("    %.255s  %.255s  %s\n", w.name(0, first), w.name(1, row), v);
    else if (count % 2 == 0)
      w.print("    %.255s  %.255s  %s", w.name(0, first), w.name(1, row), v);
    else
      w.print("   %.255s  %s\n", w.name(1, row), v);
    ++count;
  }
  void close() {
    if (w.pairs && count % 2 == 1 && w.status == 0) w.print("\n");
    count = 0;
  }
};

inline void mps_write_bound(mpswriter &w, const char *bnd, const char *col, double l, double u) {
  if (l <= -1e20 && u >= 1e20) {
    w.print(" FR %.255s  %.255s\n", bnd, col);
  } else if (l <= -1e20) {
    w.print(" MI %.255s  %.255s\n", bnd, col);
    const char *v = w.number(u);
    if (w.status == 0) w.print(" UP %.255s  %.255s  %s\n", bnd, col, v);
  } else if (u >= 1e20) {
    const char *v = w.number(l);
    if (w.status == 0) w.print(" LO %.255s  %.255s  %s\n", bnd, col, v);
  } else if (l == u) {
    const char *v = w.number(l);
    if (w.status == 0) w.print(" FX %.255s  %.255s  %s\n", bnd, col, v);
  } else {
    if (l != 0.0) {
      const char *v = w.number(l);
      if (w.status == 0) w.print(" LO %.255s  %.255s  %s\n", bnd, col, v);
    }
    const char *v = w.number(u);
    if (w.status == 0) w.print(" UP %.255s  %.255s  %s\n", bnd, col, v);
  }
}

// The names of one class of a write: the problem's own, or generated ones that the writer frees.
struct mpsnames {
  char **names = nullptr;
  char *store = nullptr;
  int made = 0;
};

// Own names (raising *longest to the longest), or defaults "<prefix>1", "<prefix>2", ... with the
// default-name warning when own is null; nothing for an empty class.
int mps_class_names(localenv *env, char **own, int64_t count, char prefix, const char *word, mpsnames *out,
                    int64_t *longest);
void mps_free_names(localenv *env, mpsnames *n);

// Extra rows written beside the linear ones (indicator constraints, user cuts, lazy constraints):
// row data and a column-wise copy of their entries.
struct mpsextrarows {
  int32_t count = 0;
  const char *sense = nullptr;
  const double *rhs = nullptr;
  mpsnames names;
  int64_t *colbeg = nullptr;  // columns + 1 entries
  int32_t *colrow = nullptr;
  double *colval = nullptr;
};

// What the special sections of one write need: set, indicator, cut and lazy-constraint names and
// copies. Filled by mps_special_prepare, released by mps_special_free on every path.
struct mpsspecial {
  const lpproblem *lp = nullptr;
  int32_t ncols = 0;
  int32_t nsos = 0;
  mpsnames sosnames;
  bool indsection = false;  // the problem has a general-constraint store
  mpsextrarows ind, cuts, lazy;
  int32_t npwl = 0;
  mpsnames pwlnames;
  char *indsense = nullptr;  // row form of the indicators' linear parts, built for the copy
  double *indrhs = nullptr;
};

// Takes the names of the classes (raising *width) and builds the column-wise copies. 1001 on
// memory; 1200 when a stored row or set names a column the problem no longer has; 1811 for an
// indicator table without a general-constraint store.
int mps_special_prepare(localenv *env, lpproblem *lp, int generic, mpsspecial *sp, int64_t *width);
void mps_special_free(localenv *env, mpsspecial *sp);
// ROWS lines of the indicator constraints, then the USERCUTS and LAZYCONS sections.
void mps_write_special_rows(mpswriter &w, const mpsspecial &sp);
// The entries of column j in the indicator constraints, user cuts and lazy constraints, each a run.
void mps_write_special_column(mpswriter &w, const mpsspecial &sp, int32_t j, const char *colname);
// Right-hand sides of the extra rows that are not 0, continuing the section's run.
void mps_write_special_rhs(mpswriter &w, const mpsspecial &sp, entryrun &run, const char *rhsset);
// The SOS, INDICATORS, PWLNAM and PWLCON sections, each under its condition.
int mps_write_special_sections(mpswriter &w, const mpsspecial &sp, char **coln);
