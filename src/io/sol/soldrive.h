// The expat loop shared by the solution and MIP-start readers: raw pieces of the file go to a
// parser that recognises the document's encoding itself.
#pragma once

#include <expat.h>

#include <cstdint>

struct localenv;
struct encstream;

// Reads the stream in 10000-byte pieces through a parser whose handlers receive the parser as
// their first argument (the state is its user data). Stops after a piece once *handler_status is
// non-zero. Malformed XML prints error 1425 with the line and the parser's message and gives
// -1425; a device error gives its status.
int solxml_drive(localenv *env, encstream *s, void *state, XML_StartElementHandler start, XML_EndElementHandler end,
                 const int *handler_status);

// Prints "%lld warnings not printed." for the warnings beyond the printed ones.
void solxml_warnings_tail(localenv *env, int64_t warnings);

// A number attribute with the file readers' messages (-1434, -1435 after the report). Values the
// readers' conversion takes as zero for their tiny exponent are taken exactly, so a written value
// of any magnitude reads back bit for bit.
int solxml_number(localenv *env, const char *text, const unsigned char *cls, int64_t line, double *value);

// The value of an attribute, or null.
const char *solxml_attr(const char **attrs, const char *name);
