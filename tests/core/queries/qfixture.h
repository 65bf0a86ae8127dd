// The problem tests' fixture with the few helpers the query tests add.
#pragma once

#include <vector>

#include "core/problem/probfixture.h"

struct QueriesFixture : ProblemFixture {
  // As the problem fixture's model; an empty matrix is passed as one unused entry.
  lpproblem *model(int objsen, const std::vector<double> &obj, const std::vector<double> &rhs, const char *sense,
                   const std::vector<int64_t> &beg, const std::vector<int32_t> &cnt,
                   const std::vector<int32_t> &ind, const std::vector<double> &val, const std::vector<double> &lb,
                   const std::vector<double> &ub, const std::vector<double> *range = nullptr,
                   char **colnames = nullptr, char **rownames = nullptr) {
    return ProblemFixture::model(objsen, obj, rhs, sense, beg, cnt, ind.empty() ? std::vector<int32_t>{0} : ind,
                                 val.empty() ? std::vector<double>{0.0} : val, lb, ub, range, colnames, rownames);
  }

  template <class T> T *calloc_rec() { return static_cast<T *>(mem_env_calloc(env, 1, sizeof(T))); }

  // Installs row and column factors (powers of two) and scales the stored data with them.
  void scale(lpproblem *p, double rowf, double colf, bool apply = true) {
    lpdata *d = p->lp;
    d->rowscale = static_cast<double *>(mem_env_alloc(env, sizeof(double) * size_t(d->rowcap)));
    d->colscale = static_cast<double *>(mem_env_alloc(env, sizeof(double) * size_t(d->colcap)));
    for (int i = 0; i < d->rowcap; ++i) d->rowscale[i] = rowf;
    for (int j = 0; j < d->colcap; ++j) d->colscale[j] = colf;
    d->rowscale_inuse = d->rowscale;
    d->colscale_inuse = d->colscale;
    d->scalestate = 0;
    if (apply) prob_apply_scaling(p, nullptr);
  }
};
