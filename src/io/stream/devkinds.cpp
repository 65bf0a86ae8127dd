// Uncompressed device kinds: stdio on a named or caller FILE, read-only memory, writer
// function, and forwarding to a public I/O device.
#include "io/stream/devkinds.h"

#include <cstring>

#include "core/env/memory.h"
#include "io/stream/device.h"
#include "zorva.h"

encstream *iodev_device_new(memallocator *a, uint64_t capacity) {
  auto *d = static_cast<encstream *>(mem_calloc(a, 1, sizeof(encstream)));
  if (d == nullptr) return nullptr;
  d->read_buffer = static_cast<char *>(mem_alloc(a, capacity > 0 ? capacity : 1));
  if (d->read_buffer == nullptr) {
    mem_free(a, &d);
    return nullptr;
  }
  d->read_capacity = capacity;
  d->source_kind = IODEV_SRC_NAMED;
  d->compression_kind = IODEV_COMP_NONE;
  return d;
}

void iodev_device_free(memallocator *a, encstream **devp) {
  if (devp == nullptr || *devp == nullptr) return;
  mem_free(a, &(*devp)->read_buffer);
  mem_free(a, devp);
}

namespace {

// ---- stdio ----
int stdio_at_end(encstream *d) { return feof(d->file); }
int stdio_has_error(encstream *d) { return ferror(d->file); }
int stdio_rewind(encstream *d) {
  rewind(d->file);
  return 0;
}
int stdio_flush(encstream *d) { return fflush(d->file); }
int stdio_close(memallocator *a, encstream **devp) {
  int status = 0;
  // A caller's FILE stays open; only a file opened here is closed.
  if ((*devp)->source_kind == IODEV_SRC_NAMED && fclose((*devp)->file) != 0) status = ZRVERR_FILE_IO;
  iodev_device_free(a, devp);
  return status;
}
int stdio_put_char(int c, encstream *d) { return fputc(c, d->file); }
int stdio_put_string(const char *text, encstream *d) { return fputs(text, d->file); }
uint64_t stdio_read(void *buffer, uint64_t n, encstream *d) { return fread(buffer, 1, n, d->file); }
uint64_t stdio_write(const void *buffer, uint64_t n, encstream *d) { return fwrite(buffer, 1, n, d->file); }

void install_stdio(encstream *d) {
  d->at_end = stdio_at_end;
  d->has_error = stdio_has_error;
  d->rewind = stdio_rewind;
  d->flush = stdio_flush;
  d->close = stdio_close;
  d->put_char = stdio_put_char;
  d->put_string = stdio_put_string;
  d->read = stdio_read;
  d->write = stdio_write;
}

// ---- memory ----
int memory_at_end(encstream *d) { return d->mem_pos >= d->mem_len ? 1 : 0; }
int memory_has_error(encstream *) { return 0; }
int memory_rewind(encstream *d) {
  d->mem_pos = 0;
  return 0;
}
int plain_close(memallocator *a, encstream **devp) {
  iodev_device_free(a, devp);
  return 0;
}
uint64_t memory_read(void *buffer, uint64_t n, encstream *d) {
  if (d->mem_pos >= d->mem_len) return 0;
  uint64_t take = d->mem_len - d->mem_pos;
  if (n < take) take = n;
  std::memcpy(buffer, d->mem + d->mem_pos, take);
  d->mem_pos += take;
  return take;
}

// ---- writer function ----
int writer_flush(encstream *) { return 0; }
int writer_put_string(const char *text, encstream *d) {
  d->writer(d->writer_handle, text);
  return 0;
}

// ---- forwarding to a public device ----
int fwd_at_end(encstream *d) { return d->pub->at_end ? d->pub->at_end(d->pub) : -1; }
int fwd_has_error(encstream *d) { return d->pub->has_error ? d->pub->has_error(d->pub) : 0; }
int fwd_rewind(encstream *d) { return d->pub->rewind ? d->pub->rewind(d->pub) : -1; }
int fwd_flush(encstream *d) { return d->pub->flush ? d->pub->flush(d->pub) : -1; }
int fwd_close(memallocator *a, encstream **devp) {
  iodevice *pub = (*devp)->pub;
  int status = pub->close ? pub->close(pub) : ZRVERR_FILE_IO;
  iodev_device_free(a, devp);
  return status;
}
int fwd_put_char(int c, encstream *d) { return d->pub->put_char ? d->pub->put_char(c, d->pub) : -1; }
int fwd_put_string(const char *text, encstream *d) {
  return d->pub->put_string ? d->pub->put_string(text, d->pub) : -1;
}
uint64_t fwd_read(void *buffer, uint64_t n, encstream *d) { return d->pub->read ? d->pub->read(buffer, n, d->pub) : 0; }
uint64_t fwd_write(const void *buffer, uint64_t n, encstream *d) {
  return d->pub->write ? d->pub->write(buffer, n, d->pub) : 0;
}

}  // namespace

int iodev_stdio_open_named(memallocator *a, const char *name, const char *mode, uint64_t capacity, encstream **out) {
  *out = nullptr;
  encstream *d = iodev_device_new(a, capacity);
  if (d == nullptr) return ZRVERR_NO_MEMORY;
  d->file = fopen(name, mode);
  if (d->file == nullptr) {
    iodev_device_free(a, &d);
    return mode[0] == 'r' ? ZRVERR_FILE_READ_OPEN : ZRVERR_FILE_WRITE_OPEN;
  }
  d->source_kind = IODEV_SRC_NAMED;
  install_stdio(d);
  *out = d;
  return 0;
}

int iodev_stdio_open_file(memallocator *a, FILE *file, uint64_t capacity, encstream **out) {
  *out = nullptr;
  encstream *d = iodev_device_new(a, capacity);
  if (d == nullptr) return ZRVERR_NO_MEMORY;
  d->file = file;
  d->source_kind = IODEV_SRC_FILE;
  install_stdio(d);
  *out = d;
  return 0;
}

int iodev_memory_open(memallocator *a, const void *buffer, uint64_t length, uint64_t capacity, encstream **out) {
  *out = nullptr;
  encstream *d = iodev_device_new(a, capacity);
  if (d == nullptr) return ZRVERR_NO_MEMORY;
  d->mem = static_cast<const unsigned char *>(buffer);
  d->mem_len = buffer ? length : 0;
  d->source_kind = IODEV_SRC_MEMORY;
  d->at_end = memory_at_end;
  d->has_error = memory_has_error;
  d->rewind = memory_rewind;
  d->close = plain_close;
  d->read = memory_read;
  *out = d;
  return 0;
}

int iodev_writer_open(memallocator *a, iodevwriterfn fn, void *handle, uint64_t capacity, encstream **out) {
  *out = nullptr;
  encstream *d = iodev_device_new(a, capacity);
  if (d == nullptr) return ZRVERR_NO_MEMORY;
  d->writer = fn;
  d->writer_handle = handle;
  d->source_kind = IODEV_SRC_WRITER;
  d->flush = writer_flush;
  d->close = plain_close;
  d->put_string = writer_put_string;
  *out = d;
  return 0;
}

int iodev_public_open(memallocator *a, iodevice *pub, uint64_t capacity, encstream **out, int) {
  *out = nullptr;
  if (pub == nullptr) return ZRVERR_NULL_POINTER;
  encstream *d = iodev_device_new(a, capacity);
  if (d == nullptr) return ZRVERR_NO_MEMORY;
  d->pub = pub;
  d->source_kind = IODEV_SRC_PUBLIC;
  d->at_end = fwd_at_end;
  d->has_error = fwd_has_error;
  d->rewind = fwd_rewind;
  d->flush = fwd_flush;
  d->close = fwd_close;
  d->put_char = fwd_put_char;
  d->put_string = fwd_put_string;
  d->read = fwd_read;
  d->write = fwd_write;
  *out = d;
  return 0;
}
