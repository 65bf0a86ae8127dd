// Fuzz target: any bytes read as text through an encoded stream end in a status, never in a
// crash, and the pieces handed out put together are the input decoded, normalised and encoded in
// one go. The first byte chooses the encoding (bits 0-2), the buffer size (bits 3-5) and the way
// of reading (bits 6-7: lines, pieces up to '+', blocks, characters); the rest is the text. The
// stable-character scans must agree with each other on the text as it is.
#include <unicode/ucnv.h>
#include <unicode/unorm2.h>
#include <unicode/ustring.h>
#include <unicode/utf8.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/env/memory.h"
#include "io/stream/stream.h"
#include "io/stream/lineread.h"

namespace {

// The input converted at once; false when ICU itself refuses it.
bool whole(const uint8_t *data, size_t size, const char *enc, std::string *out) {
  if (std::string(enc) == IODEV_NO_ENCODING) {
    out->assign(reinterpret_cast<const char *>(data), size);
    return true;
  }
  UErrorCode err = U_ZERO_ERROR;
  UConverter *conv = ucnv_open(enc, &err);
  if (U_FAILURE(err)) return false;
  std::vector<UChar> u16(size * 2 + 16);
  int32_t n = ucnv_toUChars(conv, u16.data(), static_cast<int32_t>(u16.size()), reinterpret_cast<const char *>(data),
                            static_cast<int32_t>(size), &err);
  ucnv_close(conv);
  if (U_FAILURE(err)) return false;
  const UNormalizer2 *nfc = unorm2_getNFCInstance(&err);
  std::vector<UChar> norm(static_cast<size_t>(n) * 3 + 16);
  int32_t m = unorm2_normalize(nfc, u16.data(), n, norm.data(), static_cast<int32_t>(norm.size()), &err);
  if (U_FAILURE(err)) return false;
  out->assign(static_cast<size_t>(m) * 3 + 16, '\0');
  int32_t len = 0;
  u_strToUTF8(out->data(), static_cast<int32_t>(out->size()), &len, norm.data(), m, &err);
  if (U_FAILURE(err)) return false;
  out->resize(static_cast<size_t>(len));
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0) return 0;
  static const char *const encodings[] = {"UTF-8",    "ISO-8859-1", IODEV_NO_ENCODING, "windows-1258",
                                          "UTF-16LE", "UTF-16BE",   "Shift_JIS",       "UTF-8"};
  static const uint64_t sizes[] = {2, 3, 8, 64, 65, 66, 129, 40040};
  const char *enc = encodings[data[0] & 7];
  uint64_t bufsize = sizes[(data[0] >> 3) & 7];
  int way = (data[0] >> 6) & 3;
  const uint8_t *text = data + 1;
  size_t n = size - 1;
  const char *chars = reinterpret_cast<const char *>(text);
  if (iodev_stable_utf8_prefix(chars, n, 0) != iodev_stable_utf8_prefix(chars, n, 1)) __builtin_trap();
  if (iodev_ascii_prefix(chars, n, 0) != iodev_ascii_prefix(chars, n, 1)) __builtin_trap();

  memallocator *a = mem_plain_allocator();
  encstream *s = nullptr;
  if (iodev_stream_open(a, nullptr, nullptr, text, nullptr, nullptr, nullptr, "rb", nullptr, n, nullptr, enc,
                        IODEV_COMP_NONE, &s) != 0)
    return 0;
  std::string got;
  std::vector<char> buf(bufsize);
  int status = 0;
  for (;;) {
    uint64_t len = 0;
    if (way == 3) {
      int cp = 0;
      status = iodev_get_char(s, &cp);
      if (status != 0 || cp < 0) break;
      char bytes[4];
      int32_t k = 0;
      UBool bad = false;
      U8_APPEND(reinterpret_cast<uint8_t *>(bytes), k, 4, cp, bad);
      if (!bad) got.append(bytes, static_cast<size_t>(k));
      continue;
    }
    status = way == 0   ? iodev_read_line(buf.data(), bufsize, &len, s)
             : way == 1 ? iodev_read_until(buf.data(), bufsize, &len, s, '+')
                        : iodev_read_until(buf.data(), bufsize, &len, s, -1);
    if (status != 0 || len == 0) break;
    if (len >= bufsize || buf[len] != '\0') __builtin_trap();
    got.append(buf.data(), len);
  }
  iodev_stream_close(a, &s);
  // Characters come back as code points: a raw stream's bytes above 127 do not survive that road.
  if (status != 0 || (way == 3 && std::string(enc) == IODEV_NO_ENCODING)) return 0;
  std::string want;
  if (whole(text, n, enc, &want) && got != want) __builtin_trap();
  return 0;
}
