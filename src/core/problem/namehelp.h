// Default names of rows and columns and the helpers that select names by pattern.
#pragma once

#include <cstdint>

#include "core/problem/probrec.h"

// ---------------------------------------------------------------------------------------------
// Default names and name helpers.

void prob_fill_blanks(char *buf, int64_t n);
const char *prob_colname_or_default(char **names, int32_t count, int32_t i, char *buf);
const char *prob_rowname_or_default(char **names, int32_t count, int32_t i, char *buf);
int64_t prob_skip_space(const char *text);
int64_t prob_skip_nonspace(const char *text);
int prob_name_match(const char *text, const char *pattern);
int prob_names_select(localenv *env, lpproblem *p, char **names, int32_t count, int kind, const char *pattern,
                      int32_t *first, int32_t *last, int32_t **flags);
int prob_has_wildcard(const char *text);
