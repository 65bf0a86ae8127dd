// XML front end over expat.
#include "io/xml/xmlreader.h"

#include <expat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <string_view>

#include "core/env/env.h"
#include "core/text/chan.h"
#include "core/numtext/numtext.h"
#include "io/stream/stream.h"

struct xmlreader {
  XML_Parser parser;
  int32_t encoding_known;
  encstream *stream;
  int32_t status;
  const char *detected;
  xmlhandlers *handlers;
  localenv *env;
  memallocator *alloc;
};

namespace {

constexpr const char *kPrefix = "zorva:";
constexpr size_t kPrefixLength = 6;

const char *strip_prefix(const char *name) {
  return std::strncmp(name, kPrefix, kPrefixLength) == 0 ? name + kPrefixLength : name;
}

int xml_default_reporter(int64_t line, int status, const char *message, void *data) {
  if (status <= 0) return status;
  auto *env = static_cast<localenv *>(data);
  tickdummyguard quiet(env->ticks);
  chan_printf(env, env->channels[CHAN_ERROR], err_format(env, status), static_cast<long long>(line), message);
  return -status;
}

int xml_plain_reporter(int64_t, int status, const char *, void *) { return status; }

void *xml_malloc(size_t n) { return mem_thread_alloc(n); }
void *xml_realloc(void *p, size_t n) { return mem_thread_realloc(p, n); }
void xml_free(void *p) { mem_thread_free(p); }

void note_status(xmlreader *r, int status) {
  if (status != 0 && r->status == 0) r->status = status;
}

void stop(xmlreader *r) { XML_StopParser(r->parser, XML_FALSE); }

int set_encoding(xmlreader *r, const char *name) {
  if (name == nullptr || name[0] == '\0') name = r->detected;
  // The byte-order mark was consumed with the prologue, so a bare "UTF-16" or "UTF-32" would be
  // taken as big-endian: keep the byte order the first bytes showed.
  if ((strcasecmp(name, "UTF-16") == 0 && std::strncmp(r->detected, "UTF-16", 6) == 0) ||
      (strcasecmp(name, "UTF-32") == 0 && std::strncmp(r->detected, "UTF-32", 6) == 0))
    name = r->detected;
  int st = iodev_set_encoding(r->stream, name);
  note_status(r, st);
  return st;
}

void XMLCALL on_decl(void *data, const XML_Char *version, const XML_Char *encoding, int) {
  auto *r = static_cast<xmlreader *>(data);
  if (version == nullptr || r->encoding_known) return;
  if (set_encoding(r, encoding) != 0) {
    stop(r);
    return;
  }
  r->encoding_known = 1;
}

void XMLCALL on_start(void *data, const XML_Char *name, const XML_Char **attrs) {
  auto *r = static_cast<xmlreader *>(data);
  if (!r->encoding_known) {
    r->encoding_known = 1;
    if (set_encoding(r, nullptr) != 0) {
      stop(r);
      return;
    }
  }
  if (r->handlers->start == nullptr) return;
  int st = r->handlers->start(r, r->handlers->userdata, strip_prefix(name), attrs);
  if (st != 0) {
    note_status(r, st);
    stop(r);
  }
}

void XMLCALL on_end(void *data, const XML_Char *name) {
  auto *r = static_cast<xmlreader *>(data);
  int st = r->handlers->end(r, r->handlers->userdata, name);
  if (st != 0) {
    note_status(r, st);
    stop(r);
  }
}

void XMLCALL on_text(void *data, const XML_Char *text, int length) {
  auto *r = static_cast<xmlreader *>(data);
  int st = r->handlers->text(r, r->handlers->userdata, text, length);
  if (st != 0) {
    note_status(r, st);
    stop(r);
  }
}

// One UTF-8 sequence, decoded as the prologue decoder does.
int XMLCALL utf8_convert(void *, const char *s) {
  auto c = static_cast<unsigned char>(s[0]);
  int n = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
  int v = n == 3 ? c & 0x07 : n == 2 ? c & 0x0F : n == 1 ? c & 0x1F : c;
  for (int k = 1; k <= n; ++k) v = (v << 6) | (static_cast<unsigned char>(s[k]) & 0x3F);
  return v;
}

int XMLCALL on_unknown_encoding(void *data, const XML_Char *name, XML_Encoding *info) {
  auto *r = static_cast<xmlreader *>(data);
  if (set_encoding(r, name) != 0) return XML_STATUS_ERROR;
  for (int b = 0; b < 256; ++b)
    info->map[b] = b < 128 ? b : (b >= 0xC0 && b <= 0xDF) ? -2 : (b >= 0xE0 && b <= 0xEF) ? -3 : (b >= 0xF0 && b <= 0xF7) ? -4 : -1;
  info->data = nullptr;
  info->convert = utf8_convert;
  info->release = nullptr;
  r->encoding_known = 1;
  return XML_STATUS_OK;
}

// The prologue: characters decoded from the first bytes until the document's encoding is known.
struct prologue {
  unsigned char look[4];
  uint32_t pos;
  uint32_t count;
  encstream *stream;
  int ended;
  int kind;  // 0 UTF-8, 1 UTF-16BE, 2 UTF-16LE, 3 UCS-4 BE, 4 UCS-4 LE, 5 UCS-4 2143, 6 UCS-4 3412, 7 EBCDIC

  int byte() {
    if (pos < count) return look[pos++];
    unsigned char b = 0;
    if (iodev_read_items(&b, 1, 1, stream) != 1) return -1;
    return b;
  }
};

// Code page 037 to ASCII for the characters a document prologue can hold.
int ebcdic(int b) {
  static const char *printable =
      // 0x40..0xFF, blanks where the page has no printable ASCII character
      " ...........<(+|&.........!$*);.-/.........,%_>?.........`:#@'=\"";
  if (b == 0x00) return 0;
  if (b == 0x05) return 9;
  if (b == 0x07) return 127;
  if (b >= 0x0B && b <= 0x0D) return b;
  if (b == 0x25) return 10;
  if (b == 0x6A) return '|';
  if (b >= 0x40 && b < 0x80) {
    char c = printable[b - 0x40];
    return c == '.' && b != 0x4B ? -1 : c;
  }
  if (b >= 0x81 && b <= 0x89) return 'a' + (b - 0x81);
  if (b >= 0x91 && b <= 0x99) return 'j' + (b - 0x91);
  if (b >= 0xA2 && b <= 0xA9) return 's' + (b - 0xA2);
  if (b >= 0xC1 && b <= 0xC9) return 'A' + (b - 0xC1);
  if (b >= 0xD1 && b <= 0xD9) return 'J' + (b - 0xD1);
  if (b >= 0xE2 && b <= 0xE9) return 'S' + (b - 0xE2);
  if (b >= 0xF0 && b <= 0xF9) return '0' + (b - 0xF0);
  return -1;
}

int next_char(prologue &p) {
  auto four = [&](int o0, int o1, int o2, int o3) -> int {
    int b[4];
    for (int &x : b)
      if ((x = p.byte()) < 0) return -1;
    long v = (static_cast<long>(b[o0]) << 24) | (b[o1] << 16) | (b[o2] << 8) | b[o3];
    return v > 127 ? -1 : static_cast<int>(v);
  };
  switch (p.kind) {
  case 0: {
    int c = p.byte();
    if (c < 0xC0) return c;
    int n = c >= 0xFC ? 5 : c >= 0xF8 ? 4 : c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : 1;
    int v = c & (0x3F >> n);
    for (int k = 0; k < n; ++k) {
      int d = p.byte();
      if (d < 0) return -1;
      v = (v << 6) | (d & 0x3F);
    }
    return v;
  }
  case 1:
  case 2: {
    int a = p.byte(), b = p.byte();
    if (a < 0 || b < 0) return -1;
    int u = p.kind == 1 ? (a << 8) | b : (b << 8) | a;
    if (u < 0xD800) return u;
    int c = p.byte(), d = p.byte();
    if (c < 0 || d < 0) return -1;
    int low = p.kind == 1 ? (c << 8) | d : (d << 8) | c;
    return u * 1024 + low - 56613888;
  }
  case 3:
    return four(0, 1, 2, 3);
  case 4:
    return four(3, 2, 1, 0);
  case 5:
    return four(1, 0, 3, 2);
  case 6:
    return four(2, 3, 0, 1);
  default: {
    int b = p.byte();
    return b < 0 ? -1 : ebcdic(b);
  }
  }
}

void choose_decoder(prologue &p, const char **detected) {
  const unsigned char *b = p.look;
  auto is = [&](int a, int c, int d, int e) { return b[0] == a && b[1] == c && b[2] == d && b[3] == e; };
  struct choice {
    const char *name;
    int kind;
    uint32_t skip;
  } c{"UTF-8", 0, 0};
  if (is(0, 0, 0xFE, 0xFF)) c = {"UTF-32BE", 3, 4};
  else if (is(0xFF, 0xFE, 0, 0)) c = {"UTF-32LE", 4, 4};
  else if (is(0, 0, 0xFF, 0xFE)) c = {"UNKNON", 5, 4};
  else if (is(0xFE, 0xFF, 0, 0)) c = {"UNKNON", 6, 4};
  else if ((b[0] == 0xFE || b[0] == 0xFF) && b[1] == 0xFF) c = {"UTF-16BE", 1, 2};
  else if (b[0] == 0xFF && (b[1] == 0xFE || b[1] == 0xFF)) c = {"UTF-16LE", 2, 2};
  else if ((b[0] & 0xEF) == 0xEF && (b[1] & 0xBB) == 0xBB && (b[2] & 0xBF) == 0xBF) c = {"UTF-8", 0, 3};
  else if (is(0, 0, 0, 0x3C)) c = {"UTF-32BE", 3, 0};
  else if (is(0, 0, 0x3C, 0)) c = {"UNKNON", 5, 0};
  else if (is(0, 0x3C, 0, 0)) c = {"UNKNON", 6, 0};
  else if (is(0x3C, 0, 0, 0)) c = {"UTF-32LE", 4, 0};
  else if (is(0, 0x3C, 0, 0x3F)) c = {"UTF-16BE", 1, 0};
  else if (is(0x3C, 0, 0x3F, 0)) c = {"UTF-16LE", 2, 0};
  else if (is(0x3C, 0x3F, 0x78, 0x6D)) c = {"UTF-8", 0, 0};
  else if (is(0x4C, 0x6F, 0xA7, 0x94)) c = {"UNKNON", 7, 0};
  p.kind = c.kind;
  p.pos = c.skip;
  *detected = c.name;
}

// A code point as UTF-8: the parser reads UTF-8, so each prologue character goes in whole.
int utf8_encode(int cp, char *out) {
  if (cp < 0x80) {
    out[0] = static_cast<char>(cp);
    return 1;
  }
  if (cp < 0x800) {
    out[0] = static_cast<char>(0xC0 | (cp >> 6));
    out[1] = static_cast<char>(0x80 | (cp & 0x3F));
    return 2;
  }
  if (cp < 0x10000) {
    out[0] = static_cast<char>(0xE0 | (cp >> 12));
    out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (cp & 0x3F));
    return 3;
  }
  if (cp > 0x10FFFF) cp = 0xFFFD;
  out[0] = static_cast<char>(0xF0 | (cp >> 18));
  out[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
  out[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
  out[3] = static_cast<char>(0x80 | (cp & 0x3F));
  return 4;
}

int run_parse(xmlreader &r) {
  XML_Parser parser = r.parser;
  unsigned char first[4];
  if (iodev_read_items(first, 1, 4, r.stream) != 4) return ZRVERR_FILE_IO;
  prologue p{};
  std::memcpy(p.look, first, 4);
  p.count = 4;
  p.stream = r.stream;
  choose_decoder(p, &r.detected);
  bool parse_error = false;
  while (!r.encoding_known) {
    int c = next_char(p);
    enum XML_Status st;
    if (c < 0) {
      p.ended = 1;
      st = XML_Parse(parser, "", 0, XML_TRUE);
    } else {
      char buf[4];
      int n = utf8_encode(c, buf);
      st = XML_Parse(parser, buf, n, XML_FALSE);
    }
    if (st != XML_STATUS_OK) {
      parse_error = true;
      break;
    }
    if (p.ended) {
      if (r.encoding_known) return r.status;
      parse_error = !r.encoding_known;
      if (!parse_error) return r.status;
      break;
    }
  }
  if (!parse_error && p.ended) return r.status;
  // Look-ahead bytes the prologue did not need belong to the document too.
  while (!parse_error && p.pos < p.count) {
    int c = next_char(p);
    if (c < 0) break;
    char buf[4];
    if (XML_Parse(parser, buf, utf8_encode(c, buf), XML_FALSE) != XML_STATUS_OK) parse_error = true;
  }
  while (!parse_error) {
    void *buf = XML_GetBuffer(parser, 4096);
    if (buf == nullptr) return ZRVERR_NO_MEMORY;
    uint64_t n = 0;
    int st = iodev_read_until(static_cast<char *>(buf), 4096, &n, r.stream, -1);
    if (st != 0) return st;
    if (XML_ParseBuffer(parser, static_cast<int>(n), n == 0 ? XML_TRUE : XML_FALSE) != XML_STATUS_OK) {
      parse_error = true;
      break;
    }
    if (n == 0) return 0;
  }
  int64_t line = static_cast<int64_t>(XML_GetCurrentLineNumber(parser));
  if (r.env != nullptr) return r.handlers->reporter(line, ZRVERR_XML_PARSE, "parse error", r.handlers->reporterdata);
  return ZRVERR_XML_PARSE;
}

} // namespace

int xmlreader_parse(memallocator *a, localenv *env, encstream *s, xmlhandlers *h) {
  auto saved_reporter = h->reporter;
  void *saved_data = h->reporterdata;
  if (h->reporter == nullptr) {
    if (env != nullptr) {
      h->reporter = xml_default_reporter;
      h->reporterdata = env;
    } else {
      h->reporter = xml_plain_reporter;
    }
  }
  int status = 0;
  for (const XML_Feature *f = XML_GetFeatureList(); f != nullptr && f->feature != XML_FEATURE_END; ++f)
    if (f->feature == XML_FEATURE_SIZEOF_XML_CHAR && f->value != 1) status = ZRVERR_BAD_ARGUMENT;
  if (status == 0) {
    memallocator *previous = tls_allocator_swap(a);
    XML_Memory_Handling_Suite suite{xml_malloc, xml_realloc, xml_free};
    XML_Parser parser = XML_ParserCreate_MM("UTF-8", &suite, nullptr);
    if (parser == nullptr) {
      status = ZRVERR_NO_MEMORY;
    } else {
      xmlreader r{parser, 0, s, 0, "UTF-8", h, env, a};
      XML_SetUserData(parser, &r);
      // External entities are never loaded.
      XML_SetParamEntityParsing(parser, XML_PARAM_ENTITY_PARSING_NEVER);
      XML_SetUnknownEncodingHandler(parser, on_unknown_encoding, &r);
      XML_SetXmlDeclHandler(parser, on_decl);
      XML_SetStartElementHandler(parser, on_start);
      if (h->end != nullptr) XML_SetEndElementHandler(parser, on_end);
      if (h->text != nullptr) XML_SetCharacterDataHandler(parser, on_text);
      status = run_parse(r);
      if (r.status != 0) status = r.status;
      XML_ParserFree(parser);
    }
    tls_allocator_restore(previous);
  }
  h->reporter = saved_reporter;
  h->reporterdata = saved_data;
  return status;
}

int64_t xmlreader_line(xmlreader *r) { return static_cast<int64_t>(XML_GetCurrentLineNumber(r->parser)); }

int32_t xml_keyword_lookup(const char *name, const xmlkeyword *table) {
  const char *n = strip_prefix(name);
  const xmlkeyword *k = table;
  for (; k->name != nullptr; ++k)
    if (std::strcmp(k->name, n) == 0) return k->code;
  return k->code;
}

const char *xml_attr_value(const char *name, const char *def, const char **attrs) {
  for (int i = 0; attrs != nullptr && attrs[i] != nullptr; i += 2)
    if (std::strcmp(attrs[i], name) == 0) return attrs[i + 1];
  return def;
}

char *xml_text_expand(memallocator *a, const char *text, int32_t) {
  size_t cap = std::strlen(text) + 1;
  size_t len = 0;
  char *out = static_cast<char *>(mem_alloc(a, cap));
  if (out == nullptr) return nullptr;
  auto put = [&](const char *p, size_t n) -> bool {
    while (len + n + 1 > cap) {
      if (cap > (UINT64_MAX - 17) / 2) return false;
      char *grown = static_cast<char *>(mem_realloc(a, out, cap * 2));
      if (grown == nullptr) return false;
      out = grown;
      cap *= 2;
    }
    std::memcpy(out + len, p, n);
    len += n;
    return true;
  };
  bool ok = true;
  bool dollar = false;
  const char *ref = nullptr;
  for (const char *p = text; *p && ok; ++p) {
    if (ref != nullptr) {
      if (*p != ')') continue;
      std::string_view name(ref, static_cast<size_t>(p - ref));
      char key[1024];
      size_t n = name.size() < sizeof key - 1 ? name.size() : sizeof key - 1;
      std::memcpy(key, name.data(), n);
      key[n] = '\0';
      const char *value = std::getenv(key);
      if (value != nullptr && value[0] != '\0') ok = put(value, std::strlen(value));
      ref = nullptr;
      continue;
    }
    if (dollar) {
      dollar = false;
      if (*p == '$') {
        ok = put("$", 1);
        continue;
      }
      if (*p == '(') {
        ref = p + 1;
        continue;
      }
      ok = put("$", 1);
    }
    if (*p == '$') {
      dollar = true;
      continue;
    }
    ok = put(p, 1);
  }
  if (ok && dollar) ok = put("$", 1);
  if (ok && ref != nullptr) ok = put("$(", 2) && put(ref, std::strlen(ref));
  if (!ok) {
    mem_free(a, &out);
    return nullptr;
  }
  out[len] = '\0';
  return out;
}

int xml_text_to_int(memallocator *a, const char *text, int32_t base, int32_t expand, int32_t *ok, int64_t *value) {
  char *copy = expand ? xml_text_expand(a, text, 0) : nullptr;
  if (expand && copy == nullptr) {
    *ok = 0;
    return ZRVERR_NO_MEMORY;
  }
  const char *t = expand ? copy : text;
  char *end = nullptr;
  errno = 0;
  long long v = std::strtoll(t, &end, base);
  *value = v;
  *ok = (errno != ERANGE && end != t && *end == '\0') ? 1 : 0;
  mem_free(a, &copy);
  return 0;
}

int xml_text_to_double(memallocator *a, const char *text, int32_t expand, int32_t *ok, double *value) {
  char *copy = expand ? xml_text_expand(a, text, 0) : nullptr;
  if (expand && copy == nullptr) {
    *ok = 0;
    return ZRVERR_NO_MEMORY;
  }
  const char *t = expand ? copy : text;
  char *end = nullptr;
  int saved = errno;
  errno = 0;
  double v = num_from_text(t, &end);
  *value = v;
  *ok = (errno != ERANGE && end != t && *end == '\0') ? 1 : 0;
  errno = saved;
  mem_free(a, &copy);
  return 0;
}
