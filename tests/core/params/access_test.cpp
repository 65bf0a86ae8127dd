// Typed access by number, the API cores with their int/long crossing, checks and side effects.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

#include "../../support/capture.h"
#include "core/text/chan.h"
#include "params_fixture.h"
#include "core/params/params.h"
#include "core/env/random.h"

namespace {

using ParamAccess = ParamEnv;

TEST_F(ParamAccess, IntFamilyReachesLongParameters) {
  long long v = 0;
  EXPECT_EQ(param_api_set_int(env, 1020, 2100000000), 0);
  EXPECT_EQ(param_get_long(env, 1020, &v), 0);
  EXPECT_EQ(v, 9223372036800000000LL);
  int narrow = 0;
  EXPECT_EQ(param_api_get_int(env, 1020, &narrow), 0);
  EXPECT_EQ(narrow, INT_MAX);

  EXPECT_EQ(param_api_set_int(env, 1020, 2099999999), 0);
  EXPECT_EQ(param_get_long(env, 1020, &v), 0);
  EXPECT_EQ(v, 2099999999);
  EXPECT_EQ(param_api_set_int(env, 1020, -2100000000), ZRVERR_PARAM_TOO_SMALL);
  EXPECT_EQ(param_get_long(env, 1020, &v), 0);
  EXPECT_EQ(v, 2099999999);

  // A hidden long parameter is set by number through the int family.
  EXPECT_EQ(param_api_set_int(env, 1004, 5), 0);
  EXPECT_EQ(param_get_long(env, 1004, &v), 0);
  EXPECT_EQ(v, 5);

  int def = 0, min = 0, max = 0;
  EXPECT_EQ(param_api_info_int(env, 1020, &def, &min, &max), 0);
  EXPECT_EQ(def, INT_MAX);
  EXPECT_EQ(min, 0);
  EXPECT_EQ(max, INT_MAX);
}

TEST_F(ParamAccess, LongFamilyReachesIntParameters) {
  struct row { long long value; int status; } rows[] = {
      {4294967296LL, ZRVERR_PARAM_TOO_BIG}, {2147483648LL, ZRVERR_PARAM_TOO_BIG},
      {-2147483649LL, ZRVERR_PARAM_TOO_SMALL}, {-1, ZRVERR_PARAM_TOO_SMALL}, {4, 0}};
  for (const row &r : rows) EXPECT_EQ(param_api_set_long(env, 1067, r.value), r.status) << r.value;
  long long v = 0;
  EXPECT_EQ(param_api_get_long(env, 1067, &v), 0);
  EXPECT_EQ(v, 4);
  long long def = 1, min = 1, max = 1;
  EXPECT_EQ(param_api_info_long(env, 1067, &def, &min, &max), 0);
  EXPECT_EQ(def, 0);
  EXPECT_EQ(max, 2100000000);
  EXPECT_EQ(param_api_set_long(env, 1039, 5), ZRVERR_BAD_PARAM_NUM);  // a double
}

TEST_F(ParamAccess, UnknownNumbersAndWrongTypes) {
  int i = 0;
  double d = 0;
  for (int n : {1000, 6000, 2000, 1011}) {
    EXPECT_EQ(param_api_set_int(env, n, 1), ZRVERR_BAD_PARAM_NUM) << n;
    EXPECT_EQ(param_api_get_int(env, n, &i), ZRVERR_BAD_PARAM_NUM) << n;
  }
  EXPECT_EQ(param_api_get_int(env, 1039, &i), ZRVERR_BAD_PARAM_NUM);
  EXPECT_EQ(param_api_get_double(env, 1067, &d), ZRVERR_BAD_PARAM_NUM);
  EXPECT_EQ(param_api_set_string(env, 1067, "x"), ZRVERR_BAD_PARAM_NUM);
  EXPECT_EQ(param_is_default_int(env, 1039, 0), 0);
  EXPECT_EQ(param_set_to_max(env, 1064), ZRVERR_BAD_PARAM_NUM);
}

TEST_F(ParamAccess, RangeChecksLeaveTheValue) {
  EXPECT_EQ(param_set_int(env, 1001, 3), ZRVERR_PARAM_TOO_BIG);
  EXPECT_EQ(param_set_int(env, 1001, -1), ZRVERR_PARAM_TOO_SMALL);
  EXPECT_EQ(env->gen->Advance, 1);
  EXPECT_EQ(param_set_double(env, 1039, -1), ZRVERR_PARAM_TOO_SMALL);
  EXPECT_EQ(env->gen->TimeLimit, 1e75);
  // Equal bounds mean no range check at all.
  for (double v : {-1e300, 1e300}) {
    EXPECT_EQ(param_api_set_double(env, 1026, v), 0);
    EXPECT_EQ(env->gen->Simplex_Limits_UpperObj, v);
  }
}

// A NaN is no value for any double parameter, ranged or not, through either setter.
TEST_F(ParamAccess, NanIsRefusedForEveryDoubleParameter) {
  const double nan = std::nan("");
  for (const paramdesc &d : param_table) {
    if (param_desc_type(&d) != PARAMTYPE_DOUBLE) continue;
    double before = 0, after = 0;
    ASSERT_EQ(param_get_double(env, d.number, &before), 0);
    EXPECT_EQ(param_api_set_double(env, d.number, nan), ZRVERR_BAD_ARGUMENT) << d.number;
    int changed = 0;
    EXPECT_EQ(param_set_double_if_default(env, d.number, nullptr, nan, &changed), ZRVERR_BAD_ARGUMENT) << d.number;
    ASSERT_EQ(param_get_double(env, d.number, &after), 0);
    EXPECT_EQ(after, before) << d.number;
  }
}

TEST_F(ParamAccess, IncompatibleSettings) {
  // Polishing by time against polishing after a gap.
  EXPECT_EQ(param_set_double(env, 2127, 0.01), 0);
  EXPECT_EQ(param_set_double(env, 2066, 10), ZRVERR_INCOMPATIBLE_PARAMS);
  EXPECT_EQ(param_set_double(env, 2127, 0), 0);
  EXPECT_EQ(param_set_double(env, 2066, 10), 0);
  EXPECT_EQ(param_set_double(env, 2127, 0.01), ZRVERR_INCOMPATIBLE_PARAMS);
  EXPECT_EQ(param_set_double(env, 2130, 100), ZRVERR_INCOMPATIBLE_PARAMS);
  EXPECT_EQ(param_set_double(env, 2151, 1e75), 0);
  EXPECT_EQ(env->mip->MIP_PolishAfter_MIPGap, 0);
  // Solution type and "no crossover".
  EXPECT_EQ(param_set_int(env, 3018, -1), 0);
  EXPECT_EQ(param_set_int(env, 1147, 1), ZRVERR_INCOMPATIBLE_PARAMS);
  EXPECT_EQ(param_set_int(env, 3018, 0), 0);
  EXPECT_EQ(param_set_int(env, 1147, 1), 0);
  EXPECT_EQ(param_set_int(env, 3018, -1), ZRVERR_INCOMPATIBLE_PARAMS);
  // One tuning limit at a time.
  EXPECT_EQ(param_set_double(env, 1112, 100), 0);
  EXPECT_EQ(param_set_double(env, 1139, 100), ZRVERR_INCOMPATIBLE_PARAMS);
}

TEST_F(ParamAccess, StringLimitsAndTheProcessorMask) {
  std::string ok(511, 'd'), tooLong(512, 'd');
  EXPECT_EQ(param_api_set_string(env, 1064, ok.c_str()), 0);
  EXPECT_EQ(param_api_set_string(env, 1064, tooLong.c_str()), ZRVERR_STR_PARAM_TOO_LONG);
  char buf[PARAM_STRING_SIZE];
  EXPECT_EQ(param_get_string(env, 1064, buf), 0);
  EXPECT_EQ(std::string(buf), ok);
  EXPECT_EQ(param_api_set_string(env, 1144, "0xff"), ZRVERR_UNSUPPORTED_OPERATION);
  EXPECT_EQ(param_get_string(env, 1144, buf), 0);
  EXPECT_STREQ(buf, "auto");
  EXPECT_EQ(param_set_string(env, 1064, nullptr), 0);
  EXPECT_EQ(param_get_string(env, 1064, buf), 0);
  EXPECT_STREQ(buf, "");
  EXPECT_EQ(param_info_string(env, 1064, buf), 0);
  EXPECT_STREQ(buf, ".");
  const paramdesc *d = param_find(1064);
  int min = 0;
  EXPECT_EQ(param_desc_ops(d)->info(d, env, nullptr, &min, nullptr), ZRVERR_BAD_ARGUMENT);
}

TEST_F(ParamAccess, ApiEncodingNeedsAConverterThatOpens) {
  UConverter *before = env->api_conv;
  EXPECT_EQ(param_api_set_string(env, 1130, "no-such-encoding-xyz"), ZRVERR_BAD_ARGUMENT);
  EXPECT_EQ(env->api_conv, before);
  EXPECT_STREQ(env->gen->Read_APIEncoding, "ISO-8859-1");
  EXPECT_EQ(param_api_set_string(env, 1129, "no-such-encoding-xyz"), ZRVERR_BAD_ARGUMENT);
  EXPECT_EQ(param_api_set_string(env, 1130, "UTF-8"), 0);
  EXPECT_NE(env->api_conv, nullptr);
  EXPECT_STREQ(env->gen->Read_APIEncoding, "UTF-8");
}

TEST_F(ParamAccess, ScreenOutputLinksStandardOutputOnce) {
  EXPECT_EQ(param_api_set_int(env, 1035, 1), 0);
  EXPECT_EQ(param_api_set_int(env, 1035, 1), 0);
  for (int c : {CHAN_RESULTS, CHAN_WARNING, CHAN_ERROR}) EXPECT_EQ(chan_has_stdout(env->channels[c]), 1) << c;
  EXPECT_EQ(chan_has_stdout(env->channels[CHAN_LOG]), 0);
  EXPECT_EQ(param_api_set_int(env, 1035, 0), 0);
  for (int c : {CHAN_RESULTS, CHAN_WARNING, CHAN_ERROR}) EXPECT_EQ(chan_has_stdout(env->channels[c]), 0) << c;
}

TEST_F(ParamAccess, DefaultsRestoreSeedAndRandomSequence) {
  const double first = rand_double(env);
  EXPECT_EQ(param_api_set_int(env, 1124, 7), 0);
  EXPECT_EQ(env->rand_state, 7u);
  EXPECT_EQ(param_api_set_int(env, 1067, 3), 0);
  EXPECT_EQ(param_reset_all(env), 0);
  EXPECT_EQ(env->gen->RandomSeed, 201610271);
  EXPECT_EQ(env->gen->Threads, 0);
  EXPECT_EQ(rand_double(env), first);
}

TEST_F(ParamAccess, ResetKeepSparesTheKeepList) {
  EXPECT_EQ(param_set_double(env, 1039, 5), 0);
  EXPECT_EQ(param_set_int(env, 1124, 9), 0);
  EXPECT_EQ(param_set_int(env, 1067, 3), 0);
  EXPECT_EQ(param_reset_keep(env), 0);
  EXPECT_EQ(env->gen->TimeLimit, 5);
  EXPECT_EQ(env->gen->RandomSeed, 9);
  EXPECT_EQ(env->gen->Threads, 0);
}

TEST_F(ParamAccess, TraceOfPublicSets) {
  // A fresh API-encoding converter, so that the string trace converts through it.
  ASSERT_EQ(param_set_string(env, 1130, "UTF-8"), 0);
  ASSERT_EQ(param_set_string(env, 1130, "ISO-8859-1"), 0);
  chancapture res(env, CHAN_RESULTS);
  ASSERT_EQ(param_set_int(env, 1075, 1), 0);
  EXPECT_EQ(param_api_set_double(env, 1039, 10), 0);
  EXPECT_EQ(param_api_set_double(env, 1039, -1), ZRVERR_PARAM_TOO_SMALL);
  EXPECT_EQ(param_api_set_int(env, 1067, 2), 0);
  EXPECT_EQ(param_api_set_long(env, 1020, 77), 0);
  EXPECT_EQ(param_api_set_string(env, 1064, "tmp"), 0);
  EXPECT_EQ(res.text(),
            "Parameter 1039 set to 10.\n"
            "Parameter 1067 set to 2.\n"
            "Parameter 1020 set to 77.\n"
            "Parameter 1064 set to \"tmp\".\n");
}

TEST_F(ParamAccess, NamesAndTypes) {
  char buf[PARAM_STRING_SIZE] = "untouched";
  EXPECT_EQ(param_api_name(env, 1004, buf), 0);
  EXPECT_STREQ(buf, "");
  EXPECT_EQ(param_api_name(env, 1067, buf), 0);
  EXPECT_STREQ(buf, "ZRV_PARAM_THREADS");
  EXPECT_EQ(param_api_name(env, 999, buf), ZRVERR_BAD_PARAM_NUM);
  int n = 0, t = 0;
  EXPECT_EQ(param_api_num_by_name(env, "ZRVPARAM_TimeLimit", &n), 0);
  EXPECT_EQ(n, 1039);
  EXPECT_EQ(param_api_num_by_name(env, "ZRVPARAM_timelimit", &n), ZRVERR_BAD_PARAM_NAME);
  struct row { int number, type; } rows[] = {{1001, 1}, {1039, 2}, {1064, 3}, {1020, 4}, {1004, 4}, {1153, 2}};
  for (const row &r : rows) {
    EXPECT_EQ(param_api_type(env, r.number, &t), 0);
    EXPECT_EQ(t, r.type) << r.number;
  }
  EXPECT_EQ(param_api_type(env, 7000, &t), ZRVERR_BAD_PARAM_NUM);
  int enc = -1;
  for (int num : {1064, 1130, 7000}) {
    EXPECT_EQ(param_api_is_encoded(env, num, &enc), 0);
    EXPECT_EQ(enc, 0);
  }
  EXPECT_EQ(param_api_is_encoded(env, 1144, &enc), 0);
  EXPECT_EQ(enc, 1);
}

TEST_F(ParamAccess, SetIfDefaultOnlyChangesUntouchedParameters) {
  int changed = -1;
  EXPECT_EQ(param_set_int_if_default(env, 1067, nullptr, 4, &changed), 0);
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(param_set_int_if_default(env, 1067, nullptr, 8, &changed), 0);
  EXPECT_EQ(changed, 0);
  EXPECT_EQ(env->gen->Threads, 4);
  EXPECT_EQ(param_set_double_if_default(env, 1039, nullptr, -5, &changed), ZRVERR_PARAM_TOO_SMALL);
  EXPECT_EQ(changed, 0);
  EXPECT_EQ(param_is_at_default(env, 1039), 1);
  EXPECT_EQ(param_is_default_double(env, 1039, std::nan("")), 0);
  EXPECT_EQ(param_is_default_string(env, 1064, nullptr), 0);
  EXPECT_EQ(param_set_to_max(env, 1001), 0);
  EXPECT_EQ(env->gen->Advance, 2);
  EXPECT_EQ(param_set_to_min(env, 1001), 0);
  EXPECT_EQ(env->gen->Advance, 0);
}

}  // namespace
