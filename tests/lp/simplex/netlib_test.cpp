// The dual simplex end to end on the public Netlib models: optimal at the published objective,
// primal and dual feasible as recomputed here from the model read from its file, from the default
// start, a slack basis given by the caller, and a basis file written half way; an optimal basis read
// back takes no iteration; two runs give the same iterations, objective bits and ticks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "core/env/status.h"
#include "core/env/ticks.h"
#include "core/queries/queries.h"
#include "io/bas/bas.h"
#include "io/readfront/readfront.h"
#include "lp/dual/dual.h"
#include "lp/lpfixture.h"
#include "lp/simplex/simplex.h"

namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

std::map<std::string, double> reference_objectives() {
  std::map<std::string, double> out;
  FILE *f = std::fopen(zrv_test_data_path("netlib/objectives.csv").c_str(), "r");
  if (f == nullptr) return out;
  char line[512];
  bool first = true;
  while (std::fgets(line, sizeof line, f) != nullptr) {
    if (first) {
      first = false;
      continue;
    }
    std::string s(line);
    const size_t first = s.find(','), last = s.rfind(',');  // name, rows, columns, nonzeros, objective
    if (first != std::string::npos) out[s.substr(0, first)] = std::strtod(s.c_str() + last + 1, nullptr);
  }
  std::fclose(f);
  return out;
}

// The models of the run: all of them, or the smallest ten under the sanitizers.
std::vector<std::string> models() {
  std::vector<std::string> all = netlib_models();
  if (!kSanitized) return all;
  const std::vector<std::string> small = {"afiro", "sc50a", "sc50b", "adlittle", "blend",
                                          "kb2",   "sc105", "recipe", "share2b", "scagr7"};
  std::vector<std::string> out;
  for (const std::string &m : small)
    if (std::find(all.begin(), all.end(), m) != all.end()) out.push_back(m);
  return out;
}

struct result {
  int status = -1;
  double obj = 0;
  int64_t iterations = -1;
  double primal = 1e300, dual = 1e300;
  double ticks = 0;
};

struct NetlibDual : lpfix {
  void SetUp() override {
    lpfix::SetUp();
    env->gen->LPMethod = 2;
    env->gen->Threads = 1;
  }
  // Largest primal and dual infeasibility of x, pi, dj on the model as read from its file (the
  // solved problem may be scaled or carry appended logicals).
  void measure(lpproblem *solved, const lpproblem *orig, result *r) {
    const lpdata *d = orig->lp;
    const int n = d->cols, m = d->rows;
    std::vector<double> x(n), pi(m), slack(m), dj(n);
    int stat = 0;
    double obj = 0;
    ASSERT_EQ(sol_get_solution(env, solved, &stat, &obj, x.data(), pi.data(), slack.data(), dj.data()), 0);
    r->status = stat;
    r->obj = obj;
    const double sense = d->objsen;
    std::vector<double> ax(m, 0.0), atpi(n, 0.0);
    for (int j = 0; j < n; ++j)
      for (int64_t k = d->matbeg[j]; k < d->matbeg[j] + d->matcnt[j]; ++k) {
        ax[d->matind[k]] += d->matval[k] * x[j];
        atpi[j] += d->matval[k] * pi[d->matind[k]];
      }
    double pinf = 0, dinf = 0;
    auto bounded = [](double v, double lo, double up) { return std::max({0.0, lo - v, v - up}); };
    // a value within the feasibility tolerance of a bound counts as at that bound
    for (int j = 0; j < n; ++j) {
      pinf = std::max(pinf, bounded(x[j], d->lb[j], d->ub[j]));
      const double red = sense * dj[j];
      dinf = std::max(dinf, std::fabs(dj[j] - (d->obj[j] - atpi[j])));
      if (x[j] > d->lb[j] + 1e-6 * (1 + std::fabs(d->lb[j]))) dinf = std::max(dinf, red);
      if (x[j] < d->ub[j] - 1e-6 * (1 + std::fabs(d->ub[j]))) dinf = std::max(dinf, -red);
    }
    for (int i = 0; i < m; ++i) {
      double lo = -1e300, up = 1e300;
      const double b = d->rhs[i];
      switch (d->sense[i]) {
        case 'L': up = b; break;
        case 'G': lo = b; break;
        case 'E': lo = up = b; break;
        default: {
          const double rg = d->range != nullptr ? d->range[i] : 0.0;
          lo = rg >= 0 ? b : b + rg;
          up = rg >= 0 ? b + rg : b;
        }
      }
      pinf = std::max(pinf, bounded(ax[i], lo, up));
      const double y = sense * pi[i];
      if (ax[i] > lo + 1e-6 * (1 + std::fabs(lo))) dinf = std::max(dinf, y);
      if (ax[i] < up - 1e-6 * (1 + std::fabs(up))) dinf = std::max(dinf, -y);
    }
    r->primal = pinf;
    r->dual = dinf;
  }
  result solve(lpproblem *p, const lpproblem *orig) {
    result r;
    const double t0 = static_cast<double>(tick_count(tick_env_counter(env)));
    const int st = dual_simplex_entry(env, p, nullptr);
    r.ticks = static_cast<double>(tick_count(tick_env_counter(env))) - t0;
    EXPECT_EQ(st, 0);
    if (st != 0 || p->soln == nullptr) return r;
    r.iterations = p->soln->counters[SOLN_ITCOUNT];
    if (p->solstat == ZRV_STATUS_OPTIMAL) measure(p, orig, &r);
    else r.status = p->solstat;
    return r;
  }
  void expect_optimal(const result &r, double want, const std::string &what) {
    EXPECT_EQ(r.status, ZRV_STATUS_OPTIMAL) << what;
    EXPECT_LE(std::fabs(r.obj - want) / std::max(1.0, std::fabs(want)), 1e-7) << what << " " << r.obj;
    EXPECT_LE(r.primal, 1e-6) << what;
    EXPECT_LE(r.dual, 1e-6) << what;
  }
};

TEST_F(NetlibDual, EveryModelFromEveryStart) {
  const std::map<std::string, double> ref = reference_objectives();
  ASSERT_FALSE(ref.empty());
  const std::string dir = ::testing::TempDir();
  for (const std::string &name : models()) {
    SCOPED_TRACE(name);
    const double want = ref.at(name);
    lpproblem *orig = netlib(name);
    ASSERT_NE(orig, nullptr);
    // default start
    lpproblem *p = netlib(name);
    const result first = solve(p, orig);
    expect_optimal(first, want, "default start");
    // determinism: the same run again gives the same iterations, objective bits and ticks
    lpproblem *again = netlib(name);
    const result second = solve(again, orig);
    EXPECT_EQ(second.iterations, first.iterations);
    EXPECT_EQ(second.obj, first.obj);
    EXPECT_EQ(second.ticks, first.ticks);
    // the optimal basis written and read back takes no iteration
    const std::string optbas = dir + "/" + name + "_opt.bas";
    ASSERT_EQ(bas_write(env, p, optbas.c_str()), 0);
    lpproblem *warm = netlib(name);
    ASSERT_EQ(fileio_readcopybase(env, warm, optbas.c_str()), 0);
    env->gen->Advance = 1;
    const result fromopt = solve(warm, orig);
    expect_optimal(fromopt, want, "optimal basis");
    EXPECT_EQ(fromopt.iterations, 0);
    // a slack basis given by the caller
    lpproblem *slack = netlib(name);
    const lpdata *d = slack->lp;
    std::vector<int> cst(static_cast<size_t>(d->cols)), rst(static_cast<size_t>(d->rows), 1);
    for (int j = 0; j < d->cols; ++j) cst[j] = d->lb[j] > -1e20 ? 0 : d->ub[j] < 1e20 ? 2 : 3;
    ASSERT_EQ(lpq_copy_basis(env, slack, cst.data(), rst.data()), 0);
    expect_optimal(solve(slack, orig), want, "slack basis");
    // stopped at half its iterations, the basis written, a fresh copy restarted from the file
    if (first.iterations >= 2) {
      lpproblem *half = netlib(name);
      env->gen->Advance = 0;
      env->gen->Simplex_Limits_Iterations = first.iterations / 2;
      const result stopped = solve(half, orig);
      env->gen->Simplex_Limits_Iterations = 9223372036800000000LL;
      EXPECT_EQ(stopped.status, ZRV_STATUS_ITERATION_LIMIT);
      const std::string halfbas = dir + "/" + name + "_half.bas";
      ASSERT_EQ(bas_write(env, half, halfbas.c_str()), 0);
      lpproblem *resumed = netlib(name);
      ASSERT_EQ(fileio_readcopybase(env, resumed, halfbas.c_str()), 0);
      env->gen->Advance = 1;
      expect_optimal(solve(resumed, orig), want, "half-way basis file");
    }
    env->gen->Advance = 1;
    for (lpproblem *&q : probs) prob_free(env, &q);
    probs.clear();
  }
}

}  // namespace
