// SAV container: the outer element with its header and sections, the content test, the choice of
// reader, the stream functions of the BER streams, and the file and device writers.
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "core/env/env.h"
#include "core/text/chan.h"
#include "core/env/ticks.h"
#include "core/params/params.h"
#include "core/problem/additions.h"
#include "core/problem/cache.h"
#include "core/problem/construct.h"
#include "core/problem/modeldata.h"
#include "core/problem/names.h"
#include "core/problem/probrec.h"
#include "core/queries/queries.h"
#include "io/sav/ber.h"
#include "io/sav/sav.h"
#include "io/sav/savelem.h"
#include "io/sav/savsect.h"
#include "io/stream/envlink.h"
#include "io/stream/stream.h"
#include "mip/model/mipmodel.h"
#include "mip/model/mipstarts.h"
#include "mip/support/mipsup.h"

namespace {

void warn(localenv *env, const char *text) {
  if (env->channels[CHAN_WARNING] == nullptr) return;
  tickdummyguard quiet(env->ticks);
  chan_printf(env, env->channels[CHAN_WARNING], "%s", text);
}

int store_rows(localenv *env, lpproblem *lp, const savrows &r,
               int (*add)(localenv *, lpproblem *, int32_t, int64_t, const double *, const char *, const int64_t *,
                          const int32_t *, const double *, char **)) {
  if (r.count <= 0 || r.nz == r.begin[0]) return 0;
  return add(env, lp, r.count, r.nz, r.rhs, r.sense, r.begin, r.ind, r.val, names_pointers(r.names));
}

}  // namespace

size_t sav_io_read(void *dest, size_t size, size_t count, void *stream, int *error, int *end) {
  auto *s = static_cast<encstream *>(stream);
  uint64_t n = iodev_read_items(dest, size, count, s);
  int flag = 0;
  if (iodev_check_error(s, &flag) == 0 && flag) *error = 1;
  flag = 0;
  if (n < count || (iodev_at_end(s, &flag) == 0 && flag)) *end = 1;
  return static_cast<size_t>(n);
}

size_t sav_io_write(const void *data, size_t size, size_t count, void *stream, int *error) {
  auto *s = static_cast<encstream *>(stream);
  uint64_t n = iodev_write_items(data, size, count, s);
  int flag = 0;
  if (n < count || (iodev_check_error(s, &flag) == 0 && flag)) *error = 1;
  return static_cast<size_t>(n);
}

int sav_io_flush(void *stream) { return iodev_flush(static_cast<encstream *>(stream)); }

int sav_file_version(localenv *) {
  const char *text = std::getenv("ZORVA_SAVFILE_VERSION");
  if (text == nullptr) return 1;
  char *end = nullptr;
  errno = 0;
  long long value = std::strtoll(text, &end, 10);
  if (*end != '\0' || value < 0) return 1;
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<unsigned long long>(value)));
}

int sav_probe(localenv *, encstream *stream) {
  berreader *r = berreader_create(stream, sav_io_read);
  if (r == nullptr) return 0;
  int64_t end = 0;
  int found = ber_read_constructed(r, -1, BER_CLASS_APPLICATION, SAVTAG_FILE, &end) == BER_OK ? 1 : 0;
  berreader_free(r);
  return found;
}

int sav_write_problem(localenv *env, lpproblem *lp, encstream *stream) {
  berwriter *w = berwriter_create(stream, sav_io_write, sav_io_flush);
  if (w == nullptr) return ZRVERR_FILE_WRITE_OPEN;
  savctx ctx;
  sav_ctx_init(&ctx, w, env);
  int st = sav_write_begin(&ctx, SAVTAG_FILE);
  if (st == 0) st = sav_write_header(&ctx);
  if (st == 0) st = sav_write_objname(&ctx, lp);
  if (st == 0) st = sav_write_lpdata(&ctx, lp);
  if (st == 0) st = sav_write_mipdata(env, &ctx, lp);
  if (st == 0) st = sav_write_qpdata(&ctx, lp);
  if (st == 0) st = sav_write_indconstrs(&ctx, lp);
  if (st == 0) st = sav_write_basis(&ctx, lp);
  if (st == 0) st = sav_write_genconstrs(&ctx, lp);
  if (st == 0) st = sav_write_end(&ctx, SAVTAG_FILE);
  int finished = berwriter_finish(w);
  if (st == 0 && finished != BER_OK) st = ZRVERR_SAV_FILE_WRITE;
  return st;
}

int savmodel_load(localenv *env, lpproblem *lp, savmodel *m) {
  bool ranged = false;
  for (int32_t i = 0; i < m->nrows && !ranged; ++i) ranged = m->sense[i] == 'R';
  if (!ranged) mem_free(env->alloc, &m->range);
  // The problem takes the arrays over, so a read holds one copy of the model: the record's
  // begins get the entry after the last column that the model record wants.
  if (mem_resize(env->alloc, &m->matbeg, int64_t{m->ncols} + 1) != 0) return ZRVERR_NO_MEMORY;
  int64_t end = 0;
  for (int32_t j = 0; j < m->ncols; ++j) end = std::max(end, m->matbeg[j] + m->matcnt[j]);
  m->matbeg[m->ncols] = end;
  modeldata d{};
  d.objsen = m->objsen;
  d.objconst = m->objoffset;
  d.nrows = m->nrows;
  d.rowcap = m->nrows > 0 ? m->nrows : 1;
  d.ncols = m->ncols;
  d.colcap = m->ncols > 0 ? m->ncols : 1;
  d.nzcap = m->nnz > 0 ? m->nnz : 1;
  std::swap(d.sense, m->sense);
  std::swap(d.rhs, m->rhs);
  std::swap(d.range, m->range);
  std::swap(d.obj, m->obj);
  std::swap(d.lb, m->lb);
  std::swap(d.ub, m->ub);
  std::swap(d.ctype, m->ctype);
  std::swap(d.matbeg, m->matbeg);
  std::swap(d.matcnt, m->matcnt);
  std::swap(d.matind, m->matind);
  std::swap(d.matval, m->matval);
  if (m->ncolnames >= 0) {
    std::swap(d.colname, m->colname);
    std::swap(d.colnamestore, m->colstore);
    d.colnamesize = m->colbytes > 0 ? m->colbytes : 1;
  }
  if (m->nrownames >= 0) {
    std::swap(d.rowname, m->rowname);
    std::swap(d.rownamestore, m->rowstore);
    d.rownamesize = m->rowbytes > 0 ? m->rowbytes : 1;
  }
  int st = prob_takelp(env, lp, &d);
  // What the problem did not take (a refused check takes nothing) goes back to the allocator.
  modeldata_free(env, &d);
  if (st != 0) return st;
  if ((st = prob_copyobjname(env, lp, m->objname)) != 0) return st;
  if (m->nsos > 0 &&
      (st = mipsup_copysos(env, lp, m->nsos, m->nsosmembers, m->sostype, m->sosbeg, m->sosind, m->soswt,
                           names_pointers(m->sosnames))) != 0)
    return st;
  if ((st = store_rows(env, lp, m->cuts, mipdata_usercuts_add)) != 0) return st;
  if ((st = store_rows(env, lp, m->lazy, mipdata_lazy_add)) != 0) return st;
  for (int32_t i = 0; i < m->nind; ++i) {
    const int32_t t = m->indtype[i];
    st = indicator_add(env, lp, m->indcol[i], t < 0, m->indend[i] - m->indbeg[i], m->indsense[i], m->indrhs[i],
                       m->indind + m->indbeg[i], m->indval + m->indbeg[i], t < 0 ? -t : t,
                       names_get(m->indnames, i));
    if (st != 0) return st;
  }
  if (m->nind > 0) prob_type_code(lp);
  for (int32_t k = 0; k < m->npwl; ++k) {
    const savpwl &p = m->pwl[k];
    if ((st = genconstr_add_pwl(env, lp, p.y, p.x, p.preslope, p.postslope, p.count, p.bx, p.by,
                                names_get(m->pwlnames, k))) != 0)
      return st;
  }
  if (m->nstarts >= 0) {
    if ((st = mipsup_mipdata_ensure(env, lp)) != 0) return st;
    int old = mipdata_mipstarts_count(env, lp, nullptr);
    if (old > 0 && (st = mipdata_mipstarts_delete(env, lp, 0, old - 1)) != 0) return st;
    if (m->nstarts > 0 &&
        (st = mipdata_mipstarts_add(env, lp, m->nstarts, m->startnz, m->startbeg, m->startind, m->startval,
                                    m->effort, names_pointers(m->startnames))) != 0)
      return st;
  }
  if (m->cstat != nullptr && m->rstat != nullptr) {
    // A basis that does not load is no failure of the read.
    if (lpq_copy_basis(env, lp, m->cstat, m->rstat) == 0) {
      warn(env, "Warning:  File contains basis.  Basis is loaded.\n");
      int32_t advance = 1;
      if (param_get_int(env, PARAM_Advance, &advance) == 0 && advance == 0)
        warn(env, "Warning:  Advanced indicator is not set.\n");
    } else {
      warn(env, "Warning:  File contains basis.  Basis not loaded.\n");
    }
  }
  return 0;
}

int sav_read_problem(localenv *env, lpproblem *lp, const char *probname, encstream *stream) {
  berreader *r = berreader_create(stream, sav_io_read);
  if (r == nullptr) return ZRVERR_FILE_READ_OPEN;
  savctx ctx;
  sav_ctx_init(&ctx, r, env);
  savmodel m;
  savmodel_init(&m);
  using reader = int (*)(savctx *, savmodel *);
  static const struct {
    reader read;
    int bit;
  } sections[] = {{sav_read_objname, 2},    {sav_read_lpdata, 4}, {sav_read_mipdata, 8},
                  {sav_read_qpdata, 16},    {sav_read_indicators, 32}, {sav_read_basis, 64},
                  {sav_read_genconstrs, 128}};
  int bits = 0;
  int st = sav_read_begin(&ctx, SAVTAG_FILE);
  if (st == 0) st = sav_read_header(&ctx);
  if (st == 0 && ctx.additional) bits |= 1;
  for (const auto &s : sections) {
    if (st != 0) break;
    ctx.additional = 0;
    st = s.read(&ctx, &m);
    if (st == 0 && ctx.additional) bits |= s.bit;
  }
  if (st == 0) {
    ctx.additional = 0;
    st = sav_read_end(&ctx, SAVTAG_FILE);
    if (st == 0 && ctx.additional) bits |= 1;
  }
  berreader_free(r);
  // The problem is only touched once the whole file has been read and checked. What a loader
  // still refuses of it (weights of a set too close, breakpoints out of order) is data of the
  // file that cannot be interpreted.
  if (st == 0) st = savmodel_check(&m);
  // The loaders fill a new problem that replaces the caller's model only when all of them
  // succeeded: one failing late (no memory for the starts) leaves no half-loaded model behind.
  lpproblem *fresh = nullptr;
  if (st == 0) fresh = prob_create_empty(env, &st, probname);
  if (st == 0) {
    st = savmodel_load(env, fresh, &m);
    if (st != 0 && st != ZRVERR_NO_MEMORY && st != -ZRVERR_NO_MEMORY) st = ZRVERR_SAV_DATA;
  }
  if (st == 0) prob_adopt_model(env, lp, fresh);
  if (fresh != nullptr) prob_free(env, &fresh);
  savmodel_free(env, &m);
  if (st == 0 && bits != 0) {
    warn(env, "Warning: Additional data in SAV file ignored.\n");
    if (bits & 2) warn(env, "Warning: - additional names ignored\n");
    if (bits & 4) warn(env, "Warning: - additional LP data ignored.\n");
    if (bits & 8) warn(env, "Warning: - additional MIP data ignored.\n");
    if (bits & 16) warn(env, "Warning: - additional QP data ignored.\n");
    if (bits & 32) warn(env, "Warning: - additional indicator information ignored.\n");
    if (bits & 64) warn(env, "Warning: - additional starting information ignored.\n");
  }
  return st;
}

namespace {

// A file that cannot be opened is named on the error channel once; the status travels negative.
int report_open(localenv *env, const char *filename, int st) {
  if (st == ZRVERR_FILE_WRITE_OPEN && io_env_report_file(env, st, filename)) return -st;
  return st;
}

int write_on(localenv *env, lpproblem *lp, encstream **out) {
  int st = prob_refresh(env, lp);
  if (st == 0) st = sav_write_problem(env, lp, *out);
  return iodev_close_after(out, st);
}

std::atomic<unsigned> temp_counter{0};

}  // namespace

int sav_write_file(localenv *env, lpproblem *lp, const char *filename) {
  if (filename == nullptr || *filename == '\0') return ZRVERR_NO_FILENAME;
  // Written beside the target under a name of its own and renamed at the end: a failed write
  // leaves an existing file as it was.
  size_t n = std::strlen(filename);
  char *temp = mem_env_alloc_array<char>(env, static_cast<int64_t>(n) + 48);
  if (temp == nullptr) return ZRVERR_NO_MEMORY;
  std::snprintf(temp, n + 48, "%s.%ld.%u.part", filename, static_cast<long>(getpid()), temp_counter.fetch_add(1));
  encstream *out = nullptr;
  int st = iodev_stream_open(env->alloc, env, temp, nullptr, nullptr, nullptr, nullptr, "wb", nullptr, 0, nullptr,
                             "no_encoding", fileio_compression_of_name(filename, nullptr, nullptr), &out);
  if (st != 0) {
    std::remove(temp);
    mem_free(env->alloc, &temp);
    return report_open(env, filename, st);
  }
  st = write_on(env, lp, &out);
  if (st == 0 && std::rename(temp, filename) != 0) st = report_open(env, filename, ZRVERR_FILE_WRITE_OPEN);
  if (st != 0) std::remove(temp);
  mem_free(env->alloc, &temp);
  return st;
}

int sav_write_dev(localenv *env, lpproblem *lp, const char *filename, iodevice *device) {
  if (device == nullptr) return ZRVERR_NULL_POINTER;
  encstream *out = nullptr;
  if (filename == nullptr) filename = "";
  int st = iodev_open_writer(env, filename, device, "no_encoding", &out);
  if (st != 0) return report_open(env, filename, st);
  return write_on(env, lp, &out);
}
