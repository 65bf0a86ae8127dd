// What the streams take from the environment, in one place: its allocator, the compressor chunk
// sizes, the file-encoding name and the error report of a file that cannot be opened.
#pragma once

struct localenv;
struct memallocator;

// The environment's allocator; the plain allocator without an environment.
memallocator *io_env_allocator(localenv *env);
// Chunk size of the gzip (which = 2) or bzip2 (which = 3) writer over a public device.
int io_env_chunk_size(localenv *env, int which);
// The file-encoding parameter's value ("ISO-8859-1" by default), in the caller's buffer.
constexpr int IO_ENCODING_SIZE = 512;
const char *io_env_file_encoding(localenv *env, char *buffer);
// The data-check parameter (0 to 2): the report flag of the number writer.
int io_env_datacheck(localenv *env);
// Prints the error line of code (1422 or 1423, whose text takes the name) on the error channel;
// 1 when it was printed.
int io_env_report_file(localenv *env, int code, const char *name);

// The parameters and the error channel sit above the streams, so their owner (the parameter
// module) installs these services when the library is loaded. Each is called with a non-null
// environment. Until then the defaults serve: 4096-byte chunks, no data check, "ISO-8859-1",
// no report.
struct iolinkops {
  int (*chunk_size)(localenv *env, int which);
  int (*datacheck)(localenv *env);
  void (*file_encoding)(localenv *env, char *buffer);  // leaves the buffer as it is when unset
  int (*report_file)(localenv *env, int code, const char *name);
};
// Returns true so that the owner can register from the initialiser of a file-scope constant.
bool io_env_register(const iolinkops *ops);
