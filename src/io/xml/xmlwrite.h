// Tag writers of the library's XML files.
#pragma once

#include <cstdint>

struct localenv;
struct encstream;

// Attribute value kinds.
constexpr int XML_ATTR_TEXT = 0;    // escaped; null gives an empty value
constexpr int XML_ATTR_INT = 1;     // int32_t, "%d"
constexpr int XML_ATTR_LONG = 2;    // int64_t, "%lld"
constexpr int XML_ATTR_DOUBLE = 3;  // 17 significant digits

struct xmlattr {
  int kind;
  const char *name;
  const char *text;
  int64_t integer;
  double real;
};

// "<name attr='v' ...>\n" or, self-closing, "<name .../>\n". 0, 1426 or the number writer's status.
int xml_write_start_tag(localenv *env, encstream *s, int selfclosing, const char *name, int n, const xmlattr *attrs);
int xml_write_end_tag(localenv *env, encstream *s, const char *name);
// Entity of one of the five escaped characters, else null.
const char *xml_escape_char(char c);
// Writes raw bytes; 1426 when the write comes up short.
int xml_write_text(encstream *s, const char *text);
