// The factor object's record in its four storage variants: one layout over the value type
// (double or 80-bit extended in a 16-byte slot) and the position type (32- or 64-bit) of the
// L, U, row and eta files. The LU module, the update and the solve kernels read these fields.
#pragma once

#include <cstdint>
#include <type_traits>

#include "lp/factor/factor.h"
#include "lp/factor/heap.h"
#include "lp/splx/splx.h"

// What differs between the storage variants.
template <class Val, class Pos> struct lutraits {
  static constexpr bool extended = std::is_same_v<Val, long double>;
  static constexpr bool pos32 = std::is_same_v<Pos, int32_t>;
  static constexpr int variant = 1 + (extended ? 2 : 0) + (pos32 ? 1 : 0);
  // Entries at or below this magnitude are dropped.
  static constexpr Val drop = extended ? static_cast<Val>(1e-18L) : static_cast<Val>(1e-13);
  // Unbounded size of the position type.
  static constexpr Pos count_limit = pos32 ? Pos{2147483647} : static_cast<Pos>(1152921504599999999LL);
  // Largest value of the position type; sizes are tested against it.
  static constexpr Pos pos_max = pos32 ? Pos{2147483647} : static_cast<Pos>(INT64_MAX);
  // Files grow by 1.3 while their capacity stays at or below this.
  static constexpr double growth_guard = pos32 ? 1651910497.0 : 7.094901566811365e18;
  // Bound of m * interval + 1 above which the eta entry bound is the count limit.
  static constexpr double entmax_bound = pos32 ? 2147483647.0 : 1.1529215046e18;
};

template <class Val> using lupackedvec = std::conditional_t<std::is_same_v<Val, double>, packedvec, packedvec_ld>;

template <class Val, class Pos> struct etafilerec {
  int32_t *eta_pos;    // per stored update: the position it replaced
  Pos *eta_start;      // per stored update: its first entry; eta_start[0] = 0
  int32_t *eta_idx;
  Val *eta_val;
  int32_t eta_lastlen;
  int32_t eta_laststored;
  int32_t eta_count;
  int32_t eta_cap;     // update capacity; -1 none allocated
  int32_t eta_auto;
  int32_t eta_nmark;
  int32_t *eta_mark;
  int32_t eta_flag;
  Pos eta_entcap;
  Pos eta_entmax;
};

// Head fields (flags, validity, dim) come from factorobj; the order of the rest is fixed.
template <class Val, class Pos> struct factorrec : factorobj {
  void *workblock;
  double dense_ratio;
  int32_t compress_files;
  int32_t dense_solve;
  int32_t l_lead;
  int32_t tri_count;
  int32_t u_lead;
  double work_total;
  Val *rpivot;
  Pos *l_start;
  Pos *l_end;
  int32_t *row_piv;
  int32_t *l_idx;  // not owned: the row file's arrays or the separate L file's
  Val *l_val;
  Pos *lrow_start;
  Pos *lrow_end;
  int32_t *lrow_piv;
  Val *lrow_val;
  Pos *u_start;
  Pos *u_end;
  int32_t *u_count;
  int32_t *u_idx;
  Val *u_val;
  Pos *row_start;
  Pos *row_end;
  int32_t *row_count;
  int32_t *row_idx;  // row_cap + 1 slots
  Val *row_val;
  int32_t *piv_row;
  int32_t *piv_col;
  int32_t *col_upos;
  int32_t *upos_piv;
  int32_t *piv_upos;
  Val *work_dense;
  Val *work1;
  Val *work2;
  Val *work3;
  Val *work4;
  lupackedvec<Val> urow_saved;
  int32_t urow_key;
  Val *work5;
  lupackedvec<Val> spike;
  int32_t *mark_piv;
  intheap heap;
  int32_t *mark_row;
  int64_t factor_iter;
  int32_t nupdates;
  int32_t nconfirm;
  etafilerec<Val, Pos> eta;
  int32_t *lfile_idx;
  Val *lfile_val;
  double upd_avgcost;
  double nnz_total;
  double upd_cost;
  int32_t prev_nupdates;
  int32_t fill_mode;
  Pos nnz_basis;
  Pos lu_size;
  Pos count_limit;
  Pos u_cap;
  Pos u_limit;
  Pos u_used;
  Pos l_top;
  Pos row_used;
  Pos row_cap;
  Pos lrow_cap;
  Pos nnz_running;
  Pos l_nnz;
};

using factorrec_v1 = factorrec<double, int64_t>;
using factorrec_v2 = factorrec<double, int32_t>;
using factorrec_v3 = factorrec<long double, int64_t>;
using factorrec_v4 = factorrec<long double, int32_t>;

// The record of a problem's factor object in a given variant (the caller knows the flags).
template <class Val, class Pos> inline factorrec<Val, Pos> *factor_rec(factorobj *f) {
  return static_cast<factorrec<Val, Pos> *>(f);
}

// Eta file operations (0 or 1001).
template <class Val, class Pos> void etafile_init(etafilerec<Val, Pos> *e);
template <class Val, class Pos> int etafile_set_capacity(localenv *env, etafilerec<Val, Pos> *e, int32_t cap, int32_t aut);
template <class Val, class Pos>
int etafile_set_capacity_marks(localenv *env, etafilerec<Val, Pos> *e, int32_t cap, int32_t aut, int32_t nmark);
template <class Val, class Pos> int etafile_set_marks(localenv *env, etafilerec<Val, Pos> *e, int32_t nmark);
template <class Val, class Pos> int etafile_set_entries(localenv *env, etafilerec<Val, Pos> *e, Pos n);
template <class Val, class Pos> void etafile_clear(etafilerec<Val, Pos> *e);
template <class Val, class Pos> void etafile_free(localenv *env, etafilerec<Val, Pos> *e);

// Creation or reset of the problem's object in the variant (0 or 1001; on 1001 the problem has
// no factor object), discard and free.
template <class Val, class Pos> int factor_create_t(localenv *env, lpproblem *lp);
template <class Val, class Pos> void factor_discard_t(localenv *env, lpproblem *lp);
template <class Val, class Pos> void factor_free_t(localenv *env, lpproblem *lp);
template <class Val, class Pos> void factor_limits_refresh_t(lpproblem *lp);

// Copies of a saved factorization, one tick per four bytes moved (0, 1001 or a bad argument).
// The eta file: capacities follow the source's (arrays only ever grow), then its stored updates.
template <class Val, class Pos>
int etafile_copy(localenv *env, etafilerec<Val, Pos> *dst, const etafilerec<Val, Pos> *src);
// Every part of the source's factorization into dst (both made for the problem's m rows); dst
// owns all it reads afterwards. On 1001 dst holds no factorization, its storage kept.
template <class Val, class Pos>
int factor_copy_t(localenv *env, lpproblem *lp, factorrec<Val, Pos> *dst, const factorrec<Val, Pos> *src);
template <class Val, class Pos> int factor_restore_t(localenv *env, lpproblem *lp, const factorobj *saved);

// An int parameter of the environment, or the fallback without one.
int factor_param_int(localenv *env, int number, int fallback);
// Forget the factorization held in the record (discard without the problem at hand).
template <class Val, class Pos> void factor_discard_rec(localenv *env, factorrec<Val, Pos> *f);

// Calls fn with the object's record in its own variant (for code written once over the four).
template <class Fn> auto factor_visit(factorobj *f, Fn fn) {
  switch (factor_variant(f)) {
    case 1: return fn(factor_rec<double, int64_t>(f));
    case 2: return fn(factor_rec<double, int32_t>(f));
    case 3: return fn(factor_rec<long double, int64_t>(f));
    default: return fn(factor_rec<long double, int32_t>(f));
  }
}
