// Line writers shared by the MPS writer and the dual writer.
#pragma once

#include <cstdarg>

#include "core/env/env.h"
#include "io/mps/mpswrite.h"
#include "io/stream/stream.h"
#include "io/tok/tok.h"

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

  const char *name(int slot, const char *text) { return tok_pad_field(text, width, pad[slot], ticks); }
  const char *number(double v) {
    int st = 0;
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
    if (st != 0 && status == 0) status = 1426;
    return status;
  }
};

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

