// Compressed device kinds: gzip and bzip2 files by name, zlib and bzip2 decompression of a
// caller's memory, and gzip and bzip2 compression of what is written to a public device.
#include <bzlib.h>
#include <zlib.h>

#include <climits>
#include <cstring>

#include "core/env/memory.h"
#include "io/stream/device.h"
#include "io/stream/devkinds.h"
#include "zorva.h"

// zlib and bzip2 take 32-bit counts; larger requests are cut to this many bytes per call.
static constexpr uint64_t kMaxCount = 1u << 30;

struct iodevcompress {
  // gzip file
  gzFile gz;
  // bzip2 file
  BZFILE *bz;
  int bz_status;
  char *bz_name;
  char *bz_mode;
  // memory decompression
  z_stream zs;
  bz_stream bs;
  int result;
  int window;
  // writers over a public device
  char *in_chunk;
  char *out_chunk;
  uint64_t pending;
  uint64_t chunk;
  int write_flag;
  int error;
  int started;
};

namespace {

uInt cut(uint64_t n) { return static_cast<uInt>(n < kMaxCount ? n : kMaxCount); }

iodevcompress *comp_new(memallocator *a) {
  return static_cast<iodevcompress *>(mem_calloc(a, 1, sizeof(iodevcompress)));
}

encstream *compressed_new(memallocator *a, uint64_t capacity) {
  encstream *d = iodev_device_new(a, capacity);
  if (d == nullptr) return nullptr;
  d->comp = comp_new(a);
  if (d->comp == nullptr) iodev_device_free(a, &d);
  return d;
}

void compressed_free(memallocator *a, encstream **devp) {
  if (*devp == nullptr) return;
  iodevcompress *c = (*devp)->comp;
  if (c) {
    mem_free(a, &c->bz_name);
    mem_free(a, &c->bz_mode);
    mem_free(a, &c->in_chunk);
    mem_free(a, &c->out_chunk);
    mem_free(a, &(*devp)->comp);
  }
  iodev_device_free(a, devp);
}

char *dup_with_room(memallocator *a, const char *text, size_t extra) {
  size_t n = std::strlen(text);
  auto *p = static_cast<char *>(mem_alloc(a, n + extra + 1));
  if (p) std::memcpy(p, text, n + 1);
  return p;
}

// ---- gzip file ----
int gz_at_end(encstream *d) { return gzeof(d->comp->gz); }
int gz_has_error(encstream *d) {
  int errnum = 0;
  gzerror(d->comp->gz, &errnum);
  // Z_BUF_ERROR only says a member was cut short at end of input; report it as an error too.
  return errnum;
}
int gz_rewind(encstream *d) { return gzrewind(d->comp->gz); }
int gz_flush(encstream *d) { return gzflush(d->comp->gz, Z_SYNC_FLUSH); }
int gz_close(memallocator *a, encstream **devp) {
  int status = gzclose((*devp)->comp->gz) != Z_OK ? ZRVERR_FILE_IO : 0;
  compressed_free(a, devp);
  return status;
}
int gz_put_char(int c, encstream *d) { return gzputc(d->comp->gz, c); }
int gz_put_string(const char *text, encstream *d) { return gzputs(d->comp->gz, text); }
// A failed read answers 0 bytes; the error shows through has_error.
uint64_t gz_read(void *buffer, uint64_t n, encstream *d) {
  int got = gzread(d->comp->gz, buffer, cut(n));
  return got > 0 ? static_cast<uint64_t>(got) : 0;
}
uint64_t gz_write(const void *buffer, uint64_t n, encstream *d) {
  uint64_t done = 0;
  while (done < n) {
    int put = gzwrite(d->comp->gz, static_cast<const char *>(buffer) + done, cut(n - done));
    if (put <= 0) break;
    done += static_cast<uint64_t>(put);
  }
  return done;
}

// ---- bzip2 file ----
int bzf_at_end(encstream *d) { return d->comp->bz_status == BZ_STREAM_END ? 1 : 0; }
int bzf_has_error(encstream *d) {
  int errnum = 0;
  if (d->comp->bz == nullptr) return 1;
  BZ2_bzerror(d->comp->bz, &errnum);
  // The end of the stream is no error.
  return (errnum == BZ_OK || errnum == BZ_STREAM_END) ? 0 : errnum;
}
int bzf_rewind(encstream *d) {
  iodevcompress *c = d->comp;
  if (c->bz) BZ2_bzclose(c->bz);
  c->bz_status = 0;
  c->bz = BZ2_bzopen(c->bz_name, c->bz_mode);
  if (c->bz == nullptr) return 1;
  if (c->bz_mode[0] == 'r') {
    d->read_pos = 0;
    d->read_end = 0;
    return bzf_has_error(d) ? 1 : 0;
  }
  return 0;
}
int bzf_flush(encstream *d) {
  if (d->comp->bz) BZ2_bzflush(d->comp->bz);
  return 0;
}
int bzf_close(memallocator *a, encstream **devp) {
  iodevcompress *c = (*devp)->comp;
  int status = 0;
  if (c->bz) {
    int errnum = 0;
    BZ2_bzerror(c->bz, &errnum);
    BZ2_bzclose(c->bz);
    if (c->bz_mode && c->bz_mode[0] != 'r' && errnum < 0) status = ZRVERR_FILE_IO;
  }
  compressed_free(a, devp);
  return status;
}
uint64_t bzf_write(const void *buffer, uint64_t n, encstream *d) {
  if (d->comp->bz == nullptr) return 0;
  uint64_t done = 0;
  while (done < n) {
    int put = BZ2_bzwrite(d->comp->bz, const_cast<char *>(static_cast<const char *>(buffer)) + done,
                          static_cast<int>(cut(n - done)));
    if (put <= 0) break;
    done += static_cast<uint64_t>(put);
  }
  return done;
}
int bzf_put_char(int c, encstream *d) {
  char b = static_cast<char>(c);
  return bzf_write(&b, 1, d) == 1 ? (c & 0xFF) : -1;
}
int bzf_put_string(const char *text, encstream *d) {
  uint64_t n = std::strlen(text);
  return bzf_write(text, n, d) == n ? static_cast<int>(n < INT_MAX ? n : INT_MAX) : -1;
}
uint64_t bzf_read(void *buffer, uint64_t n, encstream *d) {
  iodevcompress *c = d->comp;
  if (c->bz == nullptr || c->bz_status == BZ_STREAM_END) return 0;
  int got = BZ2_bzRead(&c->bz_status, c->bz, buffer, static_cast<int>(cut(n)));
  if (c->bz_status != BZ_OK && c->bz_status != BZ_STREAM_END) return 0;
  return got > 0 ? static_cast<uint64_t>(got) : 0;
}

// ---- decompression over memory (zlib and bzip2 alike) ----
// Feeds the next piece of the caller's buffer when the stream has used up the last one; pieces
// stay below the libraries' 32-bit counts.
template <class S> void unpack_feed(encstream *d, S &st) {
  if (st.avail_in == 0 && d->mem_pos < d->mem_len) {
    auto n = cut(d->mem_len - d->mem_pos);
    st.next_in = reinterpret_cast<decltype(st.next_in)>(const_cast<unsigned char *>(d->mem + d->mem_pos));
    st.avail_in = n;
    d->mem_pos += n;
  }
}

// Decompresses into buffer with step() until it is full, the data end or an error; answers the
// bytes produced (0 on error, the result kept in the device). A step that moves nothing means
// the data are cut short: the result becomes `stalled`.
template <class S, class Step>
uint64_t unpack_into(encstream *d, S &st, Step step, int ok, int end, int stalled, void *buffer, uint64_t n) {
  iodevcompress *c = d->comp;
  if (c->result == end) return 0;
  uint64_t produced = 0;
  while (produced < n) {
    unpack_feed(d, st);
    st.next_out = reinterpret_cast<decltype(st.next_out)>(static_cast<char *>(buffer) + produced);
    st.avail_out = cut(n - produced);
    auto before_out = st.avail_out;
    auto before_in = st.avail_in;
    c->result = step();
    produced += before_out - st.avail_out;
    if (c->result != ok) break;
    if (st.avail_out == before_out && st.avail_in == before_in) {
      c->result = stalled;
      break;
    }
  }
  return (c->result == ok || c->result == end) ? produced : 0;
}

uint64_t inflate_into(encstream *d, void *buffer, uint64_t n) {
  z_stream &zs = d->comp->zs;
  auto step = [&zs] {
    int r = inflate(&zs, Z_SYNC_FLUSH);
    return r == Z_NEED_DICT ? Z_DATA_ERROR : r;
  };
  return unpack_into(d, zs, step, Z_OK, Z_STREAM_END, Z_BUF_ERROR, buffer, n);
}
int inf_at_end(encstream *d) { return d->comp->result == Z_STREAM_END ? 1 : 0; }
int inf_has_error(encstream *d) { return (d->comp->result != Z_OK && d->comp->result != Z_STREAM_END) ? 1 : 0; }
int inf_start(encstream *d, int window) {
  iodevcompress *c = d->comp;
  std::memset(&c->zs, 0, sizeof c->zs);
  d->mem_pos = 0;
  unpack_feed(d, c->zs);
  return inflateInit2(&c->zs, window);
}
int inf_rewind(encstream *d) {
  if (inflateEnd(&d->comp->zs) != Z_OK) return 1;
  if (inf_start(d, d->comp->window) != Z_OK) return 1;
  d->comp->result = Z_OK;
  d->read_pos = 0;
  d->read_end = 0;
  return 0;
}
int inf_close(memallocator *a, encstream **devp) {
  int status = inflateEnd(&(*devp)->comp->zs) != Z_OK ? 1 : 0;
  compressed_free(a, devp);
  return status;
}
uint64_t inf_read(void *buffer, uint64_t n, encstream *d) { return inflate_into(d, buffer, n); }

// ---- bzip2 decompression over memory ----
uint64_t bzm_into(encstream *d, void *buffer, uint64_t n) {
  bz_stream &bs = d->comp->bs;
  return unpack_into(d, bs, [&bs] { return BZ2_bzDecompress(&bs); }, BZ_OK, BZ_STREAM_END, BZ_UNEXPECTED_EOF,
                     buffer, n);
}
int bzm_at_end(encstream *d) { return d->comp->result == BZ_STREAM_END ? 1 : 0; }
int bzm_has_error(encstream *d) { return (d->comp->result != BZ_OK && d->comp->result != BZ_STREAM_END) ? 1 : 0; }
int bzm_start(encstream *d) {
  std::memset(&d->comp->bs, 0, sizeof d->comp->bs);
  d->mem_pos = 0;
  int r = BZ2_bzDecompressInit(&d->comp->bs, 0, 0);
  if (r == BZ_OK) unpack_feed(d, d->comp->bs);
  return r;
}
int bzm_rewind(encstream *d) {
  bool was_error = bzm_has_error(d);
  BZ2_bzDecompressEnd(&d->comp->bs);
  if (bzm_start(d) != BZ_OK) return 1;
  d->read_pos = 0;
  d->read_end = 0;
  if (was_error) {
    BZ2_bzDecompressEnd(&d->comp->bs);
    return 1;
  }
  d->comp->result = BZ_OK;
  return 0;
}
int bzm_close(memallocator *a, encstream **devp) {
  int status = BZ2_bzDecompressEnd(&(*devp)->comp->bs) != BZ_OK ? 1 : 0;
  compressed_free(a, devp);
  return status;
}
uint64_t bzm_read(void *buffer, uint64_t n, encstream *d) { return bzm_into(d, buffer, n); }

// ---- compressing writers over a public device ----
// One engine for both formats: run one compression call on the current input.
struct packer {
  int (*step)(iodevcompress *c, int finish);  // 0 ok, 1 stream end, -1 error
  uint64_t (*avail_in)(iodevcompress *c);
  void (*set_in)(iodevcompress *c, char *p, uint64_t n);
  void (*set_out)(iodevcompress *c, char *p, uint64_t n);
  uint64_t (*avail_out)(iodevcompress *c);
  int (*start)(iodevcompress *c);
  void (*end)(iodevcompress *c, int *failed);
};

int z_step(iodevcompress *c, int finish) {
  int r = deflate(&c->zs, finish ? Z_FINISH : Z_NO_FLUSH);
  if (r == Z_STREAM_END) return 1;
  if (r == Z_OK || (r == Z_BUF_ERROR && !finish)) return 0;
  return -1;
}
uint64_t z_avail_in(iodevcompress *c) { return c->zs.avail_in; }
void z_set_in(iodevcompress *c, char *p, uint64_t n) {
  c->zs.next_in = reinterpret_cast<Bytef *>(p);
  c->zs.avail_in = static_cast<uInt>(n);
}
void z_set_out(iodevcompress *c, char *p, uint64_t n) {
  c->zs.next_out = reinterpret_cast<Bytef *>(p);
  c->zs.avail_out = static_cast<uInt>(n);
}
uint64_t z_avail_out(iodevcompress *c) { return c->zs.avail_out; }
int z_start(iodevcompress *c) {
  std::memset(&c->zs, 0, sizeof c->zs);
  return deflateInit2(&c->zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY) == Z_OK ? 0 : -1;
}
void z_end(iodevcompress *c, int *failed) {
  int r = deflateEnd(&c->zs);
  if (failed) *failed = (r != Z_OK && r != Z_DATA_ERROR) ? 1 : 0;
}

int b_step(iodevcompress *c, int finish) {
  int r = BZ2_bzCompress(&c->bs, finish ? BZ_FINISH : BZ_RUN);
  if (r == BZ_STREAM_END) return 1;
  if (r == BZ_RUN_OK || r == BZ_FINISH_OK) return 0;
  return -1;
}
uint64_t b_avail_in(iodevcompress *c) { return c->bs.avail_in; }
void b_set_in(iodevcompress *c, char *p, uint64_t n) {
  c->bs.next_in = p;
  c->bs.avail_in = static_cast<unsigned>(n);
}
void b_set_out(iodevcompress *c, char *p, uint64_t n) {
  c->bs.next_out = p;
  c->bs.avail_out = static_cast<unsigned>(n);
}
uint64_t b_avail_out(iodevcompress *c) { return c->bs.avail_out; }
int b_start(iodevcompress *c) {
  std::memset(&c->bs, 0, sizeof c->bs);
  return BZ2_bzCompressInit(&c->bs, 5, 0, 0) == BZ_OK ? 0 : -1;
}
void b_end(iodevcompress *c, int *failed) {
  int r = BZ2_bzCompressEnd(&c->bs);
  if (failed) *failed = r != BZ_OK ? 1 : 0;
}

const packer kDeflate = {z_step, z_avail_in, z_set_in, z_set_out, z_avail_out, z_start, z_end};
const packer kBzip2 = {b_step, b_avail_in, b_set_in, b_set_out, b_avail_out, b_start, b_end};

const packer &packer_of(encstream *d) { return d->comp->window == 3 ? kBzip2 : kDeflate; }

// Compresses the pending input (finish: to the end of the stream) and writes what comes out.
int pack_pending(encstream *d, int finish) {
  iodevcompress *c = d->comp;
  const packer &p = packer_of(d);
  p.set_in(c, c->in_chunk, c->pending);
  for (;;) {
    p.set_out(c, c->out_chunk, c->chunk);
    uint64_t in_before = p.avail_in(c);
    int r = p.step(c, finish);
    if (r < 0) {
      c->error = -1;
      return -1;
    }
    uint64_t produced = c->chunk - p.avail_out(c);
    if (produced > 0) {
      uint64_t put = d->pub->write ? d->pub->write(c->out_chunk, produced, d->pub) : 0;
      if (put != produced) {
        c->error = -1;
        return -1;
      }
    }
    if (r == 1) break;
    bool full = p.avail_out(c) == 0;
    if (!finish && !full) break;
    if (!finish && produced == 0 && p.avail_in(c) == in_before) {
      c->error = -1;
      return -1;
    }
  }
  uint64_t left = p.avail_in(c);
  if (left > 0) std::memmove(c->in_chunk, c->in_chunk + (c->pending - left), left);
  c->pending = left;
  return 0;
}

uint64_t pack_write(const void *buffer, uint64_t n, encstream *d) {
  iodevcompress *c = d->comp;
  if (c->error != 0) return 0;
  const char *src = static_cast<const char *>(buffer);
  uint64_t done = 0;
  while (done < n) {
    uint64_t room = c->chunk - c->pending;
    uint64_t take = n - done < room ? n - done : room;
    std::memcpy(c->in_chunk + c->pending, src + done, take);
    c->pending += take;
    done += take;
    if (c->pending == c->chunk && pack_pending(d, 0) != 0) return 0;
  }
  return n;
}
int pack_put_char(int ch, encstream *d) {
  char b = static_cast<char>(ch);
  return pack_write(&b, 1, d) == 1 ? ch : -1;
}
int pack_put_string(const char *text, encstream *d) {
  uint64_t n = std::strlen(text);
  if (d->comp->error != 0) return -1;
  return pack_write(text, n, d) == n ? 1 : -1;
}
int pack_at_end(encstream *d) { return (d->comp->error != 0 || !d->comp->write_flag) ? 1 : 0; }
int pack_has_error(encstream *d) { return d->comp->error != 0 ? 1 : 0; }
int pack_flush(encstream *d) {
  iodevcompress *c = d->comp;
  if (!c->write_flag) return 0;
  if (c->error != 0) return -1;
  return pack_pending(d, 0) != 0 ? -1 : 0;
}
int pack_rewind(encstream *d) {
  iodevcompress *c = d->comp;
  if (c->error != 0 || !c->write_flag) return -1;
  const packer &p = packer_of(d);
  int r = d->pub->rewind ? d->pub->rewind(d->pub) : -1;
  if (c->started) p.end(c, nullptr);
  c->started = 0;
  if (r != 0) {
    c->error = r;
    return -1;
  }
  c->pending = 0;
  c->error = 0;
  if (p.start(c) != 0) {
    c->error = -1;
    return -1;
  }
  c->started = 1;
  return 0;
}
int pack_close(memallocator *a, encstream **devp) {
  encstream *d = *devp;
  *devp = nullptr;
  iodevcompress *c = d->comp;
  int status = 0;
  if (c->write_flag) {
    if (c->error != 0 || pack_pending(d, 1) != 0) status = -1;
  }
  if (c->started) {
    int failed = 0;
    packer_of(d).end(c, &failed);
    if (status == 0 && failed) status = -1;
  }
  compressed_free(a, &d);
  return status;
}

int pack_open(memallocator *a, iodevice *pub, uint64_t capacity, encstream **out, int chunk_size, int write_flag,
              int which) {
  *out = nullptr;
  if (chunk_size <= 0) return ZRVERR_BAD_ARGUMENT;
  if (pub == nullptr) return ZRVERR_NULL_POINTER;
  encstream *d = compressed_new(a, capacity);
  if (d == nullptr) return ZRVERR_NO_MEMORY;
  iodevcompress *c = d->comp;
  c->chunk = static_cast<uint64_t>(chunk_size);
  c->in_chunk = static_cast<char *>(mem_alloc(a, c->chunk));
  c->out_chunk = static_cast<char *>(mem_alloc(a, c->chunk));
  if (c->in_chunk == nullptr || c->out_chunk == nullptr) {
    compressed_free(a, &d);
    return ZRVERR_NO_MEMORY;
  }
  c->window = which;
  d->source_kind = IODEV_SRC_COMPRESSOR;
  d->compression_kind = 0;
  d->pub = pub;
  d->at_end = pack_at_end;
  d->has_error = pack_has_error;
  d->rewind = pack_rewind;
  d->flush = pack_flush;
  d->close = pack_close;
  if (!write_flag) {
    compressed_free(a, &d);
    return ZRVERR_UNSUPPORTED_OPERATION;
  }
  c->write_flag = 1;
  d->put_char = pack_put_char;
  d->put_string = pack_put_string;
  d->write = pack_write;
  if (packer_of(d).start(c) != 0) {
    compressed_free(a, &d);
    return ZRVERR_FILE_WRITE_OPEN;
  }
  c->started = 1;
  *out = d;
  return 0;
}

}  // namespace

int iodev_gzip_open_named(memallocator *a, const char *name, const char *mode, uint64_t capacity, encstream **out) {
  *out = nullptr;
  encstream *d = compressed_new(a, capacity);
  if (d == nullptr) return ZRVERR_NO_MEMORY;
  char *candidate = dup_with_room(a, name, 3);
  if (candidate == nullptr) {
    compressed_free(a, &d);
    return ZRVERR_NO_MEMORY;
  }
  size_t base = std::strlen(name);
  bool reading = mode[0] == 'r';
  int status = reading ? ZRVERR_FILE_READ_OPEN : ZRVERR_FILE_WRITE_OPEN;
  for (const char *suffix : {"", ".gz", ".GZ", ".z", ".Z"}) {
    std::strcpy(candidate + base, suffix);
    gzFile gz = gzopen(candidate, mode);
    if (gz == nullptr) continue;
    if (reading) {
      gzbuffer(gz, 1u << 17);
      int got = gzread(gz, d->read_buffer, cut(capacity));
      int errnum = 0;
      gzerror(gz, &errnum);
      // A damaged or cut first block ends the open; a file whose name says gzip is not read as
      // plain text when it holds none.
      if (errnum != Z_OK || got < 0 || (gzdirect(gz) && fileio_compression_of_name(candidate, nullptr, nullptr) ==
                                                           IODEV_COMP_GZIP)) {
        gzclose(gz);
        break;
      }
      d->read_end = static_cast<uint64_t>(got);
      d->read_pos = 0;
    }
    d->comp->gz = gz;
    status = 0;
    break;
  }
  mem_free(a, &candidate);
  if (status != 0) {
    compressed_free(a, &d);
    return status;
  }
  d->source_kind = IODEV_SRC_NAMED;
  d->compression_kind = IODEV_COMP_GZIP;
  d->at_end = gz_at_end;
  d->has_error = gz_has_error;
  d->rewind = gz_rewind;
  d->flush = gz_flush;
  d->close = gz_close;
  d->put_char = gz_put_char;
  d->put_string = gz_put_string;
  d->read = gz_read;
  d->write = gz_write;
  *out = d;
  return 0;
}

int iodev_bzip2_open_named(memallocator *a, const char *name, const char *mode, uint64_t capacity, encstream **out) {
  *out = nullptr;
  encstream *d = compressed_new(a, capacity);
  if (d == nullptr) return ZRVERR_NO_MEMORY;
  iodevcompress *c = d->comp;
  c->bz_name = dup_with_room(a, name, 4);
  c->bz_mode = dup_with_room(a, mode, 0);
  if (c->bz_name == nullptr || c->bz_mode == nullptr) {
    compressed_free(a, &d);
    return ZRVERR_NO_MEMORY;
  }
  size_t base = std::strlen(name);
  bool reading = mode[0] == 'r';
  int status = reading ? ZRVERR_FILE_READ_OPEN : ZRVERR_FILE_WRITE_OPEN;
  for (const char *suffix : {"", ".bz2", ".BZ2"}) {
    std::strcpy(c->bz_name + base, suffix);
    BZFILE *bz = BZ2_bzopen(c->bz_name, mode);
    if (bz == nullptr) continue;
    if (reading) {
      c->bz_status = BZ_OK;
      int got = BZ2_bzRead(&c->bz_status, bz, d->read_buffer, static_cast<int>(cut(capacity)));
      if (c->bz_status != BZ_OK && c->bz_status != BZ_STREAM_END) {
        BZ2_bzclose(bz);
        break;
      }
      d->read_end = got > 0 ? static_cast<uint64_t>(got) : 0;
      d->read_pos = 0;
    }
    c->bz = bz;
    status = 0;
    break;
  }
  if (status != 0) {
    compressed_free(a, &d);
    return status;
  }
  d->source_kind = IODEV_SRC_NAMED;
  d->compression_kind = IODEV_COMP_BZIP2;
  d->at_end = bzf_at_end;
  d->has_error = bzf_has_error;
  d->rewind = bzf_rewind;
  d->flush = bzf_flush;
  d->close = bzf_close;
  d->put_char = bzf_put_char;
  d->put_string = bzf_put_string;
  d->read = bzf_read;
  d->write = bzf_write;
  *out = d;
  return 0;
}

int iodev_inflate_open_memory(memallocator *a, const void *buffer, uint64_t length, uint64_t capacity,
                              encstream **out) {
  return iodev_inflate_open_memory_trial(a, buffer, length, capacity, out, 0);
}

int iodev_inflate_open_memory_trial(memallocator *a, const void *buffer, uint64_t length, uint64_t capacity,
                                    encstream **out, int by_trial) {
  *out = nullptr;
  encstream *d = compressed_new(a, capacity);
  if (d == nullptr) return ZRVERR_NO_MEMORY;
  d->mem = static_cast<const unsigned char *>(buffer);
  d->mem_len = buffer ? length : 0;
  d->source_kind = IODEV_SRC_MEMORY;
  d->compression_kind = IODEV_COMP_GZIP;
  d->at_end = inf_at_end;
  d->has_error = inf_has_error;
  d->rewind = inf_rewind;
  d->close = inf_close;
  d->read = inf_read;
  for (int window : {47, 0, -15}) {
    if (inf_start(d, window) != Z_OK) continue;
    d->comp->result = Z_OK;
    d->comp->window = window;
    d->read_end = inflate_into(d, d->read_buffer, capacity);
    d->read_pos = 0;
    bool good = d->comp->result == Z_OK || d->comp->result == Z_STREAM_END;
    // Headerless data carry no check: plain text often starts like a valid deflate block. When
    // guessing, take it as deflate only when it fills the first block or ends exactly with the input.
    if (good && by_trial && window < 0) {
      bool whole = d->comp->result == Z_STREAM_END && d->comp->zs.avail_in == 0 && d->mem_pos >= d->mem_len;
      good = whole || d->read_end == capacity;
    }
    if (good) {
      *out = d;
      return 0;
    }
    inflateEnd(&d->comp->zs);
  }
  compressed_free(a, &d);
  return ZRVERR_FILE_READ_OPEN;
}

int iodev_bzip2_open_memory(memallocator *a, const void *buffer, uint64_t length, uint64_t capacity,
                            encstream **out) {
  *out = nullptr;
  encstream *d = compressed_new(a, capacity);
  if (d == nullptr) return ZRVERR_NO_MEMORY;
  d->mem = static_cast<const unsigned char *>(buffer);
  d->mem_len = buffer ? length : 0;
  int r = bzm_start(d);
  if (r != BZ_OK) {
    compressed_free(a, &d);
    return r == BZ_MEM_ERROR ? ZRVERR_NO_MEMORY : ZRVERR_FILE_READ_OPEN;
  }
  d->comp->result = BZ_OK;
  d->read_end = bzm_into(d, d->read_buffer, capacity);
  d->read_pos = 0;
  if (d->comp->result != BZ_OK && d->comp->result != BZ_STREAM_END) {
    int failed = d->comp->result;
    BZ2_bzDecompressEnd(&d->comp->bs);
    compressed_free(a, &d);
    return failed == BZ_MEM_ERROR ? ZRVERR_NO_MEMORY : ZRVERR_FILE_READ_OPEN;
  }
  d->source_kind = IODEV_SRC_MEMORY;
  d->compression_kind = IODEV_COMP_BZIP2;
  d->at_end = bzm_at_end;
  d->has_error = bzm_has_error;
  d->rewind = bzm_rewind;
  d->close = bzm_close;
  d->read = bzm_read;
  *out = d;
  return 0;
}

int iodev_deflate_open_public(memallocator *a, iodevice *pub, uint64_t capacity, encstream **out, int chunk_size,
                              int write_flag) {
  return pack_open(a, pub, capacity, out, chunk_size, write_flag, 2);
}

int iodev_bzip2_open_public(memallocator *a, iodevice *pub, uint64_t capacity, encstream **out, int chunk_size,
                            int write_flag) {
  return pack_open(a, pub, capacity, out, chunk_size, write_flag, 3);
}
