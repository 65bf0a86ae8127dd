// Reader of XML solution files: the values, reduced costs, slacks, duals and basis statuses of the
// first solution of a file.
#include <cstring>

#include "core/env/env.h"
#include "core/queries/queries.h"
#include "io/sol/soldrive.h"
#include "io/sol/solxml.h"
#include "io/tok/tok.h"

namespace {

// Columns or rows of the solution being read.
struct solread_vector {
  int32_t count;
  char *const *names;
  int32_t *order;   // positions sorted by name, when there are names
  double *first;    // x or slacks
  double *second;   // reduced costs or duals
  int32_t *stat;
  int32_t *seen;
  int32_t nstat, nfirst, nsecond;
};

struct solread_state {
  localenv *env;
  int status;
  unsigned char cls[256];
  solread_vector cols, rows;
  int64_t warnings;
  int invariables, inconstraints, insolution;
  int solutions;
};

struct kindwords {
  const char *first;   // "value" or "slack"
  const char *second;  // "reducedCost" or "dual"
  const char *notfound;
  const char *range;
  const char *element;
};

const kindwords kColumnWords{"value", "reducedCost", "Warning, line %lld: '%.255s' is not a variable.\n",
                             "Warning, line %lld: Variable index '%lld' out of range.\n", "variable"};
const kindwords kRowWords{"slack", "dual", "Warning, line %lld: '%.255s' is not a constraint.\n",
                          "Warning, line %lld: Constraint index '%lld' out of range.\n", "constraint"};

bool counted_warning(solread_state *s) { return s->warnings++ < TOK_WARNING_CAP; }

int status_code(const char *text) {
  static const char *const words[4] = {"LL", "BS", "UL", "SB"};
  for (int k = 0; k < 4; ++k)
    if (std::strcmp(text, words[k]) == 0) return k;
  return -1;
}

int solread_entry(XML_Parser parser, solread_state *s, solread_vector *v, const kindwords &w, const char **attrs) {
  localenv *env = s->env;
  int64_t line = static_cast<int64_t>(XML_GetCurrentLineNumber(parser));
  const char *name = solxml_attr(attrs, "name");
  const char *index = solxml_attr(attrs, "index");
  const char *status = solxml_attr(attrs, "status");
  const char *first = solxml_attr(attrs, w.first);
  const char *second = solxml_attr(attrs, w.second);
  int32_t pos = -1;
  bool placed = false;
  if (name != nullptr && v->names != nullptr) {
    pos = tok_find_sorted(env, v->names, name, v->order, v->count);
    if (pos < 0) {
      if (counted_warning(s)) tok_warning(env, w.notfound, static_cast<long long>(line), name);
      return 0;
    }
    placed = true;
  } else if (index != nullptr) {
    int32_t k = 0;
    int st = tok_parse_int(env, index, s->cls, line, 0, &k);
    if (st != 0) return st;
    if (k < 0 || k >= v->count) {
      if (counted_warning(s)) tok_warning(env, w.range, static_cast<long long>(line), static_cast<long long>(k));
      return 0;
    }
    pos = k;
    placed = true;
  }
  double a = 0.0, b = 0.0;
  if (first != nullptr) {
    int st = solxml_number(env, first, s->cls, line, &a);
    if (st != 0) return st;
    ++v->nfirst;
  }
  if (second != nullptr) {
    int st = solxml_number(env, second, s->cls, line, &b);
    if (st != 0) return st;
    ++v->nsecond;
  }
  int code = -1;
  if (status != nullptr) {
    code = std::strlen(status) == 2 ? status_code(status) : -1;
    if (code < 0) return tok_error(env, ZRVERR_BAS_BAD_MARKER, static_cast<long long>(line), status);
    ++v->nstat;
  }
  if (!placed) return 0;
  if (v->seen[pos] >= 0 && counted_warning(s)) {
    if (name != nullptr)
      tok_warning(env, "Warning, line %lld: repeated entry for '%.255s'.\n", static_cast<long long>(line), name);
    else
      tok_warning(env, "Warning, line %lld: repeated entry for index %lld.\n", static_cast<long long>(line),
                  static_cast<long long>(pos));
  }
  v->seen[pos] = 1;
  v->stat[pos] = code;
  v->first[pos] = a;
  v->second[pos] = b;
  return 0;
}

void XMLCALL solread_start(void *data, const XML_Char *el, const XML_Char **attrs) {
  auto parser = static_cast<XML_Parser>(data);
  auto *s = static_cast<solread_state *>(XML_GetUserData(parser));
  if (s->status != 0) return;
  int st = 0;
  if (s->invariables && std::strcmp(el, "variable") == 0) {
    st = solread_entry(parser, s, &s->cols, kColumnWords, attrs);
  } else if (s->inconstraints && std::strcmp(el, "constraint") == 0) {
    st = solread_entry(parser, s, &s->rows, kRowWords, attrs);
  } else if (s->insolution && std::strcmp(el, "variables") == 0) {
    s->invariables = 1;
  } else if (s->insolution && std::strcmp(el, "linearConstraints") == 0) {
    s->inconstraints = 1;
  } else if (std::strcmp(el, "ZORVASolution") == 0) {
    // Only the first solution is read; later ones are counted.
    if (s->solutions == 0) s->insolution = 1;
    ++s->solutions;
  }
  if (s->status == 0) s->status = st;
}

void XMLCALL solread_end(void *data, const XML_Char *el) {
  auto *s = static_cast<solread_state *>(XML_GetUserData(static_cast<XML_Parser>(data)));
  if (std::strcmp(el, "variables") == 0) s->invariables = 0;
  else if (std::strcmp(el, "linearConstraints") == 0) s->inconstraints = 0;
  else if (std::strcmp(el, "ZORVASolution") == 0) s->insolution = 0;
}

int vector_init(localenv *env, solread_vector *v, int32_t count, char *const *names) {
  v->count = count;
  v->names = names;
  uint64_t n = static_cast<uint64_t>(count > 0 ? count : 1);
  v->first = static_cast<double *>(mem_calloc(env->alloc, n, sizeof(double)));
  v->second = static_cast<double *>(mem_calloc(env->alloc, n, sizeof(double)));
  v->stat = static_cast<int32_t *>(mem_calloc(env->alloc, n, sizeof(int32_t)));
  v->seen = static_cast<int32_t *>(mem_alloc(env->alloc, n * sizeof(int32_t)));
  if (names != nullptr) v->order = static_cast<int32_t *>(mem_alloc(env->alloc, n * sizeof(int32_t)));
  if (v->first == nullptr || v->second == nullptr || v->stat == nullptr || v->seen == nullptr ||
      (names != nullptr && v->order == nullptr))
    return ZRVERR_NO_MEMORY;
  for (int32_t k = 0; k < count; ++k) v->seen[k] = -1;
  if (names != nullptr) {
    for (int32_t k = 0; k < count; ++k) v->order[k] = k;
    tok_sort_names(count, names, v->order, tick_env_counter(env));
  }
  return 0;
}

void vector_free(localenv *env, solread_vector *v) {
  mem_free(env->alloc, &v->first);
  mem_free(env->alloc, &v->second);
  mem_free(env->alloc, &v->stat);
  mem_free(env->alloc, &v->seen);
  mem_free(env->alloc, &v->order);
}

template <class T> void hand_over(T **from, T **to, bool give) {
  if (give) {
    *to = *from;
    *from = nullptr;
  }
}

} // namespace

int solread_parse(localenv *env, encstream *s, int32_t ncols, int32_t nrows, char *const *colnames,
                  char *const *rownames, int32_t **cstat, int32_t **rstat, double **x, double **slack, double **dj,
                  double **pi) {
  if (!lpq_env_is_valid(env)) return ZRVERR_NO_ENVIRONMENT;
  if (cstat == nullptr || rstat == nullptr || x == nullptr || slack == nullptr || dj == nullptr || pi == nullptr)
    return ZRVERR_NULL_POINTER;
  *cstat = *rstat = nullptr;
  *x = *slack = *dj = *pi = nullptr;
  if (ncols < 0 || nrows < 0) return ZRVERR_BAD_ARGUMENT;
  auto *state = static_cast<solread_state *>(mem_calloc(env->alloc, 1, sizeof(solread_state)));
  if (state == nullptr) return ZRVERR_NO_MEMORY;
  state->env = env;
  tok_class_table(state->cls);
  int st = vector_init(env, &state->cols, ncols, colnames);
  if (st == 0) st = vector_init(env, &state->rows, nrows, rownames);
  if (st == 0) st = solxml_drive(env, s, state, solread_start, solread_end, &state->status);
  if (st == 0) st = state->status;
  solxml_warnings_tail(env, state->warnings);
  if (state->solutions > 1) tok_warning(env, "Warning: more than one solution read, only first one processed.\n");
  if (st == 0) {
    solread_vector &c = state->cols, &r = state->rows;
    hand_over(&c.first, x, c.nfirst > 0);
    hand_over(&c.second, dj, c.nsecond > 0);
    hand_over(&r.first, slack, r.nfirst > 0);
    hand_over(&r.second, pi, r.nsecond > 0);
    bool stats = c.nstat > 0 || r.nstat > 0 || (ncols == 0 && nrows == 0);
    hand_over(&c.stat, cstat, stats);
    hand_over(&r.stat, rstat, stats);
  }
  vector_free(env, &state->cols);
  vector_free(env, &state->rows);
  mem_free(env->alloc, &state);
  return st;
}
