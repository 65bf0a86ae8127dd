// Stored or default names of rows and columns, blank padding, space scanners and wildcard
// selection of names.
#include <cstdio>
#include <cstring>

#include "core/problem/link.h"
#include "core/problem/namehelp.h"
#include "core/problem/probrec.h"
#include "core/text/text.h"

using namespace probi;

namespace {

const char kEmpty[] = "";

int match(const char *t, const char *p) {
  for (;;) {
    char ch = *p;
    if (ch == '*') {
      for (const char *s = t;; ++s) {
        if (match(s, p + 1)) return 1;
        if (*s == '\0') return 0;
      }
    }
    char c = *t;
    if (c == '\0') return (ch == '\0' || ch == '\n') ? 1 : 0;
    if (ch != '?' && ch != c) return 0;
    ++t;
    ++p;
  }
}

}  // namespace

void prob_fill_blanks(char *buf, int64_t n) {
  if (n > 0) std::memset(buf, ' ', static_cast<size_t>(n));
  buf[n > 0 ? n : 0] = '\0';
}

const char *prob_colname_or_default(char **names, int32_t count, int32_t i, char *buf) {
  if (i < 0 || i >= count) return kEmpty;
  if (names != nullptr) return names[i];
  std::snprintf(buf, 13, "x%lld", static_cast<long long>(i) + 1);
  return buf;
}

const char *prob_rowname_or_default(char **names, int32_t count, int32_t i, char *buf) {
  if (i < 0 || i >= count) return kEmpty;
  if (names != nullptr) return names[i];
  std::snprintf(buf, 13, "c%lld", static_cast<long long>(i) + 1);
  return buf;
}

int64_t prob_skip_space(const char *text) {
  int64_t k = 0;
  for (auto c = static_cast<unsigned char>(text[k]); c != 0 && c < 128 && ZRVisspacelookup[c];
       c = static_cast<unsigned char>(text[++k])) {
  }
  return k;
}

int64_t prob_skip_nonspace(const char *text) {
  int64_t k = 0;
  for (auto c = static_cast<unsigned char>(text[k]); c != 0 && (c >= 128 || !ZRVisspacelookup[c]);
       c = static_cast<unsigned char>(text[++k])) {
  }
  return k;
}

int prob_name_match(const char *text, const char *pattern) {
  if (pattern == nullptr) return 1;
  return match(text, pattern);
}

int prob_has_wildcard(const char *text) {
  return text != nullptr && (std::strchr(text, '*') != nullptr || std::strchr(text, '?') != nullptr) ? 1 : 0;
}

int prob_names_select(localenv *env, lpproblem *, char **names, int32_t count, int kind, const char *pattern,
                      int32_t *first, int32_t *last, int32_t **flags) {
  *first = -1;
  *last = -1;
  *flags = nullptr;
  int32_t *f = mem_env_alloc_array<int32_t>(env, count > 0 ? count : 1);
  if (f == nullptr || count < 0) {
    release(env, &f);
    return ZRVERR_NO_MEMORY;
  }
  char scratch[17];
  // Default names of the kinds whose holders are not built yet take their letter and number.
  const char *fmt = kind == 'c' ? "x%lld" : kind == 'r' ? "c%lld" : kind == 'i' ? "i%lld" : kind == 'q' ? "q%lld" : "s%lld";
  for (int32_t i = 0; i < count; ++i) {
    const char *name = names != nullptr ? names[i] : nullptr;
    if (name == nullptr) {
      std::snprintf(scratch, sizeof(scratch), fmt, static_cast<long long>(i) + 1);
      name = scratch;
    }
    f[i] = prob_name_match(name, pattern);
    if (f[i]) {
      if (*first < 0) *first = i;
      *last = i;
    }
  }
  charge(env, static_cast<uint64_t>(count));
  *flags = f;
  return 0;
}
