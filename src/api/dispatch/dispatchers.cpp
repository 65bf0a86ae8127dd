// The exported dispatchers: generated from the entry lists of zorva.h.  Each one only
// forwards to its slot in the handle's dispatch record; it takes no lock and keeps no state.
#include "api/dispatch/dispatch.h"

#include <type_traits>

namespace {

template <typename T> T dispatch_null_result(int status) {
  if constexpr (std::is_pointer_v<T>) {
    (void)status;
    return nullptr;
  } else if constexpr (std::is_same_v<T, int>) {
    return status;
  } else {
    (void)status;
    return T{};
  }
}

template <char Kind, typename T> T dispatch_null_handle() {
  return dispatch_null_result<T>(Kind == 'S' ? ZRVERR_NO_ENVIRONMENT : 0);
}


template <char Kind, typename T> T dispatch_unsupported(const zrvenv *env) {
  int status = dispatch_report_unsupported(env);
  return dispatch_null_result<T>(Kind == 'V' ? 0 : status);
}

template <typename Table> const Table *dispatch_table(const zrvenv *env, int group) {
  const dispatchrecord *rec = env->dispatch;
  if (rec == nullptr) return nullptr;
  return static_cast<const Table *>(rec->tables[int(APIFAMILY_INT) * int(APIGROUP_COUNT) + group]);
}

} // namespace

#define ZRV_KIND_CHAR_S 'S'
#define ZRV_KIND_CHAR_V 'V'
#define ZRV_KIND_CHAR_Z 'Z'
#define ZRV_DEFINE_DISPATCHER(table, group, kind, ret, name, params, args, envx)               \
  extern "C" ZRVLIBAPI ret name params {                                                        \
    const zrvenv *env_ = reinterpret_cast<const zrvenv *>(envx);                                \
    if (env_ == nullptr) return dispatch_null_handle<ZRV_KIND_CHAR_##kind, ret>();              \
    const table *t_ = dispatch_table<table>(env_, group);                                       \
    if (t_ == nullptr || t_->name == nullptr)                                                   \
      return dispatch_unsupported<ZRV_KIND_CHAR_##kind, ret>(env_);                             \
    return t_->name args;                                                                       \
  }

#define ZRV_DISPATCH_MAIN(...) ZRV_DEFINE_DISPATCHER(apitable_main, APIGROUP_MAIN, __VA_ARGS__)
#define ZRV_DISPATCH_EXTENDED(...) ZRV_DEFINE_DISPATCHER(apitable_extended, APIGROUP_EXTENDED, __VA_ARGS__)
ZRV_ENTRIES_MAIN(ZRV_DISPATCH_MAIN)
ZRV_ENTRIES_EXTENDED(ZRV_DISPATCH_EXTENDED)
