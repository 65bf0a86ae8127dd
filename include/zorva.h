/*
 * zorva.h -- the public C interface of the zorva optimization library.
 *
 * Every exported function takes the environment handle first (message routines take a
 * channel) and returns an int status (0 for success) or a value.  The same functions serve
 * a local environment and a remote one: each call goes through the dispatch record of the
 * handle.  This header compiles as C99 and as C++.
 */
#ifndef ZORVA_H
#define ZORVA_H

#include <stddef.h>
#include <stdio.h>

#ifdef __cplusplus
extern "C" {
#endif

/* ---- section: export and calling conventions ---------------------------------------- */
#define ZRVLIBAPI __attribute__((visibility("default")))
#define ZRVPUBLIC
#define ZRVPUBVARARGS

#define ZRV_VERSION_TEXT "12.7.1.0"
#define ZRV_VERSION_NUMBER 12070100

/* ---- section: handle types ----------------------------------------------------------- */
struct zrvenv;
struct lpproblem;
struct msgchannel;
struct netprob;
struct iodevice;
typedef struct zrvenv *ZRVENVptr;
typedef const struct zrvenv *ZRVCENVptr;
typedef struct lpproblem *ZRVLPptr;
typedef const struct lpproblem *ZRVCLPptr;
typedef struct netprob *ZRVNETptr;
typedef const struct netprob *ZRVCNETptr;
typedef struct msgchannel *ZRVCHANNELptr;
typedef struct iodevice *ZRVIODEVICEptr;
typedef char *ZRVCHARptr;
typedef const char *ZRVCCHARptr;
typedef void *ZRVVOIDptr;
typedef long long ZRVINT64;

/* ---- section: infinity and basic constants ------------------------------------------- */
#define ZRV_INFBOUND 1.0E+20
#define ZRV_BIGREAL 1.0E+75
#define ZRV_MINBOUND 1.0E-20

/* ---- section: status codes ------------------------------------------------------------ */
#define ZRVERR_NO_MEMORY 1001
#define ZRVERR_NO_ENVIRONMENT 1002
#define ZRVERR_BAD_ARGUMENT 1003
#define ZRVERR_NULL_POINTER 1004
#define ZRVERR_UNSUPPORTED_OPERATION 1811

/* ---- section: parameter numbers -------------------------------------------------------- */

/* ---- section: problem, solution and basis constants ----------------------------------- */

/* ---- section: callback and thread constants ------------------------------------------- */

/* ---- section: I/O constants ------------------------------------------------------------ */

/* ---- section: entry points ------------------------------------------------------------- */
/*
 * One list per dispatch table, in the table's slot order (case-insensitive alphabetical
 * order of the names after their family prefix).  Each entry:
 *   X(kind, return type, name, parameter list, argument list, environment expression)
 * kind S returns a status (1002 for a null handle), kind V a count or value (0 / null),
 * kind Z a status that is 0 for a null handle.
 * The list yields these declarations, the dispatchers and the slot records of the tables;
 * adding an entry point is adding one line.
 */
#define ZRV_ENTRIES_MAIN(X) \
  X(Z, int, ZRVcloseZORVA, (ZRVENVptr *env_p), (env_p), (env_p ? *env_p : (ZRVENVptr)0)) \
  X(S, int, ZRVversionnumber, (ZRVCENVptr env, int *version_p), (env, version_p), env)

#define ZRV_ENTRIES_EXTENDED(X)

#define ZRV_DECLARE_ENTRY(kind, ret, name, params, args, envx) ZRVLIBAPI ret ZRVPUBLIC name params;
ZRV_ENTRIES_MAIN(ZRV_DECLARE_ENTRY)
ZRV_ENTRIES_EXTENDED(ZRV_DECLARE_ENTRY)

/* Exported directly, outside the dispatch record. */
ZRVLIBAPI ZRVENVptr ZRVPUBLIC ZRVopenZORVA(int *status_p);

#ifdef __cplusplus
}
#endif

#endif /* ZORVA_H */
