// The data warning reporter: the warning table, the display texts of model objects and the
// per-code limit.
#include "api/warn/warn.h"

#include <cstdio>
#include <cstring>

#include "core/env/env.h"
#include "core/text/chan.h"
#include "core/params/params.h"
#include "core/problem/names.h"
#include "core/problem/probrec.h"
#include "core/queries/queries.h"
#include "core/util/sort.h"
#include "mip/model/mipmodel.h"

namespace {

// Names of this many bytes or more are cut; the text before the cut stays below CUT_AT bytes.
constexpr size_t LONG_NAME = 256;
constexpr size_t CUT_AT = 252;

// How the conversions of a text are filled from the argument record.
enum warnshape : int { SHAPE_INDEX, SHAPE_KAPPA, SHAPE_FRACTION, SHAPE_GAP, SHAPE_CHAIN, SHAPE_COEF, SHAPE_LINK,
                       SHAPE_SCALE, SHAPE_RANGE };

struct nameref {
  int kind;
  int field;
};

struct warnentry {
  int code;
  const char *text;
  warnshape shape;
  int nnames;       // SHAPE_INDEX: names taken from the index fields
  nameref names[3];
};

constexpr nameref V(int field) { return {WARNOBJ_VARIABLE, field}; }
constexpr nameref R(int field) { return {WARNOBJ_ROW, field}; }
constexpr nameref Q(int field) { return {WARNOBJ_QCONSTR, field}; }
constexpr nameref I(int field) { return {WARNOBJ_INDICATOR, field}; }
constexpr nameref L(int field) { return {WARNOBJ_LAZY, field}; }
constexpr nameref U(int field) { return {WARNOBJ_USERCUT, field}; }

// Sorted by code; 1031 and 1032 do not exist.
const warnentry warntable[WARN_CODE_COUNT] = {
    {1001, "Detected objective coefficient >= ZRV_INFBOUND at %s", SHAPE_INDEX, 1, {V(2)}},
    {1002, "Detected objective coefficient <= ZRV_MINBOUND at %s", SHAPE_INDEX, 1, {V(2)}},
    {1003, "Detected lower bound > ZRV_INFBOUND at %s", SHAPE_INDEX, 1, {V(2)}},
    {1004, "Detected lower bound <= ZRV_MINBOUND at %s", SHAPE_INDEX, 1, {V(2)}},
    {1005, "Detected upper bound > ZRV_INFBOUND at %s", SHAPE_INDEX, 1, {V(2)}},
    {1006, "Detected upper bound <= ZRV_MINBOUND at %s", SHAPE_INDEX, 1, {V(2)}},
    {1007, "Detected righthand side >= ZRV_INFBOUND at %s", SHAPE_INDEX, 1, {R(1)}},
    {1008, "Detected righthand side <= ZRV_MINBOUND at %s", SHAPE_INDEX, 1, {R(1)}},
    {1009, "Detected nonzero >= ZRV_INFBOUND at %s, %s", SHAPE_INDEX, 2, {R(1), V(2)}},
    {1010, "Detected nonzero <= ZRV_MINBOUND at %s, %s", SHAPE_INDEX, 2, {R(1), V(2)}},
    {1011, "Detected quadratic objective coefficient >= ZRV_INFBOUND at %s, %s", SHAPE_INDEX, 2, {V(1), V(2)}},
    {1012, "Detected quadratic objective coefficient <= ZRV_MINBOUND at %s, %s", SHAPE_INDEX, 2, {V(1), V(2)}},
    {1013, "Detected righthand side >= ZRV_INFBOUND at quadratic %s", SHAPE_INDEX, 1, {Q(1)}},
    {1014, "Detected righthand side <= ZRV_MINBOUND at quadratic %s", SHAPE_INDEX, 1, {Q(1)}},
    {1015, "Detected linear nonzero >= ZRV_INFBOUND at quadratic %s, %s", SHAPE_INDEX, 2, {Q(1), V(2)}},
    {1016, "Detected linear nonzero <= ZRV_MINBOUND at quadratic %s, %s", SHAPE_INDEX, 2, {Q(1), V(2)}},
    {1017, "Detected quadratic nonzero >= ZRV_INFBOUND at quadratic %s, %s, %s", SHAPE_INDEX, 3, {Q(0), V(1), V(2)}},
    {1018, "Detected quadratic nonzero <= ZRV_MINBOUND at quadratic %s, %s, %s", SHAPE_INDEX, 3, {Q(0), V(1), V(2)}},
    {1019, "Detected nonzero >= ZRV_INFBOUND at indicator %s, %s", SHAPE_INDEX, 2, {I(1), V(2)}},
    {1020, "Detected nonzero <= ZRV_MINBOUND at indicator %s, %s", SHAPE_INDEX, 2, {I(1), V(2)}},
    {1021, "Detected righthand side >= ZRV_INFBOUND at indicator %s", SHAPE_INDEX, 1, {I(1)}},
    {1022, "Detected righthand side <= ZRV_MINBOUND at indicator %s", SHAPE_INDEX, 1, {I(1)}},
    {1023, "Detected nonzero >= ZRV_INFBOUND at lazy %s, %s", SHAPE_INDEX, 2, {L(1), V(2)}},
    {1024, "Detected nonzero <= ZRV_MINBOUND at lazy %s, %s", SHAPE_INDEX, 2, {L(1), V(2)}},
    {1025, "Detected righthand side >= ZRV_INFBOUND at lazy %s", SHAPE_INDEX, 1, {L(1)}},
    {1026, "Detected righthand side <= ZRV_MINBOUND at lazy %s", SHAPE_INDEX, 1, {L(1)}},
    {1027, "Detected nonzero >= ZRV_INFBOUND at user cut %s, %s", SHAPE_INDEX, 2, {U(1), V(2)}},
    {1028, "Detected nonzero <= ZRV_MINBOUND at user cut %s, %s", SHAPE_INDEX, 2, {U(1), V(2)}},
    {1029, "Detected righthand side >= ZRV_INFBOUND at user cut %s", SHAPE_INDEX, 1, {U(1)}},
    {1030, "Detected righthand side <= ZRV_MINBOUND at user cut %s", SHAPE_INDEX, 1, {U(1)}},
    {1033, "Detected %6.2f%% (%lld) suspicious condition number(s) >= %g", SHAPE_KAPPA, 0, {}},
    {1034, "Detected %6.2f%% (%lld) unstable condition number(s) >= %g", SHAPE_KAPPA, 0, {}},
    {1035, "Detected %6.2f%% (%lld) ill-posed condition number(s) >= %g", SHAPE_KAPPA, 0, {}},
    {1036, "Decimal part of coefficient for %s in %s looks like %d/%d in single precision", SHAPE_FRACTION, 0, {}},
    {1037,
     "Solution optimal within relative optimality tolerance of %g, but non optimal if objective offset of value %g "
     "is removed",
     SHAPE_GAP, 0, {}},
    {1038,
     "Solution optimal within relative optimality tolerance of %g, but non optimal within absolute optimality "
     "tolerance of value %g",
     SHAPE_GAP, 0, {}},
    {1039, "Chain of symmetry breaking inequalities of length %lld: (%s, %s, ..., %s)", SHAPE_CHAIN, 0, {}},
    {1040, "In %s, %s has a coefficient %g times larger than second largest", SHAPE_COEF, 0, {}},
    {1041, "In %s, where %s has a coefficient of %g, consider using an indicator", SHAPE_COEF, 0, {}},
    {1042, "In %s, binary %s is linked with %s having ratio %g", SHAPE_LINK, 0, {}},
    {1043, "Detected righthand side <= ZRV_FEAS_TOL at %s", SHAPE_INDEX, 1, {R(1)}},
    {1044, "Detected objective coefficient <= ZRV_OPT_TOL at %s", SHAPE_INDEX, 1, {V(2)}},
    {1045, "Detected nonzero <= ZRV_CANCEL_TOL at %s, %s", SHAPE_INDEX, 2, {R(1), V(2)}},
    {1046, "Detected quadratic objective coefficient <= ZRV_OPT_TOL at %s, %s", SHAPE_INDEX, 2, {V(1), V(2)}},
    {1047, "Decimal part of coefficients in %s are fractions and can be scaled with %d/%d", SHAPE_SCALE, 0, {}},
    {1048,
     "Detected constraint with wide range of coefficients. In %s the ratio of largest and smallest (in absolute "
     "value) coefficients is %g",
     SHAPE_RANGE, 0, {}},
};

// Appends the bytes of a long name after `len` bytes of buf while the text is shorter than
// CUT_AT; a name that did not fit loses its last character begun to "...", never a part of one.
void append_cut(char *buf, size_t len, const char *name) {
  size_t k = 0;
  while (len < CUT_AT && name[k] != '\0') buf[len++] = name[k++];
  if (name[k] == '\0') {
    buf[len] = '\0';
    return;
  }
  size_t at = len - 1;
  while (at > 0 && (static_cast<unsigned char>(buf[at]) & 0xC0) == 0x80) --at;
  std::memcpy(buf + at, "...", 4);
}

const char *stored_name(const lpproblem *lp, int kind, int64_t index) {
  if (lp == nullptr || index < 0) return nullptr;
  if (kind == WARNOBJ_VARIABLE) return warn_column_name(lp, index);
  if (kind == WARNOBJ_ROW) {
    if (!lpq_prob_has_rownames(lp) || index >= lp->lp->rows) return nullptr;
    return lp->lp->rowname[index];
  }
  if (index > INT32_MAX) return nullptr;
  const lpdata *d = lp->lp;
  switch (kind) {
    case WARNOBJ_INDICATOR: return names_get(genconstr_kind_names(d->gencons, GC_KIND_INDICATOR), int32_t(index));
    case WARNOBJ_LAZY: return d->lazycons != nullptr ? names_get(d->lazycons->names, int32_t(index)) : nullptr;
    case WARNOBJ_USERCUT: return d->usercuts != nullptr ? names_get(d->usercuts->names, int32_t(index)) : nullptr;
    default: return nullptr;  // quadratic constraints keep no names yet: they show their indices
  }
}

// The place text of a fraction warning (object text already written to obj).
void fraction_texts(const lpproblem *lp, const warnfraction *f, char *obj, char *place) {
  char a[WARN_NAME_BUFFER], c[WARN_NAME_BUFFER], b[WARN_NAME_BUFFER];
  auto two_vars = [&] {
    warn_object_name(lp, WARNOBJ_VARIABLE, f->a, a);
    warn_object_name(lp, WARNOBJ_VARIABLE, f->c, c);
    std::snprintf(obj, WARN_NAME_BUFFER, "%.500s and %.500s", a, c);
  };
  auto prefixed = [&](const char *word, int kind) {
    warn_object_name(lp, kind, f->b, b);
    std::snprintf(place, WARN_NAME_BUFFER, "%.32s %.900s", word, b);
  };
  switch (f->kind) {
    case 1: {
      warn_object_name(lp, WARNOBJ_VARIABLE, f->a, obj);
      const char *objname = lp != nullptr && lp->lp != nullptr ? lp->lp->objname : nullptr;
      std::snprintf(place, WARN_NAME_BUFFER, "%s", objname != nullptr && objname[0] != '\0' ? objname : "objective");
      break;
    }
    case 2:
    case 3:
      warn_object_name(lp, WARNOBJ_VARIABLE, f->a, obj);
      std::snprintf(place, WARN_NAME_BUFFER, "%s", f->kind == 2 ? "lower bound" : "upper bound");
      break;
    case 4:
      warn_object_name(lp, WARNOBJ_VARIABLE, f->a, obj);
      warn_object_name(lp, WARNOBJ_ROW, f->b, place);
      break;
    case 5:
      std::snprintf(obj, WARN_NAME_BUFFER, "right-hand side");
      warn_object_name(lp, WARNOBJ_ROW, f->b, place);
      break;
    case 6:
      std::snprintf(obj, WARN_NAME_BUFFER, "right-hand side");
      prefixed("quadratic", WARNOBJ_QCONSTR);
      break;
    case 7:
      warn_object_name(lp, WARNOBJ_VARIABLE, f->a, obj);
      prefixed("quadratic", WARNOBJ_QCONSTR);
      break;
    case 8:
      two_vars();
      prefixed("quadratic", WARNOBJ_QCONSTR);
      break;
    case 9:
      std::snprintf(obj, WARN_NAME_BUFFER, "right-hand side");
      prefixed("indicator", WARNOBJ_INDICATOR);
      break;
    case 10:
      warn_object_name(lp, WARNOBJ_VARIABLE, f->a, obj);
      prefixed("indicator", WARNOBJ_INDICATOR);
      break;
    default:  // 11
      two_vars();
      std::snprintf(place, WARN_NAME_BUFFER, "quadratic objective");
      break;
  }
}

// The plain column text of the chain warning.
char *chain_name(const lpproblem *lp, int64_t index, char *buf) {
  const char *name = warn_column_name(lp, index);
  if (name == nullptr) std::snprintf(buf, WARN_NAME_BUFFER, "variable %lld", static_cast<long long>(index));
  else if (std::strlen(name) < LONG_NAME) std::snprintf(buf, WARN_NAME_BUFFER, "'%s'", name);
  else append_cut(buf, 0, name);
  return buf;
}

void print_line(localenv *env, msgchannel *ch, const warnentry &e, const char *format, const void *args,
                const lpproblem *lp) {
  char n0[WARN_NAME_BUFFER] = "", n1[WARN_NAME_BUFFER] = "", n2[WARN_NAME_BUFFER] = "";
  switch (e.shape) {
    case SHAPE_INDEX: {
      const auto *r = static_cast<const warnindex *>(args);
      char *bufs[3] = {n0, n1, n2};
      for (int k = 0; k < e.nnames; ++k) warn_object_name(lp, e.names[k].kind, r->index[e.names[k].field], bufs[k]);
      chan_printf(env, ch, format, n0, n1, n2);
      break;
    }
    case SHAPE_KAPPA: {
      const auto *r = static_cast<const warnkappa *>(args);
      chan_printf(env, ch, format, double(r->count) * 100.0 / double(r->total), static_cast<long long>(r->count),
                  r->threshold);
      break;
    }
    case SHAPE_FRACTION: {
      const auto *r = static_cast<const warnfraction *>(args);
      if (r->kind < 1 || r->kind > 11) return;
      fraction_texts(lp, r, n0, n1);
      chan_printf(env, ch, format, n0, n1, r->numerator, r->denominator);
      break;
    }
    case SHAPE_GAP: {
      const auto *r = static_cast<const warngap *>(args);
      chan_printf(env, ch, format, r->relgap, e.code == 1037 ? r->offset : r->absgap);
      break;
    }
    case SHAPE_CHAIN: {
      const auto *r = static_cast<const warnchain *>(args);
      chan_printf(env, ch, format, static_cast<long long>(r->length), chain_name(lp, r->first, n0),
                  chain_name(lp, r->second, n1), chain_name(lp, r->last, n2));
      break;
    }
    case SHAPE_COEF: {
      const auto *r = static_cast<const warncoef *>(args);
      chan_printf(env, ch, format, warn_object_name(lp, WARNOBJ_ROW, r->row, n0),
                  warn_object_name(lp, WARNOBJ_VARIABLE, r->col, n1), r->value);
      break;
    }
    case SHAPE_LINK: {
      const auto *r = static_cast<const warnlink *>(args);
      chan_printf(env, ch, format, warn_object_name(lp, WARNOBJ_ROW, r->row, n0),
                  warn_object_name(lp, WARNOBJ_VARIABLE, r->binary, n1),
                  warn_object_name(lp, WARNOBJ_VARIABLE, r->other, n2), r->ratio);
      break;
    }
    case SHAPE_SCALE: {
      const auto *r = static_cast<const warnscale *>(args);
      const int d = r->denominator < 1 ? 1 : r->denominator;
      chan_printf(env, ch, format, warn_object_name(lp, WARNOBJ_ROW, r->row, n0), r->whole * d + r->numerator, d);
      break;
    }
    case SHAPE_RANGE: {
      const auto *r = static_cast<const warnrange *>(args);
      chan_printf(env, ch, format, warn_object_name(lp, WARNOBJ_ROW, r->row, n0), r->largest / r->smallest);
      break;
    }
  }
}

} // namespace

int warn_state_create(localenv *env, warnstate **out) {
  auto *state = static_cast<warnstate *>(mem_env_calloc(env, 1, sizeof(warnstate)));
  if (state == nullptr) return ZRVERR_NO_MEMORY;
  state->counters = static_cast<int64_t *>(mem_env_calloc(env, WARN_CODE_COUNT, sizeof(int64_t)));
  if (state->counters == nullptr) {
    mem_env_free(env, &state);
    return ZRVERR_NO_MEMORY;
  }
  *out = state;
  return 0;
}

void warn_state_free(localenv *env, warnstate **statep) {
  if (statep == nullptr || *statep == nullptr) return;
  mem_env_free(env, &(*statep)->counters);
  mem_env_free(env, statep);
}

void warn_state_reset(warnstate *state, lpproblem *lp) {
  if (state == nullptr) return;
  for (int i = 0; i < WARN_CODE_COUNT; ++i) state->counters[i] = 0;
  state->problem = lp;
}

int warn_code_compare(const void *a, const void *b) {
  return static_cast<const warnentry *>(a)->code - static_cast<const warnentry *>(b)->code;
}

const char *warn_column_name(const lpproblem *lp, int64_t index) {
  if (lp == nullptr || index < 0 || !lpq_prob_has_colnames(lp) || index >= lp->lp->cols) return nullptr;
  return lp->lp->colname[index];
}

char *warn_object_name(const lpproblem *lp, int kind, int64_t index, char *buf) {
  const char *word = kind == WARNOBJ_VARIABLE ? "variable" : "constraint";
  const char *name = stored_name(lp, kind, index);
  const long long ix = static_cast<long long>(index);
  if (name == nullptr) {
    std::snprintf(buf, WARN_NAME_BUFFER, "%s %lld", word, ix);
  } else if (std::strlen(name) < LONG_NAME) {
    std::snprintf(buf, WARN_NAME_BUFFER, "%s '%s'", word, name);
  } else {
    int len = std::snprintf(buf, WARN_NAME_BUFFER, "%s %lld ", word, ix);
    append_cut(buf, size_t(len), name);
  }
  return buf;
}

int warn_report(const zrvenv *handle, const warnrecord *rec, warnstate *state) {
  localenv *env = env_from_handle(handle);
  if (env == nullptr || rec == nullptr || state == nullptr) return ZRVERR_NO_ENVIRONMENT;
  const warnentry key = {rec->code, nullptr, SHAPE_INDEX, 0, {}};
  int status = 0;
  const uint32_t row =
      search_position(&key, warntable, 0, WARN_CODE_COUNT - 1, sizeof(warnentry), warn_code_compare, &status);
  if (status != 0) return ZRVERR_INDEX_RANGE;
  const warnentry &e = warntable[row];
  char format[1024];
  std::snprintf(format, sizeof format, "ZORVA Warning %5d: %s.\n", e.code, e.text);
  long long limit = 0;
  param_get_long(env, PARAM_h1157, &limit);
  if (state->counters[row] >= limit) return 0;
  msgchannel *ch = env->channels[CHAN_WARNING];
  print_line(env, ch, e, format, rec->args, state->problem);
  if (++state->counters[row] == limit) {
    char notice[1024];
    std::snprintf(notice, sizeof notice,
                  "ZORVA Warning %5d: Too many warnings of this type have been detected.  All further warnings of "
                  "this type will be ignored.\n",
                  e.code);
    chan_printf(env, ch, "%s", notice);
  }
  return 0;
}
