// Making a problem: the constructor that takes over caller arrays, and the empty problem.
#include "core/problem/problem.h"

#include <cstring>

#include "core/problem/handles.h"
#include "core/problem/link.h"
#include "core/queries/queries.h"
#include "core/params/params.h"

using namespace probi;

lpproblem *prob_construct(localenv *env, int *status, char **name, int32_t ncols, int32_t nrows, int32_t objsen,
                          double **obj, double **rhs, char **sense, int64_t **matbeg, int32_t **matcnt,
                          int32_t **matind, double **matval, double **lb, double **ub, double **range,
                          char ***colname, char **colnamestore, char ***rowname, char **rownamestore,
                          int32_t colcap, int32_t rowcap, int64_t nzcap, int64_t colnamesize, int64_t rownamesize,
                          char **ctype) {
  int st = 0;
  auto fail = [&](int code) -> lpproblem * {
    if (status) *status = code;
    return nullptr;
  };
  if (name == nullptr || *name == nullptr) return fail(ZRVERR_NULL_POINTER);
  if (rowcap < 1 || colcap < 1 || nzcap < 1) return fail(ZRVERR_INTERNAL_CAPACITY);
  // Counts that do not fit their capacities would index past the arrays.
  if (ncols < 0 || nrows < 0 || ncols > colcap || nrows > rowcap) return fail(ZRVERR_BAD_ARGUMENT);

  auto *p = static_cast<lpproblem *>(calloc(env, 1, sizeof(lpproblem)));
  if (p == nullptr) return fail(ZRVERR_NO_MEMORY);
  p->self = p;
  p->rootenv = env_root(env, nullptr);
  p->owner = p;
  p->second = p;
  auto *d = static_cast<lpdata *>(calloc(env, 1, sizeof(lpdata)));
  if (d == nullptr) {
    release(env, &p);
    return fail(ZRVERR_NO_MEMORY);
  }
  p->lp = d;
  // From here on the release below takes the address out of the record again.
  st = prob_handle_register(p);

  auto take = [](auto **from, auto *&to) {
    if (from != nullptr) {
      to = *from;
      *from = nullptr;
    }
  };
  take(name, d->name);
  take(obj, d->obj);
  take(rhs, d->rhs);
  take(sense, d->sense);
  take(matbeg, d->matbeg);
  take(matcnt, d->matcnt);
  take(matind, d->matind);
  take(matval, d->matval);
  take(lb, d->lb);
  take(ub, d->ub);
  take(range, d->range);
  take(colname, d->colname);
  take(colnamestore, d->colnamestore);
  take(rowname, d->rowname);
  take(rownamestore, d->rownamestore);

  d->rows = nrows;
  d->cols = ncols;
  d->rowcap = rowcap;
  d->colcap = colcap;
  d->nzcap = nzcap;
  d->colnamesize = colnamesize;
  d->rownamesize = rownamesize;
  d->objsen = objsen;
  d->colswithranges = ncols;
  d->basecols = ncols;
  d->curcols = ncols;
  d->unitclass = -1;
  d->nextcolname = -1;
  d->nextrowname = -1;
  d->scalestate = -1;
  d->rfilemul = param_dbl(env, PARAM_Internal_rfilemul);
  d->cfilemul = param_dbl(env, PARAM_Internal_cfilemul);
  d->eta_entries_hint = 1;
  d->u_room_hint = 1;
  d->toladapt = 1;
  d->seen1050 = d->primaltol = param_dbl(env, PARAM_h1050);
  d->seen1049 = d->dualtol = param_dbl(env, PARAM_h1049);

  bool registered = false;
  if (ctype != nullptr && *ctype != nullptr) {
    char *types = *ctype;
    *ctype = nullptr;
    int typed = prob_set_ctype(env, p, types);  // it takes the array over in any case
    if (st == 0) st = typed;
  }
  if (st == 0) {
    if (d->name == nullptr || d->obj == nullptr || d->rhs == nullptr || d->sense == nullptr ||
        d->matbeg == nullptr || d->matcnt == nullptr || d->matind == nullptr || d->matval == nullptr ||
        d->lb == nullptr || d->ub == nullptr ||
        (rownamesize > 0 && (d->rowname == nullptr || d->rownamestore == nullptr)) ||
        (colnamesize > 0 && (d->colname == nullptr || d->colnamestore == nullptr)))
      st = ZRVERR_NULL_POINTER;
  }
  // Columns must lie in order inside the nonzero capacity with rows in range: every later append
  // writes behind the last column and would otherwise overwrite entries.
  for (int32_t j = 0; st == 0 && j < ncols; ++j) {
    int64_t b = d->matbeg[j], e = b + d->matcnt[j];
    if (b < 0 || d->matcnt[j] < 0 || e > nzcap || (j + 1 < ncols && e > d->matbeg[j + 1])) st = ZRVERR_INDEX_RANGE;
    for (int64_t k = b; st == 0 && k < e; ++k)
      if (d->matind[k] < 0 || d->matind[k] >= nrows) st = ZRVERR_INDEX_RANGE;
  }
  if (st == 0) st = prob_add_range_columns(env, p);
  if (st == 0) st = prob_build_slack_list(env, p);
  if (st == 0) st = prob_cache_init(env, &d->cache, d->cols, d->rows);
  if (st == 0) {
    st = env_objlist_add(env, OBJKIND_PROBLEM, p);
    registered = st == 0;
  }
  if (st != 0) {
    if (registered) env_objlist_remove(env, OBJKIND_PROBLEM, p);
    prob_release_all(env, &p, 1);
    return fail(st);
  }
  if (status) *status = 0;
  return p;
}

lpproblem *prob_create_empty(localenv *env, int *status, const char *name) {
  size_t len = name ? std::strlen(name) : 0;
  char *nm = mem_env_alloc_array<char>(env, static_cast<int64_t>(len) + 1);
  double *obj = mem_env_alloc_array<double>(env, 1), *rhs = mem_env_alloc_array<double>(env, 1);
  char *sense = mem_env_alloc_array<char>(env, 1);
  int64_t *beg = mem_env_alloc_array<int64_t>(env, 1);
  int32_t *cnt = mem_env_alloc_array<int32_t>(env, 1), *ind = mem_env_alloc_array<int32_t>(env, 1);
  double *val = mem_env_alloc_array<double>(env, 1), *lb = mem_env_alloc_array<double>(env, 1);
  double *ub = mem_env_alloc_array<double>(env, 1);
  auto cleanup = [&] {
    release(env, &nm);
    release(env, &obj);
    release(env, &rhs);
    release(env, &sense);
    release(env, &beg);
    release(env, &cnt);
    release(env, &ind);
    release(env, &val);
    release(env, &lb);
    release(env, &ub);
  };
  if (!nm || !obj || !rhs || !sense || !beg || !cnt || !ind || !val || !lb || !ub) {
    cleanup();
    if (status) *status = ZRVERR_NO_MEMORY;
    return nullptr;
  }
  text_copy(nm, name);
  int st = 0;
  lpproblem *p = prob_construct(env, &st, &nm, 0, 0, 1, &obj, &rhs, &sense, &beg, &cnt, &ind, &val, &lb, &ub,
                                nullptr, nullptr, nullptr, nullptr, nullptr, 1, 1, 1, 0, 0, nullptr);
  cleanup();  // whatever the constructor did not take over
  if (status) *status = st;
  return p;
}

int64_t text_copy(char *dst, const char *src) {
  if (src == nullptr) {
    dst[0] = '\0';
    return 0;
  }
  size_t n = std::strlen(src);
  std::memcpy(dst, src, n + 1);
  return static_cast<int64_t>(n);
}
