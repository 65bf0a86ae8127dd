// Fuzz target: gzip and bzip2 input to the MPS and LP readers through the user's path. The first
// byte chooses: bit 0 bzip2 (else gzip), bit 1 LP (else MPS), bit 2 the rest is compressed here
// first (a sound stream around any text), else the rest is taken as the compressed stream itself.
#include <bzlib.h>
#include <zlib.h>

#include <vector>

#include "fuzz_api.h"

namespace {

bool gzip(const uint8_t *data, size_t size, std::vector<uint8_t> &out) {
  z_stream z{};
  if (deflateInit2(&z, 6, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY) != Z_OK) return false;
  out.resize(deflateBound(&z, uLong(size)) + 32);
  z.next_in = const_cast<Bytef *>(data);
  z.avail_in = uInt(size);
  z.next_out = out.data();
  z.avail_out = uInt(out.size());
  int r = deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return r == Z_STREAM_END;
}

bool bzip2(const uint8_t *data, size_t size, std::vector<uint8_t> &out) {
  unsigned int n = unsigned(size + size / 100 + 700);
  out.resize(n);
  int r = BZ2_bzBuffToBuffCompress(reinterpret_cast<char *>(out.data()), &n,
                                   const_cast<char *>(reinterpret_cast<const char *>(data)), unsigned(size), 1, 0, 0);
  out.resize(n);
  return r == BZ_OK;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0) return 0;
  const bool bz = data[0] & 1, lp = data[0] & 2, pack = data[0] & 4;
  const char *name = lp ? (bz ? "fuzz.lp.bz2" : "fuzz.lp.gz") : (bz ? "fuzz.mps.bz2" : "fuzz.mps.gz");
  std::vector<uint8_t> packed;
  const uint8_t *in = data + 1;
  size_t n = size - 1;
  if (pack) {
    if (!(bz ? bzip2(in, n, packed) : gzip(in, n, packed))) return 0;
    in = packed.data();
    n = packed.size();
  }
  static ZRVLPptr problem = [] {
    int status = 0;
    return ZRVcreateprob(fuzzapi::env(), &status, "packed");
  }();
  if (problem == nullptr) return 0;
  ZRVEreadcopyprob(fuzzapi::env(), problem, name, in, ZRVINT64(n), lp ? "LP" : "MPS");
  return 0;
}
