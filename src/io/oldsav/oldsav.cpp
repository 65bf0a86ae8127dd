// Reader of the older raw SAV layout: fields written in the saving machine's byte order, the model
// arrays at their capacities, the texts in the file encoding.
#include "io/oldsav/oldsav.h"

#include <unicode/unorm2.h>
#include <unicode/ustring.h>

#include <cstdlib>
#include <cstring>

#include "core/env/env.h"
#include "core/text/chan.h"
#include "core/env/ticks.h"
#include "core/params/params.h"
#include "core/problem/construct.h"
#include "core/problem/modeldata.h"
#include "core/problem/names.h"
#include "core/problem/probrec.h"
#include "io/sav/savsect.h"
#include "io/stream/convert.h"
#include "io/stream/stream.h"

namespace {

// Arrays are read in pieces of this many bytes and grow with what arrives, so a damaged count
// never asks for more memory than the file holds.
constexpr int64_t PIECE = 1 << 20;

void swap_bytes(unsigned char *b, int width) {
  for (int i = 0; i < width / 2; ++i) {
    unsigned char t = b[i];
    b[i] = b[width - 1 - i];
    b[width - 1 - i] = t;
  }
}

int read_raw(oldsav_stream *s, void *dest, uint64_t n) {
  if (n == 0) return 0;
  return iodev_read_items(dest, 1, n, s->dev) == n ? 0 : ZRVERR_SAV_FILE_DATA;
}

// n items of width bytes into a new block of at least `minimum` bytes, swapped per item.
int read_items(localenv *env, oldsav_stream *s, int64_t n, int width, int64_t minimum, void **out) {
  *out = nullptr;
  if (n < 0 || n > INT64_MAX / width) return ZRVERR_SAV_DATA;
  const int64_t total = n * width;
  int64_t cap = total < PIECE ? total : PIECE;
  if (cap < minimum) cap = minimum;
  if (cap < 1) cap = 1;
  auto *block = static_cast<unsigned char *>(mem_alloc(env->alloc, static_cast<uint64_t>(cap)));
  if (block == nullptr) return ZRVERR_NO_MEMORY;
  int64_t done = 0;
  while (done < total) {
    if (done == cap) {
      int64_t grown = cap > total / 2 ? total : 2 * cap;
      if (grown < minimum) grown = minimum;
      if (mem_resize(env->alloc, &block, grown) != 0) {
        mem_free(env->alloc, &block);
        return ZRVERR_NO_MEMORY;
      }
      cap = grown;
    }
    int64_t piece = (total - done < cap - done) ? total - done : cap - done;
    if (read_raw(s, block + done, static_cast<uint64_t>(piece)) != 0) {
      mem_free(env->alloc, &block);
      return ZRVERR_SAV_FILE_DATA;
    }
    done += piece;
  }
  if (s->swap && width > 1)
    for (int64_t i = 0; i < n; ++i) swap_bytes(block + i * width, width);
  *out = block;
  return 0;
}

// One text from the stream's character set to NFC UTF-8 into a new block.
int convert_text(localenv *env, UConverter *conv, const char *text, char **out, int64_t *length) {
  *out = nullptr;
  UErrorCode err = U_ZERO_ERROR;
  int32_t n = ucnv_toUChars(conv, nullptr, 0, text, -1, &err);
  if (err != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(err)) return ZRVERR_ENCODING_CONVERSION;
  memallocator *a = env->alloc;
  auto *wide = static_cast<UChar *>(mem_alloc(a, (static_cast<uint64_t>(n) + 1) * sizeof(UChar)));
  auto *norm = static_cast<UChar *>(mem_alloc(a, (static_cast<uint64_t>(n) * 3 + 1) * sizeof(UChar)));
  char *utf8 = nullptr;
  int st = wide && norm ? 0 : ZRVERR_NO_MEMORY;
  int32_t m = 0, bytes = 0;
  if (st == 0) {
    err = U_ZERO_ERROR;
    ucnv_toUChars(conv, wide, n + 1, text, -1, &err);
    const UNormalizer2 *nfc = unorm2_getNFCInstance(&err);
    if (U_SUCCESS(err)) m = unorm2_normalize(nfc, wide, n, norm, n * 3 + 1, &err);
    if (U_SUCCESS(err)) u_strToUTF8(nullptr, 0, &bytes, norm, m, &err);
    if (err == U_BUFFER_OVERFLOW_ERROR) err = U_ZERO_ERROR;
    if (U_FAILURE(err)) st = ZRVERR_ENCODING_CONVERSION;
  }
  if (st == 0 && (utf8 = static_cast<char *>(mem_alloc(a, static_cast<uint64_t>(bytes) + 1))) == nullptr)
    st = ZRVERR_NO_MEMORY;
  if (st == 0) {
    err = U_ZERO_ERROR;
    u_strToUTF8(utf8, bytes + 1, nullptr, norm, m, &err);
    if (U_FAILURE(err)) st = ZRVERR_ENCODING_CONVERSION;
  }
  mem_free(a, &wide);
  mem_free(a, &norm);
  if (st != 0) {
    mem_free(a, &utf8);
    return st;
  }
  *out = utf8;
  *length = bytes;
  return 0;
}

}  // namespace

int oldsav_read_i32(oldsav_stream *s, int32_t *out) {
  unsigned char b[4];
  int st = read_raw(s, b, 4);
  if (st != 0) return st;
  if (s->swap) swap_bytes(b, 4);
  std::memcpy(out, b, 4);
  return 0;
}

int oldsav_read_u64(oldsav_stream *s, uint64_t *out) {
  int32_t w = 0;
  int st = oldsav_read_i32(s, &w);
  if (st == 0) *out = static_cast<uint32_t>(w);
  return st;
}

int oldsav_read_words(localenv *env, oldsav_stream *s, int64_t n, int32_t **out, int64_t minimum) {
  void *p = nullptr;
  int st = read_items(env, s, n, 4, minimum, &p);
  *out = static_cast<int32_t *>(p);
  return st;
}

int oldsav_read_bytes(localenv *env, oldsav_stream *s, int64_t n, char **out, int64_t minimum) {
  void *p = nullptr;
  int st = read_items(env, s, n, 1, minimum, &p);
  *out = static_cast<char *>(p);
  return st;
}

int oldsav_read_doubles(localenv *env, oldsav_stream *s, int64_t n, double **out, int64_t minimum) {
  void *p = nullptr;
  int st = read_items(env, s, n, 8, minimum, &p);
  *out = static_cast<double *>(p);
  return st;
}

int oldsav_read_begins(localenv *env, oldsav_stream *s, int64_t n, int64_t **out) {
  *out = nullptr;
  int32_t *w = nullptr;
  int st = oldsav_read_words(env, s, n, &w, 4);
  if (st == 0) st = mem_widen_int_array(env, out, w, n);
  mem_free(env->alloc, &w);
  return st;
}

int oldsav_convert_names(localenv *env, oldsav_stream *s, int64_t n, char **ptrs, int64_t *used, char **store) {
  if (s->conv == nullptr || n <= 0) return 0;
  memallocator *a = env->alloc;
  int64_t cap = *used + 16, total = 0;
  char *fresh = static_cast<char *>(mem_alloc(a, static_cast<uint64_t>(cap)));
  if (fresh == nullptr) return ZRVERR_NO_MEMORY;
  // Offsets first: the pointers are rebased once the new store has its final place.
  auto *offsets = static_cast<int64_t *>(mem_alloc(a, static_cast<uint64_t>(n) * sizeof(int64_t)));
  int st = offsets != nullptr ? 0 : ZRVERR_NO_MEMORY;
  for (int64_t i = 0; st == 0 && i < n; ++i) {
    char *t = nullptr;
    int64_t len = 0;
    if ((st = convert_text(env, s->conv, ptrs[i], &t, &len)) != 0) break;
    if (total + len + 1 > cap) {
      int64_t grown = 2 * cap > total + len + 1 ? 2 * cap : total + len + 1;
      if (mem_resize(a, &fresh, grown) != 0) st = ZRVERR_NO_MEMORY;
      cap = grown;
    }
    if (st == 0) {
      std::memcpy(fresh + total, t, static_cast<size_t>(len) + 1);
      offsets[i] = total;
      total += len + 1;
    }
    mem_free(a, &t);
  }
  if (st != 0) {
    mem_free(a, &fresh);
    mem_free(a, &offsets);
    return st;
  }
  for (int64_t i = 0; i < n; ++i) ptrs[i] = fresh + offsets[i];
  mem_free(a, &offsets);
  mem_free(a, store);
  *store = fresh;
  *used = total;
  tick_env_charge(env, static_cast<uint64_t>(total));
  return 0;
}

namespace {

// A Text: length byte L, then L bytes with the NUL; L = 0 is no text.
int read_text(localenv *env, oldsav_stream *s, char **out) {
  *out = nullptr;
  unsigned char len = 0;
  int st = read_raw(s, &len, 1);
  if (st != 0 || len == 0) return st;
  char *t = nullptr;
  if ((st = oldsav_read_bytes(env, s, len, &t, len + 1)) != 0) return st;
  t[len] = '\0';
  *out = t;
  return 0;
}

int convert_one(localenv *env, oldsav_stream *s, char **text) {
  if (*text == nullptr || s->conv == nullptr) return 0;
  char *t = nullptr;
  int64_t len = 0;
  int st = convert_text(env, s->conv, *text, &t, &len);
  if (st == 0) {
    mem_free(env->alloc, text);
    *text = t;
  }
  return st;
}

// Names of a model part: offsets (when present) into a text block of the given size; every name
// must begin inside the block and end there with its NUL.
int read_name_block(localenv *env, oldsav_stream *s, bool present, int32_t count, int64_t size, char ***ptrs,
                    char **store, int64_t *bytes) {
  int32_t *offsets = nullptr;
  int st = 0;
  if (present) st = oldsav_read_words(env, s, count, &offsets, 4);
  if (st == 0) st = oldsav_read_bytes(env, s, size, store, 1);
  if (st == 0 && present) {
    *ptrs = static_cast<char **>(mem_alloc(env->alloc, sizeof(char *) * static_cast<uint64_t>(count > 0 ? count : 1)));
    if (*ptrs == nullptr) st = ZRVERR_NO_MEMORY;
    for (int32_t i = 0; st == 0 && i < count; ++i) {
      if (offsets[i] < 0 || offsets[i] >= size || std::memchr(*store + offsets[i], 0, size - offsets[i]) == nullptr)
        st = ZRVERR_SAV_DATA;
      else
        (*ptrs)[i] = *store + offsets[i];
    }
    *bytes = size;
    if (st == 0) st = oldsav_convert_names(env, s, count, *ptrs, bytes, store);
  }
  mem_free(env->alloc, &offsets);
  return st;
}

// A row set: present, rows, entries, then its arrays.
int read_rowset(localenv *env, oldsav_stream *s, savrows *r) {
  int32_t present = 0, rows = 0, entries = 0;
  int st = oldsav_read_i32(s, &present);
  if (st == 0) st = oldsav_read_i32(s, &rows);
  if (st == 0) st = oldsav_read_i32(s, &entries);
  if (st != 0 || present == 0) return st;
  if (rows < 0 || entries < 0) return ZRVERR_SAV_DATA;
  r->count = rows;
  r->nz = entries;
  if (st == 0) st = oldsav_read_doubles(env, s, rows, &r->rhs, 8);
  if (st == 0) st = oldsav_read_bytes(env, s, rows, &r->sense, 1);
  if (st == 0) st = oldsav_read_begins(env, s, rows, &r->begin);
  if (st == 0) st = oldsav_read_words(env, s, entries, &r->ind, 4);
  if (st == 0) st = oldsav_read_doubles(env, s, entries, &r->val, 8);
  for (int32_t i = 0; st == 0 && i < rows; ++i)
    if (r->begin[i] < 0 || r->begin[i] > entries || (i > 0 && r->begin[i] < r->begin[i - 1])) st = ZRVERR_SAV_DATA;
  return st;
}

struct oldhead {
  bool mip, q, qc, qcq, old20;
  int32_t version;
};

bool parse_header(const char *h, oldhead *o) {
  *o = oldhead{};
  size_t n = h != nullptr ? std::strlen(h) : 0;
  if (n < 5 || std::memcmp(h, "ZORVA", 5) != 0) return false;
  o->mip = n >= 8 && std::memcmp(h + 5, "MIP", 3) == 0;
  if (o->mip) {
    o->q = n >= 9 && h[8] == 'Q';
    o->qc = o->q && n >= 10 && h[9] == 'C';
    o->qcq = o->qc && n >= 11 && h[10] == 'Q';
    o->old20 = n >= 3 && std::strcmp(h + n - 3, "2.0") == 0;
    if (o->qcq && n >= 6) o->version = static_cast<int32_t>(std::atoi(h + n - 6));
  }
  return true;
}

// The quadratic-constraint section: constraints cannot be carried yet, so a file that holds any
// is refused (1811); an empty or released section is passed over.
int skip_qconstrs(localenv *env, oldsav_stream *s) {
  int32_t present = 0, flag = 0, count = 0;
  int st = oldsav_read_i32(s, &present);
  if (st != 0 || present == 0) return st;
  if ((st = oldsav_read_i32(s, &flag)) != 0 || (st = oldsav_read_i32(s, &count)) != 0) return st;
  if (count < 0) return ZRVERR_SAV_DATA;
  if (flag != 0 && count > 0) return ZRVERR_UNSUPPORTED_OPERATION;
  for (int32_t k = 0; k < count; ++k) {
    int32_t nlin = 0, nquad = 0, sense = 0;
    double rhs = 0;
    if ((st = oldsav_read_i32(s, &nlin)) != 0 || (st = oldsav_read_i32(s, &nquad)) != 0) return st;
    if ((st = read_raw(s, &rhs, 8)) != 0 || (st = oldsav_read_i32(s, &sense)) != 0) return st;
    if (nlin < 0 || nquad < 0) return ZRVERR_SAV_DATA;
    void *p = nullptr;
    const int64_t sizes[5][2] = {{nlin, 4}, {nlin, 8}, {nquad, 4}, {nquad, 4}, {nquad, 8}};
    for (const auto &z : sizes) {
      if ((st = read_items(env, s, z[0], static_cast<int>(z[1]), 1, &p)) != 0) return st;
      mem_free(env->alloc, &p);
    }
  }
  return 0;
}

// One pass over the file with the current byte order; ZRVERR_SAV_FILE_FORMAT asks for the other order.
int read_pass(localenv *env, oldsav_stream *s, const char *filename, savmodel *m, bool *refused) {
  *refused = false;
  char *texts[6] = {};
  int st = read_text(env, s, &texts[0]);
  oldhead h{};
  if (st != 0 || !parse_header(texts[0], &h)) {
    for (char *&t : texts) mem_free(env->alloc, &t);
    return st == ZRVERR_NO_MEMORY ? st : ZRVERR_NOT_SAV_FILE;
  }
  for (int k = 1; k < 6 && st == 0; ++k) st = read_text(env, s, &texts[k]);
  int32_t flags[5] = {}, n = 0, mrows = 0, k = 0, sense = 0, C = 0, R = 0, Z = 0, q = 0;
  uint64_t r = 0, sizes[3] = {};
  for (int32_t &f : flags)
    if (st == 0) st = oldsav_read_i32(s, &f);
  for (int32_t *v : {&n, &mrows, &k, &sense, &C, &R, &Z, &q})
    if (st == 0) st = oldsav_read_i32(s, v);
  if (st == 0) st = oldsav_read_u64(s, &r);
  for (uint64_t &z : sizes)
    if (st == 0) st = oldsav_read_u64(s, &z);
  if (st == 0) {
    bool ok = n >= 0 && mrows >= 0 && C >= 0 && R >= 0 && Z >= 0 && (sense == 1 || sense == -1);
    for (int i = 0; i < 4; ++i) ok = ok && (flags[i] == 0 || flags[i] == 1);
    if (!ok) {
      *refused = true;
      st = ZRVERR_SAV_FILE_FORMAT;
    }
  }
  const int64_t rr = static_cast<int32_t>(static_cast<uint32_t>(r));  // signed
  // The model arrays are stored at their capacities; the counts must fit them.
  if (st == 0 && (n > C || mrows > R || k < 0 || q < 0 || rr < 0)) st = ZRVERR_SAV_DATA;
  for (int i = 1; st == 0 && i < 6; ++i) st = convert_one(env, s, &texts[i]);
  if (st == 0) {
    m->objname = texts[2];
    texts[2] = nullptr;
    m->ncols = n;
    m->nrows = m->nrows2 = mrows;
    m->ncolstore = n;
    m->objsen = sense;
    m->nnz = Z;
  }
  double *rhsfull = nullptr;
  if (st == 0) st = oldsav_read_doubles(env, s, C, &m->obj, 8);
  if (st == 0) st = oldsav_read_doubles(env, s, R, &m->rhs, 8);
  if (st == 0) st = oldsav_read_doubles(env, s, C, &m->lb, 8);
  if (st == 0) st = oldsav_read_doubles(env, s, C, &m->ub, 8);
  if (st == 0) st = oldsav_read_doubles(env, s, Z, &m->matval, 8);
  if (st == 0) st = oldsav_read_bytes(env, s, R, &m->sense, 1);
  if (st == 0) st = oldsav_read_begins(env, s, C, &m->matbeg);
  if (st == 0) st = oldsav_read_words(env, s, C, &m->matcnt, 4);
  if (st == 0) st = oldsav_read_words(env, s, Z, &m->matind, 4);
  if (st == 0 && flags[1]) st = oldsav_read_doubles(env, s, R, &m->range, 8);
  // The extra block and its entries are handed back by the reader and used by nothing here.
  void *skip = nullptr;
  const int64_t extra[6][2] = {{q, 4}, {q, 4}, {q, 4}, {q, 4}, {rr, 4}, {rr, 8}};
  for (const auto &e : extra) {
    if (st == 0) st = read_items(env, s, e[0], static_cast<int>(e[1]), 1, &skip);
    mem_free(env->alloc, &skip);
  }
  if (st == 0)
    st = read_name_block(env, s, flags[2], n, static_cast<int64_t>(sizes[0]), &m->colname, &m->colstore,
                         &m->colbytes);
  if (st == 0 && flags[2]) m->ncolnames = n;
  if (st == 0)
    st = read_name_block(env, s, flags[3], mrows, static_cast<int64_t>(sizes[1]), &m->rowname, &m->rowstore,
                         &m->rowbytes);
  if (st == 0 && flags[3]) m->nrownames = mrows;
  if (st == 0) {
    char **xp = nullptr, *xs = nullptr;
    int64_t xb = 0;
    st = read_name_block(env, s, flags[4] != 0, k, static_cast<int64_t>(sizes[2]), &xp, &xs, &xb);
    mem_free(env->alloc, &xp);
    mem_free(env->alloc, &xs);
  }
  if (st == 0 && flags[0]) {
    if ((st = oldsav_read_words(env, s, n, &m->cstat, 4)) == 0) st = oldsav_read_words(env, s, mrows, &m->rstat, 4);
  }
  if (st == 0 && h.mip) {
    int32_t t = 0, x = 0, ns = 0;
    int64_t z = 0;
    uint64_t zu = 0;
    st = oldsav_read_i32(s, &t);
    if (st == 0 && !h.old20) st = oldsav_read_i32(s, &x);
    if (st == 0) st = oldsav_read_i32(s, &ns);
    if (st == 0) st = oldsav_read_u64(s, &zu);
    z = static_cast<int32_t>(static_cast<uint32_t>(zu));
    if (st == 0 && (ns < 0 || z < 0)) st = ZRVERR_SAV_DATA;
    if (st == 0 && t) st = oldsav_read_bytes(env, s, C, &m->ctype, 1);
    if (st == 0) st = oldsav_read_bytes(env, s, ns, &m->sostype, 1);
    if (st == 0 && x) {
      st = read_items(env, s, ns, 4, 1, &skip);
      mem_free(env->alloc, &skip);
    }
    if (st == 0) st = oldsav_read_begins(env, s, ns, &m->sosbeg);
    if (h.old20) {
      if (st == 0) {
        st = read_items(env, s, ns, 4, 1, &skip);
        mem_free(env->alloc, &skip);
      }
      if (st == 0 && ns > 0 && env->channels[CHAN_WARNING] != nullptr) {
        tickdummyguard quiet(env->ticks);
        chan_printf(env, env->channels[CHAN_WARNING], "File '%s' has old format SOS definitions.\n", filename);
        chan_printf(env, env->channels[CHAN_WARNING], "They will be ignored.\n");
      }
      mem_free(env->alloc, &m->sostype);
      mem_free(env->alloc, &m->sosbeg);
    } else {
      if (st == 0) st = oldsav_read_words(env, s, z, &m->sosind, 4);
      if (st == 0) st = oldsav_read_doubles(env, s, z, &m->soswt, 8);
      if (st == 0) {
        m->nsos = ns;
        m->nsosmembers = z;
      }
    }
  }
  if (st == 0 && h.q) {
    uint64_t cu = 0;
    int32_t qflag = 0;
    st = oldsav_read_u64(s, &cu);
    int64_t c = static_cast<int32_t>(static_cast<uint32_t>(cu));
    if (st == 0) st = oldsav_read_i32(s, &qflag);
    // A quadratic objective cannot be carried yet.
    if (st == 0 && c >= 1) st = ZRVERR_UNSUPPORTED_OPERATION;
  }
  if (st == 0 && h.qc) {
    if ((st = read_rowset(env, s, &m->cuts)) == 0) st = read_rowset(env, s, &m->lazy);
  }
  if (st == 0 && h.qcq) st = skip_qconstrs(env, s);
  if (st == 0 && h.qcq && h.version >= 920) {
    if ((st = names_read_old(env, s, &m->cuts.names)) == 0) st = names_read_old(env, s, &m->lazy.names);
    int32_t present = 0, rows = 0, entries = 0;
    if (st == 0) st = oldsav_read_i32(s, &present);
    if (st == 0 && present) {
      int64_t *b = nullptr, *e = nullptr;
      if ((st = oldsav_read_i32(s, &rows)) == 0) st = oldsav_read_i32(s, &entries);
      if (st == 0 && (rows < 0 || entries < 0)) st = ZRVERR_SAV_DATA;
      if (st == 0) st = oldsav_read_words(env, s, rows, &m->indcol, 4);
      if (st == 0) st = oldsav_read_words(env, s, rows, &m->indtype, 4);
      if (st == 0) st = oldsav_read_doubles(env, s, rows, &m->indrhs, 8);
      if (st == 0) st = oldsav_read_bytes(env, s, rows, &m->indsense, 1);
      if (st == 0) st = oldsav_read_begins(env, s, rows, &b);
      if (st == 0) st = oldsav_read_begins(env, s, rows, &e);
      if (st == 0) st = oldsav_read_words(env, s, entries, &m->indind, 4);
      if (st == 0) st = oldsav_read_doubles(env, s, entries, &m->indval, 8);
      if (st == 0) st = names_read_old(env, s, &m->indnames);
      if (st == 0) {
        m->indbeg = static_cast<int32_t *>(mem_alloc(env->alloc, 4 * static_cast<uint64_t>(rows > 0 ? rows : 1)));
        m->indend = static_cast<int32_t *>(mem_alloc(env->alloc, 4 * static_cast<uint64_t>(rows > 0 ? rows : 1)));
        if (m->indbeg == nullptr || m->indend == nullptr) st = ZRVERR_NO_MEMORY;
      }
      for (int32_t i = 0; st == 0 && i < rows; ++i) {
        if (b[i] < 0 || b[i] > e[i] || e[i] > entries) {
          st = ZRVERR_SAV_DATA;
          break;
        }
        m->indbeg[i] = static_cast<int32_t>(b[i]);
        m->indend[i] = static_cast<int32_t>(e[i]);
      }
      if (st == 0) {
        m->nind = rows;
        m->indnz = entries;
      }
      mem_free(env->alloc, &b);
      mem_free(env->alloc, &e);
    }
    if (st == 0) st = names_read_old(env, s, &m->sosnames);
  } else if (st == 0) {
    // Without the extended section the row sets carry no names.
    names_free(env, &m->cuts.names);
    names_free(env, &m->lazy.names);
  }
  mem_free(env->alloc, &rhsfull);
  for (char *&t : texts) mem_free(env->alloc, &t);
  return st;
}

}  // namespace

int oldsav_read_problem(localenv *env, lpproblem *lp, const char *filename, encstream *stream) {
  if (filename == nullptr) filename = "";
  int32_t swap = 0;
  param_get_int(env, PARAM_h1032, &swap);
  int st = 0;
  for (int pass = 0; pass < 2; ++pass) {
    char encoding[512] = "ISO-8859-1";
    param_get_string(env, PARAM_Read_FileEncoding, encoding);
    UErrorCode err = U_ZERO_ERROR;
    oldsav_stream s{stream, swap != 0 ? 1 : 0, fileio_open_converter(encoding, &err)};
    if (s.conv == nullptr || U_FAILURE(err)) {
      if (s.conv != nullptr) fileio_close_converter(s.conv);
      return ZRVERR_ENCODING_CONVERSION;
    }
    savmodel m;
    savmodel_init(&m);
    bool refused = false;
    st = read_pass(env, &s, filename, &m, &refused);
    fileio_close_converter(s.conv);
    if (st == 0) st = savmodel_check(&m);
    // As for the current layout: the loaders fill a new problem that replaces the caller's model
    // only when all of them succeeded, so a late failure leaves no half-loaded model behind.
    lpproblem *fresh = nullptr;
    if (st == 0) fresh = prob_create_empty(env, &st, filename);
    if (st == 0) {
      st = savmodel_load(env, fresh, &m);
      if (st != 0 && st != ZRVERR_NO_MEMORY && st != -ZRVERR_NO_MEMORY) st = ZRVERR_SAV_DATA;
    }
    if (st == 0) prob_adopt_model(env, lp, fresh);
    if (fresh != nullptr) prob_free(env, &fresh);
    savmodel_free(env, &m);
    if (!refused) break;
    // Counts that make no sense in this byte order: the file may come from a machine of the
    // other order.
    if (pass == 1) break;
    swap = !swap;
    if (iodev_rewind(stream) != 0) return ZRVERR_FILE_IO;
  }
  if (st == ZRVERR_NOT_SAV_FILE || st == ZRVERR_SAV_FILE_FORMAT) {
    tickdummyguard quiet(env->ticks);
    chan_printf(env, env->channels[CHAN_ERROR], err_format(env, st), filename);
    return -st;
  }
  return st;
}
