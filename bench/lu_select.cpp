// The selecting factorization: the starting-basis call over each Netlib model's structural
// columns and logicals against the ordinary factorization of the basis it chose, and synthetic
// staircase and transportation candidate sets of 1e4..1e5 rows (time per candidate entry).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/env/env.h"
#include "core/env/memory.h"
#include "core/envlife/envlife.h"
#include "core/problem/problem.h"
#include "io/filetype/filetype.h"
#include "lp/factor/factor.h"
#include "lp/lu/lu.h"
#include "lp/lu/luselect.h"
#include "lp/lu/luwork.h"
#include "lp/splx/splx.h"

namespace {

localenv *bench_env() {
  static localenv *env = [] {
    int st = 0;
    return env_open_top(&st);
  }();
  return env;
}

// A problem with its candidate list and weights; the starting-basis call on it.
struct selectcase {
  lpproblem *p = nullptr;
  std::vector<int32_t> cand;
  std::vector<double> rw, vw;
  int64_t entries = 0;
  std::vector<int32_t> chosen;

  void weigh() {
    lpdata *d = p->lp;
    rw.assign(static_cast<size_t>(d->rows), 0.0);
    vw.assign(static_cast<size_t>(d->basecols), 1.0);
    entries = 0;
    for (int32_t j = 0; j < d->basecols; ++j) {
      const int32_t len = j < d->colswithranges ? d->matcnt[j] : 1;
      vw[static_cast<size_t>(j)] = 1.0 / std::max(1, len);
    }
    for (int32_t j : cand) entries += j < d->colswithranges ? d->matcnt[j] : 1;
  }
  int run() {
    localenv *env = bench_env();
    splx_drop_added_logicals(p);
    std::vector<int32_t> act = cand;
    act.resize(std::max(act.size(), static_cast<size_t>(p->lp->rows)));
    int32_t count = static_cast<int32_t>(cand.size()), late = 0, nres = 0;
    double u = 0.01;
    p->lp->rfilemul = 3.0;
    p->lp->cfilemul = 3.0;
    const int st = lu_select_basis_dispatch(env, p, &count, act.data(), &late, nullptr, 1.5, 1e-4, 0, &nres, nullptr,
                                            nullptr, nullptr, rw.data(), vw.data(), &u, 0, nullptr, 0);
    if (st == 0) chosen.assign(act.begin(), act.begin() + count);
    return st;
  }
};

lpproblem *load(const std::string &name) {
  localenv *env = bench_env();
  int st = 0;
  lpproblem *p = prob_create_empty(env, &st, name.c_str());
  const std::string path = std::string(ZRV_TEST_DATA_DIR) + "/netlib/" + name + ".mps.gz";
  if (p == nullptr || fileio_readcopyprob(env, p, path.c_str(), nullptr) != 0 || prob_refresh(env, p) != 0 ||
      prob_solution_init(env, p, 2) != 0)
    return nullptr;
  return p;
}

selectcase &netlib(const std::string &name) {
  static std::map<std::string, std::unique_ptr<selectcase>> cache;
  auto &slot = cache[name];
  if (!slot) {
    slot = std::make_unique<selectcase>();
    slot->p = load(name);
    if (slot->p != nullptr) {
      for (int32_t j = 0; j < slot->p->lp->basecols; ++j) slot->cand.push_back(j);
      slot->weigh();
      slot->run();
    }
  }
  return *slot;
}

void BM_SelectNetlib(benchmark::State &state, const std::string &name) {
  selectcase &c = netlib(name);
  if (c.p == nullptr) {
    state.SkipWithError("model not readable");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(c.run());
  state.counters["entries"] = static_cast<double>(c.entries);
}

// The ordinary factorization of the basis the selecting factorization chose.
void BM_CoreOnChosen(benchmark::State &state, const std::string &name) {
  selectcase &c = netlib(name);
  if (c.p == nullptr || c.chosen.empty()) {
    state.SkipWithError("no chosen basis");
    return;
  }
  c.run();
  localenv *env = bench_env();
  for (auto _ : state) {
    int32_t *block = nullptr, *rm = nullptr, *pm = nullptr;
    benchmark::DoNotOptimize(lu_factor_core(env, c.p, c.chosen.data(), static_cast<int32_t>(c.chosen.size()), &block,
                                            &rm, 0.01, 1e-4, 1e60, &pm, 0, nullptr, nullptr, &c.p->lp->cfilemul,
                                            &c.p->lp->rfilemul));
    mem_env_free(env, &block);
  }
}

// Synthetic candidate sets over m 'E' rows. Transportation: arcs as columns (+1 at a source, +1 at
// a sink), two per sink. Staircase: blocks of 20 rows, columns
// of 3..6 entries in one block and the next, about 1.5m of them.
selectcase &synthetic(char kind, int32_t m) {
  static std::map<std::pair<char, int32_t>, std::unique_ptr<selectcase>> cache;
  auto &slot = cache[{kind, m}];
  if (slot) return *slot;
  slot = std::make_unique<selectcase>();
  std::mt19937 rng(static_cast<uint32_t>(m) * 7 + static_cast<uint32_t>(kind));
  std::vector<int64_t> beg;
  std::vector<int32_t> cnt, ind;
  std::vector<double> val;
  auto add = [&](std::vector<std::pair<int32_t, double>> col) {
    std::sort(col.begin(), col.end());
    col.erase(std::unique(col.begin(), col.end(), [](auto &a, auto &b) { return a.first == b.first; }), col.end());
    beg.push_back(static_cast<int64_t>(ind.size()));
    cnt.push_back(static_cast<int32_t>(col.size()));
    for (auto [r, v] : col) {
      ind.push_back(r);
      val.push_back(v);
    }
  };
  if (kind == 't') {
    // 50 sources (warehouses) and m - 50 sinks, each sink offered by two sources.
    const int32_t src = 50;
    for (int32_t j = src; j < m; ++j) {
      const int32_t a = static_cast<int32_t>(rng() % src);
      const int32_t b = (a + 1 + static_cast<int32_t>(rng() % (src - 1))) % src;
      add({{a, 1.0}, {j, 1.0}});
      add({{b, 1.0}, {j, 1.0}});
    }
  } else {
    const int32_t b = 20, nb = m / b;
    for (int32_t k = 0; k < 3 * m / 2; ++k) {
      const int32_t blk = static_cast<int32_t>(rng() % nb);
      const int32_t next = std::min(blk + 1, nb - 1);
      std::vector<std::pair<int32_t, double>> col;
      const int len = 3 + static_cast<int>(rng() % 4);
      for (int e = 0; e < len; ++e) {
        const int32_t base = (e % 2 == 0 ? blk : next) * b;
        col.emplace_back(base + static_cast<int32_t>(rng() % b), 0.5 + (rng() % 100) / 25.0);
      }
      add(col);
    }
  }
  const int32_t n = static_cast<int32_t>(cnt.size());
  std::vector<double> obj(n, 1.0), lb(n, 0.0), ub(n, 1e20), rhs(m, 1.0);
  std::vector<char> sense(m, 'E');
  localenv *env = bench_env();
  int st = 0;
  lpproblem *p = prob_create_empty(env, &st, "synthetic");
  if (p == nullptr || prob_copylp(env, p, n, m, 1, obj.data(), rhs.data(), sense.data(), beg.data(), cnt.data(),
                                  ind.data(), val.data(), lb.data(), ub.data(), nullptr, nullptr, nullptr) != 0 ||
      prob_refresh(env, p) != 0 || prob_solution_init(env, p, 2) != 0)
    return *slot;
  slot->p = p;
  for (int32_t j = 0; j < n; ++j) slot->cand.push_back(j);
  slot->weigh();
  return *slot;
}

void BM_SelectSynthetic(benchmark::State &state, char kind) {
  selectcase &c = synthetic(kind, static_cast<int32_t>(state.range(0)));
  if (c.p == nullptr) {
    state.SkipWithError("no problem");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(c.run());
  // Seconds per candidate entry (shown inverted: the time one entry costs).
  state.counters["per_entry"] =
      benchmark::Counter(static_cast<double>(c.entries), benchmark::Counter::kIsIterationInvariantRate |
                                                             benchmark::Counter::kInvert);
}

// The ordinary core's trial over the same candidate list (pivots only, no weights).
void BM_TrialSynthetic(benchmark::State &state, char kind) {
  selectcase &c = synthetic(kind, static_cast<int32_t>(state.range(0)));
  if (c.p == nullptr) {
    state.SkipWithError("no problem");
    return;
  }
  localenv *env = bench_env();
  if (c.p->factor == nullptr) factor_create(env, c.p);
  const bool weighted = state.range(1) != 0;
  lumatrix a;
  lu_matrix_of(c.p, &a);
  std::vector<double> vw(c.vw);
  vw.resize(vw.size() + c.p->lp->rows, 1.0);
  for (auto _ : state) {
    int32_t *block = nullptr, *rm = nullptr, *pm = nullptr;
    double cm = 3.0, rmul = 3.0, cond = 0;
    luargs args{&block, &rm, &pm, 0.01, 1e-4, 1e60, 1, nullptr, &cond, &cm, &rmul, &c.p->lp->eta_entries_hint,
                &c.p->lp->u_room_hint, weighted ? c.rw.data() : nullptr, weighted ? vw.data() : nullptr, nullptr};
    benchmark::DoNotOptimize(lusteps<double, int32_t>::factor_core(env, factor_rec<double, int32_t>(c.p->factor), &a,
                                                                   c.cand.data(), static_cast<int32_t>(c.cand.size()),
                                                                   &args));
    mem_env_free(env, &block);
  }
  state.counters["per_entry"] =
      benchmark::Counter(static_cast<double>(c.entries), benchmark::Counter::kIsIterationInvariantRate |
                                                             benchmark::Counter::kInvert);
}

const char *const kNetlib[] = {"afiro",  "sc50a",   "sc50b",   "sc105",  "kb2",      "adlittle", "blend",   "scagr7",
                               "share2b", "recipe", "lotfi",   "boeing2", "bore3d",  "sctap1",   "israel",  "brandy",
                               "capri",  "e226",    "etamacro", "agg",    "bandm",    "degen2",   "scsd1",   "grow7",
                               "scfxm1", "stair",   "ship04s", "fffff800", "ganges",  "perold",   "sctap2",  "25fv47",
                               "pilot4", "maros",   "czprob",  "degen3",  "80bau3b", "greenbea", "d2q06c",  "pilot87"};

[[maybe_unused]] const bool registered = [] {
  for (const char *name : kNetlib) {
    benchmark::RegisterBenchmark((std::string("SelectNetlib/") + name).c_str(), BM_SelectNetlib, std::string(name))
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark((std::string("CoreOnChosen/") + name).c_str(), BM_CoreOnChosen, std::string(name))
        ->Unit(benchmark::kMicrosecond);
  }
  for (char kind : {'s', 't'}) {
    benchmark::RegisterBenchmark(kind == 's' ? "SelectStaircase" : "SelectTransport", BM_SelectSynthetic, kind)
        ->Arg(10000)
        ->Arg(30000)
        ->Arg(100000)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(kind == 's' ? "TrialStaircase" : "TrialTransport", BM_TrialSynthetic, kind)
        ->ArgsProduct({{10000, 30000, 100000}, {0, 1}})
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}();

}  // namespace

