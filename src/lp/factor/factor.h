// Factor object of a problem's basis and its manager: the storage variant, creation and reset,
// discard, free and the switches between variants. The record of each variant is in factorrec.h;
// the LU factorization that fills it is lp/lu's.
#pragma once

#include <cstdint>

struct localenv;
struct lpproblem;

// The head that every storage variant shares; the problem holds a pointer to it.
struct factorobj {
  int32_t extended;    // 80-bit extended values
  int32_t pos32;       // 32-bit positions
  int32_t valid;       // 1 while a current factorization is held
  int32_t valid_kept;  // valid as saved for the quadratic simplex
  int32_t dim;         // rows when the object was created
};

// Storage variant from the two flags: (0,0) 1, (0,1) 2, (1,0) 3, (1,1) 4.
int factor_variant(const factorobj *f);
// The flags of the problem's object, or without one those that hidden parameters 1093 and 1133
// select (extended when 1093 > 0, 32-bit positions when 1133 <= 0); either pointer may be null.
void factor_get_variant(localenv *env, const lpproblem *lp, int *extended, int *pos32);

// Create, or reset, the problem's object (0 or 1001; after 1001 the problem has none).
int factor_create(localenv *env, lpproblem *lp);
int factor_create_v1(localenv *env, lpproblem *lp);
int factor_create_v2(localenv *env, lpproblem *lp);
int factor_create_v3(localenv *env, lpproblem *lp);
int factor_create_v4(localenv *env, lpproblem *lp);
// Free the problem's factor object (clearing its pointer); nothing without one.
void factor_free_v1(localenv *env, lpproblem *lp);
void factor_free_v2(localenv *env, lpproblem *lp);
void factor_free_v3(localenv *env, lpproblem *lp);
void factor_free_v4(localenv *env, lpproblem *lp);
// Forget the factorization, keeping the storage for the next one.
void factor_discard_v1(localenv *env, lpproblem *lp);
void factor_discard_v2(localenv *env, lpproblem *lp);
void factor_discard_v3(localenv *env, lpproblem *lp);
void factor_discard_v4(localenv *env, lpproblem *lp);
// The free or discard routine of the object's own variant.
void factor_free_any(localenv *env, lpproblem *lp);
void factor_discard_any(localenv *env, lpproblem *lp);

// Move the object to extended values / 64-bit positions / 8-byte values / 32-bit positions,
// keeping the other flag; the factorization is lost. The creator's status; the extended switch
// also widens the row-wise copy's work array (1001 when that fails, the new object in place).
int factor_switch_extended(localenv *env, lpproblem *lp);
int factor_switch_wide(localenv *env, lpproblem *lp);
int factor_switch_double(localenv *env, lpproblem *lp);
int factor_switch_narrow(localenv *env, lpproblem *lp);
// count_limit and eta_entmax again; the LP data's two hints capped by them.
void factor_limits_refresh(lpproblem *lp);

// Sizes of the factorization as 64-bit values, whatever the variant.
int64_t factor_nnz_basis(const factorobj *f);
int64_t factor_lu_size(const factorobj *f);

// Factorization data are kept.
int lpq_prob_has_factor_data(const lpproblem *lp);

// Puts a saved factorization (kept unchanged over trials by strong branching and the quadratic
// simplex) into the problem's factor object: copied into an object of the same variant, reusing
// its arrays, else into a new one of the saved variant. The member must match the saved object's
// flags; factor_restore picks it. 0; 1001 (the object then holds no factorization, or the problem
// has none when the creation failed); 1004 or 1003 for a missing saved object or one made for
// another variant or row count. The saved object is not changed.
int factor_restore(localenv *env, lpproblem *lp, const factorobj *saved);
int factor_restore_v1(localenv *env, lpproblem *lp, const factorobj *saved);
int factor_restore_v2(localenv *env, lpproblem *lp, const factorobj *saved);
int factor_restore_v3(localenv *env, lpproblem *lp, const factorobj *saved);
int factor_restore_v4(localenv *env, lpproblem *lp, const factorobj *saved);
// The copy under the restore: both objects of one variant, made for the problem's row count.
int factor_copy(localenv *env, lpproblem *lp, factorobj *dst, const factorobj *src);

// Refactor check before a simplex acts on a conclusion drawn from the current factors: no right
// after a factorization, yes half of the time after one update, yes after more; once twenty yes
// answers came with fewer than twenty updates, yes only one time in twenty. Draws from the
// environment's random state only where the answer needs a draw.
int factor_should_refactor(localenv *env, lpproblem *lp);
// The quadratic simplex keeps a factorization: a later discard only clears `valid`.
void factor_mark_kept(lpproblem *lp);
void factor_discard_unless_kept(localenv *env, lpproblem *lp);
// Updates since the last factorization (0 without a current factorization).
int32_t factor_update_count(const lpproblem *lp);
// Forgets the saved row solve after a run (the next run starts its solves afresh).
void factor_saved_vectors_reset(lpproblem *lp);
// The saved row solve preset to the unit row of basis position j (a current factorization).
void factor_urow_unit(factorobj *f, int32_t j);
