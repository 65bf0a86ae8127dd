// State shared by the section readers of the MPS reader.
#pragma once

#include <cstdint>

#include "io/mps/mps.h"
#include "io/tok/tok.h"

struct namearray;

struct mpsreadstate {
  localenv *env;
  encstream *stream;
  char *line;  // TOK_LINE_BUFFER bytes: the current significant line
  unsigned char cls[256];
  int64_t lineno;
  int64_t truncations;
  int linestatus;  // status of the last line read (0 or the stream's error)
  int haveline;    // 1 while the buffer holds a line, 0 at the end of input
  char f[6][256];  // field buffers (numbers use the first 26 bytes of theirs)
  int emptyfield;  // an empty numeric field was read as 0

  // Names of the model.
  char probname[256];
  char objname[256];
  char refrow[256];
  char rhsname[256];
  char rngname[256];
  char bndname[256];
  int32_t objsen;
  double objconst;

  // Row table: every row of ROWS, USERCUTS and LAZYCONS in file order.
  namearray *rows;
  int32_t nrows;
  int32_t rowcap;
  char *sense;
  double *rhs;
  double *range;
  int32_t *rowmap;
  int32_t rows_section;  // rows of the ROWS section (after the objective row is removed)
  int32_t uc_first, uc_end, lc_first, lc_end;
  int32_t ranged;

  // Columns and nonzeros.
  namearray *cols;
  int32_t ncols;
  int32_t colcap;
  double *obj;
  double *lb;
  double *ub;
  char *ctype;
  int64_t *matbeg;  // colcap + 1
  int64_t nnz;
  int64_t nzcap;
  int32_t *matind;
  double *matval;

  // Special ordered sets.
  int32_t nsos;
  int32_t soscap;
  char *sostype;
  int64_t *sosbeg;  // soscap + 1
  int64_t nmembers;
  int64_t membercap;
  int32_t *sosind;
  double *soswt;
  namearray *sosnames;

  // Indicators (one entry per row of the row table).
  int32_t *indcol;
  int32_t *indtype;
  int32_t nind;

  int32_t npwl;
  pwlout *pwl;

  rowbuf *usercuts;
  rowbuf *lazycons;
  rowbuf *indicators;

  mpshints hints;
};

// Reads the next significant line into the state; 0 at the end of input or on an error.
int mps_next_line(mpsreadstate *s);
// 1 when the current line is a data line (first byte blank).
inline int mps_is_data(const mpsreadstate *s) { return s->haveline && tok_is_blank(static_cast<unsigned char>(s->line[0])); }
// Case-insensitive: does the current line begin with the keyword?
int mps_is_section(const mpsreadstate *s, const char *keyword);
char mps_upper_char(char c);
// The selected names and senses are printed while the hidden read-messages parameter is on.
bool mps_messages_on(localenv *env);

// Growth of the array groups (1012 when they cannot grow, 1001 on memory).
int mps_grow_rows(mpsreadstate *s);
int mps_grow_columns(mpsreadstate *s);
int mps_grow_nonzeros(mpsreadstate *s);
int mps_grow_sos(mpsreadstate *s);
int mps_grow_members(mpsreadstate *s, int doubling);

int mps_read_rhs(mpsreadstate *s);
int mps_read_ranges(mpsreadstate *s);
int mps_read_bounds(mpsreadstate *s);
int mps_read_sos(mpsreadstate *s);
int mps_read_indicators(mpsreadstate *s);
int mps_read_pwl(mpsreadstate *s);
// Takes rows [first, end) (or those with selector >= -1) out of the linear rows into a row set.
int mps_extract_rowset(mpsreadstate *s, int32_t first, int32_t end, const int32_t *selector, const int32_t *extra1,
                       const int32_t *extra2, int type, rowbuf **out);
// Default weights 1, 2, 3 ... for every set whose weights are all tiny.
void mps_sos_default_weights(mpsreadstate *s, int warn);

int64_t mps_warn_cap_line(localenv *env, int64_t count, const char *format);
