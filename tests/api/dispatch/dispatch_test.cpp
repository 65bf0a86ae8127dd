// The dispatch record: slot order of every table, the exported dispatchers' answers for null
// handles, empty slots and foreign handles.
#include <strings.h>

#include <cstddef>
#include <cstdio>
#include <new>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "api/apifixture.h"
#include "api/dispatch/dispatch.h"
#include "zorva.h"

namespace {

int some_callback(ZRVCENVptr, void *, int, void *) { return 0; }

int slot_index(int group, const char *name) {
  int n = 0;
  const char *const *names = dispatch_slot_names(group, &n);
  for (int i = 0; i < n; ++i)
    if (std::string(names[i]) == name) return i;
  return -1;
}

// Every table is ordered by the name after its family prefix, compared without regard to case,
// so an entry inserted in the wrong place fails here.
TEST(DispatchRecord, EveryTableFollowsTheAlphabeticalRule) {
  const int expected[APIGROUP_COUNT] = {78, 2, 251, 6, 1, 132, 47, 9, 11, 4, 1, 0};
  for (int g = 0; g < APIGROUP_COUNT; ++g) {
    int n = -1;
    const char *const *names = dispatch_slot_names(g, &n);
    EXPECT_EQ(n, expected[g]) << "group " << g;
    for (int i = 1; i < n; ++i)
      EXPECT_LT(strcasecmp(names[i - 1], names[i]), 0) << "group " << g << ": " << names[i - 1] << " / " << names[i];
  }
}

TEST(DispatchRecord, TablesHoldOneSlotPerEntryThenTheFlagWord) {
  EXPECT_EQ(offsetof(apitable_extended_int, flags), 78 * sizeof(void *));
  EXPECT_EQ(offsetof(apitable_main_int, flags), 251 * sizeof(void *));
  EXPECT_EQ(offsetof(apitable_mip_int, flags), 132 * sizeof(void *));
  EXPECT_EQ(offsetof(apitable_network_l, flags), 47 * sizeof(void *));
  EXPECT_EQ(offsetof(apitable_handles_s, flags), 6 * sizeof(void *));
  EXPECT_EQ(offsetof(apitable_vmconfig_ext_int, flags), 1 * sizeof(void *));
}

// Slot numbers that the entry points' own descriptions give; the extended table's entries from
// mbasewritedev on sit one lower than some of those descriptions say, as the alphabetical rule
// leaves no unnamed slot before them.
TEST(DispatchRecord, NamedSlotsSitWhereTheirEntryPointsSayTheyDo) {
  struct Case {
    int group;
    const char *name;
    int slot;
  };
  const Case cases[] = {
      {APIGROUP_MAIN, "addcols", 0},        {APIGROUP_MAIN, "addpwl", 3},        {APIGROUP_MAIN, "addrows", 4},
      {APIGROUP_MAIN, "cloneprob", 31},     {APIGROUP_MAIN, "copylp", 38},       {APIGROUP_MAIN, "createprob", 46},
      {APIGROUP_MAIN, "delcols", 50},       {APIGROUP_MAIN, "freeprob", 76},     {APIGROUP_MAIN, "getchgparam", 85},
      {APIGROUP_MAIN, "getintparam", 111},  {APIGROUP_MAIN, "getnumcols", 124},  {APIGROUP_MAIN, "NETextract", 188},
      {APIGROUP_MAIN, "newcols", 189},      {APIGROUP_MAIN, "newrows", 192},     {APIGROUP_MAIN, "setintparam", 219},
      {APIGROUP_MAIN, "writeparam", 249},   {APIGROUP_MAIN, "writeprob", 250},   {APIGROUP_EXTENDED, "addabs", 0},
      {APIGROUP_EXTENDED, "asynccontinue", 20}, {APIGROUP_EXTENDED, "cacheNewCols", 25},
      {APIGROUP_EXTENDED, "encodedstrparam", 37}, {APIGROUP_EXTENDED, "hasvmconfig", 56},
      {APIGROUP_EXTENDED, "mbasewritedev", 57}, {APIGROUP_EXTENDED, "writeparam", 75},
      {APIGROUP_EXTENDED, "writeprobdev", 77}, {APIGROUP_HANDLES, "loadLPhandle", 2},
      {APIGROUP_HANDLES, "storeNEThandle", 5},
  };
  for (const Case &c : cases) EXPECT_EQ(slot_index(c.group, c.name), c.slot) << c.name;
}

TEST(DispatchRecord, LocalVirtualMachineTablesArePlaceholders) {
  for (int f = 0; f < APIFAMILY_COUNT; ++f) {
    const auto *vm = static_cast<const apitable_vmconfig_int *>(dispatch_local_record.tables[12 * f + APIGROUP_VMCONFIG]);
    const auto *vmx =
        static_cast<const apitable_vmconfig_ext_int *>(dispatch_local_record.tables[12 * f + APIGROUP_VMCONFIG_EXT]);
    ASSERT_NE(vm, nullptr);
    ASSERT_NE(vmx, nullptr);
    EXPECT_EQ(vm->flags & APITABLE_PLACEHOLDER, 1u);
    EXPECT_EQ(vmx->flags & APITABLE_PLACEHOLDER, 1u);
    EXPECT_EQ(dispatch_local_record.tables[12 * f + APIGROUP_REMOTE], nullptr);
  }
}

TEST(Dispatch, NullHandleAnswersWithoutMessage) {
  testing::internal::CaptureStderr();
  testing::internal::CaptureStdout();
  int version = -1;
  EXPECT_EQ(ZRVversionnumber(nullptr, &version), ZRVERR_NO_ENVIRONMENT);
  EXPECT_EQ(version, -1);
  EXPECT_EQ(ZRVgetnumcols(nullptr, nullptr), 0);
  EXPECT_EQ(ZRVversion(nullptr), nullptr);
  EXPECT_EQ(ZRVEgetmaxthreads(nullptr), 0);
  int status = -1;
  EXPECT_EQ(ZRVcreateprob(nullptr, &status, "p"), nullptr);
  EXPECT_EQ(status, ZRVERR_NO_ENVIRONMENT);
  EXPECT_EQ(ZRVcreateprob(nullptr, nullptr, "p"), nullptr);
  int (*cb)(ZRVCENVptr, void *, int, void *) = some_callback;
  void *handle = &status;
  EXPECT_EQ(ZRVgetlpcallbackfunc(nullptr, &cb, &handle), ZRVERR_NO_ENVIRONMENT);
  EXPECT_EQ(cb, nullptr);
  EXPECT_EQ(handle, nullptr);
  EXPECT_EQ(ZRVkilldnorms(nullptr), ZRVERR_NO_ENVIRONMENT);
  EXPECT_EQ(ZRVmsgstr(nullptr, "x"), 0);
  EXPECT_EQ(ZRVmsg(nullptr, "%d", 1), 0);
  EXPECT_EQ(ZRVcloseZORVA(nullptr), 0);
  ZRVENVptr none = nullptr;
  EXPECT_EQ(ZRVcloseZORVA(&none), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// A problem-first entry finds its environment in the problem's head, which must point to itself.
TEST(Dispatch, ProblemFirstEntriesCheckTheProblemHead) {
  struct {
    const void *self;
    const void *env;
  } head = {nullptr, nullptr};
  EXPECT_EQ(ZRVkillpnorms(reinterpret_cast<ZRVLPptr>(&head)), ZRVERR_NO_ENVIRONMENT);
  head.self = &head;
  EXPECT_EQ(ZRVkillpnorms(reinterpret_cast<ZRVLPptr>(&head)), ZRVERR_NO_ENVIRONMENT);
}

TEST(Dispatch, HandleOfAnotherKindIsNoLocalEnvironment) {
  // A remote head carrying the local record reaches the local implementation, which must
  // refuse it rather than take it for its own record.
  zrvenv remote = {ZRV_MAGIC_ENV, &dispatch_local_record, nullptr, ZRV_KIND_REMOTE};
  remote.impl = &remote;
  ZRVENVptr h = reinterpret_cast<ZRVENVptr>(&remote);
  EXPECT_EQ(ZRVcloseZORVA(&h), ZRVERR_NO_ENVIRONMENT);
  EXPECT_EQ(h, nullptr);
}

// Slots of a record whose implementations throw: what a container below the C boundary does when
// it cannot allocate, or any other exception.
template <class E, class Slot> struct throwing;
template <class E, class R, class... A> struct throwing<E, R (*)(A...)> {
  static R call(A...) { throw E(); }
};
std::string reported;
const char *errorstring(ZRVCENVptr, int code, char *buffer) {
  std::snprintf(buffer, 64, "error %d\n", code);
  return buffer;
}
int channels(ZRVCENVptr, ZRVCHANNELptr *, ZRVCHANNELptr *, ZRVCHANNELptr *error, ZRVCHANNELptr *) {
  static int channel;
  *error = reinterpret_cast<ZRVCHANNELptr>(&channel);
  return 0;
}
int record_line(ZRVCENVptr, ZRVCHANNELptr, const char *line) {
  reported += line;
  return 0;
}

// No exception crosses the C API: each kind of entry answers as for a failed allocation (1001,
// or its zero answer) and the error channel of the handle gets the 1001 line.
TEST(Dispatch, ExceptionsBelowTheBoundaryBecomeOutOfMemory) {
  apitable_main_int table{};
  table.versionnumber = &throwing<std::bad_alloc, decltype(table.versionnumber)>::call;
  table.createprob = &throwing<std::bad_function_call, decltype(table.createprob)>::call;
  table.getnumcols = &throwing<std::bad_alloc, decltype(table.getnumcols)>::call;
  table.geterrorstring = errorstring;
  table.getchannels = channels;
  table.msgstr = record_line;
  dispatchrecord record{};
  record.tables[APIFAMILY_INT * APIGROUP_COUNT + APIGROUP_MAIN] = &table;
  zrvenv head = {ZRV_MAGIC_ENV, &record, nullptr, ZRV_KIND_LOCAL};
  ZRVENVptr env = reinterpret_cast<ZRVENVptr>(&head);
  reported.clear();
  int version = -1;
  EXPECT_EQ(ZRVversionnumber(env, &version), ZRVERR_NO_MEMORY);
  int status = -1;
  EXPECT_EQ(ZRVcreateprob(env, &status, "p"), nullptr);
  EXPECT_EQ(status, ZRVERR_NO_MEMORY);
  EXPECT_EQ(ZRVgetnumcols(env, nullptr), 0);
  EXPECT_EQ(reported, "error 1001\nerror 1001\nerror 1001\n");
}

TEST(Dispatch, OpenVersionClose) {
  int status = -1;
  ZRVENVptr env = ZRVopenZORVA(&status);
  ASSERT_NE(env, nullptr);
  EXPECT_EQ(status, 0);
  int version = 0;
  EXPECT_EQ(ZRVversionnumber(env, &version), 0);
  EXPECT_EQ(version, ZRV_VERSION_NUMBER);
  EXPECT_EQ(ZRVcloseZORVA(&env), 0);
  EXPECT_EQ(env, nullptr);
}

} // namespace

namespace {

using HandleReport = apitest::ApiEnv;

TEST_F(HandleReport, ThroughTheHandlesOwnTables) {
  dispatch_report_via_record(reinterpret_cast<const zrvenv *>(env), 1001);
  EXPECT_EQ(errors, "ZORVA Error  1001: Out of memory.\n");
  errors.clear();
  dispatch_report_via_record(nullptr, 1001);  // nothing to print through
  dispatch_report_via_record(reinterpret_cast<const zrvenv *>(env), 9999);  // no text: silent
  EXPECT_EQ(errors, "");
}

}  // namespace
