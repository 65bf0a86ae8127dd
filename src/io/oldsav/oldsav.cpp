// Primitive readers of the older raw SAV layout.
#include "io/oldsav/oldsav.h"

#include <unicode/unorm2.h>
#include <unicode/ustring.h>

#include <cstring>
#include <vector>

#include "core/env/env.h"
#include "io/stream/stream.h"

namespace {

void swap4(unsigned char *b) {
  std::swap(b[0], b[3]);
  std::swap(b[1], b[2]);
}

int read_raw(oldsav_stream *s, void *dest, uint64_t n) {
  if (n == 0) return 0;
  return iodev_read_items(dest, 1, n, s->dev) == n ? 0 : ZRVERR_SAV_FILE_DATA;
}

// One text from the stream's character set to NFC UTF-8.
int convert_text(UConverter *conv, const char *text, std::string *out) {
  UErrorCode err = U_ZERO_ERROR;
  int32_t n = ucnv_toUChars(conv, nullptr, 0, text, -1, &err);
  if (err != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(err)) return ZRVERR_ENCODING_CONVERSION;
  std::vector<UChar> wide(static_cast<size_t>(n) + 1);
  err = U_ZERO_ERROR;
  ucnv_toUChars(conv, wide.data(), n + 1, text, -1, &err);
  if (U_FAILURE(err)) return ZRVERR_ENCODING_CONVERSION;
  const UNormalizer2 *nfc = unorm2_getNFCInstance(&err);
  if (U_FAILURE(err)) return ZRVERR_ENCODING_CONVERSION;
  std::vector<UChar> norm(static_cast<size_t>(n) * 3 + 1);
  int32_t m = unorm2_normalize(nfc, wide.data(), n, norm.data(), static_cast<int32_t>(norm.size()), &err);
  if (U_FAILURE(err)) return ZRVERR_ENCODING_CONVERSION;
  int32_t bytes = 0;
  err = U_ZERO_ERROR;
  u_strToUTF8(nullptr, 0, &bytes, norm.data(), m, &err);
  if (err != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(err)) return ZRVERR_ENCODING_CONVERSION;
  out->assign(static_cast<size_t>(bytes), '\0');
  err = U_ZERO_ERROR;
  u_strToUTF8(out->data(), bytes, nullptr, norm.data(), m, &err);
  if (U_FAILURE(err) && err != U_STRING_NOT_TERMINATED_WARNING) return ZRVERR_ENCODING_CONVERSION;
  return 0;
}

} // namespace

int oldsav_read_i32(oldsav_stream *s, int32_t *out) {
  unsigned char b[4];
  int st = read_raw(s, b, 4);
  if (st != 0) return st;
  if (s->swap) swap4(b);
  std::memcpy(out, b, 4);
  return 0;
}

int oldsav_read_u64(oldsav_stream *s, uint64_t *out) {
  int32_t w = 0;
  int st = oldsav_read_i32(s, &w);
  if (st == 0) *out = static_cast<uint32_t>(w);
  return st;
}

int oldsav_read_words(localenv *env, oldsav_stream *s, int64_t n, int32_t **out, int64_t minimum) {
  *out = nullptr;
  if (n < 0 || n > INT64_MAX / 4) return ZRVERR_SAV_FILE_DATA;
  int64_t bytes = 4 * n > minimum ? 4 * n : minimum;
  auto *w = static_cast<int32_t *>(mem_alloc(env->alloc, static_cast<uint64_t>(bytes > 0 ? bytes : 1)));
  if (w == nullptr) return ZRVERR_NO_MEMORY;
  int st = read_raw(s, w, static_cast<uint64_t>(4 * n));
  if (st == 0 && s->swap)
    for (int64_t i = 0; i < n; ++i) swap4(reinterpret_cast<unsigned char *>(w + i));
  if (st != 0) {
    mem_free(env->alloc, &w);
    return st;
  }
  *out = w;
  return 0;
}

int oldsav_read_bytes(localenv *env, oldsav_stream *s, int64_t n, char **out, int64_t minimum) {
  *out = nullptr;
  if (n < 0) return ZRVERR_SAV_FILE_DATA;
  int64_t bytes = n > minimum ? n : minimum;
  auto *b = static_cast<char *>(mem_alloc(env->alloc, static_cast<uint64_t>(bytes > 0 ? bytes : 1)));
  if (b == nullptr) return ZRVERR_NO_MEMORY;
  int st = read_raw(s, b, static_cast<uint64_t>(n));
  if (st != 0) {
    mem_free(env->alloc, &b);
    return st;
  }
  *out = b;
  return 0;
}

int oldsav_convert_names(localenv *env, oldsav_stream *s, int64_t n, char **ptrs, int64_t *used, char **store) {
  if (s->conv == nullptr) return 0;
  std::vector<std::string> texts(static_cast<size_t>(n));
  int64_t total = 0;
  for (int64_t i = 0; i < n; ++i) {
    int st = convert_text(s->conv, ptrs[i], &texts[static_cast<size_t>(i)]);
    if (st != 0) return st;
    total += static_cast<int64_t>(texts[static_cast<size_t>(i)].size()) + 1;
  }
  auto *fresh = static_cast<char *>(mem_alloc(env->alloc, static_cast<uint64_t>(total > 0 ? total : 1)));
  if (fresh == nullptr) return ZRVERR_NO_MEMORY;
  int64_t at = 0;
  for (int64_t i = 0; i < n; ++i) {
    const std::string &t = texts[static_cast<size_t>(i)];
    std::memcpy(fresh + at, t.c_str(), t.size() + 1);
    ptrs[i] = fresh + at;
    at += static_cast<int64_t>(t.size()) + 1;
  }
  mem_free(env->alloc, store);
  *store = fresh;
  *used = total;
  tick_env_charge(env, static_cast<uint64_t>(total));
  return 0;
}
