// The environment: the record behind a local handle, its life, child environments and the object
// list, validity checks and the random state. Chief header of the environment module: it brings in
// memory, status codes, ticks and clocks, limits, platform wrappers and pools.
#pragma once

#include <pthread.h>

#include <atomic>
#include <cstdint>
#include <cstdio>

#include "core/env/handle.h"
#include "core/env/memory.h"
#include "core/env/platform.h"
#include "core/env/pools.h"
#include "core/env/status.h"
#include "core/env/ticks.h"
#include "core/env/chanrec.h"
#include "zorva.h"

// Records of neighbouring modules, reached through pointers only (the parameter blocks are
// defined in core/params/params.h).
struct genparams;
struct mipparams;
struct barparams;
struct qpparams;
struct netparams;
struct bendersparams;
struct threadctx;
struct zrvjni;
struct kindops;
struct vmconfig;
struct lpproblem;
struct UConverter;
struct warnstate;
struct limitframe;

// Channel order inside the record.
enum envchannel : int { CHAN_ERROR = 0, CHAN_WARNING = 1, CHAN_RESULTS = 2, CHAN_LOG = 3, CHAN_COUNT = 4 };

// Object-list node kinds.
constexpr int OBJ_PROBLEM = 1;
constexpr int OBJ_CHILD_ENV = 3;
constexpr int OBJ_NETWORK = 4;
struct objnode {
  int kind;
  void *object;
  objnode *next;
};

// What the environment does with an object of its list, by kind: one constant table that the
// kind's owner registers when the library is loaded (the problem module for OBJ_PROBLEM).
constexpr int OBJEVENT_SEARCH_DROP = 1;  // MIP search data made under an old callback must go
struct objkindops {
  // Frees the object and takes it off the list.
  void (*free)(localenv *env, void *object);
  // The object now belongs to the environment tree of root.
  void (*repoint)(void *object, localenv *root);
  // The root environment of a valid object; null for anything else.
  localenv *(*root)(const void *object);
  // An event of the environment (OBJEVENT_...) that the object may act on; may be null.
  void (*notify)(localenv *env, void *object, int event);
};
// Installs the table of a kind (0..31); returns true so that an owner can register from the
// initialiser of a file-scope constant.
bool env_objkind_register(int kind, const objkindops *ops);
const objkindops *env_objkind_ops(int kind);

// Callback states.
constexpr int ENV_CB_NORMAL = 0;
constexpr int ENV_CB_INFO_RUNNING = 1;
constexpr int ENV_CB_CLEARED = 2;

// Flag bits.
constexpr unsigned ENV_FLAG_ALLOC_FAILED = 1u;

struct localenv {
  zrvenv head;  // magic, dispatch record, implementation record, kind tag
  memallocator *alloc;
  zrvjni *jni;
  localenv *self;  // equal to the record while valid
  int clone_count;
  localenv **clones;
  blockpool *pool;
  genparams *gen;
  mipparams *mip;
  barparams *bar;
  qpparams *qp;
  netparams *net;
  bendersparams *benders;
  msgchannel *channels[CHAN_COUNT];  // null in an environment built without channels
  msgchannel channel_rec[CHAN_COUNT];
  pthread_mutex_t *mutexp;  // set only when the mutex was made
  pthread_mutex_t mutex;
  localenv *parent;
  int child_count;
  std::atomic<int> callback_state;
  pthread_mutex_t *callback_mutex;
  int thread_number;
  uint64_t rand_state;
  uint64_t rand_reset_value;
  char errbuf[1024];
  cpuconfig *cpu;
  objnode *objects;
  int objlist_ready;
  const char *version_text;
  void *ext_ptr;  // kept for other modules
  int ext_int;
  void *ext_block;  // owned; freed by the destructor
  std::atomic<double> lockwait;  // seconds spent waiting for shared locks
  limitframe *limits;            // innermost frame
  kindops **kinds;
  int kind_count;
  zrvterminatefunc terminate_func;
  void *terminate_handle;
  zrvpausefunc pause_func;
  void *pause_handle;
  lpproblem *lpcb_problem;
  lpproblem *mipcb_problem;
  tickstack *ticks;
  threadctx *thread;
  int nesting;
  uint64_t tick_offset;
  UConverter *api_conv;
  unsigned api_ascii;
  vmconfig *vmcfg;
  int inherited_word;  // taken by a child from its parent
  std::atomic<unsigned> flags;
  FILE *logfile;
  // Terminate flags: caller-owned ints written from any thread, read atomically here.
  int *term_py;
  int *term_user;
  int *term_async;
  // The data-warning reporter of a top-level environment, installed in the warning-callback slot
  // by the API layer together with the routine that frees it. Kept here too so that the
  // destructor frees the reporter even after the application replaced the callback, and never
  // frees the application's handle.
  warnstate *warnrep;
  void (*warnrep_free)(localenv *env, warnstate **rep);
  // Sorted-name lookup cursors of the file readers, one per index width: positions in the sorted
  // index after the last hit. They speed up lookups in index order and decide the ticks charged,
  // so they belong to the environment: its deterministic time never depends on other work done
  // on the same thread.
  int64_t lookup_cursor32 = -1;
  int64_t lookup_cursor64 = -1;
};


int env_get_channels(localenv *env, msgchannel **results, msgchannel **warning, msgchannel **error,
                     msgchannel **log);
// The root of the parent chain and the highest callback state met on the way.
localenv *env_root(const localenv *env, int *state);
int env_is_idle(const localenv *env);
void env_nesting_add(localenv *env, int delta);
int env_version_number(const localenv *env, int *version);
const char *env_build_id();
int env_set_namedef(localenv *env, int setting);
int env_has_vmconfig(const localenv *env, int *has);
// The record of a local handle, or null when the handle is no local environment.
localenv *env_from_handle(const zrvenv *handle);
inline ZRVENVptr env_handle(localenv *env) { return reinterpret_cast<ZRVENVptr>(env); }
double env_lockwait_total(const localenv *env);
void env_lockwait_reset(localenv *env);
void env_lockwait_add(localenv *env, double seconds);

// ---- object list ----
int env_objlist_add(localenv *env, int kind, void *object);
void env_objlist_remove(localenv *env, int kind, void *object);
int env_objlist_move(localenv *a, void *object, localenv *b);
void env_objlist_move_kinds(localenv *a, unsigned kindmask, localenv *b);
// Hands OBJEVENT_SEARCH_DROP to every problem of the list.
void env_objlist_drop_search_records(localenv *env);
int env_objlist_count(const localenv *env, int kind);
// Empties the list at destruction: problems and network objects freed, children destroyed.
void env_objlist_release_all(localenv *env);



// ---- validity checks ----
// 0; 1002 invalid environment; 1806 problem of another root; 1804 inside an informational callback.
int env_check(const localenv *env, const lpproblem *lp);
// 1 when lo <= begin and end < hi; otherwise prints the 1205/1206 reports and returns 0.
int err_check_begin_end(localenv *env, const char *routine, int64_t begin, int64_t end, int64_t lo, int64_t hi);
int env_is_valid(const localenv *env);

// ---- exported directly for the Java binding ----
// The thread number of a local handle (-1 for anything else), the Java thread hooks (always 0),
// and the value taken as infinite (1e75).
int env_get_thread_number(const zrvenv *handle);
int env_set_jni(zrvenv *handle, zrvjni *hooks);
double env_big_real();
