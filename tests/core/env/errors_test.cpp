// The error table and the one-time report on the error channel.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/env/env.h"
#include "envfixture.h"
#include "core/params/params.h"

namespace {

TEST(ErrorTable, SortedUniqueAndComplete) {
  // Every code the library's table must hold, ascending.
  const int expected[] = {
      1001, 1002, 1003, 1004, 1006, 1009, 1012, 1013, 1014, 1015, 1017, 1018, 1019, 1020, 1021, 1022, 1023, 1024,
      1026, 1027, 1028, 1029, 1031, 1051, 1052, 1053, 1101, 1103, 1106, 1107, 1108, 1109, 1110, 1111, 1112, 1114,
      1115, 1117, 1118, 1119, 1120, 1121, 1122, 1123, 1124, 1200, 1201, 1203, 1205, 1206, 1207, 1208, 1209, 1210,
      1211, 1212, 1213, 1215, 1217, 1219, 1221, 1222, 1223, 1224, 1225, 1226, 1227, 1228, 1229, 1230, 1231, 1232,
      1233, 1234, 1235, 1236, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258, 1260, 1261, 1262, 1263, 1264, 1265,
      1266, 1267, 1268, 1269, 1270, 1292, 1421, 1422, 1423, 1424, 1425, 1426, 1427, 1431, 1432, 1433, 1434, 1435,
      1436, 1437, 1438, 1439, 1441, 1442, 1443, 1444, 1445, 1446, 1447, 1448, 1449, 1453, 1454, 1455, 1456, 1457,
      1458, 1459, 1460, 1462, 1463, 1464, 1465, 1471, 1472, 1473, 1474, 1475, 1476, 1477, 1478, 1479, 1480, 1481,
      1482, 1483, 1484, 1485, 1486, 1487, 1530, 1531, 1532, 1537, 1538, 1550, 1551, 1552, 1553, 1554, 1555, 1556,
      1560, 1561, 1562, 1563, 1564, 1602, 1603, 1604, 1605, 1606, 1607, 1608, 1609, 1610, 1611, 1612, 1613, 1614,
      1615, 1616, 1617, 1618, 1619, 1621, 1622, 1623, 1650, 1660, 1661, 1719, 1720, 1730, 1801, 1802, 1803, 1804,
      1805, 1806, 1807, 1808, 1809, 1810, 1811, 1812, 1813, 1814, 1815, 1816, 2000, 2001, 2002, 2004, 2005, 3003,
      3006, 3007, 3009, 3010, 3012, 3015, 3016, 3018, 3019, 3020, 3021, 3023, 3024, 3301, 3412, 3413, 3414, 3504,
      3700, 4005, 5002, 5004, 5011, 5012, 5014, 6002};
  int n = 0;
  const errentry *t = err_table(&n);
  ASSERT_EQ(n, int(sizeof expected / sizeof expected[0]));
  ASSERT_EQ(n, 242);
  for (int i = 0; i < n; ++i) {
    EXPECT_EQ(t[i].code, expected[i]) << i;
    ASSERT_NE(t[i].text, nullptr);
    EXPECT_GT(std::strlen(t[i].text), 0u);
    if (i > 0) {
      EXPECT_LT(t[i - 1].code, t[i].code);
    }
    EXPECT_EQ(err_lookup(t[i].code), &t[i]);
  }
  for (int code : {-1, 0, 1000, 1005, 1102, 6003, 9034, 9999}) EXPECT_EQ(err_lookup(code)->code, -1) << code;
  EXPECT_STREQ(err_lookup(9999)->text, "Unknown error code");
}

TEST(ErrorText, StringOfKnownAndUnknownCodes) {
  char buf[1024];
  EXPECT_STREQ(err_string(1001, buf), "ZORVA Error  1001: Out of memory.\n");
  EXPECT_STREQ(err_string(1811, buf), "ZORVA Error  1811: Attempt to invoke unsupported operation..\n");
  EXPECT_STREQ(err_string(1253, buf), "ZORVA Error  1253: Invalid status entry %lld for basis spec" "ification.\n");
  EXPECT_EQ(err_string(9999, buf), nullptr);
  EXPECT_STREQ(buf, "ZORVA Error  9999: Unknown error code.\n");
  EXPECT_STREQ(err_string(123456, buf), nullptr);
  EXPECT_STREQ(buf, "ZORVA Error 123456: Unknown error code.\n");
}

using ErrorReport = EnvFixture;

TEST_F(ErrorReport, LinesByteForByte) {
  struct reportcase {
    int code;
    const char *line;
  };
  const reportcase cases[] = {
      {1001, "ZORVA Error  1001: Out of memory.\n"},
      {1201, "ZORVA Error  1201: Column index %lld out of range.\n"},  // placeholder stays
      {1003, "ZORVA Error  1003: Bad argument to Zediraru Zuzedad routine..\n"},
      {1234, "ZORVA Error  1234: Creation of parallel thread failed..\n"},
      {1660, "ZORVA Error  1660: Line %lld:  Not enough entries.\n"},
      {9999, "ZORVA Error  9999:  Unknown error code.\n"},
      {1005, "ZORVA Error  1005:  Unknown error code.\n"},
      {1117, "ZORVA Error  1117: Presolve determines problem is infeasible.\n"},
  };
  for (const auto &c : cases) {
    err.text.clear();
    int s = c.code;
    err_report(env, &s);
    EXPECT_EQ(s, c.code);
    EXPECT_EQ(err.text, c.line);
  }
}

TEST_F(ErrorReport, ReportedAndSilentStatuses) {
  int s = -1001;
  err_report(env, &s);
  EXPECT_EQ(s, 1001);
  s = 0;
  err_report(env, &s);
  EXPECT_EQ(s, 0);
  s = 9034;
  err_report(env, &s);
  EXPECT_EQ(s, 9034);
  EXPECT_EQ(err.text, "");
  EXPECT_EQ(warn.text, "");
  EXPECT_EQ(res.text, "");
}

TEST_F(ErrorReport, InvalidEnvironmentPrintsNothing) {
  int s = 1001;
  err_report(nullptr, &s);
  EXPECT_EQ(s, 1001);
  s = -1002;
  err_report(nullptr, &s);
  EXPECT_EQ(s, 1002);
}

TEST_F(ErrorReport, OtherChannel) {
  int s = 1002;
  err_report_to(env, env->channels[CHAN_WARNING], &s);
  EXPECT_EQ(warn.text, "ZORVA Error  1002: No environment.\n");
  EXPECT_EQ(err.text, "");
}

TEST_F(ErrorReport, LeavesDeterministicTimeUnchanged) {
  err.charge = 5000;  // printing that charges work must not count
  tick_env_charge(env, 77);
  double before = -1, after = -2;
  ASSERT_EQ(tick_env_elapsed(env, &before), 0);
  int s = 1001;
  err_report(env, &s);
  (void)err_clamp_int_report(env, INT64_C(1) << 31);
  ASSERT_EQ(tick_env_elapsed(env, &after), 0);
  EXPECT_EQ(before, after);
  EXPECT_EQ(before, 77.0 / 1048576.0);
  EXPECT_EQ(env->ticks->current, env->ticks->owned);  // the counter came back
}

TEST_F(ErrorReport, FormatFillsTheMessageBuffer) {
  EXPECT_STREQ(err_format(env, 1205), "ZORVA Error  1205: %s: 'begin' value %lld is less than %lld.\n");
  EXPECT_EQ(err_format(env, 1205), env->errbuf);
  EXPECT_STREQ(err_format(env, 9999), "Unknown error code 9999.\n");
}

TEST_F(ErrorReport, ClampReports1810) {
  EXPECT_EQ(err_clamp_int_report(env, INT64_C(1) << 31), 2147483647);
  EXPECT_EQ(err.text, "ZORVA Error  1810: 32-bit overflow.\n");
  err.text.clear();
  EXPECT_EQ(err_clamp_int_report(env, -5), -5);
  EXPECT_EQ(err_clamp_int_report(env, -(INT64_C(1) << 40)), -2147483647 - 1);
  EXPECT_EQ(err.text, "ZORVA Error  1810: 32-bit overflow.\n");
}

TEST_F(ErrorReport, BeginEndRangeCheck) {
  EXPECT_EQ(err_check_begin_end(env, "ZRVgetx", 0, 9, 0, 10), 1);
  EXPECT_EQ(err.text, "");
  EXPECT_EQ(err_check_begin_end(env, "ZRVgetx", -1, 10, 0, 10), 0);
  EXPECT_EQ(err.text,
            "ZORVA Error  1205: ZRVgetx: 'begin' value -1 is less than 0.\n"
            "ZORVA Error  1206: ZRVgetx: 'end' value 10 is greater than 9.\n");
  err.text.clear();
  EXPECT_EQ(err_check_begin_end(env, "ZRVgetobj", 2, 20, 0, 10), 0);
  EXPECT_EQ(err.text, "ZORVA Error  1206: ZRVgetobj: 'end' value 20 is greater than 9.\n");
}

}  // namespace

namespace {

using PresolveReports = EnvFixture;

TEST_F(PresolveReports, FollowHiddenParameter1043) {
  const int outcomes[] = {1101, 1106, 1117, 1118, 1123, 1124};
  EXPECT_EQ(env->gen->h1043, 1);  // printed by default
  for (int code : outcomes) {
    int s = code;
    err_report(env, &s);
  }
  EXPECT_EQ(err.text,
            "ZORVA Error  1101: Presolve determines problem is infeasible or unbounded.\n"
            "ZORVA Error  1106: Aborted during presolve.\n"
            "ZORVA Error  1117: Presolve determines problem is infeasible.\n"
            "ZORVA Error  1118: Presolve determines problem is unbounded.\n"
            "ZORVA Error  1123: Time limit exceeded during presolve.\n"
            "ZORVA Error  1124: Deterministic time limit exceeded during presolve.\n");
  err.text.clear();
  ASSERT_EQ(param_set_int(env, 1043, 0), 0);
  for (int code : outcomes) {
    int s = code;
    err_report(env, &s);
    EXPECT_EQ(s, code);
  }
  EXPECT_EQ(err.text, "");
  int s = 1103;  // not an outcome: still printed
  err_report(env, &s);
  EXPECT_EQ(err.text, "ZORVA Error  1103: No presolved problem created.\n");
}

}  // namespace
