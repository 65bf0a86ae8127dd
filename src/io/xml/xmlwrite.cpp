// Tag writers of the library's XML files.
#include "io/xml/xmlwrite.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "core/env/env.h"
#include "io/stream/stream.h"

namespace {

int write_bytes(encstream *s, const char *p, size_t n) {
  if (n == 0) return 0;
  return iodev_write_items(p, 1, n, s) == n ? 0 : ZRVERR_FILE_IO;
}

// Escaped text collected in a small buffer that is written out before it would overflow.
int write_escaped(encstream *s, const char *text) {
  char buf[128];
  size_t used = 0;
  for (const char *p = text != nullptr ? text : ""; *p; ++p) {
    const char *e = xml_escape_char(*p);
    size_t n = e != nullptr ? std::strlen(e) : 1;
    if (used + n >= sizeof buf) {
      if (write_bytes(s, buf, used) != 0) return ZRVERR_FILE_IO;
      used = 0;
    }
    if (e != nullptr)
      std::memcpy(buf + used, e, n);
    else
      buf[used] = *p;
    used += n;
  }
  return write_bytes(s, buf, used);
}

} // namespace

const char *xml_escape_char(char c) {
  switch (c) {
  case '"':
    return "&quot;";
  case '&':
    return "&amp;";
  case '\'':
    return "&apos;";
  case '<':
    return "&lt;";
  case '>':
    return "&gt;";
  default:
    return nullptr;
  }
}

int xml_write_text(encstream *s, const char *text) { return write_bytes(s, text, std::strlen(text)); }

int xml_write_start_tag(localenv *env, encstream *s, int selfclosing, const char *name, int n, const xmlattr *attrs) {
  int st = xml_write_text(s, "<");
  if (st == 0) st = xml_write_text(s, name);
  for (int k = 0; k < n && st == 0; ++k) {
    const xmlattr &a = attrs[k];
    if ((st = xml_write_text(s, " ")) != 0 || (st = xml_write_text(s, a.name)) != 0 || (st = xml_write_text(s, "='")) != 0)
      break;
    char num[128];
    switch (a.kind) {
    case XML_ATTR_TEXT:
      st = write_escaped(s, a.text);
      break;
    case XML_ATTR_INT:
      std::snprintf(num, sizeof num, "%d", static_cast<int>(a.integer));
      st = xml_write_text(s, num);
      break;
    case XML_ATTR_LONG:
      std::snprintf(num, sizeof num, "%lld", static_cast<long long>(a.integer));
      st = xml_write_text(s, num);
      break;
    default:
      st = iodev_write_number_plain(env, s, ".17g", a.real);
      break;
    }
    if (st == 0) st = xml_write_text(s, "'");
  }
  if (st == 0) st = xml_write_text(s, selfclosing ? "/>\n" : ">\n");
  return st;
}

int xml_write_end_tag(localenv *, encstream *s, const char *name) {
  int st = xml_write_text(s, "</");
  if (st == 0) st = xml_write_text(s, name);
  if (st == 0) st = xml_write_text(s, ">\n");
  return st;
}
