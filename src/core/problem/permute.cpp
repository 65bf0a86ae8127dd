// Two transformations applied to a freshly read problem under hidden parameters: a small random
// perturbation of the data and a random permutation of rows and columns.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/params/params.h"
#include "core/problem/additions.h"
#include "core/problem/cache.h"
#include "core/problem/construct.h"
#include "core/problem/link.h"
#include "core/problem/parts.h"
#include "core/problem/probrec.h"
#include "core/problem/scaling.h"
#include "core/problem/probquery.h"
#include "core/env/random.h"

using namespace probi;

namespace {

// Seeds the environment's random state and puts the caller's state back on destruction.
class randomguard {
 public:
  randomguard(localenv *env, uint64_t seed) : env_(env), state_(env->rand_state), reset_(env->rand_reset_value) {
    rand_seed(env, seed);
  }
  ~randomguard() {
    env_->rand_state = state_;
    env_->rand_reset_value = reset_;
  }
  randomguard(const randomguard &) = delete;
  randomguard &operator=(const randomguard &) = delete;

 private:
  localenv *env_;
  uint64_t state_, reset_;
};

void perturb(localenv *env, double &v) {
  if (std::fabs(v) < 1e-13) return;
  v = v + (std::fabs(v) + 1) * 1e-15 * rand_double(env);
}

}  // namespace

void prob_perturb_data(localenv *env, lpproblem *p) {
  lpdata *d = p->lp;
  randomguard guard(env, static_cast<uint64_t>(param_int_or(env, PARAM_h1108, 0)));
  uint64_t work = 0;
  for (int32_t i = 0; i < d->rows; ++i) perturb(env, d->rhs[i]);
  for (int32_t j = 0; j < d->cols; ++j) {
    perturb(env, d->obj[j]);
    for (int64_t k = d->matbeg[j]; k < d->matbeg[j] + d->matcnt[j]; ++k) perturb(env, d->matval[k]);
    work += 3 + static_cast<uint64_t>(d->matcnt[j]);
  }
  charge(env, work + static_cast<uint64_t>(d->rows));
}

int prob_permute(localenv *env, lpproblem *p) {
  int st = prob_refresh(env, p);
  if (st != 0) return st;
  lpdata *d = p->lp;
  const int32_t n = d->cols, m = d->rows;
  if (n == 0 || m == 0) return 0;
  prob_drop_scaling(env, p);
  if (prob_part_ask(p, PART_MIPMODEL, PARTASK_MIPMODEL_GENERAL) > 0) {
    print_warning(env, "Warning: cannot permute problem with general constraints.\n");
    return 0;
  }
  // The quadratic and MIP model parts would have to be renumbered by modules that are not built
  // yet; such a problem is left as it is.
  if (p->qobj != nullptr || p->qcons != nullptr || d->indicators != nullptr || d->sos != nullptr ||
      d->gencons != nullptr ||
      d->lazycons != nullptr || d->usercuts != nullptr)
    return ZRVERR_UNSUPPORTED_OPERATION;
  char objname[255] = {0};
  if (d->objname != nullptr) {
    if (std::strlen(d->objname) + 1 > sizeof(objname)) return ZRVERR_ARRAY_TOO_SHORT;
    std::strcpy(objname, d->objname);
  }
  mem_array<int32_t> pc(env, n), pr(env, m), ic(env, n), ir(env, m);
  if (!pc || !pr || !ic || !ir) return ZRVERR_NO_MEMORY;
  {
    randomguard guard(env, static_cast<uint64_t>(param_int_or(env, PARAM_h1088, 0)));
    auto shuffle = [&](int32_t *perm, int32_t count) {
      for (int32_t k = 0; k < count; ++k) perm[k] = k;
      for (int32_t k = count - 1; k >= 0; --k) std::swap(perm[k], perm[rand_int31(env) % (k + 1)]);
    };
    shuffle(pc.get(), n);
    shuffle(pr.get(), m);
  }
  for (int32_t k = 0; k < n; ++k) ic[pc[k]] = k;
  for (int32_t k = 0; k < m; ++k) ir[pr[k]] = k;

  int64_t nnz = 0;
  for (int32_t j = 0; j < n; ++j) nnz += d->matcnt[j];
  mem_array<double> obj(env, n), lb(env, n), ub(env, n), rhs(env, m), val(env, nnz);
  mem_array<double> rng(env, m);
  mem_array<char> sense(env, m), ctype(env, n);
  mem_array<int64_t> beg(env, n);
  mem_array<int32_t> cnt(env, n), ind(env, nnz);
  mem_array<char *> cn(env, n), rn(env, m);
  if (!obj || !lb || !ub || !rhs || !val || !rng || !sense || !ctype || !beg || !cnt || !ind || !cn || !rn)
    return ZRVERR_NO_MEMORY;
  for (int32_t k = 0; k < m; ++k) {
    int32_t i = pr[k];
    rhs[k] = d->rhs[i];
    sense[k] = d->sense[i];
    rng[k] = d->range ? d->range[i] : 0;
    rn[k] = d->rowname ? d->rowname[i] : nullptr;
  }
  int64_t pos = 0;
  for (int32_t k = 0; k < n; ++k) {
    int32_t j = pc[k];
    obj[k] = d->obj[j];
    lb[k] = d->lb[j];
    ub[k] = d->ub[j];
    ctype[k] = d->ctype ? d->ctype[j] : 'C';
    cn[k] = d->colname ? d->colname[j] : nullptr;
    beg[k] = pos;
    cnt[k] = d->matcnt[j];
    for (int64_t q = d->matbeg[j]; q < d->matbeg[j] + d->matcnt[j]; ++q) {
      ind[pos] = ir[d->matind[q]];
      val[pos++] = d->matval[q];
    }
  }
  // The copy frees the names the permuted arrays point into: the texts go through one copy.
  int64_t namebytes = 0;
  for (int32_t k = 0; d->colname && k < n; ++k) namebytes += static_cast<int64_t>(std::strlen(cn[k])) + 1;
  for (int32_t k = 0; d->rowname && k < m; ++k) namebytes += static_cast<int64_t>(std::strlen(rn[k])) + 1;
  mem_array<char> names(env, namebytes);
  if (!names) return ZRVERR_NO_MEMORY;
  char *at = names.get();
  auto keep = [&](char *&name) {
    size_t len = std::strlen(name) + 1;
    std::memcpy(at, name, len);
    name = at;
    at += len;
  };
  for (int32_t k = 0; d->colname && k < n; ++k) keep(cn[k]);
  for (int32_t k = 0; d->rowname && k < m; ++k) keep(rn[k]);
  const bool hadtypes = d->ctype != nullptr, hadrange = d->range != nullptr;
  st = prob_copylp(env, p, n, m, d->objsen, obj.get(), rhs.get(), sense.get(), beg.get(), cnt.get(), ind.get(),
                   val.get(), lb.get(), ub.get(),
                   hadrange ? rng.get() : nullptr, d->colname ? cn.get() : nullptr, d->rowname ? rn.get() : nullptr);
  if (st == 0 && hadtypes) {
    char *types = mem_env_alloc_array<char>(env, p->lp->colcap);
    if (types == nullptr) return ZRVERR_NO_MEMORY;
    std::memcpy(types, ctype.get(), static_cast<size_t>(n));
    st = prob_set_ctype(env, p, types);
  }
  if (st == 0 && objname[0] != '\0') st = prob_copyobjname(env, p, objname);
  charge(env, 10 * static_cast<uint64_t>(n) + 5 * static_cast<uint64_t>(m) + 4 * static_cast<uint64_t>(nnz));
  return st;
}
