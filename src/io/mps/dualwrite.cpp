// The dual writer: the dual of a linear program, written as an MPS minimisation.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/params/params.h"
#include "core/problem/problem.h"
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

struct dualcol {
  double obj = 0.0;
  bool free = false;
  std::vector<std::pair<int32_t, double>> entries;  // dual row, value
};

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
  const std::string rhsname = "rhs";
  const std::string setname = (d->objname != nullptr && d->objname[0] != '\0') ? d->objname : "obj";

  // Columns: fixed or not; dual rows and bound duals.
  std::vector<int32_t> dualrow(static_cast<size_t>(N), -1);
  int32_t K = 0;
  int64_t nlower = 0, nupper = 0;
  auto fixed = [&](int32_t j) { return d->lb[j] > -1e20 && d->ub[j] < 1e20 && !(std::fabs(d->ub[j] - d->lb[j]) > 0.0); };
  for (int32_t j = 0; j < N; ++j) {
    if (fixed(j)) continue;
    dualrow[static_cast<size_t>(j)] = K++;
    if (d->lb[j] > -1e20 && d->lb[j] != 0.0) ++nlower;
    if (d->ub[j] < 1e20) ++nupper;
  }
  int64_t ncols64 = static_cast<int64_t>(m) + nlower + nupper;
  if (ncols64 > INT32_MAX) return ZRVERR_LIMITS_TOO_BIG;

  // Names.
  bool colnames = d->colname != nullptr && N == n;
  bool rownames = d->rowname != nullptr;
  int64_t width = 8;
  width = std::max<int64_t>(width, static_cast<int64_t>(rhsname.size()));
  width = std::max<int64_t>(width, static_cast<int64_t>(setname.size()));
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
  auto rowname = [&](int32_t j) {
    return colnames ? std::string(d->colname[j]) : "x" + std::to_string(static_cast<long long>(j) + 1);
  };
  auto rowdualname = [&](int32_t i) {
    return rownames ? std::string(d->rowname[i]) : "c" + std::to_string(static_cast<long long>(i) + 1);
  };

  // The dual columns.
  std::vector<dualcol> cols(static_cast<size_t>(ncols64));
  std::vector<std::string> colname(static_cast<size_t>(ncols64));
  std::vector<char> sense(static_cast<size_t>(K));
  std::vector<double> rhs(static_cast<size_t>(K));
  for (int32_t i = 0; i < m; ++i) {
    cols[static_cast<size_t>(i)].obj = d->rhs[i];
    colname[static_cast<size_t>(i)] = rowdualname(i);
  }
  double shift = 0.0;
  int64_t next = m;
  uint64_t work = static_cast<uint64_t>(N);
  for (int32_t j = 0; j < N; ++j) {
    int64_t b = d->matbeg[j];
    int64_t e = b + d->matcnt[j];
    work += static_cast<uint64_t>(e - b);
    double sj = scaled ? cs[j] : 1.0;
    int32_t r = dualrow[static_cast<size_t>(j)];
    if (r < 0) {
      for (int64_t k = b; k < e; ++k) cols[static_cast<size_t>(d->matind[k])].obj -= d->matval[k] * d->lb[j];
      shift += d->obj[j] * d->lb[j];
      continue;
    }
    sense[static_cast<size_t>(r)] = d->lb[j] == 0.0 ? 'G' : 'E';
    rhs[static_cast<size_t>(r)] = ap * d->obj[j] * sj;
    for (int64_t k = b; k < e; ++k) {
      int32_t i = d->matind[k];
      double v = d->matval[k];
      if (scaled) v = v * rs[i] * sj;
      cols[static_cast<size_t>(i)].entries.emplace_back(r, v);
    }
  }
  tick_env_charge(env, work);
  for (int32_t j = 0; j < N; ++j) {
    int32_t r = dualrow[static_cast<size_t>(j)];
    if (r < 0 || !(d->lb[j] > -1e20 && d->lb[j] != 0.0)) continue;
    dualcol &c = cols[static_cast<size_t>(next)];
    c.obj = -d->lb[j] / (scaled ? cs[j] : 1.0);
    c.entries.emplace_back(r, -1.0);
    colname[static_cast<size_t>(next++)] = "l" + std::to_string(static_cast<long long>(j) + 1);
  }
  for (int32_t j = 0; j < N; ++j) {
    int32_t r = dualrow[static_cast<size_t>(j)];
    if (r < 0 || !(d->ub[j] < 1e20)) continue;
    dualcol &c = cols[static_cast<size_t>(next)];
    c.obj = d->ub[j] / (scaled ? cs[j] : 1.0);
    c.entries.emplace_back(r, 1.0);
    colname[static_cast<size_t>(next++)] = "u" + std::to_string(static_cast<long long>(j) + 1);
  }
  bool anyfree = false;
  for (int32_t i = 0; i < m; ++i) {
    dualcol &c = cols[static_cast<size_t>(i)];
    if (d->sense[i] == 'G') {
      c.obj = -c.obj;
      for (auto &e : c.entries) e.second = -e.second;
    } else if (d->sense[i] == 'E' || d->sense[i] == 'R') {
      c.free = true;
      anyfree = true;
    }
    if (scaled) c.obj *= rs[i];
  }
  shift *= ap;
  if (objshift != nullptr) *objshift = shift;

  // Writing.
  mpswriter w;
  mps_writer_start(&w, env, out);
  w.width = static_cast<int>(width);
  w.pairs = mps_pair_mode(w.width, w.longform);
  std::vector<std::vector<char>> pads(3, std::vector<char>(static_cast<size_t>(width) + 1));
  for (int k = 0; k < 3; ++k) w.pad[k] = pads[static_cast<size_t>(k)].data();
  const char *probname = d->name != nullptr ? d->name : "";
  if (shift != 0.0 || std::isnan(shift)) {
    char num[64];
    std::snprintf(num, sizeof num, "%18.10e", shift);
    w.print("NAME          %s.dual (objshift = %s)\n", probname, num);
  } else {
    w.print("NAME          %s.dual\n", probname);
  }
  w.print("ROWS\n");
  w.print(" N  %.255s\n", w.name(0, rhsname.c_str()));
  std::vector<std::string> rownames_out;
  rownames_out.reserve(static_cast<size_t>(K));
  for (int32_t j = 0; j < N; ++j)
    if (dualrow[static_cast<size_t>(j)] >= 0) rownames_out.push_back(rowname(j));
  for (int32_t r = 0; r < K; ++r)
    w.print(" %c  %.255s\n", sense[static_cast<size_t>(r)], w.name(0, rownames_out[static_cast<size_t>(r)].c_str()));
  w.print("COLUMNS\n");
  for (int64_t c = 0; c < ncols64 && w.status == 0; ++c) {
    const dualcol &dc = cols[static_cast<size_t>(c)];
    entryrun run(w);
    if (dc.obj != 0.0 || dc.entries.empty()) run.add(colname[static_cast<size_t>(c)].c_str(), rhsname.c_str(), dc.obj);
    for (const auto &e : dc.entries) run.add(colname[static_cast<size_t>(c)].c_str(), rownames_out[static_cast<size_t>(e.first)].c_str(), e.second);
    run.close();
  }
  if (w.status != 0) return w.status;
  if (w.puts("RHS\n") != 0) return w.status;
  {
    entryrun run(w);
    for (int32_t r = 0; r < K; ++r)
      if (rhs[static_cast<size_t>(r)] != 0.0)
        run.add(setname.c_str(), rownames_out[static_cast<size_t>(r)].c_str(), rhs[static_cast<size_t>(r)]);
    run.close();
  }
  if (w.status != 0) return w.status;
  if (anyfree) {
    if (w.puts("BOUNDS\n") != 0) return w.status;
    const char *bnd = w.name(0, "BOUND");
    for (int32_t i = 0; i < m; ++i) {
      const dualcol &dc = cols[static_cast<size_t>(i)];
      if (!dc.free || (dc.obj == 0.0 && dc.entries.empty())) continue;
      mps_write_bound(w, bnd, w.name(1, colname[static_cast<size_t>(i)].c_str()), -1e20, 1e20);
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
