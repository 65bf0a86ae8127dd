// Default weights of special ordered sets.
#pragma once

#include <cstdint>

struct localenv;
struct namearray;

// Every set whose weights all have magnitude at most 1e-13 (an empty set included) gets the
// weights 1, 2, ... by member position; the first five such sets are named in a warning.
void sos_default_weights(localenv *env, int32_t nsets, const int64_t *begins, double *weights, namearray *names);
