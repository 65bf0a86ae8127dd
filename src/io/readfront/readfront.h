// Read front ends: basis, solution, MIP-start and order files read from a named file or from a
// caller's memory into an existing problem (its start, its MIP starts or its priority order).
#pragma once

#include <cstdint>

struct localenv;
struct lpproblem;
struct encstream;
struct zrvenv;

// Named files (cores of ZRVreadcopybase, ZRVreadcopysol, ZRVreadcopymipstarts); the API layer has
// checked the environment, the problem and the name. The order file's core is
// fileio_readcopyorder of the order-file module.
int fileio_readcopybase(localenv *env, lpproblem *lp, const char *filename);
int fileio_readcopysol(localenv *env, lpproblem *lp, const char *filename);
int fileio_readcopymipstarts(localenv *env, lpproblem *lp, const char *filename);
// The MIP starts of an XML MIP-start stream replace those of the problem.
int fileio_read_mipstarts(localenv *env, lpproblem *lp, encstream *s);

// Memory forms, exported directly (ZRVEreadcopybase, ZRVEreadcopysol, ZRVEreadcopymipstarts,
// ZRVEreadcopyorder): they take the handle, accept only a local environment, make their own
// checks, and report a failure once before returning it.
int fileio_ereadcopybase(const zrvenv *handle, lpproblem *lp, const char *name, const void *buffer, int64_t length);
int fileio_ereadcopysol(const zrvenv *handle, lpproblem *lp, const char *name, const void *buffer, int64_t length);
int fileio_ereadcopymipstarts(const zrvenv *handle, lpproblem *lp, const char *name, const void *buffer,
                              int64_t length);
int fileio_ereadcopyorder(const zrvenv *handle, lpproblem *lp, const char *name, const void *buffer, int64_t length);
