// What a problem holds that a SAV file carries, as text, so that two problems compare with one
// EXPECT_EQ and a difference shows where it is: shared by the SAV and older-layout tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/env/env.h"
#include "core/problem/names.h"
#include "core/problem/problem.h"
#include "mip/model/mipmodel.h"
#include "mip/model/mipstarts.h"
#include "mip/support/mipsup.h"

// Everything a problem holds that the SAV file carries, as text, so that two problems compare
// with one EXPECT_EQ and a difference shows where it is.
inline std::string sav_describe(localenv *env, lpproblem *p) {
  EXPECT_EQ(prob_refresh(env, p), 0);
  const lpdata *d = p->lp;
  std::string s;
  char buf[64];
  auto num = [&](double v) {
    std::snprintf(buf, sizeof buf, "%a ", v);
    s += buf;
  };
  s += "n=" + std::to_string(d->cols) + " m=" + std::to_string(d->rows) + " sense=" + std::to_string(d->objsen);
  s += " objname=" + std::string(d->objname ? d->objname : "(none)") + " offset=";
  num(d->objoffset + 0.0);  // a zero constant is not written, whatever its sign
  s += "\nobj ";
  for (int32_t j = 0; j < d->cols; ++j) num(d->obj[j]);
  s += "\nbounds ";
  for (int32_t j = 0; j < d->cols; ++j) {
    num(d->lb[j]);
    num(d->ub[j]);
  }
  s += "\nrows ";
  for (int32_t i = 0; i < d->rows; ++i) {
    s += d->sense[i];
    num(d->rhs[i]);
    if (d->sense[i] == 'R') num(d->range[i]);
  }
  s += "\ncols";
  for (int32_t j = 0; j < d->cols; ++j) {
    s += " |";
    for (int64_t k = d->matbeg[j]; k < d->matbeg[j] + d->matcnt[j]; ++k) {
      s += std::to_string(d->matind[k]) + ":";
      num(d->matval[k]);
    }
  }
  s += "\ntypes ";
  if (d->ctype) s += std::string(d->ctype, static_cast<size_t>(d->cols));
  s += "\nnames ";
  for (int32_t j = 0; d->colname && j < d->cols; ++j) s += std::string(d->colname[j]) + ",";
  for (int32_t i = 0; d->rowname && i < d->rows; ++i) s += std::string(d->rowname[i]) + ",";
  if (const sosset *o = d->sos) {
    s += "\nsos ";
    for (int32_t k = 0; k < o->nsets; ++k) {
      s += o->types[k];
      s += std::string(names_get(o->names, k) ? names_get(o->names, k) : "") + "[";
      for (int64_t e = o->begin[k]; e < o->begin[k + 1]; ++e) {
        s += std::to_string(o->members[e]) + ":";
        num(o->weights[e]);
      }
      s += "]";
    }
  }
  for (const rowset *r : {static_cast<const rowset *>(d->usercuts), static_cast<const rowset *>(d->lazycons)}) {
    s += "\nrowset ";
    if (r == nullptr) continue;
    for (int32_t i = 0; i < r->count; ++i) {
      s += r->sense[i];
      num(r->rhs[i]);
      s += std::string(names_get(r->names, i) ? names_get(r->names, i) : "") + "[";
      for (int64_t e = r->begin[i]; e < r->begin[i + 1]; ++e) {
        s += std::to_string(r->ind[e]) + ":";
        num(r->val[e]);
      }
      s += "]";
    }
  }
  s += "\nindicators ";
  for (int32_t i = 0; i < indicator_count(env, p); ++i) {
    const indconstr *c = indicator_payload(p, i);
    s += std::to_string(c->indvar) + "/" + std::to_string(c->flags) + c->sense;
    num(c->rhs);
    s += indicator_name(p, i, buf);
    s += "[";
    for (int32_t e = 0; e < c->nterms; ++e) {
      s += std::to_string(c->ind[e]) + ":";
      num(c->val[e]);
    }
    s += "]";
  }
  s += "\npwl ";
  for (int32_t k = 0; k < genconstr_num_pwl(env, p); ++k) {
    int32_t y = 0, x = 0, nb = 0;
    double pre = 0, post = 0;
    const double *bx = nullptr, *by = nullptr;
    EXPECT_EQ(genconstr_pwl_view(env, p, k, &y, &x, &pre, &post, &nb, &bx, &by), 0);
    s += std::to_string(y) + "," + std::to_string(x) + ",";
    num(pre);
    num(post);
    for (int32_t e = 0; e < nb; ++e) {
      num(bx[e]);
      num(by[e]);
    }
    s += ";";
  }
  s += "\nstarts ";
  int ns = mipdata_mipstarts_count(env, p, nullptr);
  if (ns > 0) {
    std::vector<int64_t> beg(ns + 1);
    std::vector<int32_t> ind(10000), eff(ns);
    std::vector<double> val(10000);
    int64_t nz = 0, surplus = 0;
    EXPECT_EQ(mipdata_mipstarts_get(env, p, &nz, beg.data(), ind.data(), val.data(), eff.data(), 10000, &surplus, 0,
                                    ns - 1),
              0);
    beg[ns] = nz;
    for (int k = 0; k < ns; ++k) {
      s += std::string(mipdata_mipstart_name(p, k, buf)) + "/" + std::to_string(eff[k]) + "[";
      for (int64_t e = beg[k]; e < beg[k + 1]; ++e) {
        s += std::to_string(ind[e]) + ":";
        num(val[e]);
      }
      s += "]";
    }
  }
  return s;
}

// "" when the two descriptions agree, else the text around the first difference.
inline std::string sav_differ(const std::string &a, const std::string &b) {
  if (a == b) return "";
  size_t k = 0;
  while (k < a.size() && k < b.size() && a[k] == b[k]) ++k;
  size_t from = k > 60 ? k - 60 : 0;
  return "\n  " + a.substr(from, 120) + "\n  " + b.substr(from, 120);
}

