// XML front end: an encoded stream holding an XML document becomes calls of a caller's element and
// text handlers (expat underneath), plus the small helpers that the document readers share.
#pragma once

#include <cstdint>

struct localenv;
struct memallocator;
struct encstream;
struct xmlreader;

struct xmlhandlers {
  void *userdata;
  // Element name with a leading "zorva:" removed; attributes name, value, ..., null.
  int (*start)(xmlreader *r, void *userdata, const char *name, const char **attrs);
  int (*end)(xmlreader *r, void *userdata, const char *name);
  int (*text)(xmlreader *r, void *userdata, const char *text, int length);
  // Its result becomes the status of a failed read.
  int (*reporter)(int64_t line, int status, const char *message, void *reporterdata);
  void *reporterdata;
};

struct xmlkeyword {
  const char *name;
  int32_t code;
};

// Parses the document on a raw stream (opened with "no_encoding"), giving the stream its character
// encoding. 0, a handler's first status, 1001, 1003, 1426, 1235, 1425 or the reporter's result.
int xmlreader_parse(memallocator *a, localenv *env, encstream *s, xmlhandlers *h);
// 1-based line of the parser's position.
int64_t xmlreader_line(xmlreader *r);
// Code of the element (a leading "zorva:" ignored); the closing entry's code when none matches.
int32_t xml_keyword_lookup(const char *name, const xmlkeyword *table);
// Value of the named attribute, else the default.
const char *xml_attr_value(const char *name, const char *def, const char **attrs);
// Whole-text conversions, with $(NAME) references expanded first when asked. *ok is 1 only for a
// non-empty text used completely without a range error. 0 or 1001.
int xml_text_to_int(memallocator *a, const char *text, int32_t base, int32_t expand, int32_t *ok, int64_t *value);
int xml_text_to_double(memallocator *a, const char *text, int32_t expand, int32_t *ok, double *value);
// $(NAME) references replaced by the environment variable's value, "$$" by "$". The text is never
// handed to a shell. Null when memory runs out; the caller frees the copy.
char *xml_text_expand(memallocator *a, const char *text, int32_t flag);
