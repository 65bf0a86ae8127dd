// Encoded streams: opening over every source, closing, the error latch, raw items and queries.
#include "io/stream/stream.h"

#include <cstring>

#include "core/env/memory.h"
#include "io/stream/device.h"
#include "io/stream/devkinds.h"
#include "io/stream/envlink.h"
#include "zorva.h"
#include "io/stream/convert.h"

namespace {

bool is_error(int status) { return status >= 1000 || status <= -1000; }

bool ends_with_ci(const char *name, size_t n, const char *suffix) {
  size_t k = std::strlen(suffix);
  if (n < k) return false;
  const char *p = name + n - k;
  for (size_t i = 0; i < k; ++i) {
    char c = p[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != suffix[i]) return false;
  }
  return true;
}

bool is_no_encoding(const char *encoding) {
  return encoding != nullptr && std::strncmp(encoding, IODEV_NO_ENCODING, 11) == 0;
}

// One attempt of reading a named file by the compression kind.
int open_named_read(memallocator *a, const char *name, const char *mode, int compression, encstream **dev) {
  switch (compression) {
    case IODEV_COMP_NONE:
      return iodev_stdio_open_named(a, name, mode, IODEV_READ_LARGE, dev);
    case IODEV_COMP_GZIP:
      return iodev_gzip_open_named(a, name, mode, IODEV_READ_LARGE, dev);
    case IODEV_COMP_BZIP2:
      return iodev_bzip2_open_named(a, name, mode, IODEV_READ_LARGE, dev);
    default: {
      // A name that says how the file is compressed is held to it: a damaged file of that kind
      // is not taken for plain text by a later trial.
      int by_name = fileio_compression_of_name(name, nullptr, nullptr);
      if (by_name != IODEV_COMP_NONE) return open_named_read(a, name, mode, by_name, dev);
      // Memory running out ends the trial: a later kind must not hide it.
      int status = iodev_bzip2_open_named(a, name, mode, IODEV_READ_LARGE, dev);
      if (*dev == nullptr && status != ZRVERR_NO_MEMORY)
        status = iodev_gzip_open_named(a, name, mode, IODEV_READ_LARGE, dev);
      if (*dev == nullptr && status != ZRVERR_NO_MEMORY)
        status = iodev_stdio_open_named(a, name, mode, IODEV_READ_LARGE, dev);
      return status;
    }
  }
}

int open_named(memallocator *a, localenv *env, const char *name, const char *mode, const char *default_ext,
               int compression, encstream **dev) {
  if (name == nullptr || name[0] == '\0') return ZRVERR_NO_FILENAME;
  if (mode[0] != 'r') {
    if (compression == IODEV_COMP_AUTO) compression = fileio_compression_of_name(name, nullptr, nullptr);
    switch (compression) {
      case IODEV_COMP_GZIP:
        return iodev_gzip_open_named(a, name, mode, IODEV_READ_LARGE, dev);
      case IODEV_COMP_BZIP2:
        return iodev_bzip2_open_named(a, name, mode, IODEV_READ_LARGE, dev);
      default:
        return iodev_stdio_open_named(a, name, mode, IODEV_READ_LARGE, dev);
    }
  }
  int status = open_named_read(a, name, mode, compression, dev);
  if (status != ZRVERR_FILE_READ_OPEN) return status;
  char *extended = nullptr;
  size_t n = std::strlen(name);
  if (default_ext != nullptr && default_ext[0] != '\0') {
    size_t k = std::strlen(default_ext);
    bool has_ext = n >= k && std::strcmp(name + n - k, default_ext) == 0;
    if (!has_ext) {
      extended = static_cast<char *>(mem_alloc(a, n + k + 1));
      if (extended == nullptr) return ZRVERR_NO_MEMORY;
      std::memcpy(extended, name, n);
      std::memcpy(extended + n, default_ext, k + 1);
      status = open_named_read(a, extended, mode, compression, dev);
    }
  }
  if (status == ZRVERR_FILE_READ_OPEN && env != nullptr) {
    int printed = io_env_report_file(env, ZRVERR_FILE_READ_OPEN, name);
    if (extended) io_env_report_file(env, ZRVERR_FILE_READ_OPEN, extended);
    if (printed) status = -ZRVERR_FILE_READ_OPEN;
  }
  mem_free(a, &extended);
  return status;
}

int open_public(memallocator *a, localenv *env, iodevice *pub, const char *mode, int compression, encstream **dev) {
  int write_flag = (mode != nullptr && mode[0] == 'w') ? 1 : 0;
  switch (compression) {
    case IODEV_COMP_GZIP:
      return iodev_deflate_open_public(a, pub, IODEV_READ_LARGE, dev, io_env_chunk_size(env, 2), write_flag);
    case IODEV_COMP_BZIP2:
      return iodev_bzip2_open_public(a, pub, IODEV_READ_LARGE, dev, io_env_chunk_size(env, 3), write_flag);
    case IODEV_COMP_AUTO: {
      int status = iodev_bzip2_open_public(a, pub, IODEV_READ_LARGE, dev, io_env_chunk_size(env, 3), write_flag);
      if (*dev != nullptr || status == ZRVERR_NO_MEMORY) return status;
      if (pub->rewind == nullptr || pub->rewind(pub) != 0) return ZRVERR_FILE_IO;
      status = iodev_deflate_open_public(a, pub, IODEV_READ_LARGE, dev, io_env_chunk_size(env, 2), write_flag);
      if (*dev != nullptr || status == ZRVERR_NO_MEMORY) return status;
      if (pub->rewind(pub) != 0) return ZRVERR_FILE_IO;
      return iodev_public_open(a, pub, IODEV_READ_LARGE, dev, write_flag);
    }
    default:
      return iodev_public_open(a, pub, IODEV_READ_LARGE, dev, write_flag);
  }
}

int open_memory(memallocator *a, const void *memory, uint64_t length, int compression, encstream **dev) {
  int status = 0;
  switch (compression) {
    case IODEV_COMP_NONE:
      return iodev_memory_open(a, memory, length, IODEV_READ_SMALL, dev);
    case IODEV_COMP_GZIP:
      return iodev_inflate_open_memory(a, memory, length, IODEV_READ_SMALL, dev);
    case IODEV_COMP_BZIP2:
      return iodev_bzip2_open_memory(a, memory, length, IODEV_READ_SMALL, dev);
    default:
      status = iodev_bzip2_open_memory(a, memory, length, IODEV_READ_SMALL, dev);
      if (*dev == nullptr && status != ZRVERR_NO_MEMORY)
        status = iodev_inflate_open_memory_trial(a, memory, length, IODEV_READ_SMALL, dev, 1);
      if (*dev == nullptr && status != ZRVERR_NO_MEMORY)
        status = iodev_memory_open(a, memory, length, IODEV_READ_SMALL, dev);
      return status;
  }
}

}  // namespace

void iodev_latch(encstream *s, int status) {
  if (s == nullptr || status == 0) return;
  if (s->latched == 0 || (!is_error(s->latched) && is_error(status))) s->latched = status;
}

int fileio_compression_of_name(const char *name, uint64_t *name_length, uint64_t *suffix_length) {
  size_t n = name ? std::strlen(name) : 0;
  if (name_length) *name_length = n;
  int kind = IODEV_COMP_NONE;
  uint64_t suffix = 0;
  if (name != nullptr) {
    if (n > 4 && ends_with_ci(name, n, ".bz2")) {
      kind = IODEV_COMP_BZIP2;
      suffix = 4;
    } else if (n >= 4 && ends_with_ci(name, n, ".gz")) {
      kind = IODEV_COMP_GZIP;
      suffix = 3;
    } else if (n >= 3 && ends_with_ci(name, n, ".z")) {
      kind = IODEV_COMP_GZIP;
      suffix = 2;
    }
  }
  if (suffix_length) *suffix_length = suffix;
  return kind;
}

int iodev_stream_open(memallocator *a, localenv *env, const char *name, const void *memory, FILE *file,
                      iodevwriterfn writer, iodevice *pub, const char *mode, const char *default_ext,
                      uint64_t memory_length, void *writer_handle, const char *encoding, int compression,
                      encstream **out) {
  if (out == nullptr) return ZRVERR_NULL_POINTER;
  *out = nullptr;
  UConverter *conv = nullptr;
  int ascii = 0;
  if (!is_no_encoding(encoding)) {
    UErrorCode err = U_ZERO_ERROR;
    conv = fileio_open_converter(encoding, &err);
    if (conv == nullptr) return ZRVERR_ENCODING_CONVERSION;
    ascii = fileio_converter_is_ascii_compatible(conv);
  }
  if (a == nullptr) a = io_env_allocator(env);
  encstream *dev = nullptr;
  int status;
  if (file != nullptr) {
    status = iodev_stdio_open_file(a, file, IODEV_READ_SMALL, &dev);
  } else if (memory != nullptr) {
    status = open_memory(a, memory, memory_length, compression, &dev);
  } else if (writer != nullptr) {
    status = iodev_writer_open(a, writer, writer_handle, IODEV_READ_SMALL, &dev);
  } else if (pub != nullptr) {
    status = open_public(a, env, pub, mode, compression, &dev);
  } else if (name != nullptr || mode != nullptr) {
    status = mode != nullptr ? open_named(a, env, name, mode, default_ext, compression, &dev) : ZRVERR_BAD_ARGUMENT;
  } else {
    status = ZRVERR_BAD_ARGUMENT;
  }
  if (dev == nullptr) {
    fileio_close_converter(conv);
    return status != 0 ? status : ZRVERR_BAD_ARGUMENT;
  }
  dev->alloc = a;
  dev->converter = conv;
  dev->ascii_compatible = ascii;
  iodev_count_repairs(dev);
  dev->utf16_buffer = static_cast<UChar *>(mem_alloc(a, IODEV_UTF16_UNITS * sizeof(UChar)));
  dev->norm_buffer = dev->utf16_buffer ? static_cast<UChar *>(mem_alloc(a, IODEV_NORM_UNITS * sizeof(UChar))) : nullptr;
  dev->raw_chunk = dev->norm_buffer ? static_cast<char *>(mem_alloc(a, IODEV_RAW_CHUNK)) : nullptr;
  dev->conv_buffer = dev->raw_chunk ? static_cast<char *>(mem_alloc(a, IODEV_CONVERTED_SIZE)) : nullptr;
  if (dev->conv_buffer == nullptr) {
    dev->converter = nullptr;
    mem_free(a, &dev->utf16_buffer);
    mem_free(a, &dev->norm_buffer);
    mem_free(a, &dev->raw_chunk);
    fileio_close_converter(conv);
    dev->close(a, &dev);
    return ZRVERR_NO_MEMORY;
  }
  dev->conv_space = IODEV_CONVERTED_SIZE;
  dev->conv_cursor = dev->conv_buffer;
  *out = dev;
  return 0;
}

int iodev_stream_close(memallocator *a, encstream **sp) {
  if (sp == nullptr || *sp == nullptr) return 0;
  encstream *s = *sp;
  *sp = nullptr;
  if (a == nullptr) a = s->alloc ? s->alloc : io_env_allocator(nullptr);
  mem_free(a, &s->raw_chunk);
  mem_free(a, &s->conv_buffer);
  fileio_close_converter(s->converter);
  s->converter = nullptr;
  mem_free(a, &s->utf16_buffer);
  mem_free(a, &s->norm_buffer);
  int latched = is_error(s->latched) ? s->latched : 0;
  // The device's close frees the record (and its read buffer) and clears the pointer.
  int closed = s->close ? s->close(a, &s) : 0;
  if (s != nullptr) iodev_device_free(a, &s);
  if (latched != 0) return latched < 0 ? -latched : latched;
  return closed;
}

uint64_t iodev_read_items(void *dest, uint64_t size, uint64_t count, encstream *s) {
  if (s == nullptr || size == 0 || count == 0) return 0;
  if (s->has_error == nullptr || s->has_error(s)) {
    iodev_latch(s, ZRVERR_FILE_IO);
    return 0;
  }
  if (count > UINT64_MAX / size) count = UINT64_MAX / size;
  uint64_t total = size * count;
  uint64_t copied = 0;
  char *out = static_cast<char *>(dest);
  while (copied < total) {
    uint64_t held = s->read_end - s->read_pos;
    uint64_t want = total - copied;
    if (held >= want) {
      std::memcpy(out + copied, s->read_buffer + s->read_pos, want);
      s->read_pos += want;
      copied += want;
      break;
    }
    // Hand out the whole items the buffer holds; keep the partial one at the buffer's front.
    uint64_t whole = held - held % size;
    std::memcpy(out + copied, s->read_buffer + s->read_pos, whole);
    copied += whole;
    uint64_t keep = held - whole;
    std::memmove(s->read_buffer, s->read_buffer + s->read_pos + whole, keep);
    uint64_t got = s->read ? s->read(s->read_buffer + keep, s->read_capacity - keep, s) : 0;
    if (s->has_error == nullptr || s->has_error(s)) {
      iodev_latch(s, ZRVERR_FILE_IO);
      s->read_pos = s->read_end = 0;
      return 0;
    }
    s->read_end = keep + got;
    s->read_pos = 0;
    if (got == 0) break;
  }
  return copied / size;
}

uint64_t iodev_write_items(const void *src, uint64_t size, uint64_t count, encstream *s) {
  if (s == nullptr || size == 0 || count == 0) return 0;
  // A read-only device takes nothing; the short count tells the caller.
  if (s->write == nullptr) {
    iodev_latch(s, ZRVERR_FILE_IO);
    return 0;
  }
  if (count > UINT64_MAX / size) return 0;
  return s->write(src, size * count, s) / size;
}

int iodev_rewind(encstream *s) {
  if (s->rewind == nullptr) {
    iodev_latch(s, ZRVERR_FILE_IO);
    return ZRVERR_FILE_IO;
  }
  if (s->rewind(s) != 0) return ZRVERR_FILE_IO;
  s->read_pos = s->read_end = 0;
  s->raw_count = 0;
  s->held_units = 0;
  s->line_next = nullptr;
  s->conv_count = 0;
  s->conv_cursor = s->conv_buffer;
  s->conv_space = IODEV_CONVERTED_SIZE;
  if (s->converter) ucnv_reset(s->converter);
  return 0;
}

int iodev_flush(encstream *s) {
  if (s->flush == nullptr || s->flush(s) != 0) {
    iodev_latch(s, ZRVERR_FILE_IO);
    return ZRVERR_FILE_IO;
  }
  return 0;
}

int iodev_at_end(encstream *s, int *flag) {
  if (s->at_end == nullptr) {
    *flag = 1;
    iodev_latch(s, ZRVERR_FILE_IO);
    return ZRVERR_FILE_IO;
  }
  if (s->read_pos < s->read_end || s->raw_count > 0 || s->conv_count > 0 || s->held_units > 0)
    *flag = 0;
  else
    *flag = s->at_end(s) != 0 ? 1 : 0;
  return 0;
}

int iodev_check_error(encstream *s, int *flag) {
  *flag = s->has_error ? (s->has_error(s) != 0 ? 1 : 0) : 1;
  if (*flag) {
    iodev_latch(s, ZRVERR_FILE_IO);
    return ZRVERR_FILE_IO;
  }
  return 0;
}

const char *iodev_encoding_name(encstream *s) {
  if (s == nullptr || s->converter == nullptr) return nullptr;
  UErrorCode err = U_ZERO_ERROR;
  const char *name = ucnv_getName(s->converter, &err);
  return U_SUCCESS(err) ? name : nullptr;
}

int iodev_set_encoding(encstream *s, const char *encoding) {
  if (s == nullptr || encoding == nullptr || s->converter != nullptr) return ZRVERR_BAD_ARGUMENT;
  if (is_no_encoding(encoding)) return 0;
  uint64_t pending = s->raw_count + s->conv_count;
  uint64_t unread = s->read_end - s->read_pos;
  // Text handed out straight from the read buffer is still there: step back over it.
  if (s->conv_count > 0 && s->conv_cursor >= s->read_buffer && s->conv_cursor < s->read_buffer + s->read_capacity) {
    s->read_pos = static_cast<uint64_t>(s->conv_cursor - s->read_buffer);
    s->conv_count = 0;
    pending = s->raw_count;
    unread = s->read_end - s->read_pos;
  }
  if (unread + pending > s->read_capacity) return ZRVERR_BAD_ARGUMENT;
  if (pending > 0) {
    std::memmove(s->read_buffer + pending, s->read_buffer + s->read_pos, unread);
    std::memcpy(s->read_buffer, s->conv_cursor, s->conv_count);
    std::memcpy(s->read_buffer + s->conv_count, s->raw_chunk, s->raw_count);
  } else if (s->read_pos > 0) {
    std::memmove(s->read_buffer, s->read_buffer + s->read_pos, unread);
  }
  s->read_end = unread + pending;
  s->read_pos = 0;
  s->line_next = nullptr;
  s->raw_count = 0;
  s->conv_count = 0;
  s->conv_cursor = s->conv_buffer;
  s->conv_space = IODEV_CONVERTED_SIZE;
  UErrorCode err = U_ZERO_ERROR;
  UConverter *conv = fileio_open_converter(encoding, &err);
  if (conv == nullptr) return ZRVERR_ENCODING_CONVERSION;
  s->converter = conv;
  s->ascii_compatible = fileio_converter_is_ascii_compatible(conv);
  iodev_count_repairs(s);
  return 0;
}

int iodev_is_stdio_on(const encstream *s, const FILE *file) {
  return s != nullptr && s->compression_kind == IODEV_COMP_NONE &&
         (s->source_kind == IODEV_SRC_NAMED || s->source_kind == IODEV_SRC_FILE) && s->file == file;
}

int iodev_is_writer_fn(const encstream *s, iodevwriterfn writer, const void *handle) {
  return s != nullptr && s->source_kind == IODEV_SRC_WRITER && s->writer == writer && s->writer_handle == handle;
}
