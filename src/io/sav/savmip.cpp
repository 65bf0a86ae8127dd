// SAV sections beside the LP data: MIP data [5] (user cuts, lazy constraints, special ordered
// sets, MIP starts), quadratic data [6], indicator constraints [7] and piecewise-linear
// constraints [30].
#include <cstring>

#include "core/env/env.h"
#include "core/params/params.h"
#include "core/problem/names.h"
#include "core/problem/probrec.h"
#include "io/sav/savelem.h"
#include "io/sav/savnames.h"
#include "io/sav/savsect.h"
#include "mip/model/mipmodel.h"
#include "mip/model/mipstarts.h"
#include "mip/support/mipsup.h"
#include "quadratic/qcp/qcp.h"

namespace {

bool columns_in(const int32_t *ind, int64_t from, int64_t to, int32_t ncols) {
  for (int64_t k = from; k < to; ++k)
    if (ind[k] < 0 || ind[k] >= ncols) return false;
  return true;
}

// Optional [20] name array; its count must match the items it names.
int read_names(savctx *ctx, int64_t count, namearray **out) {
  int found = 0;
  int st = sav_read_peektag(ctx, SAVTAG_NAMEARRAY, &found);
  if (st != 0 || !found) return st;
  st = names_sav_read(ctx, out);
  if (st == 0 && (*out)->count != count) st = ZRVERR_SAV_DATA;
  return st;
}

int write_rows(savctx *ctx, int32_t tag, const rowset *s) {
  int st = sav_write_begin(ctx, tag);
  if (st == 0)
    st = sav_write_rowset(ctx, s->count, s->count > 0 ? s->begin[s->count] : 0, s->begin, s->ind, s->val, s->sense,
                          s->rhs);
  if (st == 0 && s->names != nullptr) st = names_sav_write(ctx, s->names);
  if (st == 0) st = sav_write_end(ctx, tag);
  return st;
}

int read_rows(savctx *ctx, int32_t tag, savrows *r) {
  int found = 0;
  int st = sav_read_peektag(ctx, tag, &found);
  if (st != 0 || !found) return st;
  st = sav_read_begin(ctx, tag);
  if (st == 0) st = sav_read_rowset(ctx, &r->count, &r->nz, &r->begin, &r->ind, &r->val, &r->sense, &r->rhs);
  if (st == 0) st = read_names(ctx, r->count, &r->names);
  if (st == 0) st = sav_read_end(ctx, tag);
  if (st != 0) return st;
  return 0;
}

struct startwrite {
  int64_t *beg;
  int32_t *ind;
  double *val;
  int32_t *effort;
  int64_t nz;
};

int write_start(savctx *ctx, int64_t i, void *user) {
  auto *s = static_cast<startwrite *>(user);
  int64_t b = s->beg[i], e = s->beg[i + 1];
  int st = sav_write_begin(ctx, SAVTAG_MIPSTART);
  if (st == 0) st = sav_write_sparsevec(ctx, static_cast<int32_t>(e - b), s->ind + b, s->val + b);
  if (st == 0) st = sav_write_int(ctx, s->effort[i]);
  if (st == 0) st = sav_write_end(ctx, SAVTAG_MIPSTART);
  return st;
}

int write_starts(localenv *env, savctx *ctx, lpproblem *lp) {
  int count = mipdata_mipstarts_count(env, lp, nullptr);
  int64_t nz = 0, surplus = 0;
  int st = mipdata_mipstarts_get(env, lp, &nz, nullptr, nullptr, nullptr, nullptr, 0, &surplus, 0, count - 1);
  nz = -surplus;
  if (nz < 0) nz = 0;
  startwrite s{};
  s.beg = mem_env_alloc_array<int64_t>(env, count + int64_t{1});
  s.ind = mem_env_alloc_array<int32_t>(env, nz);
  s.val = mem_env_alloc_array<double>(env, nz);
  s.effort = mem_env_alloc_array<int32_t>(env, count);
  char **names = nullptr;
  char buf[16];
  st = (s.beg && s.ind && s.val && s.effort) ? 0 : ZRVERR_NO_MEMORY;
  int64_t got = 0;
  if (st == 0) st = mipdata_mipstarts_get(env, lp, &got, s.beg, s.ind, s.val, s.effort, nz, &surplus, 0, count - 1);
  if (st == 0) {
    s.beg[count] = got;
    s.nz = got;
  }
  if (st == 0) st = sav_write_begin(ctx, SAVTAG_MIPSTARTS);
  if (st == 0) st = sav_write_int(ctx, count);
  if (st == 0) st = sav_write_sequence(ctx, count, write_start, &s);
  if (st == 0 && mipdata_mipstarts_have_names(lp)) {
    // The starts without a name of their own carry the default one.
    namearray *a = names_create(env, count, 16 * int64_t{count}, 'm', 0, &st);
    if (st == 0) {
      names = mem_env_alloc_array<char *>(env, count);
      if (names == nullptr) st = ZRVERR_NO_MEMORY;
    }
    for (int k = 0; st == 0 && k < count; ++k) {
      const char *t = mipdata_mipstart_name(lp, k, buf);
      st = names_add(env, a, 1, const_cast<char **>(&t));
    }
    if (st == 0) st = names_sav_write(ctx, a);
    names_free(env, &a);
  }
  if (st == 0) st = sav_write_end(ctx, SAVTAG_MIPSTARTS);
  mem_free(env->alloc, &names);
  mem_free(env->alloc, &s.beg);
  mem_free(env->alloc, &s.ind);
  mem_free(env->alloc, &s.val);
  mem_free(env->alloc, &s.effort);
  return st;
}

struct startread {
  savmodel *m;
  int64_t cap, nzcap;
};

int read_start(savctx *ctx, int64_t i, void *user) {
  auto *s = static_cast<startread *>(user);
  savmodel *m = s->m;
  memallocator *a = ctx->env->alloc;
  int32_t n = 0, effort = 0;
  int32_t *ind = nullptr;
  double *val = nullptr;
  int st = sav_read_begin(ctx, SAVTAG_MIPSTART);
  if (st == 0) st = sav_read_sparsevec(ctx, &n, &ind, &val);
  if (st == 0) st = sav_read_int(ctx, &effort);
  if (st == 0) st = sav_read_end(ctx, SAVTAG_MIPSTART);
  if (st == 0 && !columns_in(ind, 0, n, m->ncols)) st = ZRVERR_SAV_DATA;
  if (st == 0 && i + 2 > s->cap) {
    int64_t grown = 2 * s->cap;
    if (mem_resize(a, &m->startbeg, grown) != 0 || mem_resize(a, &m->effort, grown) != 0)
      st = ZRVERR_NO_MEMORY;
    else
      s->cap = grown;
  }
  if (st == 0 && m->startnz + n > s->nzcap) {
    int64_t grown = s->nzcap;
    while (grown < m->startnz + n) grown *= 2;
    if (mem_resize(a, &m->startind, grown) != 0 || mem_resize(a, &m->startval, grown) != 0)
      st = ZRVERR_NO_MEMORY;
    else
      s->nzcap = grown;
  }
  if (st == 0) {
    if (n > 0) {
      std::memcpy(m->startind + m->startnz, ind, sizeof(int32_t) * static_cast<size_t>(n));
      std::memcpy(m->startval + m->startnz, val, sizeof(double) * static_cast<size_t>(n));
    }
    m->effort[i] = effort;
    m->startnz += n;
    m->startbeg[i + 1] = m->startnz;
  }
  mem_free(a, &ind);
  mem_free(a, &val);
  return st;
}

int read_starts(savctx *ctx, savmodel *m) {
  int found = 0;
  int st = sav_read_peektag(ctx, SAVTAG_MIPSTARTS, &found);
  if (st != 0 || !found) return st;
  localenv *env = ctx->env;
  int32_t count = 0;
  st = sav_read_begin(ctx, SAVTAG_MIPSTARTS);
  if (st == 0) st = sav_read_int(ctx, &count);
  if (st == 0 && count < 0) st = ZRVERR_SAV_DATA;
  if (st != 0) return st;
  // The arrays grow with the starts read, not with the count the file gives.
  startread s{m, 64, 1024};
  m->startbeg = mem_env_alloc_array<int64_t>(env, s.cap);
  m->effort = mem_env_alloc_array<int32_t>(env, s.cap);
  m->startind = mem_env_alloc_array<int32_t>(env, s.nzcap);
  m->startval = mem_env_alloc_array<double>(env, s.nzcap);
  if (!m->startbeg || !m->effort || !m->startind || !m->startval) return ZRVERR_NO_MEMORY;
  m->startbeg[0] = 0;
  m->startnz = 0;
  m->nstarts = 0;
  st = sav_read_sequence(ctx, count, read_start, &s);
  if (st == 0) m->nstarts = count;
  if (st == 0) st = read_names(ctx, count, &m->startnames);
  if (st == 0) st = sav_read_end(ctx, SAVTAG_MIPSTARTS);
  return st;
}

}  // namespace

int sav_write_mipdata(localenv *env, savctx *ctx, lpproblem *lp) {
  if (lp == nullptr) return 0;
  lpdata *d = lp->lp;
  const bool starts = mipdata_mipstarts_exist(lp);
  if (d->usercuts == nullptr && d->lazycons == nullptr && d->sos == nullptr && !starts) return 0;
  int st = sav_write_begin(ctx, SAVTAG_MIPDATA);
  if (st == 0 && d->usercuts != nullptr) st = write_rows(ctx, SAVTAG_USERCUTS, d->usercuts);
  if (st == 0 && d->lazycons != nullptr) st = write_rows(ctx, SAVTAG_LAZY, d->lazycons);
  if (st == 0 && d->sos != nullptr) {
    const sosset *s = d->sos;
    const int64_t nz = s->nsets > 0 ? s->begin[s->nsets] : 0;
    st = sav_write_begin(ctx, SAVTAG_SOS);
    if (st == 0) st = sav_write_int(ctx, s->nsets);
    if (st == 0) st = sav_write_long(ctx, nz);
    if (st == 0) st = sav_write_chararray(ctx, -1, s->nsets, s->types);
    if (st == 0) st = sav_write_longarray(ctx, s->nsets, s->begin);
    if (st == 0) st = sav_write_intarray(ctx, nz, s->members);
    if (st == 0) st = sav_write_doublearray(ctx, -1, nz, s->weights);
    if (st == 0 && s->names != nullptr) st = names_sav_write(ctx, s->names);
    if (st == 0) st = sav_write_end(ctx, SAVTAG_SOS);
  }
  if (st == 0 && starts && env->mip->savestarts != 0 && mipdata_mipstarts_count(env, lp, nullptr) > 0)
    st = write_starts(env, ctx, lp);
  if (st == 0) st = sav_write_end(ctx, SAVTAG_MIPDATA);
  return st;
}

int sav_read_mipdata(savctx *ctx, savmodel *m) {
  int found = 0;
  int st = sav_read_peektag(ctx, SAVTAG_MIPDATA, &found);
  if (st != 0 || !found) return st;
  localenv *env = ctx->env;
  st = sav_read_begin(ctx, SAVTAG_MIPDATA);
  if (st == 0) st = read_rows(ctx, SAVTAG_USERCUTS, &m->cuts);
  if (st == 0) st = read_rows(ctx, SAVTAG_LAZY, &m->lazy);
  if (st == 0) st = sav_read_peektag(ctx, SAVTAG_SOS, &found);
  if (st == 0 && found) {
    int32_t nsets = 0;
    int64_t nz = 0;
    st = sav_read_begin(ctx, SAVTAG_SOS);
    if (st == 0) st = sav_read_int(ctx, &nsets);
    if (st == 0) st = sav_read_long(ctx, &nz);
    if (st == 0 && (nsets < 0 || nz < 0)) st = ZRVERR_SAV_DATA;
    if (st == 0) st = sav_read_chararray_new(ctx, -1, nsets, &m->sostype);
    if (st == 0) st = sav_read_longarray_new(ctx, -1, nsets, &m->sosbeg);
    if (st == 0) st = sav_read_intarray_new(ctx, -1, nz, &m->sosind);
    if (st == 0) st = sav_read_doublearray_new(ctx, -1, nz, &m->soswt);
    if (st == 0) st = read_names(ctx, nsets, &m->sosnames);
    if (st == 0) st = sav_read_end(ctx, SAVTAG_SOS);
    if (st == 0) {
      m->nsos = nsets;
      m->nsosmembers = nz;
    }
  }
  if (st == 0) st = read_starts(ctx, m);
  if (st == 0) st = sav_read_end(ctx, SAVTAG_MIPDATA);
  (void)env;
  return st;
}

int sav_write_qpdata(savctx *ctx, lpproblem *lp) {
  // The quadratic store is not there yet: a problem with quadratic data is refused rather than
  // written without it.
  if (lp->qobj != nullptr || qcp_count(ctx->env, lp) > 0) return ZRVERR_UNSUPPORTED_OPERATION;
  return 0;
}

int sav_read_qpdata(savctx *ctx, savmodel *) {
  int found = 0;
  int st = sav_read_peektag(ctx, SAVTAG_QPDATA, &found);
  if (st != 0) return st;
  return found ? ZRVERR_UNSUPPORTED_OPERATION : 0;
}

int sav_write_indconstrs(savctx *ctx, lpproblem *lp) {
  localenv *env = ctx->env;
  const int32_t n = indicator_count(env, lp);
  if (n <= 0) return 0;
  int64_t nz = 0;
  for (int32_t i = 0; i < n; ++i) nz += indicator_payload(lp, i)->nterms;
  if (nz > INT32_MAX) return ZRVERR_SAV_DATA;  // the offsets of this section are 32-bit
  auto *col = mem_env_alloc_array<int32_t>(env, n);
  auto *type = mem_env_alloc_array<int32_t>(env, n);
  auto *beg = mem_env_alloc_array<int32_t>(env, n);
  auto *end = mem_env_alloc_array<int32_t>(env, n);
  auto *rhs = mem_env_alloc_array<double>(env, n);
  auto *sense = mem_env_alloc_array<char>(env, n);
  auto *ind = mem_env_alloc_array<int32_t>(env, nz);
  auto *val = mem_env_alloc_array<double>(env, nz);
  int st = (col && type && beg && end && rhs && sense && ind && val) ? 0 : ZRVERR_NO_MEMORY;
  int32_t at = 0;
  for (int32_t i = 0; st == 0 && i < n; ++i) {
    const indconstr *c = indicator_payload(lp, i);
    col[i] = c->indvar;
    int32_t t = (c->flags >> 2) & 15;
    type[i] = (c->flags & 2) ? -t : t;
    rhs[i] = c->rhs;
    sense[i] = c->sense;
    beg[i] = at;
    if (c->nterms > 0) {
      std::memcpy(ind + at, c->ind, sizeof(int32_t) * static_cast<size_t>(c->nterms));
      std::memcpy(val + at, c->val, sizeof(double) * static_cast<size_t>(c->nterms));
    }
    at += c->nterms;
    end[i] = at;
  }
  if (st == 0) st = sav_write_begin(ctx, SAVTAG_INDICATORS);
  if (st == 0) st = sav_write_int(ctx, n);
  if (st == 0) st = sav_write_long(ctx, nz);
  if (st == 0) st = sav_write_intarray(ctx, n, col);
  if (st == 0) st = sav_write_intarray(ctx, n, type);
  if (st == 0) st = sav_write_doublearray(ctx, -1, n, rhs);
  if (st == 0) st = sav_write_chararray(ctx, -1, n, sense);
  if (st == 0) st = sav_write_intarray(ctx, n, beg);
  if (st == 0) st = sav_write_intarray(ctx, n, end);
  if (st == 0) st = sav_write_intarray(ctx, nz, ind);
  if (st == 0) st = sav_write_doublearray(ctx, -1, nz, val);
  namearray *names = genconstr_kind_names(lp->lp->gencons, GC_KIND_INDICATOR);
  if (st == 0 && names != nullptr) st = names_sav_write(ctx, names);
  if (st == 0) st = sav_write_end(ctx, SAVTAG_INDICATORS);
  memallocator *a = env->alloc;
  mem_free(a, &col);
  mem_free(a, &type);
  mem_free(a, &beg);
  mem_free(a, &end);
  mem_free(a, &rhs);
  mem_free(a, &sense);
  mem_free(a, &ind);
  mem_free(a, &val);
  return st;
}

int sav_read_indicators(savctx *ctx, savmodel *m) {
  int found = 0;
  int st = sav_read_peektag(ctx, SAVTAG_INDICATORS, &found);
  if (st != 0 || !found) return st;
  int32_t n = 0;
  int64_t nz = 0;
  st = sav_read_begin(ctx, SAVTAG_INDICATORS);
  if (st == 0) st = sav_read_int(ctx, &n);
  if (st == 0) st = sav_read_long(ctx, &nz);
  if (st == 0 && (n < 0 || nz < 0)) st = ZRVERR_SAV_DATA;
  if (st == 0) st = sav_read_intarray_new(ctx, -1, n, &m->indcol);
  if (st == 0) st = sav_read_intarray_new(ctx, -1, n, &m->indtype);
  if (st == 0) st = sav_read_doublearray_new(ctx, -1, n, &m->indrhs);
  if (st == 0) st = sav_read_chararray_new(ctx, -1, n, &m->indsense);
  if (st == 0) st = sav_read_intarray_new(ctx, -1, n, &m->indbeg);
  if (st == 0) st = sav_read_intarray_new(ctx, -1, n, &m->indend);
  if (st == 0) st = sav_read_intarray_new(ctx, -1, nz, &m->indind);
  if (st == 0) st = sav_read_doublearray_new(ctx, -1, nz, &m->indval);
  if (st == 0) st = read_names(ctx, n, &m->indnames);
  if (st == 0) st = sav_read_end(ctx, SAVTAG_INDICATORS);
  if (st != 0) return st;
  m->nind = n;
  m->indnz = nz;
  return 0;
}

int sav_write_genconstrs(savctx *ctx, lpproblem *lp) {
  localenv *env = ctx->env;
  const int32_t n = genconstr_num_pwl(env, lp);
  if (n <= 0) return 0;
  int st = sav_write_begin(ctx, SAVTAG_GENCONS);
  if (st == 0) st = sav_write_int(ctx, n);
  namearray *names = genconstr_kind_names(lp->lp->gencons, GC_KIND_PWL);
  if (st == 0 && names != nullptr) st = names_sav_write(ctx, names);
  if (st == 0) {
    struct pwlwrite {
      lpproblem *lp;
    } w{lp};
    st = sav_write_sequence(
        ctx, n,
        [](savctx *c, int64_t i, void *user) {
          lpproblem *p = static_cast<pwlwrite *>(user)->lp;
          int32_t y = 0, x = 0, nb = 0;
          double pre = 0, post = 0;
          const double *bx = nullptr, *by = nullptr;
          int s = genconstr_pwl_view(c->env, p, static_cast<int32_t>(i), &y, &x, &pre, &post, &nb, &bx, &by);
          if (s == 0) s = sav_write_begin(c, SAVTAG_PWL);
          if (s == 0) s = sav_write_int(c, y);
          if (s == 0) s = sav_write_int(c, x);
          if (s == 0) s = sav_write_double(c, pre);
          if (s == 0) s = sav_write_double(c, post);
          if (s == 0) s = sav_write_int(c, nb);
          if (s == 0) s = sav_write_doublearray(c, -1, nb, bx);
          if (s == 0) s = sav_write_doublearray(c, -1, nb, by);
          if (s == 0) s = sav_write_end(c, SAVTAG_PWL);
          return s;
        },
        &w);
  }
  if (st == 0) st = sav_write_end(ctx, SAVTAG_GENCONS);
  return st;
}

int sav_read_genconstrs(savctx *ctx, savmodel *m) {
  int found = 0;
  int st = sav_read_peektag(ctx, SAVTAG_GENCONS, &found);
  if (st != 0 || !found) return st;
  int32_t n = 0;
  st = sav_read_begin(ctx, SAVTAG_GENCONS);
  if (st == 0) st = sav_read_int(ctx, &n);
  // A negative count is damaged data, not a shortage of memory.
  if (st == 0 && n < 0) st = ZRVERR_SAV_DATA;
  // Each item takes well over 16 bytes: a count the enclosing elements cannot hold is refused
  // before the item records are made.
  int64_t left = sav_bytes_left(ctx);
  if (st == 0 && left >= 0 && n > left / 16) st = ZRVERR_SAV_FILE_DATA;
  if (st == 0) st = read_names(ctx, n, &m->pwlnames);
  if (st != 0) return st;
  struct pwlread {
    savmodel *m;
    int64_t cap;
  } r{m, n < 256 ? n : 256};
  m->pwl = static_cast<savpwl *>(mem_calloc(ctx->env->alloc, static_cast<uint64_t>(r.cap < 1 ? 1 : r.cap),
                                            sizeof(savpwl)));
  if (m->pwl == nullptr) return ZRVERR_NO_MEMORY;
  m->npwl = 0;
  st = sav_read_sequence(
      ctx, n,
      [](savctx *c, int64_t i, void *user) {
        auto *rr = static_cast<pwlread *>(user);
        savmodel *mm = rr->m;
        if (i == rr->cap) {
          int64_t grown = 2 * rr->cap;
          if (mem_resize(c->env->alloc, &mm->pwl, grown) != 0) return ZRVERR_NO_MEMORY;
          std::memset(mm->pwl + rr->cap, 0, sizeof(savpwl) * static_cast<size_t>(grown - rr->cap));
          rr->cap = grown;
        }
        savpwl *p = &mm->pwl[i];
        mm->npwl = static_cast<int32_t>(i + 1);
        int s = sav_read_begin(c, SAVTAG_PWL);
        if (s == 0) s = sav_read_int(c, &p->y);
        if (s == 0) s = sav_read_int(c, &p->x);
        if (s == 0) s = sav_read_double(c, &p->preslope);
        if (s == 0) s = sav_read_double(c, &p->postslope);
        if (s == 0) s = sav_read_int(c, &p->count);
        if (s == 0 && p->count < 0) s = ZRVERR_SAV_DATA;
        if (s == 0) s = sav_read_doublearray_new(c, -1, p->count, &p->bx);
        if (s == 0) s = sav_read_doublearray_new(c, -1, p->count, &p->by);
        if (s == 0) s = sav_read_end(c, SAVTAG_PWL);
        // The columns and the breakpoints must be there for the constraint to mean anything.
        if (s == 0 && (p->count < 1 || p->x < 0 || p->x >= mm->ncols || p->y < 0 || p->y >= mm->ncols))
          s = ZRVERR_SAV_DATA;
        return s;
      },
      &r);
  if (st == 0) st = sav_read_end(ctx, SAVTAG_GENCONS);
  return st;
}
