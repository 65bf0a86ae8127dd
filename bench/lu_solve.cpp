// Solves and updates with the factors of Netlib bases: ns per sparse FTRAN of the basis's nonbasic
// columns, per row of inv(B) and per exchange of a 100-exchange replay (FTRAN keeping the spike,
// pivot check, update, and the refactorizations the update driver's cost rule chooses), beside
// CoinFactorization (updateColumn, updateColumnTranspose, updateColumnFT + replaceColumn) on the
// same bases when CoinUtils is installed. The peer's replay takes the same steps and factors the
// new basis where our driver refactored, so both sides are timed on the same work. synthetic/*:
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

// One step of the exchange replay: the entering column, the variable that left, whether the pivot
// check refused the exchange and whether the update driver refactored instead of updating.
struct exchange {
  int32_t entering = -1, leaving = -1;
  bool refused = false, refactored = false;
};

// 100 exchanges from the fresh factors: the entering columns in a fixed order, the largest
// |alpha_r| leaves; refactorizations the driver decides are part of the cost. The steps go to
// `steps` (the peer's replay follows them). false when an update fails.
bool zorva_replay(netbasis &b, std::vector<exchange> *steps) {
  simplexwork *w = b.p->splx;
  tickcounter *tc = tick_env_counter(bench_env());
  const splxfactorops *ops = splx_factor_ops();
  steps->clear();
  int64_t done = 0;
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
    exchange e;
    e.entering = j;
    e.leaving = b.p->soln->head[r];
    w->entering = j;
    w->leavepos = r;
    w->leaving = e.leaving;
    int st = 0;
    if (ops->check_pivot(b.p, 0, &st, tc, std::fabs(w->svec.value[r])) != 0) {
      e.refused = true;
      steps->push_back(e);
      continue;
    }
    b.p->soln->head[r] = j;
    b.p->soln->cstat[j] = 1;
    b.p->soln->cstat[e.leaving] = 0;
    if (ops->update(bench_env(), b.p) != 0) return false;
    e.refactored = ops->updates(b.p) == 0;
    steps->push_back(e);
    ++done;
  }
  return true;
}

int64_t exchanges(const std::vector<exchange> &steps) {
  return std::count_if(steps.begin(), steps.end(), [](const exchange &e) { return !e.refused; });
}

void zorva_update(benchmark::State &state, const std::string &name) {
  netbasis &b = netlib(name);
  if (!b.ok) return state.SkipWithError("no basis");
  std::vector<exchange> steps;
  for (auto _ : state) {
    state.PauseTiming();
    b.refactor();
    state.ResumeTiming();
    if (!zorva_replay(b, &steps)) return state.SkipWithError("update failed");
  }
  per_op(state, exchanges(steps));
  state.SetLabel("refactorizations by our cost rule included");
  // Refactorizations the driver chose within the replay; the peer's replay refactors at the same steps.
  state.counters["refactors"] =
      static_cast<double>(std::count_if(steps.begin(), steps.end(), [](const exchange &e) { return e.refactored; }));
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

// The peer replays the same steps: it solves every entering column, replaces the leaving
// variable's column where the driver updated and factors the new basis where the driver refactored,
// so both sides do the same exchanges and the same number of factorizations. A replacement the peer
// itself refuses also makes it refactor (counted in `own_refactors`).
void coin_update(benchmark::State &state, const std::string &name) {
  netbasis &b = netlib(name);
  if (!b.ok || b.refactor() != 0) return state.SkipWithError("no basis");
  std::vector<exchange> steps;
  if (!zorva_replay(b, &steps)) return state.SkipWithError("update failed");
  const int32_t m = b.m();
  CoinIndexedVector work(room(b)), region(room(b));
  coinbasis c;
  std::vector<int32_t> head;
  auto load = [&](packedvec col) {
    region.clear();
    // Stored zeros would enter the indexed vector as entries without a value.
    for (int32_t e = 0; e < col.count; ++e)
      if (col.value[e] != 0) region.insert(col.index[e], col.value[e]);
  };
  auto refactor = [&]() {
    std::swap(b.head, head);
    const bool ok = c.factor(b);
    std::swap(b.head, head);
    return ok;
  };
  // Where each basic variable sits in the peer's solves after a factorization, found once by
  // solving its own column (the factorizations repeat exactly in every round).
  std::vector<std::vector<int32_t>> placed;
  auto place = [&](size_t round, std::vector<int32_t> *slot) {
    if (round == placed.size()) {
      std::vector<int32_t> s(static_cast<size_t>(b.p->lp->curcols), -1);
      for (int32_t k = 0; k < m; ++k) {
        load(b.column(head[k]));
        c.f.updateColumn(&work, &region);
        const int *ix = region.getIndices();
        int32_t at = -1;
        for (int e = 0; e < region.getNumElements(); ++e)
          if (at < 0 || std::fabs(region[ix[e]]) > std::fabs(region[at])) at = ix[e];
        s[head[k]] = at;
      }
      placed.push_back(std::move(s));
    }
    *slot = placed[round];
  };
  std::vector<int32_t> slot;
  int64_t own = 0, other_row = 0;
  for (auto _ : state) {
    state.PauseTiming();
    head = b.head;
    const bool ok = refactor();
    size_t round = 0;
    if (ok) place(round++, &slot);
    state.ResumeTiming();
    if (!ok) return state.SkipWithError("factor failed");
    own = 0;
    other_row = 0;
    for (const exchange &e : steps) {
      load(b.column(e.entering));
      const bool room_left = c.f.updateColumnFT(&work, &region) >= 0;
      if (e.refused) continue;
      // The same pivot choice as ours (largest |alpha|), then the step's leaving variable.
      int32_t best = -1;
      const int *ix = region.getIndices();
      for (int k = 0; k < region.getNumElements(); ++k)
        if (best < 0 || std::fabs(region[ix[k]]) > std::fabs(region[best])) best = ix[k];
      const int32_t r = slot[e.leaving];
      if (best != r) ++other_row;
      bool fresh = e.refactored || !room_left;
      // 1 is "probably fine"; 2 (singular) and 3 (no room) need a factorization.
      if (!fresh && c.f.replaceColumn(&work, r, region[r]) >= 2) {
        fresh = true;
        ++own;
      }
      for (int32_t &h : head)
        if (h == e.leaving) h = e.entering;
      slot[e.entering] = r;
      slot[e.leaving] = -1;
      if (fresh) {
        if (!refactor()) return state.SkipWithError("factor failed");
        state.PauseTiming();
        place(round++, &slot);
        state.ResumeTiming();
      }
    }
  }
  per_op(state, exchanges(steps));
  state.SetLabel("our steps, factored where our driver refactored");
  state.counters["refactors"] =
      static_cast<double>(std::count_if(steps.begin(), steps.end(), [](const exchange &e) { return e.refactored; }));
  state.counters["own_refactors"] = static_cast<double>(own);
  // Steps where the peer's largest |alpha| lies in another row than the one the step takes (ties).
  state.counters["other_row"] = static_cast<double>(other_row);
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
