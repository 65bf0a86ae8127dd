// Text utilities without I/O.
#include "core/text/text.h"

#include <cstring>

#include "core/env/memory.h"

namespace {
constexpr auto make_lower() {
  struct table {
    int v[256];
  } t{};
  for (int i = 0; i < 256; ++i) t.v[i] = (i >= 'A' && i <= 'Z') ? i - 'A' + 'a' : i;
  return t;
}
constexpr auto make_space() {
  struct table {
    int v[256];
  } t{};
  for (int i = 0; i < 256; ++i) t.v[i] = ((i >= 9 && i <= 13) || i == 32) ? 1 : 0;
  return t;
}
constexpr auto lower_table = make_lower();
constexpr auto space_table = make_space();

template <size_t N>
size_t wide_length(const void *text) {
  if (text == nullptr) return 0;
  const unsigned char *p = static_cast<const unsigned char *>(text);
  static const unsigned char zero[N] = {};
  size_t n = 0;
  while (std::memcmp(p + n, zero, N) != 0) n += N;
  return n;
}
}  // namespace

extern "C" {
const int ZRVtolowerlookup[256] = {
#define R(i) lower_table.v[i]
#define R8(i) R(i), R(i + 1), R(i + 2), R(i + 3), R(i + 4), R(i + 5), R(i + 6), R(i + 7)
#define R64(i) R8(i), R8(i + 8), R8(i + 16), R8(i + 24), R8(i + 32), R8(i + 40), R8(i + 48), R8(i + 56)
    R64(0), R64(64), R64(128), R64(192)
#undef R
};
const int ZRVisspacelookup[256] = {
#define R(i) space_table.v[i]
    R64(0), R64(64), R64(128), R64(192)
#undef R
#undef R8
#undef R64
};
}

size_t text_length(const char *text) { return std::strlen(text); }

size_t text_length_safe(const char *text) { return text != nullptr ? std::strlen(text) : 0; }

char *text_dup(memallocator *a, const char *text) {
  if (text == nullptr) return nullptr;
  const size_t n = std::strlen(text);
  uint64_t total = 0;
  if (!mem_size_add1(&total, 1, uint64_t(n) + 1)) return nullptr;
  char *copy = static_cast<char *>(mem_alloc(a, total));
  if (copy != nullptr) std::memcpy(copy, text, n + 1);
  return copy;
}

int text_ends_with(const char *text, const char *suffix) {
  if (text == nullptr || suffix == nullptr) return 0;
  const size_t n = std::strlen(text), k = std::strlen(suffix);
  if (k == 0) return 1;
  return n >= k && std::memcmp(text + n - k, suffix, k) == 0 ? 1 : 0;
}

size_t text16_byte_length(const void *text) { return wide_length<2>(text); }
size_t text32_byte_length(const void *text) { return wide_length<4>(text); }

int text_from_u64(char *buf, uint64_t value) {
  char tmp[20];
  int n = 0;
  do {
    tmp[n++] = char('0' + value % 10);
    value /= 10;
  } while (value != 0);
  for (int i = 0; i < n; ++i) buf[i] = tmp[n - 1 - i];
  buf[n] = '\0';
  return n;
}

int text_from_i64(char *buf, int64_t value) {
  if (value >= 0) return text_from_u64(buf, uint64_t(value));
  buf[0] = '-';
  // The magnitude of the most negative value only fits the unsigned type.
  return 1 + text_from_u64(buf + 1, uint64_t(0) - uint64_t(value));
}

int text_keyword_match(const char *text, const char *keyword) {
  for (size_t i = 0; text[i] != '\0'; ++i) {
    const unsigned char t = static_cast<unsigned char>(text[i]);
    const unsigned char k = static_cast<unsigned char>(keyword[i]);
    if (t == k) continue;
    if (t < 128 && ZRVtolowerlookup[t] == k) continue;
    return 0;  // also at the keyword's end
  }
  return 1;
}

int prm_is_space(int byte) { return byte >= 0 && byte < 128 ? ZRVisspacelookup[byte] : 0; }

int prm_hex_value(int byte) {
  if (byte >= '0' && byte <= '9') return byte - '0';
  if (byte >= 'a' && byte <= 'f') return byte - 'a' + 10;
  if (byte >= 'A' && byte <= 'F') return byte - 'A' + 10;
  return -1;
}

char *text_ctime(time_t value, char *buf) {
  if (buf == nullptr) return nullptr;
  if (ctime_r(&value, buf) == nullptr) buf[0] = '\0';
  return buf;
}
