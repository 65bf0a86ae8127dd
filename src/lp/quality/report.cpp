// The quality report of a solved problem (summary on the results channel, listings of infeasible
// rows and columns on the log channel), the mixed-integer quality summary, and the report's
// figures as numbers.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/env/env.h"
#include "core/env/memory.h"
#include "core/problem/namehelp.h"
#include "core/problem/probquery.h"
#include "core/problem/probrec.h"
#include "core/problem/problem.h"
#include "core/queries/queries.h"
#include "core/text/chan.h"
#include "lp/lusolve/lusolve.h"
#include "lp/quality/qinternal.h"
#include "lp/quality/quality.h"
#include "lp/splx/splx.h"
#include "mip/model/mipmodel.h"
#include "mip/support/mipsup.h"
#include "presolve/presolve/presolve.h"
#include "quadratic/qcp/qcp.h"

namespace {

constexpr double kListTol = 1e-10;

msgchannel *results(localenv *env) { return env->channels[CHAN_RESULTS]; }
msgchannel *logchan(localenv *env) { return env->channels[CHAN_LOG]; }

// One listing line: the label cut or padded to 22 characters, '=' in column 23.
void list_line(localenv *env, const char *label, double plain, double scaled, bool showscaled) {
  char cut[23];
  std::snprintf(cut, sizeof cut, "%-22.22s", label);
  if (showscaled) chan_printf(env, logchan(env), "%s=%12.5e  (%12.5e)\n", cut, plain, scaled);
  else chan_printf(env, logchan(env), "%s=%12.5e\n", cut, plain);
}

void row_label(const lpproblem *lp, int32_t i, char sense, char *out, size_t size) {
  char buf[64];
  const lpdata *d = lp->lp;
  const char *name = prob_rowname_or_default(d->rowname, d->rows, i, buf);
  const char *kind = sense == 'E' ? "artif " : sense == 'R' ? "range " : "slack ";
  std::snprintf(out, size, "%s%s", kind, name);
}

// Listings of a bound infeasibility above 1e-10: basic columns only when `basic_only`.
struct lister {
  localenv *env;
  lpproblem *lp;
  bool scaled;
  bool header = false;
  const char *title_scaled, *title_plain;
  void line(const char *label, double plain, double s) {
    if (!header) {
      chan_printf(env, logchan(env), "%s", scaled ? title_scaled : title_plain);
      header = true;
    }
    list_line(env, label, plain, s, scaled);
  }
};

int list_bounds(localenv *env, lpproblem *lp, const qualvalues &v, bool basic_only) {
  const lpdata *d = lp->lp;
  lister l{env, lp, lpq_prob_is_scaled(lp) != 0, false, "Bound infeasibilities--unscaled (scaled):\n",
           "Bound infeasibilities:\n"};
  const int32_t *cstat = lp->soln != nullptr ? lp->soln->cstat : nullptr;
  char buf[64];
  for (int j = 0; j < d->cols; ++j) {
    if (basic_only && (cstat == nullptr || cstat[j] != 1)) continue;
    const double C = qual_col_factor(lp, j), x = v.x[j];
    const double up = x - d->ub[j] / C, lo = d->lb[j] / C - x;
    if (up > kListTol || lo > kListTol) {
      const double e = std::fmax(up, lo);
      l.line(prob_colname_or_default(d->colname, d->cols, j, buf), e, C * e);
    }
  }
  char label[96];
  for (int i = 0; i < d->rows; ++i) {
    const double s = v.slack[i], r = d->range != nullptr ? d->range[i] : 0.0;
    double w = qual_row_infeas(d->sense[i], s, r);
    if (d->sense[i] == 'R' && w == 0.0) w = -1;
    if (w > kListTol) {
      row_label(lp, i, d->sense[i], label, sizeof label);
      l.line(label, w, w / qual_row_factor(lp, i));
    }
  }
  return 0;
}

int list_reduced_costs(localenv *env, lpproblem *lp, const qualvalues &v) {
  const lpdata *d = lp->lp;
  lister l{env, lp, lpq_prob_is_scaled(lp) != 0, false, "Reduced-cost infeasibilities--unscaled (scaled):\n",
           "Reduced-cost infeasibilities:\n"};
  const int32_t *cstat = lp->soln->cstat;
  const double rho = qual_sign(lp);
  char buf[64];
  for (int j = 0; j < d->cols; ++j) {
    const double C = qual_col_factor(lp, j);
    if (cstat == nullptr || cstat[j] == 1 || (d->ub[j] - d->lb[j]) / C < kListTol) continue;
    const double w = rho * v.dj[j];
    const double g = cstat[j] == 0 ? -w : cstat[j] == 2 ? w : std::fabs(w);
    if (g > kListTol) l.line(prob_colname_or_default(d->colname, d->cols, j, buf), g, g / C);
  }
  mem_array<char> sense(env, d->rows > 0 ? d->rows : 1);
  if (!sense) return ZRVERR_NO_MEMORY;
  qual_effective_senses(lp, sense.get());
  char label[96];
  for (int i = 0; i < d->rows; ++i) {
    if (sense[i] == 'E') continue;
    const double w = rho * v.pi[i];
    const double g = sense[i] == 'L' || sense[i] == 'r' ? w : -w;
    if (g > kListTol) {
      row_label(lp, i, d->sense[i] == 'R' ? 'R' : 'L', label, sizeof label);
      l.line(label, g, g * qual_row_factor(lp, i));
    }
  }
  return 0;
}

// quality_list_bound_infeas and quality_list_simplex_infeas.
int list_infeasibilities(localenv *env, lpproblem *lp, bool simplex) {
  qualvalues v(env);
  int st = qual_values(env, lp, nullptr, &v, simplex ? QV_X | QV_SLACK | QV_PI | QV_DJ : QV_X | QV_SLACK);
  if (st != 0) return st;
  if (!simplex) return list_bounds(env, lp, v, false);
  if (!(sol_method_is_dual(lp) && !sol_is_dual_feasible(lp))) {
    st = list_bounds(env, lp, v, true);
    if (st != 0) return st;
  }
  return list_reduced_costs(env, lp, v);
}

bool has_logicals(const lpproblem *lp) { return lp->lp->rows > 0; }
bool has_inequality(const lpproblem *lp) {
  const lpdata *d = lp->lp;
  for (int i = 0; i < d->rows; ++i)
    if (d->sense[i] != 'E') return true;
  return false;
}

// The continuous figures both the report and the metrics read.
struct contfigures {
  double pinf = 0, pinf_s = 0, dinf = 0, dinf_s = 0;
  double resid = 0, resid_s = 0, dresid = 0, dresid_s = 0;
  double absx = 0, absx_s = 0, absslack = 0, absslack_s = 0, abspi = 0, abspi_s = 0, absdj = 0, absdj_s = 0;
};

int primal_figures(localenv *env, lpproblem *lp, contfigures *f) {
  qualpair ax, fx, as, fs;
  int st = qual_columns(env, lp, nullptr, &ax, &fx);
  if (st == 0) st = qual_slacks(env, lp, nullptr, &as, &fs);
  if (st != 0) return st;
  f->pinf = std::fmax(fx.plain.max, fs.plain.max);
  f->pinf_s = std::fmax(fx.scaled.max, fs.scaled.max);
  f->absx = ax.plain.max, f->absx_s = ax.scaled.max;
  f->absslack = as.plain.max, f->absslack_s = as.scaled.max;
  return 0;
}

int dual_figures(localenv *env, lpproblem *lp, contfigures *f) {
  qualpair ad, fd, ap, fp;
  int st = qual_reduced_costs(env, lp, &ad, &fd);
  if (st == 0) st = qual_row_duals(env, lp, &ap, &fp);
  if (st != 0) return st;
  f->dinf = std::fmax(fd.plain.max, fp.plain.max);
  f->dinf_s = std::fmax(fd.scaled.max, fp.scaled.max);
  f->abspi = ap.plain.max, f->abspi_s = ap.scaled.max;
  f->absdj = ad.plain.max, f->absdj_s = ad.scaled.max;
  return 0;
}

int residual_figures(localenv *env, lpproblem *lp, contfigures *f) {
  qualpair r;
  const int st = qual_primal_residual(env, lp, nullptr, &r);
  f->resid = r.plain.max, f->resid_s = r.scaled.max;
  return st;
}

int report_fail(localenv *env, int st) {
  if (st != 0) err_report(env, &st);
  return st;
}

// A FeasOpt or Benders solution: the primal side only.
int report_primal(localenv *env, lpproblem *lp, bool scaled) {
  contfigures f;
  int st = primal_figures(env, lp, &f);
  if (st == 0 && !lpq_prob_has_qobj(lp)) st = list_infeasibilities(env, lp, false);
  if (st != 0) return report_fail(env, st);
  msgchannel *c = results(env);
  if (f.pinf == 0) chan_printf(env, c, "There are no bound infeasibilities.\n");
  else if (scaled) chan_printf(env, c, "Max. unscaled (scaled) bound infeas.        = %g (%g)\n", f.pinf, f.pinf_s);
  else chan_printf(env, c, "Maximum bound infeasibility        = %g\n", f.pinf);
  st = residual_figures(env, lp, &f);
  if (st != 0) return report_fail(env, st);
  if (f.resid >= 0) {
    if (scaled) {
      if (f.resid_s >= 0) chan_printf(env, c, "Max. unscaled (scaled) Ax-b resid.          = %g (%g)\n", f.resid, f.resid_s);
    } else {
      chan_printf(env, c, "Maximum Ax-b  residual             = %g\n", f.resid);
    }
  }
  if (scaled) chan_printf(env, c, "Max. unscaled (scaled) |x|                  = %g (%g)\n", f.absx, f.absx_s);
  else chan_printf(env, c, "Maximum |x|                        = %g\n", f.absx);
  if (has_logicals(lp)) {
    if (scaled) chan_printf(env, c, "Max. unscaled (scaled) |slack|              = %g (%g)\n", f.absslack, f.absslack_s);
    else chan_printf(env, c, "Maximum |slack|                    = %g\n", f.absslack);
  }
  return 0;
}

int report_simplex(localenv *env, lpproblem *lp, bool scaled) {
  contfigures f;
  int st = primal_figures(env, lp, &f);
  if (st == 0) st = dual_figures(env, lp, &f);
  if (st == 0 && !lpq_prob_has_qobj(lp)) st = list_infeasibilities(env, lp, true);
  if (st != 0) return report_fail(env, st);
  msgchannel *c = results(env);
  if (f.pinf == 0) chan_printf(env, c, "There are no bound infeasibilities.\n");
  if (f.dinf == 0) chan_printf(env, c, "There are no reduced-cost infeasibilities.\n");
  if (f.pinf != 0) {
    if (scaled) chan_printf(env, c, "Max. unscaled (scaled) bound infeas.        = %g (%g)\n", f.pinf, f.pinf_s);
    else chan_printf(env, c, "Maximum bound infeasibility        = %g\n", f.pinf);
  }
  if (f.dinf != 0) {
    if (scaled) chan_printf(env, c, "Max. unscaled (scaled) reduced-cost infeas. = %g (%g)\n", f.dinf, f.dinf_s);
    else chan_printf(env, c, "Maximum reduced-cost infeasibility = %g\n", f.dinf);
  }
  st = residual_figures(env, lp, &f);
  if (st != 0) return report_fail(env, st);
  if (f.resid >= 0) {
    if (scaled) {
      if (f.resid_s >= 0) chan_printf(env, c, "Max. unscaled (scaled) Ax-b resid.          = %g (%g)\n", f.resid, f.resid_s);
    } else {
      chan_printf(env, c, "Maximum Ax-b  residual             = %g\n", f.resid);
    }
  }
  st = sol_get_dbl_quality(env, lp, &f.dresid, 15, nullptr);
  if (st == 0 && scaled) st = sol_get_dbl_quality(env, lp, &f.dresid_s, 16, nullptr);
  if (st != 0) return report_fail(env, st);
  if (f.dresid >= 0) {
    if (scaled) {
      if (f.dresid_s >= 0)
        chan_printf(env, c, "Max. unscaled (scaled) c-B'pi resid.        = %g (%g)\n", f.dresid, f.dresid_s);
    } else {
      chan_printf(env, c, "Maximum c-B'pi residual            = %g\n", f.dresid);
    }
  }
  if (scaled) chan_printf(env, c, "Max. unscaled (scaled) |x|                  = %g (%g)\n", f.absx, f.absx_s);
  else chan_printf(env, c, "Maximum |x|                        = %g\n", f.absx);
  if (scaled) {
    if (has_logicals(lp))
      chan_printf(env, c, "Max. unscaled (scaled) |slack|              = %g (%g)\n", f.absslack, f.absslack_s);
    chan_printf(env, c, "Max. unscaled (scaled) |pi|                 = %g (%g)\n", f.abspi, f.abspi_s);
    chan_printf(env, c, "Max. unscaled (scaled) |red-cost|           = %g (%g)\n", f.absdj, f.absdj_s);
  } else {
    if (has_logicals(lp)) chan_printf(env, c, "Maximum |slack|                    = %g\n", f.absslack);
    chan_printf(env, c, "Maximum |pi|                       = %g\n", f.abspi);
    chan_printf(env, c, "Maximum |red-cost|                 = %g\n", f.absdj);
  }
  double kappa = -1;
  if (lpq_prob_has_factor(lp) && lpq_basis_condition_estimate(env, lp, &kappa) == 0) {
    if (scaled) chan_printf(env, c, "Condition number of scaled basis            = %.1e\n", kappa);
    else chan_printf(env, c, "Condition number of unscaled basis = %.1e\n", kappa);
  }
  return 0;
}

const char *mip_label(localenv *env, lpproblem *lp) {
  return qcp_count(env, lp) > 0 ? "MIQCP" : lpq_prob_has_qobj(lp) ? "MIQP" : "MILP";
}

int report_mip(localenv *env, lpproblem *lp, int soln) {
  msgchannel *c = results(env);
  if (!node_prob_has_mipincumbent(lp) && soln < 0) {
    chan_printf(env, c, "No incumbent solution exists.\n");
    return 0;  // the MIP condition statistics join once the search samples them
  }
  qualsummary q;
  int st = sol_mip_quality_summary(env, lp, soln, &q);
  if (st != 0) return report_fail(env, st);
  const char *t = mip_label(env, lp);
  if (soln < 0) {
    chan_printf(env, c, "Incumbent solution:\n");
  } else {
    char name[256];
    chan_printf(env, c, "Solution pool solution '%s' (of %d):\n", solnpool_soln_name(lp, soln, name),
                solnpool_prob_num_solns(env, lp));
  }
  char label[96];
  std::snprintf(label, sizeof label, "%s objective", t);
  chan_printf(env, c, "%-46s%17.10e\n", label, q.objective);
  auto pair = [&](const char *what, double total, double max) {
    std::snprintf(label, sizeof label, "%s %s", t, what);
    chan_printf(env, c, "%-46s%12.5e %12.5e\n", label, total, max);
  };
  pair("solution norm |x| (Total, Max)", q.absx_total, q.absx_max);
  pair("solution error (Ax=b) (Total, Max)", q.resid_total, q.resid_max);
  if (q.probclass == 2) pair("solution error (x'Qx+dx=f) (Total, Max)", q.qcresid_total, q.qcresid_max);
  pair("x bound error (Total, Max)", q.bound_total, q.bound_max);
  pair("x integrality error (Total, Max)", q.int_total, q.int_max);
  pair("slack bound error (Total, Max)", q.slack_total, q.slack_max);
  if (q.probclass == 2) pair("quad. slack bound error (Total, Max)", q.qcslack_total, q.qcslack_max);
  if (q.has_indicators) pair("indicator slack bound error (Total, Max)", q.ind_total, q.ind_max);
  return 0;
}

}  // namespace

int sol_mip_quality_summary(localenv *env, lpproblem *lp, int member, qualsummary *q) {
  *q = qualsummary{};
  const int n = lp->lp->cols;
  mem_array<double> x(env, n > 0 ? n : 1);
  if (!x) return ZRVERR_NO_MEMORY;
  int st = 0;
  if (n > 0)
    st = member < 0 ? sol_get_x(env, lp, x.get(), 0, n - 1) : solnpool_get_x(env, lp, member, x.get(), 0, n - 1);
  if (st != 0) return st;
  qualpair ax, fx, r, fs;
  st = qual_columns(env, lp, x.get(), &ax, &fx);
  if (st == 0) st = qual_primal_residual(env, lp, x.get(), &r);
  if (st == 0) st = qual_slacks(env, lp, x.get(), nullptr, &fs);
  if (st == 0) st = qual_int_infeas(env, lp, x.get(), &q->int_max, nullptr, &q->int_total);
  if (st != 0) return st;
  q->objective = presolve_obj_value(lp, x.get(), tick_env_counter(env));
  q->absx_total = ax.plain.total, q->absx_max = ax.plain.max;
  q->resid_total = r.plain.total, q->resid_max = r.plain.max;
  q->bound_total = fx.plain.total, q->bound_max = fx.plain.max;
  q->slack_total = fs.plain.total, q->slack_max = fs.plain.max;
  // Quadratic and indicator constraints are measured once their modules report violations.
  if (qcp_count(env, lp) > 0 || indicator_count(env, lp) > 0) return ZRVERR_UNSUPPORTED_OPERATION;
  q->probclass = lpq_prob_has_qobj(lp) ? 1 : 0;
  return 0;
}

int quality_show(localenv *env, lpproblem *lp, int soln) {
  if (!lpq_env_is_valid(env)) return ZRVERR_NO_ENVIRONMENT;
  lpproblem *p = lp;
  if (!lpq_prob_resolve(lp, &p)) return report_fail(env, ZRVERR_NO_PROBLEM);
  int st = prob_refresh(env, p);
  if (st != 0) return report_fail(env, st);
  if (lpq_prob_is_mip(p)) return report_mip(env, p, soln);
  if (!sol_has_solution(p)) return report_fail(env, ZRVERR_NO_SOLUTION);
  const bool scaled = lpq_prob_is_scaled(p) != 0;
  if (sol_has_feasopt_solution_status(p) || sol_has_benders_solution_status(p)) return report_primal(env, p, scaled);
  if (sol_has_simplex_solution_status(p) || sol_has_qp_simplex_solution_status(p)) return report_simplex(env, p, scaled);
  // Barrier reports: the barrier measures need a barrier solution.
  return report_fail(env, sol_has_barrier_solution_status(p) ? ZRVERR_UNSUPPORTED_OPERATION : ZRVERR_NO_BARRIER_SOLUTION);
}

int quality_metrics(localenv *env, lpproblem *lp, int soln, double *values, int *flags) {
  for (int k = 0; k < 10; ++k) flags[k] = 0;
  for (int k = 0; k < 24; ++k) values[k] = 0.0;
  if (!lpq_env_is_valid(env)) return ZRVERR_NO_ENVIRONMENT;
  lpproblem *p = lp;
  if (!lpq_prob_resolve(lp, &p)) return ZRVERR_NO_PROBLEM;
  int st = prob_refresh(env, p);
  if (st != 0) return st;
  if (lpq_prob_is_mip(p)) {
    flags[0] = 4;
    if (!node_prob_has_mipincumbent(p) && soln < 0) return 0;  // no condition statistics are sampled yet
    flags[4] = 1;
    qualsummary q;
    st = sol_mip_quality_summary(env, p, soln, &q);
    if (st != 0) return st;
    const double v[17] = {q.objective, q.absx_total,  q.absx_max,   q.resid_total, q.resid_max,  q.qcresid_total,
                          q.qcresid_max, q.bound_total, q.bound_max, q.int_total,   q.int_max,    q.slack_total,
                          q.slack_max,   q.qcslack_total, q.qcslack_max, q.ind_total, q.ind_max};
    for (int k = 0; k < 17; ++k) values[1 + k] = v[k];
    flags[2] = q.probclass;
    flags[3] = q.has_indicators;
    return 0;
  }
  if (!sol_has_solution(p)) return ZRVERR_NO_SOLUTION;
  const bool scaled = lpq_prob_is_scaled(p) != 0;
  auto sc = [&](double v) { return scaled ? v : -1.0; };
  flags[1] = scaled ? 1 : 0;
  contfigures f;
  if (sol_has_feasopt_solution_status(p)) {
    flags[0] = 0;
    st = primal_figures(env, p, &f);
    if (st == 0 && !lpq_prob_has_qobj(p)) st = list_infeasibilities(env, p, false);
    if (st == 0) st = residual_figures(env, p, &f);
    if (st != 0) return st;
    if (f.pinf != 0) flags[2] = 1, values[0] = f.pinf, values[1] = sc(f.pinf_s);
    if (f.resid >= 0 && (!scaled || f.resid_s >= 0)) flags[3] = 1, values[2] = f.resid, values[3] = sc(f.resid_s);
    values[4] = f.absx, values[5] = sc(f.absx_s);
    if (has_inequality(p)) flags[4] = 1, values[6] = f.absslack, values[7] = sc(f.absslack_s);
    return 0;
  }
  if (sol_has_simplex_solution_status(p) || sol_has_qp_simplex_solution_status(p)) {
    flags[0] = 1;
    st = primal_figures(env, p, &f);
    if (st == 0) st = dual_figures(env, p, &f);
    if (st != 0) return st;
    double kappa = -1;
    const bool factored = lpq_prob_has_factor(p) != 0;
    if (factored) {
      st = lpq_basis_condition_estimate(env, p, &kappa);
      if (st != 0) return st;
    }
    if (!lpq_prob_has_qobj(p)) st = list_infeasibilities(env, p, true);
    if (st == 0) st = residual_figures(env, p, &f);
    if (st == 0) st = sol_get_dbl_quality(env, p, &f.dresid, 15, nullptr);
    if (st == 0 && scaled) st = sol_get_dbl_quality(env, p, &f.dresid_s, 16, nullptr);
    if (st != 0) return st;
    if (f.pinf != 0) flags[2] = 1, values[0] = f.pinf, values[1] = sc(f.pinf_s);
    else flags[4] = 1;
    if (f.dinf != 0) flags[3] = 1, values[2] = f.dinf, values[3] = sc(f.dinf_s);
    else flags[5] = 1;
    if (f.resid >= 0 && (!scaled || f.resid_s >= 0)) flags[6] = 1, values[4] = f.resid, values[5] = sc(f.resid_s);
    if (f.dresid >= 0 && (!scaled || f.dresid_s >= 0)) flags[7] = 1, values[6] = f.dresid, values[7] = sc(f.dresid_s);
    values[8] = f.absx, values[9] = sc(f.absx_s);
    if (has_inequality(p)) flags[8] = 1, values[10] = f.absslack, values[11] = sc(f.absslack_s);
    values[12] = f.abspi, values[13] = sc(f.abspi_s);
    values[14] = f.absdj, values[15] = sc(f.absdj_s);
    if (factored) flags[9] = 1, values[16] = kappa;
    return 0;
  }
  // Quadratically constrained and barrier solutions: their measures need a barrier solution.
  flags[0] = lpq_prob_is_qcp_class(p) ? 2 : 3;
  return sol_has_barrier_solution_status(p) ? ZRVERR_UNSUPPORTED_OPERATION : ZRVERR_NO_BARRIER_SOLUTION;
}
