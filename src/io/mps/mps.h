// MPS model files: the reader (plain arrays handed to the read front end) and the writers.
#pragma once

#include <cstdint>

#include "io/tok/modelparts.h"

struct localenv;
struct encstream;

// Everything a read hands over; every array is owned by the caller afterwards.
struct mpsmodel : readmodel {
  char *probname;
  char *objname;
  char *rhsname;
  char *rngname;
  char *bndname;
};

// Spare room asked for in the returned arrays, and the capacities handed out.
using mpshints = modelhints;

// Reads one MPS file from the stream. The status is 0, or a failure with every array freed
// (negative when the reader already printed it).
int mps_read(localenv *env, const char *filename, encstream *stream, mpsmodel *out, mpshints *hints);
// Frees whatever the model still holds and clears it.
void mps_model_free(localenv *env, mpsmodel *m);

struct lpproblem;
// Loads a read model into the problem, which takes its arrays over (the record's array pointers
// are cleared): its data, objective constant, objective name, the column types of a model with
// integer columns or special sections, special ordered sets, user cuts, lazy, indicator and
// piecewise-linear constraints. A piecewise-linear constraint over a column the model lacks prints
// its message and answers 1210.
int mps_load_model(localenv *env, lpproblem *lp, mpsmodel *m);
// Reads an MPS stream into the problem.
int mps_read_problem(localenv *env, lpproblem *lp, const char *filename, encstream *stream);
