// Public I/O devices over stdio streams, owned files and memory.
#include "io/stream/device.h"

#include <cstring>

#include "core/env/memory.h"

namespace {

memallocator *dev_allocator() { return mem_plain_allocator(); }

FILE *dev_file(iodevice *d) { return static_cast<FILE *>(d->file_or_data); }

// ---- stdio and file kinds ----
int file_at_end(iodevice *d) { return dev_file(d) ? feof(dev_file(d)) : 1; }
int file_has_error(iodevice *d) { return dev_file(d) ? ferror(dev_file(d)) : 1; }
int file_rewind(iodevice *d) {
  if (!dev_file(d)) return -1;
  rewind(dev_file(d));
  return 0;
}
int file_flush(iodevice *d) {
  if (!dev_file(d) || fflush(dev_file(d)) != 0) return -1;
  return 0;
}
int file_close(iodevice *d) {
  FILE *f = dev_file(d);
  d->file_or_data = nullptr;
  if (!f) return -1;
  // A caller's stream stays open: it belongs to the caller.
  if (d->kind == IODEV_KIND_FILE && fclose(f) != 0) return -1;
  return 0;
}
int file_put_char(int c, iodevice *d) { return (dev_file(d) && fputc(c, dev_file(d)) != EOF) ? 1 : 0; }
int file_put_string(const char *text, iodevice *d) { return dev_file(d) ? fputs(text, dev_file(d)) : -1; }
uint64_t file_read(void *buffer, uint64_t n, iodevice *d) { return dev_file(d) ? fread(buffer, 1, n, dev_file(d)) : 0; }
uint64_t file_write(const void *buffer, uint64_t n, iodevice *d) {
  return dev_file(d) ? fwrite(buffer, 1, n, dev_file(d)) : 0;
}

// ---- memory kinds ----
int mem_at_end(iodevice *d) { return (d->kind == IODEV_KIND_MEMORY_READ && d->position >= d->size) ? 1 : 0; }
int mem_has_error(iodevice *d) { return d->error != 0 ? 1 : 0; }
int mem_rewind(iodevice *d) {
  d->position = 0;
  d->error = 0;
  return 0;
}
int mem_flush_close(iodevice *d) { return d->error != 0 ? -1 : 0; }
uint64_t mem_read(void *buffer, uint64_t n, iodevice *d) {
  if (d->error != 0 || d->position >= d->size) return 0;
  uint64_t take = d->size - d->position;
  if (n < take) take = n;
  std::memcpy(buffer, static_cast<const char *>(d->file_or_data) + d->position, take);
  d->position += take;
  return take;
}
// Appends n bytes, growing the buffer as needed; false (error 1001 kept) when it cannot grow.
bool mem_append(iodevice *d, const void *bytes, uint64_t n) {
  if (d->error != 0) return false;
  if (n > UINT64_MAX - d->position) {
    d->error = ZRVERR_NO_MEMORY;
    return false;
  }
  uint64_t need = d->position + n;
  if (need > d->size) {
    uint64_t cap = need < 1024 ? 1024 : (d->size > need / 2 ? d->size * 2 : need);
    if (cap < need) cap = need;
    void *grown = d->write_buffer == nullptr ? mem_alloc(dev_allocator(), cap)
                                             : mem_realloc(dev_allocator(), d->write_buffer, cap);
    if (grown == nullptr) {
      d->error = ZRVERR_NO_MEMORY;
      return false;
    }
    d->write_buffer = static_cast<char *>(grown);
    d->size = cap;
  }
  if (n > 0) std::memcpy(d->write_buffer + d->position, bytes, n);
  d->position = need;
  return true;
}
int mem_put_char(int c, iodevice *d) {
  unsigned char b = static_cast<unsigned char>(c);
  return mem_append(d, &b, 1) ? 0 : -1;
}
int mem_put_string(const char *text, iodevice *d) { return mem_append(d, text, std::strlen(text)) ? 1 : -1; }
uint64_t mem_write(const void *buffer, uint64_t n, iodevice *d) { return mem_append(d, buffer, n) ? n : 0; }

bool mode_ok(int mode) { return mode == IODEV_MODE_READ || mode == IODEV_MODE_WRITE; }

iodevice *new_device(int kind) {
  auto *d = static_cast<iodevice *>(mem_calloc(dev_allocator(), 1, sizeof(iodevice)));
  if (d) d->kind = kind;
  return d;
}

void install_file_ops(iodevice *d, int mode) {
  d->at_end = file_at_end;
  d->has_error = file_has_error;
  d->rewind = file_rewind;
  d->flush = file_flush;
  d->close = file_close;
  if (mode == IODEV_MODE_READ) {
    d->read = file_read;
  } else {
    d->put_char = file_put_char;
    d->put_string = file_put_string;
    d->write = file_write;
  }
}

}  // namespace

int iodev_open_file(const char *name, int mode, iodevice **out) {
  if (name == nullptr || out == nullptr || !mode_ok(mode)) return ZRVERR_BAD_ARGUMENT;
  *out = nullptr;
  FILE *f = fopen(name, mode == IODEV_MODE_READ ? "r" : "w");
  if (f == nullptr) return mode == IODEV_MODE_READ ? ZRVERR_FILE_READ_OPEN : ZRVERR_FILE_WRITE_OPEN;
  iodevice *d = new_device(IODEV_KIND_FILE);
  if (d == nullptr) {
    fclose(f);
    return ZRVERR_NO_MEMORY;
  }
  d->file_or_data = f;
  install_file_ops(d, mode);
  *out = d;
  return 0;
}

int iodev_open_stream(FILE *stream, int mode, iodevice **out) {
  if (stream == nullptr || out == nullptr || !mode_ok(mode)) return ZRVERR_BAD_ARGUMENT;
  *out = nullptr;
  iodevice *d = new_device(IODEV_KIND_STREAM);
  if (d == nullptr) return ZRVERR_NO_MEMORY;
  d->file_or_data = stream;
  install_file_ops(d, mode);
  *out = d;
  return 0;
}

int iodev_open_memory(const void *buffer, uint64_t size, int mode, iodevice **out) {
  if (out == nullptr || !mode_ok(mode)) return ZRVERR_BAD_ARGUMENT;
  if (mode == IODEV_MODE_READ && buffer == nullptr && size > 0) return ZRVERR_BAD_ARGUMENT;
  *out = nullptr;
  iodevice *d = new_device(mode == IODEV_MODE_READ ? IODEV_KIND_MEMORY_READ : IODEV_KIND_MEMORY_WRITE);
  if (d == nullptr) return ZRVERR_NO_MEMORY;
  d->at_end = mem_at_end;
  d->has_error = mem_has_error;
  d->rewind = mem_rewind;
  d->flush = mem_flush_close;
  d->close = mem_flush_close;
  if (mode == IODEV_MODE_READ) {
    d->file_or_data = const_cast<void *>(buffer);
    d->size = size;
    d->read = mem_read;
  } else {
    d->put_char = mem_put_char;
    d->put_string = mem_put_string;
    d->write = mem_write;
  }
  *out = d;
  return 0;
}

const void *iodev_memory_data(const iodevice *dev) {
  if (dev == nullptr) return nullptr;
  if (dev->kind == IODEV_KIND_MEMORY_READ) return dev->file_or_data;
  if (dev->kind == IODEV_KIND_MEMORY_WRITE) return dev->write_buffer;
  return nullptr;
}

uint64_t iodev_memory_length(const iodevice *dev) {
  if (dev == nullptr) return 0;
  if (dev->kind == IODEV_KIND_MEMORY_READ) return dev->size;
  if (dev->kind == IODEV_KIND_MEMORY_WRITE) return dev->position;
  return 0;
}

int iodev_close(iodevice **devp) {
  if (devp == nullptr || *devp == nullptr) return 0;
  iodevice *d = *devp;
  if (d->close) d->close(d);
  if (d->kind == IODEV_KIND_MEMORY_WRITE) mem_free(dev_allocator(), &d->write_buffer);
  mem_free(dev_allocator(), &d);
  *devp = nullptr;
  return 0;
}

FILE *iodev_fopen(const char *name, const char *mode) {
  if (name == nullptr || mode == nullptr) return nullptr;
  return fopen(name, mode);
}

int iodev_fclose(FILE *stream) { return stream ? fclose(stream) : EOF; }

int iodev_fputs(const char *text, FILE *stream) { return (text && stream) ? fputs(text, stream) : EOF; }
