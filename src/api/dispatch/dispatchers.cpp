// The exported dispatchers: generated from the entry lists of zorva.h.  Each one only forwards
// to its slot in the handle's dispatch record; it takes no lock and keeps no state.
#include <cstdarg>
#include <cstdio>
#include <type_traits>

#include "api/dispatch/dispatch.h"
#include "core/env/status.h"
#include "core/problem/handles.h"

namespace {

template <typename T> T dispatch_zero() {
  if constexpr (std::is_void_v<T>) {
    return;
  } else {
    return T{};
  }
}

// The answer of a problem-first entry whose environment cannot be found: a status entry says
// so, a value entry answers zero.
template <typename T> T dispatch_failure(int status) {
  if constexpr (std::is_same_v<T, int>) {
    return status;
  } else {
    (void)status;
    return dispatch_zero<T>();
  }
}

int dispatch_unsupported(const zrvenv *handle) {
  dispatch_report_via_record(handle, ZRVERR_UNSUPPORTED_OPERATION);
  return ZRVERR_UNSUPPORTED_OPERATION;
}

template <typename... T> void dispatch_clear_outputs(T **...p) {
  ((p != nullptr ? (void)(*p = nullptr) : (void)0), ...);
}

// A problem handle of a local environment that is no live problem (freed, or never made) goes on
// as a null handle: the entry answers "No problem exists" without reading through it.
template <typename A> A dispatch_live(bool local, A a) {
  if constexpr (std::is_same_v<A, ZRVLPptr> || std::is_same_v<A, ZRVCLPptr>) {
    if (local && a != nullptr && !prob_handle_is_live(a)) return nullptr;
  }
  return a;
}

template <typename F, typename... A> decltype(auto) dispatch_call(const zrvenv *h, F f, A... a) {
  const bool local = h->kind == ZRV_KIND_LOCAL;
  return f(dispatch_live(local, a)...);
}

template <typename Table> const Table *dispatch_table_as(const zrvenv *h, int family, int group) {
  return static_cast<const Table *>(dispatch_table_of(h, family, group));
}

} // namespace

#define ZRV_LEAD_COMMA(...) __VA_OPT__(, ) __VA_ARGS__

// The part every dispatcher shares: find the table of the handle's record and call the slot,
// or answer `missing` after the 1811 report.
// An exception thrown below the slot ends as `missing` too, with the status 1001.
#define ZRV_DISPATCH_TAIL(table, family, group, slot, args, missing)                     \
  const table *t_ = dispatch_table_as<table>(h_, family, group);                         \
  int s_ = 0;                                                                            \
  (void)s_;                                                                              \
  if (t_ == nullptr || t_->slot == nullptr) {                                            \
    s_ = dispatch_unsupported(h_);                                                       \
    return missing;                                                                      \
  }                                                                                      \
  try {                                                                                  \
    return dispatch_call(h_, t_->slot ZRV_LEAD_COMMA args);                              \
  } catch (...) {                                                                        \
    s_ = dispatch_caught(h_);                                                            \
  }                                                                                      \
  return missing;

#define ZRV_DISPATCH_U(table, family, group, xname, slot, ret, params, args, envx, aux)
#define ZRV_DISPATCH_S(table, family, group, xname, slot, ret, params, args, envx, aux) \
  extern "C" ZRVLIBAPI ret xname params {                                       \
    const zrvenv *h_ = reinterpret_cast<const zrvenv *>(envx);                  \
    if (h_ == nullptr) return ZRVERR_NO_ENVIRONMENT;                            \
    ZRV_DISPATCH_TAIL(table, family, group, slot, args, s_)                             \
  }
#define ZRV_DISPATCH_Z(table, family, group, xname, slot, ret, params, args, envx, aux) \
  extern "C" ZRVLIBAPI ret xname params {                                       \
    const zrvenv *h_ = reinterpret_cast<const zrvenv *>(envx);                  \
    if (h_ == nullptr) return 0;                                                \
    ZRV_DISPATCH_TAIL(table, family, group, slot, args, s_)                             \
  }
#define ZRV_DISPATCH_V(table, family, group, xname, slot, ret, params, args, envx, aux) \
  extern "C" ZRVLIBAPI ret xname params {                                       \
    const zrvenv *h_ = reinterpret_cast<const zrvenv *>(envx);                  \
    if (h_ == nullptr) return dispatch_zero<ret>();                             \
    ZRV_DISPATCH_TAIL(table, family, group, slot, args, dispatch_zero<ret>())           \
  }
#define ZRV_DISPATCH_C(table, family, group, xname, slot, ret, params, args, envx, aux) \
  extern "C" ZRVLIBAPI ret xname params {                                       \
    const zrvenv *h_ = reinterpret_cast<const zrvenv *>(envx);                  \
    if (h_ == nullptr) {                                                        \
      if (aux != nullptr) *aux = ZRVERR_NO_ENVIRONMENT;                         \
      return nullptr;                                                           \
    }                                                                           \
    ZRV_DISPATCH_TAIL(table, family, group, slot, args, (aux != nullptr ? (void)(*aux = s_) : (void)0, nullptr)) \
  }
#define ZRV_DISPATCH_G(table, family, group, xname, slot, ret, params, args, envx, aux) \
  extern "C" ZRVLIBAPI ret xname params {                                       \
    dispatch_clear_outputs aux;                                                 \
    const zrvenv *h_ = reinterpret_cast<const zrvenv *>(envx);                  \
    if (h_ == nullptr) return ZRVERR_NO_ENVIRONMENT;                            \
    ZRV_DISPATCH_TAIL(table, family, group, slot, args, s_)                             \
  }
#define ZRV_DISPATCH_P(table, family, group, xname, slot, ret, params, args, envx, aux)  \
  extern "C" ZRVLIBAPI ret xname ZRV_DROP_FIRST(params) {                        \
    const zrvenv *h_ = dispatch_env_of_problem(envx);                            \
    if (h_ == nullptr) return dispatch_failure<ret>(ZRVERR_NO_ENVIRONMENT);      \
    ZRVCENVptr env = reinterpret_cast<ZRVCENVptr>(h_);                           \
    ZRV_DISPATCH_TAIL(table, family, group, slot, args, dispatch_failure<ret>(s_))       \
  }
#define ZRV_DISPATCH_H(table, family, group, xname, slot, ret, params, args, envx, aux) \
  extern "C" ZRVLIBAPI ret xname ZRV_DROP_FIRST(params) {                       \
    const zrvenv *h_ = dispatch_env_of_channel(envx);                           \
    if (h_ == nullptr) return 0;                                                \
    ZRVCENVptr env = reinterpret_cast<ZRVCENVptr>(h_);                          \
    ZRV_DISPATCH_TAIL(table, family, group, slot, args, 0)                              \
  }
#define ZRV_DISPATCH_E(table, family, group, xname, slot, ret, params, args, envx, aux) \
  extern "C" ZRVLIBAPI ret xname params {                                       \
    const zrvenv *h_ = reinterpret_cast<const zrvenv *>(envx);                  \
    if (h_ == nullptr) return dispatch_errorstring_without_env args;            \
    ZRV_DISPATCH_TAIL(table, family, group, slot, args, nullptr)                        \
  }
#define ZRV_DISPATCH_M(table, family, group, xname, slot, ret, params, args, envx, aux)

namespace {
// With no environment the error text is made without one, for codes of the table's range.
const char *dispatch_errorstring_without_env(ZRVCENVptr, int code, char *buffer) {
  if (code < 1 || code > 99999) return nullptr;
  return err_string(code, buffer);
}
} // namespace

#define ZRV_DISPATCH_GROUP(table, group, xname, slot, kind, ret, params, args, envx, aux) \
  ZRV_DISPATCH_##kind(table, APIFAMILY_INT, group, xname, slot, ret, params, args, envx, aux)
#define ZRV_GEN_EXTENDED(kind, ret, name, params, args, envx, aux) \
  ZRV_DISPATCH_GROUP(apitable_extended_int, APIGROUP_EXTENDED, ZRVE##name, name, kind, ret, params, args, envx, aux)
#define ZRV_GEN_BARRIER(kind, ret, name, params, args, envx, aux) \
  ZRV_DISPATCH_GROUP(apitable_barrier_int, APIGROUP_BARRIER, ZRV##name, name, kind, ret, params, args, envx, aux)
#define ZRV_GEN_MAIN(kind, ret, name, params, args, envx, aux) \
  ZRV_DISPATCH_GROUP(apitable_main_int, APIGROUP_MAIN, ZRV##name, name, kind, ret, params, args, envx, aux)
#define ZRV_GEN_HANDLES(kind, ret, name, params, args, envx, aux) \
  ZRV_DISPATCH_GROUP(apitable_handles_int, APIGROUP_HANDLES, ZRV##name, name, kind, ret, params, args, envx, aux)
#define ZRV_GEN_INDICATOR(kind, ret, name, params, args, envx, aux) \
  ZRV_DISPATCH_GROUP(apitable_indicator_int, APIGROUP_INDICATOR, ZRV##name, name, kind, ret, params, args, envx, aux)
#define ZRV_GEN_MIP(kind, ret, name, params, args, envx, aux) \
  ZRV_DISPATCH_GROUP(apitable_mip_int, APIGROUP_MIP, ZRV##name, name, kind, ret, params, args, envx, aux)
#define ZRV_GEN_NETWORK(kind, ret, name, params, args, envx, aux) \
  ZRV_DISPATCH_GROUP(apitable_network_int, APIGROUP_NETWORK, ZRV##name, name, kind, ret, params, args, envx, aux)
#define ZRV_GEN_QP(kind, ret, name, params, args, envx, aux) \
  ZRV_DISPATCH_GROUP(apitable_qp_int, APIGROUP_QP, ZRV##name, name, kind, ret, params, args, envx, aux)
#define ZRV_GEN_QCP(kind, ret, name, params, args, envx, aux) \
  ZRV_DISPATCH_GROUP(apitable_qcp_int, APIGROUP_QCP, ZRV##name, name, kind, ret, params, args, envx, aux)
#define ZRV_GEN_VMCONFIG(kind, ret, name, params, args, envx, aux) \
  ZRV_DISPATCH_GROUP(apitable_vmconfig_int, APIGROUP_VMCONFIG, ZRV##name, name, kind, ret, params, args, envx, aux)
#define ZRV_GEN_VMCONFIG_EXT(kind, ret, name, params, args, envx, aux)                                        \
  ZRV_DISPATCH_GROUP(apitable_vmconfig_ext_int, APIGROUP_VMCONFIG_EXT, ZRVE##name, name, kind, ret, params, args, \
                     envx, aux)
ZRV_ENTRIES_EXTENDED(ZRV_GEN_EXTENDED, ZRV_WI_)
ZRV_ENTRIES_BARRIER(ZRV_GEN_BARRIER, ZRV_WI_)
ZRV_ENTRIES_MAIN(ZRV_GEN_MAIN, ZRV_WI_)
ZRV_ENTRIES_HANDLES(ZRV_GEN_HANDLES, ZRV_WI_)
ZRV_ENTRIES_INDICATOR(ZRV_GEN_INDICATOR, ZRV_WI_)
ZRV_ENTRIES_MIP(ZRV_GEN_MIP, ZRV_WI_)
ZRV_ENTRIES_NETWORK(ZRV_GEN_NETWORK, ZRV_WI_)
ZRV_ENTRIES_QP(ZRV_GEN_QP, ZRV_WI_)
ZRV_ENTRIES_QCP(ZRV_GEN_QCP, ZRV_WI_)
ZRV_ENTRIES_VMCONFIG(ZRV_GEN_VMCONFIG, ZRV_WI_)
ZRV_ENTRIES_VMCONFIG_EXT(ZRV_GEN_VMCONFIG_EXT, ZRV_WI_)

// The variadic message routine formats here and passes the argument list to its slot.
extern "C" ZRVLIBAPI int ZRVmsg(ZRVCHANNELptr channel, const char *format, ...) {
  const zrvenv *h = dispatch_env_of_channel(channel);
  if (h == nullptr) return 0;
  const auto *t = dispatch_table_as<apitable_main_int>(h, APIFAMILY_INT, APIGROUP_MAIN);
  if (t == nullptr || t->msg == nullptr) {
    dispatch_unsupported(h);
    return 0;
  }
  va_list ap;
  va_start(ap, format);
  int n = dispatch_guarded(h, 0, [&] { return t->msg(reinterpret_cast<ZRVCENVptr>(h), channel, format, ap); });
  va_end(ap);
  return n;
}

// ---- record access ----

// Only the handle's own record is used, so the line reaches the error channel of a local and of
// a remote environment alike.
void dispatch_report_via_record(const zrvenv *handle, int code) {
  if (handle == nullptr) return;
  const auto *t = dispatch_table_as<apitable_main_int>(handle, APIFAMILY_INT, APIGROUP_MAIN);
  if (t == nullptr || t->geterrorstring == nullptr || t->getchannels == nullptr || t->msgstr == nullptr) return;
  char line[1024];
  ZRVCENVptr env = reinterpret_cast<ZRVCENVptr>(handle);
  if (t->geterrorstring(env, code, line) == nullptr) return;
  ZRVCHANNELptr error = nullptr;
  if (t->getchannels(env, nullptr, nullptr, &error, nullptr) != 0 || error == nullptr) return;
  t->msgstr(env, error, line);
}

int dispatch_caught(const zrvenv *handle) noexcept {
  try {
    dispatch_report_via_record(handle, ZRVERR_NO_MEMORY);
  } catch (...) {
    // The report is only a courtesy: the status still says what happened.
  }
  return ZRVERR_NO_MEMORY;
}

const void *dispatch_table_of(const zrvenv *handle, int family, int group) {
  const dispatchrecord *rec = handle->dispatch;
  if (rec == nullptr) return nullptr;
  const void *t = rec->tables[family * int(APIGROUP_COUNT) + group];
  if (t != nullptr && (group == APIGROUP_VMCONFIG || group == APIGROUP_VMCONFIG_EXT)) {
    unsigned flags = group == APIGROUP_VMCONFIG ? static_cast<const apitable_vmconfig_int *>(t)->flags
                                                : static_cast<const apitable_vmconfig_ext_int *>(t)->flags;
    if (flags & APITABLE_PLACEHOLDER) return dispatch_vm_own_table(family, group);
  }
  return t;
}

const void *dispatch_vm_own_table(int, int) { return nullptr; }

namespace {
// A problem begins with a pointer to itself followed by its environment handle; a channel
// begins with its environment handle.
struct probhead {
  const void *self;
  const zrvenv *env;
};
struct chanhead {
  const zrvenv *env;
};
} // namespace

const zrvenv *dispatch_env_of_problem(const void *lp) {
  if (lp == nullptr) return nullptr;
  // A freed problem's memory is not read: only live problems are asked for their environment.
  if (!prob_handle_is_live(lp)) return nullptr;
  const auto *head = static_cast<const probhead *>(lp);
  if (head->self != lp) return nullptr;
  return head->env;
}

const zrvenv *dispatch_env_of_channel(const void *channel) {
  if (channel == nullptr) return nullptr;
  return static_cast<const chanhead *>(channel)->env;
}

// ---- slot names ----

namespace {
#define ZRV_SLOT_NAME(kind, ret, name, params, args, envx, aux) #name,
const char *const names_extended[] = {ZRV_ENTRIES_EXTENDED(ZRV_SLOT_NAME, ZRV_WI_)};
const char *const names_barrier[] = {ZRV_ENTRIES_BARRIER(ZRV_SLOT_NAME, ZRV_WI_)};
const char *const names_main[] = {ZRV_ENTRIES_MAIN(ZRV_SLOT_NAME, ZRV_WI_)};
const char *const names_handles[] = {ZRV_ENTRIES_HANDLES(ZRV_SLOT_NAME, ZRV_WI_)};
const char *const names_indicator[] = {ZRV_ENTRIES_INDICATOR(ZRV_SLOT_NAME, ZRV_WI_)};
const char *const names_mip[] = {ZRV_ENTRIES_MIP(ZRV_SLOT_NAME, ZRV_WI_)};
const char *const names_network[] = {ZRV_ENTRIES_NETWORK(ZRV_SLOT_NAME, ZRV_WI_)};
const char *const names_qp[] = {ZRV_ENTRIES_QP(ZRV_SLOT_NAME, ZRV_WI_)};
const char *const names_qcp[] = {ZRV_ENTRIES_QCP(ZRV_SLOT_NAME, ZRV_WI_)};
const char *const names_vmconfig[] = {ZRV_ENTRIES_VMCONFIG(ZRV_SLOT_NAME, ZRV_WI_)};
const char *const names_vmconfig_ext[] = {ZRV_ENTRIES_VMCONFIG_EXT(ZRV_SLOT_NAME, ZRV_WI_)};
#undef ZRV_SLOT_NAME
struct namelist {
  const char *const *names;
  int count;
};
template <size_t N> constexpr namelist make_list(const char *const (&a)[N]) { return {a, int(N)}; }
const namelist all_names[APIGROUP_COUNT] = {
    make_list(names_extended), make_list(names_barrier),   make_list(names_main),     make_list(names_handles),
    make_list(names_indicator), make_list(names_mip),      make_list(names_network),  make_list(names_qp),
    make_list(names_qcp),      make_list(names_vmconfig), make_list(names_vmconfig_ext), {nullptr, 0}};
} // namespace

const char *const *dispatch_slot_names(int group, int *n) {
  if (group < 0 || group >= APIGROUP_COUNT) {
    *n = 0;
    return nullptr;
  }
  *n = all_names[group].count;
  return all_names[group].names;
}
