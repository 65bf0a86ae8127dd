// The environment's life: process start-up and clean-up, making and destroying environments,
// opening and closing the top one, flushing its channels, and child environments. Above the
// services an environment holds (parameters, channels, streams, threads), which it sets up and
// tears down; the record itself is in core/env/env.h.
#pragma once

#include "core/env/env.h"

// ---- process-wide start-up and clean-up ----
extern "C" ZRVLIBAPI void ZRVPinitsolib(void);
extern "C" ZRVLIBAPI void ZRVPfinitsolib(void);
void env_initialize();  // core of ZRVinitialize
void env_finalize();    // core of ZRVfinalize
int env_global_init();  // runs once; 0 or 1813 for the life of the process
void env_global_cleanup();
// Test seam for a program of its own: the next global start-up records 1813.
void env_global_init_inject_failure();

// ---- construction and destruction ----
localenv *env_construct(int *status, int fullopen, int channels, localenv *parent);
void env_destroy(localenv **envp);
// Core of ZRVopenZORVA.
localenv *env_open_top(int *status);
// Core of ZRVcloseZORVA: 1002 (or another env_check status) or 1021 without destroying.
int env_close(localenv **envp);
int env_flush_channels(localenv *env);

// ---- child environments ----
localenv *env_open_user_child(localenv *parent, int *status);  // core of ZRVparenv
localenv *env_open_thread_child(localenv *parent, int channels, int *status);
localenv *env_open_copy_child(localenv *parent, int keep_callbacks, int channels, int *status);
void env_free_child(localenv *parent, localenv **childp);  // core of ZRVfreeparenv
