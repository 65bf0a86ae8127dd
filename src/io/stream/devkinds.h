// Openers of the device kinds behind an encoded stream. On failure *out is null and nothing
// stays allocated. Used by the stream open; tests reach them to exercise one kind alone.
#pragma once

#include <cstdint>
#include <cstdio>

#include "io/stream/stream.h"

// Plain kinds.
int iodev_stdio_open_named(memallocator *a, const char *name, const char *mode, uint64_t capacity, encstream **out);
int iodev_stdio_open_file(memallocator *a, FILE *file, uint64_t capacity, encstream **out);
int iodev_memory_open(memallocator *a, const void *buffer, uint64_t length, uint64_t capacity, encstream **out);
int iodev_writer_open(memallocator *a, iodevwriterfn fn, void *handle, uint64_t capacity, encstream **out);
int iodev_public_open(memallocator *a, iodevice *pub, uint64_t capacity, encstream **out, int write_flag);

// Compressed kinds.
int iodev_gzip_open_named(memallocator *a, const char *name, const char *mode, uint64_t capacity, encstream **out);
int iodev_bzip2_open_named(memallocator *a, const char *name, const char *mode, uint64_t capacity, encstream **out);
int iodev_inflate_open_memory(memallocator *a, const void *buffer, uint64_t length, uint64_t capacity,
                              encstream **out);
// The same when the compression is being guessed: headerless deflate data must prove themselves.
int iodev_inflate_open_memory_trial(memallocator *a, const void *buffer, uint64_t length, uint64_t capacity,
                                    encstream **out, int by_trial);
int iodev_bzip2_open_memory(memallocator *a, const void *buffer, uint64_t length, uint64_t capacity,
                            encstream **out);
int iodev_deflate_open_public(memallocator *a, iodevice *pub, uint64_t capacity, encstream **out, int chunk_size,
                              int write_flag);
int iodev_bzip2_open_public(memallocator *a, iodevice *pub, uint64_t capacity, encstream **out, int chunk_size,
                            int write_flag);

// Shared by the openers: a zeroed record with its read buffer (null on allocation failure),
// and its release.
encstream *iodev_device_new(memallocator *a, uint64_t capacity);
void iodev_device_free(memallocator *a, encstream **devp);
