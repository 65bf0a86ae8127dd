// Encoded streams: one record over every file, memory buffer, caller FILE, writer function and
// public I/O device that the library reads or writes. It converts between the file's encoding
// and UTF-8 (the only text encoding inside the library) and latches the first I/O error, so a
// writer may emit a whole file and test the outcome once, at close.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <cstdio>

// The converter is ICU's; its functions are declared in io/stream/convert.h, and the line reader
// taken inline where lines are read in io/stream/lineread.h, so that users of streams include
// neither ICU nor the SSE2 intrinsics.
struct UConverter;
struct localenv;
struct memallocator;
struct iodevice;
struct iodevcompress;

// Writer functions receive each text once, whole.
using iodevwriterfn = void (*)(void *handle, const char *text);

// Source kinds.
constexpr int IODEV_SRC_COMPRESSOR = 0;  // compressing writers over a public device
constexpr int IODEV_SRC_NAMED = 1;
constexpr int IODEV_SRC_FILE = 2;
constexpr int IODEV_SRC_MEMORY = 3;
constexpr int IODEV_SRC_WRITER = 4;
constexpr int IODEV_SRC_PUBLIC = 5;

// Compression kinds; IODEV_COMP_AUTO chooses by suffix when writing and by trial when reading.
constexpr int IODEV_COMP_NONE = 1;
constexpr int IODEV_COMP_GZIP = 2;
constexpr int IODEV_COMP_BZIP2 = 3;
constexpr int IODEV_COMP_AUTO = 4;

constexpr uint64_t IODEV_RAW_CHUNK = 4096;
constexpr uint64_t IODEV_CONVERTED_SIZE = 98304;
constexpr uint64_t IODEV_UTF16_UNITS = 8192;
constexpr uint64_t IODEV_NORM_UNITS = 24576;
constexpr uint64_t IODEV_READ_SMALL = 6144;    // caller FILE, memory, writer function
constexpr uint64_t IODEV_READ_LARGE = 1048576; // named file, public device

// Encoding name that asks for a raw stream (compared on its first 11 characters).
constexpr const char *IODEV_NO_ENCODING = "no_encoding";

struct encstream {
  // Device operations, in the same slot order as the public iodevice.
  int (*at_end)(encstream *dev);
  int (*has_error)(encstream *dev);
  int (*rewind)(encstream *dev);
  int (*flush)(encstream *dev);
  int (*close)(memallocator *a, encstream **devp);
  int (*put_char)(int c, encstream *dev);
  int (*put_string)(const char *text, encstream *dev);
  uint64_t (*read)(void *buffer, uint64_t n, encstream *dev);
  uint64_t (*write)(const void *buffer, uint64_t n, encstream *dev);
  int source_kind;
  int compression_kind;
  char *raw_chunk;        // undecoded input bytes / encoded output waiting to be written
  uint64_t raw_count;
  char *conv_cursor;      // next unread byte of the converted buffer
  uint64_t conv_count;    // UTF-8 bytes available at the cursor
  uint64_t conv_space;    // bytes from the cursor to the end of the converted buffer
  char *conv_buffer;
  UConverter *converter;  // null: raw bytes, no conversion either way
  int ascii_compatible;
  char16_t *utf16_buffer;  // ICU's UChar
  char16_t *norm_buffer;
  int latched;            // first error met (0 while none)
  char *read_buffer;
  uint64_t read_pos;
  uint64_t read_end;
  uint64_t read_capacity;
  // Device part: which fields are used depends on the kind.
  FILE *file;
  const unsigned char *mem;
  uint64_t mem_pos;
  uint64_t mem_len;
  iodevwriterfn writer;
  void *writer_handle;
  iodevice *pub;
  iodevcompress *comp;
  memallocator *alloc;  // the allocator of the open: close uses it when given none
  // Decoded UTF-16 units at the front of the UTF-16 buffer held back from normalisation: a
  // character that may still compose with what the next chunk brings.
  uint64_t held_units;
  // Line feeds found ahead in the converted text: bits of the 64 bytes at line_base not handed
  // out yet, valid while the cursor stands at line_next and no refill came between.
  const char *line_base;
  uint64_t line_bits;
  const char *line_next;
  // Malformed input sequences the converter replaced by U+FFFD so far.
  uint64_t repairs;
};

// ---- opening and closing ----
// Exactly one source: a name, memory with its length, a FILE, a writer function with its handle,
// or a public device. Mode ("r", "rb", "w") matters for a name and a public device only; the
// default extension only when reading a name. Encoding: the file-encoding name, "UTF-8", or
// "no_encoding". On a failed read of a name the open prints the "Could not open file" lines on
// the environment's error channel (when one is given) and answers -1423.
int iodev_stream_open(memallocator *a, localenv *env, const char *name, const void *memory, FILE *file,
                      iodevwriterfn writer, iodevice *pub, const char *mode, const char *default_ext,
                      uint64_t memory_length, void *writer_handle, const char *encoding, int compression,
                      encstream **out);
// Releases everything, clears *sp; the latched error, else the device's close result. A null
// allocator means the one the stream was opened with.
int iodev_stream_close(memallocator *a, encstream **sp);

// The streams of the file front ends, with the environment's allocator and, for a null encoding,
// the file-encoding parameter. Reading: a named file ("rb", the default extension tried too) or,
// with memory set, the buffer (a negative length counts as 0), compression by trial. Writing: the
// named file, or the public device when one is given, compressed as the name's suffix asks.
int iodev_open_reader(localenv *env, const char *name, const char *default_ext, bool memory, const void *buffer,
                      int64_t length, const char *encoding, encstream **out);
int iodev_open_writer(localenv *env, const char *name, iodevice *device, const char *encoding, encstream **out);
// Closes the stream after the work: the work's status when it failed, else the close status.
int iodev_close_after(encstream **sp, int status);

// ---- raw items and queries ----
uint64_t iodev_read_items(void *dest, uint64_t size, uint64_t count, encstream *s);
uint64_t iodev_write_items(const void *src, uint64_t size, uint64_t count, encstream *s);
int iodev_rewind(encstream *s);
int iodev_flush(encstream *s);
int iodev_at_end(encstream *s, int *flag);
int iodev_check_error(encstream *s, int *flag);
const char *iodev_encoding_name(encstream *s);
int iodev_set_encoding(encstream *s, const char *encoding);
int iodev_is_stdio_on(const encstream *s, const FILE *file);
int iodev_is_writer_fn(const encstream *s, iodevwriterfn writer, const void *handle);
// Stores status by the latch rule: the first error stays; a non-error gives way to an error.
void iodev_latch(encstream *s, int status);
// 3 for ".bz2", 2 for ".gz" or ".z", else 1 (case-insensitive; at least one character before).
int fileio_compression_of_name(const char *name, uint64_t *name_length, uint64_t *suffix_length);

// ---- text input (UTF-8 out) ----
// Up to and including the delimiter (-1: none), end of input, or size - 1 bytes; zero-ended.
int iodev_read_until(char *buffer, uint64_t size, uint64_t *length, encstream *s, int delimiter);
// One line, delimiter included, as iodev_read_until with '\n'; taken inline by the readers through
// io/stream/lineread.h.  This is every line read but the commonest, which that header handles.
int iodev_read_line_rest(char *buffer, uint64_t size, uint64_t *length, encstream *s);
// 1 when the line holds U+FFFD and the converter has replaced malformed input by it: the line had
// bytes that are not text in the stream's encoding. A reader warns with its line number.
int iodev_line_was_repaired(const encstream *s, const char *line, uint64_t length);
// Makes the stream's converter count the malformed sequences it replaces.
void iodev_count_repairs(encstream *s);
// The next character as a code point; -1 at end of input.
int iodev_get_char(encstream *s, int *codepoint);
// The scans behind text input, for tests: the length of the ASCII prefix of p[0, n), and of the
// prefix that UTF-8 decoding and NFC would hand back unchanged. wide 1 takes the AVX-512 code
// (only where the processor has it), 0 the portable one, -1 what the processor allows.
uint64_t iodev_ascii_prefix(const char *p, uint64_t n, int wide);
uint64_t iodev_stable_utf8_prefix(const char *p, uint64_t n, int wide);

// ---- text output (UTF-8 in) ----
int iodev_put_string(memallocator *a, const char *text, encstream *s);
int iodev_printf(memallocator *a, encstream *s, const char *format, ...) __attribute__((format(printf, 3, 4)));
int iodev_vprintf(memallocator *a, encstream *s, const char *format, va_list ap);
int iodev_put_char_repeat(encstream *s, int codepoint, int count);
// Formats with the number formatter's descriptor ([-][width][.precision] and one of e E f g G);
// the data-check parameter is the formatter's report flag (1650 for a non-finite value).
int iodev_write_number(localenv *env, encstream *s, const char *format, double value);
int iodev_write_number_plain(localenv *env, encstream *s, const char *format, double value);
