// Process start-up and clean-up, the environment constructor and destructor, open and close.
#include "core/envlife/envlife.h"

#include "core/env/env.h"
#include "core/envlife/limits.h"

#include <unicode/uclean.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "core/params/params.h"
#include "core/text/chan.h"
#include "io/stream/stream.h"
#include "io/stream/convert.h"
#include "core/env/random.h"

namespace {

std::atomic<int> sharedobject{0};
std::atomic<int> globalInitResult{0};
pthread_once_t zrvonce_globalInit_control = PTHREAD_ONCE_INIT;
std::atomic<int> inject_init_failure{0};

void global_cleanup_atexit() { env_global_cleanup(); }

void global_init_once() {
  int result = 0;
  if (inject_init_failure.load() != 0) result = ZRVERR_OS_FAILURE;
  if (sharedobject.load() == 0 && std::atexit(global_cleanup_atexit) != 0) result = ZRVERR_OS_FAILURE;
  if (tls_allocator_key_create() != 0) result = ZRVERR_OS_FAILURE;
  if (sys_read_cpuconfig() != 0) result = ZRVERR_OS_FAILURE;
  globalInitResult.store(result);
}

// Layout of the one block: record, then (top level only) the allocator, then the tick stack.
uint64_t envblock_size(bool top, uint64_t *alloc_off, uint64_t *ticks_off) {
  uint64_t total = 0;
  mem_size_add1(&total, sizeof(localenv), 1);
  *alloc_off = total;
  if (top) mem_size_add1(&total, sizeof(memallocator), 1);
  *ticks_off = total;
  mem_size_add1(&total, sizeof(tickstack), 1);
  return total;
}

template <class T> bool alloc_block(localenv *env, T **b) {
  *b = mem_env_calloc_array<T>(env, 1);
  return *b != nullptr;
}

int alloc_paramblocks(localenv *env) {
  bool ok = alloc_block(env, &env->gen) && alloc_block(env, &env->mip) && alloc_block(env, &env->bar) &&
            alloc_block(env, &env->qp) && alloc_block(env, &env->net) && alloc_block(env, &env->benders);
  return ok ? 0 : ZRVERR_NO_MEMORY;
}

void free_paramblocks(localenv *env) {
  mem_env_free(env, &env->gen);
  mem_env_free(env, &env->mip);
  mem_env_free(env, &env->bar);
  mem_env_free(env, &env->qp);
  mem_env_free(env, &env->net);
  mem_env_free(env, &env->benders);
}

}  // namespace

// ---- process ----

extern "C" ZRVLIBAPI void ZRVPinitsolib(void) { sharedobject.store(1); }
extern "C" ZRVLIBAPI void ZRVPfinitsolib(void) { env_global_cleanup(); }

// Load and unload hooks of the shared object.
__attribute__((constructor)) static void zrv_load_hook() { ZRVPinitsolib(); }
__attribute__((destructor)) static void zrv_unload_hook() { ZRVPfinitsolib(); }

void env_initialize() { sharedobject.store(1); }
void env_finalize() { env_global_cleanup(); }

int env_global_init() {
  pthread_once(&zrvonce_globalInit_control, global_init_once);
  return globalInitResult.load();
}

void env_global_cleanup() {
  static std::atomic<int> done{0};
  if (done.exchange(1) != 0) return;
  u_cleanup();
  mkl_free_buffers();
  tls_allocator_key_delete();
}

void env_global_init_inject_failure() { inject_init_failure.store(1); }

// ---- construction ----

localenv *env_construct(int *status, int fullopen, int channels, localenv *parent) {
  int s = env_global_init();
  if (s != 0) {
    if (status) *status = s;
    return nullptr;
  }
  if (status == nullptr) return nullptr;
  *status = 0;
  const bool top = parent == nullptr;
  uint64_t alloc_off = 0, ticks_off = 0;
  uint64_t bytes = envblock_size(top, &alloc_off, &ticks_off);
  memallocator *from = top ? mem_plain_allocator() : parent->alloc;
  void *block = mem_alloc(from, bytes);
  if (block == nullptr) {
    *status = ZRVERR_NO_MEMORY;
    return nullptr;
  }
  std::memset(block, 0, bytes);
  auto *env = new (block) localenv{};
  auto *base = static_cast<unsigned char *>(block);
  if (top) {
    env->alloc = new (base + alloc_off) memallocator;
    mem_allocator_init(env->alloc);
  } else {
    env->alloc = parent->alloc;
    env->flags.store(parent->flags.load());
  }
  env->head.magic = ZRV_MAGIC_ENV;
  env->head.kind = ZRV_KIND_LOCAL;
  env->head.impl = env;
  // The API layer installs the dispatch record in the environments it opens; children share it.
  env->head.dispatch = top ? nullptr : parent->head.dispatch;
  env->self = env;
  env->rand_state = 1;
  env->rand_reset_value = 1;
  env->ticks = reinterpret_cast<tickstack *>(base + ticks_off);
  env->ticks->current = &detclock_dummy;
  env->inherited_word = top ? 0 : parent->inherited_word;
  env->version_text = ZRV_VERSION_TEXT;

  int st = 0;
  if (channels) {
    if (pthread_mutex_init(&env->mutex, nullptr) != 0) st = ZRVERR_THREAD_FAILED;
    else env->mutexp = &env->mutex;
  }
  if (st == 0) {
    UErrorCode uerr = U_ZERO_ERROR;
    env->api_conv = fileio_open_converter(top ? "ISO-8859-1" : parent->gen->Read_APIEncoding, &uerr);
    if (env->api_conv == nullptr || U_FAILURE(uerr)) st = ZRVERR_ENCODING_CONVERSION;
    else env->api_ascii = fileio_converter_is_ascii_compatible(env->api_conv) ? 1u : 0u;
  }
  if (st == 0) st = mem_blockpool_create(env, &env->pool);
  if (st == 0) st = alloc_paramblocks(env);
  if (st == 0 && channels) {
    for (int i = 0; i < CHAN_COUNT; ++i) {
      chan_init(env, &env->channel_rec[i]);
      env->channels[i] = &env->channel_rec[i];
    }
  }
  if (st == 0) {
    env->cpu = sys_cpuconfig();
    if (!top) {
      env->callback_mutex = parent->callback_mutex;
      env->thread = parent->thread;
      env->nesting = parent->nesting;
      env->tick_offset = parent->tick_offset;
      env->jni = parent->jni;
    }
    env->term_py = env->term_user = env->term_async = nullptr;
    // Clears the callback slots and sets every parameter (and so the random state) to its default.
    env_params_init(env);
    if (!top) env_child_take_settings(env, parent);
  }
  if (st == 0) {
    env->objlist_ready = 1;
    if (fullopen) {
      const char *path = std::getenv("TAVO_ZORVA_PARAMETER_FILE");
      if (path != nullptr && path[0] != '\0') {
        int rs = prm_readcopy_file(env, path);
        if (rs == 0) std::fprintf(stderr, "Reading override parameter file '%s' succeeded.\n", path);
        else std::fprintf(stderr, "Reading override parameter file '%s' failed (%d).\n", path, rs);
        std::fflush(stderr);
      }
    }
    // Call point: fill the constraint-kind registry once the MIP model data offers it; the
    // registry stays empty until then.
  }
  if (st == 0) st = tick_stack_init(env, env->ticks, top ? nullptr : parent->ticks->current);
  if (st == 0) st = env_limits_push(env);
  if (st == 0 && !top) {
    rand_seed(env, static_cast<uint64_t>(env->gen->RandomSeed));
    std::snprintf(env->gen->CPUmask, sizeof env->gen->CPUmask, "%s", "badmask");
    env_limits_copy_limits(env, parent);
  }
  if (st != 0) {
    env_destroy(&env);
    *status = st;
    return nullptr;
  }
  return env;
}

void env_destroy(localenv **envp) {
  if (envp == nullptr || *envp == nullptr) return;
  localenv *env = *envp;
  localenv *parent = env->parent;
  if (parent != nullptr) {
    parent->flags.fetch_or(env->flags.load());
    env_lockwait_add(parent, env->lockwait.load());
    env->lockwait.store(0);
  }
  // Call point: free the virtual-machine configuration and release the clone environments of a
  // parallel run once the MIP launcher and the distributed MIP offer them.
  if (env->warnrep != nullptr) {
    if (env->gen != nullptr && env->gen->datawarncallback.handle == env->warnrep) env->gen->datawarncallback = {};
    if (env->warnrep_free != nullptr) env->warnrep_free(env, &env->warnrep);
    env->warnrep = nullptr;
  }
  while (env->limits != nullptr) {
    limitframe *f = env->limits;
    f->reuse = 0;
    env_limits_pop(env);
  }
  mem_blockpool_destroy(env, &env->pool);
  env_objlist_release_all(env);
  for (int i = 0; i < CHAN_COUNT; ++i) {
    if (env->channels[i] != nullptr) chan_close(env, env->channels[i]);
    env->channels[i] = nullptr;
  }
  free_paramblocks(env);
  mem_env_free(env, &env->ext_block);
  if (env->api_conv != nullptr) {
    fileio_close_converter(env->api_conv);
    env->api_conv = nullptr;
  }
  env->self = nullptr;
  for (int i = 0; i < env->kind_count; ++i) mem_env_free(env, &env->kinds[i]);
  mem_env_free(env, &env->kinds);
  env->kind_count = 0;
  tick_stack_release(env, env->ticks);
  if (env->logfile != nullptr) {
    std::fclose(env->logfile);
    env->logfile = nullptr;
  }
  if (env->mutexp != nullptr) {
    pthread_mutex_destroy(env->mutexp);
    env->mutexp = nullptr;
  }
  env->head.magic = 0;
  // Environment allocators and the plain allocator share the C-library functions.
  mem_free_block(mem_plain_allocator(), env);
  *envp = nullptr;
}

localenv *env_open_top(int *status) {
  int s = 0;
  localenv *env = env_construct(&s, 1, 1, nullptr);
  if (s != 0 && env != nullptr) env_destroy(&env);
  if (status != nullptr) *status = s;
  return env;
}

int env_close(localenv **envp) {
  if (envp == nullptr) return ZRVERR_NO_ENVIRONMENT;
  if (mkl_mem_in_use()) {
    mkl_thread_free_buffers();
    if (env_is_valid(*envp) && (*envp)->gen->h1135 != 0) mkl_free_buffers();
  }
  int s = env_check(*envp, nullptr);
  if (s != 0) return s;
  if ((*envp)->parent != nullptr) return ZRVERR_CLOSE_CHILD_ENV;
  env_destroy(envp);
  return 0;
}

int env_flush_channels(localenv *env) {
  for (int i : {CHAN_RESULTS, CHAN_LOG, CHAN_ERROR, CHAN_WARNING})
    if (env->channels[i] != nullptr) chan_flush(env->channels[i]);
  return 0;
}
