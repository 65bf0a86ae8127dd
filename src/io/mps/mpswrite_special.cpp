// The MPS writer's parts for special ordered sets, indicator constraints, user cuts and lazy
// constraints: their names, their rows beside the linear ones, and the SOS and INDICATORS sections.
#include <cstring>

#include "core/env/env.h"
#include "core/problem/names.h"
#include "core/problem/probrec.h"
#include "io/mps/mpswrite_internal.h"
#include "mip/model/mipmodel.h"
#include "mip/support/mipsup.h"

namespace {

// Column-wise copy of rows (begin offsets from begin[0], count + 1 entries): per column its
// entries in row order. 1200 for a column outside the problem.
int transpose(localenv *env, int32_t ncols, int32_t count, const int64_t *begin, const int32_t *ind,
              const double *val, mpsextrarows *x) {
  const int64_t nz = count > 0 ? begin[count] - begin[0] : 0;
  x->colbeg = mem_env_alloc_array<int64_t>(env, int64_t(ncols) + 1);
  x->colrow = mem_env_alloc_array<int32_t>(env, nz);
  x->colval = mem_env_alloc_array<double>(env, nz);
  if (x->colbeg == nullptr || x->colrow == nullptr || x->colval == nullptr) return ZRVERR_NO_MEMORY;
  std::memset(x->colbeg, 0, (size_t(ncols) + 1) * sizeof(int64_t));
  for (int64_t k = begin[0]; k < begin[0] + nz; ++k) {
    if (ind[k] < 0 || ind[k] >= ncols) return ZRVERR_INDEX_RANGE;
    ++x->colbeg[ind[k] + 1];
  }
  for (int32_t j = 0; j < ncols; ++j) x->colbeg[j + 1] += x->colbeg[j];
  for (int32_t i = 0; i < count; ++i)
    for (int64_t k = begin[i]; k < begin[i + 1]; ++k) {
      int64_t at = x->colbeg[ind[k]]++;
      x->colrow[at] = i;
      x->colval[at] = val[k];
    }
  for (int32_t j = ncols; j > 0; --j) x->colbeg[j] = x->colbeg[j - 1];
  x->colbeg[0] = 0;
  tick_env_charge(env, uint64_t(nz) * 2 + uint64_t(ncols));
  return 0;
}

int prepare_rowset(localenv *env, const rowset *s, int32_t ncols, char **own, char prefix, const char *word,
                   mpsextrarows *x, int64_t *width) {
  if (s == nullptr || s->count <= 0) return 0;
  x->count = s->count;
  x->sense = s->sense;
  x->rhs = s->rhs;
  int st = mps_class_names(env, own, s->count, prefix, word, &x->names, width);
  if (st != 0) return st;
  return transpose(env, ncols, s->count, s->begin, s->ind, s->val, x);
}

// The indicators' linear parts in row form, then their column-wise copy.
int prepare_indicators(localenv *env, mpsspecial *sp, const lpproblem *lp) {
  const int32_t n = sp->ind.count;
  int64_t nz = 0;
  for (int32_t i = 0; i < n; ++i) nz += indicator_payload(lp, i)->nterms;
  sp->indsense = mem_env_alloc_array<char>(env, n);
  sp->indrhs = mem_env_alloc_array<double>(env, n);
  int64_t *begin = mem_env_alloc_array<int64_t>(env, int64_t(n) + 1);
  int32_t *ind = mem_env_alloc_array<int32_t>(env, nz);
  double *val = mem_env_alloc_array<double>(env, nz);
  int st = 0;
  if (sp->indsense == nullptr || sp->indrhs == nullptr || begin == nullptr || ind == nullptr || val == nullptr)
    st = ZRVERR_NO_MEMORY;
  int64_t at = 0;
  for (int32_t i = 0; i < n && st == 0; ++i) {
    const indconstr *p = indicator_payload(lp, i);
    if (p->indvar >= sp->ncols) st = ZRVERR_INDEX_RANGE;
    sp->indsense[i] = p->sense;
    sp->indrhs[i] = p->rhs;
    begin[i] = at;
    for (int32_t k = 0; k < p->nterms; ++k, ++at) {
      ind[at] = p->ind[k];
      val[at] = p->val[k];
    }
  }
  if (st == 0) {
    begin[n] = at;
    sp->ind.sense = sp->indsense;
    sp->ind.rhs = sp->indrhs;
    st = transpose(env, sp->ncols, n, begin, ind, val, &sp->ind);
  }
  mem_free(env->alloc, &begin);
  mem_free(env->alloc, &ind);
  mem_free(env->alloc, &val);
  return st;
}

void free_extra(localenv *env, mpsextrarows *x) {
  mps_free_names(env, &x->names);
  mem_free(env->alloc, &x->colbeg);
  mem_free(env->alloc, &x->colrow);
  mem_free(env->alloc, &x->colval);
}

void extra_rows(mpswriter &w, const mpsextrarows &x) {
  for (int32_t i = 0; i < x.count; ++i) w.print(" %c  %.255s\n", x.sense[i], w.name(0, x.names.names[i]));
}

void extra_column(mpswriter &w, const mpsextrarows &x, int32_t j, const char *colname) {
  if (x.count <= 0 || w.status != 0) return;
  entryrun run(w);
  for (int64_t k = x.colbeg[j]; k < x.colbeg[j + 1] && w.status == 0; ++k)
    run.add(colname, x.names.names[x.colrow[k]], x.colval[k]);
  run.close();
}

void extra_rhs(mpswriter &w, const mpsextrarows &x, entryrun &run, const char *rhsset) {
  for (int32_t i = 0; i < x.count && w.status == 0; ++i)
    if (x.rhs[i] != 0.0) run.add(rhsset, x.names.names[i], x.rhs[i]);
}

// Piecewise-linear numbers are long-form fields whatever the writer's number form.
const char *long_number(mpswriter &w, char *buf, double v) {
  int st = 0;
  mps_format_number(buf, w.datacheck, 1, &st, v);
  if (st != 0 && w.status == 0) w.status = st;
  return buf;
}

int write_pwl(mpswriter &w, const mpsspecial &sp, char **coln) {
  lpproblem *lp = const_cast<lpproblem *>(sp.lp);
  char a[MPS_NUMBER_BUFFER], b[MPS_NUMBER_BUFFER];
  w.print("PWLNAM\n");
  for (int32_t k = 0; k < sp.npwl && w.status == 0; ++k) {
    int32_t y = -1, x = -1, n = 0;
    double pre = 0, post = 0;
    if ((w.status = genconstr_pwl_view(w.env, lp, k, &y, &x, &pre, &post, &n, nullptr, nullptr)) != 0) break;
    long_number(w, a, pre);
    long_number(w, b, post);
    if (w.status != 0) break;
    // An absent column leaves its field empty, not blank.
    w.print(" %.255s %.255s %.255s %s %s\n", w.name(0, sp.pwlnames.names[k]), y >= 0 ? w.name(1, coln[y]) : "",
            x >= 0 ? w.name(2, coln[x]) : "", a, b);
  }
  if (w.status != 0) return w.status;
  w.print("PWLCON\n");
  for (int32_t k = 0; k < sp.npwl && w.status == 0; ++k) {
    int32_t n = 0;
    const double *px = nullptr, *py = nullptr;
    if ((w.status = genconstr_pwl_view(w.env, lp, k, nullptr, nullptr, nullptr, nullptr, &n, &px, &py)) != 0) break;
    for (int32_t i = 0; i < n && w.status == 0; ++i) {
      long_number(w, a, px[i]);
      long_number(w, b, py[i]);
      if (w.status == 0) w.print(" %.255s %s %s\n", w.name(0, sp.pwlnames.names[k]), a, b);
    }
  }
  return w.status;
}

}  // namespace

int mps_special_prepare(localenv *env, lpproblem *lp, int generic, mpsspecial *sp, int64_t *width) {
  const lpdata *d = lp->lp;
  sp->lp = lp;
  sp->ncols = d->cols;
  sp->nsos = mipsup_sos_count(env, lp);
  // An indicator table lives only on presolved problems, which this build does not make.
  if (d->gencons == nullptr && indicator_count(env, lp) > 0) return ZRVERR_UNSUPPORTED_OPERATION;
  sp->indsection = d->gencons != nullptr;
  sp->ind.count = indicator_count(env, lp);
  int st = 0;
  if (sp->nsos > 0) {
    const sosset *s = d->sos;
    for (int64_t k = 0; k < s->begin[s->nsets]; ++k)
      if (s->members[k] < 0 || s->members[k] >= d->cols) return ZRVERR_INDEX_RANGE;
    char **own = generic || s->names == nullptr ? nullptr : names_pointers(s->names);
    st = mps_class_names(env, own, sp->nsos, 's', "SOS", &sp->sosnames, width);
  }
  if (st == 0 && sp->ind.count > 0) {
    namearray *names = generic ? nullptr : genconstr_kind_names(d->gencons, GC_KIND_INDICATOR);
    st = mps_class_names(env, names_pointers(names), sp->ind.count, 'i', "indicator constraint", &sp->ind.names,
                         width);
    if (st == 0) st = prepare_indicators(env, sp, lp);
  }
  sp->npwl = genconstr_num_pwl(env, lp);
  if (st == 0 && sp->npwl > 0) {
    namearray *names = generic ? nullptr : genconstr_kind_names(d->gencons, GC_KIND_PWL);
    st = mps_class_names(env, names_pointers(names), sp->npwl, 'p', "piecewise linear constraint", &sp->pwlnames,
                         width);
    for (int32_t k = 0; k < sp->npwl && st == 0; ++k) {
      int32_t y = -1, x = -1;
      st = genconstr_pwl_view(env, lp, k, &y, &x, nullptr, nullptr, nullptr, nullptr, nullptr);
      if (st == 0 && (y >= d->cols || x >= d->cols)) st = ZRVERR_INDEX_RANGE;
      // A line with an empty column field could not be read back: refuse instead of writing it.
      if (st == 0 && (y < 0 || x < 0)) {
        tok_warning(env, "Warning:  Piecewise linear constraint '%.255s' has no %s variable and cannot be written.\n",
                    sp->pwlnames.names[k], y < 0 ? "defined" : "argument");
        st = ZRVERR_BAD_PWL;
      }
    }
  }
  if (st == 0) {
    const rowset *u = d->usercuts;
    char **own = generic || u == nullptr ? nullptr : names_pointers(u->names);
    st = prepare_rowset(env, u, d->cols, own, 'u', "user cut", &sp->cuts, width);
  }
  if (st == 0) {
    const rowset *l = d->lazycons;
    char **own = generic || l == nullptr ? nullptr : names_pointers(l->names);
    st = prepare_rowset(env, l, d->cols, own, 'l', "lazy constraints", &sp->lazy, width);
  }
  return st;
}

void mps_special_free(localenv *env, mpsspecial *sp) {
  mps_free_names(env, &sp->sosnames);
  mps_free_names(env, &sp->pwlnames);
  free_extra(env, &sp->ind);
  free_extra(env, &sp->cuts);
  free_extra(env, &sp->lazy);
  mem_free(env->alloc, &sp->indsense);
  mem_free(env->alloc, &sp->indrhs);
}

void mps_write_special_rows(mpswriter &w, const mpsspecial &sp) {
  extra_rows(w, sp.ind);
  if (sp.cuts.count > 0) {
    w.print("USERCUTS\n");
    extra_rows(w, sp.cuts);
  }
  if (sp.lazy.count > 0) {
    w.print("LAZYCONS\n");
    extra_rows(w, sp.lazy);
  }
}

void mps_write_special_column(mpswriter &w, const mpsspecial &sp, int32_t j, const char *colname) {
  extra_column(w, sp.ind, j, colname);
  extra_column(w, sp.cuts, j, colname);
  extra_column(w, sp.lazy, j, colname);
}

void mps_write_special_rhs(mpswriter &w, const mpsspecial &sp, entryrun &run, const char *rhsset) {
  extra_rhs(w, sp.ind, run, rhsset);
  extra_rhs(w, sp.cuts, run, rhsset);
  extra_rhs(w, sp.lazy, run, rhsset);
}

int mps_write_special_sections(mpswriter &w, const mpsspecial &sp, char **coln) {
  if (sp.nsos > 0) {
    const sosset *s = sp.lp->lp->sos;
    w.print("SOS\n");
    for (int32_t i = 0; i < s->nsets && w.status == 0; ++i) {
      // The set name is written whole: it ends the line.
      w.print(" S%c %s\n", s->types[i], sp.sosnames.names[i]);
      for (int64_t k = s->begin[i]; k < s->begin[i + 1] && w.status == 0; ++k) {
        const char *v = w.number(s->weights[k]);
        if (w.status == 0) w.print("    %.255s  %s\n", w.name(0, coln[s->members[k]]), v);
      }
    }
    if (w.status != 0) return w.status;
  }
  if (sp.indsection) {
    w.print("INDICATORS\n");
    for (int32_t i = 0; i < sp.ind.count && w.status == 0; ++i) {
      const indconstr *p = indicator_payload(sp.lp, i);
      int type = (p->flags >> 2) & 15;
      const char *rel = type == 1 ? "IF" : type == 2 ? "OI" : type == 3 ? "FF" : "??";
      const char *v = w.number((p->flags & 2) != 0 ? 0.0 : 1.0);
      if (w.status != 0) break;
      w.print(" %s %.255s  %.255s  %s\n", rel, w.name(0, sp.ind.names.names[i]),
              w.name(1, p->indvar >= 0 ? coln[p->indvar] : ""), v);
    }
    if (w.status != 0) return w.status;
  }
  if (sp.npwl > 0) return write_pwl(w, sp, coln);
  return w.status;
}
