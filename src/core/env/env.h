// The environment record behind a local handle and its life.
#pragma once

#include "core/env/handle.h"

struct localenv {
  zrvenv head;
  const char *version_text;
};

// Core of ZRVopenZORVA: a new top-level environment, or null with *status set.
localenv *env_open_top(int *status);
// Core of ZRVcloseZORVA: destroys the environment and clears the caller's pointer.
int env_close(localenv **envp);
// Core of ZRVversionnumber.
int env_version_number(const localenv *env, int *version);
// The record of a local handle, or null when the handle is no local environment.
localenv *env_from_handle(const zrvenv *handle);
