// Solves and updates with the factors of Netlib bases: ns per sparse FTRAN of the basis's nonbasic
// columns, per row of inv(B) and per exchange of a 100-exchange replay (FTRAN keeping the spike,
// pivot check, update), beside CoinFactorization (updateColumn, updateColumnTranspose,
// updateColumnFT + replaceColumn) on the same bases when CoinUtils is installed. synthetic/*:
// a one-entry FTRAN on staircase bases of 1e4 to 1e6 rows whose result has the same size.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "core/env/env.h"
#include "core/env/status.h"
#include "core/env/ticks.h"
#include "core/envlife/envlife.h"
#include "core/problem/problem.h"
#include "lp/factor/factor.h"
#include "lp/splx/splx.h"

#include "bench_netlib.h"

#ifdef ZRV_HAVE_COIN
#include <CoinFactorization.hpp>
#include <CoinIndexedVector.hpp>
#endif

namespace {

// A Netlib problem with a factored basis head: the structural columns a trial factorization
// pivots, then the logicals of the other rows. Keeps the head to restart replays from.
struct netbasis {
  lpproblem *p = nullptr;
  std::vector<int32_t> head, nonbasic;
  bool ok = false;
  explicit netbasis(const std::string &name) {
    localenv *env = bench_env();
    int st = 0;
    p = prob_create_empty(env, &st, name.c_str());
    if (p == nullptr || !netlib_trial_head(env, p, name, 1, &nonbasic) ||
        prob_simplex_work_init(env, p, 5, 0.01) != 0)
      return;
    head.assign(p->soln->head, p->soln->head + p->lp->rows);
    ok = refactor() == 0;
  }
  ~netbasis() {
    if (p != nullptr) prob_free(bench_env(), &p);
  }
  int refactor() {
    solnrec *s = p->soln;
    for (int32_t j = 0; j < p->lp->curcols; ++j) s->cstat[j] = 0;
    for (size_t k = 0; k < head.size(); ++k) {
      s->head[k] = head[k];
      s->cstat[head[k]] = 1;
    }
    return splx_factor_ops()->factor(bench_env(), p, &p->splx->markowitz, 1, nullptr, p->splx->tol2);
  }
  int32_t m() const { return p->lp->rows; }
  packedvec column(int32_t j) const {
    columnview cv;
    splx_matrix_column(p, j, &cv);
    return packedvec{cv.length, const_cast<int32_t *>(cv.row), const_cast<double *>(cv.value)};
  }
};

netbasis &netlib(const std::string &name) {
  static std::vector<std::unique_ptr<netbasis>> held;
  static std::vector<std::string> names;
  for (size_t k = 0; k < names.size(); ++k)
    if (names[k] == name) return *held[k];
  names.push_back(name);
  held.push_back(std::make_unique<netbasis>(name));
  return *held.back();
}

// Counter ns_per_op: nanoseconds per solve or exchange (shown with the unit s of an inverted rate).
void per_op(benchmark::State &state, int64_t ops) {
  if (ops <= 0) return;
  state.counters["ns_per_op"] = benchmark::Counter(static_cast<double>(ops) * 1e-9,
                                                   benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
}

// Every nonbasic structural column through the sparse FTRAN.
void zorva_ftran(benchmark::State &state, const std::string &name) {
  netbasis &b = netlib(name);
  if (!b.ok || b.refactor() != 0) return state.SkipWithError("no basis");
  const int32_t m = b.m();
  std::vector<int32_t> idx(static_cast<size_t>(m));
  std::vector<double> val(static_cast<size_t>(m), 0.0);
  sparsevec out{m, 0, idx.data(), val.data()};
  tickcounter *tc = tick_env_counter(bench_env());
  for (auto _ : state) {
    for (int32_t j : b.nonbasic) {
      packedvec col = b.column(j);
      splx_factor_ops()->ftran_sparse(bench_env(), b.p, &out, &col, tc);
    }
  }
  per_op(state, static_cast<int64_t>(b.nonbasic.size()));
}

// Every row of inv(B).
void zorva_btran(benchmark::State &state, const std::string &name) {
  netbasis &b = netlib(name);
  if (!b.ok || b.refactor() != 0) return state.SkipWithError("no basis");
  const int32_t m = b.m();
  std::vector<int32_t> idx(static_cast<size_t>(m));
  std::vector<double> val(static_cast<size_t>(m));
  packedvec out{0, idx.data(), val.data()};
  tickcounter *tc = tick_env_counter(bench_env());
  for (auto _ : state) {
    for (int32_t r = 0; r < m; ++r) splx_factor_ops()->btran_unit(bench_env(), b.p, &out, r, tc);
  }
  per_op(state, m);
}

// 100 exchanges from the fresh factors: the entering columns in a fixed order, the largest
// |alpha_r| leaves; refactorizations the driver decides are part of the cost.
void zorva_update(benchmark::State &state, const std::string &name) {
  netbasis &b = netlib(name);
  if (!b.ok) return state.SkipWithError("no basis");
  const int32_t m = b.m();
  simplexwork *w = b.p->splx;
  tickcounter *tc = tick_env_counter(bench_env());
  const splxfactorops *ops = splx_factor_ops();
  int64_t done = 0, refactors = 0;
  for (auto _ : state) {
    state.PauseTiming();
    b.refactor();
    state.ResumeTiming();
    done = 0;
    refactors = 0;
    for (size_t t = 0; t < b.nonbasic.size() && done < 100; t += 7) {
      const int32_t j = b.nonbasic[(t * 31) % b.nonbasic.size()];
      if (b.p->soln->cstat[j] == 1) continue;
      packedvec col = b.column(j);
      ops->ftran_spike(bench_env(), b.p, &w->svec, &col, tc);
      int32_t r = -1;
      for (int32_t k = 0; k < w->svec.count; ++k) {
        const int32_t i = w->svec.index[k];
        if (r < 0 || std::fabs(w->svec.value[i]) > std::fabs(w->svec.value[r])) r = i;
      }
      if (r < 0 || std::fabs(w->svec.value[r]) < 1e-5) continue;
      w->entering = j;
      w->leavepos = r;
      w->leaving = b.p->soln->head[r];
      int st = 0;
      if (ops->check_pivot(b.p, 0, &st, tc, std::fabs(w->svec.value[r])) != 0) continue;
      b.p->soln->head[r] = j;
      b.p->soln->cstat[j] = 1;
      b.p->soln->cstat[w->leaving] = 0;
      if (ops->update(bench_env(), b.p) != 0) return state.SkipWithError("update failed");
      if (ops->updates(b.p) == 0) ++refactors;
      ++done;
    }
  }
  (void)m;
  per_op(state, done);
  // Refactorizations the driver chose within the replay (the peer's replay never refactors).
  state.counters["refactors"] = static_cast<double>(refactors);
}

#ifdef ZRV_HAVE_COIN
// The same basis in CoinFactorization.
struct coinbasis {
  CoinFactorization f;
  std::vector<int> rows, cols;
  std::vector<double> vals;
  int m = 0;
  bool factor(const netbasis &b) {
    m = b.m();
    rows.clear();
    cols.clear();
    vals.clear();
    for (int32_t k = 0; k < m; ++k) {
      packedvec c = b.column(b.head[k]);
      for (int32_t e = 0; e < c.count; ++e) {
        rows.push_back(c.index[e]);
        cols.push_back(k);
        vals.push_back(c.value[e]);
      }
    }
    f.pivotTolerance(0.01);
    f.zeroTolerance(1e-13);
    std::vector<int> perm(static_cast<size_t>(m));
    const int room = static_cast<int>(std::min<int64_t>(4 * static_cast<int64_t>(vals.size()) + 10 * int64_t{m} + 1000,
                                                        1 << 30));
    return f.factorize(m, m, static_cast<int>(vals.size()), room, room, rows.data(), cols.data(), vals.data(),
                       perm.data(), 4.0) == 0;
  }
};

// Coin's work regions carry its row count plus the rows its updates may add.
int room(const netbasis &b) { return b.m() + 1000; }

void coin_ftran(benchmark::State &state, const std::string &name) {
  netbasis &b = netlib(name);
  coinbasis c;
  if (!b.ok || b.refactor() != 0 || !c.factor(b)) return state.SkipWithError("no basis");
  CoinIndexedVector work(room(b)), region(room(b));
  for (auto _ : state) {
    for (int32_t j : b.nonbasic) {
      packedvec col = b.column(j);
      region.clear();
      // Stored zeros would enter the indexed vector as entries without a value.
      for (int32_t e = 0; e < col.count; ++e)
        if (col.value[e] != 0) region.insert(col.index[e], col.value[e]);
      c.f.updateColumn(&work, &region);
    }
  }
  per_op(state, static_cast<int64_t>(b.nonbasic.size()));
}

void coin_btran(benchmark::State &state, const std::string &name) {
  netbasis &b = netlib(name);
  coinbasis c;
  if (!b.ok || b.refactor() != 0 || !c.factor(b)) return state.SkipWithError("no basis");
  CoinIndexedVector work(room(b)), region(room(b));
  for (auto _ : state) {
    for (int32_t r = 0; r < b.m(); ++r) {
      region.clear();
      region.insert(r, 1.0);
      c.f.updateColumnTranspose(&work, &region);
    }
  }
  per_op(state, b.m());
}

void coin_update(benchmark::State &state, const std::string &name) {
  netbasis &b = netlib(name);
  if (!b.ok || b.refactor() != 0) return state.SkipWithError("no basis");
  int64_t done = 0;
  for (auto _ : state) {
    state.PauseTiming();
    CoinIndexedVector work(room(b)), region(room(b));
    coinbasis c;
    const bool ok = c.factor(b);
    std::vector<char> basic(static_cast<size_t>(b.p->lp->curcols), 0);
    for (int32_t k : b.head) basic[k] = 1;
    state.ResumeTiming();
    if (!ok) return state.SkipWithError("factor failed");
    done = 0;
    for (size_t t = 0; t < b.nonbasic.size() && done < 100; t += 7) {
      const int32_t j = b.nonbasic[(t * 31) % b.nonbasic.size()];
      if (basic[j]) continue;
      packedvec col = b.column(j);
      region.clear();
      // Stored zeros would enter the indexed vector as entries without a value.
      for (int32_t e = 0; e < col.count; ++e)
        if (col.value[e] != 0) region.insert(col.index[e], col.value[e]);
      // No room for the update or a refused replacement: a simplex would refactor here; the
      // replay simply ends (which only flatters the peer).
      if (c.f.updateColumnFT(&work, &region) < 0) break;
      int r = -1;
      const int *ix = region.getIndices();
      for (int e = 0; e < region.getNumElements(); ++e)
        if (r < 0 || std::fabs(region[ix[e]]) > std::fabs(region[r])) r = ix[e];
      if (r < 0 || std::fabs(region[r]) < 1e-5) continue;
      if (c.f.replaceColumn(&work, r, region[r]) != 0) break;
      basic[j] = 1;
      ++done;
    }
  }
  per_op(state, done);
}
#endif

// Staircase bases: column k has its diagonal and one entry in the next row, so a unit column at
// row m - 3 gives a result of three entries whatever m is.
struct staircase {
  lpproblem *p = nullptr;
  explicit staircase(int32_t m) {
    localenv *env = bench_env();
    int st = 0;
    p = prob_create_empty(env, &st, "stair");
    std::vector<double> obj(m, 0.0), lb(m, 0.0), ub(m, 1.0), rhs(m, 0.0), val;
    std::vector<char> sense(m, 'E');
    std::vector<int64_t> beg;
    std::vector<int32_t> cnt, ind;
    for (int32_t k = 0; k < m; ++k) {
      beg.push_back(static_cast<int64_t>(ind.size()));
      ind.push_back(k);
      val.push_back(2.0);
      if (k + 1 < m) {
        ind.push_back(k + 1);
        val.push_back(1.0);
      }
      cnt.push_back(k + 1 < m ? 2 : 1);
    }
    prob_copylp(env, p, m, m, 1, obj.data(), rhs.data(), sense.data(), beg.data(), cnt.data(), ind.data(),
                val.data(), lb.data(), ub.data(), nullptr, nullptr, nullptr);
    prob_refresh(env, p);
    prob_solution_init(env, p, 1);
    prob_simplex_work_init(env, p, 5, 0.01);
    for (int32_t k = 0; k < m; ++k) {
      p->soln->head[k] = k;
      p->soln->cstat[k] = 1;
    }
    splx_factor_ops()->factor(env, p, &p->splx->markowitz, 1, nullptr, p->splx->tol2);
  }
  ~staircase() { prob_free(bench_env(), &p); }
};

void synthetic_ftran(benchmark::State &state) {
  const int32_t m = static_cast<int32_t>(state.range(0));
  static std::vector<std::unique_ptr<staircase>> held;
  held.push_back(std::make_unique<staircase>(m));
  staircase &s = *held.back();
  std::vector<int32_t> idx(static_cast<size_t>(m));
  std::vector<double> val(static_cast<size_t>(m), 0.0);
  sparsevec out{m, 0, idx.data(), val.data()};
  int32_t row = m - 3;
  double one = 1.0;
  packedvec col{1, &row, &one};
  tickcounter *tc = tick_env_counter(bench_env());
  for (auto _ : state) splx_factor_ops()->ftran_sparse(bench_env(), s.p, &out, &col, tc);
  state.counters["result"] = out.count;
  held.clear();
}

const bool registered = [] {
  for (const std::string &n : netlib_names()) {
    benchmark::RegisterBenchmark(("ftran/zorva/" + n).c_str(), [n](benchmark::State &s) { zorva_ftran(s, n); });
    benchmark::RegisterBenchmark(("btran/zorva/" + n).c_str(), [n](benchmark::State &s) { zorva_btran(s, n); });
    benchmark::RegisterBenchmark(("update/zorva/" + n).c_str(), [n](benchmark::State &s) { zorva_update(s, n); });
#ifdef ZRV_HAVE_COIN
    benchmark::RegisterBenchmark(("ftran/coin/" + n).c_str(), [n](benchmark::State &s) { coin_ftran(s, n); });
    benchmark::RegisterBenchmark(("btran/coin/" + n).c_str(), [n](benchmark::State &s) { coin_btran(s, n); });
    benchmark::RegisterBenchmark(("update/coin/" + n).c_str(), [n](benchmark::State &s) { coin_update(s, n); });
#endif
  }
  benchmark::RegisterBenchmark("synthetic/ftran_one_entry", synthetic_ftran)
      ->Arg(10000)
      ->Arg(100000)
      ->Arg(1000000);
  return true;
}();

}  // namespace
