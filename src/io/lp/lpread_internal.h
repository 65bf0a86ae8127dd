// State shared by the pieces of the line-oriented LP reader.
#pragma once

#include <cstdint>

#include "core/env/env.h"
#include "core/env/memory.h"
#include "io/lp/lp.h"

struct namearray;
struct rowbuf;
struct qconstrlist;
struct msgchannel;

// Character classes of the reader.
constexpr uint32_t LC_NAMESTART = 0x001;
constexpr uint32_t LC_SENSE = 0x002;
constexpr uint32_t LC_NUMBER = 0x004;
constexpr uint32_t LC_EXPONENT = 0x008;
constexpr uint32_t LC_VALID = 0x010;
constexpr uint32_t LC_EOL = 0x020;
constexpr uint32_t LC_DIGIT = 0x040;
constexpr uint32_t LC_SIGN = 0x080;
constexpr uint32_t LC_BLANK = 0x100;
constexpr uint32_t LC_NAMEEND = 0x200;
constexpr uint32_t LC_QOP = 0x400;
constexpr uint32_t LC_ARROW = 0x800;

// Keyword codes of lpread_next_line.
enum : int {
  LPK_MIN = 1,
  LPK_MAX = 2,
  LPK_BOUNDS = 4,
  LPK_SOS = 5,
  LPK_PWL = 6,
  LPK_END = 16,
  LPK_DATA = 17,
  LPK_EOF = 18,
  LPK_ERROR = 19,
  LPK_ST = 32,
  LPK_USERCUTS = 33,
  LPK_LAZY = 34,
  LPK_INTEGER = 65,
  LPK_BINARY = 66,
  LPK_GENERAL = 67,
  LPK_SEMI = 68,
};
inline bool lpk_is_type(int code) { return code >= LPK_INTEGER && code <= LPK_SEMI; }

constexpr int LP_HALF = 40040;              // current line, then the carry area
constexpr int LP_LINEBUF = 2 * LP_HALF;
constexpr const char *LP_PLACEHOLDER = "***********";

// Growable list of quadratic terms of one bracket expression.
struct lpqterms {
  int32_t *first;
  int32_t *second;
  double *value;
  int64_t count;
  int64_t cap;
};

// Row parser states.
enum : int {
  RS_START = 0,
  RS_SIGN = 2,
  RS_COEF = 3,
  RS_TERM = 4,
  RS_SENSE = 5,
  RS_DONE = 6,
  RS_ERROR = 7,
  RS_SENSESIGN = 9,
  RS_LABEL = 10,
  RS_ARROW = 11,
};

struct lpreader {
  localenv *env;
  msgchannel *prompt;  // interactive entry: where prompts go
  int interactive;
  char condname[256];  // name of an indicator condition moved on the current line
  int condmoved;
  encstream *stream;
  const char *filename;
  char *line;  // LP_LINEBUF bytes
  uint32_t cls[256];
  int64_t lineno;
  int status;
  int64_t namewarnings;  // bounds, type and SOS sections
  int64_t truncations;

  namearray *cols;
  int32_t objcols;  // columns when the objective ended
  char objname[256];
  int haveobjname;

  // Row parser state carried across lines.
  int rstate;
  int qstate;
  char psign;          // pending sign
  char osign;          // sign before the open bracket
  double pcoef;        // pending coefficient
  int64_t pline;       // line on which the pending sign or sense was read
  int arrow;           // 0 none, 1 "->", 2 "<-", 3 "<->"
  int32_t qfirst;      // first variable of the open quadratic term
  char psense;
  int objective;       // parsing the objective
  int32_t rowcols;     // column count when the open row started
  int32_t headrow;     // row of `rows` just completed, the only one an arrow may take as condition; -1 none
  rowbuf *target;      // rows go here
  int brackets;        // brackets and arrows allowed

  rowbuf *rows;
  rowbuf *cuts;
  rowbuf *lazy;
  rowbuf *ind;
  lpqterms *qobj;
  lpqterms *qrow;
  qconstrlist *qcons;
  int32_t qconcap;
  namearray *qnames;
  int section;         // constraint section in force (32, 33, 34)

  // Bound entries.
  int64_t nbounds, boundcap;
  int32_t *bcol;
  char *bkind;
  double *bval;
  // Type declarations.
  int32_t ntypes, typecap;
  int32_t *tcol;
  char *tkind;
  // SOS.
  int32_t nsos, soscap;
  char *sostype;
  int64_t *sosbeg;
  namearray *sosnames;
  int64_t nmembers, membercap;
  int32_t *sosind;
  double *soswt;
  // Piecewise-linear definitions.
  pwlrec *pwl;
};

// Line input.
void lpread_char_classes(uint32_t *cls);
int lpread_next_line(lpreader *r, int state, int keepblanks);
// Numbers and names.
int lpread_number(lpreader *r, const char *text, double *value);
// Length of the number run at text (expression rule: a final exponent letter followed by more
// text is left out; rhs rule: a sign not after an exponent letter ends the run).
int lpread_number_run(const lpreader *r, const char *text, int rhs);
// Reads a variable name at text; creates the column when `create`. Returns bytes used (0 on error,
// r->status set); *col gets the column or -1.
int lpread_name(lpreader *r, const char *text, int create, int32_t *col);
// Copies a name of at most 255 bytes cut at a character start; returns the bytes of text it spans
// (up to the next name-ending byte). *cut tells whether the name was longer.
int lpread_copy_name(const lpreader *r, const char *text, char *buf, int *cut);
bool lpread_is_exponent_name(const char *name);
int lpread_error(lpreader *r, int code, ...);
void lpread_warn(lpreader *r, const char *format, ...) __attribute__((format(printf, 2, 3)));
void lpread_name_warning(lpreader *r, const char *name, int numberstart);

// Rows and brackets.
int lpread_row_step(lpreader *r, const char *line, int *cursor);
int lpread_qterm_step(lpreader *r, lpqterms *list, const char *line, int *cursor);
int lpread_rows(lpreader *r, int section);
// Runs the row and bracket steps over the current line; 0 or the status.
int lpread_parse_line(lpreader *r, lpqterms *q);
int lpqterms_create(localenv *env, lpqterms **out);
void lpqterms_free(localenv *env, lpqterms **lp);
int lpqterms_add(localenv *env, lpqterms *l, int32_t a, int32_t b, double v);
int lpread_qcon_add(lpreader *r, rowbuf *b, lpqterms *q);

// Interactive entry: what a rejected line is undone to.
struct lpsnapshot {
  int32_t cols;
  rowbuf *target;
  int32_t rows[4];
  int64_t entries[4];
  int32_t names[4];
  int64_t qrow, qobj;
  int32_t qcons, qnames;
  int64_t bounds;
  int32_t types, sos;
  int64_t members;
  double lastweight;  // a weight line may set the weight of the member before it
  int rstate, qstate, arrow, brackets, haveobjname;
  char psign, osign, psense;
  double pcoef;
  int64_t pline;
  int32_t qfirst, rowcols, headrow;
};
void lpread_save(const lpreader *r, lpsnapshot *s);
// Undoes the line's effects, prompts for the line again and clears the status; false for an
// error that cannot be retried (memory), which ends the read.
bool lpread_retry(lpreader *r, const lpsnapshot *s);

// Sections after the rows.
int lpread_bounds(lpreader *r);
int lpread_types(lpreader *r, int section);
int lpread_sos(lpreader *r);
void lpread_sos_default_weights(lpreader *r);
int lpread_pwl(lpreader *r);
int lpread_finish_names(lpreader *r, namearray *names, const char *kind);
// Bounds, type, SOS and PWL sections from the keyword that ended the rows; returns the keyword that
// ends the read, or LPK_ERROR with *status set.
int lpread_after_rows(lpreader *r, int code, int *status);

// Shared by both LP readers: collections of a read, the arrays handed out, release.
int lpread_setup(lpreader *r, lpmodel *out);
int lpread_assemble(lpreader *r, int want, lpmodel *out, lphints *hints);
// Turns the collection's rows (entries contiguous from 0, nz <= 2^31 - 1) into columns where they
// lie: afterwards the index array holds row indices and the value array the values, column by
// column with rows ascending. `fill` holds each column's first place and is advanced. 0, or 1001
// with the collection as it was.
int lpread_rows_to_columns(localenv *env, rowbuf *b, int64_t nz, int64_t *fill);
void lpread_reader_free(lpreader *r);

// A fresh array of n elements (at least one); null and the status on failure.
template <typename T> int lpread_alloc(localenv *env, T **a, int64_t n) {
  *a = nullptr;
  return mem_resize(env->alloc, a, n);
}
// The names from index `first` on, out of the collection: ptrcap pointers (null beyond the
// names) and one store with `extra` spare bytes; *size (when given) is the store's size.
int lpread_export_names(localenv *env, const namearray *a, int32_t first, int32_t ptrcap, int64_t extra,
                        char ***ptrs, char **store, int64_t *size);
