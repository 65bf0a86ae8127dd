// Conversion of API strings between the API encoding and UTF-8.
#include "io/apitext/apitext.h"

#include <unicode/unorm2.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <climits>
#include <cstring>

#include "core/env/env.h"
#include "io/stream/envlink.h"
#include "io/stream/stream.h"
#include "io/stream/convert.h"

namespace {

// Through the environment's allocator, or the plain one when there is no environment.
void *env_alloc(localenv *env, uint64_t n) { return mem_alloc(io_env_allocator(env), n); }
void *env_calloc(localenv *env, uint64_t count, uint64_t size) { return mem_calloc(io_env_allocator(env), count, size); }
template <class T> void env_free(localenv *env, T **p) { mem_free(io_env_allocator(env), p); }

// Saturating arithmetic for surplus estimates made from caller sizes.
int64_t sat_add(int64_t a, int64_t b) {
  int64_t r;
  if (!__builtin_add_overflow(a, b, &r)) return r;
  return b > 0 ? INT64_MAX : INT64_MIN;
}
int64_t sat_mul(int64_t a, int64_t b) {
  int64_t r;
  if (!__builtin_mul_overflow(a, b, &r)) return r;
  return (a < 0) != (b < 0) ? INT64_MIN : INT64_MAX;
}
int64_t sat_neg(int64_t a) { return a == INT64_MIN ? INT64_MAX : -a; }

bool pure_ascii(const char *text) {
  for (const unsigned char *p = reinterpret_cast<const unsigned char *>(text); *p; ++p)
    if (*p > 127) return false;
  return true;
}

// Byte length up to the first zero unit of the converter's width.
size_t api_length(UConverter *conv, const char *text) {
  int width = fileio_converter_unit_width(conv);
  if (width == 1) return std::strlen(text);
  size_t n = 0;
  for (;;) {
    bool zero = true;
    for (int i = 0; i < width; ++i) zero = zero && text[n + static_cast<size_t>(i)] == 0;
    if (zero) return n;
    n += static_cast<size_t>(width);
  }
}

int max_char_size(localenv *env) { return env->api_conv ? ucnv_getMaxCharSize(env->api_conv) : 1; }
int unit_width(localenv *env) { return fileio_converter_unit_width(env->api_conv); }

// UTF-8 text into the API encoding: out receives a new buffer of *len bytes plus the terminator.
int utf8_to_api(localenv *env, const char *text, size_t n, char **out, int64_t *len) {
  *out = nullptr;
  if (n > INT32_MAX / 2 - 2) return ZRVERR_ENCODING_CONVERSION;
  int32_t ucap = static_cast<int32_t>(2 * n + 2);
  auto *units = static_cast<UChar *>(env_alloc(env, static_cast<uint64_t>(ucap) * sizeof(UChar)));
  if (units == nullptr) return ZRVERR_NO_MEMORY;
  UErrorCode err = U_ZERO_ERROR;
  int32_t ulen = 0;
  u_strFromUTF8(units, ucap, &ulen, text, static_cast<int32_t>(n), &err);
  int status = 0;
  if (U_FAILURE(err)) status = ZRVERR_ENCODING_CONVERSION;
  int width = unit_width(env);
  uint64_t room = (static_cast<uint64_t>(ulen) + 10) * static_cast<uint64_t>(max_char_size(env)) +
                  static_cast<uint64_t>(width);
  char *bytes = nullptr;
  if (status == 0) {
    bytes = static_cast<char *>(env_alloc(env, room));
    if (bytes == nullptr) status = ZRVERR_NO_MEMORY;
  }
  if (status == 0) {
    err = U_ZERO_ERROR;
    int32_t produced = ucnv_fromUChars(env->api_conv, bytes, static_cast<int32_t>(room) - width, units, ulen, &err);
    if (U_FAILURE(err)) {
      status = ZRVERR_ENCODING_CONVERSION;
    } else {
      std::memset(bytes + produced, 0, static_cast<size_t>(width));
      *len = produced;
      *out = bytes;
      bytes = nullptr;
    }
  }
  env_free(env, &bytes);
  env_free(env, &units);
  return status;
}

}  // namespace

int fileio_api_to_utf8(localenv *env, const char *text, const char **out, char **owned) {
  *out = nullptr;
  *owned = nullptr;
  if (text == nullptr) return 0;
  if (env->api_ascii && pure_ascii(text)) {
    *out = text;
    return 0;
  }
  if (env->api_conv == nullptr) return ZRVERR_ENCODING_CONVERSION;
  size_t n = api_length(env->api_conv, text);
  if (n > INT32_MAX / 4 - 1) return ZRVERR_ENCODING_CONVERSION;
  int32_t ucap = static_cast<int32_t>(2 * n + 1);
  auto *units = static_cast<UChar *>(env_alloc(env, static_cast<uint64_t>(ucap) * sizeof(UChar)));
  auto *norm = units ? static_cast<UChar *>(env_alloc(env, static_cast<uint64_t>(ucap) * sizeof(UChar))) : nullptr;
  char *utf8 = norm ? static_cast<char *>(env_alloc(env, 4 * n + 1)) : nullptr;
  int status = 0;
  if (utf8 == nullptr) {
    status = ZRVERR_NO_MEMORY;
  } else {
    UErrorCode err = U_ZERO_ERROR;
    int32_t ulen = ucnv_toUChars(env->api_conv, units, ucap, text, static_cast<int32_t>(n), &err);
    const UNormalizer2 *nfc = U_SUCCESS(err) ? unorm2_getNFCInstance(&err) : nullptr;
    int32_t nlen = U_SUCCESS(err) ? unorm2_normalize(nfc, units, ulen, norm, ucap, &err) : 0;
    int32_t blen = 0;
    if (U_SUCCESS(err)) u_strToUTF8(utf8, static_cast<int32_t>(4 * n + 1), &blen, norm, nlen, &err);
    if (U_FAILURE(err) || err == U_STRING_NOT_TERMINATED_WARNING) status = ZRVERR_ENCODING_CONVERSION;
  }
  env_free(env, &units);
  env_free(env, &norm);
  if (status != 0) {
    env_free(env, &utf8);
    return status;
  }
  *out = utf8;
  *owned = utf8;
  return 0;
}

int fileio_api_array_to_utf8(localenv *env, const char *const *texts, int64_t count, utf8array *rec) {
  if (texts == nullptr || count <= 0) return 0;
  rec->texts = static_cast<const char **>(env_calloc(env, static_cast<uint64_t>(count), sizeof(char *)));
  rec->owned = static_cast<char **>(env_calloc(env, static_cast<uint64_t>(count), sizeof(char *)));
  if (rec->texts == nullptr || rec->owned == nullptr) {
    env_free(env, &rec->texts);
    env_free(env, &rec->owned);
    return ZRVERR_NO_MEMORY;
  }
  rec->count = 0;
  for (int64_t i = 0; i < count; ++i) {
    int status = fileio_api_to_utf8(env, texts[i], &rec->texts[i], &rec->owned[i]);
    if (status != 0) return status;
    rec->count = i + 1;
  }
  return 0;
}

void fileio_utf8_array_free(localenv *env, utf8array *rec) {
  if (rec == nullptr) return;
  if (rec->owned)
    for (int64_t i = 0; i < rec->count; ++i) env_free(env, &rec->owned[i]);
  env_free(env, &rec->owned);
  env_free(env, &rec->texts);
  rec->count = 0;
}

int fileio_utf8_to_api_buffer(localenv *env, char *dest, int64_t size, int64_t *surplus, const char *utf8,
                              int64_t utf8_size, int64_t utf8_surplus) {
  if (surplus) *surplus = 0;
  int64_t mcs = max_char_size(env);
  if (utf8 == nullptr || utf8_surplus < 0) {
    if (surplus) {
      int64_t needed = sat_mul(sat_add(sat_add(utf8_size, sat_neg(utf8_surplus)), 9), mcs);
      *surplus = sat_add(sat_add(size, sat_neg(needed)), -1);
    }
    return 0;
  }
  int64_t len = static_cast<int64_t>(std::strlen(utf8));
  int status = 0;
  int64_t left;
  if (fileio_converter_is_utf8(env->api_conv) || env->api_conv == nullptr || (env->api_ascii && pure_ascii(utf8))) {
    if (size >= len + 1) {
      std::memcpy(dest, utf8, static_cast<size_t>(len) + 1);
    } else {
      if (size > 0) std::memcpy(dest, utf8, static_cast<size_t>(size));
      status = ZRVERR_ARRAY_TOO_SHORT;
    }
    left = size - (len + 1);
    if (surplus) *surplus = left;
    return status;
  }
  char *bytes = nullptr;
  int64_t produced = 0;
  status = utf8_to_api(env, utf8, static_cast<size_t>(len), &bytes, &produced);
  if (status != 0) return status;
  int64_t width = unit_width(env);
  if (width + produced <= size) std::memcpy(dest, bytes, static_cast<size_t>(produced + width));
  left = size - width - produced;
  env_free(env, &bytes);
  if (surplus) *surplus = left;
  return left < 0 ? ZRVERR_ARRAY_TOO_SHORT : 0;
}

int fileio_utf8_names_to_api_store(localenv *env, char **names_out, char *store, int64_t store_size,
                                   int64_t *surplus, const char *const *utf8_names, int64_t count,
                                   const char *utf8_store, int64_t utf8_store_size, int64_t utf8_surplus) {
  int64_t mcs = max_char_size(env);
  if (utf8_names == nullptr || utf8_store == nullptr || utf8_surplus < 0) {
    if (surplus) *surplus = sat_mul(sat_add(utf8_surplus, sat_neg(sat_mul(10, count))), mcs);
    return ZRVERR_ARRAY_TOO_SHORT;
  }
  // Sizes come from the caller: a sum or product that overflows cannot describe a real store.
  int64_t tens = 0, sum = 0, work_size = 0;
  if (count < 0 || __builtin_mul_overflow(count, int64_t(10), &tens) ||
      __builtin_add_overflow(utf8_store_size, tens, &sum) || __builtin_sub_overflow(sum, utf8_surplus, &sum) ||
      __builtin_mul_overflow(sum, mcs, &work_size))
    return ZRVERR_BAD_ARGUMENT;
  size_t longest = 0;
  for (int64_t i = 0; i < count; ++i) {
    size_t n = utf8_names[i] ? std::strlen(utf8_names[i]) : 0;
    if (n > longest) longest = n;
  }
  if (work_size < 0 || longest > INT32_MAX / 2 - 4) return ZRVERR_ENCODING_CONVERSION;
  auto *work = static_cast<char *>(env_alloc(env, static_cast<uint64_t>(work_size) + 1));
  int32_t ucap = static_cast<int32_t>(2 * longest + 4);
  auto *units = work ? static_cast<UChar *>(env_alloc(env, static_cast<uint64_t>(ucap) * sizeof(UChar))) : nullptr;
  if (units == nullptr) {
    env_free(env, &work);
    return ZRVERR_NO_MEMORY;
  }
  int width = unit_width(env);
  int64_t pos = 0;
  int status = 0;
  for (int64_t i = 0; i < count && status == 0; ++i) {
    const char *name = utf8_names[i] ? utf8_names[i] : "";
    UErrorCode err = U_ZERO_ERROR;
    int32_t ulen = 0;
    u_strFromUTF8(units, ucap, &ulen, name, -1, &err);
    int64_t room = work_size - pos - width;
    int32_t produced = 0;
    if (U_SUCCESS(err) && room >= 0)
      produced = ucnv_fromUChars(env->api_conv, work + pos, static_cast<int32_t>(room < INT32_MAX ? room : INT32_MAX),
                                 units, ulen, &err);
    if (U_FAILURE(err) || room < 0) {
      status = ZRVERR_ENCODING_CONVERSION;
      break;
    }
    // A name gets a pointer only when it starts inside the store (a size query clears them all).
    if (names_out != nullptr) {
      if (pos < store_size)
        names_out[i] = store + pos;
      else if (store_size == 0)
        names_out[i] = nullptr;
    }
    std::memset(work + pos + produced, 0, static_cast<size_t>(width));
    pos += produced + width;
  }
  if (status == 0) {
    // What fits is copied: the names that fit whole, then the start of the first that does not.
    int64_t fits = pos < store_size ? pos : store_size;
    if (fits > 0) std::memcpy(store, work, static_cast<size_t>(fits));
    if (surplus) *surplus = store_size - pos;
    if (store_size - pos < 0) status = ZRVERR_ARRAY_TOO_SHORT;
  }
  env_free(env, &units);
  env_free(env, &work);
  return status;
}

int fileio_api_text_in_place(localenv *env, char *buffer, int64_t buffer_size) {
  if (fileio_converter_is_utf8(env->api_conv) || env->api_conv == nullptr) return 0;
  if (env->api_ascii && (buffer == nullptr || pure_ascii(buffer))) return 0;
  if (buffer == nullptr) return 0;
  // The message may not be longer than the caller's buffer, whatever it was promised.
  int64_t limit = buffer_size < 4096 ? buffer_size : 4096;
  int width = unit_width(env);
  if (limit <= width) return ZRVERR_ENCODING_CONVERSION;
  UChar units[4096];
  UErrorCode err = U_ZERO_ERROR;
  int32_t ulen = 0;
  u_strFromUTF8(units, 4096, &ulen, buffer, -1, &err);
  if (U_FAILURE(err)) return ZRVERR_ENCODING_CONVERSION;
  int32_t produced = ucnv_fromUChars(env->api_conv, buffer, static_cast<int32_t>(limit - width), units, ulen, &err);
  if (U_FAILURE(err) || produced > limit - width) return ZRVERR_ENCODING_CONVERSION;
  std::memset(buffer + produced, 0, static_cast<size_t>(width));
  return 0;
}

int fileio_latin1_to_utf8(localenv *env, const char *text, char **out) {
  *out = nullptr;
  size_t n = text ? std::strlen(text) : 0;
  if (n > INT32_MAX / 4 - 2) return ZRVERR_NO_MEMORY;
  UErrorCode err = U_ZERO_ERROR;
  UConverter *conv = fileio_open_converter("ISO-8859-1", &err);
  auto *result = static_cast<char *>(env_alloc(env, 4 * n + 1));
  if (result == nullptr) {
    fileio_close_converter(conv);
    return ZRVERR_NO_MEMORY;
  }
  result[0] = '\0';
  *out = result;
  if (n == 0) {
    fileio_close_converter(conv);
    return 0;
  }
  int32_t ucap = static_cast<int32_t>(2 * n + 2);
  auto *units = static_cast<UChar *>(env_alloc(env, static_cast<uint64_t>(ucap) * sizeof(UChar)));
  auto *norm = units ? static_cast<UChar *>(env_alloc(env, static_cast<uint64_t>(ucap) * sizeof(UChar))) : nullptr;
  int status = 0;
  if (norm == nullptr) {
    status = ZRVERR_NO_MEMORY;
  } else {
    // Latin-1 maps every byte, so the first pass succeeds; shorter prefixes only guard a failure.
    for (size_t k = n; k >= 1; --k) {
      UErrorCode e = U_ZERO_ERROR;
      int32_t kc = static_cast<int32_t>(2 * k + 2);
      int32_t ulen = conv ? ucnv_toUChars(conv, units, kc, text, static_cast<int32_t>(k), &e) : 0;
      if (conv == nullptr) e = U_INVALID_STATE_ERROR;
      const UNormalizer2 *nfc = U_SUCCESS(e) ? unorm2_getNFCInstance(&e) : nullptr;
      int32_t nlen = U_SUCCESS(e) ? unorm2_normalize(nfc, units, ulen, norm, kc, &e) : 0;
      int32_t blen = 0;
      if (U_SUCCESS(e)) u_strToUTF8(result, static_cast<int32_t>(4 * k + 1), &blen, norm, nlen, &e);
      if (U_SUCCESS(e)) break;
      result[0] = '\0';
    }
  }
  env_free(env, &units);
  env_free(env, &norm);
  fileio_close_converter(conv);
  if (status != 0) env_free(env, out);
  return status;
}

int64_t fileio_utf8_char_count(const char *text) {
  int64_t count = 0;
  if (text == nullptr) return 0;
  for (const unsigned char *p = reinterpret_cast<const unsigned char *>(text); *p; ++p)
    if ((*p & 0xC0) != 0x80) ++count;
  return count;
}

int fileio_is_ascii_n(const char *text, int64_t count) {
  if (text == nullptr) return 1;
  for (int64_t i = 0; i < count && text[i] != '\0'; ++i)
    if (static_cast<unsigned char>(text[i]) > 127) return 0;
  return 1;
}

int fileio_encode_utf8_char(UConverter *conv, const char *text, int avail, char *scratch32, int *consumed,
                            int *unmappable) {
  *consumed = 0;
  *unmappable = 0;
  if (text == nullptr || avail <= 0) return ZRVERR_ENCODING_CONVERSION;
  auto *src = reinterpret_cast<const uint8_t *>(text);
  UChar32 c;
  int32_t at = 0;
  if (src[0] < 0x80) {
    c = src[0];
    at = 1;
  } else {
    if (src[0] < 0xC0 || src[0] > 0xFD) return ZRVERR_ENCODING_CONVERSION;
    U8_NEXT(src, at, avail, c);
    if (c < 0) return ZRVERR_ENCODING_CONVERSION;
  }
  UChar units[2];
  int32_t k = 0;
  U16_APPEND_UNSAFE(units, k, c);
  // Stop at an unmappable character instead of substituting it, so that it can be reported.
  UConverterFromUCallback old_cb = nullptr;
  const void *old_ctx = nullptr;
  UErrorCode err = U_ZERO_ERROR;
  ucnv_setFromUCallBack(conv, UCNV_FROM_U_CALLBACK_STOP, nullptr, &old_cb, &old_ctx, &err);
  char *target = scratch32;
  const UChar *source = units;
  ucnv_fromUnicode(conv, &target, scratch32 + 32, &source, units + k, nullptr, true, &err);
  ucnv_resetFromUnicode(conv);
  UErrorCode restore = U_ZERO_ERROR;
  ucnv_setFromUCallBack(conv, old_cb, old_ctx, nullptr, nullptr, &restore);
  if (U_FAILURE(err) && err != U_INVALID_CHAR_FOUND) return ZRVERR_ENCODING_CONVERSION;
  *consumed = at;
  *unmappable = err == U_INVALID_CHAR_FOUND ? 1 : 0;
  return 0;
}
