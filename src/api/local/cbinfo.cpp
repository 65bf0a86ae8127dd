// The callback information query and the progress entries of an asynchronous MIP solve.
#include "api/local/cbinfo.h"

#include <cstring>

#include "core/env/env.h"
#include "core/envlife/limits.h"
#include "core/params/params.h"
#include "core/problem/probrec.h"
#include "lp/splx/splx.h"
#include "mip/node/cbdata.h"
#include "mip/support/mipsup.h"
#include "presolve/presolve/presolve.h"
#include "tools/tune/tunecb.h"

namespace {

constexpr double kInfinity = 1e75;

// ---- the value written by the information query ----
enum class kind { dbl, i32, i64, ptr };

struct answer {
  kind k;
  double d;
  int64_t i;
  void *p;
};

answer dbl(double d) { return answer{kind::dbl, d, 0, nullptr}; }
answer i32(int64_t i) { return answer{kind::i32, 0.0, i, nullptr}; }
answer i64(int64_t i) { return answer{kind::i64, 0.0, i, nullptr}; }
answer ptr(void *p) { return answer{kind::ptr, 0.0, 0, p}; }

// Stores the answer; a count that an int cannot hold is clamped and gives 1810.
int store(const answer &a, void *value) {
  switch (a.k) {
    case kind::dbl: std::memcpy(value, &a.d, sizeof(double)); return 0;
    case kind::i64: std::memcpy(value, &a.i, sizeof(int64_t)); return 0;
    case kind::ptr: std::memcpy(value, &a.p, sizeof(void *)); return 0;
    case kind::i32: {
      int32_t v = 0;
      int status = err_clamp_int(a.i, &v);
      std::memcpy(value, &v, sizeof(int32_t));
      return status;
    }
  }
  return ZRVERR_BAD_ARGUMENT;
}

double count_ticks(uint64_t count) { return count == TICK_NONE ? kInfinity : static_cast<double>(count) * TICK_UNIT; }

// Which codes 19, 27, 28 and 29: the innermost limit frame of the environment's root.
bool frame_value(const localenv *env, int which, answer *out) {
  if (which != 19 && which != 27 && which != 28 && which != 29) return false;
  const localenv *root = env_root(env, nullptr);
  const limitframe *f = root != nullptr ? root->limits : nullptr;
  uint64_t offset = env != nullptr ? env->tick_offset : 0;
  switch (which) {
    case 19: *out = dbl(f ? f->deadline : kInfinity); break;
    case 28: *out = dbl(f ? f->start_time : 0.0); break;
    case 27: {
      uint64_t limit = f ? f->tick_limit : TICK_NONE;
      *out = dbl(limit == TICK_NONE ? kInfinity : count_ticks(limit + offset));
      break;
    }
    default: *out = dbl(count_ticks((f ? f->start_count : 0) + offset)); break;
  }
  return true;
}

// Optimizer wherefroms that answer from the problem's solution record; the simplex, barrier,
// presolve and QP states join as those optimizers arrive.
int lp_answer(const localenv *env, lpproblem *lp, int wherefrom, int which, answer *out) {
  if (which == 17) {
    *out = ptr(lp->owner);
    return 0;
  }
  if (frame_value(env, which, out)) return 0;
  const solnrec *s = lp->soln;
  switch (wherefrom) {
    case 1:
    case 2:
      if (which == 7 || which == 20) {
        if (s == nullptr) return ZRVERR_CALLBACK;
        *out = which == 7 ? i32(s->counters[4]) : i64(s->counters[4]);
        return 0;
      }
      // Objective, infeasibility sums and phase come from the simplex state.
      if (which == 3 || which == 4 || which == (wherefrom == 1 ? 1 : 2) || which == (wherefrom == 1 ? 5 : 6)) {
        return ZRVERR_UNSUPPORTED_OPERATION;
      }
      return ZRVERR_BAD_ARGUMENT;
    case 4:
    case 5:
      if (s == nullptr) return ZRVERR_CALLBACK;
      if (which >= 8 && which <= 11) *out = i32(s->counters[6 + (which - 8)]);
      else if (which >= 21 && which <= 24) *out = i64(s->counters[6 + (which - 21)]);
      else if (which == 12) *out = i32(wherefrom == 4 ? s->pfeas : s->dfeas);
      else return ZRVERR_BAD_ARGUMENT;
      return 0;
    case 6:
    case 8:
      if ((which >= 1 && which <= 7) || which == 20) return ZRVERR_UNSUPPORTED_OPERATION;
      return ZRVERR_BAD_ARGUMENT;
    case 7:
      if ((which >= 13 && which <= 16) || which == 25 || which == 26) return ZRVERR_UNSUPPORTED_OPERATION;
      return ZRVERR_BAD_ARGUMENT;
    case 9:
      if (which == 3 || which == 4) return ZRVERR_NOT_FOR_QP;
      if ((which >= 1 && which <= 7) || which == 20) return ZRVERR_UNSUPPORTED_OPERATION;
      return ZRVERR_BAD_ARGUMENT;
    default: return ZRVERR_BAD_ARGUMENT;
  }
}

bool mip_wherefrom(int w) { return (w >= 101 && w <= 111) || (w >= 113 && w <= 119); }

// Inside an informational callback these still answer.
bool info_allowed(int w, int k) {
  bool wf = w == 101 || (w >= 107 && w <= 111) || (w >= 117 && w <= 119);
  bool wk = k == 19 || (k >= 27 && k <= 29) || (k >= 101 && k <= 136) || (k >= 140 && k <= 142);
  return wf && wk;
}

int mip_answer(const mipcbdata *d, int which, answer *out) {
  int sense = d->problem->lp != nullptr && d->problem->lp->objsen < 0 ? -1 : 1;
  const mipincumbent &inc = d->search->incumbent;
  if (which == 17) {
    *out = ptr(d->problem->owner);
    return 0;
  }
  if (frame_value(d->env, which, out)) return 0;
  switch (which) {
    case 101:
      *out = dbl(inc.present ? sense * inc.objval : (sense < 0 ? -kInfinity : kInfinity));
      return 0;
    case 109: *out = i32(inc.present ? 1 : 0); return 0;
    case 113: *out = i32(d->ival[0]); return 0;
    case 123: *out = i32(d->ival[1]); return 0;
    case 114: *out = i64(d->lval[0]); return 0;
    case 116: *out = i64(d->lval[1]); return 0;
    case 118: *out = i64(d->lval[2]); return 0;
    case 121: *out = i64(d->lval[3]); return 0;
    case 124: *out = i32(d->node != nullptr ? d->node->flags : 1); return 0;
    default: break;
  }
  // Bounds, node and iteration counts, cut counts, the gap and kappa statistics live in the
  // search record, which carries only the incumbent so far.
  if ((which >= 102 && which <= 136) || (which >= 140 && which <= 142)) return ZRVERR_UNSUPPORTED_OPERATION;
  return ZRVERR_BAD_ARGUMENT;
}

// The search record of a problem: the presolved problem's when it has one, else its own.
mipsearch *search_of(lpproblem *lp) {
  if (lp == nullptr) return nullptr;
  if (lp->presolve != nullptr && lp->presolve->reduced != nullptr && lp->presolve->reduced->mip != nullptr &&
      lp->presolve->reduced->mip->search != nullptr) {
    return lp->presolve->reduced->mip->search;
  }
  return lp->mip != nullptr ? lp->mip->search : nullptr;
}

}  // namespace

int cb_get_info(localenv *env, void *cbdata, int wherefrom, int which, void *value) {
  if (value == nullptr) return ZRVERR_NULL_POINTER;
  answer a{};
  int status;
  if (mip_wherefrom(wherefrom)) {
    auto *d = static_cast<mipcbdata *>(cbdata);
    if (d == nullptr || d->search == nullptr || d->env == nullptr || d->problem == nullptr) return ZRVERR_CALLBACK;
    status = env_check(env, d->problem);
    if (status == ZRVERR_IN_INFOCALLBACK && info_allowed(wherefrom, which)) status = 0;
    if (status != 0) return status;
    status = mip_answer(d, which, &a);
  } else if (wherefrom == 10) {
    status = env_check(env, nullptr);
    if (status != 0) return status;
    auto *t = static_cast<tunecbrec *>(cbdata);
    int index = which == 18 ? 0 : which == 19 ? 1 : which == 27 ? 2 : which == 28 ? 3 : which == 29 ? 4 : -1;
    if (index < 0) return ZRVERR_BAD_ARGUMENT;
    if (t == nullptr) return ZRVERR_CALLBACK;
    a = dbl(t->values[index]);
  } else if (wherefrom == 3) {
    status = env_check(env, nullptr);
    if (status != 0) return status;
    if (frame_value(env, which, &a)) {
      status = 0;
    } else if (which == 1 || which == 3 || which == 5 || which == 7 || which == 20) {
      // Read from the network object.
      return cbdata == nullptr ? ZRVERR_CALLBACK : ZRVERR_UNSUPPORTED_OPERATION;
    } else {
      return ZRVERR_BAD_ARGUMENT;
    }
  } else if (wherefrom >= 1 && wherefrom <= 9) {
    auto *lp = static_cast<lpproblem *>(cbdata);
    status = env_check(env, lp);
    if (status != 0) return status;
    if (lp == nullptr) return ZRVERR_CALLBACK;
    status = lp_answer(env, lp, wherefrom, which, &a);
  } else {
    return ZRVERR_BAD_ARGUMENT;
  }
  if (status != 0) return status;
  return store(a, value);
}

int cb_async_mip_progress(zrvenv *handle, lpproblem **problem, int capacity, asyncmipprogress *out,
                          double threshold) {
  if (handle == nullptr) return ZRVERR_NO_ENVIRONMENT;
  if (problem == nullptr || out == nullptr) return ZRVERR_NULL_POINTER;
  lpproblem *lp = *problem;
  double *x = out->x;
  asyncmipprogress r{0, 0, 0, 0.0, 0, kInfinity, -kInfinity, 0, 0, x};
  mipsearch *search = search_of(lp);
  int status = 0;
  if (search != nullptr) {
    // The search record carries only its incumbent so far: node counts and the bound keep
    // their initial values until the search joins.
    const mipincumbent &inc = search->incumbent;
    if (inc.present) r.incumbent = inc.objval;
    if (threshold > r.incumbent) {
      int cols = lp->lp != nullptr ? lp->lp->cols : 0;
      if (cols > capacity) {
        status = ZRVERR_ARRAY_TOO_SHORT;
      } else if (!inc.hasx || inc.x == nullptr) {
        status = ZRVERR_NO_SOLUTION;
      } else if (search != (lp->mip != nullptr ? lp->mip->search : nullptr)) {
        // Values of the presolved problem need the postsolve mapping back.
        status = ZRVERR_UNSUPPORTED_OPERATION;
      } else if (x == nullptr) {
        status = ZRVERR_NULL_POINTER;
      } else {
        std::memcpy(x, inc.x, sizeof(double) * static_cast<size_t>(cols));
        // The number of values delivered, not the room offered.
        r.count = cols;
      }
    }
  }
  *out = r;
  return status;
}

int cb_async_progress_inject(zrvenv *handle, lpproblem **problem, double) {
  if (handle == nullptr) return ZRVERR_NO_ENVIRONMENT;
  if (problem == nullptr || search_of(*problem) == nullptr) return ZRVERR_NAME_NOT_FOUND;
  // The search record has no place for an injected objective value yet.
  return ZRVERR_UNSUPPORTED_OPERATION;
}
