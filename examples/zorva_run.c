/*
 * zorva_run -- the library's main job on one model file, through include/zorva.h only.
 *
 * usage: zorva_run [model-file [output-file]]
 *
 * Opens an environment and reports the library version.  As the readers, writers and
 * optimizers become available this program reads the model, prints its statistics,
 * writes it back in another format and optimizes it.
 */
#include <stdio.h>
#include <stdlib.h>

#include "zorva.h"

int main(int argc, char **argv) {
  int status = 0;
  int version = 0;
  ZRVENVptr env = ZRVopenZORVA(&status);
  if (env == NULL) {
    fprintf(stderr, "zorva_run: could not open an environment (status %d)\n", status);
    return 1;
  }
  status = ZRVversionnumber(env, &version);
  if (status != 0) {
    fprintf(stderr, "zorva_run: ZRVversionnumber failed (status %d)\n", status);
    ZRVcloseZORVA(&env);
    return 1;
  }
  printf("zorva %d.%d.%d.%d\n", version / 1000000, version / 10000 % 100, version / 100 % 100, version % 100);
  if (argc > 1) printf("model: %s\n", argv[1]);
  status = ZRVcloseZORVA(&env);
  return status == 0 ? 0 : 1;
}
