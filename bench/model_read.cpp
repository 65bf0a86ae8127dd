// Memory of reading a large model into a problem: the peak bytes held by the environment's
// allocator and the peak resident size during the read, beside the bytes the finished problem
// holds. A reader that hands its arrays over keeps the peak close to the final size; a copy
// doubles it. Models: nw04 of MIPLIB 3 when the data directory has it, a gzipped model of its
// shape, and a generated MPS file and LP file of about 100 MB each (made once in a temporary
// directory, the same on every run).
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <zlib.h>

#include "core/env/env.h"
#include "core/envlife/envlife.h"
#include "core/problem/problem.h"
#include "io/filetype/filetype.h"

namespace {

// ---- counting allocator: live and peak bytes of every block the library takes -----------------

std::atomic<int64_t> live_bytes{0};
std::atomic<int64_t> peak_bytes{0};

void count(int64_t delta) {
  int64_t now = live_bytes.fetch_add(delta) + delta;
  int64_t peak = peak_bytes.load();
  while (now > peak && !peak_bytes.compare_exchange_weak(peak, now)) {
  }
}
int64_t usable(void *p) { return p == nullptr ? 0 : static_cast<int64_t>(malloc_usable_size(p)); }

void *count_allocate(memallocator *, size_t n) {
  void *p = std::malloc(n);
  count(usable(p));
  return p;
}
void *count_allocate_zeroed(memallocator *, size_t k, size_t n) {
  void *p = std::calloc(k, n);
  count(usable(p));
  return p;
}
void *count_allocate_aligned(memallocator *, size_t alignment, size_t n) {
  void *p = nullptr;
  if (posix_memalign(&p, alignment, n) != 0) return nullptr;
  count(usable(p));
  return p;
}
void *count_reallocate(memallocator *, void *block, size_t n) {
  int64_t before = usable(block);
  void *p = std::realloc(block, n);
  if (p != nullptr) count(usable(p) - before);
  return p;
}
void count_release(memallocator *, void *block) {
  count(-usable(block));
  std::free(block);
}

// Blocks of the C library come back to the system when freed and are mapped fresh when taken, so
// that the resident size of one read does not depend on what an earlier read left in the heap.
struct heap_setup {
  heap_setup() {
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    mallopt(M_TRIM_THRESHOLD, 128 * 1024);
  }
} heap_setup_now;

// ---- resident size -----------------------------------------------------------------------------

int64_t status_kb(const char *key) {
  FILE *f = std::fopen("/proc/self/status", "r");
  if (f == nullptr) return 0;
  char line[256];
  long long kb = 0;
  size_t n = std::strlen(key);
  while (std::fgets(line, sizeof line, f) != nullptr)
    if (std::strncmp(line, key, n) == 0) kb = std::atoll(line + n + 1);
  std::fclose(f);
  return kb;
}

// Starts a new high-water mark of the resident size (Linux 4.0 and later).
void reset_peak_rss() {
  FILE *f = std::fopen("/proc/self/clear_refs", "w");
  if (f == nullptr) return;
  std::fputs("5", f);
  std::fclose(f);
}

// ---- models --------------------------------------------------------------------------------------

struct tempdir {
  std::string path;
  tempdir() {
    char t[] = "/tmp/zrv_model_read_XXXXXX";
    if (mkdtemp(t) != nullptr) path = t;
  }
  ~tempdir() {
    if (path.empty()) return;
    std::remove((path + "/gen.mps").c_str());
    std::remove((path + "/gen.lp").c_str());
    std::remove((path + "/nw04shape.mps.gz").c_str());
    rmdir(path.c_str());
  }
};

tempdir &temp() {
  static tempdir t;
  return t;
}

// True when the file was already made this run.
bool made(const std::string &path) {
  FILE *f = std::fopen(path.c_str(), "rb");
  if (f != nullptr) std::fclose(f);
  return f != nullptr;
}

// The numbers of both generated files: rows r0.., columns x0.., eight entries per column, every
// fifth column integer, every seventh row ranged, bounds on every third column.
constexpr long long kRows = 150000;

long long row_of(long long j, int k) { return (j * 7919 + k * 104729 + k * k * 31) % kRows; }
double coef_of(long long j, int k) { return 1.0 + static_cast<double>((j + k) % 97) / 8.0; }
char sense_of(long long i) { return "LGE"[i % 3]; }

// Columns are added until the file reaches `target` bytes.
std::string generated_mps(long long target) {
  std::string path = temp().path + "/gen.mps";
  if (made(path)) return path;
  FILE *f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return "";
  long long w = std::fprintf(f, "NAME          GENERATED\nROWS\n N  obj\n");
  for (long long i = 0; i < kRows; ++i) w += std::fprintf(f, " %c  r%lld\n", sense_of(i), i);
  w += std::fprintf(f, "COLUMNS\n");
  long long cols = 0;
  bool integer = false;
  for (long long j = 0; w < target; ++j, ++cols) {
    bool want = j % 5 == 0;
    if (want != integer) {
      w += std::fprintf(f, "    M%lld  'MARKER'  '%s'\n", j, want ? "INTORG" : "INTEND");
      integer = want;
    }
    w += std::fprintf(f, "    x%-9lld obj        %12.4f\n", j, static_cast<double>(j % 11) - 5.0);
    for (int k = 0; k < 8; k += 2)
      w += std::fprintf(f, "    x%-9lld r%-9lld %12.4f   r%-9lld %12.4f\n", j, row_of(j, k), coef_of(j, k),
                        row_of(j, k + 1), -coef_of(j, k + 1));
  }
  if (integer) std::fprintf(f, "    MEND  'MARKER'  'INTEND'\n");
  std::fprintf(f, "RHS\n");
  for (long long i = 0; i < kRows; i += 2) std::fprintf(f, "    rhs       r%-9lld %12.4f\n", i, 1.0 + i % 5);
  std::fprintf(f, "RANGES\n");
  for (long long i = 0; i < kRows; i += 7) std::fprintf(f, "    rng       r%-9lld %12.4f\n", i, 2.0);
  std::fprintf(f, "BOUNDS\n");
  for (long long j = 0; j < cols; j += 3) std::fprintf(f, " UP bnd       x%-9lld %12.4f\n", j, 10.0 + j % 4);
  std::fprintf(f, "ENDATA\n");
  std::fclose(f);
  return path;
}

// The same kind of model in LP syntax: rows of eight terms, about `target` bytes.
std::string generated_lp(long long target) {
  std::string path = temp().path + "/gen.lp";
  if (made(path)) return path;
  FILE *f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return "";
  const long long cols = target / 120;  // each column appears in about one row's worth of text
  long long w = std::fprintf(f, "Minimize\n obj:");
  for (long long j = 0; j < cols; j += 9) w += std::fprintf(f, " + %lld x%lld%s", j % 11 + 1, j, j % 90 == 81 ? "\n" : "");
  w += std::fprintf(f, "\nSubject To\n");
  long long rows = 0;
  for (long long i = 0; w < target; ++i, ++rows) {
    w += std::fprintf(f, " r%lld:", i);
    for (int k = 0; k < 8; ++k)
      w += std::fprintf(f, " %c %.4f x%lld", k % 2 ? '-' : '+', coef_of(i, k), (i * 7 + k * 104729) % cols);
    w += std::fprintf(f, " %s %lld\n", i % 3 == 0 ? "<=" : i % 3 == 1 ? ">=" : "=", i % 5 + 1);
  }
  std::fprintf(f, "Bounds\n");
  for (long long j = 0; j < cols; j += 3) std::fprintf(f, " x%lld <= %lld\n", j, 10 + j % 4);
  std::fprintf(f, "Generals\n");
  for (long long j = 0; j < cols; j += 5) std::fprintf(f, " x%lld%s", j, j % 50 == 45 ? "\n" : "");
  std::fprintf(f, "\nEnd\n");
  std::fclose(f);
  return path;
}

// A model of nw04's shape when nw04 itself is absent: 36 rows, 87482 binary columns, 636666
// entries, every column bounded above by 1, written gzipped.
std::string generated_nw04_shape() {
  std::string path = temp().path + "/nw04shape.mps.gz";
  if (made(path)) return path;
  gzFile f = gzopen(path.c_str(), "wb6");
  if (f == nullptr) return "";
  const long long rows = 36, cols = 87482, entries = 636666;
  gzprintf(f, "NAME          NW04SHAPE\nROWS\n N  obj\n");
  for (long long i = 0; i < rows; ++i) gzprintf(f, " E  r%lld\n", i);
  gzprintf(f, "COLUMNS\n    M1  'MARKER'  'INTORG'\n");
  for (long long j = 0, k = 0; j < cols; ++j) {
    gzprintf(f, "    C%-8lld obj  %lld\n", j + 1, 100 + j % 900);
    const long long upto = entries * (j + 1) / cols;  // spreads the entries evenly
    for (long long i = j % rows; k < upto; ++k, i = (i + 5) % rows) gzprintf(f, "    C%-8lld r%lld  1\n", j + 1, i);
  }
  gzprintf(f, "    M2  'MARKER'  'INTEND'\nRHS\n");
  for (long long i = 0; i < rows; ++i) gzprintf(f, "    rhs  r%lld  1\n", i);
  gzprintf(f, "BOUNDS\n");
  for (long long j = 0; j < cols; ++j) gzprintf(f, " UP bnd  C%-8lld 1\n", j + 1);
  gzprintf(f, "ENDATA\n");
  gzclose(f);
  return path;
}

std::string nw04() {
  std::string path = std::string(ZRV_TEST_DATA_DIR) + "/miplib/nw04.mps.gz";
  FILE *f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return "";
  std::fclose(f);
  return path;
}

// ---- the measurement -----------------------------------------------------------------------------

void read_into_problem(benchmark::State &state, const std::string &path) {
  if (path.empty()) {
    state.SkipWithError("model file not available");
    return;
  }
  int st = 0;
  localenv *env = env_open_top(&st);
  if (env == nullptr) {
    state.SkipWithError("no environment");
    return;
  }
  memallocator counting;
  mem_allocator_init(&counting);
  counting.allocate = count_allocate;
  counting.allocate_zeroed = count_allocate_zeroed;
  counting.allocate_aligned = count_allocate_aligned;
  counting.reallocate = count_reallocate;
  counting.release = count_release;
  memallocator *own = env->alloc;
  env->alloc = &counting;

  int64_t peak = 0, final = 0, rss_peak = 0, rss_final = 0, rows = 0, cols = 0, nzcap = 0;
  for (auto _ : state) {
    lpproblem *lp = prob_create_empty(env, &st, "read");
    malloc_trim(0);
    const int64_t base = live_bytes.load();
    peak_bytes.store(base);
    reset_peak_rss();
    const int64_t rss_base = status_kb("VmRSS:");
    st = fileio_readcopyprob(env, lp, path.c_str(), nullptr);
    if (st != 0) state.SkipWithError(("read failed: " + std::to_string(st)).c_str());
    rss_peak = (status_kb("VmHWM:") - rss_base) * 1024;
    rss_final = (status_kb("VmRSS:") - rss_base) * 1024;
    peak = peak_bytes.load() - base;
    final = live_bytes.load() - base;
    rows = lp->lp->rows;
    cols = lp->lp->cols;
    nzcap = lp->lp->nzcap;
    prob_free(env, &lp);
  }
  env->alloc = own;
  env_close(&env);
  state.counters["rows"] = static_cast<double>(rows);
  state.counters["cols"] = static_cast<double>(cols);
  state.counters["nzcap"] = static_cast<double>(nzcap);
  state.counters["problem_MB"] = static_cast<double>(final) / 1e6;
  state.counters["peak_MB"] = static_cast<double>(peak) / 1e6;
  state.counters["peak_ratio"] = final > 0 ? static_cast<double>(peak) / static_cast<double>(final) : 0;
  state.counters["rss_final_MB"] = static_cast<double>(rss_final) / 1e6;
  state.counters["rss_peak_MB"] = static_cast<double>(rss_peak) / 1e6;
  state.counters["rss_ratio"] = rss_final > 0 ? static_cast<double>(rss_peak) / static_cast<double>(rss_final) : 0;
}

void BM_ReadNw04(benchmark::State &state) { read_into_problem(state, nw04()); }
void BM_ReadNw04Shape(benchmark::State &state) { read_into_problem(state, generated_nw04_shape()); }
void BM_ReadGeneratedMps(benchmark::State &state) { read_into_problem(state, generated_mps(100LL << 20)); }
void BM_ReadGeneratedLp(benchmark::State &state) { read_into_problem(state, generated_lp(100LL << 20)); }

}  // namespace

BENCHMARK(BM_ReadNw04)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadNw04Shape)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadGeneratedMps)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadGeneratedLp)->Iterations(1)->Unit(benchmark::kMillisecond);
