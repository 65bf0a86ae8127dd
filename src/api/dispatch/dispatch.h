// The dispatch record behind every environment handle and the family tables it points to.
#pragma once

#include "zorva.h"
#include "core/env/handle.h"

// One slot per entry point of the group, in the order of the entry list, then a flag word.
#define ZRV_SLOT(kind, ret, name, params, args, envx) ret(*name) params;
struct apitable_main {
  ZRV_ENTRIES_MAIN(ZRV_SLOT)
  unsigned flags;
};
struct apitable_extended {
  ZRV_ENTRIES_EXTENDED(ZRV_SLOT)
  unsigned flags;
};
#undef ZRV_SLOT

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

// Three family groups of twelve table pointers; a dispatcher of family f and group g reads 12f+g.
struct dispatchrecord {
  const void *tables[int(APIFAMILY_COUNT) * int(APIGROUP_COUNT)];
};

// The static record of the local implementations, shared by every local environment.
extern const dispatchrecord dispatch_local_record;

// Reports 1811 through the handle's error channel once and returns it.
int dispatch_report_unsupported(const zrvenv *env);
