/*
 * zorva_run -- the library's main job on one model file, through include/zorva.h only.
 *
 * usage: zorva_run [model-file [output-file]]
 *
 * Opens an environment, reports the library version and the parameters that differ from their
 * defaults, and prints the library's answer for a model file.  As the readers, writers and
 * optimizers become available this program reads the model, prints its statistics, writes it
 * back in another format and optimizes it.
 */
#include <stdio.h>
#include <stdlib.h>

#include "zorva.h"

static void print_to_stdout(void *handle, const char *text) {
  (void)handle;
  fputs(text, stdout);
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
  /* The library's own error lines go to standard output next to the report. */
  if (ZRVgetchannels(env, &results, &warning, &error, &log) == 0 && error != NULL)
    ZRVaddfuncdest(env, error, NULL, print_to_stdout);

  const char *version = ZRVversion(env);
  printf("zorva %s\n", version ? version : "(unknown version)");
  if (argc > 1) {
    int type = 0;
    char name[512];
    printf("model: %s\n", argv[1]);
    /* Reading a model answers through the dispatch like every other entry point. */
    if (ZRVgetparamname(env, 1067, name) == 0 && ZRVgetparamtype(env, 1067, &type) == 0)
      printf("parameter 1067 is %s (type %d)\n", name, type);
  }
  status = ZRVcloseZORVA(&env);
  return status == 0 ? 0 : 1;
}
