// Reading LP text through the real stream, with the messages of the read captured.
#pragma once

#include "../model_fixture.h"
#include "io/lp/lp.h"

class LpReadTest : public ModelReadTest<lpmodel, lpmodel_free> {
 protected:
  int read(const std::string &text, int want = LPREAD_ALL, lphints *hints = nullptr) {
    return read_with(text, [&](encstream *s, lpmodel *m) { return lpread_any(env_, "t.lp", s, want, m, hints); });
  }
  double obj(const char *c) const {
    int32_t j = col(c);
    return j < 0 ? -999 : model_.obj[j];
  }
};

// Writes the problem as an LP file in the given name mode (own, generic or annotated names).
inline int lpwrite_in_mode(localenv *env, lpproblem *lp, const char *file, int mode) {
  return mode == LPWRITE_OWN       ? lpfile_write(env, lp, file)
         : mode == LPWRITE_GENERIC ? lpfile_rewrite(env, lp, file)
                                   : lpfile_write_annotated(env, lp, file);
}
