// Message channels: destinations, formatting with UTF-8 repair, delivery, log files.
#include "core/text/chan.h"

#include <cstring>

#include "core/env/env.h"
#include "io/stream/stream.h"
#include "zorva.h"

namespace {

memallocator *chan_allocator(localenv *env) { return env != nullptr ? env->alloc : mem_plain_allocator(); }
// Destinations live in the memory of the channel's own environment, whoever adds or removes them.
memallocator *dest_allocator(localenv *env, const msgchannel *channel) {
  return chan_allocator(channel->env != nullptr ? channel->env : env);
}

// Offset of the mutex behind a destination record in its block.
constexpr size_t DEST_MUTEX_OFFSET = (sizeof(msgdest) + 15) & ~size_t(15);

class destlock {
 public:
  explicit destlock(pthread_mutex_t *m) : m_(m) {
    if (m_) pthread_mutex_lock(m_);
  }
  ~destlock() {
    if (m_) pthread_mutex_unlock(m_);
  }
  destlock(const destlock &) = delete;
  destlock &operator=(const destlock &) = delete;

 private:
  pthread_mutex_t *m_;
};

// Builds a destination and links it at the head (newest first); 0, 1001 or 1234.
int dest_create(localenv *env, msgchannel *channel, msgdest **out) {
  *out = nullptr;
  uint64_t total = 0;
  mem_size_add1(&total, sizeof(msgdest), 1);
  if (!mem_size_add1(&total, sizeof(pthread_mutex_t), 1)) return ZRVERR_NO_MEMORY;
  unsigned char *block = static_cast<unsigned char *>(mem_alloc(dest_allocator(env, channel), total));
  if (block == nullptr) return ZRVERR_NO_MEMORY;
  msgdest *d = reinterpret_cast<msgdest *>(block);
  std::memset(d, 0, sizeof *d);
  d->mutex = reinterpret_cast<pthread_mutex_t *>(block + DEST_MUTEX_OFFSET);
  if (pthread_mutex_init(d->mutex, nullptr) != 0) {
    mem_free_block(dest_allocator(env, channel), block);
    return ZRVERR_THREAD_FAILED;
  }
  d->channel = channel;
  d->flags = MSGDEST_ALLOCATED;
  d->next = channel->head;
  channel->head = d;
  *out = d;
  return 0;
}

// Unlinks a destination, closes its device when owned and frees it when allocated (else clears
// it). Returns the status of closing the device.
int dest_remove(localenv *env, msgchannel *channel, msgdest *d) {
  for (msgdest **pp = &channel->head; *pp != nullptr; pp = &(*pp)->next) {
    if (*pp == d) {
      *pp = d->next;
      break;
    }
  }
  int status = 0;
  if ((d->flags & MSGDEST_OWNS_DEVICE) && d->device != nullptr)
    status = iodev_stream_close(dest_allocator(env, channel), &d->device);
  if (d->flags & MSGDEST_ALLOCATED) {
    pthread_mutex_destroy(d->mutex);
    mem_free_block(dest_allocator(env, channel), d);
  } else {
    pthread_mutex_t *m = d->mutex;
    std::memset(d, 0, sizeof *d);
    // The embedded standard-output destination keeps its link to the environment mutex.
    if (d == &channel->stdout_dest) {
      d->mutex = m;
      d->channel = channel;
    }
  }
  return status;
}

int dest_flush(msgdest *d) {
  destlock lock(d->mutex);
  return d->device != nullptr ? iodev_flush(d->device) : 0;
}

// Removes every destination; the first non-zero flush status.
int remove_all(localenv *env, msgchannel *channel) {
  int first = 0;
  while (channel->head != nullptr) {
    msgdest *d = channel->head;
    int st = dest_flush(d);
    if (first == 0) first = st;
    dest_remove(env, channel, d);
  }
  return first;
}

const chanparamops *installed_params = nullptr;  // zero before any initialiser runs

const char *file_encoding(localenv *env, FILE *file) {
  if (file == stdout || file == stderr) return nullptr;  // the stream's default code page
  return (env != nullptr && installed_params != nullptr) ? installed_params->file_encoding(env) : nullptr;
}

const char *func_encoding(localenv *env) {
  return (env != nullptr && installed_params != nullptr) ? installed_params->function_encoding(env) : nullptr;
}

int add_opened(localenv *env, msgchannel *channel, FILE *file, void *handle, chanwriter fn) {
  msgdest *d = nullptr;
  int status = dest_create(env, channel, &d);
  if (status != 0) return status;
  d->flags |= MSGDEST_OWNS_DEVICE;
  if (file != nullptr) {
    status = iodev_stream_open(dest_allocator(env, channel), env, nullptr, nullptr, file, nullptr, nullptr, "w",
                               nullptr, 0, nullptr, file_encoding(env, file), IODEV_COMP_NONE, &d->device);
  } else {
    status = iodev_stream_open(dest_allocator(env, channel), env, nullptr, nullptr, nullptr, fn, nullptr, "w", nullptr,
                               0, handle, func_encoding(env), IODEV_COMP_NONE, &d->device);
  }
  if (status != 0) {
    d->device = nullptr;
    dest_remove(env, channel, d);
  }
  return status;
}

// Delivers a finished text to every destination, each under its own mutex.
void deliver(memallocator *alloc, msgchannel *channel, const char *text) {
  memallocator *own = channel->env != nullptr ? channel->env->alloc : alloc;
  for (msgdest *d = channel->head; d != nullptr; d = d->next) {
    destlock lock(d->mutex);
    if (d->device == nullptr) {
      // Standard output opens with its first text; a failed open is tried again next time.
      encstream *dev = nullptr;
      if (iodev_stream_open(own, nullptr, nullptr, nullptr, stdout, nullptr, nullptr, "w", nullptr, 0, nullptr, nullptr,
                            IODEV_COMP_NONE, &dev) != 0 ||
          dev == nullptr)
        continue;
      d->device = dev;
      d->flags |= MSGDEST_OWNS_DEVICE;
    }
    iodev_put_string(alloc, text, d->device);  // write errors are not reported
  }
}

int format_and_deliver(memallocator *alloc, msgchannel *channel, const char *format, va_list args) {
  char buf[CHAN_TEXT_SIZE];
  int n = format != nullptr ? std::vsnprintf(buf, sizeof buf, format, args) : 0;
  if (n < 0) n = 0;
  buf[size_t(n) < sizeof buf ? size_t(n) : sizeof buf - 1] = '\0';
  size_t len = chan_repair_utf8(buf);
  if (channel != nullptr) deliver(alloc, channel, buf);
  return int(len);
}

// Length of the well-formed sequence that starts with lead byte b at p, or 0.
size_t utf8_sequence(const unsigned char *p) {
  const unsigned char b = p[0];
  int more;
  uint32_t cp;
  if (b >= 0xC0 && b <= 0xDF) {
    more = 1;
    cp = b & 0x1F;
  } else if (b >= 0xE0 && b <= 0xEF) {
    more = 2;
    cp = b & 0x0F;
  } else if (b >= 0xF0 && b <= 0xF7) {
    more = 3;
    cp = b & 0x07;
  } else if (b >= 0xF8 && b <= 0xFB) {
    more = 4;
    cp = b & 0x03;
  } else {
    more = 5;
    cp = b & 0x01;
  }
  for (int i = 1; i <= more; ++i) {
    if ((p[i] & 0xC0) != 0x80) return 0;  // a NUL stops here too
    cp = (cp << 6) | (p[i] & 0x3F);
  }
  static const uint32_t min_for_more[6] = {0, 0x80, 0x800, 0x10000, 0x200000, 0x4000000};
  if (cp < min_for_more[more]) return 0;       // overlong
  if (cp >= 0xD800 && cp <= 0xDFFF) return 0;  // surrogate
  if (cp > 0x10FFFF) return 0;                 // beyond Unicode
  return size_t(more) + 1;
}

// Continuation bytes directly behind a lead, up to the number it announces.
size_t continuation_run(const unsigned char *p, size_t announced) {
  size_t k = 0;
  while (k < announced && (p[1 + k] & 0xC0) == 0x80) ++k;
  return k;
}

}  // namespace

size_t chan_repair_utf8(char *text) {
  if (text == nullptr) return 0;
  unsigned char *p = reinterpret_cast<unsigned char *>(text);
  size_t r = 0, w = 0;
  while (p[r] != 0) {
    const unsigned char b = p[r];
    if (b < 0x80) {
      p[w++] = b;
      ++r;
      continue;
    }
    if (b < 0xC0 || b >= 0xFE) {  // unclaimed continuation byte, or FE / FF
      ++r;
      continue;
    }
    size_t n;
    if (b >= 0xE1 && b <= 0xEC && (p[r + 1] & 0xC0) == 0x80 && (p[r + 2] & 0xC0) == 0x80) {
      n = 3;
    } else if (b >= 0xC2 && b <= 0xDF && (p[r + 1] & 0xC0) == 0x80) {
      n = 2;
    } else {
      n = utf8_sequence(p + r);
    }
    if (n == 0) {
      const size_t announced = b < 0xE0 ? 1 : b < 0xF0 ? 2 : b < 0xF8 ? 3 : b < 0xFC ? 4 : 5;
      r += 1 + continuation_run(p + r, announced);
      continue;
    }
    std::memmove(p + w, p + r, n);
    w += n;
    r += n;
  }
  p[w] = 0;
  return w;
}

bool chan_params_register(const chanparamops *ops) {
  installed_params = ops;
  return true;
}

void chan_init(localenv *env, msgchannel *channel) {
  if (channel == nullptr) return;
  std::memset(channel, 0, sizeof *channel);
  channel->env = env;
  channel->stdout_dest.channel = channel;
  channel->stdout_dest.mutex = env != nullptr ? &env->mutex : nullptr;
}

void chan_close(localenv *env, msgchannel *channel) {
  if (channel == nullptr) return;
  remove_all(env, channel);
  std::memset(channel, 0, sizeof *channel);
}

int chan_disconnect(localenv *env, msgchannel *channel) {
  if (channel == nullptr) return 0;
  return remove_all(env, channel);
}

int chan_flush(msgchannel *channel) {
  if (channel == nullptr) return 0;
  int first = 0;
  for (msgdest *d = channel->head; d != nullptr; d = d->next) {
    int st = dest_flush(d);
    if (first == 0) first = st;
  }
  return first;
}

void chan_attach_stdout(msgchannel *channel) {
  if (channel == nullptr) return;
  msgdest *d = &channel->stdout_dest;
  if (d->flags & MSGDEST_LINKED) return;
  d->channel = channel;
  d->device = nullptr;
  d->flags = MSGDEST_LINKED;
  d->next = channel->head;
  channel->head = d;
}

void chan_detach_stdout(msgchannel *channel) {
  if (channel == nullptr) return;
  msgdest *d = &channel->stdout_dest;
  if (!(d->flags & MSGDEST_LINKED)) return;
  d->flags &= ~MSGDEST_LINKED;
  dest_remove(channel->env, channel, d);
}

int chan_has_stdout(const msgchannel *channel) {
  if (channel == nullptr) return 0;
  for (const msgdest *d = channel->head; d != nullptr; d = d->next) {
    if (d->device == nullptr || iodev_is_stdio_on(d->device, stdout)) return 1;
  }
  return 0;
}

int chan_add_file(localenv *env, msgchannel *channel, FILE *file) {
  if (channel == nullptr) return ZRVERR_NO_CHANNEL;
  if (file == nullptr) return ZRVERR_NO_FILE_DEST;
  return add_opened(env, channel, file, nullptr, nullptr);
}

int chan_del_file(localenv *env, msgchannel *channel, FILE *file) {
  if (channel == nullptr) return ZRVERR_NO_CHANNEL;
  if (file == nullptr) return ZRVERR_NO_FILE_DEST;
  for (msgdest *d = channel->head; d != nullptr; d = d->next) {
    if (d->device != nullptr && iodev_is_stdio_on(d->device, file)) {
      if (d == &channel->stdout_dest) d->flags &= ~MSGDEST_LINKED;
      return dest_remove(env, channel, d);
    }
  }
  return ZRVERR_NO_FILE_DEST;
}

int chan_add_func(localenv *env, msgchannel *channel, void *handle, chanwriter fn) {
  if (channel == nullptr) return ZRVERR_NO_CHANNEL;
  if (fn == nullptr) return ZRVERR_NO_FUNC_DEST;
  return add_opened(env, channel, nullptr, handle, fn);
}

int chan_del_func(localenv *env, msgchannel *channel, void *handle, chanwriter fn) {
  if (channel == nullptr) return ZRVERR_NO_CHANNEL;
  if (fn == nullptr) return ZRVERR_NO_FUNC_DEST;
  for (msgdest *d = channel->head; d != nullptr; d = d->next) {
    if (d->device != nullptr && iodev_is_writer_fn(d->device, fn, handle)) return dest_remove(env, channel, d);
  }
  return ZRVERR_NO_FUNC_DEST;
}

int chan_add_device(localenv *env, msgchannel *channel, encstream *device) {
  if (channel == nullptr) return ZRVERR_NO_CHANNEL;
  msgdest *d = nullptr;
  int status = dest_create(env, channel, &d);
  if (status != 0) return status;
  d->device = device;
  return 0;
}

int chan_del_device(localenv *env, msgchannel *channel, encstream *device) {
  if (channel == nullptr || device == nullptr) return 0;
  for (msgdest *d = channel->head; d != nullptr; d = d->next) {
    if (d->device == device) {
      dest_remove(env, channel, d);
      break;
    }
  }
  return 0;
}

int chan_vprintf(localenv *env, msgchannel *channel, const char *format, va_list args) {
  return format_and_deliver(chan_allocator(env), channel, format, args);
}

int chan_printf(localenv *env, msgchannel *channel, const char *format, ...) {
  va_list args;
  va_start(args, format);
  int n = chan_vprintf(env, channel, format, args);
  va_end(args);
  return n;
}

int chan_vprintf_alloc(memallocator *alloc, msgchannel *channel, const char *format, va_list args) {
  return format_and_deliver(alloc != nullptr ? alloc : mem_plain_allocator(), channel, format, args);
}

int chan_printf_alloc(memallocator *alloc, msgchannel *channel, const char *format, ...) {
  va_list args;
  va_start(args, format);
  int n = chan_vprintf_alloc(alloc, channel, format, args);
  va_end(args);
  return n;
}

int chan_write_text_alloc(memallocator *alloc, msgchannel *channel, const char *text) {
  if (text == nullptr) return 0;
  if (channel != nullptr) deliver(alloc != nullptr ? alloc : mem_plain_allocator(), channel, text);
  return int(std::strlen(text));
}

int chan_write_text(localenv *env, msgchannel *channel, const char *text) {
  return chan_write_text_alloc(chan_allocator(env), channel, text);
}

namespace {

// The four channels in the order of the log-file operations (null where the environment has none).
void log_channels(localenv *env, msgchannel *out[4]) {
  out[0] = env->channels[CHAN_RESULTS];
  out[1] = env->channels[CHAN_WARNING];
  out[2] = env->channels[CHAN_ERROR];
  out[3] = env->channels[CHAN_LOG];
}

FILE *user_logfile(localenv *env) { return env->channel_rec[CHAN_RESULTS].logfile; }
void set_user_logfile(localenv *env, FILE *file) {
  for (msgchannel &c : env->channel_rec) c.logfile = file;
}

}  // namespace

int env_set_logfile(localenv *env, FILE *file) {
  if (env == nullptr) return ZRVERR_NO_ENVIRONMENT;
  msgchannel *ch[4];
  log_channels(env, ch);
  if (FILE *old = user_logfile(env)) {
    for (msgchannel *c : ch) chan_del_file(env, c, old);
    set_user_logfile(env, nullptr);
  }
  if (file == nullptr) return 0;
  set_user_logfile(env, file);
  for (int k = 0; k < 4; ++k) {
    int status = chan_add_file(env, ch[k], file);
    if (status != 0) {
      for (int j = k - 1; j >= 0; --j) chan_del_file(env, ch[j], file);
      set_user_logfile(env, nullptr);
      return status;
    }
  }
  return 0;
}

void env_get_logfile(localenv *env, FILE **file) {
  if (file != nullptr) *file = env != nullptr ? user_logfile(env) : nullptr;
}

int env_set_logfilename(localenv *env, const char *path) {
  if (env == nullptr) return ZRVERR_NO_ENVIRONMENT;
  msgchannel *ch[4];
  log_channels(env, ch);
  if (env->logfile != nullptr) {
    for (msgchannel *c : ch) chan_del_file(env, c, env->logfile);
    std::fclose(env->logfile);
    env->logfile = nullptr;
  }
  if (path == nullptr) return 0;
  FILE *f = std::fopen(path, "w");
  if (f == nullptr) {
    tickdummyguard quiet(env->ticks);
    chan_printf(env, env->channels[CHAN_ERROR], err_format(env, ZRVERR_FILE_WRITE_OPEN), path);
    return -ZRVERR_FILE_WRITE_OPEN;
  }
  for (int k = 0; k < 4; ++k) {
    int status = chan_add_file(env, ch[k], f);
    if (status != 0) {
      for (int j = k - 1; j >= 0; --j) chan_del_file(env, ch[j], f);
      std::fclose(f);
      return status;
    }
  }
  env->logfile = f;
  return 0;
}
