// Throughput of text input through encoded streams against the plain reads of the same file
// (what cat and zcat do): ASCII and UTF-8 text, plain, gzip and bzip2.
#include <benchmark/benchmark.h>
#include <bzlib.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/env/memory.h"
#include "io/stream/stream.h"
#include "io/stream/lineread.h"

namespace {

constexpr size_t kFileBytes = 64u << 20;

// Generates the test files once per process under a private folder.
struct files {
  std::string dir;
  std::string path(const char *name) const { return dir + "/" + name; }
  files() {
    char tmpl[] = "/tmp/zrv-bench-io-XXXXXX";
    dir = mkdtemp(tmpl) ? tmpl : "/tmp";
    write_text("ascii.txt", false);
    write_text("utf8.txt", true);
    compress_gz("ascii.txt", "ascii.txt.gz");
    compress_gz("utf8.txt", "utf8.txt.gz");
    compress_bz2("ascii.txt", "ascii.txt.bz2");
  }
  ~files() { std::system(("rm -rf '" + dir + "'").c_str()); }
  void write_text(const char *name, bool utf8) {
    FILE *f = std::fopen(path(name).c_str(), "wb");
    std::string line;
    size_t written = 0;
    for (unsigned i = 0; written < kFileBytes; ++i) {
      line = " c" + std::to_string(i) + ": " + std::to_string(i % 97) + " x" + std::to_string(i % 1013) + " + " +
             std::to_string(i % 31) + " y" + std::to_string(i) + (utf8 ? " \xc3\xa9t\xc3\xa9 \xe2\x82\xac" : "") +
             " >= " + std::to_string(i % 7) + "\n";
      std::fwrite(line.data(), 1, line.size(), f);
      written += line.size();
    }
    std::fclose(f);
  }
  void compress_gz(const char *from, const char *to) {
    FILE *in = std::fopen(path(from).c_str(), "rb");
    gzFile out = gzopen(path(to).c_str(), "wb6");
    std::vector<char> buf(1 << 20);
    size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), in)) > 0) gzwrite(out, buf.data(), static_cast<unsigned>(n));
    gzclose(out);
    std::fclose(in);
  }
  void compress_bz2(const char *from, const char *to) {
    FILE *in = std::fopen(path(from).c_str(), "rb");
    BZFILE *out = BZ2_bzopen(path(to).c_str(), "wb");
    std::vector<char> buf(1 << 20);
    size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), in)) > 0) BZ2_bzwrite(out, buf.data(), static_cast<int>(n));
    BZ2_bzclose(out);
    std::fclose(in);
  }
};

const files &data() {
  static files f;
  return f;
}

// Reads the whole file through a stream and answers the UTF-8 bytes handed out: line by line,
// or (blocks) in pieces of at most 4095 bytes without a delimiter, as the XML reader takes text.
uint64_t read_stream(const std::string &name, const char *encoding, bool blocks = false) {
  memallocator *a = mem_plain_allocator();
  encstream *s = nullptr;
  if (iodev_stream_open(a, nullptr, name.c_str(), nullptr, nullptr, nullptr, nullptr, "rb", nullptr, 0, nullptr,
                        encoding, IODEV_COMP_AUTO, &s) != 0)
    return 0;
  static char line[40040];
  const uint64_t size = blocks ? 4096 : sizeof line;
  uint64_t total = 0, n = 0;
  while ((blocks ? iodev_read_until(line, size, &n, s, -1) : iodev_read_line(line, size, &n, s)) == 0 && n > 0)
    total += n;
  iodev_stream_close(a, &s);
  return total;
}

uint64_t read_cat(const std::string &name) {
  FILE *f = std::fopen(name.c_str(), "rb");
  static std::vector<char> buf(128 << 10);
  uint64_t total = 0;
  size_t n;
  while ((n = std::fread(buf.data(), 1, buf.size(), f)) > 0) total += n;
  std::fclose(f);
  return total;
}

uint64_t read_zcat(const std::string &name) {
  gzFile f = gzopen(name.c_str(), "rb");
  gzbuffer(f, 128 << 10);
  static std::vector<char> buf(128 << 10);
  uint64_t total = 0;
  int n;
  while ((n = gzread(f, buf.data(), static_cast<unsigned>(buf.size()))) > 0) total += static_cast<uint64_t>(n);
  gzclose(f);
  return total;
}

uint64_t read_bzcat(const std::string &name) {
  BZFILE *f = BZ2_bzopen(name.c_str(), "rb");
  static std::vector<char> buf(128 << 10);
  uint64_t total = 0;
  int n;
  while ((n = BZ2_bzread(f, buf.data(), static_cast<int>(buf.size()))) > 0) total += static_cast<uint64_t>(n);
  BZ2_bzclose(f);
  return total;
}

template <class F> void run(benchmark::State &state, F read) {
  data();  // the files are made before the clock starts
  uint64_t bytes = 0;
  for (auto _ : state) {
    uint64_t n = read();
    benchmark::DoNotOptimize(n);
    bytes += n;
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

void BM_cat_ascii(benchmark::State &s) { run(s, [] { return read_cat(data().path("ascii.txt")); }); }
void BM_stream_ascii_latin1(benchmark::State &s) {
  run(s, [] { return read_stream(data().path("ascii.txt"), "ISO-8859-1"); });
}
void BM_stream_ascii_raw(benchmark::State &s) {
  run(s, [] { return read_stream(data().path("ascii.txt"), "no_encoding"); });
}
void BM_stream_ascii_latin1_blocks(benchmark::State &s) {
  run(s, [] { return read_stream(data().path("ascii.txt"), "ISO-8859-1", true); });
}
// Model files are mostly ASCII even when they are read as UTF-8.
void BM_stream_ascii_as_utf8(benchmark::State &s) {
  run(s, [] { return read_stream(data().path("ascii.txt"), "UTF-8"); });
}
void BM_cat_utf8(benchmark::State &s) { run(s, [] { return read_cat(data().path("utf8.txt")); }); }
void BM_stream_utf8(benchmark::State &s) { run(s, [] { return read_stream(data().path("utf8.txt"), "UTF-8"); }); }
void BM_stream_utf8_blocks(benchmark::State &s) {
  run(s, [] { return read_stream(data().path("utf8.txt"), "UTF-8", true); });
}
void BM_zcat_ascii(benchmark::State &s) { run(s, [] { return read_zcat(data().path("ascii.txt.gz")); }); }
void BM_stream_gzip_latin1(benchmark::State &s) {
  run(s, [] { return read_stream(data().path("ascii.txt.gz"), "ISO-8859-1"); });
}
void BM_zcat_utf8(benchmark::State &s) { run(s, [] { return read_zcat(data().path("utf8.txt.gz")); }); }
void BM_stream_gzip_utf8(benchmark::State &s) {
  run(s, [] { return read_stream(data().path("utf8.txt.gz"), "UTF-8"); });
}
void BM_bzcat_ascii(benchmark::State &s) { run(s, [] { return read_bzcat(data().path("ascii.txt.bz2")); }); }
void BM_stream_bzip2_latin1(benchmark::State &s) {
  run(s, [] { return read_stream(data().path("ascii.txt.bz2"), "ISO-8859-1"); });
}

}  // namespace

BENCHMARK(BM_cat_ascii)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_stream_ascii_latin1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_stream_ascii_raw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_stream_ascii_latin1_blocks)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_stream_ascii_as_utf8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_cat_utf8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_stream_utf8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_stream_utf8_blocks)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_zcat_ascii)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_stream_gzip_latin1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_zcat_utf8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_stream_gzip_utf8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_bzcat_ascii)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_stream_bzip2_latin1)->Unit(benchmark::kMillisecond)->Iterations(1);
