// Compression of arrays of 32-bit words: greedy LZ77 over a window of the last 4096 words with
// hash chains keyed by the word value, matches of up to 270 words, a code for runs of zero words,
// and tokens grouped by eight behind a flag byte (bit j set: token j is a match).
//
// Tokens: a literal is the word in 4 bytes, least significant first. A match of length L and
// distance d (u = d - 1) is 2 bytes for L <= 15: (L-1) << 4 | u >> 8, u & 255; and 3 bytes for
// L = 16..270: 0xF0 | u >> 8, u & 255, L - 15. u = 4095 stands for L zero words.
#include <cstring>

#include "core/env/env.h"
#include "core/problem/link.h"
#include "core/problem/modify.h"

using namespace probi;

namespace {

constexpr int32_t kWindow = 4096;
constexpr int32_t kNone = 4096;
constexpr int32_t kHeads = 4097;  // first head cell of the forward links
constexpr int32_t kMaxLen = 270;
constexpr int32_t kZeroRun = 4095;

uint32_t word_hash(uint32_t w) { return (w & 0xFFFFu) ^ (w >> 16); }

struct chains {
  int32_t *fwd;   // kHeads + 65536 cells: per slot the next older slot, then the head of each hash
  int32_t *back;  // per slot the cell that points to it

  void insert(int32_t slot, uint32_t w) {
    const int32_t cell = kHeads + static_cast<int32_t>(word_hash(w));
    const int32_t old = fwd[cell];
    fwd[slot] = old;
    if (old != kNone) back[old] = slot;
    fwd[cell] = slot;
    back[slot] = cell;
  }
  void unlink(int32_t slot) {
    const int32_t from = back[slot];
    if (from == kNone) return;
    const int32_t next = fwd[slot];
    fwd[from] = next;
    if (next != kNone) back[next] = from;
    back[slot] = kNone;
    fwd[slot] = kNone;
  }
};

// Words of the source; a final partial word is read byte by byte and padded with zeros, so that
// nothing past the given length is touched.
struct source {
  const uint32_t *w;
  int64_t n, length;
  uint32_t last;
  source(const uint32_t *src, int64_t len) : w(src), n((len + 3) / 4), length(len), last(0) {
    if (len % 4 != 0) std::memcpy(&last, reinterpret_cast<const unsigned char *>(src) + (n - 1) * 4, len % 4);
  }
  uint32_t operator[](int64_t k) const { return (k == n - 1 && length % 4 != 0) ? last : w[k]; }
};

void put_word(unsigned char *dst, int64_t &pos, uint32_t v) {
  dst[pos++] = static_cast<unsigned char>(v);
  dst[pos++] = static_cast<unsigned char>(v >> 8);
  dst[pos++] = static_cast<unsigned char>(v >> 16);
  dst[pos++] = static_cast<unsigned char>(v >> 24);
}

void put_match(unsigned char *dst, int64_t &pos, int32_t len, int32_t u) {
  if (len <= 15) {
    dst[pos++] = static_cast<unsigned char>(((len - 1) << 4) | (u >> 8));
    dst[pos++] = static_cast<unsigned char>(u & 0xFF);
  } else {
    dst[pos++] = static_cast<unsigned char>(0xF0 | (u >> 8));
    dst[pos++] = static_cast<unsigned char>(u & 0xFF);
    dst[pos++] = static_cast<unsigned char>(len - 15);
  }
}

}  // namespace

void wordlz_compress(localenv *env, int64_t length, const uint32_t *src, int64_t *outsize, unsigned char *dst) {
  if (length < 0 || (length > 0 && (src == nullptr || dst == nullptr))) {
    *outsize = length + 1;
    return;
  }
  chains t{mem_env_alloc_array<int32_t>(env, kHeads + 65536), mem_env_alloc_array<int32_t>(env, kHeads)};
  if (t.fwd == nullptr || t.back == nullptr) {
    release(env, &t.fwd);
    release(env, &t.back);
    *outsize = length + 1;
    return;
  }
  for (int32_t k = 0; k < kHeads + 65536; ++k) t.fwd[k] = kNone;
  for (int32_t k = 0; k < kHeads; ++k) t.back[k] = kNone;
  tickcounter *tc = ticks(env);
  tick_charge(tc, (kHeads + 65536 + kHeads) / 4);
  const source w(src, length);
  const int64_t n = w.n;
  int64_t answer = length + 1;
  if (n == 0) {
    dst[0] = 0;
    answer = 1;
  } else if (length > 32) {
    int64_t flagpos = 0, pos = 1;
    dst[0] = 0;
    int32_t j = 0;
    int64_t k = 0;
    uint64_t work = 0;
    bool finished = false;
    while (true) {
      const int32_t lmax = static_cast<int32_t>(std::min<int64_t>(n - k, kMaxLen));
      int32_t len = 1, dist = 0;
      bool zerorun = false;
      if (lmax >= 2 && w[k] == 0 && w[k + 1] == 0) {
        len = 2;
        while (len < lmax && w[k + len] == 0) ++len;
        zerorun = true;
        dist = kWindow;
        work += static_cast<uint64_t>(len);
      } else {
        int32_t best = 0, bestslot = kNone;
        const int32_t kslot = static_cast<int32_t>(k % kWindow);
        for (int32_t s = t.fwd[kHeads + static_cast<int32_t>(word_hash(w[k]))]; s != kNone; s = t.fwd[s]) {
          work += 2;
          const int32_t d = (kslot - s + kWindow) % kWindow;
          const int32_t cap = std::min(d, lmax);
          if (cap <= best) continue;
          const int64_t p = k - d;
          if (w[p + best] != w[k + best]) continue;
          int32_t cnt = 0;
          while (cnt < cap && w[p + cnt] == w[k + cnt]) ++cnt;
          work += 2 * static_cast<uint64_t>(cnt);
          if (cnt > best) {
            best = cnt;
            dist = d;
            bestslot = s;
            if (best >= 4) break;
          }
        }
        if (best == kMaxLen) t.unlink(bestslot);
        if (best > 0) len = best;
      }
      for (int64_t p = k + 1; p < k + len; ++p)
        if (p >= kWindow) t.unlink(static_cast<int32_t>(p % kWindow));
      if (!zerorun) {
        t.insert(static_cast<int32_t>(k % kWindow), w[k]);
        if (len >= 2 && len <= 4)
          for (int64_t p = k + 1; p < k + len && p < n; ++p) t.insert(static_cast<int32_t>(p % kWindow), w[p]);
      }
      if (dist == 0) {
        put_word(dst, pos, w[k]);
      } else {
        put_match(dst, pos, len, dist - 1);
        dst[flagpos] = static_cast<unsigned char>(dst[flagpos] | (1u << j));
      }
      if (++j == 8) {
        flagpos = pos;
        dst[pos++] = 0;
        j = 0;
      }
      k += len;
      if (k >= n) {
        finished = true;
        break;
      }
      if (pos > length - 32) break;
      if (k >= kWindow) t.unlink(static_cast<int32_t>(k % kWindow));
    }
    if (finished) {
      if (j != 0) {
        for (; j < 8; ++j) put_word(dst, pos, 0);
        dst[pos++] = 0;
      }
      answer = pos;
    }
    tick_charge(tc, work);
  }
  release(env, &t.fwd);
  release(env, &t.back);
  *outsize = answer;
}

int wordlz_expand(int64_t size, const unsigned char *stream, int64_t length, uint32_t *dst, tickcounter *tc) {
  if (size < 0 || length < 0) return 1;
  const int64_t m = (length + 3) / 4;
  if (m > 0 && (stream == nullptr || dst == nullptr)) return 1;
  int64_t in = 0, k = 0;
  uint64_t work = 0;
  int damaged = 0;
  // A stream read back from outside may be damaged: no token may write past the m words or copy
  // from before the first one.
  while (in < size && k < m && !damaged) {
    const unsigned flags = stream[in++];
    work += 3;
    for (int t = 0; t < 8 && k < m; ++t) {
      if (!(flags & (1u << t))) {
        if (in + 4 > size) {
          damaged = 1;
          break;
        }
        dst[k++] = static_cast<uint32_t>(stream[in]) | static_cast<uint32_t>(stream[in + 1]) << 8 |
                   static_cast<uint32_t>(stream[in + 2]) << 16 | static_cast<uint32_t>(stream[in + 3]) << 24;
        in += 4;
        continue;
      }
      if (in + 2 > size) {
        damaged = 1;
        break;
      }
      const unsigned b0 = stream[in], b1 = stream[in + 1];
      in += 2;
      int64_t len = (b0 >> 4) + 1;
      const int32_t u = static_cast<int32_t>(((b0 & 0x0Fu) << 8) | b1);
      if (len == 16) {
        if (in + 1 > size) {
          damaged = 1;
          break;
        }
        len = stream[in++] + 15;
      }
      if (k + len > m || (u != kZeroRun && u + 1 > k)) {
        damaged = 1;
        break;
      }
      if (u == kZeroRun) {
        for (int64_t q = 0; q < len; ++q) dst[k++] = 0;
        work += static_cast<uint64_t>(len);
      } else {
        const int64_t from = k - (u + 1);
        for (int64_t q = 0; q < len; ++q) dst[k++] = dst[from + q];
        work += 2 * static_cast<uint64_t>(len);
      }
    }
  }
  tick_charge(tc, work);
  return damaged || k < m ? 1 : 0;
}
