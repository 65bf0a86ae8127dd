// Public I/O devices: a caller's stdio stream, a file the device owns, or memory (a growing
// buffer to write into, or a caller's buffer to read from). Writers of the library reach them
// through an encoded stream that forwards to the device (stream.h).
#pragma once

#include <cstdint>
#include <cstdio>

#include "zorva.h"

// Kinds of a public device.
constexpr int IODEV_KIND_STREAM = 0;
constexpr int IODEV_KIND_FILE = 1;
constexpr int IODEV_KIND_MEMORY_WRITE = 2;
constexpr int IODEV_KIND_MEMORY_READ = 3;

// Mode bits of the open functions; exactly one must be set.
constexpr int IODEV_MODE_READ = ZRV_IODEVICE_READ;
constexpr int IODEV_MODE_WRITE = ZRV_IODEVICE_WRITE;

// The nine operations come first, in the same slot order as the encoded stream's device.
struct iodevice {
  int (*at_end)(iodevice *dev);
  int (*has_error)(iodevice *dev);
  int (*rewind)(iodevice *dev);
  int (*flush)(iodevice *dev);
  int (*close)(iodevice *dev);
  int (*put_char)(int c, iodevice *dev);
  int (*put_string)(const char *text, iodevice *dev);
  uint64_t (*read)(void *buffer, uint64_t n, iodevice *dev);
  uint64_t (*write)(const void *buffer, uint64_t n, iodevice *dev);
  void *file_or_data;   // kinds 0, 1: the FILE (null once closed); kind 3: the caller's buffer
  char *write_buffer;   // kind 2: the growing buffer (null until the first byte)
  uint64_t position;    // kind 2: bytes written; kind 3: read position
  uint64_t size;        // kind 2: capacity; kind 3: length of the caller's buffer
  int error;            // kind 2: 1001 after a failed growth
  int kind;
};

// Workers of the ZRVEiodevice functions. They take no environment: records come from the
// library's plain allocator.
int iodev_open_file(const char *name, int mode, iodevice **out);
int iodev_open_stream(FILE *stream, int mode, iodevice **out);
int iodev_open_memory(const void *buffer, uint64_t size, int mode, iodevice **out);
// Null and 0 for a null device.
const void *iodev_memory_data(const iodevice *dev);
uint64_t iodev_memory_length(const iodevice *dev);
// Always 0; runs the device's close, frees a write device's buffer and the record, clears *devp.
int iodev_close(iodevice **devp);

// Cores of ZRVfopen, ZRVfclose and ZRVfputs: the C library's functions, so that a stream handed
// to the library is opened, written and closed by one C runtime. Null arguments fail instead of
// crashing (null stream, EOF).
FILE *iodev_fopen(const char *name, const char *mode);
int iodev_fclose(FILE *stream);
int iodev_fputs(const char *text, FILE *stream);
