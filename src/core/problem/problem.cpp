// Making a problem: the constructor that takes over caller arrays, and the empty problem.
#include "core/problem/additions.h"
#include "core/problem/cache.h"
#include "core/problem/construct.h"
#include "core/problem/parts.h"
#include "core/problem/probrec.h"
#include "core/problem/scaling.h"

#include <cstring>

#include "core/params/params.h"
#include "core/problem/handles.h"
#include "core/problem/link.h"
#include "core/problem/modintern.h"
#include "core/problem/probquery.h"

using namespace probi;

lpproblem *prob_construct(localenv *env, int *status, char **name, modeldata *m) {
  int st = 0;
  auto fail = [&](int code) -> lpproblem * {
    if (status) *status = code;
    return nullptr;
  };
  if (name == nullptr || *name == nullptr || m == nullptr) return fail(ZRVERR_NULL_POINTER);
  const int32_t ncols = m->ncols, nrows = m->nrows;
  if (m->rowcap < 1 || m->colcap < 1 || m->nzcap < 1) return fail(ZRVERR_INTERNAL_CAPACITY);
  // Counts that do not fit their capacities would index past the arrays.
  if (ncols < 0 || nrows < 0 || ncols > m->colcap || nrows > m->rowcap) return fail(ZRVERR_BAD_ARGUMENT);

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

  d->name = *name;
  *name = nullptr;
  char *types = m->ctype;
  m->ctype = nullptr;
  prob_take_arrays(d, m);
  d->objoffset = m->objconst;
  const int64_t nzcap = d->nzcap;
  *m = modeldata{};

  d->colswithranges = ncols;
  d->basecols = ncols;
  d->curcols = ncols;
  d->unitclass = -1;
  d->nextcolname = -1;
  d->nextrowname = -1;
  d->scalestate = -1;
  d->rfilemul = param_double_or(env, PARAM_Internal_rfilemul, 0.0);
  d->cfilemul = param_double_or(env, PARAM_Internal_cfilemul, 0.0);
  d->eta_entries_hint = 1;
  d->u_room_hint = 1;
  d->toladapt = 1;
  d->seen1050 = d->primaltol = param_double_or(env, PARAM_h1050, 0.0);
  d->seen1049 = d->dualtol = param_double_or(env, PARAM_h1049, 0.0);

  bool registered = false;
  if (types != nullptr) {
    int typed = prob_set_ctype(env, p, types);  // it takes the array over in any case
    if (st == 0) st = typed;
  }
  if (st == 0) {
    if (d->name == nullptr || d->obj == nullptr || d->rhs == nullptr || d->sense == nullptr ||
        d->matbeg == nullptr || d->matcnt == nullptr || d->matind == nullptr || d->matval == nullptr ||
        d->lb == nullptr || d->ub == nullptr ||
        (d->rownamesize > 0 && (d->rowname == nullptr || d->rownamestore == nullptr)) ||
        (d->colnamesize > 0 && (d->colname == nullptr || d->colnamestore == nullptr)))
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
  modeldata m{};
  m.objsen = 1;
  m.rowcap = m.colcap = 1;
  m.nzcap = 1;
  m.obj = mem_env_alloc_array<double>(env, 1);
  m.rhs = mem_env_alloc_array<double>(env, 1);
  m.sense = mem_env_alloc_array<char>(env, 1);
  m.matbeg = mem_env_alloc_array<int64_t>(env, 1);
  m.matcnt = mem_env_alloc_array<int32_t>(env, 1);
  m.matind = mem_env_alloc_array<int32_t>(env, 1);
  m.matval = mem_env_alloc_array<double>(env, 1);
  m.lb = mem_env_alloc_array<double>(env, 1);
  m.ub = mem_env_alloc_array<double>(env, 1);
  int st = ZRVERR_NO_MEMORY;
  lpproblem *p = nullptr;
  if (nm && m.obj && m.rhs && m.sense && m.matbeg && m.matcnt && m.matind && m.matval && m.lb && m.ub) {
    text_copy(nm, name);
    p = prob_construct(env, &st, &nm, &m);
  }
  // Whatever the constructor did not take over.
  release(env, &nm);
  modeldata_free(env, &m);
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

// The problem as an object of its environment's list.
namespace {

void object_free(localenv *env, void *object) {
  auto *lp = static_cast<lpproblem *>(object);
  prob_free(env, &lp);
}

void object_repoint(void *object, localenv *root) { static_cast<lpproblem *>(object)->rootenv = root; }

localenv *object_root(const void *object) {
  const auto *lp = static_cast<const lpproblem *>(object);
  return lpq_prob_is_valid(lp) ? lp->rootenv : nullptr;
}

void object_notify(localenv *env, void *object, int event) {
  auto *lp = static_cast<lpproblem *>(object);
  if (event != OBJEVENT_SEARCH_DROP) return;
  prob_part_discard(env, lp, PART_MIP, PARTDO_MIP_SEARCH);
  prob_part_discard(env, lp, PART_PRESOLVE, PARTDO_PRESOLVE_SEARCH);
}

const objkindops problem_kind = {object_free, object_repoint, object_root, object_notify};
const bool registered = env_objkind_register(OBJ_PROBLEM, &problem_kind);

}  // namespace
