// The object list of an environment and its child environments.
#include <atomic>
#include <cstring>

#include "core/env/env.h"

namespace {

std::atomic<const objkindops *> kinds[32];

void free_object(localenv *env, objnode *node) {
  const objkindops *ops = env_objkind_ops(node->kind);
  // Call point: the network module registers its kind (net_free_netobj unlinks the node itself);
  // no network object can be made before that module exists.
  if (ops != nullptr && ops->free != nullptr) ops->free(env, node->object);
}

bool is_child_env(const void *object) {
  const auto *h = static_cast<const zrvenv *>(object);
  return h->magic == ZRV_MAGIC_ENV && h->kind == ZRV_KIND_LOCAL;
}

// Re-points a moved object at its new owner.
void repoint(void *object, int kind, localenv *b) {
  if (kind == OBJ_CHILD_ENV && is_child_env(object)) {
    static_cast<localenv *>(object)->parent = b;
    return;
  }
  const objkindops *ops = env_objkind_ops(kind);
  if (ops != nullptr && ops->repoint != nullptr) ops->repoint(object, env_root(b, nullptr));
}

void append_node(localenv *env, objnode *node) {
  objnode **link = &env->objects;
  while (*link != nullptr) link = &(*link)->next;
  node->next = nullptr;
  *link = node;
}

}  // namespace

bool env_objkind_register(int kind, const objkindops *ops) {
  if (kind < 0 || kind >= 32) return false;
  kinds[kind].store(ops, std::memory_order_release);
  return true;
}

const objkindops *env_objkind_ops(int kind) {
  return kind >= 0 && kind < 32 ? kinds[kind].load(std::memory_order_acquire) : nullptr;
}

int env_objlist_add(localenv *env, int kind, void *object) {
  if (env == nullptr || env->objlist_ready == 0) return 0;
  auto *node = static_cast<objnode *>(mem_env_alloc(env, sizeof(objnode)));
  if (node == nullptr) return ZRVERR_NO_MEMORY;
  uint64_t passed = 0;
  objnode **link = &env->objects;
  while (*link != nullptr) {
    link = &(*link)->next;
    ++passed;
  }
  tick_env_charge(env, passed);
  node->kind = kind;
  node->object = object;
  node->next = nullptr;
  *link = node;
  return 0;
}

void env_objlist_remove(localenv *env, int kind, void *object) {
  if (env == nullptr || env->objlist_ready == 0) return;
  uint64_t passed = 0;
  for (objnode **link = &env->objects; *link != nullptr; link = &(*link)->next) {
    ++passed;
    objnode *n = *link;
    if (n->kind == kind && n->object == object) {
      *link = n->next;
      mem_env_free(env, &n);
      break;
    }
  }
  tick_env_charge(env, passed);
}

int env_objlist_move(localenv *a, void *object, localenv *b) {
  for (objnode **link = &a->objects; *link != nullptr; link = &(*link)->next) {
    objnode *n = *link;
    if (n->object != object) continue;
    *link = n->next;
    append_node(b, n);
    repoint(n->object, n->kind, b);
    return 0;
  }
  return ZRVERR_BAD_ARGUMENT;
}

void env_objlist_move_kinds(localenv *a, unsigned kindmask, localenv *b) {
  objnode **link = &a->objects;
  while (*link != nullptr) {
    objnode *n = *link;
    if (n->kind >= 0 && n->kind < 32 && (kindmask >> n->kind) & 1u) {
      *link = n->next;
      append_node(b, n);
      repoint(n->object, n->kind, b);
    } else {
      link = &n->next;
    }
  }
}

void env_objlist_drop_search_records(localenv *env) {
  for (objnode *n = env->objects; n != nullptr; n = n->next) {
    if (n->kind != OBJ_PROBLEM) continue;
    const objkindops *ops = env_objkind_ops(OBJ_PROBLEM);
    if (ops != nullptr && ops->notify != nullptr) ops->notify(env, n->object, OBJEVENT_SEARCH_DROP);
  }
}

int env_objlist_count(const localenv *env, int kind) {
  int n = 0;
  for (const objnode *p = env->objects; p != nullptr; p = p->next)
    if (p->kind == kind) ++n;
  return n;
}

void env_objlist_release_all(localenv *env) {
  uint64_t passed = 0;
  while (env->objects != nullptr) {
    objnode *n = env->objects;
    ++passed;
    if (n->kind == OBJ_PROBLEM || n->kind == OBJ_NETWORK) free_object(env, n);
    else if (n->kind == OBJ_CHILD_ENV) {
      auto *child = static_cast<localenv *>(n->object);
      env->objects = n->next;
      mem_env_free(env, &n);
      // The life module, above this one, registers how a child environment is destroyed.
      const objkindops *ops = env_objkind_ops(OBJ_CHILD_ENV);
      if (ops != nullptr && ops->free != nullptr) ops->free(env, child);
      --env->child_count;
      continue;
    }
    // An object whose free routine left its node in place is unlinked here.
    if (env->objects == n) {
      env->objects = n->next;
      mem_env_free(env, &n);
    }
  }
  tick_env_charge(env, passed);
}
