// The dual of the reduced LP as the presolved problem: one column per primal row (with the row's
// dual bounds), bound columns for finite nonzero bounds, one row per primal column.
#include <cstdio>
#include <cstring>

#include "core/env/env.h"
#include "core/problem/modeldata.h"
#include "presolve/presolve/presolve.h"

int presolve_form_dual(localenv *env, presolverec *pr, modeldata *md) {
  const int32_t m = md->nrows, n = md->ncols;
  const double sigma = md->objsen < 0 ? -1.0 : 1.0;
  // Bound columns by the two rules.
  int64_t extra = 0;
  for (int32_t j = 0; j < n; ++j) {
    const double l = md->lb[j], u = md->ub[j];
    if (l > -1e20 && l != 0) ++extra;
    if (u < 1e20 && !(u == 0 && l != 0)) ++extra;
  }
  if (m + extra > 2100000000LL) return ZRVERR_LIMITS_TOO_BIG;
  const int32_t N = static_cast<int32_t>(m + extra);
  const int64_t nz = md->matbeg[n];
  mem_array<int64_t> beg(env, static_cast<int64_t>(N) + 1);
  mem_array<int32_t> cnt(env, N > 0 ? N : 1), ind(env, nz + extra > 0 ? nz + extra : 1);
  mem_array<double> val(env, nz + extra > 0 ? nz + extra : 1), obj(env, N > 0 ? N : 1), lb(env, N > 0 ? N : 1),
      ub(env, N > 0 ? N : 1), rhs(env, n > 0 ? n : 1);
  mem_array<char> sense(env, n > 0 ? n : 1);
  if (!beg || !cnt || !ind || !val || !obj || !lb || !ub || !rhs || !sense) return ZRVERR_NO_MEMORY;
  // Row-wise copy of the primal: the dual's first m columns.
  for (int32_t i = 0; i < N; ++i) cnt[i] = 0;
  for (int64_t t = 0; t < nz; ++t) cnt[md->matind[t]]++;
  int64_t pos = 0;
  for (int32_t i = 0; i < m; ++i) {
    beg[i] = pos;
    pos += cnt[i];
    cnt[i] = 0;
  }
  for (int32_t j = 0; j < n; ++j) {
    for (int64_t t = md->matbeg[j]; t < md->matbeg[j] + md->matcnt[j]; ++t) {
      const int32_t i = md->matind[t];
      const int64_t q = beg[i] + cnt[i]++;
      ind[q] = j;
      val[q] = md->matval[t];
    }
  }
  // Row dual bounds of the kept rows, by the rows' map; by the senses when none were made.
  for (int32_t r = 0; r < pr->rows; ++r) {
    const int32_t i = pr->rowcnt[r] >= 0 ? pr->rowstat[r] : -1;
    if (i < 0) continue;
    double lo, hi;
    if (pr->rowdlo != nullptr && pr->rowdup != nullptr) {
      lo = pr->rowdlo[r];
      hi = pr->rowdup[r];
    } else {
      const char s = md->sense[i];
      lo = s == 'G' ? (sigma > 0 ? 0 : -1e20) : s == 'L' ? (sigma >= 0 ? -1e20 : 0) : -1e20;
      hi = s == 'G' ? (sigma > 0 ? 1e20 : 0) : s == 'L' ? (sigma >= 0 ? 0 : 1e20) : 1e20;
    }
    lb[i] = lo;
    ub[i] = hi;
  }
  for (int32_t i = 0; i < m; ++i) obj[i] = md->rhs[i];
  int32_t k = m;
  for (int32_t j = 0; j < n; ++j) {
    const double l = md->lb[j], u = md->ub[j];
    rhs[j] = md->obj[j];
    if (l == 0)
      sense[j] = sigma > 0 ? 'L' : 'G';
    else if (u == 0)
      sense[j] = sigma > 0 ? 'G' : 'L';
    else
      sense[j] = 'E';
    if (l > -1e20 && l != 0) {
      beg[k] = pos;
      cnt[k] = 1;
      ind[pos] = j;
      val[pos++] = sigma;
      obj[k] = sigma * l;
      lb[k] = 0;
      ub[k++] = 1e20;
    }
    if (u < 1e20 && !(u == 0 && l != 0)) {
      beg[k] = pos;
      cnt[k] = 1;
      ind[pos] = j;
      val[pos++] = -sigma;
      obj[k] = -sigma * u;
      lb[k] = 0;
      ub[k++] = 1e20;
    }
  }
  beg[N] = pos;
  // Names: the dual's rows carry the primal's column names; its columns the primal's row names
  // and "z<j>" / "w<j>" for the bound columns.
  char **colname = nullptr;
  char *colstore = nullptr;
  int64_t colsize = 0;
  if (md->rowname != nullptr) {
    int64_t used = 0;
    for (int32_t i = 0; i < m; ++i) used += static_cast<int64_t>(std::strlen(md->rowname[i])) + 1;
    colsize = used + 17 * extra;
    colname = mem_env_alloc_array<char *>(env, N > 0 ? N : 1);
    colstore = mem_env_alloc_array<char>(env, colsize > 0 ? colsize : 1);
    if (colname == nullptr || colstore == nullptr) {
      mem_env_free(env, &colname);
      mem_env_free(env, &colstore);
      return ZRVERR_NO_MEMORY;
    }
    char *p = colstore;
    for (int32_t i = 0; i < m; ++i) {
      const size_t len = std::strlen(md->rowname[i]) + 1;
      std::memcpy(p, md->rowname[i], len);
      colname[i] = p;
      p += len;
    }
    int32_t c = m;
    for (int32_t j = 0; j < n; ++j) {
      const double l = md->lb[j], u = md->ub[j];
      if (l > -1e20 && l != 0) {
        colname[c++] = p;
        p += std::snprintf(p, 17, "z%lld", static_cast<long long>(j)) + 1;
      }
      if (u < 1e20 && !(u == 0 && l != 0)) {
        colname[c++] = p;
        p += std::snprintf(p, 17, "w%lld", static_cast<long long>(j)) + 1;
      }
    }
  }
  // The primal's column names become the row names.
  mem_env_free(env, &md->rowname);
  mem_env_free(env, &md->rownamestore);
  md->rowname = md->colname;
  md->rownamestore = md->colnamestore;
  md->rownamesize = md->colnamesize;
  md->colname = colname;
  md->colnamestore = colstore;
  md->colnamesize = colsize;
  mem_env_free(env, &md->matbeg);
  mem_env_free(env, &md->matcnt);
  mem_env_free(env, &md->matind);
  mem_env_free(env, &md->matval);
  mem_env_free(env, &md->obj);
  mem_env_free(env, &md->lb);
  mem_env_free(env, &md->ub);
  mem_env_free(env, &md->rhs);
  mem_env_free(env, &md->sense);
  md->matbeg = beg.release();
  md->matcnt = cnt.release();
  md->matind = ind.release();
  md->matval = val.release();
  md->obj = obj.release();
  md->lb = lb.release();
  md->ub = ub.release();
  md->rhs = rhs.release();
  md->sense = sense.release();
  md->nrows = n;
  md->rowcap = n > 0 ? n : 1;
  md->ncols = N;
  md->colcap = N > 0 ? N : 1;
  md->nzcap = nz + extra > 0 ? nz + extra : 1;
  md->objsen = -md->objsen;
  tick_env_charge(env, 4 * static_cast<uint64_t>(nz) + 3 * static_cast<uint64_t>(n) + 2 * static_cast<uint64_t>(m));
  return 0;
}
