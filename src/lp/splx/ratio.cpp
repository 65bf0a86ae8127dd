// The ratio-test record: one block with the candidate arrays of a test, its switches and results.
#include <cstring>

#include "core/env/env.h"
#include "core/env/memory.h"
#include "core/env/status.h"
#include "lp/splx/splx.h"

namespace {

constexpr double kInf = 1e20;

// Bytes of the record and its arrays for n columns; -1 past the address range.
int64_t ratio_block_size(int64_t n) {
  if (n < 0) n = 0;
  if (n > (int64_t{1} << 40)) return -1;
  return splx_pad16(sizeof(ratiowork)) + splx_pad16(4 * n) + 2 * splx_pad16(8 * n) + splx_pad16(4 * n) +
         2 * splx_pad16(8 * n) + splx_pad16(4 * n);
}

}  // namespace

ratiowork *splx_ratio_create(localenv *env, int32_t n, int *status) {
  const int64_t size = ratio_block_size(n);
  char *block = size < 0 ? nullptr : static_cast<char *>(mem_env_calloc(env, 1, static_cast<size_t>(size)));
  if (block == nullptr) {
    *status = ZRVERR_NO_MEMORY;
    return nullptr;
  }
  *status = 0;
  const int64_t c = n < 0 ? 0 : n;
  auto *r = reinterpret_cast<ratiowork *>(block);
  char *a = block + splx_pad16(sizeof(ratiowork));
  r->cand = reinterpret_cast<int32_t *>(a);
  a += splx_pad16(4 * c);
  r->ratio = reinterpret_cast<double *>(a);
  a += splx_pad16(8 * c);
  r->mag = reinterpret_cast<double *>(a);
  a += splx_pad16(8 * c);
  r->marks = reinterpret_cast<int32_t *>(a);
  a += splx_pad16(4 * c);
  r->passed = reinterpret_cast<int32_t *>(a);
  a += splx_pad16(8 * c);
  r->second = reinterpret_cast<int32_t *>(a);
  r->capacity = n;
  r->flipping = 1;
  r->nochecks = 0;
  r->sortlimit = 0;
  r->logstart = -1;
  r->pivtol = 1e-8;
  r->chosen = -1;
  r->step = 1e75;
  r->harris = 1e75;
  r->leavestatus = 1;
  return r;
}

void splx_ratio_free(localenv *env, ratiowork **r) { mem_env_free(env, r); }

void splx_ratio_open(ratiowork *r, const simplexwork *w) {
  r->chosen = -1;
  r->step = 1e75;
  r->harris = 1e75;
  r->objchange = 0.0;
  r->npassed = 0;
  r->batch = 0;
  r->ncand = 0;
  r->front = 0;
  r->maxmag = 0.0;
  r->leavestatus = 1;
  if (w != nullptr && (w->singcount > 0 || w->markowitz >= 0.1)) r->logstart = -1;
}

int32_t splx_ratio_passed_columns(const ratiowork *r, int32_t *out, tickcounter *tc) {
  for (int32_t k = 0; k < r->npassed; ++k) out[k] = r->cand[r->passed[k]];
  splx_charge(tc, r->npassed);
  return r->npassed;
}

int32_t splx_ratio_flip_list(const ratiowork *r, int32_t *out, tickcounter *tc) {
  if (r->flipping == 0) return 0;
  if (r->batch > 0) std::memcpy(out, r->second, static_cast<size_t>(r->batch) * sizeof(int32_t));
  splx_charge(tc, r->batch);
  return r->batch;
}

void splx_status_after_bound_change(solnrec *s, int32_t j, double lower, double upper) {
  int32_t &st = s->cstat[j];
  if (st == 0 && lower <= -kInf) {
    st = upper < kInf ? 2 : 3;
  } else if (st == 2 && upper >= kInf) {
    st = lower > -kInf ? 0 : 3;
  } else if (st == 3) {
    if (lower > -kInf)
      st = 0;
    else if (upper < kInf)
      st = 2;
  }
}
