// Piecewise-linear constraints of the general-constraint store: the normalized point list, its
// construction from breakpoints and its getters.
#include <cstring>

#include "core/env/env.h"
#include "core/problem/construct.h"
#include "core/problem/names.h"
#include "core/problem/probrec.h"
#include "core/queries/queries.h"
#include "mip/model/mipmodel.h"

namespace {

constexpr int PROBCHG_GENCONSTR = 11;
constexpr double INF = 1e20;

pwlcon *pwlcon_create(localenv *env, int32_t capacity) {
  auto *c = static_cast<pwlcon *>(mem_env_calloc(env, 1, sizeof(pwlcon)));
  if (c == nullptr) return nullptr;
  c->px = static_cast<double *>(mem_env_alloc(env, uint64_t(capacity) * sizeof(double)));
  c->py = static_cast<double *>(mem_env_alloc(env, uint64_t(capacity) * sizeof(double)));
  c->slope = static_cast<double *>(mem_env_alloc(env, uint64_t(capacity) * sizeof(double)));
  if (c->px == nullptr || c->py == nullptr || c->slope == nullptr) {
    pwlcon_free(env, &c);
    return nullptr;
  }
  c->capacity = capacity;
  c->lowest = INF;
  c->highest = -INF;
  return c;
}

void note_value(pwlcon *c, double g) {
  if (g < c->lowest) c->lowest = g;
  if (g > c->highest) c->highest = g;
}

// Appends (h, g, e), or replaces the last point when it lies inside a straight piece that the new
// point continues.
void put_point(pwlcon *c, double h, double g, double e) {
  int32_t m = c->count;
  bool merge = m >= 2 && c->px[m - 1] > c->px[m - 2] && h > c->px[m - 1] && c->slope[m - 2] == c->slope[m - 1] &&
               !(h == INF && m == 2);
  if (!merge) ++c->count;
  c->px[c->count - 1] = h;
  c->py[c->count - 1] = g;
  c->slope[c->count - 1] = e;
  note_value(c, g);
}

// Fills the empty list of c from n breakpoints (x non-decreasing) with their values and the slopes
// before (p) and after (q) them; the capacity must be at least n + 2.
int pwl_build_points(pwlcon *c, int32_t n, const double *bx, const double *by, double p, double q) {
  if (p != INF && bx[0] > -INF) {
    double yl = p > 0 ? -INF : p < 0 ? INF : by[0];
    c->px[0] = -INF;
    c->py[0] = yl;
    c->slope[0] = p;
    c->count = 1;
    note_value(c, yl);
  }
  for (int32_t k = 0; k < n; ++k) {
    double h = bx[k], g = by[k];
    double e = q;
    if (k + 1 < n) e = bx[k + 1] != bx[k] ? (by[k + 1] - by[k]) / (bx[k + 1] - bx[k]) : by[k + 1] - by[k];
    int32_t m = c->count;
    if (m > 0 && h < c->px[m - 1]) return ZRVERR_BAD_PWL;
    if (h == -INF) {
      if (m != 0) return ZRVERR_BAD_PWL;
      g = e > 0 ? -INF : e < 0 ? INF : g;
    }
    if (h == INF) g = e < 0 ? -INF : e > 0 ? INF : g;
    if (m > 0 && c->px[m - 1] == INF && h == INF) return ZRVERR_BAD_PWL;
    if (m > 0 && h == c->px[m - 1] && g == c->py[m - 1]) {
      c->slope[m - 1] = e;
      continue;
    }
    if (m >= 2 && c->px[m - 2] == h && c->px[m - 1] == h) return ZRVERR_BAD_PWL;
    put_point(c, h, g, e);
  }
  if (q != INF && bx[n - 1] < INF) {
    double g = q > 0 ? INF : q < 0 ? -INF : by[n - 1];
    if (c->count > 0 && c->px[c->count - 1] == INF) return ZRVERR_BAD_PWL;
    put_point(c, INF, g, q);
  }
  return 0;
}

const pwlcon *payload_of(const lpproblem *lp, int32_t which) {
  const genconstore *g = lp != nullptr && lp->lp != nullptr ? lp->lp->gencons : nullptr;
  if (g == nullptr || g->nkinds <= GC_KIND_PWL || which < 0 || which >= g->kinds[GC_KIND_PWL].count) return nullptr;
  return static_cast<const pwlcon *>(g->kinds[GC_KIND_PWL].records[which]->payload);
}

}  // namespace

void pwlcon_free(localenv *env, pwlcon **p) {
  if (p == nullptr || *p == nullptr) return;
  mem_env_free(env, &(*p)->px);
  mem_env_free(env, &(*p)->py);
  mem_env_free(env, &(*p)->slope);
  mem_env_free(env, p);
}

int genconstr_add_pwl(localenv *env, lpproblem *lp, int32_t vary, int32_t varx, double preslope, double postslope,
                      int32_t nbreaks, const double *breakx, const double *breaky, const char *name) {
  int st = prob_entry_checks(env, lp);
  if (st != 0) return st;
  if (nbreaks <= 0) return ZRVERR_BAD_PWL;
  if (breakx == nullptr || breaky == nullptr) return ZRVERR_NULL_POINTER;
  const int32_t ncols = lp->lp->cols;
  if (varx < 0 || varx >= ncols || vary < 0 || vary >= ncols) return ZRVERR_INDEX_RANGE;
  if (nbreaks > INT32_MAX - 2) return ZRVERR_LIMITS_TOO_BIG;
  lpq_invalidate_on_change(env, lp, PROBCHG_GENCONSTR);
  pwlcon *c = pwlcon_create(env, nbreaks + 2);
  if (c == nullptr) return ZRVERR_NO_MEMORY;
  c->y = vary;
  c->x = varx;
  st = pwl_build_points(c, nbreaks, breakx, breaky, preslope, postslope);
  tick_env_charge(env, uint64_t(nbreaks) * 3);
  if (st == 0) st = genconstr_add(env, lp, c, GC_KIND_PWL, name);
  if (st != 0) {
    pwlcon_free(env, &c);
    return st;
  }
  prob_type_code(lp);
  return 0;
}

int genconstr_num_pwl(localenv *, lpproblem *lp) {
  const genconstore *g = lp != nullptr && lp->lp != nullptr ? lp->lp->gencons : nullptr;
  return g != nullptr && g->nkinds > GC_KIND_PWL ? g->kinds[GC_KIND_PWL].count : 0;
}

int genconstr_pwl_has_names(const lpproblem *lp) {
  return lpq_prob_is_valid(lp) && genconstr_kind_names(lp->lp->gencons, GC_KIND_PWL) != nullptr;
}

int genconstr_pwl_view(localenv *, lpproblem *lp, int32_t which, int32_t *vary, int32_t *varx, double *preslope,
                       double *postslope, int32_t *nbreaks, const double **x, const double **y) {
  const pwlcon *c = payload_of(lp, which);
  if (c == nullptr) return ZRVERR_INDEX_RANGE;
  const int32_t m = c->count;
  bool left = m > 0 && c->px[0] <= -INF;
  bool right = m > 0 && c->px[m - 1] >= INF && !(left && m == 1);
  if (vary != nullptr) *vary = c->y;
  if (varx != nullptr) *varx = c->x;
  if (preslope != nullptr) *preslope = left ? c->slope[0] : INF;
  if (postslope != nullptr) *postslope = right ? c->slope[m - 1] : INF;
  if (nbreaks != nullptr) *nbreaks = m - (left ? 1 : 0) - (right ? 1 : 0);
  if (x != nullptr) *x = c->px + (left ? 1 : 0);
  if (y != nullptr) *y = c->py + (left ? 1 : 0);
  return 0;
}

int genconstr_get_pwl(localenv *env, lpproblem *lp, int32_t which, int32_t *vary, int32_t *varx, double *preslope,
                      double *postslope, int32_t *nbreaks, double *breakx, double *breaky, int32_t breakspace,
                      int32_t *surplus) {
  int32_t n = 0;
  const double *x = nullptr, *y = nullptr;
  int st = genconstr_pwl_view(env, lp, which, vary, varx, preslope, postslope, &n, &x, &y);
  if (st != 0) return st;
  if (nbreaks != nullptr) *nbreaks = n;
  if (surplus != nullptr) *surplus = breakspace - n;
  if (breakspace < n) return ZRVERR_ARRAY_TOO_SHORT;
  if (n > 0 && (breakx == nullptr || breaky == nullptr)) return ZRVERR_NULL_POINTER;
  if (n > 0) {
    std::memcpy(breakx, x, size_t(n) * sizeof(double));
    std::memcpy(breaky, y, size_t(n) * sizeof(double));
  }
  return 0;
}
