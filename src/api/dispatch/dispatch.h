// The dispatch record behind every environment handle and the family tables it points to.
// Every table type is generated from the entry lists of zorva.h, one list per group, at the
// family's widths, so the int, S and L tables and the remote stub tables share one slot order.
#pragma once

#include <cstddef>

#include "core/env/handle.h"
#include "zorva.h"

enum apigroup : int {
  APIGROUP_EXTENDED = 0,
  APIGROUP_BARRIER = 1,
  APIGROUP_MAIN = 2,
  APIGROUP_HANDLES = 3,
  APIGROUP_INDICATOR = 4,
  APIGROUP_MIP = 5,
  APIGROUP_NETWORK = 6,
  APIGROUP_QP = 7,
  APIGROUP_QCP = 8,
  APIGROUP_VMCONFIG = 9,
  APIGROUP_VMCONFIG_EXT = 10,
  APIGROUP_REMOTE = 11,
  APIGROUP_COUNT = 12
};
enum apifamily : int { APIFAMILY_INT = 0, APIFAMILY_S = 1, APIFAMILY_L = 2, APIFAMILY_COUNT = 3 };

// Bit 0 of a table's flag word: a placeholder whose slots are all empty; the virtual-machine
// dispatchers then take the library's own table of the family.
constexpr unsigned APITABLE_PLACEHOLDER = 1u;

// One slot per entry of the group in list order, then the flag word.  A slot whose entry
// point is not offered yet is a plain code pointer that stays null.
#define ZRV_SLOT_U(ret, name, params) void (*name)(void);
#define ZRV_SLOT_S(ret, name, params) ret(*name) params;
#define ZRV_SLOT_V ZRV_SLOT_S
#define ZRV_SLOT_Z ZRV_SLOT_S
#define ZRV_SLOT_C ZRV_SLOT_S
#define ZRV_SLOT_G ZRV_SLOT_S
#define ZRV_SLOT_P ZRV_SLOT_S
#define ZRV_SLOT_H ZRV_SLOT_S
#define ZRV_SLOT_M ZRV_SLOT_S
#define ZRV_SLOT_E ZRV_SLOT_S
#define ZRV_SLOT(kind, ret, name, params, args, envx, aux) ZRV_SLOT_##kind(ret, name, params)
#define ZRV_DEFINE_APITABLE(tname, LIST, W) \
  struct tname {                            \
    LIST(ZRV_SLOT, W)                       \
    unsigned flags;                         \
  };
#define ZRV_DEFINE_FAMILY_TABLES(fam, W)                                      \
  ZRV_DEFINE_APITABLE(apitable_extended_##fam, ZRV_ENTRIES_EXTENDED, W)        \
  ZRV_DEFINE_APITABLE(apitable_barrier_##fam, ZRV_ENTRIES_BARRIER, W)          \
  ZRV_DEFINE_APITABLE(apitable_main_##fam, ZRV_ENTRIES_MAIN, W)                \
  ZRV_DEFINE_APITABLE(apitable_handles_##fam, ZRV_ENTRIES_HANDLES, W)          \
  ZRV_DEFINE_APITABLE(apitable_indicator_##fam, ZRV_ENTRIES_INDICATOR, W)      \
  ZRV_DEFINE_APITABLE(apitable_mip_##fam, ZRV_ENTRIES_MIP, W)                  \
  ZRV_DEFINE_APITABLE(apitable_network_##fam, ZRV_ENTRIES_NETWORK, W)          \
  ZRV_DEFINE_APITABLE(apitable_qp_##fam, ZRV_ENTRIES_QP, W)                    \
  ZRV_DEFINE_APITABLE(apitable_qcp_##fam, ZRV_ENTRIES_QCP, W)                  \
  ZRV_DEFINE_APITABLE(apitable_vmconfig_##fam, ZRV_ENTRIES_VMCONFIG, W)        \
  ZRV_DEFINE_APITABLE(apitable_vmconfig_ext_##fam, ZRV_ENTRIES_VMCONFIG_EXT, W)
ZRV_DEFINE_FAMILY_TABLES(int, ZRV_WI_)
ZRV_DEFINE_FAMILY_TABLES(s, ZRV_WS_)
ZRV_DEFINE_FAMILY_TABLES(l, ZRV_WL_)

// Three family groups of twelve table pointers; a dispatcher of family f and group g reads 12f+g.
struct dispatchrecord {
  const void *tables[int(APIFAMILY_COUNT) * int(APIGROUP_COUNT)];
};

// The static record of the local implementations, shared by every local environment.
extern const dispatchrecord dispatch_local_record;

// The table of family f and group g of a handle's record (null when absent).  For the two
// virtual-machine groups a placeholder is replaced by the library's own table of the family.
const void *dispatch_table_of(const zrvenv *handle, int family, int group);
// The library's own virtual-machine table of a family (null while distributed MIP is absent).
const void *dispatch_vm_own_table(int family, int group);
// The environment handle stored in a problem's or a channel's head; null when the head is broken.
const zrvenv *dispatch_env_of_problem(const void *lp);
const zrvenv *dispatch_env_of_channel(const void *channel);

// Prints the error line of a code on the handle's error channel through the main table's
// error-string, channel and message slots; silent when any of them is missing.
void dispatch_report_via_record(const zrvenv *handle, int code);

// The last line before the C boundary: an exception escaping the library's code (an allocation
// a container could not make, or anything else) is reported as 1001 on the handle's error channel
// (when there is one) and becomes the entry's failure answer; nothing thrown crosses into C.
int dispatch_caught(const zrvenv *handle) noexcept;
template <class R, class F> R dispatch_guarded(const zrvenv *handle, R failed, F &&body) noexcept {
  try {
    return body();
  } catch (...) {
    dispatch_caught(handle);
    return failed;
  }
}

// The slot names of a group in slot order (for listings and the order checks); count through n.
const char *const *dispatch_slot_names(int group, int *n);
