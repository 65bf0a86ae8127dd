// A dense LU factor of the basis head behind the simplex kit's factor table, for tests of code that
// solves with the basis before the LU's own solves exist. Installs itself while alive.
#pragma once

#include <cstdint>
#include <vector>

struct lpproblem;
struct splxfactorops;

class densefactor {
 public:
  densefactor();
  ~densefactor();
  densefactor(const densefactor &) = delete;
  densefactor &operator=(const densefactor &) = delete;

  // Counts of calls, and the answers the next factorizations give (0 by default; a listed status
  // is returned once, in order, before the factorization itself).
  int factors = 0, btrans = 0, unit_btrans = 0, ftrans = 0, switches = 0;
  // Two-vector FTRANs (each also counted in ftrans); without pair_rows the in-place form answers
  // "unsupported operation".
  int pairs = 0;
  bool pair_rows = true;
  // Basis updates: each is an exact refactorization of the new basis, counted as an update (held
  // until the next factor call) unless refactor_on_update makes it a fresh factorization.
  int update_calls = 0, held = 0;
  bool refactor_on_update = false;
  std::vector<int> scripted;
  bool extended = false;

 private:
  const splxfactorops *previous_;
};

// Dense B from the basis head of the problem's solution record (columns of [A I]).
std::vector<double> densefactor_basis(const lpproblem *p);
