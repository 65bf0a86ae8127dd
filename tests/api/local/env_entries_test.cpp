// Library, environment, channel and parameter entry points through the public header.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "core/env/env.h"
#include "api/apifixture.h"
#include "zorva.h"

namespace {

// Collects what reaches a channel through a function destination.
using EnvEntries = apitest::ApiEnv;

TEST_F(EnvEntries, EmptySlotPrintsTheUnsupportedLineOnce) {
  EXPECT_EQ(ZRVgetsubmethod(env, nullptr), 0);
  EXPECT_EQ(errors, "ZORVA Error  1811: Attempt to invoke unsupported operation..\n");
  errors.clear();
  int status = 0;
  EXPECT_EQ(ZRVNETcreateprob(env, &status, "n"), nullptr);
  EXPECT_EQ(status, 1811);
  EXPECT_EQ(errors, "ZORVA Error  1811: Attempt to invoke unsupported operation..\n");
}

TEST_F(EnvEntries, ChildEnvironmentLifecycle) {
  int status = -1;
  ZRVENVptr child = ZRVparenv(env, &status);
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(status, 0);

  // A child cannot be cloned again; the refusal is reported.
  ZRVCHANNELptr cerr = nullptr;
  std::string child_errors;
  ASSERT_EQ(ZRVgetchannels(child, nullptr, nullptr, &cerr, nullptr), 0);
  if (cerr != nullptr) ZRVaddfuncdest(child, cerr, &child_errors, apitest::collect);
  EXPECT_EQ(ZRVparenv(child, &status), nullptr);
  EXPECT_EQ(status, 1019);

  // Closing a child clears the caller's handle and leaves the child to its parent.
  ZRVENVptr alias = child;
  EXPECT_EQ(ZRVcloseZORVA(&alias), 1021);
  EXPECT_EQ(alias, nullptr);
  int version = 0;
  EXPECT_EQ(ZRVversionnumber(child, &version), 0);

  // A foreign child is refused and the caller's handle kept.
  ZRVENVptr other = ZRVopenZORVA(&status);
  ASSERT_NE(other, nullptr);
  errors.clear();
  EXPECT_EQ(ZRVfreeparenv(other, &child), 1003);
  EXPECT_NE(child, nullptr);
  EXPECT_EQ(ZRVcloseZORVA(&other), 0);

  EXPECT_EQ(ZRVfreeparenv(env, &child), 0);
  EXPECT_EQ(child, nullptr);
  EXPECT_EQ(ZRVfreeparenv(env, &child), 0);  // nothing left to free
}

TEST(EnvEntriesNoEnv, ErrorStringWithoutEnvironment) {
  char buf[1024];
  std::memset(buf, 'x', sizeof buf);
  EXPECT_EQ(ZRVgeterrorstring(nullptr, 1001, buf), buf);
  EXPECT_STREQ(buf, "ZORVA Error  1001: Out of memory.\n");
  std::memset(buf, 'x', sizeof buf);
  EXPECT_EQ(ZRVgeterrorstring(nullptr, 0, buf), nullptr);
  EXPECT_EQ(ZRVgeterrorstring(nullptr, 100000, buf), nullptr);
  EXPECT_EQ(buf[0], 'x');  // left alone
  EXPECT_EQ(ZRVgeterrorstring(nullptr, 99999, buf), nullptr);
  EXPECT_STREQ(buf, "ZORVA Error 99999: Unknown error code.\n");
}

TEST_F(EnvEntries, ErrorStringAndVersionWithEnvironment) {
  char buf[1024];
  EXPECT_EQ(ZRVgeterrorstring(env, 1021, buf), buf);
  EXPECT_STREQ(buf, "ZORVA Error  1021: Cannot close a child environment.\n");
  const char *text = ZRVversion(env);
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, ZRV_VERSION_TEXT);
}

// A parameter file written onto a memory device through the extended writer.
TEST_F(EnvEntries, ParameterFileOntoAPublicDevice) {
  ZRVIODEVICEptr dev = nullptr;
  EXPECT_EQ(ZRVEiodeviceOpenMemory(nullptr, 0, 3, &dev), 1003);  // both read and write
  ASSERT_EQ(ZRVEiodeviceOpenMemory(nullptr, 0, ZRV_IODEVICE_WRITE, &dev), 0);
  ASSERT_EQ(ZRVsetdefaults(env), 0);
  ASSERT_EQ(ZRVsetintparam(env, 1067, 3), 0);
  EXPECT_EQ(ZRVEwriteparamdev(env, "mem.prm", nullptr), 1004);
  errors.clear();
  ASSERT_EQ(ZRVEwriteparamdev(env, "mem.prm", dev), 0);
  std::string text(static_cast<const char *>(ZRVEiodeviceMemoryData(dev)), size_t(ZRVEiodeviceMemoryLength(dev)));
  EXPECT_NE(text.find("\nZRVPARAM_Threads                                 3\n"), std::string::npos) << text;
  EXPECT_EQ(errors, "");
  EXPECT_EQ(ZRVEiodeviceClose(&dev), 0);
  EXPECT_EQ(dev, nullptr);
  EXPECT_EQ(ZRVEiodeviceClose(&dev), 0);
  EXPECT_EQ(ZRVEiodeviceClose(nullptr), 0);
}

TEST_F(EnvEntries, ClocksAndTerminatorWidth) {
  double ticks = -1;
  EXPECT_EQ(ZRVgetdettime(env, &ticks), 0);
  EXPECT_GE(ticks, 0.0);
  EXPECT_EQ(ZRVgettime(env, nullptr), 1004);
  EXPECT_EQ(ZRVgettime(nullptr, &ticks), 1002);
  int width = 0;
  EXPECT_EQ(ZRVEgetnulbytes(env, &width), 0);
  EXPECT_EQ(width, 1);  // ISO-8859-1
  EXPECT_EQ(errors, "");
}

TEST_F(EnvEntries, StatusStrings) {
  char buf[1024];
  std::strcpy(buf, "untouched");
  EXPECT_EQ(ZRVgetstatstring(nullptr, 1, buf), nullptr);
  EXPECT_STREQ(buf, "untouched");
  EXPECT_EQ(ZRVgetstatstring(env, 1, buf), buf);
  EXPECT_GT(std::strlen(buf), 0u);
  EXPECT_EQ(ZRVgetstatstring(env, 99999, buf), nullptr);
  EXPECT_STREQ(buf, "Unknown status value");
  EXPECT_EQ(errors, "");  // never reported
}

TEST_F(EnvEntries, MessagesReachTheirChannel) {
  std::string got;
  ASSERT_EQ(ZRVaddfuncdest(env, results, &got, apitest::collect), 0);
  EXPECT_EQ(ZRVmsgstr(results, "plain text\n"), 11);
  EXPECT_EQ(ZRVmsg(results, "%d-%s\n", 42, "x"), 5);
  EXPECT_EQ(got, "plain text\n42-x\n");
  // A long text is cut to its first 1023 characters.
  got.clear();
  std::string longtext(1500, 'a');
  ZRVmsg(results, "%s", longtext.c_str());
  EXPECT_EQ(got, std::string(1023, 'a'));
  EXPECT_EQ(ZRVdelfuncdest(env, results, &got, apitest::collect), 0);
  EXPECT_EQ(ZRVdelfuncdest(env, results, &errors, apitest::collect), 1053);  // never added with that handle
  EXPECT_EQ(ZRVaddfpdest(env, nullptr, stdout), 1051);
  EXPECT_EQ(ZRVaddfpdest(env, results, nullptr), 1052);
  EXPECT_EQ(errors, "");  // channel entries return their status unprinted
}

// While an informational callback runs, entry points that change or print answer 1804; the
// version query, which makes no check, still answers.
TEST_F(EnvEntries, InsideAnInformationalCallback) {
  int status = 0;
  ZRVLPptr lp = ZRVcreateprob(env, &status, "p");
  ASSERT_NE(lp, nullptr);
  ASSERT_EQ(ZRVnewcols(env, lp, 2, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
  auto *rec = reinterpret_cast<localenv *>(env);
  rec->callback_state = ENV_CB_INFO_RUNNING;
  EXPECT_EQ(ZRVgetnumcols(env, lp), 2);  // sizes may be read from a callback
  EXPECT_EQ(ZRVnewcols(env, lp, 1, nullptr, nullptr, nullptr, nullptr, nullptr), 1804);
  // The piecewise-linear entry makes its problem checks before it answers 1804.
  EXPECT_EQ(ZRVaddpwl(env, lp, 0, 1, 0.0, 0.0, 0, nullptr, nullptr, nullptr), 1804);
  EXPECT_EQ(ZRVaddpwl(env, nullptr, 0, 1, 0.0, 0.0, 0, nullptr, nullptr, nullptr), 1009);
  errors.clear();
  EXPECT_EQ(ZRVsetintparam(env, 1067, 2), 1804);
  EXPECT_EQ(errors, "ZORVA Error  1804: Calling routines not allowed in informational callback.\n");
  errors.clear();
  EXPECT_EQ(ZRVsetlogfile(env, nullptr), 1804);  // channel entries return it unprinted
  EXPECT_EQ(errors, "");
  int version = 0;
  EXPECT_EQ(ZRVversionnumber(env, &version), 0);
  int cores = 0;
  EXPECT_EQ(ZRVgetnumcores(env, &cores), 0);
  double now = -1;
  EXPECT_EQ(ZRVgettime(env, &now), 0);
  EXPECT_GE(now, 0.0);
  EXPECT_GE(cores, 1);
  EXPECT_EQ(ZRVversion(env), nullptr);
  EXPECT_EQ(ZRVEgetmaxthreads(env), 0);
  ZRVENVptr copy = env;
  EXPECT_EQ(ZRVcloseZORVA(&copy), 1804);
  EXPECT_EQ(copy, nullptr);
  rec->callback_state = ENV_CB_NORMAL;
  int threads = -1;
  EXPECT_EQ(ZRVgetintparam(env, 1067, &threads), 0);
  EXPECT_EQ(threads, 0);  // the refused set changed nothing
}

TEST_F(EnvEntries, ParametersThroughTheDispatch) {
  int v = -1;
  EXPECT_EQ(ZRVgetintparam(env, 1000, &v), 1013);
  EXPECT_EQ(errors, "ZORVA Error  1013: Bad parameter number to ZORVA parameter routine.\n");
  errors.clear();
  EXPECT_EQ(ZRVgetintparam(env, 1067, nullptr), 1004);
  errors.clear();
  int type = 0;
  EXPECT_EQ(ZRVgetparamtype(env, 1067, &type), 0);
  EXPECT_EQ(type, 1);

  char name[512];
  EXPECT_EQ(ZRVgetparamname(env, 1067, name), 0);
  int num = 0;
  EXPECT_EQ(ZRVgetparamnum(env, name, &num), 0);
  EXPECT_EQ(num, 1067);
  std::strcpy(name, "keep");
  EXPECT_EQ(ZRVgetparamname(env, 999, name), 1013);
  EXPECT_STREQ(name, "keep");
  errors.clear();

  int count = -1, surplus = -7;
  ASSERT_EQ(ZRVsetdefaults(env), 0);  // every parameter at its default
  EXPECT_EQ(ZRVgetchgparam(env, &count, nullptr, 0, &surplus), 0);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(surplus, 0);
  EXPECT_EQ(ZRVsetintparam(env, 1067, 3), 0);
  EXPECT_EQ(ZRVgetchgparam(env, &count, nullptr, 0, &surplus), 1207);
  EXPECT_EQ(surplus, -1);
  EXPECT_EQ(errors, "");  // the size query is silent
  EXPECT_EQ(ZRVsetdefaults(env), 0);
  EXPECT_EQ(ZRVgetchgparam(env, &count, nullptr, 0, &surplus), 0);

  std::string longvalue(513, 'a');
  EXPECT_EQ(ZRVsetstrparam(env, 1064, longvalue.c_str()), 1026);
  errors.clear();

  // The file name fills the message's placeholder, and the line is printed once.
  EXPECT_EQ(ZRVwriteparam(env, "/nonexistent-dir/x.prm"), 1422);
  EXPECT_EQ(errors, "ZORVA Error  1422: Could not open file '/nonexistent-dir/x.prm' for writing.\n");
  errors.clear();

  int encoded = -1;
  for (int n : {1064, 1130, 7000}) {
    EXPECT_EQ(ZRVEencodedstrparam(env, n, &encoded), 0);
    EXPECT_EQ(encoded, 0);
  }
  EXPECT_EQ(ZRVEencodedstrparam(env, 1144, &encoded), 0);
  EXPECT_EQ(encoded, 1);
}

} // namespace

namespace {

class ServiceExports : public apitest::ApiEnv {};

TEST_F(ServiceExports, LockThreadNumberHooksAndInfinity) {
  int cell = 0;
  EXPECT_EQ(ZRVEgeneric_lock(&cell), 0);
  EXPECT_EQ(cell, 1);
  ZRVEgeneric_unlock(&cell);
  EXPECT_EQ(cell, 0);
  EXPECT_EQ(ZRVEgeneric_lock(nullptr), 1004);
  ZRVEgeneric_unlock(nullptr);
  EXPECT_EQ(ZRVEgetThreadNumber(env), 0);
  EXPECT_EQ(ZRVEgetThreadNumber(nullptr), -1);
  EXPECT_EQ(ZRVEsetJNI(nullptr, nullptr), 0);
  EXPECT_EQ(ZRVEsetJNI(env, nullptr), 0);
  EXPECT_EQ(ZRVEgetbigreal(), 1e75);
  ZRVLPptr none = nullptr;
  EXPECT_EQ(ZRVEasyncprogressinject(nullptr, &none, 1.0), 1002);
}

TEST_F(ServiceExports, ParameterFileFromMemory) {
  std::string image = std::string("ZORVA Parameter File Version ") + ZRV_VERSION_TEXT + "\nZRVPARAM_Threads 3\n";
  ASSERT_EQ(ZRVEreadcopyparam(env, "mem.prm", image.data(), ZRVINT64(image.size())), 0);
  int threads = 0;
  ASSERT_EQ(ZRVgetintparam(env, ZRVPARAM_Threads, &threads), 0);
  EXPECT_EQ(threads, 3);
  EXPECT_EQ(ZRVEreadcopyparam(env, nullptr, image.data(), ZRVINT64(image.size())), 1004);
  EXPECT_EQ(errors, "ZORVA Error  1004: Null pointer for required data.\n");
  errors.clear();
  EXPECT_EQ(ZRVEreadcopyparam(env, "mem.prm", nullptr, 5), 1004);
  EXPECT_EQ(ZRVEreadcopyparam(nullptr, "mem.prm", image.data(), 3), 1002);
}

} // namespace
