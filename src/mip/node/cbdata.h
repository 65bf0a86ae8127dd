// The record that branch and cut hands to the user callbacks it calls; the callback
// information query reads it.
#pragma once

#include <cstdint>

struct lpproblem;
struct mipsearch;
struct localenv;

struct mipnoderec {
  int32_t flags;  // the node's flag word
};

struct mipcbdata {
  lpproblem *problem;
  mipsearch *search;
  localenv *env;
  lpproblem *nodeprob;
  mipnoderec *node;
  int32_t ival[2];  // answered for which codes 113 and 123
  int64_t lval[4];  // answered for which codes 114, 116, 118 and 121
};
