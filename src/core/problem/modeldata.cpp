// The model record: freeing one, viewing the LP data through one, and moving its arrays in.
#include "core/problem/modeldata.h"

#include "core/problem/link.h"
#include "core/problem/modintern.h"
#include "core/problem/problem.h"

using namespace probi;

void modeldata_free(localenv *env, modeldata *m) {
  if (m == nullptr) return;
  release(env, &m->sense);
  release(env, &m->rhs);
  release(env, &m->range);
  release(env, &m->rowname);
  release(env, &m->rownamestore);
  release(env, &m->obj);
  release(env, &m->lb);
  release(env, &m->ub);
  release(env, &m->ctype);
  release(env, &m->matbeg);
  release(env, &m->matcnt);
  release(env, &m->matind);
  release(env, &m->matval);
  release(env, &m->colname);
  release(env, &m->colnamestore);
  *m = modeldata{};
}

void prob_model_view(const lpproblem *p, modeldata *m) {
  const lpdata *d = p->lp;
  *m = modeldata{};
  m->objsen = d->objsen;
  m->objconst = d->objoffset;
  m->nrows = d->rows;
  m->rowcap = d->rowcap;
  m->sense = d->sense;
  m->rhs = d->rhs;
  m->range = d->range;
  m->rowname = d->rowname;
  m->rownamestore = d->rownamestore;
  m->rownamesize = d->rownamesize;
  m->ncols = d->cols;
  m->colcap = d->colcap;
  m->obj = d->obj;
  m->lb = d->lb;
  m->ub = d->ub;
  m->ctype = d->ctype;
  m->matbeg = d->matbeg;
  m->matcnt = d->matcnt;
  m->matind = d->matind;
  m->matval = d->matval;
  m->nzcap = d->nzcap;
  m->colname = d->colname;
  m->colnamestore = d->colnamestore;
  m->colnamesize = d->colnamesize;
}

void prob_take_arrays(lpdata *d, modeldata *m) {
  auto take = [](auto *&from, auto *&to) {
    to = from;
    from = nullptr;
  };
  take(m->obj, d->obj);
  take(m->rhs, d->rhs);
  take(m->sense, d->sense);
  take(m->matbeg, d->matbeg);
  take(m->matcnt, d->matcnt);
  take(m->matind, d->matind);
  take(m->matval, d->matval);
  take(m->lb, d->lb);
  take(m->ub, d->ub);
  take(m->range, d->range);
  take(m->colname, d->colname);
  take(m->colnamestore, d->colnamestore);
  take(m->rowname, d->rowname);
  take(m->rownamestore, d->rownamestore);
  d->rows = m->nrows;
  d->cols = m->ncols;
  d->rowcap = m->rowcap;
  d->colcap = m->colcap;
  d->nzcap = m->nzcap;
  d->colnamesize = m->colnamesize;
  d->rownamesize = m->rownamesize;
  d->objsen = m->objsen;
}
