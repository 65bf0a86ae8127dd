// Child environments: made under a parent, listed with it, freed through it.
#include "core/env/env.h"
#include "core/envlife/envlife.h"
#include "core/envlife/limits.h"
#include "core/params/params.h"
#include "core/threads/callbacks.h"

// ---- child environments ----

namespace {

localenv *make_child(localenv *parent, int channels, int *status) {
  int s = 0;
  localenv *child = env_construct(&s, 0, channels, parent);
  if (s == 0 && parent->objlist_ready) s = env_objlist_add(parent, OBJ_CHILD_ENV, child);
  if (s != 0) {
    if (child != nullptr) {
      child->parent = nullptr;  // nothing to hand back to a parent that never knew it
      env_destroy(&child);
    }
    *status = s;
    return nullptr;
  }
  child->parent = parent;
  ++parent->child_count;
  *status = 0;
  return child;
}

}  // namespace

localenv *env_open_user_child(localenv *parent, int *status) {
  int s = 0;
  if (parent->parent != nullptr) {
    if (status) *status = ZRVERR_CLONE_OF_CLONE;
    return nullptr;
  }
  localenv *child = make_child(parent, 1, &s);
  if (child != nullptr) {
    env_params_copy(child, parent);
    child->thread = nullptr;
    child->nesting = 0;
  }
  if (status) *status = s;
  return child;
}

localenv *env_open_thread_child(localenv *parent, int channels, int *status) {
  int s = 0;
  localenv *child = make_child(parent, channels, &s);
  if (child == nullptr) {
    int r = s;
    err_report(parent, &r);
  } else {
    child->callback_state.store(ENV_CB_CLEARED);
  }
  if (status) *status = s;
  return child;
}

localenv *env_open_copy_child(localenv *parent, int keep_callbacks, int channels, int *status) {
  localenv *child = env_open_thread_child(parent, channels, status);
  if (child == nullptr) return nullptr;
  env_params_copy(child, parent);
  if (keep_callbacks) {
    child->callback_state.store(ENV_CB_NORMAL);
  } else {
    env_callbacks_clear_all(child);
  }
  env_limits_copy_starts(child, parent);
  return child;
}

void env_free_child(localenv *parent, localenv **childp) {
  if (childp == nullptr || *childp == nullptr) return;
  if (parent != nullptr && parent->objlist_ready) env_objlist_remove(parent, OBJ_CHILD_ENV, *childp);
  env_destroy(childp);
  if (parent != nullptr) --parent->child_count;
}

namespace {
// A child still listed when its parent is destroyed: destroyed with it (the list has already
// dropped its node).
void destroy_listed_child(localenv *, void *object) {
  auto *child = static_cast<localenv *>(object);
  env_destroy(&child);
}
const objkindops child_kind = {destroy_listed_child, nullptr, nullptr, nullptr};
const bool registered = env_objkind_register(OBJ_CHILD_ENV, &child_kind);
}  // namespace
