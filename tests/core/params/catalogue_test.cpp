// The descriptor table: every catalogued number, both name lookups, counts and fixed rows.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "core/params/params.h"

namespace {

// Every number of the catalogue by block and type (hidden ones given by number only).
const int kAllNumbers[] = {
    1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009, 1010, 1013, 1014, 1015, 1016, 1017, 1018, 1019, 1020,
    1021, 1022, 1023, 1024, 1025, 1026, 1027, 1028, 1029, 1030, 1031, 1032, 1033, 1034, 1035, 1037, 1038, 1039,
    1041, 1042, 1043, 1044, 1045, 1046, 1047, 1048, 1049, 1050, 1051, 1052, 1053, 1054, 1055, 1056, 1057, 1058,
    1059, 1060, 1061, 1062, 1063, 1064, 1065, 1066, 1067, 1068, 1069, 1070, 1071, 1072, 1073, 1074, 1075, 1076,
    1077, 1078, 1079, 1081, 1082, 1083, 1084, 1085, 1086, 1087, 1088, 1089, 1090, 1091, 1092, 1093, 1094, 1095,
    1096, 1097, 1100, 1101, 1102, 1104, 1105, 1106, 1107, 1108, 1109, 1110, 1111, 1112, 1113, 1114, 1115, 1116,
    1117, 1119, 1120, 1121, 1122, 1123, 1124, 1125, 1126, 1127, 1129, 1130, 1131, 1132, 1133, 1134, 1135, 1137,
    1138, 1139, 1140, 1141, 1142, 1144, 1145, 1146, 1147, 1149, 1150, 1151, 1152, 1153, 1154, 1155, 1156, 1157,
    1158, 1159, 1160, 1500, 1501, 1502, 1503, 1504, 1505, 1506, 1507, 1508, 1509, 1510, 1511, 2001, 2002, 2003,
    2004, 2005, 2006, 2007, 2008, 2009, 2010, 2012, 2013, 2014, 2015, 2016, 2017, 2018, 2019, 2020, 2022, 2025,
    2026, 2027, 2028, 2029, 2031, 2032, 2033, 2034, 2037, 2038, 2039, 2040, 2041, 2042, 2044, 2045, 2046, 2047,
    2048, 2049, 2050, 2051, 2052, 2053, 2054, 2055, 2056, 2057, 2058, 2059, 2060, 2061, 2062, 2063, 2064, 2065,
    2066, 2067, 2068, 2069, 2070, 2071, 2072, 2073, 2074, 2075, 2076, 2077, 2078, 2080, 2081, 2082, 2083, 2084,
    2085, 2086, 2087, 2088, 2089, 2090, 2091, 2092, 2093, 2095, 2096, 2097, 2098, 2099, 2100, 2101, 2102, 2103,
    2104, 2105, 2106, 2107, 2108, 2109, 2110, 2111, 2112, 2113, 2114, 2115, 2116, 2117, 2118, 2119, 2120, 2121,
    2122, 2123, 2124, 2125, 2126, 2127, 2128, 2129, 2130, 2131, 2132, 2133, 2134, 2135, 2136, 2137, 2138, 2139,
    2140, 2141, 2142, 2143, 2144, 2145, 2146, 2147, 2148, 2149, 2150, 2151, 2152, 2153, 2154, 2155, 2156, 2157,
    2158, 2159, 2160, 2161, 2162, 2163, 2164, 2165, 2166, 2167, 2168, 2169, 2170, 2171, 2172, 2173, 2174, 2175,
    2176, 2177, 2178, 2179, 2180, 2181, 2182, 2183, 2184, 2185, 2186, 2187, 2188, 2189, 2190, 2191, 2192, 2193,
    2194, 2195, 2196, 2197, 2198, 2199, 2200, 2201, 2202, 2203, 2204, 3001, 3002, 3003, 3004, 3005, 3007, 3009,
    3010, 3012, 3013, 3014, 3015, 3016, 3017, 3018, 3020, 3021, 3022, 3023, 3024, 3025, 3026, 3027, 3028, 3029,
    3030, 3031, 3032, 3033, 3034, 3035, 3036, 3037, 3038, 3039, 3040, 3041, 4001, 4002, 4003, 4010, 4011, 4012,
    4013, 4014, 4015, 4016, 5001, 5002, 5003, 5004, 5005};

TEST(ParamCatalogue, EveryNumberIsFoundAndNothingElse) {
  ASSERT_EQ(sizeof kAllNumbers / sizeof kAllNumbers[0], size_t(PARAM_COUNT));
  for (int n : kAllNumbers) {
    const paramdesc *d = param_find(n);
    ASSERT_NE(d, nullptr) << n;
    EXPECT_EQ(d->number, n);
  }
  for (int n : {1000, 1011, 2000, 3006, 4004, 5006, 5999, 6000, -1}) EXPECT_EQ(param_find(n), nullptr) << n;
}

TEST(ParamCatalogue, CountsByTypeBlockAndVisibility) {
  std::map<uint32_t, int> bytype, named_bytype;
  std::map<int, int> byblock;
  int hidden = 0;
  for (const paramdesc &d : param_table) {
    ++bytype[param_desc_type(&d)];
    ++byblock[d.block];
    if (param_desc_hidden(&d))
      ++hidden;
    else
      ++named_bytype[param_desc_type(&d)];
  }
  EXPECT_EQ(hidden, 228);
  EXPECT_EQ(bytype[PARAMTYPE_INT], 265);
  EXPECT_EQ(bytype[PARAMTYPE_LONG], 47);
  EXPECT_EQ(bytype[PARAMTYPE_DOUBLE], 84);
  EXPECT_EQ(bytype[PARAMTYPE_STRING], 9);
  EXPECT_EQ(named_bytype[PARAMTYPE_INT], 107);
  EXPECT_EQ(named_bytype[PARAMTYPE_LONG], 21);
  EXPECT_EQ(named_bytype[PARAMTYPE_DOUBLE], 44);
  EXPECT_EQ(named_bytype[PARAMTYPE_STRING], 5);
  EXPECT_EQ(byblock[PARAMBLOCK_GENERAL], 144);
  EXPECT_EQ(byblock[PARAMBLOCK_MIP], 195);
  EXPECT_EQ(byblock[PARAMBLOCK_BARRIER], 37);
  EXPECT_EQ(byblock[PARAMBLOCK_QP], 12);
  EXPECT_EQ(byblock[PARAMBLOCK_NETWORK], 5);
  EXPECT_EQ(byblock[PARAMBLOCK_BENDERS], 12);
}

TEST(ParamCatalogue, BlocksOfTheNumberRanges) {
  struct row { int number; int block; } rows[] = {
      {1001, PARAMBLOCK_GENERAL}, {1042, PARAMBLOCK_MIP},  {1126, PARAMBLOCK_QP},      {1140, PARAMBLOCK_QP},
      {1500, PARAMBLOCK_BENDERS}, {1511, PARAMBLOCK_BENDERS}, {2204, PARAMBLOCK_MIP}, {3041, PARAMBLOCK_BARRIER},
      {4016, PARAMBLOCK_QP},      {5005, PARAMBLOCK_NETWORK}};
  for (const row &r : rows) EXPECT_EQ(param_find(r.number)->block, r.block) << r.number;
}

TEST(ParamCatalogue, BothNamesFindTheSameNamedParameter) {
  for (const paramdesc &d : param_table) {
    if (param_desc_hidden(&d)) continue;
    EXPECT_EQ(param_find_name(d.oldname), &d) << d.oldname;
    EXPECT_EQ(param_find_name(d.newname), &d) << d.newname;
    EXPECT_EQ(std::strncmp(d.oldname, "ZRV_PARAM_", 10), 0);
    EXPECT_EQ(std::strncmp(d.newname, "ZRVPARAM_", 9), 0);
  }
  EXPECT_EQ(param_find_name("ZRVPARAM_Threads")->number, 1067);
  EXPECT_EQ(param_find_name("ZRV_PARAM_THREADS")->number, 1067);
  for (const char *bad : {"ZRVPARAM_threads", "zrv_param_threads", "ZRV_PARAM_Threads", "ZRVPARAM_", "", "1067"})
    EXPECT_EQ(param_find_name(bad), nullptr) << bad;
}

TEST(ParamCatalogue, FixedRows) {
  struct introw { int number; long long min, max, def; } ints[] = {
      {1001, 0, 2, 1},       {1006, 0, 2, 2},           {1035, 0, 1, 0},
      {1043, 0, 1, 1},       {1046, -1, 2100000000, -1}, {1067, 0, 2100000000, 0},
      {1109, -1, 1, 0},      {1124, 0, 2100000000, 201610271}, {1149, 0, 7, 5},
      {3018, -1, 2, 0},      {5005, 0, 2, 2},
      {1020, 0, 9223372036800000000LL, 9223372036800000000LL},
      {1048, -1, 9223372036800000000LL, -1},
      {2129, 1, 9223372036800000000LL, 9223372036800000000LL}};
  for (const introw &r : ints) {
    const paramdesc *d = param_find(r.number);
    EXPECT_EQ(d->imin, r.min) << r.number;
    EXPECT_EQ(d->imax, r.max) << r.number;
    EXPECT_EQ(d->idef, r.def) << r.number;
  }
  struct dblrow { int number; double min, max, def; } dbls[] = {
      {1025, 0, 0, -1e75}, {1039, 0, 1e75, 1e75}, {1065, 0, 1e75, 2048},
      {1153, 0, 0, 1e20},  {2066, 0, 1e75, 0},    {2127, 0, 1, 0}};
  for (const dblrow &r : dbls) {
    const paramdesc *d = param_find(r.number);
    EXPECT_EQ(d->dmin, r.min) << r.number;
    EXPECT_EQ(d->dmax, r.max) << r.number;
    EXPECT_EQ(d->ddef, r.def) << r.number;
  }
  struct strrow { int number; const char *def; } strs[] = {
      {1064, "."}, {1129, "ISO-8859-1"}, {1130, "ISO-8859-1"}, {1134, ""}, {1144, "auto"}};
  for (const strrow &r : strs) EXPECT_STREQ(param_find(r.number)->sdef, r.def) << r.number;
}

TEST(ParamCatalogue, ValuesLiveInsideTheirBlocks) {
  for (const paramdesc &d : param_table) {
    size_t width = param_desc_type(&d) == PARAMTYPE_INT      ? 4
                   : param_desc_type(&d) == PARAMTYPE_STRING ? size_t(PARAM_STRING_SIZE)
                                                             : 8;
    EXPECT_LE(d.offset + width, param_block_size(d.block)) << d.number;
  }
}

}  // namespace
