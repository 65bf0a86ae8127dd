// The LP presolve on every public Netlib model: the presolved problem must be the model with the
// removed rows and columns taken out, fixed values moved into the right-hand sides and costs
// moved by the substitutions, as the reduction stack records them.
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "io/filetype/filetype.h"
#include "presolve/presolve/aggr.h"
#include "presolve_fixture.h"
#include "support/support.h"

namespace {

std::vector<std::string> models() {
  std::vector<std::string> out;
  for (const zrv_netlib_entry &e : zrv_netlib_table()) out.push_back(e.name);
  return out;
}

class netlibpresolve : public presolvefix, public ::testing::WithParamInterface<std::string> {};

void check_model(presolvefix &f, const std::string &name, bool bounds);

// Default settings, then with range columns for parallel inequality pairs and the implied-bound
// stage switched on.
TEST_P(netlibpresolve, PresolvedProblemIsConsistentWithTheStack) {
  check_model(*this, GetParam(), true);
  ASSERT_EQ(param_set_int(env, PARAM_h1079, 1), 0);
  ASSERT_EQ(param_set_int(env, PARAM_Preprocessing_BoundStrength, 1), 0);
  // Bounds relaxed by dual arguments may get implied finite bounds again, below the old ones.
  check_model(*this, GetParam(), false);
}

void check_model(presolvefix &f, const std::string &name, bool bounds) {
  localenv *env = f.env;
  auto &probs = f.probs;
  int st = 0;
  lpproblem *p = prob_create_empty(env, &st, name.c_str());
  ASSERT_NE(p, nullptr);
  probs.push_back(p);
  ASSERT_EQ(fileio_readcopyprob(env, p, zrv_test_data_path("netlib/" + name + ".mps.gz").c_str(), nullptr), 0);
  ASSERT_EQ(prob_refresh(env, p), 0);
  ASSERT_EQ(param_set_int(env, PARAM_h1043, 0), 0);
  ASSERT_EQ(presolve_lp_driver(env, p, 2), 0);
  const lpdata *d = p->lp;
  if (p->presolve == nullptr) return;  // nothing reduced
  const presolverec *pr = p->presolve;
  const lpproblem *red = pr->reduced;
  if (red == nullptr) return;
  const lpdata *r = red->lp;
  const int32_t n = d->colswithranges, m = d->rows;
  // Values of the removed columns and substituted costs, replayed from the stack oldest first on a
  // working copy of the matrix (rows and columns), which the aggregator's substitutions change.
  std::vector<const reductionrec *> recs;
  for (const reductionrec *q = pr->stack; q != nullptr; q = q->next) recs.insert(recs.begin(), q);
  std::vector<double> value(static_cast<size_t>(n), NAN), cost(d->obj, d->obj + n);
  std::vector<double> lo(d->lb, d->lb + n), up(d->ub, d->ub + n);
  std::vector<bool> merged(static_cast<size_t>(n), false);
  std::vector<bool> slackrow(static_cast<size_t>(m), false);
  std::vector<double> rhs(d->rhs, d->rhs + m);
  std::vector<std::map<int32_t, double>> rows(static_cast<size_t>(m)), cols(static_cast<size_t>(n));
  for (int32_t j = 0; j < n; ++j)
    for (int64_t t = d->matbeg[j]; t < d->matbeg[j] + d->matcnt[j]; ++t) {
      if (d->matval[t] == 0) continue;
      rows[d->matind[t]][j] += d->matval[t];
      cols[j][d->matind[t]] += d->matval[t];
    }
  auto set_entry = [&](int32_t i, int32_t j, double v) {
    if (v == 0) {
      rows[i].erase(j);
      cols[j].erase(i);
    } else {
      rows[i][j] = v;
      cols[j][i] = v;
    }
  };
  // Column j at v (or shifted by v) moves into the right-hand sides of its rows.
  auto move_to_rhs = [&](int32_t j, double v) {
    for (auto [i, a] : cols[j]) rhs[i] -= a * v;
  };
  for (const reductionrec *q : recs) {
    switch (q->kind) {
      case RED_FIXED: case RED_AT_LOWER: value[q->index] = q->d1; move_to_rhs(q->index, q->d1); break;
      case RED_AT_UPPER: value[q->index] = q->d2; move_to_rhs(q->index, q->d2); break;
      case RED_AT_ZERO: case RED_DUAL_BOUND: value[q->index] = 0; break;
      case RED_FREE_SINGLETON:
      case RED_SLACK_UPPER_FREE:
      case RED_SLACK_LOWER_FREE: {
        const double qv = q->val[1] * pr->objsense / q->val[0];
        for (int32_t k = 3; k < q->count; ++k) cost[q->ind[k]] -= q->val[k] * qv;
        if (q->kind != RED_FREE_SINGLETON) {
          // The slack leaves at its finite bound; its row becomes an inequality.
          const double v = q->kind == RED_SLACK_UPPER_FREE ? q->d1 : q->d2;
          value[q->ind[0]] = v;
          move_to_rhs(q->ind[0], v);
          slackrow[q->index] = true;
        }
        break;
      }
      case RED_DOMINATED_MIN:
      case RED_DOMINATED_MAX: merged[q->index] = true; break;
      case RED_DUP_COLS_FREE:
        // k leaves at its finite bound, j's finite bound moves into the right-hand sides.
        move_to_rhs(q->index, q->val[0]);
        value[q->ind[2]] = q->val[1];
        move_to_rhs(q->ind[2], q->val[1]);
        merged[q->index] = merged[q->ind[2]] = true;
        break;
      case RED_DUP_COLS_BOUNDED: merged[q->index] = merged[q->ind[2]] = true; break;
      case RED_AGGR_EQUALITY:
      case RED_AGGR_INEQUALITY: {
        // Column j substituted through row i: every other row of j takes the multiple of row i.
        const int32_t j = q->index, i = q->ind[1];
        const double a = q->val[1], b = q->val[q->count + 2], cj = cost[j];
        const bool eq = q->kind == RED_AGGR_EQUALITY;
        const std::map<int32_t, double> pivot = rows[i];
        if (std::fabs(cj) > 1e-13) {
          for (auto [k, v] : pivot)
            if (k != j) cost[k] -= cj / a * v;
          if (eq) cost[j] = 0;
        }
        const std::map<int32_t, double> others = cols[j];
        for (auto [w, awj] : others) {
          if (w == i) continue;
          const double I = awj / a;
          for (auto [k, v] : pivot) {
            if (k == j) {
              if (eq) set_entry(w, j, 0);
              continue;
            }
            const auto at = rows[w].find(k);
            const double old = at == rows[w].end() ? 0 : at->second;
            const double nv = old - I * v;
            set_entry(w, k, old != 0 && aggr_is_cancellation(old, nv) ? 0 : std::fabs(nv) <= 1e-13 ? 0 : nv);
          }
          rhs[w] -= b * I;
          if (std::fabs(rhs[w]) <= 1e-13) rhs[w] = 0;
        }
        for (auto [k, v] : pivot) set_entry(i, k, 0);
        if (eq) {
          for (auto [w, v] : std::map<int32_t, double>(cols[j])) set_entry(w, j, 0);
        } else {
          merged[j] = true;  // now the row's scaled slack, with the slack's bounds
        }
        break;
      }
      default: break;
    }
  }
  // Surviving rows and columns keep their entries; right-hand sides lose the fixed columns.
  int32_t kept_rows = 0, kept_cols = 0;
  int64_t kept_nz = 0;
  for (int32_t i = 0; i < m; ++i) {
    if (pr->rowstat[i] < 0) continue;
    ++kept_rows;
    const int32_t k = pr->rowstat[i];
    ASSERT_LT(k, r->rows);
    EXPECT_NEAR(r->rhs[k], rhs[i], 1e-9 * (1 + std::fabs(rhs[i]))) << "row " << i;
    // Senses only tighten to equalities (dual arguments), or a slack's row opens up.
    const char was = d->sense[i] == 'R' ? 'E' : d->sense[i];
    EXPECT_TRUE(r->sense[k] == was || r->sense[k] == 'E' || slackrow[i]) << "row " << i;
  }
  for (int32_t j = 0; j < n; ++j) {
    if (pr->colstat[j] < 0) {
      EXPECT_TRUE(!std::isnan(value[j]) || pr->colstat[j] == CSTAT_SINGLETON || merged[j]) << "column " << j;
      continue;
    }
    ++kept_cols;
    const int32_t k = pr->colstat[j];
    ASSERT_LT(k, r->cols);
    EXPECT_NEAR(r->obj[k], cost[j], 1e-9 * (1 + std::fabs(cost[j]))) << "column " << j;
    // Bounds only tighten, or are dropped where the rows imply them.
    if (bounds && !merged[j]) {
      EXPECT_TRUE(r->lb[k] >= lo[j] || r->lb[k] <= -1e20) << "column " << j;
      EXPECT_TRUE(r->ub[k] <= up[j] || r->ub[k] >= 1e20) << "column " << j;
    }
    std::map<int32_t, double> orig;
    for (auto [i, v] : cols[j])
      if (pr->rowstat[i] >= 0) orig[pr->rowstat[i]] += v;
    std::map<int32_t, double> now;
    for (int64_t t = r->matbeg[k]; t < r->matbeg[k] + r->matcnt[k]; ++t) now[r->matind[t]] += r->matval[t];
    EXPECT_EQ(now, orig) << "column " << j;
    kept_nz += r->matcnt[k];
  }
  EXPECT_EQ(kept_rows, r->rows);
  EXPECT_EQ(kept_cols + pr->cols_added, r->cols);
  EXPECT_EQ(pr->rows_removed, m - kept_rows);
  EXPECT_EQ(pr->cols_removed, n - kept_cols);
  EXPECT_GT(kept_nz, 0);
}

INSTANTIATE_TEST_SUITE_P(All, netlibpresolve, ::testing::ValuesIn(models()),
                         [](const ::testing::TestParamInfo<std::string> &info) { return info.param; });

}  // namespace

namespace {

using repeatfix = presolvefix;

// Presolved problems and ticks repeat exactly from run to run.
TEST_F(repeatfix, RunsRepeatExactly) {
  int st = 0;
  lpproblem *p = prob_create_empty(env, &st, "greenbea");
  ASSERT_NE(p, nullptr);
  probs.push_back(p);
  ASSERT_EQ(fileio_readcopyprob(env, p, zrv_test_data_path("netlib/greenbea.mps.gz").c_str(), nullptr), 0);
  ASSERT_EQ(prob_refresh(env, p), 0);
  ASSERT_EQ(param_set_int(env, PARAM_h1043, 0), 0);
  std::vector<uint64_t> ticks;
  std::vector<std::vector<double>> values;
  for (int run = 0; run < 2; ++run) {
    presolve_free(env, p);
    const uint64_t t0 = tick_count(tick_env_counter(env));
    ASSERT_EQ(presolve_lp_driver(env, p, 2), 0);
    ticks.push_back(tick_count(tick_env_counter(env)) - t0);
    const lpdata *r = presolve_reduced_problem(p)->lp;
    std::vector<double> v(r->obj, r->obj + r->cols);
    v.insert(v.end(), r->rhs, r->rhs + r->rows);
    v.insert(v.end(), r->matval, r->matval + r->matbeg[r->cols - 1] + r->matcnt[r->cols - 1]);
    values.push_back(v);
  }
  EXPECT_EQ(ticks[0], ticks[1]);
  EXPECT_EQ(values[0], values[1]);
}

}  // namespace
