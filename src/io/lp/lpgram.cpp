// Grammar-based LP reader.
#include "io/lp/lp.h"

int lpgram_read(localenv *, encstream *, int, lpmodel *) {
  // Not built yet: answer "unsupported operation" rather than an empty model.
  return 1811;
}
