// Number text: correctly rounded conversion between decimal (or hexadecimal) text and doubles,
// independent of the C library's locale and of the processor's rounding mode, and the
// formatters that the text writers build their numbers with.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

// Decimal-point position given for an infinity ("Infinity") or a NaN ("NaN").
constexpr int NUM_POS_NONFINITE = 9999;
// Buffer that the formatters hand to num_to_digits.
constexpr size_t NUM_DIGITS_BUFSIZE = 16383;
// Own buffer of num_fprint_spec (terminating NUL included).
constexpr size_t NUM_FPRINT_BUFSIZE = 416;

// The double nearest to the number at the start of the text: optional white space and sign, then
// a decimal number with optional exponent, a hexadecimal one (0x..., optional binary exponent p),
// inf, infinity or nan, nan(hex digits) in any case. *end receives the first character not
// consumed, or the text itself when there is no number (the result is then 0). Overflow gives
// +-infinity and an underflow to zero or to a subnormal gives that value, both with errno ERANGE;
// otherwise errno is left as it was.
double num_from_text(const char *text, char **end);
// Stores the value (0 without a number); 1 when at least one character was consumed.
int num_read_double(const char *text, double *out);

// The value as a digit string (no leading or trailing zeros) with a decimal-point position: the
// value is 0.d1d2... x 10^position. Modes: 0 and 1 shortest round trip; 2 and 4 max(1, ndigits)
// significant digits; 3 and 5 rounded at ndigits places after the point (ndigits may be 0 or
// negative; a value that rounds to zero gives the empty string with position -ndigits). Zero gives
// "0" at position 1; non-finite values "Infinity" or "NaN" at NUM_POS_NONFINITE. *sign is the sign
// bit. Ties round to even. Returns buf, or null when the buffer is too short.
char *num_to_digits(double value, int mode, int ndigits, int *decpt, int *sign, char **rve, char *buf,
                    size_t buflen);
// The same into a block of the process heap, released with num_digits_free.
char *num_to_digits_alloc(double value, int mode, int ndigits, int *decpt, int *sign, char **rve);
void num_digits_free(char *digits);

// The two conversion locks (0: block cache, 1: power table). This implementation keeps no shared
// caches, but callers may still use them to serialise their own work.
void num_lock(int n);
void num_unlock(int n);
void num_locks_init();
void num_locks_free();

void errno_set(int value);
int errno_get();

// Configurable formatter of the model writers (see the arguments' names). Never bounds its output:
// the buffer must hold the longest text the request can produce. 0, or 1650 for a non-finite value
// when report is set.
int num_format(char *out, int fraction_mode, int exp_fill, int exp_letter, int short_exp, int left_justify,
               double value, uint32_t width, int digits, int plain_max, int plain_min, int write_minus,
               int question_mark, int report, int *length);
// Formats by a compact format descriptor without percent sign ("-.17g", "23.15e", ".2f", "g"):
// 0, 1650 (non-finite with report), or -1 for a conversion character other than e E f g G (then
// nothing is written and no length stored).
int num_format_spec(char *out, const char *spec, int report, int *length, double value);
// Formats and writes to the stream; returns the text length, 0 for an invalid descriptor, or
// 1426 on a write error. *status receives 0, 1650 or -1.
int num_fprint_spec(FILE *stream, const char *spec, int report, int *status, double value);
