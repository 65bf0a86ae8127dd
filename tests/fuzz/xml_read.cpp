// Fuzz target: any bytes given to the XML front end end in a status, never in a crash; the
// handlers look at every attribute and text the way the document readers do.
#include <cstddef>
#include <cstdint>

#include "core/env/env.h"
#include "core/envlife/envlife.h"
#include "io/stream/stream.h"
#include "io/xml/xmlreader.h"

namespace {

localenv *env = [] {
  int status = 0;
  return env_open_top(&status);
}();

int on_start(xmlreader *r, void *, const char *, const char **attrs) {
  for (int i = 0; attrs != nullptr && attrs[i] != nullptr; i += 2) {
    int32_t ok = 0;
    int64_t iv = 0;
    double dv = 0;
    if (xml_text_to_int(env->alloc, attrs[i + 1], 10, 0, &ok, &iv) != 0) return 1001;
    if (xml_text_to_double(env->alloc, attrs[i + 1], 0, &ok, &dv) != 0) return 1001;
  }
  (void)xmlreader_line(r);
  return 0;
}

int on_end(xmlreader *, void *, const char *name) { return name[0] == '!' ? 1425 : 0; }

int on_text(xmlreader *, void *, const char *text, int length) { return length > 0 && text[0] == '\x01' ? 1235 : 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (env == nullptr) return 0;
  encstream *s = nullptr;
  if (iodev_stream_open(env->alloc, env, nullptr, data, nullptr, nullptr, nullptr, nullptr, nullptr, size, nullptr,
                        IODEV_NO_ENCODING, IODEV_COMP_NONE, &s) != 0)
    return 0;
  xmlhandlers h{nullptr, on_start, on_end, on_text, nullptr, nullptr};
  xmlreader_parse(env->alloc, env, s, &h);
  iodev_stream_close(env->alloc, &s);
  return 0;
}
