// Pieces shared by the LP writer's files.
#pragma once

#include <cstdint>

#include "io/lp/lp.h"

struct localenv;
struct encstream;
struct lpproblem;
struct rowset;

constexpr int LINEBUF_SIZE = 4096;

// One printed block: finished lines go straight to the stream.
struct linebuf {
  localenv *env;
  encstream *stream;
  int64_t indent;
  int64_t length;
  int comment;
  char line[LINEBUF_SIZE];
};

// Numbers written as "?" (not finite) by this thread since the last call; the count restarts.
int64_t lpwrite_take_unreadable();

void linebuf_init(linebuf *b, localenv *env, encstream *s, int64_t indent);
// The place where the next token is written before it is committed.
char *linebuf_end(linebuf *b);
// Commits a token of t bytes written at the end, breaking the line first when it would pass 79.
void linebuf_append(linebuf *b, int64_t t);
void linebuf_put(linebuf *b, const char *token);
void linebuf_finish(linebuf *b);

int lpwrite_copy_name(char *dst, const char *name);
int64_t lpwrite_utf8_length(const char *s);
int lpwrite_label(char *dst, int64_t width, const char *name);
int lpwrite_term(char *dst, double coef, int check, const char *name, int *first, int *status);
int lpwrite_sense_rhs(linebuf *b, char sense, double rhs, int check);

// Label width of a list of names: the longest in UTF-8 characters + 2, at most 32.
int64_t lpwrite_label_width(char *const *names, int32_t count);
// Appends the terms of one expression (columns below ncols; 1200 otherwise); first-term flag in
// and out. The number status of a failing term.
int lpwrite_terms(linebuf *b, int check, const int32_t *ind, const double *val, int64_t count, char *const *colname,
                  int32_t ncols, int *first);

// Sections beyond the linear ones, printed onto the stream with the names as written (colname
// over the structural columns, names over the items of the section). Each returns 0 or an
// unreported status.
int lpwrite_indicator_rows(localenv *env, lpproblem *lp, encstream *s, int check, char *const *colname,
                           char *const *names);
// One cut record (user cuts or lazy constraints) with the row layout.
int lpwrite_cuts(localenv *env, lpproblem *lp, encstream *s, int check, const rowset *cuts, char *const *colname,
                     char *const *names);
// "SOS" and the sets; 3003 when the problem is not a MIP with column types.
int lpwrite_sos(localenv *env, lpproblem *lp, encstream *s, int check, char *const *colname,
                        char *const *names);
// "Pwl" and the piecewise-linear definitions.
int lpwrite_pwl_section(localenv *env, lpproblem *lp, encstream *s, int check, char *const *colname,
                        char *const *names);
// The number text with "-" in front of a negative value; returns the length.
int lpwrite_format_signed(char *out, int check, int *status, double value);
