// Field tokenizers shared by the line-oriented readers and writers: the character-class table,
// the line reader, fixed-size field readers, number conversion with line-numbered errors, sorted
// name lookup, Shell sorts and the writers' fixed-width name columns.
#pragma once

#include <cstdint>

struct localenv;
struct encstream;
struct tickcounter;
struct lpproblem;

// Character classes.
constexpr unsigned char CC_EXPONENT = 0x01;  // e E d D
constexpr unsigned char CC_DIGIT = 0x02;
constexpr unsigned char CC_COMMENT = 0x04;  // control bytes other than blanks, and '*'
constexpr unsigned char CC_FIELD = 0x08;    // printable ASCII and every byte from 0x80 up
constexpr unsigned char CC_SENSE = 0x10;    // E L G N in either case

// A line holds at most this many bytes, newline included; the buffer has one more for the end.
constexpr int TOK_LINE_LIMIT = 40039;
constexpr int TOK_LINE_BUFFER = 40040;
// Field sizes (bytes kept; buffers need one more).
constexpr int TOK_TYPE_FIELD = 2;
constexpr int TOK_NAME_FIELD = 255;
constexpr int TOK_NUMBER_FIELD = 25;
// Warnings of one kind printed before they are only counted.
constexpr int TOK_WARNING_CAP = 20;

void tok_class_table(unsigned char *table);

// Blank test shared by all readers: bytes 9-13 and 32; nothing from 128 up.
inline bool tok_is_blank(unsigned char c) { return c == ' ' || (c >= 9 && c <= 13); }
inline const char *tok_skip_blanks(const char *p) {
  while (tok_is_blank(static_cast<unsigned char>(*p))) ++p;
  return p;
}

// Reads the next significant line (comments and blank lines are skipped but counted). 1 with the
// line in the buffer, 0 at the end of input or on an error (then *status holds it).
int tok_read_line(localenv *env, encstream *stream, char *buffer, const unsigned char *cls, int64_t *lineno,
                  int *status);

// Skips blanks; a sense letter there is stored upper-cased and *rest points after it (1), else 0.
int tok_sense_letter(const char *text, const unsigned char *cls, char *letter, const char **rest);

// Field readers: skip blanks, copy the field (cut at the size with a capped warning) and return
// the position after it.
const char *tok_field2(localenv *env, const char *text, char *buffer, const unsigned char *cls, int64_t lineno,
                       int64_t *truncations);
const char *tok_name(localenv *env, const char *text, char *buffer, const unsigned char *cls, int64_t lineno,
                     int64_t *truncations);
const char *tok_number_field(localenv *env, const char *text, char *buffer, const unsigned char *cls,
                             int64_t lineno, int64_t *truncations);

// Number conversion: 0, or -1434/-1435 after printing the error.
int tok_parse_double(localenv *env, const char *text, const unsigned char *cls, int64_t lineno, double *value);
int tok_parse_int(localenv *env, const char *text, const unsigned char *cls, int64_t lineno, int allow_real,
                  int32_t *value);
int tok_parse_long(localenv *env, const char *text, const unsigned char *cls, int64_t lineno, int allow_real,
                   int64_t *value);

// Lookup through a sorted index, with a cursor that makes lookups in index order cost one
// comparison each. The cursor only speeds the search up; results never depend on it. The
// environment keeps one cursor per width: lookups through one environment run on one thread at a
// time, and its ticks depend on its own lookups only.
int32_t tok_find_sorted(localenv *env, char *const *names, const char *name, const int32_t *index, int32_t count);
int64_t tok_find_sorted_long(localenv *env, char *const *names, const char *name, const int64_t *index,
                             int64_t count);

// Shell sorts with the halving gap sequence.
void tok_sort_names(int32_t count, char *const *names, int32_t *index, tickcounter *ticks);
void tok_sort_names_long(int64_t count, char *const *names, int64_t *index, tickcounter *ticks);
void tok_sort_int_double(int64_t count, int32_t *keys, double *values, tickcounter *ticks);

// Writers' name columns.
char *tok_pad_field(const char *name, int width, char *buffer, tickcounter *ticks);
int tok_name_width(int64_t count, char *const *names, tickcounter *ticks);
void tok_name_widths(localenv *env, lpproblem *lp, int *colwidth, int *rowwidth);

// Makes the indicator columns binary, with capped warnings.
int tok_check_indicator_bounds(localenv *env, char *const *colnames, const int32_t *indcols, int64_t count,
                               char *ctype, double *ub, double *lb);

// Prints a reader error of the codes that take a line and a name (1448, 1449) or a line only
// (1454-1456, 1458, 1459); returns the code negated.
int tok_report(localenv *env, int code, const char *name, int64_t lineno);

// Prints an error of the table through the error channel, filled with the arguments, without
// charging deterministic time; returns the code negated.
int tok_error(localenv *env, int code, ...);
// Prints a warning on the warning channel without charging deterministic time.
void tok_warning(localenv *env, const char *format, ...) __attribute__((format(printf, 2, 3)));
// Prints on the results channel without charging deterministic time.
void tok_results(localenv *env, const char *format, ...) __attribute__((format(printf, 2, 3)));
