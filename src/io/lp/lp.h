// LP model files: the line-oriented reader (plain arrays handed to the read front end), the
// piecewise-linear record both LP readers fill, and the LP writers (own, generic and annotated names).
#pragma once

#include <cstdint>

#include "io/tok/modelparts.h"

struct localenv;
struct encstream;
struct iodevice;
struct namearray;
struct rowbuf;
struct lpproblem;
struct qconstrlist;
struct msgchannel;

// Finished piecewise-linear definitions of a read.
struct pwlrec {
  int32_t count;
  int32_t cap;
  int64_t npoints;
  int64_t pointcap;
  int32_t *ycol;
  int32_t *xcol;
  double *preslope;
  double *postslope;
  int64_t *start;  // cap + 1 entries
  double *px;
  double *py;
  namearray *names;
};

pwlrec *pwlrec_create(localenv *env, int32_t defs, int64_t points, int *status);
void pwlrec_free(localenv *env, pwlrec **rp);
int pwlrec_grow(localenv *env, pwlrec *r);
int pwlrec_grow_points(localenv *env, pwlrec *r);
// Builds one pwlout per definition; names longer than a field are cut at a character start.
// Everything made so far is freed on failure.
int pwlrec_export(localenv *env, pwlrec *r, const namearray *colnames, int32_t *count, pwlout **out);

// Parts of a model a caller asks for; what is not asked for is dropped (with a warning for types
// and quadratic data).
constexpr int LPREAD_TYPES = 1;
constexpr int LPREAD_SOS = 2;
constexpr int LPREAD_QOBJ = 4;
constexpr int LPREAD_QCONS = 8;
constexpr int LPREAD_CUTS = 16;       // user cuts and lazy constraints
constexpr int LPREAD_INDICATORS = 32;
constexpr int LPREAD_ALL = 63;

// Everything a read hands over; every array is owned by the caller afterwards. Column types are
// kept only when they were asked for.
struct lpmodel : readmodel {
  char objname[256];
  char rhsname[256];

  // Quadratic objective (1/2 x'Qx), symmetric, per column.
  int64_t qnz;
  int64_t *qbeg;  // colcap + 1 entries
  int32_t *qcnt;
  int32_t *qind;
  double *qval;

  qconstrlist *qcons;
  namearray *qconnames;
};

// Room asked for beyond what the file needs, and the capacities handed out.
using lphints = modelhints;

// Reads one LP file from the stream (the default reader). `filename` is used in messages only
// (null: "<stdin>"). 0, or a failure with every array freed (negative when already printed).
int lpread_problem(localenv *env, const char *filename, encstream *stream, int want, lpmodel *out,
                   lphints *hints);
// Interactive entry: the problem typed line by line on the stream, with the prompts on the given
// channel; a rejected line is undone and asked for again ("Please reenter last line:").
int lpread_interactive(localenv *env, msgchannel *prompt, encstream *stream, int want, lpmodel *out,
                       lphints *hints);
// The reader chosen by hidden parameter 1152: the line-oriented one, or the grammar reader.
int lpread_any(localenv *env, const char *filename, encstream *stream, int want, lpmodel *out, lphints *hints);
// Grammar-based reader over the same results.
int lpgram_read(localenv *env, encstream *stream, int want, lpmodel *out);
void lpmodel_free(localenv *env, lpmodel *m);
// Loads a read model into the problem, which takes its arrays over (the record's array pointers
// are cleared): data, objective constant and name, column types (kept when the model has sets,
// indicators or cuts), sets, cuts, indicator and piecewise-linear constraints. Quadratic parts
// have no store yet: 1811 before anything is taken.
int lpread_load_model(localenv *env, lpproblem *lp, lpmodel *m);
// Reads an LP stream into the problem with the reader chosen by hidden parameter 1152.
int lpread_read_problem(localenv *env, lpproblem *lp, const char *filename, encstream *stream);
void lpread_qcons_free(localenv *env, qconstrlist **list);

// What the add-constraints reader hands over, in the problem's own column numbering (new columns
// follow the problem's), with the special parts read. Every array belongs to the caller
// (lpaddmodel_free).
struct lpaddmodel : modelparts {
  int32_t newcols;
  char **colname;  // names of the new columns only
  char *colnamestore;
  int32_t nrows;
  int64_t nnz;
  double *rhs;
  char *sense;
  int64_t *rowbeg;  // nrows + 1 entries
  int32_t *rowind;
  double *rowval;
  char **rowname;
  char *rownamestore;
  int64_t nbounds;
  int32_t *boundcol;
  char *boundkind;  // 'L', 'U', 'B'
  double *boundval;
  int32_t ntypes;
  int32_t *typecol;
  char *typekind;   // 'I' integer section, 'B' binary, 'G' general, 'S' semi-continuous
  qconstrlist *qcons;
  namearray *qconnames;
};

// Reads constraints, bounds and declarations in LP syntax for addition to the problem, from the
// stream when one is given (interactive entry when a prompt channel is given too), else from the
// named file. The problem's data are not changed. The status is reported before it is returned.
// `want_indicators` 0 drops indicators read.
int lpread_addcons(localenv *env, msgchannel *prompt, lpproblem *lp, const char *filename, encstream *stream,
                   int want_indicators, lpaddmodel *out);
void lpaddmodel_free(localenv *env, lpaddmodel *m);

// ---------------------------------------------------------------------------------------------
// Writers. Name modes: 0 own names (LP), 1 generic names (RLP), 2 annotated generic names (ALP).
constexpr int LPWRITE_OWN = 0;
constexpr int LPWRITE_GENERIC = 1;
constexpr int LPWRITE_ANNOTATED = 2;

// Writes the problem on an open stream (the caller closes it). 0, or a status (negative when
// already reported); "End" is written whenever the header is.
int lpfile_write_stream(localenv *env, lpproblem *lp, encstream *stream, int mode);
// Named-file and device entries: open the stream (compression by the name's suffix), write,
// close. An unwritable path prints 1422 and answers -1422.
int lpfile_write(localenv *env, lpproblem *lp, const char *filename);
int lpfile_write_dev(localenv *env, lpproblem *lp, const char *filename, iodevice *device);
int lpfile_rewrite(localenv *env, lpproblem *lp, const char *filename);
int lpfile_rewrite_dev(localenv *env, lpproblem *lp, const char *filename, iodevice *device);
int lpfile_write_annotated(localenv *env, lpproblem *lp, const char *filename);
int lpfile_write_annotated_dev(localenv *env, lpproblem *lp, const char *filename, iodevice *device);

// The conflict writer's entries: with `conflict` set the last row, the sum of the conflict's
// equality rows, is written as comment lines after its own comment.
int lpfile_write_conflict(localenv *env, lpproblem *lp, const char *filename, int conflict);
int lpfile_write_conflict_dev(localenv *env, lpproblem *lp, const char *filename, iodevice *device, int conflict);

// The writers' number text: at most 15 significant digits, plain for decimal-point positions -5
// to 15, else exponent form (1e+15, 2.5e-7); "?" for a non-finite value (1650 when check is set).
// Writes the magnitude only; returns the length. `out` needs 32 bytes.
int lpwrite_format_number(char *out, int check, int *status, double value);
