// Start saving and the basis recovery file: a finished run leaves its basis (and its pricing norms)
// as the problem's advanced start; the drivers write the basis to "<problem base name>.xxx" and a
// later run can read it back.
#include <algorithm>
#include <cstring>

#include "core/env/env.h"
#include "core/params/params.h"
#include "core/problem/problem.h"
#include "core/queries/queries.h"
#include "core/text/chan.h"
#include "io/bas/bas.h"
#include "io/stream/stream.h"
#include "lp/splx/states.h"

namespace {

bool simplex_method(int32_t m) { return m == 1 || m == 2 || (m >= 8 && m <= 10); }

// The row of a range column or logical.
int32_t row_of(const lpdata *d, int32_t j) {
  return j < d->colswithranges ? d->matind[d->matbeg[j]] : d->slackrow[j - d->colswithranges];
}

void free_dual_norms(localenv *env, startrec *s) {
  mem_env_free(env, &s->rowdbl);
  mem_env_free(env, &s->rowint);
  s->word_a = 0;
}

}  // namespace

int splx_save_dual_norms(localenv *env, lpproblem *p, const double *norms) {
  startrec *s = p->start;
  const lpdata *d = p->lp;
  const int32_t m = d->rows;
  if (s->rowdbl == nullptr || s->rowint == nullptr) {
    free_dual_norms(env, s);
    s->rowdbl = mem_env_alloc_array<double>(env, d->rowcap);
    s->rowint = mem_env_alloc_array<int32_t>(env, d->rowcap);
    if (s->rowdbl == nullptr || s->rowint == nullptr) {
      free_dual_norms(env, s);
      return ZRVERR_NO_MEMORY;
    }
  }
  for (int32_t k = 0; k < m; ++k) {
    const int32_t j = p->soln->head[k];
    s->rowint[k] = j < d->cols ? j : -row_of(d, j) - 1;
    s->rowdbl[k] = norms[k];
  }
  s->word_a = m;
  return 0;
}

int splx_save_start_basis(localenv *env, lpproblem *p, const double *dualnorms, int withvalues) {
  if (p->start == nullptr) {
    int st = prob_start_create(env, p);
    if (st != 0) return st;
  }
  startrec *s = p->start;
  const lpdata *d = p->lp;
  const solnrec *sol = p->soln;
  const int32_t n = d->cols, m = d->rows, nm = d->colswithranges;
  s->word_b = 0;
  s->word_a = 0;
  if (s->cstat == nullptr || s->rstat == nullptr) {
    mem_env_free(env, &s->cstat);
    mem_env_free(env, &s->rstat);
    s->cstat = mem_env_alloc_array<int32_t>(env, d->colcap);
    s->rstat = mem_env_alloc_array<int32_t>(env, d->rowcap);
    if (s->cstat == nullptr || s->rstat == nullptr) {
      prob_free_start(env, p);
      return ZRVERR_NO_MEMORY;
    }
  }
  for (int32_t j = 0; j < n; ++j) s->cstat[j] = sol->cstat[j];
  for (int32_t i = 0; i < m; ++i) s->rstat[i] = 0;
  for (int32_t k = 0; k < m; ++k) {
    const int32_t j = sol->head[k];
    if (j >= n && j < d->curcols) s->rstat[row_of(d, j)] = 1;
  }
  for (int32_t j = n; j < nm; ++j) {
    const int32_t r = row_of(d, j);
    if (sol->cstat[j] == 2 && s->rstat[r] == 0) s->rstat[r] = 2;
  }
  if (withvalues || sol->list1.length > 0) {
    if (s->x == nullptr) s->x = mem_env_alloc_array<double>(env, d->colcap);
    if (s->slack == nullptr) s->slack = mem_env_alloc_array<double>(env, d->rowcap);
    if (s->x == nullptr || s->slack == nullptr) {
      mem_env_free(env, &s->x);
      mem_env_free(env, &s->slack);
    } else {
      for (int32_t j = 0; j < n; ++j)
        s->x[j] = sol->cstat[j] == 0 ? d->lb[j] : sol->cstat[j] == 2 ? d->ub[j] : 0.0;
      for (int32_t i = 0; i < m; ++i) s->slack[i] = 0.0;
      for (int32_t j = n; j < nm; ++j) {
        if (sol->cstat[j] == 0) s->slack[row_of(d, j)] = d->lb[j];
        if (sol->cstat[j] == 2) s->slack[row_of(d, j)] = d->ub[j];
      }
      auto put = [&](int32_t j, double v) {
        if (j < n)
          s->x[j] = v;
        else if (j < d->curcols)
          s->slack[row_of(d, j)] = v;
      };
      for (int32_t k = 0; k < m; ++k) put(sol->head[k], sol->value[k]);
      for (int32_t q = 0; q < sol->list1.length; ++q) put(sol->list1.indices[q], sol->list1.values[q]);
    }
  } else {
    mem_env_free(env, &s->x);
    mem_env_free(env, &s->slack);
  }
  mem_env_free(env, &s->dj);
  mem_env_free(env, &s->pi);
  // primal norms of a primal state that keeps them
  const primalstate *ps = p->primal;
  if (ps != nullptr && ps->se != nullptr) {
    if (s->cnorms == nullptr) s->cnorms = mem_env_alloc_array<double>(env, d->colcap);
    if (s->rnorms == nullptr) s->rnorms = mem_env_alloc_array<double>(env, d->rowcap);
    if (s->cnorms != nullptr && s->rnorms != nullptr) {
      if (ps->se->weights != nullptr) {
        for (int32_t j = 0; j < n; ++j) s->cnorms[j] = ps->se->weights[j];
        for (int32_t i = 0; i < m; ++i) s->rnorms[i] = 1.0;
        for (int32_t j = n; j < d->basecols; ++j) s->rnorms[row_of(d, j)] = ps->se->weights[j];
        s->word_b = n;
      } else {
        for (int32_t j = 0; j < n; ++j) s->cnorms[j] = 1.0;
        for (int32_t i = 0; i < m; ++i) s->rnorms[i] = 1.0;
      }
    }
  } else {
    mem_env_free(env, &s->cnorms);
    mem_env_free(env, &s->rnorms);
  }
  if (dualnorms == nullptr || splx_save_dual_norms(env, p, dualnorms) != 0) free_dual_norms(env, s);
  return 0;
}

int splx_save_start(localenv *env, lpproblem *p, const double *dualnorms) {
  const solnrec *sol = p->soln;
  if (sol == nullptr || !sol->present) return 0;
  if (simplex_method(sol->method) && sol_has_simplex_solution(p))
    return splx_save_start_basis(env, p, dualnorms, env->gen->h1085 == 2);
  if (sol->method != 4) return 0;
  int st = prob_start_create(env, p);
  if (st != 0) return st;
  startrec *s = p->start;
  const lpdata *d = p->lp;
  const int32_t n = d->cols, m = d->rows;
  s->x = mem_env_alloc_array<double>(env, d->colcap);
  s->slack = mem_env_alloc_array<double>(env, d->rowcap);
  const bool duals = sol->pi != nullptr && sol->dj != nullptr;
  if (duals) {
    s->dj = mem_env_alloc_array<double>(env, d->colcap);
    s->pi = mem_env_alloc_array<double>(env, d->rowcap);
  }
  if (s->x == nullptr || s->slack == nullptr || (duals && (s->dj == nullptr || s->pi == nullptr))) {
    prob_free_start(env, p);
    return ZRVERR_NO_MEMORY;
  }
  for (int32_t j = 0; j < n; ++j) s->x[j] = sol->x[j];
  for (int32_t i = 0; i < m; ++i) s->slack[i] = sol->slack[i];
  for (int32_t j = n; j < d->colswithranges; ++j) s->slack[row_of(d, j)] = sol->x[j];
  if (duals) {
    for (int32_t j = 0; j < n; ++j) s->dj[j] = sol->dj[j];
    for (int32_t i = 0; i < m; ++i) s->pi[i] = sol->pi[i];
  }
  return 0;
}

namespace {

// "<base>.xxx" in a buffer of 1024 bytes; false when the base does not fit.
bool recovery_name(const char *probname, char *buf) {
  const size_t len = std::strlen(probname);
  if (len > 1019) return false;
  splx_name_without_extension(buf, probname);
  std::strcat(buf, ".xxx");
  return true;
}

}  // namespace

void splx_write_basis_snapshot(localenv *env, lpproblem *p, int mode) {
  char name[1024];
  // a name that does not fit the buffer is skipped rather than cut: a cut name could hit another
  // file
  if (p->lp->name == nullptr || !recovery_name(p->lp->name, name)) return;
  msgchannel *out = env->channels[CHAN_RESULTS];
  if (mode == 'X') {
    if (bas_write_start(env, p, name, nullptr) == 0) chan_printf(env, out, "Basis recovery file written to '%s'.\n", name);
    return;
  }
  if (bas_write_solution(env, p, name, nullptr) != 0) return;
  if (p->soln != nullptr && p->soln->list1.length > 0)
    chan_printf(env, out, "Superbasis written to file '%s'.\n", name);
  else
    chan_printf(env, out, "Basis written to file '%s'.\n", name);
}

int bas_load_restart(localenv *env, lpproblem *p, int method) {
  const lpdata *d = p->lp;
  const int32_t n = d->cols, m = d->rows;
  char **cn = d->colname, **rn = d->rowname;
  char *cstore = nullptr, *rstore = nullptr;
  int64_t csize = 0, rsize = 0;
  int32_t counter = 0;
  int st = 0;
  if (cn == nullptr && n > 0) st = lpq_make_default_names(env->alloc, 0, n, &cn, n, &cstore, &csize, 'x', nullptr, &counter);
  counter = 0;
  if (st == 0 && rn == nullptr && m > 0)
    st = lpq_make_default_names(env->alloc, 0, m, &rn, m, &rstore, &rsize, 'c', nullptr, &counter);
  const char *probname = d->name != nullptr ? d->name : "";
  char *fname = mem_env_alloc_array<char>(env, static_cast<int64_t>(std::strlen(probname)) + 5);
  int32_t *cstat = mem_env_alloc_array<int32_t>(env, n), *rstat = mem_env_alloc_array<int32_t>(env, m);
  double *cv = nullptr, *rv = nullptr;
  encstream *s = nullptr;
  if (st == 0 && (fname == nullptr || cstat == nullptr || rstat == nullptr)) st = ZRVERR_NO_MEMORY;
  if (st == 0) {
    splx_name_without_extension(fname, probname);
    std::strcat(fname, ".xxx");
    char encoding[512] = "ISO-8859-1";
    param_get_string(env, PARAM_Read_FileEncoding, encoding);
    st = iodev_stream_open(env->alloc, env, fname, nullptr, nullptr, nullptr, nullptr, "rb", ".bas", 0, nullptr,
                           encoding, IODEV_COMP_AUTO, &s);
  }
  if (st == 0) st = bas_read(env, s, n, m, cn, rn, cstat, rstat, &cv, &rv, d->sense, BAS_RESTART);
  if (st == 0 && cv != nullptr && method == 2) st = ZRVERR_BAS_SUPERBASIS;
  if (st == 0) st = lpq_copystart(env, p, cstat, rstat, cv, rv, nullptr, nullptr);
  if (s != nullptr) {
    const int closed = iodev_stream_close(env->alloc, &s);
    if (st == 0) st = closed;
  }
  if (cn != d->colname) mem_env_free(env, &cn);
  if (rn != d->rowname) mem_env_free(env, &rn);
  mem_env_free(env, &cstore);
  mem_env_free(env, &rstore);
  mem_env_free(env, &fname);
  mem_env_free(env, &cstat);
  mem_env_free(env, &rstat);
  mem_env_free(env, &cv);
  mem_env_free(env, &rv);
  chan_printf(env, env->channels[CHAN_RESULTS],
              "%s", st == 0 ? "Load of restart from file succeeded.\n" : "Load of restart from file failed.\n");
  return st;
}
