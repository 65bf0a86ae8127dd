// XML solution and MIP-start writers.
//
// Layout: a container element is "<name attrs>" with its children one level deeper and "</name>"
// on a line of its own; an entry keeps every attribute on its line and ends in "/>"; a header or
// quality element puts each attribute on a new line one level deeper. Every line starts with as
// many blanks as its depth.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/env/env.h"
#include "core/params/params.h"
#include "core/problem/cache.h"
#include "core/problem/namehelp.h"
#include "core/problem/probrec.h"
#include "core/queries/queries.h"
#include "core/text/text.h"
#include "io/sol/solxml.h"
#include "io/stream/envlink.h"
#include "io/stream/stream.h"
#include "io/xml/xmlwrite.h"
#include "mip/model/mipmodel.h"
#include "mip/model/mipstarts.h"
#include "mip/support/mipsup.h"
#include "quadratic/qcp/qcp.h"

namespace {

constexpr const char *kDeclaration = "<?xml version = \"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
constexpr const char *kVersion = "1.2";
constexpr double kTiny = 2.220446049250313e-16;  // 2^-52

struct solxml_writer {
  localenv *env;
  encstream *s;
  char *scratch;  // escaped names; grows to the longest name met
  uint64_t scratchcap;
  char *name;
  int depth;
};

// What the header says about the solution it describes.
struct headerfacts {
  bool present = false;
  int type = 0;
  int status = 0;
  int method = -1;
  int pfeas = 0;
  int dfeas = 0;
  double obj = 0.0;
};

// ---- text ----

int put(solxml_writer *w, const char *text) { return iodev_put_string(w->env->alloc, text, w->s); }

int blanks(solxml_writer *w, int n) { return iodev_put_char_repeat(w->s, ' ', n); }

// The name with the five XML specials replaced, whole: a long name must read back unchanged.
int escape(solxml_writer *w, const char *text, const char **out) {
  if (text == nullptr) text = "";
  uint64_t need = 1;
  for (const char *p = text; *p; ++p) {
    const char *e = xml_escape_char(*p);
    need += e != nullptr ? std::strlen(e) : 1;
  }
  if (need > w->scratchcap) {
    uint64_t cap = need > 2 * w->scratchcap ? need : 2 * w->scratchcap;
    char *grown = static_cast<char *>(mem_alloc(w->env->alloc, cap));
    if (grown == nullptr) return ZRVERR_NO_MEMORY;
    mem_free(w->env->alloc, &w->scratch);
    w->scratch = grown;
    w->scratchcap = cap;
  }
  char *q = w->scratch;
  for (const char *p = text; *p; ++p) {
    const char *e = xml_escape_char(*p);
    if (e != nullptr) {
      size_t n = std::strlen(e);
      std::memcpy(q, e, n);
      q += n;
    } else {
      *q++ = *p;
    }
  }
  *q = '\0';
  *out = w->scratch;
  return 0;
}

// ---- elements ----

// One element being written: its attributes go on the tag's line or, perline, one per line.
struct element {
  solxml_writer *w;
  bool perline;
  int st = 0;

  element(solxml_writer *wr, const char *name, bool oneperline) : w(wr), perline(oneperline) {
    st = blanks(w, w->depth);
    if (st == 0) st = put(w, "<");
    if (st == 0) st = put(w, name);
  }
  void begin_attr(const char *name) {
    if (st == 0 && perline) st = put(w, "\n");
    if (st == 0 && perline) st = blanks(w, w->depth + 1);
    if (st == 0) st = put(w, " ");
    if (st == 0) st = put(w, name);
    if (st == 0) st = put(w, "=\"");
  }
  void end_attr() {
    if (st == 0) st = put(w, "\"");
  }
  void text(const char *name, const char *value) {
    begin_attr(name);
    if (st == 0) st = put(w, value);
    end_attr();
  }
  void escaped(const char *name, const char *value) {
    const char *e = nullptr;
    if (st == 0) st = escape(w, value, &e);
    if (st == 0) text(name, e);
  }
  void integer(const char *name, long long value) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%lld", value);
    text(name, buf);
  }
  void real(const char *name, double value) {
    begin_attr(name);
    if (st == 0) st = iodev_write_number(w->env, w->s, ".17g", value);
    end_attr();
  }
  // Entry and one-per-line shapes end here.
  int close() {
    if (st == 0) st = put(w, "/>\n");
    return st;
  }
  // A container opens here; its children go one level deeper.
  int open() {
    if (st == 0) st = put(w, ">\n");
    if (st == 0) ++w->depth;
    return st;
  }
};

int end_container(solxml_writer *w, const char *name) {
  --w->depth;
  int st = blanks(w, w->depth);
  if (st == 0) st = put(w, "</");
  if (st == 0) st = put(w, name);
  if (st == 0) st = put(w, ">\n");
  return st;
}

int start_versioned(solxml_writer *w, const char *name) {
  element e(w, name, false);
  e.text("version", kVersion);
  return e.open();
}

// ---- open and close ----

solxml_writer *solxml_open(localenv *env, const char *filename, iodevice *device, int *status) {
  *status = 0;
  if (filename == nullptr || filename[0] == '\0') {
    *status = ZRVERR_NO_FILENAME;
    return nullptr;
  }
  auto *w = static_cast<solxml_writer *>(mem_calloc(env->alloc, 1, sizeof(solxml_writer)));
  if (w == nullptr) {
    *status = ZRVERR_NO_MEMORY;
    return nullptr;
  }
  w->env = env;
  w->scratchcap = 1024;
  w->scratch = static_cast<char *>(mem_alloc(env->alloc, w->scratchcap));
  w->name = text_dup(env->alloc, filename);
  int st = (w->scratch == nullptr || w->name == nullptr) ? ZRVERR_NO_MEMORY : 0;
  if (st == 0) {
    st = iodev_open_writer(env, filename, device, "UTF-8", &w->s);
    if (st == ZRVERR_FILE_WRITE_OPEN && io_env_report_file(env, st, filename)) st = -st;
  }
  if (st == 0) st = put(w, kDeclaration);
  if (st != 0) {
    if (w->s != nullptr) iodev_stream_close(env->alloc, &w->s);
    mem_free(env->alloc, &w->scratch);
    mem_free(env->alloc, &w->name);
    mem_free(env->alloc, &w);
    *status = st;
  }
  return w;
}

// After success the stream's own result (a latched write error) decides; after a failure the
// first failure stands.
int solxml_close(solxml_writer **wp, int status) {
  solxml_writer *w = *wp;
  memallocator *a = w->env->alloc;
  int closed = iodev_stream_close(a, &w->s);
  mem_free(a, &w->scratch);
  mem_free(a, &w->name);
  mem_free(a, wp);
  return status != 0 ? status : closed;
}

// ---- facts and levels ----

int write_level(localenv *env, int zero_means) {
  int32_t level = 0;
  param_get_int(env, PARAM_Output_WriteLevel, &level);
  return level == 0 ? zero_means : level;
}

double point_objective(localenv *env, lpproblem *lp, const double *point) {
  int n = lp->lp->cols;
  double *c = static_cast<double *>(mem_alloc(env->alloc, uint64_t(n > 0 ? n : 1) * sizeof(double)));
  double v = 0.0;
  if (c == nullptr) return v;
  if (n > 0 && lpq_get_obj(env, lp, c, 0, n - 1) == 0)
    for (int j = 0; j < n; ++j) v += c[j] * point[j];
  mem_free(env->alloc, &c);
  return v;
}

int header_facts(localenv *env, lpproblem *lp, const double *point, int index, headerfacts *f) {
  bool mip = lpq_prob_is_mip(lp);
  if (point != nullptr) {
    if (mip) {
      *f = {true, 3, 127, 12, 0, 0, point_objective(env, lp, point)};
    }
    return 0;
  }
  if (index < 0) {
    int st = sol_get_solninfo(env, lp, &f->method, &f->type, &f->pfeas, &f->dfeas);
    if (st != 0) return st;
    f->present = f->type != 0;
    if (f->present) st = sol_get_solution(env, lp, &f->status, &f->obj, nullptr, nullptr, nullptr, nullptr);
    return st;
  }
  if (mip && solnpool_prob_num_solns(env, lp) > 0) {
    *f = {true, 3, 127, 12, 0, 0, 0.0};
    return solnpool_get_objval(env, lp, index, &f->obj);
  }
  return 0;
}

const char *type_word(int type) {
  switch (type) {
  case 1:
    return "basic";
  case 2:
    return "nonbasic";
  case 3:
    return "primal";
  default:
    return "unknown";
  }
}

const char *method_word(int method) {
  switch (method) {
  case 1:
    return "primal";
  case 2:
    return "dual";
  case 4:
    return "barrier";
  case 12:
    return "mip";
  default:
    return "unknown";
  }
}

const char *status_word(int status) {
  static const char *const words[4] = {"LL", "BS", "UL", "SB"};
  return status >= 0 && status <= 3 ? words[status] : "";
}

// ---- the elements of a solution ----

// index: -2 a given point or the current solution without MIP counters, -1 the current
// solution, 0 on a pool member.
int write_header(solxml_writer *w, lpproblem *lp, int level, const double *point, int index) {
  localenv *env = w->env;
  headerfacts f;
  int st = header_facts(env, lp, point, index, &f);
  if (st != 0) return st;
  bool mip = lpq_prob_is_mip(lp);
  element e(w, "header", true);
  e.escaped("problemName", lp->lp->name);
  if (mip && f.present) {
    char buf[16];
    e.escaped("solutionName", solnpool_soln_name(lp, index < 0 ? -1 : index, buf));
    e.integer("solutionIndex", index < 0 ? -1 : index);
  }
  if (f.present) e.real("objectiveValue", f.obj);
  e.integer("solutionTypeValue", f.type);
  e.text("solutionTypeString", type_word(f.type));
  e.integer("solutionStatusValue", f.status);
  char statbuf[64];
  lpq_get_statstring(f.status, statbuf);
  e.text("solutionStatusString", statbuf);
  e.text("solutionMethodString", method_word(f.method));
  e.integer("primalFeasible", f.pfeas);
  e.integer("dualFeasible", f.dfeas);
  // The MIP node and iteration counters join once the MIP search keeps them.
  if (!mip && f.present && (f.method == 1 || f.method == 2)) {
    int s2 = 0;
    e.integer("simplexIterations", static_cast<long long>(sol_get_itcnt(env, lp, &s2)));
  }
  if (!mip && f.present) {
    int s2 = 0;
    int64_t bar = sol_get_baritcnt(env, lp, &s2);
    if (bar != 0 || f.method == 4) e.integer("barrierIterations", static_cast<long long>(bar));
  }
  e.integer("writeLevel", level);
  return e.close();
}

solxml_quality_fn quality_routine = nullptr;

// A measure through the solution-quality module; without it every measure is left out as one that
// needs a factorization would be, and only the tolerances are written.
int quality_measure(localenv *env, lpproblem *lp, const double *x, int kind, double *value) {
  return quality_routine != nullptr ? quality_routine(env, lp, value, kind, x) : int(ZRVERR_NO_FACTOR);
}

int write_quality(solxml_writer *w, lpproblem *lp, const double *point) {
  localenv *env = w->env;
  struct item {
    const char *name;
    int param;    // tolerance parameter, else 0
    int measure;  // quality measure kind
  };
  static const item mip_items[] = {{"epInt", 2010, 0}, {"epRHS", 1016, 0}, {"maxIntInfeas", 0, 9}};
  static const item point_items[] = {{"maxPrimalInfeas", 0, 1}, {"maxX", 0, 23}, {"maxSlack", 0, 27}};
  static const item point_qc[] = {{"maxQCSlackInfeas", 0, 45}, {"maxQCSlack", 0, 47}};
  static const item simplex_items[] = {{"epRHS", 1016, 0},           {"epOpt", 1014, 0},
                                       {"maxPrimalInfeas", 0, 1},    {"maxDualInfeas", 0, 5},
                                       {"maxPrimalResidual", 0, 11}, {"maxDualResidual", 0, 15},
                                       {"maxX", 0, 23},              {"maxPi", 0, 25},
                                       {"maxSlack", 0, 27},          {"maxRedCost", 0, 29},
                                       {"kappa", 0, 39}};
  static const item barrier_items[] = {{"barEpComp", 3002, 0},
                                       {"maxPrimalInfeas", 0, 1},
                                       {"maxPrimalResidual", 0, 11},
                                       {"maxX", 0, 23},
                                       {"maxSlack", 0, 27}};
  static const item barrier_qc[] = {{"barQCPEpComp", 3020, 0},
                                    {"maxQCPrimalResidual", 0, 43},
                                    {"maxQCSlackInfeas", 0, 45},
                                    {"maxQCSlack", 0, 47}};
  static const item barrier_lp[] = {{"maxCompSlack", 0, 19}, {"objGap", 0, 40},      {"maxDualInfeas", 0, 5},
                                    {"maxDualResidual", 0, 15}, {"maxPi", 0, 25}, {"maxRedCost", 0, 29}};
  struct list {
    const item *items;
    int n;
  } lists[3] = {};
  int nlists = 0;
  bool qc = qcp_count(env, lp) > 0;
  bool mip = lpq_prob_is_mip(lp);
  if (mip || point != nullptr) {
    if (mip) lists[nlists++] = {mip_items, 3};
    lists[nlists++] = {point_items, 3};
    if (qc) lists[nlists++] = {point_qc, 2};
  } else {
    int method = -1;
    sol_get_solninfo(env, lp, &method, nullptr, nullptr, nullptr);
    if (method == 1 || method == 2) {
      lists[nlists++] = {simplex_items, 11};
    } else if (method == 4) {
      lists[nlists++] = {barrier_items, 5};
      lists[nlists++] = qc ? list{barrier_qc, 4} : list{barrier_lp, 6};
    }
  }
  element e(w, "quality", true);
  for (int l = 0; l < nlists && e.st == 0; ++l) {
    for (int k = 0; k < lists[l].n && e.st == 0; ++k) {
      const item &it = lists[l].items[k];
      double v = 0.0;
      if (it.param != 0) {
        param_get_double(env, it.param, &v);
      } else {
        int st = quality_measure(env, lp, point, it.measure, &v);
        if (st == ZRVERR_NO_FACTOR) continue;
        if (st != 0) {
          e.close();
          return st;
        }
      }
      e.real(it.name, v);
    }
  }
  return e.close();
}

// A full-range double vector of the environment's allocator (at least one element).
double *vec(localenv *env, int n) {
  return static_cast<double *>(mem_alloc(env->alloc, uint64_t(n > 0 ? n : 1) * sizeof(double)));
}
int32_t *ivec(localenv *env, int n) {
  return static_cast<int32_t *>(mem_alloc(env->alloc, uint64_t(n > 0 ? n : 1) * sizeof(int32_t)));
}

int write_linear(solxml_writer *w, lpproblem *lp, int level, const double *point, int type) {
  if (level == 2 || level == 4) return 0;
  if (level == 3 && type != 1 && type != 2) return 0;
  localenv *env = w->env;
  const lpdata *d = lp->lp;
  int m = d->rows;
  double *slack = vec(env, m), *pi = vec(env, m);
  int32_t *rstat = ivec(env, m);
  int st = (slack == nullptr || pi == nullptr || rstat == nullptr) ? ZRVERR_NO_MEMORY : 0;
  bool duals = point == nullptr && (type == 1 || type == 2);
  bool stats = point == nullptr && type == 1;
  if (st == 0 && m > 0) {
    if (point != nullptr) {
      st = presolve_slackfromx(env, lp, point, slack, 0);
    } else {
      st = sol_get_slack(env, lp, slack, 0, m - 1);
      if (st == 0 && duals) st = sol_get_pi(env, lp, pi, 0, m - 1);
      if (st == 0 && stats) st = lpq_get_base(env, lp, nullptr, rstat);
    }
  }
  if (st == 0) st = element(w, "linearConstraints", false).open();
  char namebuf[32];
  for (int i = 0; i < m && st == 0; ++i) {
    if (level == 3 && !(std::fabs(pi[i]) >= kTiny)) continue;
    element e(w, "constraint", false);
    if (d->rowname != nullptr) e.escaped("name", prob_rowname_or_default(d->rowname, m, i, namebuf));
    e.integer("index", i);
    if (stats) e.text("status", status_word(rstat[i]));
    e.real("slack", slack[i]);
    if (duals) e.real("dual", pi[i]);
    st = e.close();
  }
  if (st == 0) st = end_container(w, "linearConstraints");
  mem_free(env->alloc, &slack);
  mem_free(env->alloc, &pi);
  mem_free(env->alloc, &rstat);
  return st;
}

// Quadratic constraints have no slack computation yet: a problem that holds them cannot be
// written rather than be written without them.
int write_quadratic(solxml_writer *w, lpproblem *lp, int level, int type, const double *point) {
  bool quad = qcp_count(w->env, lp) > 0 && (level == 1 || (level == 3 && point == nullptr && (type == 1 || type == 2)));
  return quad ? ZRVERR_UNSUPPORTED_OPERATION : 0;
}

int write_indicators(solxml_writer *w, lpproblem *lp, int level, const double *point) {
  localenv *env = w->env;
  int32_t count = indicator_count(env, lp);
  if (count == 0 || level != 1) return 0;
  double *slack = vec(env, count);
  int st = slack == nullptr ? ZRVERR_NO_MEMORY : indicator_slacks(env, lp, point, slack, 0, count - 1);
  if (st == 0) st = element(w, "indicatorConstraints", false).open();
  bool names = indicator_has_names(lp);
  char namebuf[32];
  for (int32_t k = 0; k < count && st == 0; ++k) {
    element e(w, "constraint", false);
    if (names) e.escaped("name", indicator_name(lp, k, namebuf));
    e.integer("index", k);
    e.real("slack", slack[k]);
    st = e.close();
  }
  if (st == 0) st = end_container(w, "indicatorConstraints");
  mem_free(env->alloc, &slack);
  return st;
}

bool keep_entry(int level, const char *ctype, int32_t j, double v) {
  bool discrete = ctype != nullptr && ctype[j] != 'C';
  bool nonzero = std::fabs(v) > kTiny;
  switch (level) {
  case 2:
    return discrete;
  case 3:
    return nonzero;
  case 4:
    return discrete && nonzero;
  default:
    return true;
  }
}

int write_variables(solxml_writer *w, lpproblem *lp, int level, const double *point, int type) {
  const lpdata *d = lp->lp;
  // Without column types nothing is discrete: no list at all in a solution document.
  if ((level == 2 || level == 4) && d->ctype == nullptr) return 0;
  localenv *env = w->env;
  int n = d->cols;
  double *x = vec(env, n), *dj = vec(env, n);
  int32_t *cstat = ivec(env, n);
  int st = (x == nullptr || dj == nullptr || cstat == nullptr) ? ZRVERR_NO_MEMORY : 0;
  char *types = st == 0 ? mipdata_discrete_types(env, lp, &st) : nullptr;
  bool duals = point == nullptr && (type == 1 || type == 2);
  bool stats = point == nullptr && type == 1;
  if (st == 0 && n > 0) {
    if (point != nullptr) {
      std::memcpy(x, point, sizeof(double) * size_t(n));
    } else {
      st = sol_get_x(env, lp, x, 0, n - 1);
      if (st == 0 && duals) st = sol_get_dj(env, lp, dj, 0, n - 1);
      if (st == 0 && stats) st = lpq_get_base(env, lp, cstat, nullptr);
    }
  }
  if (st == 0) st = element(w, "variables", false).open();
  char namebuf[32];
  for (int j = 0; j < n && st == 0; ++j) {
    if (!keep_entry(level, types, j, x[j])) continue;
    element e(w, "variable", false);
    if (d->colname != nullptr) e.escaped("name", prob_colname_or_default(d->colname, n, j, namebuf));
    e.integer("index", j);
    if (stats) e.text("status", status_word(cstat[j]));
    e.real("value", x[j]);
    if (duals) e.real("reducedCost", dj[j]);
    st = e.close();
  }
  if (st == 0) st = end_container(w, "variables");
  mem_free(env->alloc, &x);
  mem_free(env->alloc, &dj);
  mem_free(env->alloc, &cstat);
  mem_free(env->alloc, &types);
  return st;
}

// One ZORVASolution element of the current solution (index -1 or -2), a pool member or a point.
int write_solution_element(solxml_writer *w, lpproblem *lp, const double *point, int index) {
  localenv *env = w->env;
  int level = write_level(env, 1);
  double *pool = nullptr;
  int st = start_versioned(w, "ZORVASolution");
  if (st == 0) st = write_header(w, lp, level, point, index);
  if (st == 0 && index >= 0 && point == nullptr) {
    int n = lp->lp->cols;
    pool = vec(env, n);
    if (pool == nullptr) st = ZRVERR_NO_MEMORY;
    if (st == 0 && n > 0) st = solnpool_get_x(env, lp, index, pool, 0, n - 1);
    point = pool;
  }
  int type = 0;
  if (st == 0 && point == nullptr) st = sol_get_solninfo(env, lp, nullptr, &type, nullptr, nullptr);
  if (st == 0) st = write_quality(w, lp, point);
  if (st == 0) st = write_linear(w, lp, level, point, type);
  if (st == 0) st = write_quadratic(w, lp, level, type, point);
  if (st == 0) st = write_indicators(w, lp, level, point);
  if (st == 0) st = write_variables(w, lp, level, point, type);
  if (st == 0) st = end_container(w, "ZORVASolution");
  mem_free(env->alloc, &pool);
  return st;
}

int mipstart_header(solxml_writer *w, lpproblem *lp, int index, int effort, int level) {
  element e(w, "header", true);
  char buf[16];
  e.escaped("problemName", lp->lp->name);
  e.escaped("solutionName", mipdata_mipstart_name(lp, index, buf));
  e.integer("solutionIndex", index < 0 ? 0 : index);
  e.integer("MIPStartEffortLevel", effort == -1 ? 0 : effort);
  e.integer("writeLevel", level);
  return e.close();
}

// A MIP start of the set (fromset) or solution index taken as one: header and variables only.
int write_mipstart(solxml_writer *w, lpproblem *lp, int index, int fromset) {
  localenv *env = w->env;
  int level = write_level(env, 2);
  int n = lp->lp->cols;
  int32_t *ind = ivec(env, n);
  double *val = vec(env, n), *point = nullptr;
  int64_t count = 0;
  int st = (ind == nullptr || val == nullptr) ? ZRVERR_NO_MEMORY : 0;
  if (st == 0) st = start_versioned(w, "ZORVASolution");
  if (st == 0 && fromset) {
    int64_t beg = 0, surplus = 0, needed = 0;
    int32_t effort = 0;
    // A start may hold repeated columns, so ask for its length first.
    mipdata_mipstarts_get(env, lp, &needed, &beg, nullptr, nullptr, &effort, 0, &surplus, index, index);
    needed = -surplus;
    if (needed > n) {
      mem_free(env->alloc, &ind);
      mem_free(env->alloc, &val);
      ind = static_cast<int32_t *>(mem_alloc(env->alloc, uint64_t(needed) * sizeof(int32_t)));
      val = static_cast<double *>(mem_alloc(env->alloc, uint64_t(needed) * sizeof(double)));
      if (ind == nullptr || val == nullptr) st = ZRVERR_NO_MEMORY;
    }
    if (st == 0) st = mipstart_header(w, lp, index, effort, level);
    if (st == 0)
      st = mipdata_mipstarts_get(env, lp, &count, &beg, ind, val, &effort, needed > n ? needed : n, &surplus, index,
                                 index);
  } else if (st == 0) {
    point = vec(env, n);
    if (point == nullptr) st = ZRVERR_NO_MEMORY;
    if (st == 0 && n > 0) st = solnpool_get_x(env, lp, index, point, 0, n - 1);
    // The current solution describes itself; a pool member is described as a point.
    const double *given = index == -1 ? nullptr : point;
    if (st == 0) st = write_header(w, lp, level, given, index);
    if (st == 0) st = write_quality(w, lp, given);
    if (st == 0) st = mipdata_discrete_entries(env, lp, point, n, &count, ind, val);
  }
  char *types = st == 0 ? mipdata_discrete_types(env, lp, &st) : nullptr;
  if (st == 0) st = element(w, "variables", false).open();
  const lpdata *d = lp->lp;
  char namebuf[32];
  for (int64_t k = 0; k < count && st == 0; ++k) {
    int32_t j = ind[k];
    if (!keep_entry(level, types, j, val[k])) continue;
    element e(w, "variable", false);
    if (d->colname != nullptr) e.escaped("name", prob_colname_or_default(d->colname, n, j, namebuf));
    e.integer("index", j);
    e.real("value", val[k]);
    st = e.close();
  }
  if (st == 0) st = end_container(w, "variables");
  if (st == 0) st = end_container(w, "ZORVASolution");
  mem_free(env->alloc, &ind);
  mem_free(env->alloc, &val);
  mem_free(env->alloc, &point);
  mem_free(env->alloc, &types);
  return st;
}

int need_solution(lpproblem *lp, const double *point) {
  if (point == nullptr && !sol_has_solution(lp) && !node_prob_has_mipincumbent(lp)) return ZRVERR_NO_SOLUTION;
  return 0;
}

int solution_document(localenv *env, lpproblem *lp, const char *filename, iodevice *device, const double *point,
                      int index) {
  int st = prob_refresh(env, lp);
  if (st == 0) st = need_solution(lp, point);
  if (st == 0 && index >= 0 && index >= solnpool_prob_num_solns(env, lp)) st = ZRVERR_INDEX_RANGE;
  if (st != 0) return st;
  solxml_writer *w = solxml_open(env, filename, device, &st);
  if (w == nullptr) return st;
  st = write_solution_element(w, lp, point, index);
  return solxml_close(&w, st);
}

int pool_all_document(localenv *env, lpproblem *lp, const char *filename, iodevice *device) {
  int st = prob_refresh(env, lp);
  if (st == 0) st = need_solution(lp, nullptr);
  if (st != 0) return st;
  solxml_writer *w = solxml_open(env, filename, device, &st);
  if (w == nullptr) return st;
  st = start_versioned(w, "ZORVASolutions");
  int count = solnpool_prob_num_solns(env, lp);
  for (int i = -1; i < count && st == 0; ++i) st = write_solution_element(w, lp, nullptr, i);
  if (st == 0) st = end_container(w, "ZORVASolutions");
  return solxml_close(&w, st);
}

int mipstarts_document(localenv *env, lpproblem *lp, const char *filename, iodevice *device, int begin, int end) {
  int st = prob_refresh(env, lp);
  if (st != 0) return st;
  if (!mipdata_mipstarts_exist(lp)) return ZRVERR_NO_MIP_START;
  if (!err_check_begin_end(env, "ZRVwritemipstarts", begin, end, 0, mipdata_mipstarts_count(env, lp, nullptr)))
    return ZRVERR_INDEX_RANGE;
  solxml_writer *w = solxml_open(env, filename, device, &st);
  if (w == nullptr) return st;
  st = start_versioned(w, "ZORVASolutions");
  for (int i = begin; i <= end && st == 0; ++i) st = write_mipstart(w, lp, i, 1);
  if (st == 0) st = end_container(w, "ZORVASolutions");
  return solxml_close(&w, st);
}

} // namespace

bool solxml_quality_register(solxml_quality_fn fn) {
  quality_routine = fn;
  return true;
}

int solxml_write_point(localenv *env, lpproblem *lp, const char *filename, const double *point) {
  int st = prob_refresh(env, lp);
  if (st == 0) st = need_solution(lp, point);
  if (st != 0) return st;
  solxml_writer *w = solxml_open(env, filename, nullptr, &st);
  if (w == nullptr) return st;
  st = write_solution_element(w, lp, point, -2);
  return solxml_close(&w, st);
}

int solxml_write_solution(localenv *env, lpproblem *lp, const char *filename, const double *point, int index) {
  return solution_document(env, lp, filename, nullptr, point, index);
}

int solxml_write_solution_dev(localenv *env, lpproblem *lp, const char *filename, iodevice *device,
                              const double *point, int index) {
  if (device == nullptr) return ZRVERR_NULL_POINTER;
  return solution_document(env, lp, filename, device, point, index);
}

int solxml_write_pool_all(localenv *env, lpproblem *lp, const char *filename) {
  return pool_all_document(env, lp, filename, nullptr);
}

int solxml_write_pool_all_dev(localenv *env, lpproblem *lp, const char *filename, iodevice *device) {
  if (device == nullptr) return ZRVERR_NULL_POINTER;
  return pool_all_document(env, lp, filename, device);
}

int solxml_write_mipstarts(localenv *env, lpproblem *lp, const char *filename, int begin, int end) {
  return mipstarts_document(env, lp, filename, nullptr, begin, end);
}

int solxml_write_mipstarts_dev(localenv *env, lpproblem *lp, const char *filename, iodevice *device, int begin,
                               int end) {
  if (device == nullptr) return ZRVERR_NULL_POINTER;
  return mipstarts_document(env, lp, filename, device, begin, end);
}

int solxml_write_one_mipstart(localenv *env, lpproblem *lp, const char *filename, iodevice *device, int index,
                              int fromset) {
  if (!lpq_env_is_valid(env)) return ZRVERR_NO_ENVIRONMENT;
  lpproblem *p = nullptr;
  if (!lpq_prob_resolve(lp, &p)) return ZRVERR_NO_PROBLEM;
  if (p == nullptr) p = lp;
  int st = prob_refresh(env, p);
  if (st != 0) return st;
  if (!lpq_prob_is_mip(p)) return ZRVERR_NOT_MIP;
  if (fromset && (index < 0 || index >= mipdata_mipstarts_count(env, p, nullptr))) return ZRVERR_INDEX_RANGE;
  if (!fromset && (index < -1 || index >= solnpool_prob_num_solns(env, p))) return ZRVERR_INDEX_RANGE;
  solxml_writer *w = solxml_open(env, filename, device, &st);
  if (w == nullptr) return st;
  st = write_mipstart(w, p, index, fromset);
  return solxml_close(&w, st);
}
