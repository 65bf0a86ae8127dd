// Streams of the file front ends: one way to open what they read and write.
#include "io/stream/envlink.h"
#include "io/stream/stream.h"

int iodev_open_reader(localenv *env, const char *name, const char *default_ext, bool memory, const void *buffer,
                      int64_t length, const char *encoding, encstream **out) {
  char file_encoding[IO_ENCODING_SIZE];
  if (encoding == nullptr) encoding = io_env_file_encoding(env, file_encoding);
  memallocator *a = io_env_allocator(env);
  if (memory) {
    static const char kEmpty[1] = {0};
    uint64_t n = (buffer != nullptr && length > 0) ? static_cast<uint64_t>(length) : 0;
    // The name of a memory image says how it is compressed, as a file's name does.
    int comp = fileio_compression_of_name(name, nullptr, nullptr);
    return iodev_stream_open(a, env, nullptr, buffer ? buffer : kEmpty, nullptr, nullptr, nullptr, nullptr, nullptr, n,
                             nullptr, encoding, comp != IODEV_COMP_NONE ? comp : IODEV_COMP_AUTO, out);
  }
  return iodev_stream_open(a, env, name, nullptr, nullptr, nullptr, nullptr, "rb", default_ext, 0, nullptr, encoding,
                           IODEV_COMP_AUTO, out);
}

int iodev_open_writer(localenv *env, const char *name, iodevice *device, const char *encoding, encstream **out) {
  char file_encoding[IO_ENCODING_SIZE];
  if (encoding == nullptr) encoding = io_env_file_encoding(env, file_encoding);
  memallocator *a = io_env_allocator(env);
  if (device != nullptr)
    return iodev_stream_open(a, env, nullptr, nullptr, nullptr, nullptr, device, "w", nullptr, 0, nullptr, encoding,
                             fileio_compression_of_name(name, nullptr, nullptr), out);
  return iodev_stream_open(a, env, name, nullptr, nullptr, nullptr, nullptr, "w", nullptr, 0, nullptr, encoding,
                           IODEV_COMP_AUTO, out);
}

int iodev_close_after(encstream **sp, int status) {
  int closed = iodev_stream_close(nullptr, sp);
  return status != 0 ? status : closed;
}
