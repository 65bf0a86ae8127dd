// Two transformations applied to a freshly read problem under hidden parameters: a small random
// perturbation of the data and a random permutation of rows and columns.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/params/params.h"
#include "core/problem/link.h"
#include "core/problem/problem.h"
#include "core/queries/queries.h"
#include "mip/model/mipmodel.h"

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

template <class T> struct envarray {
  localenv *env;
  T *a = nullptr;
  envarray(localenv *e, int64_t n) : env(e), a(alloc_array<T>(e, std::max<int64_t>(n, 1))) {}
  ~envarray() { release(env, &a); }
  envarray(const envarray &) = delete;
  envarray &operator=(const envarray &) = delete;
  T &operator[](int64_t i) { return a[i]; }
};

}  // namespace

void prob_perturb_data(localenv *env, lpproblem *p) {
  lpdata *d = p->lp;
  randomguard guard(env, static_cast<uint64_t>(param_int(env, PARAM_h1108)));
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
  if (d->gencons != nullptr && d->gencons->count > 0) {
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
  envarray<int32_t> pc(env, n), pr(env, m), ic(env, n), ir(env, m);
  if (!pc.a || !pr.a || !ic.a || !ir.a) return ZRVERR_NO_MEMORY;
  {
    randomguard guard(env, static_cast<uint64_t>(param_int(env, PARAM_h1088)));
    auto shuffle = [&](int32_t *perm, int32_t count) {
      for (int32_t k = 0; k < count; ++k) perm[k] = k;
      for (int32_t k = count - 1; k >= 0; --k) std::swap(perm[k], perm[rand_int31(env) % (k + 1)]);
    };
    shuffle(pc.a, n);
    shuffle(pr.a, m);
  }
  for (int32_t k = 0; k < n; ++k) ic[pc[k]] = k;
  for (int32_t k = 0; k < m; ++k) ir[pr[k]] = k;

  int64_t nnz = 0;
  for (int32_t j = 0; j < n; ++j) nnz += d->matcnt[j];
  envarray<double> obj(env, n), lb(env, n), ub(env, n), rhs(env, m), val(env, nnz);
  envarray<double> rng(env, m);
  envarray<char> sense(env, m), ctype(env, n);
  envarray<int64_t> beg(env, n);
  envarray<int32_t> cnt(env, n), ind(env, nnz);
  envarray<char *> cn(env, n), rn(env, m);
  if (!obj.a || !lb.a || !ub.a || !rhs.a || !val.a || !rng.a || !sense.a || !ctype.a || !beg.a || !cnt.a || !ind.a ||
      !cn.a || !rn.a)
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
  // The copy frees the names the permuted arrays point into: the texts go through copies.
  std::vector<std::string> cnames, rnames;
  if (d->colname)
    for (int32_t k = 0; k < n; ++k) cnames.emplace_back(cn[k]);
  if (d->rowname)
    for (int32_t k = 0; k < m; ++k) rnames.emplace_back(rn[k]);
  for (int32_t k = 0; d->colname && k < n; ++k) cn[k] = cnames[k].data();
  for (int32_t k = 0; d->rowname && k < m; ++k) rn[k] = rnames[k].data();
  const bool hadtypes = d->ctype != nullptr, hadrange = d->range != nullptr;
  st = prob_copylp(env, p, n, m, d->objsen, obj.a, rhs.a, sense.a, beg.a, cnt.a, ind.a, val.a, lb.a, ub.a,
                   hadrange ? rng.a : nullptr, d->colname ? cn.a : nullptr, d->rowname ? rn.a : nullptr);
  if (st == 0 && hadtypes) {
    char *types = alloc_array<char>(env, p->lp->colcap);
    if (types == nullptr) return ZRVERR_NO_MEMORY;
    std::memcpy(types, ctype.a, static_cast<size_t>(n));
    st = prob_set_ctype(env, p, types);
  }
  if (st == 0 && objname[0] != '\0') st = prob_copyobjname(env, p, objname);
  charge(env, 10 * static_cast<uint64_t>(n) + 5 * static_cast<uint64_t>(m) + 4 * static_cast<uint64_t>(nnz));
  return st;
}
