// The end of a presolve: the summary lines, and the presolved problem made from the record with
// the row and column maps left in the record's status arrays.
#include <cstdio>
#include <cstring>

#include "core/env/env.h"
#include "core/params/params.h"
#include "core/problem/construct.h"
#include "core/problem/modeldata.h"
#include "core/problem/probrec.h"
#include "core/queries/queries.h"
#include "core/text/chan.h"
#include "presolve/presolve/presolve.h"

namespace {

// Name store of the kept lines; null arrays when the record has no names.
int kept_names(localenv *env, char **names, const int32_t *keep, int32_t n, int32_t nkept, char ***outnames,
               char **outstore, int64_t *outsize) {
  *outnames = nullptr;
  *outstore = nullptr;
  *outsize = 0;
  if (names == nullptr || nkept == 0) return 0;
  uint64_t size = 0;
  for (int32_t i = 0; i < n; ++i)
    if (keep[i] >= 0 && __builtin_add_overflow(size, std::strlen(names[i]) + 1, &size)) return ZRVERR_LIMITS_TOO_BIG;
  char **nn = mem_env_alloc_array<char *>(env, nkept);
  char *store = mem_env_alloc_array<char>(env, static_cast<int64_t>(size > 0 ? size : 1));
  if (nn == nullptr || store == nullptr) {
    mem_env_free(env, &nn);
    mem_env_free(env, &store);
    return ZRVERR_NO_MEMORY;
  }
  char *p = store;
  for (int32_t i = 0; i < n; ++i) {
    if (keep[i] < 0) continue;
    const size_t len = std::strlen(names[i]) + 1;
    std::memcpy(p, names[i], len);
    nn[keep[i]] = p;
    p += len;
  }
  *outnames = nn;
  *outstore = store;
  *outsize = static_cast<int64_t>(size);
  return 0;
}

const char *label_of(const presolverec *pr) { return pr->mipmode ? "MIP" : "LP"; }

}  // namespace

int presolve_build_presolved(localenv *env, lpproblem *lp) {
  presolverec *pr = lp->presolve;
  int32_t m = 0, n = 0;
  for (int32_t i = 0; i < pr->rows; ++i) {
    if (pr->rowcnt[i] >= 0)
      pr->rowstat[i] = m++;
    else if (pr->rowstat[i] >= 0)
      pr->rowstat[i] = RSTAT_REDUNDANT;
  }
  int64_t nz = 0;
  for (int32_t j = 0; j < pr->cols; ++j) {
    if (pr->colcnt[j] < 0) continue;
    pr->colstat[j] = n++;
    for (int64_t p = pr->colbeg[j]; p < pr->colend[j]; ++p)
      if (pr->rowcnt[pr->rowind[p]] > 0) ++nz;
  }
  tick_env_charge(env, 3 * static_cast<uint64_t>(pr->cols) + 2 * static_cast<uint64_t>(pr->rows));
  modeldata md;
  std::memset(&md, 0, sizeof(md));
  md.objsen = pr->objsense < 0 ? -1 : 1;
  md.objconst = pr->objconst;
  md.nrows = m;
  md.rowcap = m > 0 ? m : 1;
  md.ncols = n;
  md.colcap = n > 0 ? n : 1;
  md.nzcap = nz > 0 ? nz : 1;
  md.sense = mem_env_alloc_array<char>(env, md.rowcap);
  md.rhs = mem_env_alloc_array<double>(env, md.rowcap);
  md.obj = mem_env_alloc_array<double>(env, md.colcap);
  md.lb = mem_env_alloc_array<double>(env, md.colcap);
  md.ub = mem_env_alloc_array<double>(env, md.colcap);
  md.matbeg = mem_env_alloc_array<int64_t>(env, static_cast<int64_t>(md.colcap) + 1);
  md.matcnt = mem_env_alloc_array<int32_t>(env, md.colcap);
  md.matind = mem_env_alloc_array<int32_t>(env, md.nzcap);
  md.matval = mem_env_alloc_array<double>(env, md.nzcap);
  if (pr->ctype != nullptr) md.ctype = mem_env_alloc_array<char>(env, md.colcap);
  int st = 0;
  if (md.sense == nullptr || md.rhs == nullptr || md.obj == nullptr || md.lb == nullptr || md.ub == nullptr ||
      md.matbeg == nullptr || md.matcnt == nullptr || md.matind == nullptr || md.matval == nullptr ||
      (pr->ctype != nullptr && md.ctype == nullptr))
    st = ZRVERR_NO_MEMORY;
  if (st == 0) st = kept_names(env, pr->rowname, pr->rowstat, pr->rows, m, &md.rowname, &md.rownamestore,
                               &md.rownamesize);
  if (st == 0) st = kept_names(env, pr->colname, pr->colstat, pr->cols, n, &md.colname, &md.colnamestore,
                               &md.colnamesize);
  if (st != 0) {
    modeldata_free(env, &md);
    return st;
  }
  for (int32_t i = 0; i < pr->rows; ++i) {
    if (pr->rowcnt[i] < 0) continue;
    md.sense[pr->rowstat[i]] = pr->sense[i];
    md.rhs[pr->rowstat[i]] = pr->rhs[i];
  }
  int64_t pos = 0;
  for (int32_t j = 0; j < pr->cols; ++j) {
    if (pr->colcnt[j] < 0) continue;
    const int32_t k = pr->colstat[j];
    md.obj[k] = pr->obj[j];
    md.lb[k] = pr->lb[j];
    md.ub[k] = pr->ub[j];
    if (md.ctype != nullptr) {
      char t = pr->ctype[j];
      if (t == 'I' && j < pr->probcols && pr->lb[j] == 0 && pr->ub[j] == 1) t = 'B';
      md.ctype[k] = t;
    }
    md.matbeg[k] = pos;
    for (int64_t p = pr->colbeg[j]; p < pr->colend[j]; ++p) {
      const int32_t r = pr->rowind[p];
      if (pr->rowcnt[r] <= 0) continue;
      md.matind[pos] = pr->rowstat[r];
      md.matval[pos++] = pr->coef[p];
    }
    md.matcnt[k] = static_cast<int32_t>(pos - md.matbeg[k]);
  }
  md.matbeg[n] = pos;
  tick_env_charge(env, 4 * static_cast<uint64_t>(pos) + 3 * static_cast<uint64_t>(n));
  if (pr->dualform == 1 && !pr->mipmode && (st = presolve_form_dual(env, pr, &md)) != 0) {
    modeldata_free(env, &md);
    return st;
  }
  char *name = nullptr;
  if (lp->lp->name != nullptr) {
    const size_t len = std::strlen(lp->lp->name) + 1;
    name = mem_env_alloc_array<char>(env, static_cast<int64_t>(len));
    if (name == nullptr) {
      modeldata_free(env, &md);
      return ZRVERR_NO_MEMORY;
    }
    std::memcpy(name, lp->lp->name, len);
  }
  lpproblem *red = prob_construct(env, &st, &name, &md);
  mem_env_free(env, &name);
  modeldata_free(env, &md);
  if (red == nullptr) return st != 0 ? st : ZRVERR_NO_MEMORY;
  pr->reduced = red;
  red->lp->unitclass = pr->dualform == 1 ? 0 : lp->lp->unitclass;
  return 0;
}

int presolve_summary(localenv *env, lpproblem *lp, presolverec *pr) {
  clock_timer_stop(env, &pr->timer);
  presolve_free_lists(env, lp, pr->dualform != -1 ? 1 : 0);
  const bool changed = !(pr->rows_removed < 1 && pr->rows_added < 1 && pr->cols_removed < 1 && pr->cols_added < 1 &&
                         pr->coefs_changed < 1 && (pr->bound_improvements == 0 || !pr->mipmode) &&
                         pr->substitutions < 1 && (pr->dualform != 1 || pr->mipmode));
  const bool talk = param_int_or(env, PARAM_h1043, 1) != 0;
  if (!changed && pr->boundmarks != nullptr && pr->snap.boundstrength != 1) {
    // Implied bounds that made few infinite bounds finite are not worth keeping.
    const lpdata *d = lp->lp;
    int64_t made = 0;
    for (int32_t j = 0; j < d->cols && j < pr->cols; ++j) {
      if (d->lb[j] <= -1e20 && pr->lb[j] > -1e20) ++made;
      if (d->ub[j] >= 1e20 && pr->ub[j] < 1e20) ++made;
    }
    tick_env_charge(env, 2 * static_cast<uint64_t>(d->cols));
    if (10 * made < d->cols) mem_env_free(env, &pr->boundmarks);
  }
  msgchannel *ch = env->channels[CHAN_RESULTS];
  const char *label = label_of(pr);
  if (changed || pr->boundmarks != nullptr || pr->mode != 0) {
    if (talk) {
      if (pr->snap.presolve != 0) {
        if (pr->rows_removed != 0 || pr->cols_removed != 0)
          chan_printf(env, ch, "%s Presolve eliminated %lld rows and %lld columns.\n", label,
                      static_cast<long long>(pr->rows_removed), static_cast<long long>(pr->cols_removed));
        if (pr->rows_added != 0 || pr->cols_added != 0)
          chan_printf(env, ch, "%s Presolve added %lld rows and %lld columns.\n", label,
                      static_cast<long long>(pr->rows_added), static_cast<long long>(pr->cols_added));
        if (pr->mipmode && pr->coefs_changed != 0)
          chan_printf(env, ch, "%s Presolve modified %lld coefficients.\n", label,
                      static_cast<long long>(pr->coefs_changed));
      } else {
        if (pr->rows_removed != 0 || pr->cols_removed != 0)
          chan_printf(env, ch, "Reduced presolve eliminated %lld rows and %lld columns.\n",
                      static_cast<long long>(pr->rows_removed), static_cast<long long>(pr->cols_removed));
        if (pr->rows_added != 0 || pr->cols_added != 0)
          chan_printf(env, ch, "Reduced presolve added %lld rows and %lld columns.\n",
                      static_cast<long long>(pr->rows_added), static_cast<long long>(pr->cols_added));
      }
      if (pr->snap.aggregator != 0 && pr->substitutions != 0)
        chan_printf(env, ch, "Aggregator did %lld substitutions.\n", static_cast<long long>(pr->substitutions));
    }
    int64_t rr = 0, cr = 0;
    for (int32_t i = 0; i < pr->rows; ++i)
      if (pr->rowcnt[i] < 0) ++rr;
    for (int32_t j = 0; j < pr->cols; ++j)
      if (pr->colcnt[j] < 0) ++cr;
    pr->rows_removed = rr;
    pr->cols_removed = cr;
    if (rr == pr->rows && cr == pr->cols) {
      if (talk) chan_printf(env, ch, "All rows and columns eliminated.\n");
      return 0;
    }
    int st = presolve_build_presolved(env, lp);
    if (st != 0) return st;
    if (talk) {
      tick_push_dummy(env->ticks);
      const lpdata *d = pr->reduced->lp;
      int64_t nz = 0;
      for (int32_t j = 0; j < d->cols; ++j) nz += d->matcnt[j];
      chan_printf(env, ch, "Reduced %s has %lld rows, %lld columns, and %lld nonzeros.\n", label,
                  static_cast<long long>(d->rows), static_cast<long long>(d->cols), static_cast<long long>(nz));
      if (pr->mipmode) {
        long long bin = 0, gen = 0;
        for (int32_t j = 0; d->ctype != nullptr && j < d->cols; ++j) {
          if (d->ctype[j] == 'B') ++bin;
          else if (d->ctype[j] == 'I') ++gen;
        }
        chan_printf(env, ch, "Reduced %s has %lld binaries, %lld generals, %lld SOSs, and %lld indicators.\n", label,
                    bin, gen, 0LL, 0LL);
      }
      tick_pop(env->ticks);
    }
    return 0;
  }
  if (pr->mode == 0) {
    if (talk && (pr->snap.presolve != 0 || pr->snap.aggregator != 0))
      chan_printf(env, ch, "No %s presolve or aggregator reductions.\n", label);
    presolve_free(env, lp);
  }
  return 0;
}
