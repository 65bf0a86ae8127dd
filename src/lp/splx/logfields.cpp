// Fixed-position fields of the simplex iteration logs: a name right-aligned in its field and cut
// at the field width (never inside a UTF-8 sequence), the row name and label of a range, slack or
// artificial variable.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/env/env.h"
#include "core/problem/namehelp.h"
#include "core/problem/probrec.h"
#include "core/queries/queries.h"
#include "core/text/chan.h"
#include "lp/splx/splx.h"

void splx_log_put_name(char *line, int at, int width, const char *text) {
  size_t n = std::strlen(text);
  const size_t w = width > 0 ? static_cast<size_t>(width) : 0;
  size_t blanks = 0;
  if (n > w) {
    // Cut at the width, backing off to the start of a multi-byte character; blanks fill the rest.
    n = w;
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    blanks = w - n;
  }
  const size_t pad = n < w ? w - n - blanks : 0;
  std::memset(line + at, ' ', pad);
  std::memcpy(line + at + pad, text, n);
  std::memset(line + at + pad + n, ' ', blanks);
  line[static_cast<size_t>(at) + pad + n + blanks] = '\0';
}

void splx_log_put_variable(const lpproblem *p, char *line, int at, int32_t j, bool entering) {
  const lpdata *d = p->lp;
  char buf[64];
  if (j < 0) {
    splx_log_put_name(line, at, 23, "");
    return;
  }
  if (j < d->cols) {
    splx_log_put_name(line, at, 23, prob_colname_or_default(d->colname, d->cols, j, buf));
    return;
  }
  int32_t row;
  const char *label;
  if (j >= d->basecols && !entering) {
    row = j < d->curcols ? d->slackrow[j - d->colswithranges] : -1;
    label = " artif";
  } else if (j < d->colswithranges) {
    row = d->matind[d->matbeg[j]];
    label = " range";
  } else {
    row = j < d->curcols ? d->slackrow[j - d->colswithranges] : -1;
    label = " slack";
  }
  splx_log_put_name(line, at, 17, row >= 0 ? prob_rowname_or_default(d->rowname, d->rows, row, buf) : "");
  std::memcpy(line + at + 17, label, 7);
}

void splx_log_short_line(localenv *env, const lpproblem *p, int32_t phase, double value, const char *scaled,
                         const char *plain, const char *objective) {
  msgchannel *ch = env->channels[CHAN_RESULTS];
  const long long it = p->soln->counters[SOLN_ITCOUNT];
  if (it <= 1) chan_printf(env, ch, "\nIteration log . . .\n");
  const char *format = phase != 1 ? objective : lpq_prob_is_scaled(p) ? scaled : plain;
  chan_printf(env, ch, format, it, value);
  chan_flush(ch);
}

void splx_log_detail_start(localenv *env, const lpproblem *p, char *line, int32_t phase, double value,
                           const char *header) {
  const long long it = p->soln->counters[SOLN_ITCOUNT];
  if (it <= 1) chan_printf(env, env->channels[CHAN_RESULTS], "%s", header);
  if (phase != 1)
    std::snprintf(line, 10, "%6lld   ", it);
  else if (lpq_prob_is_scaled(p))
    std::snprintf(line, 10, "%6lld sI", it);
  else
    std::snprintf(line, 10, "%6lld  I", it);
  std::snprintf(line + 9, 64, std::fabs(value) < 1e11 ? "%20.6f" : "%20.6e", value);
}
