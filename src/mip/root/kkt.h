// KKT reformulation record of a nonconvex QP. Only the head read by the queries exists so far.
#pragma once

#include <cstdint>

struct kktrec {
  int32_t nterms1;
  int32_t nterms2;
};
