// BER streams over memory for tests: a writer that collects what it is handed (and can be told
// to fail), a reader over a byte string, and helpers that build elements byte by byte.
#pragma once

#include <cstring>
#include <string>

#include "io/sav/ber.h"
#include "io/sav/savelem.h"

struct bermem {
  std::string out;
  int writes = 0, flushes = 0;
  bool fail_write = false, fail_flush = false;
  std::string in;
  size_t at = 0;

  static size_t write(const void *data, size_t size, size_t count, void *user, int *error) {
    auto *m = static_cast<bermem *>(user);
    ++m->writes;
    if (m->fail_write) {
      *error = 1;
      return 0;
    }
    m->out.append(static_cast<const char *>(data), size * count);
    return count;
  }
  static int flush(void *user) {
    auto *m = static_cast<bermem *>(user);
    ++m->flushes;
    return m->fail_flush ? 1 : 0;
  }
  static size_t read(void *dest, size_t size, size_t count, void *user, int *, int *eof) {
    auto *m = static_cast<bermem *>(user);
    size_t n = std::min(size * count, m->in.size() - m->at);
    std::memcpy(dest, m->in.data() + m->at, n);
    m->at += n;
    if (m->at == m->in.size()) *eof = 1;
    return n / size;
  }
};

// A write session: a SAV context over a memory writer; finish() hands everything over.
struct savmemwriter {
  bermem mem;
  berwriter *w = nullptr;
  savctx ctx{};
  explicit savmemwriter(localenv *env = nullptr) {
    w = berwriter_create(&mem, bermem::write, bermem::flush);
    sav_ctx_init(&ctx, w, env);
  }
  ~savmemwriter() { berwriter_finish(w); }
  std::string finish() {
    berwriter_finish(w);
    w = nullptr;
    return mem.out;
  }
};

// A read session over the given bytes.
struct savmemreader {
  bermem mem;
  berreader *r = nullptr;
  savctx ctx{};
  savmemreader(const std::string &bytes, localenv *env = nullptr) {
    mem.in = bytes;
    r = berreader_create(&mem, bermem::read);
    sav_ctx_init(&ctx, r, env);
  }
  ~savmemreader() { berreader_free(r); }
  int64_t position() const { return r->base + r->pos; }
};

// An element with a definite length in the shortest form.
inline std::string ber_tlv(unsigned char identifier, const std::string &content) {
  std::string e(1, static_cast<char>(identifier));
  size_t n = content.size();
  if (n < 128) {
    e += static_cast<char>(n);
  } else {
    std::string len;
    for (size_t l = n; l != 0; l >>= 8) len.insert(len.begin(), static_cast<char>(l & 0xff));
    e += static_cast<char>(0x80 + len.size());
    e += len;
  }
  return e + content;
}
inline std::string ber_int(long long v) {
  std::string c;
  for (int i = 7; i >= 0; --i) c += static_cast<char>((static_cast<unsigned long long>(v) >> (8 * i)) & 0xff);
  while (c.size() > 1 && ((c[0] == 0 && !(c[1] & 0x80)) || (c[0] == '\xff' && (c[1] & 0x80)))) c.erase(0, 1);
  return ber_tlv(0x02, c);
}
inline std::string ber_utf8(const std::string &text) { return ber_tlv(0x0c, text); }
inline std::string ber_seq(const std::string &content) { return ber_tlv(0x30, content); }
// Constructed, application class, tag below 31.
inline std::string ber_app(int tag, const std::string &content) {
  return ber_tlv(static_cast<unsigned char>(0x60 | tag), content);
}
