/*
 * zorva_run -- the library's main job on one model file, through include/zorva.h only.
 *
 * usage: zorva_run [model-file [output-file]]
 *
 * Opens an environment and reports the library version; with a model file it reads the model,
 * prints its size, solves it with ZRVlpopt (ZRVmipopt for a mixed-integer model) and prints the
 * solution status, the objective value, the simplex iterations and the seconds the solve took; with
 * an output file it then writes the model there in the format that the output name's extension selects (x.lp, x.mps, x.mps.gz ...).
 * The exit code is 0 when every step succeeded.
 */
#include <stdio.h>
#include <stdlib.h>

#include "zorva.h"

static void print_to_stdout(void *handle, const char *text) {
  (void)handle;
  fputs(text, stdout);
}

/* Solves the model and prints what the solve found; the library prints its own error line when
 * the optimizer fails. */
static int solve_model(ZRVENVptr env, ZRVLPptr lp) {
  double start = 0.0, end = 0.0, objval = 0.0;
  char text[1024]; /* the status text is converted in place within 1024 bytes */
  /* Problem types 1, 7 and 11 hold integer variables (MILP, MIQP, MIQCP). */
  int type = ZRVgetprobtype(env, lp);
  int mixed = type == 1 || type == 7 || type == 11;
  ZRVgettime(env, &start);
  int status = mixed ? ZRVmipopt(env, lp) : ZRVlpopt(env, lp);
  ZRVgettime(env, &end);
  if (status != 0) return status;
  int stat = ZRVgetstat(env, lp);
  const char *name = ZRVgetstatstring(env, stat, text);
  printf("status %d: %s\n", stat, name != NULL ? name : "(unknown status)");
  if (ZRVgetobjval(env, lp, &objval) == 0)
    printf("objective %.10g\n", objval);
  else
    printf("objective (none)\n");
  printf("iterations %d\n", ZRVgetitcnt(env, lp));
  printf("seconds %.3f\n", end - start);
  return 0;
}

static int run_model(ZRVENVptr env, const char *input, const char *output) {
  int status = 0;
  ZRVLPptr lp = ZRVcreateprob(env, &status, "zorva_run");
  if (lp == NULL) return status;
  status = ZRVreadcopyprob(env, lp, input, NULL);
  if (status == 0) {
    printf("model %s: %d rows, %d columns, %d nonzeros\n", input, ZRVgetnumrows(env, lp), ZRVgetnumcols(env, lp),
           ZRVgetnumnz(env, lp));
    status = solve_model(env, lp);
    if (output != NULL) {
      int written = ZRVwriteprob(env, lp, output, NULL);
      if (written == 0) printf("written to %s\n", output);
      if (status == 0) status = written;
    }
  }
  ZRVfreeprob(env, &lp);
  return status;
}

int main(int argc, char **argv) {
  int status = 0;
  ZRVCHANNELptr results = NULL, warning = NULL, error = NULL, log = NULL;
  char errtext[1024];
  ZRVENVptr env = ZRVopenZORVA(&status);
  if (env == NULL) {
    const char *text = ZRVgeterrorstring(NULL, status, errtext);
    fprintf(stderr, "zorva_run: could not open an environment: %s", text ? text : "unknown failure\n");
    return 1;
  }
  /* The library's own messages go to standard output next to the report. */
  if (ZRVgetchannels(env, &results, &warning, &error, &log) == 0) {
    if (error != NULL) ZRVaddfuncdest(env, error, NULL, print_to_stdout);
    if (warning != NULL) ZRVaddfuncdest(env, warning, NULL, print_to_stdout);
  }

  const char *version = ZRVversion(env);
  printf("zorva %s\n", version ? version : "(unknown version)");
  if (argc > 1) status = run_model(env, argv[1], argc > 2 ? argv[2] : NULL);
  if (ZRVcloseZORVA(&env) != 0) return 1;
  return status == 0 ? 0 : 1;
}
