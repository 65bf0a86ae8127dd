// Text output: UTF-8 text is repaired (ill-formed sequences dropped) and converted into the
// stream's encoding on the way out; a raw stream writes the bytes as they are.
#include <unicode/ustring.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <cstdio>
#include <cstring>

#include "core/env/env.h"
#include "core/env/memory.h"
#include "core/numtext/numtext.h"
#include "io/stream/envlink.h"
#include "io/stream/stream.h"
#include "zorva.h"
#include "io/stream/convert.h"

namespace {

bool has_high_byte(const char *p, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (static_cast<unsigned char>(p[i]) > 127) return true;
  return false;
}

// Copies the well-formed characters of text into out (room for n + 1 bytes); answers the length.
size_t repair_utf8(const char *text, size_t n, char *out) {
  auto *src = reinterpret_cast<const uint8_t *>(text);
  size_t k = 0;
  int32_t i = 0;
  int32_t len = static_cast<int32_t>(n);
  while (i < len) {
    int32_t start = i;
    UChar32 c;
    U8_NEXT(src, i, len, c);
    if (c < 0) continue;
    std::memcpy(out + k, text + start, static_cast<size_t>(i - start));
    k += static_cast<size_t>(i - start);
  }
  out[k] = '\0';
  return k;
}

// Repaired text as UTF-16 into units (room for n + 1 units); answers the unit count.
int32_t repair_to_utf16(const char *text, size_t n, UChar *units) {
  auto *src = reinterpret_cast<const uint8_t *>(text);
  int32_t i = 0, k = 0;
  int32_t len = static_cast<int32_t>(n);
  while (i < len) {
    UChar32 c;
    U8_NEXT(src, i, len, c);
    if (c < 0) continue;
    U16_APPEND_UNSAFE(units, k, c);
  }
  units[k] = 0;
  return k;
}

int write_all(encstream *s, const char *bytes, uint64_t n) {
  if (n == 0) return 0;
  if (s->write == nullptr || s->write(bytes, n, s) != n) return ZRVERR_FILE_IO;
  return 0;
}

// One text for a writer function: the function sees each message once.
int write_to_function(memallocator *a, const char *text, size_t n, encstream *s) {
  if (s->ascii_compatible && !has_high_byte(text, n)) {
    s->put_string(text, s);
    return 0;
  }
  if (fileio_converter_is_utf8(s->converter)) {
    auto *out = static_cast<char *>(mem_alloc(a, n + 1));
    if (out == nullptr) return ZRVERR_NO_MEMORY;
    repair_utf8(text, n, out);
    s->put_string(out, s);
    mem_free(a, &out);
    return 0;
  }
  auto *units = static_cast<UChar *>(mem_calloc(a, n + 1, sizeof(UChar)));
  if (units == nullptr) return ZRVERR_NO_MEMORY;
  int32_t count = repair_to_utf16(text, n, units);
  int width = fileio_converter_unit_width(s->converter);
  uint64_t room = (static_cast<uint64_t>(count) + 10) * ucnv_getMaxCharSize(s->converter) + width;
  auto *out = static_cast<char *>(mem_alloc(a, room));
  if (out == nullptr) {
    mem_free(a, &units);
    return ZRVERR_NO_MEMORY;
  }
  UErrorCode err = U_ZERO_ERROR;
  char *target = out;
  const UChar *source = units;
  ucnv_fromUnicode(s->converter, &target, out + room - width, &source, units + count, nullptr, true, &err);
  int status = 0;
  if (U_FAILURE(err)) {
    status = ZRVERR_ENCODING_CONVERSION;
  } else {
    std::memset(target, 0, static_cast<size_t>(width));
    s->put_string(out, s);
  }
  mem_free(a, &units);
  mem_free(a, &out);
  return status;
}

// Converts the collected UTF-16 units into the raw chunk and writes them, 4096 bytes a pass.
int drain_units(encstream *s, int32_t count) {
  const UChar *source = s->utf16_buffer;
  const UChar *end = s->utf16_buffer + count;
  for (;;) {
    UErrorCode err = U_ZERO_ERROR;
    char *target = s->raw_chunk;
    ucnv_fromUnicode(s->converter, &target, s->raw_chunk + IODEV_RAW_CHUNK, &source, end, nullptr, true, &err);
    if (U_FAILURE(err) && err != U_BUFFER_OVERFLOW_ERROR) return ZRVERR_ENCODING_CONVERSION;
    int status = write_all(s, s->raw_chunk, static_cast<uint64_t>(target - s->raw_chunk));
    if (status != 0) return status;
    if (err != U_BUFFER_OVERFLOW_ERROR && source >= end) return 0;
  }
}

int write_utf8(memallocator *a, const char *text, encstream *s) {
  size_t n = std::strlen(text);
  if (s->source_kind == IODEV_SRC_WRITER) return write_to_function(a, text, n, s);
  if (s->ascii_compatible && !has_high_byte(text, n)) return write_all(s, text, n);
  auto *src = reinterpret_cast<const uint8_t *>(text);
  int32_t len = static_cast<int32_t>(n);
  int32_t i = 0;
  if (fileio_converter_is_utf8(s->converter)) {
    uint64_t fill = 0;
    uint64_t margin = static_cast<uint64_t>(ucnv_getMaxCharSize(s->converter));
    while (i < len) {
      int32_t start = i;
      UChar32 c;
      U8_NEXT(src, i, len, c);
      if (c < 0) continue;
      std::memcpy(s->raw_chunk + fill, text + start, static_cast<size_t>(i - start));
      fill += static_cast<uint64_t>(i - start);
      if (IODEV_RAW_CHUNK - fill <= margin) {
        int status = write_all(s, s->raw_chunk, fill);
        if (status != 0) return status;
        fill = 0;
      }
    }
    return write_all(s, s->raw_chunk, fill);
  }
  int32_t units = 0;
  while (i < len) {
    UChar32 c;
    U8_NEXT(src, i, len, c);
    if (c < 0) continue;
    U16_APPEND_UNSAFE(s->utf16_buffer, units, c);
    if (units > 8189) {
      int status = drain_units(s, units);
      if (status != 0) return status;
      units = 0;
    }
  }
  return units > 0 ? drain_units(s, units) : 0;
}

}  // namespace

int iodev_put_string(memallocator *a, const char *text, encstream *s) {
  if (text == nullptr) return 0;
  if (a == nullptr) a = io_env_allocator(nullptr);
  int status;
  if (s->converter == nullptr)
    status = (s->put_string == nullptr || s->put_string(text, s) == -1) ? ZRVERR_FILE_IO : 0;
  else
    status = write_utf8(a, text, s);
  iodev_latch(s, status);
  return status;
}

int iodev_vprintf(memallocator *a, encstream *s, const char *format, va_list ap) {
  if (a == nullptr) a = io_env_allocator(nullptr);
  // Formats into 1024 bytes first and grows to the text's real length when it is longer.
  uint64_t room = 1024;
  char *buffer = static_cast<char *>(mem_alloc(a, room));
  if (buffer == nullptr) {
    iodev_latch(s, ZRVERR_NO_MEMORY);
    return ZRVERR_NO_MEMORY;
  }
  va_list again;
  va_copy(again, ap);
  int n = vsnprintf(buffer, room, format, ap);
  int status = 0;
  if (n < 0) {
    status = ZRVERR_FILE_IO;
  } else if (static_cast<uint64_t>(n) >= room) {
    room = static_cast<uint64_t>(n) + 1;
    char *grown = static_cast<char *>(mem_realloc(a, buffer, room));
    if (grown == nullptr) {
      status = ZRVERR_NO_MEMORY;
    } else {
      buffer = grown;
      if (vsnprintf(buffer, room, format, again) < 0) status = ZRVERR_FILE_IO;
    }
  }
  va_end(again);
  if (status == 0) {
    status = iodev_put_string(a, buffer, s);
  } else {
    iodev_latch(s, status);
  }
  mem_free(a, &buffer);
  return status;
}

int iodev_printf(memallocator *a, encstream *s, const char *format, ...) {
  va_list ap;
  va_start(ap, format);
  int status = iodev_vprintf(a, s, format, ap);
  va_end(ap);
  return status;
}

int iodev_put_char_repeat(encstream *s, int codepoint, int count) {
  if (count <= 0) return 0;
  int status = 0;
  if (s->converter == nullptr || (s->ascii_compatible && codepoint >= 0 && codepoint < 128)) {
    for (int i = 0; i < count && status == 0; ++i)
      if (s->put_char == nullptr || s->put_char(codepoint, s) == -1) status = ZRVERR_FILE_IO;
  } else {
    UChar units[2];
    int32_t k = 0;
    UBool bad = false;
    U16_APPEND(units, k, 2, codepoint, bad);
    char bytes[8];
    UErrorCode err = U_ZERO_ERROR;
    int32_t n = bad ? 0 : ucnv_fromUChars(s->converter, bytes, sizeof bytes, units, k, &err);
    if (bad || U_FAILURE(err)) {
      status = ZRVERR_ENCODING_CONVERSION;
    } else {
      for (int i = 0; i < count && status == 0; ++i) status = write_all(s, bytes, static_cast<uint64_t>(n));
    }
  }
  iodev_latch(s, status);
  return status;
}

namespace {

int write_number(localenv *env, encstream *s, const char *format, double value, int report) {
  // 400 bytes hold any number under a width and a precision of at most 60 (a double's
  // fixed-point form needs up to 309 digits before the point).
  char text[400];
  int length = 0;
  for (const char *p = format; *p; ++p) {
    if (*p < '0' || *p > '9') continue;
    long v = 0;
    while (*p >= '0' && *p <= '9' && v <= 60) v = v * 10 + (*p++ - '0');
    if (v > 60) {
      iodev_latch(s, ZRVERR_BAD_ARGUMENT);
      return ZRVERR_BAD_ARGUMENT;
    }
    if (*p == '\0') break;
  }
  int formatted = num_format_spec(text, format, report, &length, value);
  if (formatted < 0) {
    iodev_latch(s, ZRVERR_BAD_ARGUMENT);
    return ZRVERR_BAD_ARGUMENT;
  }
  iodev_latch(s, formatted);
  int status = iodev_put_string(io_env_allocator(env), text, s);
  return formatted != 0 ? formatted : status;
}

}  // namespace

int iodev_write_number(localenv *env, encstream *s, const char *format, double value) {
  return write_number(env, s, format, value, io_env_datacheck(env));
}

int iodev_write_number_plain(localenv *env, encstream *s, const char *format, double value) {
  return write_number(env, s, format, value, 0);
}
