#include "lu_fixture.h"

#include <fstream>
#include <sstream>

#include "io/model_fixture.h"
#include "io/mps/mps.h"
#include "support/support.h"

testmat lu_random_basis(int32_t m, double extra, uint32_t seed) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<double> mag(1.0, 10.0), any(-1.0, 1.0), unit(0.0, 1.0);
  std::vector<int32_t> perm(m);
  for (int32_t i = 0; i < m; ++i) perm[i] = i;
  std::shuffle(perm.begin(), perm.end(), gen);
  std::vector<int32_t> where(m);
  for (int32_t i = 0; i < m; ++i) where[perm[i]] = i;
  testmat t;
  t.start(m);
  std::uniform_int_distribution<int32_t> row(0, m - 1);
  for (int32_t j = 0; j < m; ++j) {
    std::vector<std::pair<int32_t, double>> col;
    const int32_t d = perm[j];
    col.emplace_back(d, (unit(gen) < 0.5 ? -1 : 1) * mag(gen));
    const bool lower = j % 2 == 0;
    const int32_t k = static_cast<int32_t>(extra * 2 * unit(gen));
    for (int32_t e = 0; e < k; ++e) {
      const int32_t r = row(gen);
      if (r == d) continue;
      if (lower && where[r] < j) continue;
      if (std::any_of(col.begin(), col.end(), [&](const auto &p) { return p.first == r; })) continue;
      col.emplace_back(r, any(gen));
    }
    t.add(col);
  }
  return t;
}

std::vector<std::string> lu_netlib_names() {
  std::vector<std::string> out;
  for (const zrv_netlib_entry &e : zrv_netlib_table()) out.push_back(e.name);
  return out;
}

bool lu_netlib_matrix(localenv *env, const std::string &name, testmat *out) {
  const std::string path = zrv_test_data_path("netlib/" + name + ".mps.gz");
  encstream *s = nullptr;
  if (open_file(env, path, "UTF-8", &s) != 0) return false;
  mpsmodel model{};
  const int st = mps_read(env, path.c_str(), s, &model, nullptr);
  iodev_stream_close(env->alloc, &s);
  if (st != 0) {
    mps_model_free(env, &model);
    return false;
  }
  out->start(model.nrows);
  for (int32_t j = 0; j < model.ncols; ++j) {
    std::vector<std::pair<int32_t, double>> col;
    for (int32_t e = 0; e < model.matcnt[j]; ++e)
      col.emplace_back(model.matind[model.matbeg[j] + e], model.matval[model.matbeg[j] + e]);
    out->add(col);
  }
  mps_model_free(env, &model);
  return true;
}

lpproblem *lu_host_problem(localenv *env, int32_t m) {
  int st = 0;
  lpproblem *lp = prob_create_empty(env, &st, "host");
  if (lp == nullptr) return nullptr;
  std::vector<double> rhs(std::max(m, 1), 0.0);
  std::vector<char> sense(std::max(m, 1), 'E');
  double obj[1] = {0}, lb[1] = {0}, ub[1] = {1}, val[1] = {0};
  int64_t beg[1] = {0};
  int32_t cnt[1] = {0}, ind[1] = {0};
  if (prob_copylp(env, lp, 1, m, 1, obj, rhs.data(), sense.data(), beg, cnt, ind, val, lb, ub, nullptr, nullptr,
                  nullptr) != 0)
    prob_free(env, &lp);
  return lp;
}
