// The dual writer: the dual of a linear program, written as an MPS minimisation.
#include <cmath>
#include <cstring>
#include <algorithm>
#include <cstdio>

#include "core/params/params.h"
#include "core/problem/cache.h"
#include "core/problem/probrec.h"
#include "core/queries/queries.h"
#include "io/mps/mpswrite.h"
#include "io/mps/mpswrite_internal.h"

namespace {

int digits_of(int64_t n) {
  int d = 1;
  while (n >= 10) {
    n /= 10;
    ++d;
  }
  return d;
}

// A default name: the letter and the 1-based number.
const char *default_name(char *buf, size_t size, char letter, int64_t k) {
  std::snprintf(buf, size, "%c%lld", letter, static_cast<long long>(k) + 1);
  return buf;
}

} // namespace

int dua_write_core(localenv *env, lpproblem *lp, encstream *out, double *objshift) {
  int st = prob_refresh(env, lp);
  if (st != 0) return st;
  if (lpq_prob_is_mip(lp)) return ZRVERR_NOT_FOR_MIP;
  if (lpq_prob_is_qp_class(lp)) return ZRVERR_NOT_FOR_QP;
  if (lpq_prob_is_qcp_class(lp)) return ZRVERR_NOT_FOR_QCP;
  const lpdata *d = lp->lp;
  const int32_t m = d->rows;
  const int32_t n = d->cols;
  const int32_t N = d->colswithranges > n ? d->colswithranges : n;
  const double ap = d->objsen < 0 ? 1.0 : -1.0;
  const double *rs = d->rowscale_inuse;
  const double *cs = d->colscale_inuse;
  const bool scaled = rs != nullptr && cs != nullptr;
  const char *rhsname = "rhs";
  const char *setname = (d->objname != nullptr && d->objname[0] != '\0') ? d->objname : "obj";

  // Columns: fixed or not; dual rows (and the primal column of each) and bound duals.
  mem_array<int32_t> dualrow(env, N), primalcol(env, N);
  if (!dualrow || !primalcol) return ZRVERR_NO_MEMORY;
  int32_t K = 0;
  int64_t nlower = 0, nupper = 0;
  auto fixed = [&](int32_t j) { return d->lb[j] > -1e20 && d->ub[j] < 1e20 && !(std::fabs(d->ub[j] - d->lb[j]) > 0.0); };
  for (int32_t j = 0; j < N; ++j) {
    dualrow[j] = -1;
    if (fixed(j)) continue;
    primalcol[K] = j;
    dualrow[j] = K++;
    if (d->lb[j] > -1e20 && d->lb[j] != 0.0) ++nlower;
    if (d->ub[j] < 1e20) ++nupper;
  }
  int64_t ncols64 = static_cast<int64_t>(m) + nlower + nupper;
  if (ncols64 > INT32_MAX) return ZRVERR_LIMITS_TOO_BIG;

  // Names.
  bool colnames = d->colname != nullptr && N == n;
  bool rownames = d->rowname != nullptr;
  int64_t width = 8;
  width = std::max<int64_t>(width, static_cast<int64_t>(std::strlen(rhsname)));
  width = std::max<int64_t>(width, static_cast<int64_t>(std::strlen(setname)));
  if (colnames) {
    for (int32_t j = 0; j < n; ++j) width = std::max<int64_t>(width, static_cast<int64_t>(std::strlen(d->colname[j])));
  } else {
    tok_warning(env, "Default row names x1, x2 ... being created.\n");
    width = std::max<int64_t>(width, digits_of(N) + 1);
  }
  if (rownames) {
    for (int32_t i = 0; i < m; ++i) width = std::max<int64_t>(width, static_cast<int64_t>(std::strlen(d->rowname[i])));
  } else if (m > 0) {
    tok_warning(env, "Default variable names c1, c2 ... being created.\n");
    width = std::max<int64_t>(width, digits_of(static_cast<int64_t>(m) + 1) + 1);
  }
  if (nlower + nupper > 0) width = std::max<int64_t>(width, digits_of(N) + 1);

  // The dual columns: objective, free flag and entries (dual row, value), column-wise. The bound
  // duals come after the row duals, lower ones first, with one entry each; bounds holds their
  // primal columns.
  mem_array<double> cobj(env, ncols64, true);
  mem_array<char> cfree(env, ncols64, true);
  mem_array<int64_t> cbeg(env, ncols64 + 1, true);
  mem_array<char> sense(env, K);
  mem_array<double> rhs(env, K);
  if (!cobj || !cfree || !cbeg || !sense || !rhs) return ZRVERR_NO_MEMORY;
  for (int32_t j = 0; j < N; ++j) {
    if (dualrow[j] < 0) continue;
    for (int64_t k = d->matbeg[j]; k < d->matbeg[j] + d->matcnt[j]; ++k) ++cbeg[d->matind[k] + 1];
  }
  for (int64_t c = m; c < ncols64; ++c) cbeg[c + 1] = 1;
  for (int64_t c = 0; c < ncols64; ++c) cbeg[c + 1] += cbeg[c];
  const int64_t nz = cbeg[ncols64];
  mem_array<int32_t> erow(env, nz);
  mem_array<double> eval(env, nz);
  mem_array<int64_t> efill(env, ncols64);
  mem_array<int32_t> bounds(env, nlower + nupper);
  if (!erow || !eval || !efill || !bounds) return ZRVERR_NO_MEMORY;
  for (int64_t c = 0; c < ncols64; ++c) efill[c] = cbeg[c];
  auto add_entry = [&](int64_t c, int32_t r, double v) {
    int64_t at = efill[c]++;
    erow[at] = r;
    eval[at] = v;
  };
  for (int32_t i = 0; i < m; ++i) cobj[i] = d->rhs[i];
  double shift = 0.0;
  uint64_t work = static_cast<uint64_t>(N);
  for (int32_t j = 0; j < N; ++j) {
    int64_t b = d->matbeg[j];
    int64_t e = b + d->matcnt[j];
    work += static_cast<uint64_t>(e - b);
    double sj = scaled ? cs[j] : 1.0;
    int32_t r = dualrow[j];
    if (r < 0) {
      for (int64_t k = b; k < e; ++k) cobj[d->matind[k]] -= d->matval[k] * d->lb[j];
      shift += d->obj[j] * d->lb[j];
      continue;
    }
    sense[r] = d->lb[j] == 0.0 ? 'G' : 'E';
    rhs[r] = ap * d->obj[j] * sj;
    for (int64_t k = b; k < e; ++k) {
      int32_t i = d->matind[k];
      double v = d->matval[k];
      if (scaled) v = v * rs[i] * sj;
      add_entry(i, r, v);
    }
  }
  tick_env_charge(env, work);
  int64_t next = m;
  for (int32_t j = 0; j < N; ++j) {
    int32_t r = dualrow[j];
    if (r < 0 || !(d->lb[j] > -1e20 && d->lb[j] != 0.0)) continue;
    cobj[next] = -d->lb[j] / (scaled ? cs[j] : 1.0);
    bounds[next - m] = j;
    add_entry(next++, r, -1.0);
  }
  for (int32_t j = 0; j < N; ++j) {
    int32_t r = dualrow[j];
    if (r < 0 || !(d->ub[j] < 1e20)) continue;
    cobj[next] = d->ub[j] / (scaled ? cs[j] : 1.0);
    bounds[next - m] = j;
    add_entry(next++, r, 1.0);
  }
  bool anyfree = false;
  for (int32_t i = 0; i < m; ++i) {
    if (d->sense[i] == 'G') {
      cobj[i] = -cobj[i];
      for (int64_t k = cbeg[i]; k < cbeg[i + 1]; ++k) eval[k] = -eval[k];
    } else if (d->sense[i] == 'E' || d->sense[i] == 'R') {
      cfree[i] = 1;
      anyfree = true;
    }
    if (scaled) cobj[i] *= rs[i];
  }
  shift *= ap;
  if (objshift != nullptr) *objshift = shift;

  // Dual rows are named after primal columns, dual columns after primal rows and bounds.
  char rowbuf[32], colbuf[32];
  auto rowname = [&](int32_t r) {
    int32_t j = primalcol[r];
    return colnames ? d->colname[j] : default_name(rowbuf, sizeof rowbuf, 'x', j);
  };
  auto colname = [&](int64_t c) -> const char * {
    if (c < m) return rownames ? d->rowname[c] : default_name(colbuf, sizeof colbuf, 'c', c);
    int64_t b = c - m;
    return default_name(colbuf, sizeof colbuf, b < nlower ? 'l' : 'u', bounds[b]);
  };

  // Writing.
  mpswriter w;
  mps_writer_start(&w, env, out);
  w.width = static_cast<int>(width);
  w.pairs = mps_pair_mode(w.width, w.longform);
  mem_array<char> pads(env, 3 * (width + 1));
  if (!pads) return ZRVERR_NO_MEMORY;
  for (int k = 0; k < 3; ++k) w.pad[k] = pads.get() + k * (width + 1);
  const char *probname = d->name != nullptr ? d->name : "";
  if (shift != 0.0 || std::isnan(shift)) {
    char num[64];
    std::snprintf(num, sizeof num, "%18.10e", shift);
    w.print("NAME          %s.dual (objshift = %s)\n", probname, num);
  } else {
    w.print("NAME          %s.dual\n", probname);
  }
  w.print("ROWS\n");
  w.print(" N  %.255s\n", w.name(0, rhsname));
  for (int32_t r = 0; r < K; ++r) w.print(" %c  %.255s\n", sense[r], w.name(0, rowname(r)));
  w.print("COLUMNS\n");
  for (int64_t c = 0; c < ncols64 && w.status == 0; ++c) {
    const char *name = colname(c);
    entryrun run(w);
    if (cobj[c] != 0.0 || cbeg[c] == cbeg[c + 1]) run.add(name, rhsname, cobj[c]);
    for (int64_t k = cbeg[c]; k < cbeg[c + 1]; ++k) run.add(name, rowname(erow[k]), eval[k]);
    run.close();
  }
  if (w.status != 0) return w.status;
  if (w.puts("RHS\n") != 0) return w.status;
  {
    entryrun run(w);
    for (int32_t r = 0; r < K; ++r)
      if (rhs[r] != 0.0) run.add(setname, rowname(r), rhs[r]);
    run.close();
  }
  if (w.status != 0) return w.status;
  if (anyfree) {
    if (w.puts("BOUNDS\n") != 0) return w.status;
    const char *bnd = w.name(0, "BOUND");
    for (int32_t i = 0; i < m; ++i) {
      if (!cfree[i] || (cobj[i] == 0.0 && cbeg[i] == cbeg[i + 1])) continue;
      mps_write_bound(w, bnd, w.name(1, colname(i)), -1e20, 1e20);
    }
  }
  w.puts("ENDATA\n");
  return w.status;
}

namespace {

int dua_write_to(localenv *env, lpproblem *lp, const char *filename, iodevice *device, double *objshift) {
  if (filename == nullptr || filename[0] == '\0') return ZRVERR_NO_FILENAME;
  encstream *out = nullptr;
  int st = 0;
  if (device == nullptr) {
    st = mps_open_output(env, filename, nullptr, &out);
  } else {
    char encoding[512] = "ISO-8859-1";
    param_get_string(env, PARAM_Read_FileEncoding, encoding);
    st = iodev_stream_open(env->alloc, env, nullptr, nullptr, nullptr, nullptr, device, "w", nullptr, 0, nullptr,
                           encoding, fileio_compression_of_name(filename, nullptr, nullptr), &out);
    if (st != 0) return ZRVERR_FILE_WRITE_OPEN;
  }
  if (st != 0) return st;
  // The shift is accumulated here, so a caller may pass no pointer.
  double shift = 0.0;
  st = dua_write_core(env, lp, out, &shift);
  if (st == 0 && objshift != nullptr) *objshift = shift;
  int closed = iodev_stream_close(env->alloc, &out);
  return st != 0 ? st : closed;
}

} // namespace

int dua_write(localenv *env, lpproblem *lp, const char *filename, double *objshift) {
  return dua_write_to(env, lp, filename, nullptr, objshift);
}

int dua_write_dev(localenv *env, lpproblem *lp, const char *filename, iodevice *device, double *objshift) {
  if (device == nullptr) return ZRVERR_NULL_POINTER;
  return dua_write_to(env, lp, filename, device, objshift);
}
