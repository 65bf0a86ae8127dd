// Name arrays in the binary SAV file: [APPLICATION 20] with the growth steps, the growth mode,
// the kind letter and the inner list element (count, bytes in use, the texts).
#include <algorithm>
#include <cstring>

#include "core/problem/link.h"
#include "core/problem/names.h"
#include "io/sav/savelem.h"
#include "io/sav/savnames.h"

using namespace probi;

namespace {

constexpr int32_t TAG_ARRAY = 20;
constexpr int32_t TAG_LIST = 19;

// The texts of a list come back packed from the start of the store and fill `filled` bytes of it;
// a name that continues past its first NUL (a NUL inside the text) would be read as a shorter
// one, so it is refused.
int check_packed(int32_t n, char *const *ptrs, const char *store, int64_t filled) {
  const char *next = store;
  for (int32_t i = 0; i < n; ++i) {
    if (ptrs[i] != next) return ZRVERR_SAV_DATA;
    next = ptrs[i] + std::strlen(ptrs[i]) + 1;
  }
  return next - store == filled ? 0 : ZRVERR_SAV_DATA;
}

}  // namespace

int names_check_layout(int32_t count, char *const *ptrs, const char *store, int64_t used) {
  if (count < 0 || used < 0) return ZRVERR_SAV_DATA;
  if (count == 0) return 0;
  if (ptrs == nullptr || store == nullptr) return ZRVERR_SAV_DATA;
  // Compared as addresses: a pointer outside the store must be refused, not trusted.
  auto lo = reinterpret_cast<uintptr_t>(store);
  uintptr_t hi = lo + static_cast<uintptr_t>(used);
  uintptr_t next = lo;
  for (int32_t i = 0; i < count; ++i) {
    auto at = reinterpret_cast<uintptr_t>(ptrs[i]);
    if (ptrs[i] == nullptr || at < next || at >= hi) return ZRVERR_SAV_DATA;
    const void *nul = std::memchr(ptrs[i], 0, hi - at);
    if (nul == nullptr) return ZRVERR_SAV_DATA;
    next = reinterpret_cast<uintptr_t>(nul) + 1;
  }
  return 0;
}

int names_sav_write_list(savctx *ctx, int32_t count, char *const *ptrs, int64_t used, int32_t tag) {
  if (tag < 0) tag = TAG_LIST;
  int32_t n = std::max(count, 0);
  if (n > 0 && ptrs == nullptr) return ZRVERR_NULL_POINTER;
  for (int32_t i = 0; i < n; ++i)
    if (ptrs[i] == nullptr) return ZRVERR_NULL_POINTER;
  int st = sav_write_begin(ctx, tag);
  if (st == 0) st = sav_write_int(ctx, count);
  if (st == 0) st = sav_write_long(ctx, used);
  if (st == 0) st = sav_write_stringarray(ctx, n, ptrs);
  if (st == 0) st = sav_write_end(ctx, tag);
  return st;
}

int names_sav_write(savctx *ctx, const namearray *a) {
  if (a == nullptr) return ZRVERR_NULL_POINTER;
  int st = sav_write_begin(ctx, TAG_ARRAY);
  if (st == 0) st = sav_write_int(ctx, a->namestep);
  if (st == 0) st = sav_write_long(ctx, a->bytestep);
  if (st == 0) st = sav_write_int(ctx, a->growmode);
  if (st == 0) st = sav_write_char(ctx, static_cast<char>(a->letter));
  if (st == 0) st = names_sav_write_list(ctx, a->count, a->ptr, a->used, TAG_LIST);
  if (st == 0) st = sav_write_end(ctx, TAG_ARRAY);
  return st;
}

int names_sav_read_list(savctx *ctx, int32_t *count, char ***ptrs, int64_t *used, char **store, int32_t tag) {
  if (count == nullptr || ptrs == nullptr || used == nullptr || store == nullptr) return ZRVERR_NULL_POINTER;
  *count = 0;
  *ptrs = nullptr;
  *used = 0;
  *store = nullptr;
  if (tag < 0) tag = TAG_LIST;
  localenv *env = ctx->env;
  int32_t n = 0;
  int64_t bytes = 0;
  char **p = nullptr;
  char *s = nullptr;
  int st = sav_read_begin(ctx, tag);
  if (st == 0) st = sav_read_int(ctx, &n);
  if (st == 0) st = sav_read_long(ctx, &bytes);
  if (st == 0 && n < 0) {
    n = 0;  // an absent list
    bytes = 0;
  }
  // Every name takes at least its NUL, and no array holds more than the byte limit.
  if (st == 0 && (bytes < 0 || bytes > NAMES_MAX_BYTES || n > bytes)) st = ZRVERR_SAV_DATA;
  // The declared size is only an upper bound: the store grows with the names actually read, so a
  // damaged size asks for no memory that the data do not fill.
  int64_t filled = 0;
  if (st == 0) st = sav_read_stringarray_new(ctx, n, bytes, &p, &s, &filled);
  if (st == 0) st = names_check_layout(n, p, s, filled);
  if (st == 0) st = check_packed(n, p, s, filled);
  if (st == 0) bytes = filled;
  if (st == 0) st = sav_read_end(ctx, tag);
  if (st != 0) {
    release(env, &p);
    release(env, &s);
    return st;
  }
  *count = n;
  *ptrs = p;
  *used = bytes;
  *store = s;
  return 0;
}

int names_sav_read(savctx *ctx, namearray **out) {
  if (out == nullptr) return ZRVERR_NULL_POINTER;
  *out = nullptr;
  localenv *env = ctx->env;
  int32_t namestep = 0, growmode = 0, count = 0;
  int64_t bytestep = 0, used = 0;
  char letter = 0;
  char **ptrs = nullptr;
  char *store = nullptr;
  int st = sav_read_begin(ctx, TAG_ARRAY);
  if (st == 0) st = sav_read_int(ctx, &namestep);
  if (st == 0) st = sav_read_long(ctx, &bytestep);
  if (st == 0) st = sav_read_int(ctx, &growmode);
  if (st == 0) st = sav_read_char(ctx, &letter);
  if (st == 0) st = names_sav_read_list(ctx, &count, &ptrs, &used, &store, TAG_LIST);
  if (st == 0) st = sav_read_end(ctx, TAG_ARRAY);
  namearray *a = nullptr;
  if (st == 0 && (a = static_cast<namearray *>(calloc(env, 1, sizeof(namearray)))) == nullptr)
    st = ZRVERR_NO_MEMORY;
  if (st != 0) {
    release(env, &ptrs);
    release(env, &store);
    return st;
  }
  a->hash = nullptr;
  a->ptr = ptrs;
  a->store = store;
  a->packed = 1;
  // Growth steps are never negative; a file that says otherwise gets what the setters give.
  a->namestep = std::max(namestep, 0);
  a->bytestep = std::max<int64_t>(bytestep, 0);
  a->growmode = growmode;
  a->letter = static_cast<unsigned char>(letter);
  a->ptrcap = std::max(count, 1);
  a->count = count;
  a->bytecap = std::max<int64_t>(used, 1);
  a->used = used;
  a->garbage = 0;
  a->defnumber = -1;
  *out = a;
  return 0;
}
