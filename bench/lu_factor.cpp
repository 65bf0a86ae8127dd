// Factorization of Netlib bases and of large synthetic bases (bump, staircase, transportation
// tree): time, fill (entries of L, D and U over those of the basis) and ticks, beside
// CoinFactorization on the same matrices when CoinUtils is installed (threshold 0.01, drop 1e-13).
// entry_overhead/netlib: the factor entry around the core on each Netlib problem's basis head,
// timed against the core alone on the same head (counter overhead_pct; no retry fires).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cmath>
#include <map>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "core/env/env.h"
#include "core/envlife/envlife.h"
#include "core/env/ticks.h"
#include "core/problem/problem.h"
#include "io/filetype/filetype.h"
#include "io/mps/mps.h"
#include "io/stream/stream.h"
#include "lp/factor/factor.h"
#include "lp/lu/lu.h"
#include "lp/lu/luentry.h"
#include "lp/lu/luwork.h"
#include "lp/splx/splx.h"

#include "bench_netlib.h"

#ifdef ZRV_HAVE_COIN
#include <CoinFactorization.hpp>
#endif

namespace {

// A basis given by its columns (row indices and values), column-major.
struct basis {
  int32_t m = 0;
  std::vector<int64_t> beg;
  std::vector<int32_t> cnt, ind;
  std::vector<double> val;
  std::vector<int32_t> srow;
  std::vector<double> scoef;
  int64_t nnz() const { return static_cast<int64_t>(ind.size()); }
  void column(const std::vector<std::pair<int32_t, double>> &e) {
    beg.push_back(static_cast<int64_t>(ind.size()));
    cnt.push_back(static_cast<int32_t>(e.size()));
    for (const auto &x : e) {
      ind.push_back(x.first);
      val.push_back(x.second);
    }
  }
  lumatrix view() const {
    return lumatrix{m, static_cast<int32_t>(cnt.size()), beg.data(), cnt.data(), ind.data(), val.data(),
                    srow.data(), scoef.data()};
  }
};

// One factorization object of m rows, reused by the iterations of a benchmark.
struct zorvarun {
  lpproblem *host = nullptr;
  explicit zorvarun(int32_t m) {
    localenv *env = bench_env();
    int st = 0;
    host = prob_create_empty(env, &st, "bench");
    std::vector<double> rhs(std::max(m, 1), 0.0);
    std::vector<char> sense(std::max(m, 1), 'E');
    double obj[1] = {0}, lb[1] = {0}, ub[1] = {1}, v[1] = {0};
    int64_t b[1] = {0};
    int32_t c[1] = {0}, i[1] = {0};
    prob_copylp(env, host, 1, m, 1, obj, rhs.data(), sense.data(), b, c, i, v, lb, ub, nullptr, nullptr, nullptr);
    factor_create_v2(env, host);
  }
  ~zorvarun() {
    factor_free_any(bench_env(), host);
    prob_free(bench_env(), &host);
  }
  int factor(const basis &b, const std::vector<int32_t> &pos, int trial, int32_t **pmarks, int32_t **rmarks,
             double tol = 1e-11) {
    lumatrix a = b.view();
    int32_t *block = nullptr;
    double cm = 3.0, rm = 3.0, cond = 0;
    luargs args{&block, rmarks, pmarks, 0.01, tol, 1e60, trial, nullptr, &cond, &cm, &rm,
                &host->lp->eta_entries_hint, &host->lp->u_room_hint};
    const int st = lusteps<double, int32_t>::factor_core(bench_env(), factor_rec<double, int32_t>(host->factor), &a,
                                                         pos.data(), static_cast<int32_t>(pos.size()), &args);
    if (block != nullptr && trial == 0) mem_env_free(bench_env(), &block);
    return st;
  }
  factorrec_v2 *rec() { return factor_rec<double, int32_t>(host->factor); }
};

// The Netlib model's basis: the structural columns a trial factorization pivots, then the
// logical columns of the rows left.
bool netlib_basis(const std::string &name, basis *out) {
  localenv *env = bench_env();
  const std::string path = std::string(ZRV_TEST_DATA_DIR) + "/netlib/" + name + ".mps.gz";
  encstream *s = nullptr;
  if (iodev_stream_open(env->alloc, env, path.c_str(), nullptr, nullptr, nullptr, nullptr, "r", nullptr, 0, nullptr,
                        "UTF-8", IODEV_COMP_AUTO, &s) != 0)
    return false;
  mpsmodel model{};
  const int st = mps_read(env, path.c_str(), s, &model, nullptr);
  iodev_stream_close(env->alloc, &s);
  if (st != 0) return false;
  basis all;
  all.m = model.nrows;
  for (int32_t j = 0; j < model.ncols; ++j) {
    std::vector<std::pair<int32_t, double>> e;
    for (int32_t k = 0; k < model.matcnt[j]; ++k)
      e.emplace_back(model.matind[model.matbeg[j] + k], model.matval[model.matbeg[j] + k]);
    all.column(e);
  }
  mps_model_free(env, &model);
  std::vector<int32_t> cand(all.cnt.size());
  std::iota(cand.begin(), cand.end(), 0);
  zorvarun run(all.m);
  int32_t *pm = nullptr, *rm = nullptr;
  const int ts = run.factor(all, cand, 1, &pm, &rm, 1e-7);
  if (ts != 0 && ts != ZRVERR_SINGULAR_BASIS) return false;
  out->m = all.m;
  for (size_t l = 0; l < cand.size(); ++l) {
    if (!pm[l]) continue;
    std::vector<std::pair<int32_t, double>> e;
    for (int32_t k = 0; k < all.cnt[l]; ++k) e.emplace_back(all.ind[all.beg[l] + k], all.val[all.beg[l] + k]);
    out->column(e);
  }
  for (int32_t i = 0; i < all.m; ++i)
    if (!rm[i]) out->column({{i, 1.0}});
  return static_cast<int32_t>(out->cnt.size()) == out->m;
}

const basis &netlib(const std::string &name) {
  static std::map<std::string, basis> cache;
  auto it = cache.find(name);
  if (it == cache.end()) {
    basis b;
    netlib_basis(name, &b);
    it = cache.emplace(name, std::move(b)).first;
  }
  return it->second;
}

// Synthetic bases of m rows.
basis synthetic(int kind, int32_t m) {
  std::mt19937 gen(static_cast<uint32_t>(m * 7 + kind));
  std::uniform_real_distribution<double> u(0.5, 2.0);
  basis b;
  b.m = m;
  if (kind == 0) {
    // Bump: lower triangular with a spike block of sqrt(m) columns reaching up.
    const int32_t bump = static_cast<int32_t>(std::sqrt(static_cast<double>(m)));
    const int32_t first = m / 2;
    for (int32_t j = 0; j < m; ++j) {
      std::vector<std::pair<int32_t, double>> e{{j, 4.0 + u(gen)}};
      if (j + 1 < m) e.emplace_back(j + 1, u(gen));
      if (j >= first && j < first + bump) {
        for (int32_t r = first; r < first + bump; r += 3)
          if (r != j && r != j + 1) e.emplace_back(r, u(gen) - 1.25);
      }
      b.column(e);
    }
  } else if (kind == 1) {
    // Staircase: blocks of 20 rows; each column reaches into its block and the next.
    for (int32_t j = 0; j < m; ++j) {
      const int32_t blk = j / 20 * 20;
      std::vector<std::pair<int32_t, double>> e{{j, 5.0 + u(gen)}};
      for (int32_t t = 0; t < 3; ++t) {
        const int32_t r = blk + static_cast<int32_t>(gen() % 40);
        if (r < m && r != j && std::none_of(e.begin(), e.end(), [&](const auto &x) { return x.first == r; }))
          e.emplace_back(r, u(gen) - 1.25);
      }
      b.column(e);
    }
  } else {
    // Transportation: a spanning tree over sources and sinks, and one logical column.
    const int32_t src = m / 2;
    std::vector<int32_t> order(m);
    std::iota(order.begin(), order.end(), 0);
    std::shuffle(order.begin() + 1, order.end(), gen);
    b.column({{order[0], 1.0}});
    for (int32_t k = 1; k < m; ++k) {
      const int32_t node = order[k];
      int32_t other;
      do {
        other = order[gen() % k];
      } while ((other < src) == (node < src) && k > 1 && (gen() % 4 != 0));
      b.column({{node, 1.0}, {other, other < src ? 1.0 : -1.0}});
    }
  }
  return b;
}

void report(benchmark::State &state, int64_t lu, int64_t nnz, uint64_t ticks) {
  state.counters["fill"] = static_cast<double>(lu) / static_cast<double>(std::max<int64_t>(nnz, 1));
  state.counters["ticks"] = static_cast<double>(ticks);
  state.counters["ns_per_entry"] =
      benchmark::Counter(static_cast<double>(lu), benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
}

void zorva_factor(benchmark::State &state, const std::vector<const basis *> &bases) {
  int64_t lu = 0, nnz = 0;
  uint64_t ticks = 0;
  std::vector<std::unique_ptr<zorvarun>> runs;
  std::vector<std::vector<int32_t>> pos;
  for (const basis *b : bases) {
    runs.push_back(std::make_unique<zorvarun>(b->m));
    pos.emplace_back(b->m);
    std::iota(pos.back().begin(), pos.back().end(), 0);
  }
  for (auto _ : state) {
    lu = nnz = 0;
    const uint64_t before = tick_count(tick_env_counter(bench_env()));
    for (size_t q = 0; q < bases.size(); ++q) {
      if (runs[q]->factor(*bases[q], pos[q], 0, nullptr, nullptr) != 0) state.SkipWithError("factor failed");
      lu += runs[q]->rec()->lu_size;
      nnz += bases[q]->nnz();
    }
    ticks = tick_count(tick_env_counter(bench_env())) - before;
  }
  report(state, lu, nnz, ticks);
}

#ifdef ZRV_HAVE_COIN
void coin_factor(benchmark::State &state, const std::vector<const basis *> &bases) {
  int64_t lu = 0, nnz = 0;
  std::vector<std::vector<int32_t>> cols(bases.size());
  for (size_t q = 0; q < bases.size(); ++q) {
    for (size_t j = 0; j < bases[q]->cnt.size(); ++j)
      for (int32_t k = 0; k < bases[q]->cnt[j]; ++k) cols[q].push_back(static_cast<int32_t>(j));
  }
  for (auto _ : state) {
    lu = nnz = 0;
    for (size_t q = 0; q < bases.size(); ++q) {
      const basis &b = *bases[q];
      CoinFactorization f;
      f.pivotTolerance(0.01);
      f.zeroTolerance(1e-13);
      std::vector<int> perm(b.m);
      const int room = static_cast<int>(std::min<int64_t>(4 * b.nnz() + 10 * int64_t{b.m} + 1000, 1 << 30));
      const int st = f.factorize(b.m, b.m, static_cast<int>(b.nnz()), room, room, b.ind.data(), cols[q].data(),
                                 b.val.data(), perm.data(), 4.0);
      if (st != 0) state.SkipWithError("factor failed");
      lu += f.numberElementsL() + f.numberElementsU();
      nnz += b.nnz();
    }
  }
  report(state, lu, nnz, 0);
}
#endif

// A Netlib problem (read as a whole) whose basis head holds the structurals a trial factorization pivots and the
// logicals of the other rows (appended where a row has none).
struct entryrun {
  lpproblem *p = nullptr;
  bool ok = false;
  explicit entryrun(const std::string &name) {
    localenv *env = bench_env();
    int st = 0;
    p = prob_create_empty(env, &st, name.c_str());
    if (p == nullptr || !netlib_trial_head(env, p, name, 2, nullptr)) return;
    // Only heads that need no retry at threshold 0.01 (d2q06c's is too ill-conditioned).
    ok = core() == 0 && entry() == 0;
  }
  ~entryrun() { prob_free(bench_env(), &p); }
  int core() {
    int32_t *block = nullptr, *rows = nullptr, *pos = nullptr;
    lpdata *d = p->lp;
    const int st = lu_factor_core(bench_env(), p, p->soln->head, d->rows, &block, &rows, 0.01, 1e-11, 1e60, &pos, 0,
                                  nullptr, nullptr, &d->cfilemul, &d->rfilemul);
    mem_env_free(bench_env(), &block);
    return st;
  }
  int entry() {
    double u = 0.01;
    return lu_factor_basis(bench_env(), p, &u, 0, nullptr, 1e-11);
  }
};

// Core and entry alternate which goes first, so that neither always finds the other's data in
// the cache.
void entry_overhead(benchmark::State &state) {
  static std::vector<std::unique_ptr<entryrun>> runs = [] {
    std::vector<std::unique_ptr<entryrun>> out;
    for (const std::string &n : netlib_names()) {
      auto r = std::make_unique<entryrun>(n);
      if (r->ok) out.push_back(std::move(r));
    }
    return out;
  }();
  using clock = std::chrono::steady_clock;
  double core = 0, entry = 0;
  int64_t flip = 0;
  for (auto _ : state) {
    for (auto &r : runs) {
      const bool entry_first = (flip++ & 1) != 0;
      for (int pass = 0; pass < 2; ++pass) {
        const bool run_entry = (pass == 0) == entry_first;
        const auto t0 = clock::now();
        const int st = run_entry ? r->entry() : r->core();
        const double dt = std::chrono::duration<double>(clock::now() - t0).count();
        if (st != 0) state.SkipWithError("factor failed");
        (run_entry ? entry : core) += dt;
      }
    }
  }
  state.counters["models"] = static_cast<double>(runs.size());
  state.counters["overhead_pct"] = core > 0 ? 100.0 * (entry / core - 1.0) : 0.0;
}

std::vector<const basis *> all_netlib() {
  std::vector<const basis *> out;
  for (const std::string &n : netlib_names()) out.push_back(&netlib(n));
  return out;
}

const basis &synthetic_cached(int kind, int32_t m) {
  static std::map<std::pair<int, int32_t>, basis> cache;
  auto key = std::make_pair(kind, m);
  auto it = cache.find(key);
  if (it == cache.end()) it = cache.emplace(key, synthetic(kind, m)).first;
  return it->second;
}

const int registered = [] {
  for (const std::string &n : netlib_names()) {
    benchmark::RegisterBenchmark(("zorva/" + n).c_str(), [n](benchmark::State &s) { zorva_factor(s, {&netlib(n)}); });
#ifdef ZRV_HAVE_COIN
    benchmark::RegisterBenchmark(("coin/" + n).c_str(), [n](benchmark::State &s) { coin_factor(s, {&netlib(n)}); });
#endif
  }
  benchmark::RegisterBenchmark("zorva/netlib_total", [](benchmark::State &s) { zorva_factor(s, all_netlib()); });
  benchmark::RegisterBenchmark("entry_overhead/netlib", entry_overhead)->MinTime(2.0);
#ifdef ZRV_HAVE_COIN
  benchmark::RegisterBenchmark("coin/netlib_total", [](benchmark::State &s) { coin_factor(s, all_netlib()); });
#endif
  const char *kinds[] = {"bump", "staircase", "transport"};
  for (int kind = 0; kind < 3; ++kind) {
    for (int32_t m : {10000, 30000, 100000}) {
      const std::string tag = std::string(kinds[kind]) + "/" + std::to_string(m);
      benchmark::RegisterBenchmark(("zorva/" + tag).c_str(),
                                   [kind, m](benchmark::State &s) { zorva_factor(s, {&synthetic_cached(kind, m)}); });
#ifdef ZRV_HAVE_COIN
      benchmark::RegisterBenchmark(("coin/" + tag).c_str(),
                                   [kind, m](benchmark::State &s) { coin_factor(s, {&synthetic_cached(kind, m)}); });
#endif
    }
  }
  return 0;
}();

}  // namespace
