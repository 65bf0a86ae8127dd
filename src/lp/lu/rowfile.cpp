// Rebuild of the row-wise copy of U from its column-wise copy, laid out for the updates.
#include <algorithm>

#include "core/env/ticks.h"
#include "lp/factor/factorrec.h"
#include "lp/lu/lu.h"

template <class V, class P> uint64_t luupd_build_row_file(factorrec<V, P> *f, int32_t m, tickcounter *t) {
  if (m == 0) {
    f->row_used = f->l_top;
    return 0;
  }
  int64_t total = 0;
  for (int32_t i = 0; i < m; ++i) total += f->row_count[i];
  // Room for each row to grow in place when the part below L allows it.
  const bool tight = (int64_t{f->l_top} - m) / 2 < total;
  P s = 0;
  for (int32_t i = 0; i < m; ++i) {
    f->row_start[i] = s;
    f->row_end[i] = s;
    s += tight ? f->row_count[i] : 2 * f->row_count[i] + 1;
  }
  f->row_used = std::min<P>(f->l_top, f->row_start[m - 1] + f->row_count[m - 1]);
  for (P k = 0; k <= f->l_top; ++k) f->row_idx[k] = -1;
  for (int32_t c = 0; c < m; ++c) {
    for (P k = f->u_start[c]; k < f->u_end[c]; ++k) {
      const int32_t q = f->u_idx[k];
      const P at = f->row_end[q]++;
      f->row_idx[at] = c;
      f->row_val[at] = f->u_val[k];
    }
  }
  const uint64_t work = 6 * static_cast<uint64_t>(m) + 6 * static_cast<uint64_t>(total) + static_cast<uint64_t>(f->l_top) + 1;
  tick_charge(t, work);
  return work;
}

uint64_t luupd_build_row_file_v1(factorrec_v1 *f, int32_t m, tickcounter *t) { return luupd_build_row_file(f, m, t); }
uint64_t luupd_build_row_file_v2(factorrec_v2 *f, int32_t m, tickcounter *t) { return luupd_build_row_file(f, m, t); }
uint64_t luupd_build_row_file_v3(factorrec_v3 *f, int32_t m, tickcounter *t) { return luupd_build_row_file(f, m, t); }
uint64_t luupd_build_row_file_v4(factorrec_v4 *f, int32_t m, tickcounter *t) { return luupd_build_row_file(f, m, t); }
