/*
 * zorva_run -- the library's main job on one model file, through include/zorva.h only.
 *
 * usage: zorva_run [model-file [output-file]]
 *
 * Opens an environment and reports the library version; with a model file it reads the model,
 * prints its size and, with an output file, writes the model there in the format that the
 * output name's extension selects (x.lp, x.mps, x.mps.gz ...).  Optimizing follows as the
 * optimizers become available.
 */
#include <stdio.h>
#include <stdlib.h>

#include "zorva.h"

static void print_to_stdout(void *handle, const char *text) {
  (void)handle;
  fputs(text, stdout);
}

static int run_model(ZRVENVptr env, const char *input, const char *output) {
  int status = 0;
  ZRVLPptr lp = ZRVcreateprob(env, &status, "zorva_run");
  if (lp == NULL) return status;
  status = ZRVreadcopyprob(env, lp, input, NULL);
  if (status == 0) {
    printf("model %s: %d rows, %d columns, %d nonzeros\n", input, ZRVgetnumrows(env, lp), ZRVgetnumcols(env, lp),
           ZRVgetnumnz(env, lp));
    if (output != NULL) {
      status = ZRVwriteprob(env, lp, output, NULL);
      if (status == 0) printf("written to %s\n", output);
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
