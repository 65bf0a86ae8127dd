// Piecewise-linear definitions collected by the LP readers and their export records.
#include <cstring>

#include "core/env/env.h"
#include "core/problem/names.h"
#include "io/lp/lp.h"
#include "io/lp/lpread_internal.h"

namespace {

int32_t next_cap32(int32_t c) {
  if (c > 1789569705 || 1.2 * c > 2147483547.0) return INT32_MAX;
  return static_cast<int32_t>(100 + 1.2 * c);
}

int64_t next_cap64(int64_t c) {
  if (static_cast<double>(c) > 7.686143364045647e18 || 1.2 * static_cast<double>(c) > 9223372036854775808.0)
    return INT64_MAX;
  return static_cast<int64_t>(100 + 1.2 * static_cast<double>(c));
}

// Copies at most 255 bytes of a name, cut back to a character start.
void copy_field(char *dst, const char *src) {
  size_t n = src == nullptr ? 0 : std::strlen(src);
  if (n > 255) {
    n = 255;
    while (n > 0 && (static_cast<unsigned char>(src[n]) & 0xC0) == 0x80) --n;
  }
  if (n > 0) std::memcpy(dst, src, n);
  dst[n] = '\0';
}

}  // namespace

pwlrec *pwlrec_create(localenv *env, int32_t defs, int64_t points, int *status) {
  if (defs < 1) defs = 1;
  if (points < 1) points = 1;
  auto *r = static_cast<pwlrec *>(mem_calloc(env->alloc, 1, sizeof(pwlrec)));
  *status = ZRVERR_NO_MEMORY;
  if (r == nullptr) return nullptr;
  int st = 0;
  if (mem_resize(env->alloc, &r->ycol, defs) || mem_resize(env->alloc, &r->xcol, defs) || mem_resize(env->alloc, &r->preslope, defs) ||
      mem_resize(env->alloc, &r->postslope, defs) || mem_resize(env->alloc, &r->start, static_cast<uint64_t>(defs) + 1) ||
      mem_resize(env->alloc, &r->px, points) || mem_resize(env->alloc, &r->py, points)) {
    pwlrec_free(env, &r);
    return nullptr;
  }
  r->names = names_create(env, defs, 17LL * defs, 'p', 0, &st);
  if (r->names == nullptr) {
    pwlrec_free(env, &r);
    *status = st != 0 ? st : ZRVERR_NO_MEMORY;
    return nullptr;
  }
  names_set_name_step(r->names, 30000);
  names_set_byte_step(r->names, 510000);
  names_set_growth_mode(r->names, 0);
  r->cap = defs;
  r->pointcap = points;
  r->start[0] = 0;
  r->start[1] = 0;
  *status = 0;
  return r;
}

void pwlrec_free(localenv *env, pwlrec **rp) {
  if (rp == nullptr || *rp == nullptr) return;
  pwlrec *r = *rp;
  memallocator *a = env->alloc;
  mem_free(a, &r->ycol);
  mem_free(a, &r->xcol);
  mem_free(a, &r->preslope);
  mem_free(a, &r->postslope);
  mem_free(a, &r->start);
  mem_free(a, &r->px);
  mem_free(a, &r->py);
  names_free(env, &r->names);
  mem_free(a, rp);
}

int pwlrec_grow(localenv *env, pwlrec *r) {
  int32_t cap = next_cap32(r->cap);
  if (cap <= r->cap) return ZRVERR_LIMITS_TOO_BIG;
  uint64_t n = static_cast<uint64_t>(cap);
  if (mem_resize(env->alloc, &r->ycol, n) || mem_resize(env->alloc, &r->xcol, n) || mem_resize(env->alloc, &r->preslope, n) ||
      mem_resize(env->alloc, &r->postslope, n) || mem_resize(env->alloc, &r->start, n + 1))
    return ZRVERR_NO_MEMORY;
  r->cap = cap;
  return 0;
}

int pwlrec_grow_points(localenv *env, pwlrec *r) {
  int64_t cap = next_cap64(r->pointcap);
  if (cap <= r->pointcap) return ZRVERR_LIMITS_TOO_BIG;
  if (mem_resize(env->alloc, &r->px, static_cast<uint64_t>(cap)) ||
      mem_resize(env->alloc, &r->py, static_cast<uint64_t>(cap)))
    return ZRVERR_NO_MEMORY;
  r->pointcap = cap;
  return 0;
}

int pwlrec_export(localenv *env, pwlrec *r, const namearray *colnames, int32_t *count, pwlout **out) {
  if (r == nullptr || r->count == 0) return 0;
  auto *o = static_cast<pwlout *>(mem_calloc(env->alloc, static_cast<uint64_t>(r->count), sizeof(pwlout)));
  if (o == nullptr) return ZRVERR_NO_MEMORY;
  for (int32_t i = 0; i < r->count; ++i) {
    pwlout &d = o[i];
    copy_field(d.name, names_get(r->names, i));
    copy_field(d.yname, names_get(colnames, r->ycol[i]));
    copy_field(d.xname, names_get(colnames, r->xcol[i]));
    d.index = i;
    d.preslope = r->preslope[i];
    d.postslope = r->postslope[i];
    int64_t first = r->start[i], n = r->start[i + 1] - first;
    if (n > INT32_MAX || mem_resize(env->alloc, &d.x, static_cast<uint64_t>(n)) || mem_resize(env->alloc, &d.y, static_cast<uint64_t>(n))) {
      // The partial records go with the failure.
      pwlout_free(env, &o, i + 1);
      return n > INT32_MAX ? ZRVERR_LIMITS_TOO_BIG : ZRVERR_NO_MEMORY;
    }
    std::memcpy(d.x, r->px + first, static_cast<size_t>(n) * sizeof(double));
    std::memcpy(d.y, r->py + first, static_cast<size_t>(n) * sizeof(double));
    d.count = static_cast<int32_t>(n);
  }
  *count = r->count;
  *out = o;
  return 0;
}
