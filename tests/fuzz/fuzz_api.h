// Shared pieces of the fuzz targets that take the path a user takes through include/zorva.h: one
// environment for the whole run, with the readers' capacity parameters at 1 so that a run does
// not start by building tables for tens of thousands of names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "zorva.h"

namespace fuzzapi {

inline int warnings = 0;

inline void count_message(void *, const char *) { ++warnings; }

inline ZRVENVptr env() {
  static ZRVENVptr e = [] {
    int status = 0;
    ZRVENVptr opened = ZRVopenZORVA(&status);
    if (opened == nullptr) std::abort();
    ZRVsetintparam(opened, ZRVPARAM_Read_Constraints, 1);
    ZRVsetintparam(opened, ZRVPARAM_Read_Variables, 1);
    ZRVsetlongparam(opened, ZRVPARAM_Read_Nonzeros, 1);
    ZRVsetlongparam(opened, ZRVPARAM_Read_QPNonzeros, 1);
    ZRVCHANNELptr results = nullptr, warning = nullptr, error = nullptr, log = nullptr;
    if (ZRVgetchannels(opened, &results, &warning, &error, &log) == 0 && warning != nullptr)
      ZRVaddfuncdest(opened, warning, nullptr, count_message);
    return opened;
  }();
  return e;
}

// A failed check: a finding, kept by libFuzzer as a crash. The test that replays the seeds only
// counts it.
inline bool trap = true;
inline int failures = 0;
inline void require(bool ok) {
  if (ok) return;
  ++failures;
  if (trap) __builtin_trap();
}

// A small MIP with names: columns x1..x3 (x3 integer), rows c1 and c2.
inline ZRVLPptr small_problem() {
  int status = 0;
  ZRVLPptr lp = ZRVcreateprob(env(), &status, "fuzz");
  if (lp == nullptr) return nullptr;
  double obj[] = {1, 2, 3}, lb[] = {0, 0, 0}, ub[] = {10, ZRV_INFBOUND, 5};
  char ctype[] = {'C', 'C', 'I'};
  char n1[] = "x1", n2[] = "x2", n3[] = "x3", r1[] = "c1", r2[] = "c2";
  char *cols[] = {n1, n2, n3}, *rows[] = {r1, r2};
  double rhs[] = {4, 6};
  char sense[] = {'L', 'G'};
  int beg[] = {0, 2}, ind[] = {0, 1, 1, 2};
  double val[] = {1, 1, 1, 1};
  if (ZRVnewcols(env(), lp, 3, obj, lb, ub, ctype, cols) != 0 ||
      ZRVaddrows(env(), lp, 0, 2, 4, rhs, sense, beg, ind, val, nullptr, rows) != 0)
    ZRVfreeprob(env(), &lp);
  return lp;
}

struct columns {
  std::vector<double> obj, lb, ub;
};

inline columns column_data(ZRVLPptr lp, bool sorted) {
  int n = ZRVgetnumcols(env(), lp);
  columns c{std::vector<double>(n), std::vector<double>(n), std::vector<double>(n)};
  if (n > 0) {
    require(ZRVgetobj(env(), lp, c.obj.data(), 0, n - 1) == 0);
    // The MPS writer writes a maximization as the minimization of the negated objective.
    for (double &v : c.obj) v *= ZRVgetobjsen(env(), lp);
    require(ZRVgetlb(env(), lp, c.lb.data(), 0, n - 1) == 0);
    require(ZRVgetub(env(), lp, c.ub.data(), 0, n - 1) == 0);
  }
  if (sorted) {
    std::sort(c.obj.begin(), c.obj.end());
    std::sort(c.lb.begin(), c.lb.end());
    std::sort(c.ub.begin(), c.ub.end());
  }
  return c;
}

// Numbers are written with fewer digits than a double holds: equal within a relative 1e-11.
inline bool near(const std::vector<double> &a, const std::vector<double> &b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    double scale = std::max(std::fabs(a[i]), std::fabs(b[i]));
    if (!(std::fabs(a[i] - b[i]) <= 1e-11 * scale)) return false;
  }
  return true;
}

// The user's path: read a model from memory, write it in the same format, read that back and
// compare. A file written with status 0 and no warning reads back to the same size and the same
// column data (in the same order where the format keeps it).
inline void roundtrip(const uint8_t *data, size_t size, const char *name, const char *type, bool same_order) {
  static ZRVLPptr first = nullptr, second = nullptr;
  int status = 0;
  if (first == nullptr) first = ZRVcreateprob(env(), &status, "first");
  if (second == nullptr) second = ZRVcreateprob(env(), &status, "second");
  if (first == nullptr || second == nullptr) return;
  if (ZRVEreadcopyprob(env(), first, name, data, ZRVINT64(size), type) != 0) return;
  ZRVIODEVICEptr dev = nullptr;
  if (ZRVEiodeviceOpenMemory(nullptr, 0, ZRV_IODEVICE_WRITE, &dev) != 0) return;
  warnings = 0;
  status = ZRVEwriteprobdev(env(), first, name, dev, type);
  if (status == 0 && warnings == 0) {
    auto *text = ZRVEiodeviceMemoryData(dev);
    ZRVINT64 length = ZRVEiodeviceMemoryLength(dev);
    require(ZRVEreadcopyprob(env(), second, name, text, length, type) == 0);
    require(ZRVgetnumrows(env(), first) == ZRVgetnumrows(env(), second));
    require(ZRVgetnumcols(env(), first) == ZRVgetnumcols(env(), second));
    require(ZRVgetnumnz(env(), first) == ZRVgetnumnz(env(), second));
    columns a = column_data(first, !same_order), b = column_data(second, !same_order);
    require(near(a.obj, b.obj) && near(a.lb, b.lb) && near(a.ub, b.ub));
  }
  ZRVEiodeviceClose(&dev);
}

}  // namespace fuzzapi
