// Text services that touch devices and the file system: whole lines and temporary directories.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "core/env/env.h"
#include "core/text/chan.h"
#include "core/text/text.h"
#include "io/stream/stream.h"
#include "io/stream/lineread.h"

namespace {
constexpr uint64_t LINE_CHUNK = 8192;
}

int text_read_line(localenv *env, encstream *device, char **buffer, uint64_t *capacity, uint64_t *length) {
  if (buffer == nullptr || capacity == nullptr || length == nullptr) return ZRVERR_NULL_POINTER;
  char *buf = *buffer;
  uint64_t cap = buf != nullptr ? *capacity : 0;
  uint64_t len = 0;
  char chunk[LINE_CHUNK + 1];
  int status = 0;
  for (;;) {
    uint64_t n = 0;
    status = iodev_read_line(chunk, sizeof chunk, &n, device);
    if (status != 0) break;
    // Room for the text so far, this chunk and the NUL, grown by half again when short.
    uint64_t needed = len + n;
    if (needed < len || needed + 1 < needed) {
      status = ZRVERR_32BIT_OVERFLOW;
      break;
    }
    ++needed;
    if (buf == nullptr || needed > cap) {
      uint64_t grown = needed + needed / 2;
      if (grown < needed) grown = needed;
      char *nb = static_cast<char *>(buf == nullptr ? mem_env_alloc(env, grown) : mem_env_realloc(env, buf, grown));
      if (nb == nullptr) {
        status = ZRVERR_NO_MEMORY;
        break;
      }
      buf = nb;
      cap = grown;
    }
    std::memcpy(buf + len, chunk, n);
    len += n;
    buf[len] = '\0';
    if (n == 0 || chunk[n - 1] == '\n') break;
  }
  *buffer = buf;
  *capacity = cap;
  *length = len;
  return status;
}

int env_make_temp_dir(localenv *env, const char *dir, const char *prefix, uint64_t size, char *path) {
  if (dir == nullptr || prefix == nullptr || path == nullptr) return ZRVERR_NULL_POINTER;
  const uint64_t need = uint64_t(std::strlen(dir)) + 1 + std::strlen(prefix) + 6;
  if (size <= need) return ZRVERR_FILE_WRITE_OPEN;
  // mkdtemp makes the unique name and the directory (mode 0700) in one step, so no other process
  // can take the name in between.
  for (int tries = 0; tries < 1000; ++tries) {
    std::snprintf(path, size, "%s/%sXXXXXX", dir, prefix);
    if (mkdtemp(path) != nullptr) return 0;
    if (errno != EEXIST) break;
  }
  std::snprintf(path, size, "%s/%sXXXXXX", dir, prefix);
  if (env != nullptr) {
    tickdummyguard quiet(env->ticks);
    chan_printf(env, env->channels[CHAN_ERROR], err_format(env, ZRVERR_FILE_WRITE_OPEN), path);
  }
  path[0] = '\0';
  return -ZRVERR_FILE_WRITE_OPEN;
}

int env_remove_dir(const char *path) { return path != nullptr ? rmdir(path) : 0; }
int env_remove_file(const char *path) { return path != nullptr ? unlink(path) : -1; }
int env_protect_file(const char *path) { return path != nullptr ? chmod(path, S_IRUSR | S_IWUSR) : -1; }
