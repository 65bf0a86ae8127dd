// Reader of XML MIP-start files: every solution element becomes one MIP start with its name,
// effort level, write level and column entries.
#include <cstring>

#include "core/env/env.h"
#include "core/queries/queries.h"
#include "io/sol/soldrive.h"
#include "io/sol/solxml.h"
#include "io/tok/tok.h"

namespace {

struct mstread_state {
  localenv *env;
  int64_t warnings;
  int status;
  unsigned char cls[256];
  int32_t ncols;
  char *const *names;
  int32_t *order;
  int64_t *map;  // column -> its entry in the current start, -1 none
  mstread_result *r;
  // Start names, each ended by a zero byte; an empty name marks a start without one.
  char *namebytes;
  int64_t namesize, namecap;
  int64_t *nameoff;  // start capacity
  int invariables, insolution;
  int header;  // 0 not yet, 1 seen, 2 failed
};

bool counted_warning(mstread_state *s) { return s->warnings++ < TOK_WARNING_CAP; }

// The current start's name; an absent one stays empty.
int set_name(mstread_state *s, const char *name) {
  int32_t k = s->r->nstarts - 1;
  int64_t len = static_cast<int64_t>(std::strlen(name));
  if (len > INT64_MAX / 4 - s->namesize) return ZRVERR_NO_MEMORY;
  if (s->namesize + len + 1 > s->namecap) {
    int64_t cap = 2 * (s->namesize + len + 1);
    int st = mem_env_resize(s->env, &s->namebytes, cap);
    if (st != 0) return st;
    s->namecap = cap;
  }
  std::memcpy(s->namebytes + s->namesize, name, static_cast<size_t>(len) + 1);
  s->nameoff[k] = s->namesize;
  s->namesize += len + 1;
  return 0;
}

int new_start(mstread_state *s) {
  mstread_result *r = s->r;
  localenv *env = s->env;
  // The previous start's columns are free again.
  if (r->nstarts > 0)
    for (int64_t e = r->beg[r->nstarts - 1]; e < r->nentries; ++e) s->map[r->ind[e]] = -1;
  if (r->nstarts >= r->startcap) {
    if (r->startcap > (INT32_MAX - 1) / 2) return ZRVERR_NO_MEMORY;
    int32_t cap = 2 * r->startcap + 1;
    int st = mem_env_resize(env, &r->beg, cap);
    if (st == 0) st = mem_env_resize(env, &r->effort, cap);
    if (st == 0) st = mem_env_resize(env, &r->level, cap);
    if (st == 0) st = mem_env_resize(env, &s->nameoff, cap);
    if (st != 0) return st;
    r->startcap = cap;
  }
  int32_t k = r->nstarts++;
  r->beg[k] = r->nentries;
  // A solution element without header still makes a whole start: no name, effort 0, level 1.
  r->effort[k] = 0;
  r->level[k] = 1;
  s->nameoff[k] = 0;
  return set_name(s, "");
}

int read_header(XML_Parser parser, mstread_state *s, const char **attrs) {
  int64_t line = static_cast<int64_t>(XML_GetCurrentLineNumber(parser));
  const char *name = solxml_attr(attrs, "solutionName");
  const char *effort = solxml_attr(attrs, "MIPStartEffortLevel");
  const char *level = solxml_attr(attrs, "writeLevel");
  int32_t k = s->r->nstarts - 1;
  int st = set_name(s, name != nullptr ? name : "");
  if (st == 0 && effort != nullptr) st = tok_parse_int(s->env, effort, s->cls, line, 0, &s->r->effort[k]);
  if (st == 0 && level != nullptr) st = tok_parse_int(s->env, level, s->cls, line, 0, &s->r->level[k]);
  s->header = 1;
  return st;
}

int read_variable(XML_Parser parser, mstread_state *s, const char **attrs) {
  localenv *env = s->env;
  mstread_result *r = s->r;
  int64_t line = static_cast<int64_t>(XML_GetCurrentLineNumber(parser));
  const char *name = solxml_attr(attrs, "name");
  const char *index = solxml_attr(attrs, "index");
  const char *value = solxml_attr(attrs, "value");
  int32_t j = -1;
  if (name != nullptr && s->names != nullptr) {
    j = tok_find_sorted(env, s->names, name, s->order, s->ncols);
    if (j < 0) {
      if (counted_warning(s))
        tok_warning(env, "Warning, line %lld: '%.255s' is not a variable.\n", static_cast<long long>(line), name);
      return 0;
    }
  } else if (index != nullptr) {
    int st = tok_parse_int(env, index, s->cls, line, 0, &j);
    if (st != 0) return st;
    if (j < 0 || j >= s->ncols) {
      if (counted_warning(s))
        tok_warning(env, "Warning, line %lld: Variable index '%lld' out of range.\n", static_cast<long long>(line),
                    static_cast<long long>(j));
      return 0;
    }
  } else {
    return 0;
  }
  double v = 1e20;
  if (value != nullptr) {
    int st = solxml_number(env, value, s->cls, line, &v);
    if (st != 0) return st;
  }
  if (s->map[j] >= 0) {
    if (counted_warning(s)) {
      if (name != nullptr)
        tok_warning(env, "Warning, line %lld: repeated entry for '%.255s'.\n", static_cast<long long>(line), name);
      else
        tok_warning(env, "Warning, line %lld: repeated entry for variable index %lld.\n",
                    static_cast<long long>(line), static_cast<long long>(j));
    }
    r->val[s->map[j]] = v;
    return 0;
  }
  if (r->nentries + 1 >= r->entrycap) {
    if (r->entrycap > INT64_MAX / 32) return ZRVERR_NO_MEMORY;
    int64_t cap = static_cast<int64_t>(static_cast<double>(r->entrycap) * 1.2) + 10;
    int st = mem_env_resize(env, &r->ind, cap);
    if (st == 0) st = mem_env_resize(env, &r->val, cap);
    if (st != 0) return st;
    r->entrycap = cap;
  }
  r->ind[r->nentries] = j;
  r->val[r->nentries] = v;
  s->map[j] = r->nentries++;
  return 0;
}

void XMLCALL mstread_start(void *data, const XML_Char *el, const XML_Char **attrs) {
  auto parser = static_cast<XML_Parser>(data);
  auto *s = static_cast<mstread_state *>(XML_GetUserData(parser));
  if (s->header == 2 || s->status != 0) return;
  int st = 0;
  if (s->insolution && s->header == 0 && std::strcmp(el, "header") != 0) {
    st = tok_error(s->env, ZRVERR_XML_PARSE, static_cast<long long>(XML_GetCurrentLineNumber(parser)),
                   "header section is missing");
    s->header = 2;
  } else if (s->invariables && std::strcmp(el, "variable") == 0) {
    st = read_variable(parser, s, attrs);
  } else if (s->insolution && std::strcmp(el, "header") == 0) {
    st = read_header(parser, s, attrs);
  } else if (s->insolution && std::strcmp(el, "variables") == 0) {
    s->invariables = 1;
  } else if (!s->insolution && std::strcmp(el, "ZORVASolution") == 0) {
    s->insolution = 1;
    s->header = 0;
    st = new_start(s);
  }
  if (s->status == 0) s->status = st;
}

void XMLCALL mstread_end(void *data, const XML_Char *el) {
  auto *s = static_cast<mstread_state *>(XML_GetUserData(static_cast<XML_Parser>(data)));
  if (std::strcmp(el, "variables") == 0) s->invariables = 0;
  else if (std::strcmp(el, "ZORVASolution") == 0) s->insolution = 0;
}

// The start names as a pointer array into their storage.
int hand_names(mstread_state *s) {
  mstread_result *r = s->r;
  localenv *env = s->env;
  r->names = static_cast<char **>(mem_alloc(env->alloc, static_cast<uint64_t>(r->nstarts > 0 ? r->nstarts : 1) * sizeof(char *)));
  if (r->names == nullptr) return ZRVERR_NO_MEMORY;
  r->namestore = s->namebytes;
  s->namebytes = nullptr;
  for (int32_t k = 0; k < r->nstarts; ++k) r->names[k] = r->namestore + s->nameoff[k];
  return 0;
}

} // namespace

int mstread_parse(localenv *env, encstream *s, int32_t ncols, char *const *colnames, mstread_result *out) {
  if (!lpq_env_is_valid(env)) return ZRVERR_NO_ENVIRONMENT;
  if (out == nullptr || s == nullptr) return ZRVERR_NULL_POINTER;
  if (ncols < 0 || out->startcap < 0 || out->entrycap < 0) return ZRVERR_BAD_ARGUMENT;
  out->nstarts = 0;
  out->nentries = 0;
  auto *state = static_cast<mstread_state *>(mem_calloc(env->alloc, 1, sizeof(mstread_state)));
  if (state == nullptr) return ZRVERR_NO_MEMORY;
  state->env = env;
  state->r = out;
  state->ncols = ncols;
  state->names = colnames;
  tok_class_table(state->cls);
  uint64_t n = static_cast<uint64_t>(ncols > 0 ? ncols : 1);
  int st = 0;
  state->map = static_cast<int64_t *>(mem_alloc(env->alloc, n * sizeof(int64_t)));
  state->nameoff = static_cast<int64_t *>(mem_alloc(env->alloc, static_cast<uint64_t>(out->startcap > 0 ? out->startcap : 1) * sizeof(int64_t)));
  if (colnames != nullptr) state->order = static_cast<int32_t *>(mem_alloc(env->alloc, n * sizeof(int32_t)));
  if (state->map == nullptr || state->nameoff == nullptr || (colnames != nullptr && state->order == nullptr))
    st = ZRVERR_NO_MEMORY;
  if (st == 0) {
    for (int32_t j = 0; j < ncols; ++j) state->map[j] = -1;
    if (colnames != nullptr) {
      for (int32_t j = 0; j < ncols; ++j) state->order[j] = j;
      tok_sort_names(ncols, colnames, state->order, tick_env_counter(env));
    }
    // Arrays the caller did not hand in count as having no room.
    if (out->beg == nullptr || out->effort == nullptr || out->level == nullptr) out->startcap = 0;
    if (out->ind == nullptr || out->val == nullptr) out->entrycap = 0;
    st = solxml_drive(env, s, state, mstread_start, mstread_end, &state->status);
  }
  if (st == 0) st = state->status;
  solxml_warnings_tail(env, state->warnings);
  int names = hand_names(state);
  if (st == 0) st = names;
  mem_free(env->alloc, &state->map);
  mem_free(env->alloc, &state->nameoff);
  mem_free(env->alloc, &state->order);
  mem_free(env->alloc, &state->namebytes);
  mem_free(env->alloc, &state);
  return st;
}

void mstread_result_free(localenv *env, mstread_result *r) {
  mem_free(env->alloc, &r->beg);
  mem_free(env->alloc, &r->ind);
  mem_free(env->alloc, &r->val);
  mem_free(env->alloc, &r->effort);
  mem_free(env->alloc, &r->level);
  mem_free(env->alloc, &r->names);
  mem_free(env->alloc, &r->namestore);
}
