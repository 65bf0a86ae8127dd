/*
 * zorva.h -- the public C interface of the zorva optimization library.
 *
 * Every exported function takes the environment handle first (message routines take a
 * channel) and returns an int status (0 for success) or a value.  The same functions serve
 * a local environment and a remote one: each call goes through the dispatch record of the
 * handle.  This header compiles as C99 and as C++.
 */
#ifndef ZORVA_H
#define ZORVA_H

#include <stddef.h>
#include <stdio.h>

#ifdef __cplusplus
extern "C" {
#endif

/* ---- section: export and calling conventions ---------------------------------------- */
#define ZRVLIBAPI __attribute__((visibility("default")))
#define ZRVPUBLIC
#define ZRVPUBVARARGS

#define ZRV_VERSION_TEXT "12.7.1.0"
#define ZRV_VERSION_NUMBER 12070100

/* ---- section: handle types ----------------------------------------------------------- */
struct zrvenv;
struct lpproblem;
struct msgchannel;
struct netprob;
struct iodevice;
typedef struct zrvenv *ZRVENVptr;
typedef const struct zrvenv *ZRVCENVptr;
typedef struct lpproblem *ZRVLPptr;
typedef const struct lpproblem *ZRVCLPptr;
typedef struct netprob *ZRVNETptr;
typedef const struct netprob *ZRVCNETptr;
typedef struct msgchannel *ZRVCHANNELptr;
typedef struct iodevice *ZRVIODEVICEptr;
typedef char *ZRVCHARptr;
typedef const char *ZRVCCHARptr;
typedef void *ZRVVOIDptr;
typedef long long ZRVINT64;

/* ---- section: infinity and basic constants ------------------------------------------- */
#define ZRV_INFBOUND 1.0E+20
#define ZRV_BIGREAL 1.0E+75
#define ZRV_MINBOUND 1.0E-20

/* ---- section: status codes ------------------------------------------------------------ */
/* Every status the library returns, by name; each has its text in the error table. */
#define ZRVERR_NO_MEMORY                     1001
#define ZRVERR_NO_ENVIRONMENT                1002
#define ZRVERR_BAD_ARGUMENT                  1003
#define ZRVERR_NULL_POINTER                  1004
#define ZRVERR_CALLBACK                      1006
#define ZRVERR_NO_PROBLEM                    1009
#define ZRVERR_LIMITS_TOO_BIG                1012
#define ZRVERR_BAD_PARAM_NUM                 1013
#define ZRVERR_PARAM_TOO_SMALL               1014
#define ZRVERR_PARAM_TOO_BIG                 1015
#define ZRVERR_NOT_FOR_MIP                   1017
#define ZRVERR_NOT_FOR_QP                    1018
#define ZRVERR_CLONE_OF_CLONE                1019
#define ZRVERR_THREAD_LIMIT                  1020
#define ZRVERR_CLOSE_CHILD_ENV               1021
#define ZRVERR_BAD_PROB_TYPE                 1022
#define ZRVERR_NOT_SINGLE_PROBLEM            1023
#define ZRVERR_NOT_MILP_CLASS                1024
#define ZRVERR_STR_PARAM_TOO_LONG            1026
#define ZRVERR_UNPRESOLVED_DECOMPRESS        1027
#define ZRVERR_BAD_PARAM_NAME                1028
#define ZRVERR_NOT_MIQP_CLASS                1029
#define ZRVERR_NOT_FOR_QCP                   1031
#define ZRVERR_NO_CHANNEL                    1051
#define ZRVERR_NO_FILE_DEST                  1052
#define ZRVERR_NO_FUNC_DEST                  1053
#define ZRVERR_PRESOLVE_INF_OR_UNBD          1101
#define ZRVERR_NO_PRESOLVED_PROBLEM          1103
#define ZRVERR_PRESOLVE_ABORTED              1106
#define ZRVERR_PRESOLVE_BASIS_MEMORY         1107
#define ZRVERR_PRESOLVE_SOS_COPY             1108
#define ZRVERR_PRESOLVE_ORDER_COPY           1109
#define ZRVERR_PRESOLVE_MIP_SOLUTION_MEMORY  1110
#define ZRVERR_PRESOLVE_QP_SOLUTION_MEMORY   1111
#define ZRVERR_PRESOLVE_START_MEMORY         1112
#define ZRVERR_PRESOLVE_UNPRESOLVED_BASIS    1114
#define ZRVERR_PRESOLVE_NO_BASIS             1115
#define ZRVERR_PRESOLVE_INFEASIBLE           1117
#define ZRVERR_PRESOLVE_UNBOUNDED            1118
#define ZRVERR_NOT_FOR_DUAL_FORM             1119
#define ZRVERR_CANNOT_UNCRUSH                1120
#define ZRVERR_CANNOT_CRUSH                  1121
#define ZRVERR_PRESOLVE_BAD_PARAM            1122
#define ZRVERR_PRESOLVE_TIME_LIM             1123
#define ZRVERR_PRESOLVE_DETTIME_LIM          1124
#define ZRVERR_INDEX_RANGE                   1200
#define ZRVERR_COL_INDEX_RANGE               1201
#define ZRVERR_ROW_INDEX_RANGE               1203
#define ZRVERR_BEGIN_BELOW_RANGE             1205
#define ZRVERR_END_ABOVE_RANGE               1206
#define ZRVERR_ARRAY_TOO_SHORT               1207
#define ZRVERR_ARRAY_TOO_LONG                1208
#define ZRVERR_NO_DEFAULT_NAMES              1209
#define ZRVERR_NAME_NOT_FOUND                1210
#define ZRVERR_RHS_NOT_IN_OBJ                1211
#define ZRVERR_UNSUPPORTED_CONSTRAINT        1212
#define ZRVERR_BAD_PWL                       1213
#define ZRVERR_BAD_SENSE                     1215
#define ZRVERR_NO_SOLUTION                   1217
#define ZRVERR_NO_NAMES                      1219
#define ZRVERR_ONLY_FIXED_PIVOTED            1221
#define ZRVERR_DUPLICATE_ENTRY               1222
#define ZRVERR_NO_BARRIER_SOLUTION           1223
#define ZRVERR_NULL_NAME                     1224
#define ZRVERR_NAN_ENTRY                     1225
#define ZRVERR_ARRAY_NOT_ASCENDING           1226
#define ZRVERR_COUNT_RANGE                   1227
#define ZRVERR_COUNT_OVERLAP                 1228
#define ZRVERR_BAD_BOUND_CHANGE              1229
#define ZRVERR_NODE_INDEX_RANGE              1230
#define ZRVERR_ARC_INDEX_RANGE               1231
#define ZRVERR_NO_DUAL_SOLUTION              1232
#define ZRVERR_NUMERIC_ENTRY                 1233
#define ZRVERR_THREAD_FAILED                 1234
#define ZRVERR_ENCODING_CONVERSION           1235
#define ZRVERR_CONTROL_CHARACTER             1236
#define ZRVERR_NOT_BASIC                     1251
#define ZRVERR_NOT_OPTIMAL                   1252
#define ZRVERR_BAD_BASIS_STATUS              1253
#define ZRVERR_NOT_UNBOUNDED                 1254
#define ZRVERR_SUPERBASIS                    1255
#define ZRVERR_SINGULAR_BASIS                1256
#define ZRVERR_BAD_PRICING_USE               1257
#define ZRVERR_NO_FACTOR                     1258
#define ZRVERR_NO_SENSITIVITY                1260
#define ZRVERR_NO_BASIC_SOLUTION             1261
#define ZRVERR_NO_BASIS                      1262
#define ZRVERR_STRONG_BRANCH_ABORTED         1263
#define ZRVERR_NO_NORMS                      1264
#define ZRVERR_NOT_DUAL_UNBOUNDED            1265
#define ZRVERR_STRONG_BRANCH_TIME_LIM        1266
#define ZRVERR_BAD_PIVOT                     1267
#define ZRVERR_CONDITION_TIME_LIM            1268
#define ZRVERR_NO_KAPPA_STATS                1269
#define ZRVERR_STRONG_BRANCH_DETTIME_LIM     1270
#define ZRVERR_BAD_METHOD                    1292
#define ZRVERR_NO_FILENAME                   1421
#define ZRVERR_FILE_WRITE_OPEN               1422
#define ZRVERR_FILE_READ_OPEN                1423
#define ZRVERR_BAD_FILETYPE                  1424
#define ZRVERR_XML_PARSE                     1425
#define ZRVERR_FILE_IO                       1426
#define ZRVERR_LP_SYNTAX                     1427
#define ZRVERR_TOO_MANY_ROWS                 1431
#define ZRVERR_TOO_MANY_COLS                 1432
#define ZRVERR_TOO_MANY_COEFFS               1433
#define ZRVERR_BAD_NUMBER                    1434
#define ZRVERR_BAD_EXPONENT                  1435
#define ZRVERR_NO_OBJ_SENSE                  1436
#define ZRVERR_QCON_SENSE                    1437
#define ZRVERR_BAD_LAZY_UCUT                 1438
#define ZRVERR_BAD_INDICATOR                 1439
#define ZRVERR_NO_NAME_SECTION               1441
#define ZRVERR_BAD_SOS_TYPE                  1442
#define ZRVERR_COL_REPEATED_ROW              1443
#define ZRVERR_RIM_REPEATED_ROW              1444
#define ZRVERR_ROW_REPEATS                   1445
#define ZRVERR_COL_REPEATS                   1446
#define ZRVERR_RIM_REPEATS                   1447
#define ZRVERR_ROW_UNKNOWN                   1448
#define ZRVERR_COL_UNKNOWN                   1449
#define ZRVERR_NO_ROW_SENSE                  1453
#define ZRVERR_EXTRA_FX_BOUND                1454
#define ZRVERR_EXTRA_FR_BOUND                1455
#define ZRVERR_EXTRA_BV_BOUND                1456
#define ZRVERR_BAD_BOUND_TYPE                1457
#define ZRVERR_UP_BOUND_REPEATS              1458
#define ZRVERR_LO_BOUND_REPEATS              1459
#define ZRVERR_NO_BOUND_TYPE                 1460
#define ZRVERR_NO_ENDATA                     1462
#define ZRVERR_INT_TOO_BIG                   1463
#define ZRVERR_NAME_TOO_LONG                 1464
#define ZRVERR_LINE_TOO_LONG                 1465
#define ZRVERR_NO_ROWS_SECTION               1471
#define ZRVERR_NO_COLUMNS_SECTION            1472
#define ZRVERR_BAD_SECTION_BOUNDS            1473
#define ZRVERR_RANGES_OUT_OF_ORDER           1474
#define ZRVERR_BAD_SECTION_QMATRIX           1475
#define ZRVERR_NO_OBJECTIVE                  1476
#define ZRVERR_ROW_REPEAT_PRINT              1477
#define ZRVERR_COL_REPEAT_PRINT              1478
#define ZRVERR_RIMTYPE_REPEATS               1479
#define ZRVERR_INTORG_IN_INTEGERS            1480
#define ZRVERR_INTEND_OUTSIDE                1481
#define ZRVERR_SOSORG_IN_SOS                 1482
#define ZRVERR_SOSEND_OUTSIDE                1483
#define ZRVERR_TOO_MANY_RIMS                 1484
#define ZRVERR_TOO_MANY_RIM_NZS              1485
#define ZRVERR_NO_ROW_NAME                   1486
#define ZRVERR_BAD_OBJ_SENSE                 1487
#define ZRVERR_NET_DATA                      1530
#define ZRVERR_NOT_MIN_COST_FLOW             1531
#define ZRVERR_ROW_INDEX_WRONG               1532
#define ZRVERR_BAD_CHARACTER                 1537
#define ZRVERR_NET_FILE_SHORT                1538
#define ZRVERR_BAS_FEW_BASIC                 1550
#define ZRVERR_BAS_BAD_MARKER                1551
#define ZRVERR_NO_BAS_ENDATA                 1552
#define ZRVERR_BAS_FILE_SHORT                1553
#define ZRVERR_BAS_SUPERBASIS                1554
#define ZRVERR_BAS_WRONG_BASIC_COUNT         1555
#define ZRVERR_NO_VECTOR_SOLUTION            1556
#define ZRVERR_NOT_SAV_FILE                  1560
#define ZRVERR_SAV_FILE_DATA                 1561
#define ZRVERR_SAV_FILE_WRITE                1562
#define ZRVERR_SAV_FILE_FORMAT               1563
#define ZRVERR_SAV_DATA                      1564
#define ZRVERR_ADJACENT_SIGNS                1602
#define ZRVERR_RHS_IN_OBJ                    1603
#define ZRVERR_ADJACENT_SIGN_SENSE           1604
#define ZRVERR_Q_IN_CONSTRAINT               1605
#define ZRVERR_ADJACENT_SIGN_QUAD            1606
#define ZRVERR_NO_SIGN                       1607
#define ZRVERR_NO_SIGN_OR_SENSE              1608
#define ZRVERR_NO_ID_FIRST                   1609
#define ZRVERR_NO_RHS_COEFF                  1610
#define ZRVERR_NO_NUMBER_FIRST               1611
#define ZRVERR_NO_QUAD_EXP                   1612
#define ZRVERR_QUAD_EXP_NOT_2                1613
#define ZRVERR_NO_OP_OR_SENSE                1614
#define ZRVERR_NO_NUMBER                     1615
#define ZRVERR_NO_ID                         1616
#define ZRVERR_BAD_ID                        1617
#define ZRVERR_BAD_EXPONENT_USE              1618
#define ZRVERR_Q_DIVISOR                     1619
#define ZRVERR_NO_BOUND_SENSE                1621
#define ZRVERR_BAD_BOUND_SENSE               1622
#define ZRVERR_NO_NUMBER_BOUND               1623
#define ZRVERR_NOT_REPRESENTABLE             1650
#define ZRVERR_NOT_ENOUGH_ENTRIES            1660
#define ZRVERR_BAD_HEADER                    1661
#define ZRVERR_NO_CONFLICT                   1719
#define ZRVERR_CONFLICT_UNSTABLE             1720
#define ZRVERR_TUNE_MIXED                    1730
#define ZRVERR_TEMP_FILE_OPEN                1801
#define ZRVERR_TEMP_FILE_READ                1802
#define ZRVERR_TEMP_FILE_WRITE               1803
#define ZRVERR_IN_INFOCALLBACK               1804
#define ZRVERR_DYNAMIC_SEARCH_CALLBACK       1805
#define ZRVERR_NOT_MEMBER                    1806
#define ZRVERR_INCOMPATIBLE_PARAMS           1807
#define ZRVERR_LOCK_CREATE                   1808
#define ZRVERR_SYNC_CREATE                   1809
#define ZRVERR_32BIT_OVERFLOW                1810
#define ZRVERR_UNSUPPORTED_OPERATION         1811
#define ZRVERR_PROTOCOL                      1812
#define ZRVERR_OS_FAILURE                    1813
#define ZRVERR_DYNAMIC_LIBRARY_LOAD          1814
#define ZRVERR_DYNAMIC_LIBRARY_FUNCTION      1815
#define ZRVERR_MULTIPLE_PROBLEMS_REMOTE      1816
#define ZRVERR_NO_BENDERS                    2000
#define ZRVERR_BENDERS_NOT_CONVERGING        2001
#define ZRVERR_BAD_BENDERS                   2002
#define ZRVERR_BENDERS_INCOMPATIBLE          2004
#define ZRVERR_BENDERS_SUBPROBLEM            2005
#define ZRVERR_NOT_MIP                       3003
#define ZRVERR_NEGATIVE_PRIORITY             3006
#define ZRVERR_BAD_DIRECTION                 3007
#define ZRVERR_BAD_SOS_TYPE_ENTRY            3009
#define ZRVERR_SOS_WEIGHTS_NOT_UNIQUE        3010
#define ZRVERR_BAD_DIRECTION_LINE            3012
#define ZRVERR_NO_SOS                        3015
#define ZRVERR_NO_PRIORITY_ORDER             3016
#define ZRVERR_INT_VALUE_TOO_BIG             3018
#define ZRVERR_SUBPROBLEM_SOLVE              3019
#define ZRVERR_NO_MIP_START                  3020
#define ZRVERR_BAD_CTYPE                     3021
#define ZRVERR_NO_INT_SOLUTION               3023
#define ZRVERR_NO_SOLUTION_POOL              3024
#define ZRVERR_NO_SOS_TYPE                   3301
#define ZRVERR_NO_TREE                       3412
#define ZRVERR_TREE_MEMORY_LIMIT             3413
#define ZRVERR_FILTER_NOT_BINARY             3414
#define ZRVERR_NODE_ON_DISK                  3504
#define ZRVERR_THREAD_BINDING                3700
#define ZRVERR_BAD_PERMUTATION               4005
#define ZRVERR_Q_NOT_POS_DEF                 5002
#define ZRVERR_NOT_QP                        5004
#define ZRVERR_Q_DUPLICATE                   5011
#define ZRVERR_Q_NOT_SYMMETRIC               5012
#define ZRVERR_Q_NOT_INDEFINITE              5014
#define ZRVERR_BAD_QCON_SENSE                6002

/* ---- section: parameter numbers -------------------------------------------------------- */
/* Parameter numbers by their names. */
#define ZRVPARAM_Advance                                   1001
#define ZRVPARAM_Preprocessing_Fill                        1002
#define ZRVPARAM_Preprocessing_Aggregator                  1003
#define ZRVPARAM_Internal_cfilemul                         1005
#define ZRVPARAM_ClockType                                 1006
#define ZRVPARAM_Simplex_Crash                             1007
#define ZRVPARAM_Preprocessing_Dependency                  1008
#define ZRVPARAM_Simplex_DGradient                         1009
#define ZRVPARAM_Simplex_Pricing                           1010
#define ZRVPARAM_Simplex_Tolerances_Markowitz              1013
#define ZRVPARAM_Simplex_Tolerances_Optimality             1014
#define ZRVPARAM_Simplex_Perturbation_Constant             1015
#define ZRVPARAM_Simplex_Tolerances_Feasibility            1016
#define ZRVPARAM_Simplex_Display                           1019
#define ZRVPARAM_Simplex_Limits_Iterations                 1020
#define ZRVPARAM_Read_Constraints                          1021
#define ZRVPARAM_Network_NetFind                           1022
#define ZRVPARAM_Read_Variables                            1023
#define ZRVPARAM_Read_Nonzeros                             1024
#define ZRVPARAM_Simplex_Limits_LowerObj                   1025
#define ZRVPARAM_Simplex_Limits_UpperObj                   1026
#define ZRVPARAM_Simplex_Perturbation_Indicator            1027
#define ZRVPARAM_Simplex_Limits_Perturbation               1028
#define ZRVPARAM_Simplex_PGradient                         1029
#define ZRVPARAM_Preprocessing_Presolve                    1030
#define ZRVPARAM_Simplex_Refactor                          1031
#define ZRVPARAM_Internal_rfilemul                         1033
#define ZRVPARAM_Read_Scale                                1034
#define ZRVPARAM_ScreenOutput                              1035
#define ZRVPARAM_Simplex_Limits_Singularity                1037
#define ZRVPARAM_Internal_singtol                          1038
#define ZRVPARAM_TimeLimit                                 1039
#define ZRVPARAM_Preprocessing_Dual                        1044
#define ZRVPARAM_Preprocessing_NumPass                     1052
#define ZRVPARAM_Read_DataCheck                            1056
#define ZRVPARAM_Preprocessing_Reduce                      1057
#define ZRVPARAM_Preprocessing_Linear                      1058
#define ZRVPARAM_LPMethod                                  1062
#define ZRVPARAM_QPMethod                                  1063
#define ZRVPARAM_WorkDir                                   1064
#define ZRVPARAM_WorkMem                                   1065
#define ZRVPARAM_Threads                                   1067
#define ZRVPARAM_Conflict_Algorithm                        1073
#define ZRVPARAM_Conflict_Display                          1074
#define ZRVPARAM_Sifting_Display                           1076
#define ZRVPARAM_Sifting_Algorithm                         1077
#define ZRVPARAM_Sifting_Iterations                        1078
#define ZRVPARAM_Output_MPSLong                            1081
#define ZRVPARAM_Emphasis_Memory                           1082
#define ZRVPARAM_Emphasis_Numerical                        1083
#define ZRVPARAM_Feasopt_Mode                              1084
#define ZRVPARAM_Parallel                                  1109
#define ZRVPARAM_Tune_Measure                              1110
#define ZRVPARAM_Tune_Repeat                               1111
#define ZRVPARAM_Tune_TimeLimit                            1112
#define ZRVPARAM_Tune_Display                              1113
#define ZRVPARAM_Output_WriteLevel                         1114
#define ZRVPARAM_RandomSeed                                1124
#define ZRVPARAM_DetTimeLimit                              1127
#define ZRVPARAM_Read_FileEncoding                         1129
#define ZRVPARAM_Read_APIEncoding                          1130
#define ZRVPARAM_OptimalityTarget                          1131
#define ZRVPARAM_Output_CloneLog                           1132
#define ZRVPARAM_Tune_DetTimeLimit                         1139
#define ZRVPARAM_CPUmask                                   1144
#define ZRVPARAM_SolutionType                              1147
#define ZRVPARAM_Sifting_Simplex                           1158
#define ZRVPARAM_Benders_WorkerAlgorithm                   1500
#define ZRVPARAM_Benders_Strategy                          1501
#define ZRVPARAM_Benders_Tolerances_feasibilitycut         1509
#define ZRVPARAM_Benders_Tolerances_optimalitycut          1510
#define ZRVPARAM_MIP_Strategy_Branch                       2001
#define ZRVPARAM_MIP_Strategy_Backtrack                    2002
#define ZRVPARAM_MIP_Cuts_Cliques                          2003
#define ZRVPARAM_Preprocessing_CoeffReduce                 2004
#define ZRVPARAM_MIP_Cuts_Covers                           2005
#define ZRVPARAM_MIP_Tolerances_LowerCutoff                2006
#define ZRVPARAM_MIP_Tolerances_UpperCutoff                2007
#define ZRVPARAM_MIP_Tolerances_AbsMIPGap                  2008
#define ZRVPARAM_MIP_Tolerances_MIPGap                     2009
#define ZRVPARAM_MIP_Tolerances_Integrality                2010
#define ZRVPARAM_MIP_Display                               2012
#define ZRVPARAM_MIP_Interval                              2013
#define ZRVPARAM_MIP_Limits_Solutions                      2015
#define ZRVPARAM_MIP_Strategy_File                         2016
#define ZRVPARAM_MIP_Limits_Nodes                          2017
#define ZRVPARAM_MIP_Strategy_NodeSelect                   2018
#define ZRVPARAM_MIP_Tolerances_ObjDifference              2019
#define ZRVPARAM_MIP_Strategy_Order                        2020
#define ZRVPARAM_MIP_Tolerances_RelObjDifference           2022
#define ZRVPARAM_MIP_Strategy_StartAlgorithm               2025
#define ZRVPARAM_MIP_Strategy_SubAlgorithm                 2026
#define ZRVPARAM_MIP_Limits_TreeMemory                     2027
#define ZRVPARAM_MIP_Strategy_VariableSelect               2028
#define ZRVPARAM_Preprocessing_BoundStrength               2029
#define ZRVPARAM_MIP_Strategy_HeuristicFreq                2031
#define ZRVPARAM_MIP_OrderType                             2032
#define ZRVPARAM_MIP_Limits_CutsFactor                     2033
#define ZRVPARAM_Preprocessing_Relax                       2034
#define ZRVPARAM_MIP_Strategy_PresolveNode                 2037
#define ZRVPARAM_MIP_Strategy_BBInterval                   2039
#define ZRVPARAM_MIP_Cuts_FlowCovers                       2040
#define ZRVPARAM_MIP_Cuts_Implied                          2041
#define ZRVPARAM_MIP_Strategy_Probe                        2042
#define ZRVPARAM_MIP_Cuts_GUBCovers                        2044
#define ZRVPARAM_MIP_Limits_StrongCand                     2045
#define ZRVPARAM_MIP_Limits_StrongIt                       2046
#define ZRVPARAM_MIP_Limits_GomoryCand                     2048
#define ZRVPARAM_MIP_Cuts_Gomory                           2049
#define ZRVPARAM_MIP_Limits_GomoryPass                     2050
#define ZRVPARAM_MIP_Cuts_PathCut                          2051
#define ZRVPARAM_MIP_Cuts_MIRCut                           2052
#define ZRVPARAM_MIP_Cuts_Disjunctive                      2053
#define ZRVPARAM_MIP_Limits_AggForCut                      2054
#define ZRVPARAM_MIP_Strategy_CallbackReducedLP            2055
#define ZRVPARAM_MIP_Limits_CutPasses                      2056
#define ZRVPARAM_Emphasis_MIP                              2058
#define ZRVPARAM_Preprocessing_Symmetry                    2059
#define ZRVPARAM_MIP_Strategy_Dive                         2060
#define ZRVPARAM_MIP_Strategy_RINSHeur                     2061
#define ZRVPARAM_MIP_Limits_SubMIPNodeLim                  2062
#define ZRVPARAM_MIP_Strategy_LBHeur                       2063
#define ZRVPARAM_Preprocessing_RepeatPresolve              2064
#define ZRVPARAM_MIP_Limits_ProbeTime                      2065
#define ZRVPARAM_MIP_Limits_PolishTime                     2066
#define ZRVPARAM_MIP_Limits_RepairTries                    2067
#define ZRVPARAM_Feasopt_Tolerance                         2073
#define ZRVPARAM_MIP_Strategy_FPHeur                       2098
#define ZRVPARAM_MIP_Limits_EachCutLimit                   2102
#define ZRVPARAM_MIP_Pool_Capacity                         2103
#define ZRVPARAM_MIP_Pool_Replace                          2104
#define ZRVPARAM_MIP_Pool_RelGap                           2105
#define ZRVPARAM_MIP_Pool_AbsGap                           2106
#define ZRVPARAM_MIP_Pool_Intensity                        2107
#define ZRVPARAM_MIP_Limits_Populate                       2108
#define ZRVPARAM_MIP_Strategy_Search                       2109
#define ZRVPARAM_MIP_Strategy_MIQCPStrat                   2110
#define ZRVPARAM_MIP_Cuts_ZeroHalfCut                      2111
#define ZRVPARAM_MIP_PolishAfter_AbsMIPGap                 2126
#define ZRVPARAM_MIP_PolishAfter_MIPGap                    2127
#define ZRVPARAM_MIP_PolishAfter_Nodes                     2128
#define ZRVPARAM_MIP_PolishAfter_Solutions                 2129
#define ZRVPARAM_MIP_PolishAfter_Time                      2130
#define ZRVPARAM_MIP_Cuts_MCFCut                           2134
#define ZRVPARAM_MIP_Strategy_KappaStats                   2137
#define ZRVPARAM_MIP_Limits_AuxRootThreads                 2139
#define ZRVPARAM_Output_IntSolFilePrefix                   2143
#define ZRVPARAM_MIP_Limits_ProbeDetTime                   2150
#define ZRVPARAM_MIP_PolishAfter_DetTime                   2151
#define ZRVPARAM_MIP_Cuts_LiftProj                         2152
#define ZRVPARAM_DistMIP_Rampup_Duration                   2163
#define ZRVPARAM_DistMIP_Rampup_DetTimeLimit               2164
#define ZRVPARAM_DistMIP_Rampup_TimeLimit                  2165
#define ZRVPARAM_MIP_Cuts_LocalImplied                     2181
#define ZRVPARAM_MIP_Cuts_BQP                              2195
#define ZRVPARAM_MIP_Cuts_RLT                              2196
#define ZRVPARAM_Barrier_ConvergeTol                       3002
#define ZRVPARAM_Barrier_Limits_Growth                     3003
#define ZRVPARAM_Barrier_Limits_ObjRange                   3004
#define ZRVPARAM_Barrier_Algorithm                         3007
#define ZRVPARAM_Barrier_ColNonzeros                       3009
#define ZRVPARAM_Barrier_Display                           3010
#define ZRVPARAM_Barrier_Limits_Iteration                  3012
#define ZRVPARAM_Barrier_Limits_Corrections                3013
#define ZRVPARAM_Barrier_Ordering                          3014
#define ZRVPARAM_Barrier_StartAlg                          3017
#define ZRVPARAM_Barrier_Crossover                         3018
#define ZRVPARAM_Barrier_QCPConvergeTol                    3020
#define ZRVPARAM_Read_QPNonzeros                           4001
#define ZRVPARAM_Preprocessing_QCPDuals                    4003
#define ZRVPARAM_Preprocessing_QPMakePSD                   4010
#define ZRVPARAM_Preprocessing_QToLin                      4012
#define ZRVPARAM_Network_Iterations                        5001
#define ZRVPARAM_Network_Tolerances_Optimality             5002
#define ZRVPARAM_Network_Tolerances_Feasibility            5003
#define ZRVPARAM_Network_Pricing                           5004
#define ZRVPARAM_Network_Display                           5005

/* The same numbers by their older names. */
#define ZRV_PARAM_ADVIND                         1001
#define ZRV_PARAM_AGGFILL                        1002
#define ZRV_PARAM_AGGIND                         1003
#define ZRV_PARAM_CFILEMUL                       1005
#define ZRV_PARAM_CLOCKTYPE                      1006
#define ZRV_PARAM_CRAIND                         1007
#define ZRV_PARAM_DEPIND                         1008
#define ZRV_PARAM_DPRIIND                        1009
#define ZRV_PARAM_PRICELIM                       1010
#define ZRV_PARAM_EPMRK                          1013
#define ZRV_PARAM_EPOPT                          1014
#define ZRV_PARAM_EPPER                          1015
#define ZRV_PARAM_EPRHS                          1016
#define ZRV_PARAM_SIMDISPLAY                     1019
#define ZRV_PARAM_ITLIM                          1020
#define ZRV_PARAM_ROWREADLIM                     1021
#define ZRV_PARAM_NETFIND                        1022
#define ZRV_PARAM_COLREADLIM                     1023
#define ZRV_PARAM_NZREADLIM                      1024
#define ZRV_PARAM_OBJLLIM                        1025
#define ZRV_PARAM_OBJULIM                        1026
#define ZRV_PARAM_PERIND                         1027
#define ZRV_PARAM_PERLIM                         1028
#define ZRV_PARAM_PPRIIND                        1029
#define ZRV_PARAM_PREIND                         1030
#define ZRV_PARAM_REINV                          1031
#define ZRV_PARAM_RFILEMUL                       1033
#define ZRV_PARAM_SCAIND                         1034
#define ZRV_PARAM_SCRIND                         1035
#define ZRV_PARAM_SINGLIM                        1037
#define ZRV_PARAM_SINGTOL                        1038
#define ZRV_PARAM_TILIM                          1039
#define ZRV_PARAM_PREDUAL                        1044
#define ZRV_PARAM_PREPASS                        1052
#define ZRV_PARAM_DATACHECK                      1056
#define ZRV_PARAM_REDUCE                         1057
#define ZRV_PARAM_PRELINEAR                      1058
#define ZRV_PARAM_LPMETHOD                       1062
#define ZRV_PARAM_QPMETHOD                       1063
#define ZRV_PARAM_WORKDIR                        1064
#define ZRV_PARAM_WORKMEM                        1065
#define ZRV_PARAM_THREADS                        1067
#define ZRV_PARAM_CONFLICTALG                    1073
#define ZRV_PARAM_CONFLICTDISPLAY                1074
#define ZRV_PARAM_SIFTDISPLAY                    1076
#define ZRV_PARAM_SIFTALG                        1077
#define ZRV_PARAM_SIFTITLIM                      1078
#define ZRV_PARAM_MPSLONGNUM                     1081
#define ZRV_PARAM_MEMORYEMPHASIS                 1082
#define ZRV_PARAM_NUMERICALEMPHASIS              1083
#define ZRV_PARAM_FEASOPTMODE                    1084
#define ZRV_PARAM_PARALLELMODE                   1109
#define ZRV_PARAM_TUNINGMEASURE                  1110
#define ZRV_PARAM_TUNINGREPEAT                   1111
#define ZRV_PARAM_TUNINGTILIM                    1112
#define ZRV_PARAM_TUNINGDISPLAY                  1113
#define ZRV_PARAM_WRITELEVEL                     1114
#define ZRV_PARAM_RANDOMSEED                     1124
#define ZRV_PARAM_DETTILIM                       1127
#define ZRV_PARAM_FILEENCODING                   1129
#define ZRV_PARAM_APIENCODING                    1130
#define ZRV_PARAM_OPTIMALITYTARGET               1131
#define ZRV_PARAM_CLONELOG                       1132
#define ZRV_PARAM_TUNINGDETTILIM                 1139
#define ZRV_PARAM_CPUMASK                        1144
#define ZRV_PARAM_SOLUTIONTYPE                   1147
#define ZRV_PARAM_SIFTSIM                        1158
#define ZRV_PARAM_WORKERALG                      1500
#define ZRV_PARAM_BENDERSSTRATEGY                1501
#define ZRV_PARAM_BENDERSFEASCUTTOL              1509
#define ZRV_PARAM_BENDERSOPTCUTTOL               1510
#define ZRV_PARAM_BRDIR                          2001
#define ZRV_PARAM_BTTOL                          2002
#define ZRV_PARAM_CLIQUES                        2003
#define ZRV_PARAM_COEREDIND                      2004
#define ZRV_PARAM_COVERS                         2005
#define ZRV_PARAM_CUTLO                          2006
#define ZRV_PARAM_CUTUP                          2007
#define ZRV_PARAM_EPAGAP                         2008
#define ZRV_PARAM_EPGAP                          2009
#define ZRV_PARAM_EPINT                          2010
#define ZRV_PARAM_MIPDISPLAY                     2012
#define ZRV_PARAM_MIPINTERVAL                    2013
#define ZRV_PARAM_INTSOLLIM                      2015
#define ZRV_PARAM_NODEFILEIND                    2016
#define ZRV_PARAM_NODELIM                        2017
#define ZRV_PARAM_NODESEL                        2018
#define ZRV_PARAM_OBJDIF                         2019
#define ZRV_PARAM_MIPORDIND                      2020
#define ZRV_PARAM_RELOBJDIF                      2022
#define ZRV_PARAM_STARTALG                       2025
#define ZRV_PARAM_SUBALG                         2026
#define ZRV_PARAM_TRELIM                         2027
#define ZRV_PARAM_VARSEL                         2028
#define ZRV_PARAM_BNDSTRENIND                    2029
#define ZRV_PARAM_HEURFREQ                       2031
#define ZRV_PARAM_MIPORDTYPE                     2032
#define ZRV_PARAM_CUTSFACTOR                     2033
#define ZRV_PARAM_RELAXPREIND                    2034
#define ZRV_PARAM_PRESLVND                       2037
#define ZRV_PARAM_BBINTERVAL                     2039
#define ZRV_PARAM_FLOWCOVERS                     2040
#define ZRV_PARAM_IMPLBD                         2041
#define ZRV_PARAM_PROBE                          2042
#define ZRV_PARAM_GUBCOVERS                      2044
#define ZRV_PARAM_STRONGCANDLIM                  2045
#define ZRV_PARAM_STRONGITLIM                    2046
#define ZRV_PARAM_FRACCAND                       2048
#define ZRV_PARAM_FRACCUTS                       2049
#define ZRV_PARAM_FRACPASS                       2050
#define ZRV_PARAM_FLOWPATHS                      2051
#define ZRV_PARAM_MIRCUTS                        2052
#define ZRV_PARAM_DISJCUTS                       2053
#define ZRV_PARAM_AGGCUTLIM                      2054
#define ZRV_PARAM_MIPCBREDLP                     2055
#define ZRV_PARAM_CUTPASS                        2056
#define ZRV_PARAM_MIPEMPHASIS                    2058
#define ZRV_PARAM_SYMMETRY                       2059
#define ZRV_PARAM_DIVETYPE                       2060
#define ZRV_PARAM_RINSHEUR                       2061
#define ZRV_PARAM_SUBMIPNODELIM                  2062
#define ZRV_PARAM_LBHEUR                         2063
#define ZRV_PARAM_REPEATPRESOLVE                 2064
#define ZRV_PARAM_PROBETIME                      2065
#define ZRV_PARAM_POLISHTIME                     2066
#define ZRV_PARAM_REPAIRTRIES                    2067
#define ZRV_PARAM_EPRELAX                        2073
#define ZRV_PARAM_FPHEUR                         2098
#define ZRV_PARAM_EACHCUTLIM                     2102
#define ZRV_PARAM_SOLNPOOLCAPACITY               2103
#define ZRV_PARAM_SOLNPOOLREPLACE                2104
#define ZRV_PARAM_SOLNPOOLGAP                    2105
#define ZRV_PARAM_SOLNPOOLAGAP                   2106
#define ZRV_PARAM_SOLNPOOLINTENSITY              2107
#define ZRV_PARAM_POPULATELIM                    2108
#define ZRV_PARAM_MIPSEARCH                      2109
#define ZRV_PARAM_MIQCPSTRAT                     2110
#define ZRV_PARAM_ZEROHALFCUTS                   2111
#define ZRV_PARAM_POLISHAFTEREPAGAP              2126
#define ZRV_PARAM_POLISHAFTEREPGAP               2127
#define ZRV_PARAM_POLISHAFTERNODE                2128
#define ZRV_PARAM_POLISHAFTERINTSOL              2129
#define ZRV_PARAM_POLISHAFTERTIME                2130
#define ZRV_PARAM_MCFCUTS                        2134
#define ZRV_PARAM_MIPKAPPASTATS                  2137
#define ZRV_PARAM_AUXROOTTHREADS                 2139
#define ZRV_PARAM_INTSOLFILEPREFIX               2143
#define ZRV_PARAM_PROBEDETTIME                   2150
#define ZRV_PARAM_POLISHAFTERDETTIME             2151
#define ZRV_PARAM_LANDPCUTS                      2152
#define ZRV_PARAM_RAMPUPDURATION                 2163
#define ZRV_PARAM_RAMPUPDETTILIM                 2164
#define ZRV_PARAM_RAMPUPTILIM                    2165
#define ZRV_PARAM_LOCALIMPLBD                    2181
#define ZRV_PARAM_BQPCUTS                        2195
#define ZRV_PARAM_RLTCUTS                        2196
#define ZRV_PARAM_BAREPCOMP                      3002
#define ZRV_PARAM_BARGROWTH                      3003
#define ZRV_PARAM_BAROBJRNG                      3004
#define ZRV_PARAM_BARALG                         3007
#define ZRV_PARAM_BARCOLNZ                       3009
#define ZRV_PARAM_BARDISPLAY                     3010
#define ZRV_PARAM_BARITLIM                       3012
#define ZRV_PARAM_BARMAXCOR                      3013
#define ZRV_PARAM_BARORDER                       3014
#define ZRV_PARAM_BARSTARTALG                    3017
#define ZRV_PARAM_BARCROSSALG                    3018
#define ZRV_PARAM_BARQCPEPCOMP                   3020
#define ZRV_PARAM_QPNZREADLIM                    4001
#define ZRV_PARAM_CALCQCPDUALS                   4003
#define ZRV_PARAM_QPMAKEPSDIND                   4010
#define ZRV_PARAM_QTOLININD                      4012
#define ZRV_PARAM_NETITLIM                       5001
#define ZRV_PARAM_NETEPOPT                       5002
#define ZRV_PARAM_NETEPRHS                       5003
#define ZRV_PARAM_NETPPRIIND                     5004
#define ZRV_PARAM_NETDISPLAY                     5005

/* ---- section: problem, solution and basis constants ----------------------------------- */
/* Basis status of a column or a row's slack. */
#define ZRV_BASIS_AT_LOWER 0
#define ZRV_BASIS_BASIC 1
#define ZRV_BASIS_AT_UPPER 2
#define ZRV_BASIS_FREE 3

/* Method that produced a solution (ZRVgetmethod, ZRVsolninfo). */
#define ZRV_METHOD_NONE 0
#define ZRV_METHOD_PRIMAL 1
#define ZRV_METHOD_DUAL 2
#define ZRV_METHOD_BARRIER 4
#define ZRV_METHOD_FEASOPT 11
#define ZRV_METHOD_MIP 12
#define ZRV_METHOD_BENDERS 13

/* Kind of a solution (ZRVsolninfo). */
#define ZRV_SOLUTION_NONE 0
#define ZRV_SOLUTION_BASIC 1
#define ZRV_SOLUTION_NONBASIC 2
#define ZRV_SOLUTION_PRIMAL 3

/* Solution statuses of continuous problems (ZRVgetstat, ZRVgetstatstring). */
#define ZRV_STATUS_OPTIMAL 1
#define ZRV_STATUS_UNBOUNDED 2
#define ZRV_STATUS_INFEASIBLE 3
#define ZRV_STATUS_INFEASIBLE_OR_UNBOUNDED 4
#define ZRV_STATUS_OPTIMAL_UNSCALED_INFEASIBLE 5
#define ZRV_STATUS_NONOPTIMAL 6
#define ZRV_STATUS_ITERATION_LIMIT 10
#define ZRV_STATUS_TIME_LIMIT 11
#define ZRV_STATUS_OBJECTIVE_LIMIT 12
#define ZRV_STATUS_USER_ABORT 13
#define ZRV_STATUS_OPTIMAL_FACE_UNBOUNDED 20
#define ZRV_STATUS_PRIMAL_OBJECTIVE_LIMIT 21
#define ZRV_STATUS_DUAL_OBJECTIVE_LIMIT 22
#define ZRV_STATUS_DETTIME_LIMIT 25

/* ---- section: callback and thread constants ------------------------------------------- */
/* Parallel mode (ZRVPARAM_Parallel). */
#define ZRV_PARALLEL_OPPORTUNISTIC (-1)
#define ZRV_PARALLEL_AUTO 0
#define ZRV_PARALLEL_DETERMINISTIC 1

/* Where a callback was called from (the wherefrom argument of ZRVgetcallbackinfo). */
#define ZRV_CALLBACK_PRIMAL 1
#define ZRV_CALLBACK_DUAL 2
#define ZRV_CALLBACK_NETWORK 3
#define ZRV_CALLBACK_PRIMAL_CROSSOVER 4
#define ZRV_CALLBACK_DUAL_CROSSOVER 5
#define ZRV_CALLBACK_BARRIER 6
#define ZRV_CALLBACK_PRESOLVE 7
#define ZRV_CALLBACK_QPBARRIER 8
#define ZRV_CALLBACK_QPSIMPLEX 9
#define ZRV_CALLBACK_TUNING 10

/* What ZRVgetcallbackinfo answers (the which argument); the value is a double, an int or a
   ZRVINT64 as the code says.  Counts asked as int that do not fit give 2147483647 and 1810. */
#define ZRV_CALLBACK_INFO_PRIMAL_OBJ 1
#define ZRV_CALLBACK_INFO_DUAL_OBJ 2
#define ZRV_CALLBACK_INFO_ITCOUNT 7
#define ZRV_CALLBACK_INFO_USER_PROBLEM 17
#define ZRV_CALLBACK_INFO_ENDTIME 19
#define ZRV_CALLBACK_INFO_ITCOUNT_LONG 20
#define ZRV_CALLBACK_INFO_ENDDETTIME 27
#define ZRV_CALLBACK_INFO_STARTTIME 28
#define ZRV_CALLBACK_INFO_STARTDETTIME 29
#define ZRV_CALLBACK_INFO_BEST_INTEGER 101
#define ZRV_CALLBACK_INFO_BEST_REMAINING 102
#define ZRV_CALLBACK_INFO_NODE_COUNT 103
#define ZRV_CALLBACK_INFO_NODES_LEFT 104
#define ZRV_CALLBACK_INFO_MIP_ITERATIONS 105
#define ZRV_CALLBACK_INFO_CUTOFF 106
#define ZRV_CALLBACK_INFO_MIP_FEAS 109
#define ZRV_CALLBACK_INFO_MIP_REL_GAP 125
#define ZRV_CALLBACK_INFO_NODE_COUNT_LONG 140
#define ZRV_CALLBACK_INFO_NODES_LEFT_LONG 141
#define ZRV_CALLBACK_INFO_MIP_ITERATIONS_LONG 142

/* ---- section: I/O constants ------------------------------------------------------------ */
/* Mode bits of the ZRVEiodeviceOpen functions: exactly one of them. */
#define ZRV_IODEVICE_READ 1
#define ZRV_IODEVICE_WRITE 2

/* ---- section: entry points ------------------------------------------------------------- */
#include <stdarg.h>

/*
 * Widths of the quantities that differ between the families: NZ is 64-bit in the L family
 * only (nonzero counts, begin arrays and their capacities), SZ in the S and L families (name
 * store sizes and surpluses, counters).  The int family uses int for both.
 */
#define ZRV_WI_NZ int
#define ZRV_WI_SZ int
#define ZRV_WS_NZ int
#define ZRV_WS_SZ ZRVINT64
#define ZRV_WL_NZ ZRVINT64
#define ZRV_WL_SZ ZRVINT64

/*
 * One list per dispatch table, in the table's slot order: the case-insensitive alphabetical
 * order of the names after their family prefix.  Each entry is
 *   X(kind, return type, name, parameter list, argument list, environment expression, aux)
 * with the name after the family prefix and W the family's width prefix (ZRV_WI_ ...).
 * The lists yield the declarations below, the slot records of every family table and the
 * exported dispatchers, so an entry point is added by editing one line.
 * Dispatcher kinds:
 *   S  status: 1002 for a null handle, 1811 (reported) for an empty slot;
 *   V  count, value, text or double: 0 for a null handle or an empty slot;
 *   Z  takes a pointer to the handle: 0 when the pointer or the handle is null;
 *   C  creates an object: the status goes through the pointer named by aux, null is returned;
 *   G  returns a callback: clears the outputs named by aux first, then as S;
 *   P  takes the problem first: the environment is the one stored in the problem (aux unused);
 *   H  takes a channel first: the environment is the one stored in the channel, 0 on failure;
 *   M  the variadic message routine (declared by hand), its slot takes the argument list;
 *   E  the error-string routine, which formats without an environment for a null handle;
 *   U  a slot whose entry point is not offered by this library yet: always empty.
 */
#define ZRV_ENTRIES_EXTENDED(X, W) \
  X(S, int, addabs, (ZRVCENVptr env, ZRVLPptr lp, int col1, int col2, const char *name), (env, lp, col1, col2, name), env, 0) \
  X(S, int, addindconstr, (ZRVCENVptr env, ZRVLPptr lp, int indvar, int complemented, int nzcnt, double rhs, int sense, const int *linind, const double *linval, int indtype, const char *name), (env, lp, indvar, complemented, nzcnt, rhs, sense, linind, linval, indtype, name), env, 0) \
  X(S, int, addmaxexpr, (ZRVCENVptr env, ZRVLPptr lp, int rescol, int nexpr, W##NZ nnz, const W##NZ *beg, double constant, const int *ind, const double *val, const char *name), (env, lp, rescol, nexpr, nnz, beg, constant, ind, val, name), env, 0) \
  X(S, int, addminexpr, (ZRVCENVptr env, ZRVLPptr lp, int rescol, int nexpr, W##NZ nnz, const W##NZ *beg, double constant, const int *ind, const double *val, const char *name), (env, lp, rescol, nexpr, nnz, beg, constant, ind, val, name), env, 0) \
  X(S, int, addpwl, (ZRVCENVptr env, ZRVLPptr lp, int col1, int n, const double *first, int m, double a, double b, const double *second, int col2, const char *name), (env, lp, col1, n, first, m, a, b, second, col2, name), env, 0) \
  X(S, int, addsetvar, (ZRVCENVptr env, ZRVLPptr lp, int npvalues, const double *pvalues, int nrvalues, const double *rvalues, const char *name), (env, lp, npvalues, pvalues, nrvalues, rvalues, name), env, 0) \
  X(S, int, addsetvarcard, (ZRVCENVptr env, ZRVLPptr lp, int cardvarid, int setvarid, const char *name), (env, lp, cardvarid, setvarid, name), env, 0) \
  X(S, int, addsetvardomain, (ZRVCENVptr env, ZRVLPptr lp, int setvar, int nvalues, const double *values, int possible, int required, int forbidden, int strict, const char *name), (env, lp, setvar, nvalues, values, possible, required, forbidden, strict, name), env, 0) \
  X(S, int, addsetvareq, (ZRVCENVptr env, ZRVLPptr lp, int setvar1, int setvar2, const char *name), (env, lp, setvar1, setvar2, name), env, 0) \
  X(S, int, addsetvarintersect, (ZRVCENVptr env, ZRVLPptr lp, int setvar1, int setvar2, const char *name), (env, lp, setvar1, setvar2, name), env, 0) \
  X(S, int, addsetvarintersection, (ZRVCENVptr env, ZRVLPptr lp, int intersectionsetvar, int setvar1, int setvar2, const char *name), (env, lp, intersectionsetvar, setvar1, setvar2, name), env, 0) \
  X(S, int, addsetvarmax, (ZRVCENVptr env, ZRVLPptr lp, int maxvarid, int setvarid, int nvalues, const double *vals, const char *name), (env, lp, maxvarid, setvarid, nvalues, vals, name), env, 0) \
  X(S, int, addsetvarmember, (ZRVCENVptr env, ZRVLPptr lp, int indvarid, int setvarid, double value, const char *name), (env, lp, indvarid, setvarid, value, name), env, 0) \
  X(S, int, addsetvarmin, (ZRVCENVptr env, ZRVLPptr lp, int minvarid, int setvarid, int nvalues, const double *vals, const char *name), (env, lp, minvarid, setvarid, nvalues, vals, name), env, 0) \
  X(S, int, addsetvarneq, (ZRVCENVptr env, ZRVLPptr lp, int setvar1, int setvar2, const char *name), (env, lp, setvar1, setvar2, name), env, 0) \
  X(S, int, addsetvarneqcst, (ZRVCENVptr env, ZRVLPptr lp, int setvar1, int nvalues, const double *values, const char *name), (env, lp, setvar1, nvalues, values, name), env, 0) \
  X(S, int, addsetvarnullintersect, (ZRVCENVptr env, ZRVLPptr lp, int setvar1, int setvar2, const char *name), (env, lp, setvar1, setvar2, name), env, 0) \
  X(S, int, addsetvarsubset, (ZRVCENVptr env, ZRVLPptr lp, int setvar1, int setvar2, int strict, const char *name), (env, lp, setvar1, setvar2, strict, name), env, 0) \
  X(S, int, addsetvarsum, (ZRVCENVptr env, ZRVLPptr lp, int sumvarid, int setvarid, int nvalues, const double *vals, const char *name), (env, lp, sumvarid, setvarid, nvalues, vals, name), env, 0) \
  X(S, int, addsetvarunion, (ZRVCENVptr env, ZRVLPptr lp, int unionsetvar, int setvar1, int setvar2, const char *name), (env, lp, unionsetvar, setvar1, setvar2, name), env, 0) \
  X(U, void, asynccontinue, (void), (), 0, 0) \
  X(U, void, asynclimits, (void), (), 0, 0) \
  X(U, void, asyncmipinject, (void), (), 0, 0) \
  X(U, void, asyncmipprogress, (void), (), 0, 0) \
  X(U, void, asyncterminate, (void), (), 0, 0) \
  X(S, int, cacheNewCols, (ZRVCENVptr env, ZRVLPptr lp, int ccnt, const double *obj, const double *lb, const double *ub, const char *ctype, char **colname), (env, lp, ccnt, obj, lb, ub, ctype, colname), env, 0) \
  X(S, int, cacheNewNZsByNZ, (ZRVCENVptr env, ZRVLPptr lp, W##NZ nzcnt, const int *rowind, const int *colind, const double *val), (env, lp, nzcnt, rowind, colind, val), env, 0) \
  X(S, int, cacheNewRows, (ZRVCENVptr env, ZRVLPptr lp, int rcnt, const double *rhs, const char *sense, const double *rngval, char **rowname), (env, lp, rcnt, rhs, sense, rngval, rowname), env, 0) \
  X(V, int, cangetbase, (ZRVCENVptr env, ZRVCLPptr lp), (env, lp), env, 0) \
  X(S, int, chgqcname, (ZRVCENVptr env, ZRVLPptr lp, int cnt, const int *indices, char **names), (env, lp, cnt, indices, names), env, 0) \
  X(S, int, chgsetvar, (ZRVCENVptr env, ZRVLPptr lp, int setvar, int npvalues, const double *pvalues, int nrvalues, const double *rvalues), (env, lp, setvar, npvalues, pvalues, nrvalues, rvalues), env, 0) \
  X(S, int, chgsosname, (ZRVCENVptr env, ZRVLPptr lp, int cnt, const int *indices, char **names), (env, lp, cnt, indices, names), env, 0) \
  X(S, int, clpwritedev, (ZRVCENVptr env, ZRVCLPptr lp, const char *filename, ZRVIODEVICEptr device), (env, lp, filename, device), env, 0) \
  X(S, int, delgconstrs, (ZRVCENVptr env, ZRVLPptr lp, int kind, int begin, int end), (env, lp, kind, begin, end), env, 0) \
  X(S, int, dperwritedev, (ZRVCENVptr env, ZRVCLPptr lp, const char *filename, ZRVIODEVICEptr device, double epsilon), (env, lp, filename, device, epsilon), env, 0) \
  X(S, int, dualwritedev, (ZRVCENVptr env, ZRVCLPptr lp, const char *filename, ZRVIODEVICEptr device, double *objshift_p), (env, lp, filename, device, objshift_p), env, 0) \
  X(S, int, embwritedev, (ZRVCENVptr env, ZRVCLPptr lp, const char *filename, ZRVIODEVICEptr device), (env, lp, filename, device), env, 0) \
  X(S, int, encodedstrparam, (ZRVCENVptr env, int whichparam, int *encoded_p), (env, whichparam, encoded_p), env, 0) \
  X(S, int, feasopt, (ZRVCENVptr env, ZRVLPptr lp, const double *rhs, const double *rng, const double *lb, const double *ub, const double *qrhs), (env, lp, rhs, rng, lb, ub, qrhs), env, 0) \
  X(S, int, fltwritedev, (ZRVCENVptr env, ZRVCLPptr lp, const char *filename, ZRVIODEVICEptr device), (env, lp, filename, device), env, 0) \
  X(P, void *, getCache, (ZRVCENVptr env, ZRVCLPptr lp), (env, lp), lp, 0) \
  X(S, int, getindicator, (ZRVCENVptr env, ZRVCLPptr lp, int *indvar, int *complemented, int *nzcnt, double *rhs, char *sense, int *linind, double *linval, int space, int *surplus, int *indtype, int which), (env, lp, indvar, complemented, nzcnt, rhs, sense, linind, linval, space, surplus, indtype, which), env, 0) \
  X(S, int, getlazyconstraintname, (ZRVCENVptr env, ZRVCLPptr lp, char *buf, W##SZ bufspace, W##SZ *surplus, int which), (env, lp, buf, bufspace, surplus, which), env, 0) \
  X(V, int, getmaxthreads, (ZRVCENVptr env), (env), env, 0) \
  X(S, int, getnulbytes, (ZRVCENVptr env, int *nulbytes_p), (env, nulbytes_p), env, 0) \
  X(V, int, getnumgconstrs, (ZRVCENVptr env, ZRVCLPptr lp, int kind), (env, lp, kind), env, 0) \
  X(V, W##NZ, getnumrownz, (ZRVCENVptr env, ZRVCLPptr lp, const int *rowmark), (env, lp, rowmark), env, 0) \
  X(V, int, getorigcolind, (ZRVCENVptr env, ZRVCLPptr lp, int col), (env, lp, col), env, 0) \
  X(V, int, getorigrowind, (ZRVCENVptr env, ZRVCLPptr lp, int row), (env, lp, row), env, 0) \
  X(U, void, getrootticks, (void), (), 0, 0) \
  X(S, int, getsetvarvalues, (ZRVCENVptr env, ZRVCLPptr lp, int setvar, int nvalues, int *values, int *counts), (env, lp, setvar, nvalues, values, counts), env, 0) \
  X(U, void, getsolnpoolfilter, (void), (), 0, 0) \
  X(S, int, getusercutname, (ZRVCENVptr env, ZRVCLPptr lp, char *buf, W##SZ bufspace, W##SZ *surplus, int which), (env, lp, buf, bufspace, surplus, which), env, 0) \
  X(U, void, grabactivecuts, (void), (), 0, 0) \
  X(U, void, grabglobalinfo, (void), (), 0, 0) \
  X(U, void, grabnodes, (void), (), 0, 0) \
  X(S, int, hasvmconfig, (ZRVCENVptr env, int *hasvmconfig_p), (env, hasvmconfig_p), env, 0) \
  X(S, int, mbasewritedev, (ZRVCENVptr env, ZRVCLPptr lp, const char *filename, ZRVIODEVICEptr device), (env, lp, filename, device), env, 0) \
  X(S, int, NETbasewritedev, (ZRVCENVptr env, ZRVCNETptr net, const char *filename, ZRVIODEVICEptr device), (env, net, filename, device), env, 0) \
  X(S, int, NETwriteprobdev, (ZRVCENVptr env, ZRVCNETptr net, const char *filename, ZRVIODEVICEptr device, const char *filetype_str), (env, net, filename, device, filetype_str), env, 0) \
  X(P, double, objfromx, (ZRVCENVptr env, ZRVCLPptr lp, const double *x), (env, lp, x), lp, 0) \
  X(S, int, ordwritedev, (ZRVCENVptr env, ZRVCLPptr lp, const char *filename, ZRVIODEVICEptr device), (env, lp, filename, device), env, 0) \
  X(S, int, pperwritedev, (ZRVCENVptr env, ZRVCLPptr lp, const char *filename, ZRVIODEVICEptr device, double epsilon), (env, lp, filename, device, epsilon), env, 0) \
  X(S, int, preslvwritedev, (ZRVCENVptr env, ZRVCLPptr lp, const char *filename, ZRVIODEVICEptr device, double *objoff_p), (env, lp, filename, device, objoff_p), env, 0) \
  X(S, int, rangesa, (ZRVCENVptr env, ZRVCLPptr lp, int begin, int end, double *lblower, double *lbupper, double *ublower, double *ubupper), (env, lp, begin, end, lblower, lbupper, ublower, ubupper), env, 0) \
  X(S, int, readcopyannotations, (ZRVCENVptr env, ZRVLPptr lp, const char *filename, const char *content, ZRVINT64 length), (env, lp, filename, content, length), env, 0) \
  X(S, int, readcopyprob, (ZRVCENVptr env, ZRVLPptr lp, const char *filename, const void *buffer, ZRVINT64 size, const char *filetype), (env, lp, filename, buffer, size, filetype), env, 0) \
  X(S, int, setasyncterminate, (ZRVCENVptr env, volatile int *terminate_p), (env, terminate_p), env, 0) \
  X(S, int, setlogfilename, (ZRVCENVptr env, const char *filename_str), (env, filename_str), env, 0) \
  X(S, int, setobjoffset, (ZRVCENVptr env, ZRVLPptr lp, double objoffset), (env, lp, objoffset), env, 0) \
  X(S, int, setpyterminate, (ZRVCENVptr env, volatile int *terminate_p), (env, terminate_p), env, 0) \
  X(S, int, solwritedev, (ZRVCENVptr env, ZRVCLPptr lp, const char *filename, ZRVIODEVICEptr device), (env, lp, filename, device), env, 0) \
  X(S, int, solwritesolnpoolalldev, (ZRVCENVptr env, ZRVCLPptr lp, const char *filename, ZRVIODEVICEptr device), (env, lp, filename, device), env, 0) \
  X(S, int, solwritesolnpooldev, (ZRVCENVptr env, ZRVCLPptr lp, int soln, const char *filename, ZRVIODEVICEptr device), (env, lp, soln, filename, device), env, 0) \
  X(S, int, writemipstartsdev, (ZRVCENVptr env, ZRVCLPptr lp, const char *filename, ZRVIODEVICEptr device, int begin, int end), (env, lp, filename, device, begin, end), env, 0) \
  X(S, int, writeparam, (ZRVCENVptr env, const char *filename_str), (env, filename_str), env, 0) \
  X(S, int, writeparamdev, (ZRVCENVptr env, const char *filename_str, ZRVIODEVICEptr device), (env, filename_str, device), env, 0) \
  X(S, int, writeprobdev, (ZRVCENVptr env, ZRVCLPptr lp, const char *filename, ZRVIODEVICEptr device, const char *filetype_str), (env, lp, filename, device, filetype_str), env, 0) \

#define ZRV_ENTRIES_BARRIER(X, W) \
  X(S, int, baropt, (ZRVCENVptr env, ZRVLPptr lp), (env, lp), env, 0) \
  X(S, int, hybbaropt, (ZRVCENVptr env, ZRVLPptr lp, int method), (env, lp, method), env, 0) \

#define ZRV_ENTRIES_MAIN(X, W) \
  X(S, int, addcols, (ZRVCENVptr env, ZRVLPptr lp, int ccnt, W##NZ nzcnt, const double *obj, const W##NZ *cmatbeg, const int *cmatind, const double *cmatval, const double *lb, const double *ub, char **colname), (env, lp, ccnt, nzcnt, obj, cmatbeg, cmatind, cmatval, lb, ub, colname), env, 0) \
  X(S, int, addfpdest, (ZRVCENVptr env, ZRVCHANNELptr channel, FILE *fileptr), (env, channel, fileptr), env, 0) \
  X(S, int, addfuncdest, (ZRVCENVptr env, ZRVCHANNELptr channel, void *handle, void (*msgfunction)(void *handle, const char *msg)), (env, channel, handle, msgfunction), env, 0) \
  X(S, int, addpwl, (ZRVCENVptr env, ZRVLPptr lp, int vary, int varx, double preslope, double postslope, int nbreaks, const double *breakx, const double *breaky, const char *pwlname), (env, lp, vary, varx, preslope, postslope, nbreaks, breakx, breaky, pwlname), env, 0) \
  X(S, int, addrows, (ZRVCENVptr env, ZRVLPptr lp, int ccnt, int rcnt, W##NZ nzcnt, const double *rhs, const char *sense, const W##NZ *rmatbeg, const int *rmatind, const double *rmatval, char **colname, char **rowname), (env, lp, ccnt, rcnt, nzcnt, rhs, sense, rmatbeg, rmatind, rmatval, colname, rowname), env, 0) \
  X(S, int, basicpresolve, (ZRVCENVptr env, ZRVLPptr lp, double *redlb, double *redub, int *rstat), (env, lp, redlb, redub, rstat), env, 0) \
  X(S, int, binvacol, (ZRVCENVptr env, ZRVCLPptr lp, int j, double *x), (env, lp, j, x), env, 0) \
  X(S, int, binvarow, (ZRVCENVptr env, ZRVCLPptr lp, int i, double *z), (env, lp, i, z), env, 0) \
  X(S, int, binvcol, (ZRVCENVptr env, ZRVCLPptr lp, int j, double *x), (env, lp, j, x), env, 0) \
  X(S, int, binvrow, (ZRVCENVptr env, ZRVCLPptr lp, int i, double *y), (env, lp, i, y), env, 0) \
  X(S, int, boundsa, (ZRVCENVptr env, ZRVCLPptr lp, int begin, int end, double *lblower, double *lbupper, double *ublower, double *ubupper), (env, lp, begin, end, lblower, lbupper, ublower, ubupper), env, 0) \
  X(S, int, btran, (ZRVCENVptr env, ZRVCLPptr lp, double *y), (env, lp, y), env, 0) \
  X(S, int, checkdfeas, (ZRVCENVptr env, ZRVLPptr lp, int *infeas_p), (env, lp, infeas_p), env, 0) \
  X(S, int, checkpfeas, (ZRVCENVptr env, ZRVLPptr lp, int *infeas_p), (env, lp, infeas_p), env, 0) \
  X(S, int, checksoln, (ZRVCENVptr env, ZRVLPptr lp, int *lpstatus_p), (env, lp, lpstatus_p), env, 0) \
  X(S, int, chgbds, (ZRVCENVptr env, ZRVLPptr lp, int cnt, const int *indices, const char *lu, const double *bd), (env, lp, cnt, indices, lu, bd), env, 0) \
  X(S, int, chgcoef, (ZRVCENVptr env, ZRVLPptr lp, int i, int j, double newvalue), (env, lp, i, j, newvalue), env, 0) \
  X(S, int, chgcoeflist, (ZRVCENVptr env, ZRVLPptr lp, W##NZ numcoefs, const int *rowlist, const int *collist, const double *vallist), (env, lp, numcoefs, rowlist, collist, vallist), env, 0) \
  X(S, int, chgcolname, (ZRVCENVptr env, ZRVLPptr lp, int cnt, const int *indices, char **newname), (env, lp, cnt, indices, newname), env, 0) \
  X(S, int, chgname, (ZRVCENVptr env, ZRVLPptr lp, int key, int ij, const char *newname_str), (env, lp, key, ij, newname_str), env, 0) \
  X(S, int, chgobj, (ZRVCENVptr env, ZRVLPptr lp, int cnt, const int *indices, const double *values), (env, lp, cnt, indices, values), env, 0) \
  X(S, int, chgobjoffset, (ZRVCENVptr env, ZRVLPptr lp, double offset), (env, lp, offset), env, 0) \
  X(S, int, chgobjsen, (ZRVCENVptr env, ZRVLPptr lp, int maxormin), (env, lp, maxormin), env, 0) \
  X(S, int, chgprobname, (ZRVCENVptr env, ZRVLPptr lp, const char *probname), (env, lp, probname), env, 0) \
  X(S, int, chgprobtype, (ZRVCENVptr env, ZRVLPptr lp, int type), (env, lp, type), env, 0) \
  X(S, int, chgprobtypesolnpool, (ZRVCENVptr env, ZRVLPptr lp, int type, int soln), (env, lp, type, soln), env, 0) \
  X(S, int, chgrhs, (ZRVCENVptr env, ZRVLPptr lp, int cnt, const int *indices, const double *values), (env, lp, cnt, indices, values), env, 0) \
  X(S, int, chgrngval, (ZRVCENVptr env, ZRVLPptr lp, int cnt, const int *indices, const double *values), (env, lp, cnt, indices, values), env, 0) \
  X(S, int, chgrowname, (ZRVCENVptr env, ZRVLPptr lp, int cnt, const int *indices, char **newname), (env, lp, cnt, indices, newname), env, 0) \
  X(S, int, chgsense, (ZRVCENVptr env, ZRVLPptr lp, int cnt, const int *indices, const char *sense), (env, lp, cnt, indices, sense), env, 0) \
  X(S, int, cleanup, (ZRVCENVptr env, ZRVLPptr lp, double eps), (env, lp, eps), env, 0) \
  X(C, ZRVLPptr, cloneprob, (ZRVCENVptr env, ZRVCLPptr lp, int *status_p), (env, lp, status_p), env, status_p) \
  X(Z, int, closeZORVA, (ZRVENVptr *env_p), (env_p), (env_p ? *env_p : 0), env_p) \
  X(S, int, clpwrite, (ZRVCENVptr env, ZRVCLPptr lp, const char *filename_str), (env, lp, filename_str), env, 0) \
  X(S, int, completelp, (ZRVCENVptr env, ZRVLPptr lp), (env, lp), env, 0) \
  X(S, int, copybase, (ZRVCENVptr env, ZRVLPptr lp, const int *cstat, const int *rstat), (env, lp, cstat, rstat), env, 0) \
  X(S, int, copybasednorms, (ZRVCENVptr env, ZRVLPptr lp, const int *cstat, const int *rstat, const double *dnorm), (env, lp, cstat, rstat, dnorm), env, 0) \
  X(S, int, copydnorms, (ZRVCENVptr env, ZRVLPptr lp, const double *norm, const int *head, int len), (env, lp, norm, head, len), env, 0) \
  X(S, int, copylp, (ZRVCENVptr env, ZRVLPptr lp, int numcols, int numrows, int objsense, const double *objective, const double *rhs, const char *sense, const W##NZ *matbeg, const int *matcnt, const int *matind, const double *matval, const double *lb, const double *ub, const double *rngval), (env, lp, numcols, numrows, objsense, objective, rhs, sense, matbeg, matcnt, matind, matval, lb, ub, rngval), env, 0) \
  X(S, int, copylpwnames, (ZRVCENVptr env, ZRVLPptr lp, int numcols, int numrows, int objsense, const double *objective, const double *rhs, const char *sense, const W##NZ *matbeg, const int *matcnt, const int *matind, const double *matval, const double *lb, const double *ub, const double *rngval, char **colname, char **rowname), (env, lp, numcols, numrows, objsense, objective, rhs, sense, matbeg, matcnt, matind, matval, lb, ub, rngval, colname, rowname), env, 0) \
  X(S, int, copynettolp, (ZRVCENVptr env, ZRVLPptr lp, ZRVCNETptr net), (env, lp, net), env, 0) \
  X(S, int, copyobjname, (ZRVCENVptr env, ZRVLPptr lp, const char *objname_str), (env, lp, objname_str), env, 0) \
  X(S, int, copypartialbase, (ZRVCENVptr env, ZRVLPptr lp, int ccnt, const int *cindices, const int *cstat, int rcnt, const int *rindices, const int *rstat), (env, lp, ccnt, cindices, cstat, rcnt, rindices, rstat), env, 0) \
  X(S, int, copypnorms, (ZRVCENVptr env, ZRVLPptr lp, const double *cnorm, const double *rnorm, int len), (env, lp, cnorm, rnorm, len), env, 0) \
  X(S, int, copyprotected, (ZRVCENVptr env, ZRVLPptr lp, int cnt, const int *indices), (env, lp, cnt, indices), env, 0) \
  X(S, int, copystart, (ZRVCENVptr env, ZRVLPptr lp, const int *cstat, const int *rstat, const double *cprim, const double *rprim, const double *cdual, const double *rdual), (env, lp, cstat, rstat, cprim, rprim, cdual, rdual), env, 0) \
  X(C, ZRVLPptr, createprob, (ZRVCENVptr env, int *status_p, const char *probname_str), (env, status_p, probname_str), env, status_p) \
  X(S, int, crushform, (ZRVCENVptr env, ZRVCLPptr lp, int len, const int *ind, const double *val, int *plen_p, double *poffset_p, int *pind, double *pval), (env, lp, len, ind, val, plen_p, poffset_p, pind, pval), env, 0) \
  X(S, int, crushpi, (ZRVCENVptr env, ZRVCLPptr lp, const double *pi, double *prepi), (env, lp, pi, prepi), env, 0) \
  X(S, int, crushx, (ZRVCENVptr env, ZRVCLPptr lp, const double *x, double *prex), (env, lp, x, prex), env, 0) \
  X(S, int, delcols, (ZRVCENVptr env, ZRVLPptr lp, int begin, int end), (env, lp, begin, end), env, 0) \
  X(S, int, deldblannotation, (ZRVCENVptr env, ZRVLPptr lp, int idx), (env, lp, idx), env, 0) \
  X(S, int, deldblannotations, (ZRVCENVptr env, ZRVLPptr lp, int begin, int end), (env, lp, begin, end), env, 0) \
  X(S, int, delfpdest, (ZRVCENVptr env, ZRVCHANNELptr channel, FILE *fileptr), (env, channel, fileptr), env, 0) \
  X(S, int, delfuncdest, (ZRVCENVptr env, ZRVCHANNELptr channel, void *handle, void (*msgfunction)(void *handle, const char *msg)), (env, channel, handle, msgfunction), env, 0) \
  X(S, int, dellongannotation, (ZRVCENVptr env, ZRVLPptr lp, int idx), (env, lp, idx), env, 0) \
  X(S, int, dellongannotations, (ZRVCENVptr env, ZRVLPptr lp, int begin, int end), (env, lp, begin, end), env, 0) \
  X(S, int, delnames, (ZRVCENVptr env, ZRVLPptr lp), (env, lp), env, 0) \
  X(S, int, delpwl, (ZRVCENVptr env, ZRVLPptr lp, int begin, int end), (env, lp, begin, end), env, 0) \
  X(S, int, delrows, (ZRVCENVptr env, ZRVLPptr lp, int begin, int end), (env, lp, begin, end), env, 0) \
  X(S, int, delsetcols, (ZRVCENVptr env, ZRVLPptr lp, int *delstat), (env, lp, delstat), env, 0) \
  X(S, int, delsetpwl, (ZRVCENVptr env, ZRVLPptr lp, int *delstat), (env, lp, delstat), env, 0) \
  X(S, int, delsetrows, (ZRVCENVptr env, ZRVLPptr lp, int *delstat), (env, lp, delstat), env, 0) \
  X(S, int, disconnectchannel, (ZRVCENVptr env, ZRVCHANNELptr channel), (env, channel), env, 0) \
  X(S, int, djfrompi, (ZRVCENVptr env, ZRVCLPptr lp, const double *pi, double *dj), (env, lp, pi, dj), env, 0) \
  X(S, int, dperwrite, (ZRVCENVptr env, ZRVLPptr lp, const char *filename_str, double epsilon), (env, lp, filename_str, epsilon), env, 0) \
  X(S, int, dratio, (ZRVCENVptr env, ZRVLPptr lp, int *indices, int cnt, double *downratio, double *upratio, int *downenter, int *upenter, int *downstatus, int *upstatus), (env, lp, indices, cnt, downratio, upratio, downenter, upenter, downstatus, upstatus), env, 0) \
  X(S, int, dualfarkas, (ZRVCENVptr env, ZRVCLPptr lp, double *y, double *proof_p), (env, lp, y, proof_p), env, 0) \
  X(S, int, dualopt, (ZRVCENVptr env, ZRVLPptr lp), (env, lp), env, 0) \
  X(S, int, dualwrite, (ZRVCENVptr env, ZRVCLPptr lp, const char *filename_str, double *objshift_p), (env, lp, filename_str, objshift_p), env, 0) \
  X(S, int, embwrite, (ZRVCENVptr env, ZRVCLPptr lp, const char *filename_str), (env, lp, filename_str), env, 0) \
  X(S, int, feasopt, (ZRVCENVptr env, ZRVLPptr lp, const double *rhs, const double *rng, const double *lb, const double *ub), (env, lp, rhs, rng, lb, ub), env, 0) \
  X(S, int, feasoptext, (ZRVCENVptr env, ZRVLPptr lp, W##NZ grpcnt, W##NZ concnt, const double *grppref, const W##NZ *grpbeg, const int *grpind, const char *grptype), (env, lp, grpcnt, concnt, grppref, grpbeg, grpind, grptype), env, 0) \
  X(S, int, flushchannel, (ZRVCENVptr env, ZRVCHANNELptr channel), (env, channel), env, 0) \
  X(S, int, flushstdchannels, (ZRVCENVptr env), (env), env, 0) \
  X(S, int, freepresolve, (ZRVCENVptr env, ZRVLPptr lp), (env, lp), env, 0) \
  X(S, int, freeprob, (ZRVCENVptr env, ZRVLPptr *lp_p), (env, lp_p), env, 0) \
  X(S, int, ftran, (ZRVCENVptr env, ZRVCLPptr lp, double *x), (env, lp, x), env, 0) \
  X(S, int, getax, (ZRVCENVptr env, ZRVCLPptr lp, double *x, int begin, int end), (env, lp, x, begin, end), env, 0) \
  X(V, W##SZ, getbaritcnt, (ZRVCENVptr env, ZRVCLPptr lp), (env, lp), env, 0) \
  X(S, int, getbase, (ZRVCENVptr env, ZRVCLPptr lp, int *cstat, int *rstat), (env, lp, cstat, rstat), env, 0) \
  X(S, int, getbasednorms, (ZRVCENVptr env, ZRVCLPptr lp, int *cstat, int *rstat, double *dnorm), (env, lp, cstat, rstat, dnorm), env, 0) \
  X(S, int, getbhead, (ZRVCENVptr env, ZRVCLPptr lp, int *head, double *x), (env, lp, head, x), env, 0) \
  X(S, int, getcallbackinfo, (ZRVCENVptr env, void *cbdata, int wherefrom, int whichinfo, void *result_p), (env, cbdata, wherefrom, whichinfo, result_p), env, 0) \
  X(S, int, getchannels, (ZRVCENVptr env, ZRVCHANNELptr *results_p, ZRVCHANNELptr *warning_p, ZRVCHANNELptr *error_p, ZRVCHANNELptr *log_p), (env, results_p, warning_p, error_p, log_p), env, 0) \
  X(S, int, getchgparam, (ZRVCENVptr env, int *cnt_p, int *paramnum, int pspace, int *surplus_p), (env, cnt_p, paramnum, pspace, surplus_p), env, 0) \
  X(S, int, getcoef, (ZRVCENVptr env, ZRVCLPptr lp, int i, int j, double *coef_p), (env, lp, i, j, coef_p), env, 0) \
  X(S, int, getcolindex, (ZRVCENVptr env, ZRVCLPptr lp, const char *lname_str, int *index_p), (env, lp, lname_str, index_p), env, 0) \
  X(S, int, getcolinfeas, (ZRVCENVptr env, ZRVCLPptr lp, const double *x, double *infeasout, int begin, int end), (env, lp, x, infeasout, begin, end), env, 0) \
  X(S, int, getcolname, (ZRVCENVptr env, ZRVCLPptr lp, char **name, char *namestore, W##SZ storespace, W##SZ *surplus_p, int begin, int end), (env, lp, name, namestore, storespace, surplus_p, begin, end), env, 0) \
  X(S, int, getcols, (ZRVCENVptr env, ZRVCLPptr lp, W##NZ *nzcnt_p, W##NZ *cmatbeg, int *cmatind, double *cmatval, W##NZ cmatspace, W##NZ *surplus_p, int begin, int end), (env, lp, nzcnt_p, cmatbeg, cmatind, cmatval, cmatspace, surplus_p, begin, end), env, 0) \
  X(S, int, getconflict, (ZRVCENVptr env, ZRVCLPptr lp, int *confstat_p, int *rowind, int *rowbdstat, int *confnumrows_p, int *colind, int *colbdstat, int *confnumcols_p), (env, lp, confstat_p, rowind, rowbdstat, confnumrows_p, colind, colbdstat, confnumcols_p), env, 0) \
  X(S, int, getconflictext, (ZRVCENVptr env, ZRVCLPptr lp, int *grpstat, W##NZ beg, W##NZ end), (env, lp, grpstat, beg, end), env, 0) \
  X(V, W##SZ, getcrossdexchcnt, (ZRVCENVptr env, ZRVCLPptr lp), (env, lp), env, 0) \
  X(V, W##SZ, getcrossdpushcnt, (ZRVCENVptr env, ZRVCLPptr lp), (env, lp), env, 0) \
  X(V, W##SZ, getcrosspexchcnt, (ZRVCENVptr env, ZRVCLPptr lp), (env, lp), env, 0) \
  X(V, W##SZ, getcrossppushcnt, (ZRVCENVptr env, ZRVCLPptr lp), (env, lp), env, 0) \
  X(S, int, getdblannotationdefval, (ZRVCENVptr env, ZRVCLPptr lp, int idx, double *defval_p), (env, lp, idx, defval_p), env, 0) \
  X(S, int, getdblannotationindex, (ZRVCENVptr env, ZRVCLPptr lp, const char *annotationname_str, int *index_p), (env, lp, annotationname_str, index_p), env, 0) \
  X(S, int, getdblannotationname, (ZRVCENVptr env, ZRVCLPptr lp, int idx, char *buf_str, W##SZ bufspace, W##SZ *surplus_p), (env, lp, idx, buf_str, bufspace, surplus_p), env, 0) \
  X(S, int, getdblannotations, (ZRVCENVptr env, ZRVCLPptr lp, int idx, int objtype, double *annotation, int begin, int end), (env, lp, idx, objtype, annotation, begin, end), env, 0) \
  X(S, int, getdblparam, (ZRVCENVptr env, int whichparam, double *value_p), (env, whichparam, value_p), env, 0) \
  X(S, int, getdblquality, (ZRVCENVptr env, ZRVCLPptr lp, double *quality_p, int what), (env, lp, quality_p, what), env, 0) \
  X(S, int, getdettime, (ZRVCENVptr env, double *dettimestamp_p), (env, dettimestamp_p), env, 0) \
  X(S, int, getdj, (ZRVCENVptr env, ZRVCLPptr lp, double *dj, int begin, int end), (env, lp, dj, begin, end), env, 0) \
  X(S, int, getdnorms, (ZRVCENVptr env, ZRVCLPptr lp, double *norm, int *head, int *len_p), (env, lp, norm, head, len_p), env, 0) \
  X(V, int, getdsbcnt, (ZRVCENVptr env, ZRVCLPptr lp), (env, lp), env, 0) \
  X(E, const char *, geterrorstring, (ZRVCENVptr env, int errcode, char *buffer_str), (env, errcode, buffer_str), env, 0) \
  X(S, int, getgrad, (ZRVCENVptr env, ZRVCLPptr lp, int j, int *head, double *y), (env, lp, j, head, y), env, 0) \
  X(S, int, getijdiv, (ZRVCENVptr env, ZRVCLPptr lp, int *idiv_p, int *jdiv_p), (env, lp, idiv_p, jdiv_p), env, 0) \
  X(S, int, getijrow, (ZRVCENVptr env, ZRVCLPptr lp, int i, int j, int *row_p), (env, lp, i, j, row_p), env, 0) \
  X(S, int, getintparam, (ZRVCENVptr env, int whichparam, int *value_p), (env, whichparam, value_p), env, 0) \
  X(S, int, getintquality, (ZRVCENVptr env, ZRVCLPptr lp, int *quality_p, int what), (env, lp, quality_p, what), env, 0) \
  X(V, W##SZ, getitcnt, (ZRVCENVptr env, ZRVCLPptr lp), (env, lp), env, 0) \
  X(S, int, getlb, (ZRVCENVptr env, ZRVCLPptr lp, double *lb, int begin, int end), (env, lp, lb, begin, end), env, 0) \
  X(S, int, getlogfile, (ZRVCENVptr env, FILE **logfile_p), (env, logfile_p), env, 0) \
  X(S, int, getlongannotationdefval, (ZRVCENVptr env, ZRVCLPptr lp, int idx, ZRVINT64 *defval_p), (env, lp, idx, defval_p), env, 0) \
  X(S, int, getlongannotationindex, (ZRVCENVptr env, ZRVCLPptr lp, const char *annotationname_str, int *index_p), (env, lp, annotationname_str, index_p), env, 0) \
  X(S, int, getlongannotationname, (ZRVCENVptr env, ZRVCLPptr lp, int idx, char *buf_str, W##SZ bufspace, W##SZ *surplus_p), (env, lp, idx, buf_str, bufspace, surplus_p), env, 0) \
  X(S, int, getlongannotations, (ZRVCENVptr env, ZRVCLPptr lp, int idx, int objtype, ZRVINT64 *annotation, int begin, int end), (env, lp, idx, objtype, annotation, begin, end), env, 0) \
  X(S, int, getlongparam, (ZRVCENVptr env, int whichparam, ZRVINT64 *value_p), (env, whichparam, value_p), env, 0) \
  X(G, int, getlpcallbackfunc, (ZRVCENVptr env, int (**callback_p)(ZRVCENVptr env, void *cbdata, int wherefrom, void *cbhandle), void **cbhandle_p), (env, callback_p, cbhandle_p), env, (callback_p, cbhandle_p)) \
  X(V, int, getmethod, (ZRVCENVptr env, ZRVCLPptr lp), (env, lp), env, 0) \
  X(G, int, getnetcallbackfunc, (ZRVCENVptr env, int (**callback_p)(ZRVCENVptr env, void *cbdata, int wherefrom, void *cbhandle), void **cbhandle_p), (env, callback_p, cbhandle_p), env, (callback_p, cbhandle_p)) \
  X(V, int, getnumcols, (ZRVCENVptr env, ZRVCLPptr lp), (env, lp), env, 0) \
  X(S, int, getnumcores, (ZRVCENVptr env, int *numcores_p), (env, numcores_p), env, 0) \
  X(V, int, getnumdblannotations, (ZRVCENVptr env, ZRVCLPptr lp), (env, lp), env, 0) \
  X(V, int, getnumlongannotations, (ZRVCENVptr env, ZRVCLPptr lp), (env, lp), env, 0) \
  X(V, W##NZ, getnumnz, (ZRVCENVptr env, ZRVCLPptr lp), (env, lp), env, 0) \
  X(V, int, getnumpwl, (ZRVCENVptr env, ZRVCLPptr lp), (env, lp), env, 0) \
  X(V, int, getnumrows, (ZRVCENVptr env, ZRVCLPptr lp), (env, lp), env, 0) \
  X(S, int, getobj, (ZRVCENVptr env, ZRVCLPptr lp, double *obj, int begin, int end), (env, lp, obj, begin, end), env, 0) \
  X(S, int, getobjname, (ZRVCENVptr env, ZRVCLPptr lp, char *buf_str, W##SZ bufspace, W##SZ *surplus_p), (env, lp, buf_str, bufspace, surplus_p), env, 0) \
  X(S, int, getobjoffset, (ZRVCENVptr env, ZRVCLPptr lp, double *objoffset_p), (env, lp, objoffset_p), env, 0) \
  X(V, int, getobjsen, (ZRVCENVptr env, ZRVCLPptr lp), (env, lp), env, 0) \
  X(S, int, getobjval, (ZRVCENVptr env, ZRVCLPptr lp, double *objval_p), (env, lp, objval_p), env, 0) \
  X(S, int, getparamname, (ZRVCENVptr env, int whichparam, char *name_str), (env, whichparam, name_str), env, 0) \
  X(S, int, getparamnum, (ZRVCENVptr env, const char *name_str, int *whichparam_p), (env, name_str, whichparam_p), env, 0) \
  X(S, int, getparamtype, (ZRVCENVptr env, int whichparam, int *paramtype), (env, whichparam, paramtype), env, 0) \
  X(V, W##SZ, getphase1cnt, (ZRVCENVptr env, ZRVCLPptr lp), (env, lp), env, 0) \
  X(S, int, getpi, (ZRVCENVptr env, ZRVCLPptr lp, double *pi, int begin, int end), (env, lp, pi, begin, end), env, 0) \
  X(S, int, getpnorms, (ZRVCENVptr env, ZRVCLPptr lp, double *cnorm, double *rnorm, int *len_p), (env, lp, cnorm, rnorm, len_p), env, 0) \
  X(S, int, getprestat, (ZRVCENVptr env, ZRVCLPptr lp, int *prestat_p, int *pcstat, int *prstat, int *ocstat, int *orstat), (env, lp, prestat_p, pcstat, prstat, ocstat, orstat), env, 0) \
  X(S, int, getprobname, (ZRVCENVptr env, ZRVCLPptr lp, char *buf_str, W##SZ bufspace, W##SZ *surplus_p), (env, lp, buf_str, bufspace, surplus_p), env, 0) \
  X(V, int, getprobtype, (ZRVCENVptr env, ZRVCLPptr lp), (env, lp), env, 0) \
  X(S, int, getprotected, (ZRVCENVptr env, ZRVCLPptr lp, int *cnt_p, int *indices, int pspace, int *surplus_p), (env, lp, cnt_p, indices, pspace, surplus_p), env, 0) \
  X(V, int, getpsbcnt, (ZRVCENVptr env, ZRVCLPptr lp), (env, lp), env, 0) \
  X(S, int, getpwl, (ZRVCENVptr env, ZRVCLPptr lp, int pwlindex, int *vary_p, int *varx_p, double *preslope_p, double *postslope_p, int *nbreaks_p, double *breakx, double *breaky, int breakspace, int *surplus_p), (env, lp, pwlindex, vary_p, varx_p, preslope_p, postslope_p, nbreaks_p, breakx, breaky, breakspace, surplus_p), env, 0) \
  X(S, int, getpwlindex, (ZRVCENVptr env, ZRVCLPptr lp, const char *lname_str, int *index_p), (env, lp, lname_str, index_p), env, 0) \
  X(S, int, getpwlname, (ZRVCENVptr env, ZRVCLPptr lp, char *buf_str, W##SZ bufspace, W##SZ *surplus_p, int which), (env, lp, buf_str, bufspace, surplus_p, which), env, 0) \
  X(S, int, getray, (ZRVCENVptr env, ZRVCLPptr lp, double *z), (env, lp, z), env, 0) \
  X(S, int, getredlp, (ZRVCENVptr env, ZRVCLPptr lp, ZRVCLPptr *redlp_p), (env, lp, redlp_p), env, 0) \
  X(S, int, getrhs, (ZRVCENVptr env, ZRVCLPptr lp, double *rhs, int begin, int end), (env, lp, rhs, begin, end), env, 0) \
  X(S, int, getrngval, (ZRVCENVptr env, ZRVCLPptr lp, double *rngval, int begin, int end), (env, lp, rngval, begin, end), env, 0) \
  X(S, int, getrowindex, (ZRVCENVptr env, ZRVCLPptr lp, const char *lname_str, int *index_p), (env, lp, lname_str, index_p), env, 0) \
  X(S, int, getrowinfeas, (ZRVCENVptr env, ZRVCLPptr lp, const double *x, double *infeasout, int begin, int end), (env, lp, x, infeasout, begin, end), env, 0) \
  X(S, int, getrowname, (ZRVCENVptr env, ZRVCLPptr lp, char **name, char *namestore, W##SZ storespace, W##SZ *surplus_p, int begin, int end), (env, lp, name, namestore, storespace, surplus_p, begin, end), env, 0) \
  X(S, int, getrows, (ZRVCENVptr env, ZRVCLPptr lp, W##NZ *nzcnt_p, W##NZ *rmatbeg, int *rmatind, double *rmatval, W##NZ rmatspace, W##NZ *surplus_p, int begin, int end), (env, lp, nzcnt_p, rmatbeg, rmatind, rmatval, rmatspace, surplus_p, begin, end), env, 0) \
  X(S, int, getsense, (ZRVCENVptr env, ZRVCLPptr lp, char *sense, int begin, int end), (env, lp, sense, begin, end), env, 0) \
  X(V, W##SZ, getsiftitcnt, (ZRVCENVptr env, ZRVCLPptr lp), (env, lp), env, 0) \
  X(V, W##SZ, getsiftphase1cnt, (ZRVCENVptr env, ZRVCLPptr lp), (env, lp), env, 0) \
  X(S, int, getslack, (ZRVCENVptr env, ZRVCLPptr lp, double *slack, int begin, int end), (env, lp, slack, begin, end), env, 0) \
  X(S, int, getsolnpooldblquality, (ZRVCENVptr env, ZRVCLPptr lp, int soln, double *quality_p, int what), (env, lp, soln, quality_p, what), env, 0) \
  X(S, int, getsolnpoolintquality, (ZRVCENVptr env, ZRVCLPptr lp, int soln, int *quality_p, int what), (env, lp, soln, quality_p, what), env, 0) \
  X(V, int, getstat, (ZRVCENVptr env, ZRVCLPptr lp), (env, lp), env, 0) \
  X(V, char *, getstatstring, (ZRVCENVptr env, int statind, char *buffer_str), (env, statind, buffer_str), env, 0) \
  X(S, int, getstrparam, (ZRVCENVptr env, int whichparam, char *value_str), (env, whichparam, value_str), env, 0) \
  X(S, int, gettime, (ZRVCENVptr env, double *timestamp_p), (env, timestamp_p), env, 0) \
  X(G, int, gettuningcallbackfunc, (ZRVCENVptr env, int (**callback_p)(ZRVCENVptr env, void *cbdata, int wherefrom, void *cbhandle), void **cbhandle_p), (env, callback_p, cbhandle_p), env, (callback_p, cbhandle_p)) \
  X(S, int, getub, (ZRVCENVptr env, ZRVCLPptr lp, double *ub, int begin, int end), (env, lp, ub, begin, end), env, 0) \
  X(S, int, getweight, (ZRVCENVptr env, ZRVCLPptr lp, int rcnt, const W##NZ *rmatbeg, const int *rmatind, const double *rmatval, double *weight, int dpriind), (env, lp, rcnt, rmatbeg, rmatind, rmatval, weight, dpriind), env, 0) \
  X(S, int, getx, (ZRVCENVptr env, ZRVCLPptr lp, double *x, int begin, int end), (env, lp, x, begin, end), env, 0) \
  X(S, int, hybnetopt, (ZRVCENVptr env, ZRVLPptr lp, int method), (env, lp, method), env, 0) \
  X(S, int, infodblparam, (ZRVCENVptr env, int whichparam, double *defvalue_p, double *minvalue_p, double *maxvalue_p), (env, whichparam, defvalue_p, minvalue_p, maxvalue_p), env, 0) \
  X(S, int, infointparam, (ZRVCENVptr env, int whichparam, int *defvalue_p, int *minvalue_p, int *maxvalue_p), (env, whichparam, defvalue_p, minvalue_p, maxvalue_p), env, 0) \
  X(S, int, infolongparam, (ZRVCENVptr env, int whichparam, ZRVINT64 *defvalue_p, ZRVINT64 *minvalue_p, ZRVINT64 *maxvalue_p), (env, whichparam, defvalue_p, minvalue_p, maxvalue_p), env, 0) \
  X(S, int, infostrparam, (ZRVCENVptr env, int whichparam, char *defvalue_str), (env, whichparam, defvalue_str), env, 0) \
  X(P, int, killdnorms, (ZRVCENVptr env, ZRVLPptr lp), (env, lp), lp, 0) \
  X(P, int, killpnorms, (ZRVCENVptr env, ZRVLPptr lp), (env, lp), lp, 0) \
  X(S, int, lpopt, (ZRVCENVptr env, ZRVLPptr lp), (env, lp), env, 0) \
  X(S, int, lprewrite, (ZRVCENVptr env, ZRVCLPptr lp, const char *filename_str), (env, lp, filename_str), env, 0) \
  X(S, int, lpwrite, (ZRVCENVptr env, ZRVCLPptr lp, const char *filename_str), (env, lp, filename_str), env, 0) \
  X(S, int, mbasewrite, (ZRVCENVptr env, ZRVCLPptr lp, const char *filename_str), (env, lp, filename_str), env, 0) \
  X(S, int, mdleave, (ZRVCENVptr env, ZRVLPptr lp, const int *goodlist, int goodlen, double *downratio, double *upratio), (env, lp, goodlist, goodlen, downratio, upratio), env, 0) \
  X(S, int, mpsrewrite, (ZRVCENVptr env, ZRVCLPptr lp, const char *filename_str), (env, lp, filename_str), env, 0) \
  X(S, int, mpswrite, (ZRVCENVptr env, ZRVCLPptr lp, const char *filename_str), (env, lp, filename_str), env, 0) \
  X(M, int, msg, (ZRVCENVptr env, ZRVCHANNELptr channel, const char *format, va_list args), (env, channel, format, args), channel, 0) \
  X(H, int, msgstr, (ZRVCENVptr env, ZRVCHANNELptr channel, const char *msg_str), (env, channel, msg_str), channel, 0) \
  X(S, int, NETextract, (ZRVCENVptr env, ZRVNETptr net, ZRVCLPptr lp, int *colmap, int *rowmap), (env, net, lp, colmap, rowmap), env, 0) \
  X(S, int, newcols, (ZRVCENVptr env, ZRVLPptr lp, int ccnt, const double *obj, const double *lb, const double *ub, const char *xctype, char **colname), (env, lp, ccnt, obj, lb, ub, xctype, colname), env, 0) \
  X(S, int, newdblannotation, (ZRVCENVptr env, ZRVLPptr lp, const char *annotationname_str, double defval), (env, lp, annotationname_str, defval), env, 0) \
  X(S, int, newlongannotation, (ZRVCENVptr env, ZRVLPptr lp, const char *annotationname_str, ZRVINT64 defval), (env, lp, annotationname_str, defval), env, 0) \
  X(S, int, newrows, (ZRVCENVptr env, ZRVLPptr lp, int rcnt, const double *rhs, const char *sense, const double *rngval, char **rowname), (env, lp, rcnt, rhs, sense, rngval, rowname), env, 0) \
  X(S, int, objsa, (ZRVCENVptr env, ZRVCLPptr lp, int begin, int end, double *lower, double *upper), (env, lp, begin, end, lower, upper), env, 0) \
  X(S, int, pivot, (ZRVCENVptr env, ZRVLPptr lp, int jenter, int jleave, int leavestat), (env, lp, jenter, jleave, leavestat), env, 0) \
  X(S, int, pivotin, (ZRVCENVptr env, ZRVLPptr lp, const int *rlist, int rlen), (env, lp, rlist, rlen), env, 0) \
  X(S, int, pivotout, (ZRVCENVptr env, ZRVLPptr lp, const int *clist, int clen), (env, lp, clist, clen), env, 0) \
  X(S, int, pperwrite, (ZRVCENVptr env, ZRVLPptr lp, const char *filename_str, double epsilon), (env, lp, filename_str, epsilon), env, 0) \
  X(S, int, pratio, (ZRVCENVptr env, ZRVLPptr lp, int *indices, int cnt, double *downratio, double *upratio, int *downleave, int *upleave, int *downleavestatus, int *upleavestatus, int *downstatus, int *upstatus), (env, lp, indices, cnt, downratio, upratio, downleave, upleave, downleavestatus, upleavestatus, downstatus, upstatus), env, 0) \
  X(S, int, preaddrows, (ZRVCENVptr env, ZRVLPptr lp, int rcnt, W##NZ nzcnt, const double *rhs, const char *sense, const W##NZ *rmatbeg, const int *rmatind, const double *rmatval, char **rowname), (env, lp, rcnt, nzcnt, rhs, sense, rmatbeg, rmatind, rmatval, rowname), env, 0) \
  X(S, int, prechgobj, (ZRVCENVptr env, ZRVLPptr lp, int cnt, const int *indices, const double *values), (env, lp, cnt, indices, values), env, 0) \
  X(S, int, preslvwrite, (ZRVCENVptr env, ZRVLPptr lp, const char *filename_str, double *objoff_p), (env, lp, filename_str, objoff_p), env, 0) \
  X(S, int, presolve, (ZRVCENVptr env, ZRVLPptr lp, int method), (env, lp, method), env, 0) \
  X(S, int, primopt, (ZRVCENVptr env, ZRVLPptr lp), (env, lp), env, 0) \
  X(S, int, qpdjfrompi, (ZRVCENVptr env, ZRVCLPptr lp, const double *pi, const double *x, double *dj), (env, lp, pi, x, dj), env, 0) \
  X(S, int, qpuncrushpi, (ZRVCENVptr env, ZRVCLPptr lp, double *pi, const double *prepi, const double *x), (env, lp, pi, prepi, x), env, 0) \
  X(S, int, readcopyannotations, (ZRVCENVptr env, ZRVLPptr lp, const char *filename), (env, lp, filename), env, 0) \
  X(S, int, readcopybase, (ZRVCENVptr env, ZRVLPptr lp, const char *filename_str), (env, lp, filename_str), env, 0) \
  X(S, int, readcopyparam, (ZRVCENVptr env, const char *filename_str), (env, filename_str), env, 0) \
  X(S, int, readcopyprob, (ZRVCENVptr env, ZRVLPptr lp, const char *filename_str, const char *filetype_str), (env, lp, filename_str, filetype_str), env, 0) \
  X(S, int, readcopysol, (ZRVCENVptr env, ZRVLPptr lp, const char *filename_str), (env, lp, filename_str), env, 0) \
  X(S, int, refineconflict, (ZRVCENVptr env, ZRVLPptr lp, int *confnumrows_p, int *confnumcols_p), (env, lp, confnumrows_p, confnumcols_p), env, 0) \
  X(S, int, refineconflictext, (ZRVCENVptr env, ZRVLPptr lp, W##NZ grpcnt, W##NZ concnt, const double *grppref, const W##NZ *grpbeg, const int *grpind, const char *grptype), (env, lp, grpcnt, concnt, grppref, grpbeg, grpind, grptype), env, 0) \
  X(S, int, rhssa, (ZRVCENVptr env, ZRVCLPptr lp, int begin, int end, double *lower, double *upper), (env, lp, begin, end, lower, upper), env, 0) \
  X(U, void, robustopt, (void), (), 0, 0) \
  X(S, int, savwrite, (ZRVCENVptr env, ZRVCLPptr lp, const char *filename_str), (env, lp, filename_str), env, 0) \
  X(S, int, setdblannotations, (ZRVCENVptr env, ZRVLPptr lp, int idx, int objtype, int cnt, const int *indices, const double *values), (env, lp, idx, objtype, cnt, indices, values), env, 0) \
  X(S, int, setdblparam, (ZRVCENVptr env, int whichparam, double newvalue), (env, whichparam, newvalue), env, 0) \
  X(S, int, setdefaults, (ZRVCENVptr env), (env), env, 0) \
  X(S, int, setintparam, (ZRVCENVptr env, int whichparam, int newvalue), (env, whichparam, newvalue), env, 0) \
  X(S, int, setlogfile, (ZRVCENVptr env, FILE *logfile), (env, logfile), env, 0) \
  X(S, int, setlongannotations, (ZRVCENVptr env, ZRVLPptr lp, int idx, int objtype, int cnt, const int *indices, const ZRVINT64 *values), (env, lp, idx, objtype, cnt, indices, values), env, 0) \
  X(S, int, setlongparam, (ZRVCENVptr env, int whichparam, ZRVINT64 newvalue), (env, whichparam, newvalue), env, 0) \
  X(S, int, setlpcallbackfunc, (ZRVCENVptr env, int (*callback)(ZRVCENVptr env, void *cbdata, int wherefrom, void *cbhandle), void *cbhandle), (env, callback, cbhandle), env, 0) \
  X(S, int, setnetcallbackfunc, (ZRVCENVptr env, int (*callback)(ZRVCENVptr env, void *cbdata, int wherefrom, void *cbhandle), void *cbhandle), (env, callback, cbhandle), env, 0) \
  X(S, int, setphase2, (ZRVCENVptr env, ZRVLPptr lp), (env, lp), env, 0) \
  X(S, int, setprofcallbackfunc, (ZRVCENVptr env, int (*callback)(ZRVCENVptr env, int wherefrom, void *cbhandle), void *cbhandle), (env, callback, cbhandle), env, 0) \
  X(S, int, setstrparam, (ZRVCENVptr env, int whichparam, const char *newvalue_str), (env, whichparam, newvalue_str), env, 0) \
  X(S, int, setterminate, (ZRVCENVptr env, volatile int *terminate_p), (env, terminate_p), env, 0) \
  X(S, int, settuningcallbackfunc, (ZRVCENVptr env, int (*callback)(ZRVCENVptr env, void *cbdata, int wherefrom, void *cbhandle), void *cbhandle), (env, callback, cbhandle), env, 0) \
  X(S, int, siftopt, (ZRVCENVptr env, ZRVLPptr lp), (env, lp), env, 0) \
  X(S, int, slackfromx, (ZRVCENVptr env, ZRVCLPptr lp, const double *x, double *slack), (env, lp, x, slack), env, 0) \
  X(S, int, solninfo, (ZRVCENVptr env, ZRVCLPptr lp, int *solnmethod_p, int *solntype_p, int *pfeasind_p, int *dfeasind_p), (env, lp, solnmethod_p, solntype_p, pfeasind_p, dfeasind_p), env, 0) \
  X(S, int, solution, (ZRVCENVptr env, ZRVCLPptr lp, int *lpstat_p, double *objval_p, double *x, double *pi, double *slack, double *dj), (env, lp, lpstat_p, objval_p, x, pi, slack, dj), env, 0) \
  X(S, int, solwrite, (ZRVCENVptr env, ZRVCLPptr lp, const char *filename_str), (env, lp, filename_str), env, 0) \
  X(S, int, solwritesolnpool, (ZRVCENVptr env, ZRVCLPptr lp, int soln, const char *filename_str), (env, lp, soln, filename_str), env, 0) \
  X(S, int, solwritesolnpoolall, (ZRVCENVptr env, ZRVCLPptr lp, const char *filename_str), (env, lp, filename_str), env, 0) \
  X(S, int, strongbranch, (ZRVCENVptr env, ZRVLPptr lp, const int *indices, int cnt, double *downobj, double *upobj, int itlim), (env, lp, indices, cnt, downobj, upobj, itlim), env, 0) \
  X(S, int, tightenbds, (ZRVCENVptr env, ZRVLPptr lp, int cnt, const int *indices, const char *lu, const double *bd), (env, lp, cnt, indices, lu, bd), env, 0) \
  X(S, int, tuneparam, (ZRVCENVptr env, ZRVLPptr lp, int intcnt, const int *intnum, const int *intval, int dblcnt, const int *dblnum, const double *dblval, int strcnt, const int *strnum, char **strval, int *tunestat_p), (env, lp, intcnt, intnum, intval, dblcnt, dblnum, dblval, strcnt, strnum, strval, tunestat_p), env, 0) \
  X(S, int, tuneparamprobset, (ZRVCENVptr env, int filecnt, char **filename, char **filetype, int intcnt, const int *intnum, const int *intval, int dblcnt, const int *dblnum, const double *dblval, int strcnt, const int *strnum, char **strval, int *tunestat_p), (env, filecnt, filename, filetype, intcnt, intnum, intval, dblcnt, dblnum, dblval, strcnt, strnum, strval, tunestat_p), env, 0) \
  X(S, int, uncrushform, (ZRVCENVptr env, ZRVCLPptr lp, int plen, const int *pind, const double *pval, int *len_p, double *offset_p, int *ind, double *val), (env, lp, plen, pind, pval, len_p, offset_p, ind, val), env, 0) \
  X(S, int, uncrushpi, (ZRVCENVptr env, ZRVCLPptr lp, double *pi, const double *prepi), (env, lp, pi, prepi), env, 0) \
  X(S, int, uncrushx, (ZRVCENVptr env, ZRVCLPptr lp, double *x, const double *prex), (env, lp, x, prex), env, 0) \
  X(S, int, unscaleprob, (ZRVCENVptr env, ZRVLPptr lp), (env, lp), env, 0) \
  X(V, const char *, version, (ZRVCENVptr env), (env), env, 0) \
  X(S, int, versionnumber, (ZRVCENVptr env, int *version_p), (env, version_p), env, 0) \
  X(S, int, writeannotations, (ZRVCENVptr env, ZRVCLPptr lp, const char *filename), (env, lp, filename), env, 0) \
  X(S, int, writebendersannotation, (ZRVCENVptr env, ZRVCLPptr lp, const char *filename), (env, lp, filename), env, 0) \
  X(S, int, writeparam, (ZRVCENVptr env, const char *filename_str), (env, filename_str), env, 0) \
  X(S, int, writeprob, (ZRVCENVptr env, ZRVCLPptr lp, const char *filename_str, const char *filetype_str), (env, lp, filename_str, filetype_str), env, 0) \

#define ZRV_ENTRIES_HANDLES(X, W) \
  X(U, void, asynckill, (void), (), 0, 0) \
  X(U, void, asynctest, (void), (), 0, 0) \
  X(S, int, loadLPhandle, (ZRVCENVptr env, void *transfer, ZRVLPptr *lp_p), (env, transfer, lp_p), env, 0) \
  X(S, int, loadNEThandle, (ZRVCENVptr env, void *transfer, ZRVNETptr *net_p), (env, transfer, net_p), env, 0) \
  X(S, int, storeLPhandle, (ZRVCENVptr env, void *transfer, ZRVCLPptr lp), (env, transfer, lp), env, 0) \
  X(S, int, storeNEThandle, (ZRVCENVptr env, void *transfer, ZRVCNETptr net), (env, transfer, net), env, 0) \

#define ZRV_ENTRIES_INDICATOR(X, W) \
  X(S, int, addindconstr, (ZRVCENVptr env, ZRVLPptr lp, int indvar, int complemented, int nzcnt, double rhs, int sense, const int *linind, const double *linval, const char *indname_str), (env, lp, indvar, complemented, nzcnt, rhs, sense, linind, linval, indname_str), env, 0) \

#define ZRV_ENTRIES_MIP(X, W) \
  X(S, int, addlazyconstraints, (ZRVCENVptr env, ZRVLPptr lp, int rcnt, W##NZ nzcnt, const double *rhs, const char *sense, const W##NZ *rmatbeg, const int *rmatind, const double *rmatval, char **rowname), (env, lp, rcnt, nzcnt, rhs, sense, rmatbeg, rmatind, rmatval, rowname), env, 0) \
  X(S, int, addmipstarts, (ZRVCENVptr env, ZRVLPptr lp, int mcnt, W##NZ nzcnt, const W##NZ *beg, const int *varindices, const double *values, const int *effortlevel, char **mipstartname), (env, lp, mcnt, nzcnt, beg, varindices, values, effortlevel, mipstartname), env, 0) \
  X(S, int, addsolnpooldivfilter, (ZRVCENVptr env, ZRVLPptr lp, double lower_bound, double upper_bound, int nzcnt, const int *ind, const double *weight, const double *refval, const char *lname_str), (env, lp, lower_bound, upper_bound, nzcnt, ind, weight, refval, lname_str), env, 0) \
  X(S, int, addsolnpoolrngfilter, (ZRVCENVptr env, ZRVLPptr lp, double lb, double ub, int nzcnt, const int *ind, const double *val, const char *lname_str), (env, lp, lb, ub, nzcnt, ind, val, lname_str), env, 0) \
  X(S, int, addsos, (ZRVCENVptr env, ZRVLPptr lp, int numsos, W##NZ numsosnz, const char *sostype, const W##NZ *sosbeg, const int *sosind, const double *soswt, char **sosname), (env, lp, numsos, numsosnz, sostype, sosbeg, sosind, soswt, sosname), env, 0) \
  X(S, int, addusercuts, (ZRVCENVptr env, ZRVLPptr lp, int rcnt, W##NZ nzcnt, const double *rhs, const char *sense, const W##NZ *rmatbeg, const int *rmatind, const double *rmatval, char **rowname), (env, lp, rcnt, nzcnt, rhs, sense, rmatbeg, rmatind, rmatval, rowname), env, 0) \
  X(S, int, bendersopt, (ZRVCENVptr env, ZRVLPptr lp), (env, lp), env, 0) \
  X(S, int, branchcallbackbranchasZORVA, (ZRVCENVptr env, void *cbdata, int wherefrom, int num, void *userhandle, W##SZ *seqnum_p), (env, cbdata, wherefrom, num, userhandle, seqnum_p), env, 0) \
  X(S, int, branchcallbackbranchbds, (ZRVCENVptr env, void *cbdata, int wherefrom, int cnt, const int *indices, const char *lu, const double *bd, double nodeest, void *userhandle, W##SZ *seqnum_p), (env, cbdata, wherefrom, cnt, indices, lu, bd, nodeest, userhandle, seqnum_p), env, 0) \
  X(S, int, branchcallbackbranchconstraints, (ZRVCENVptr env, void *cbdata, int wherefrom, int rcnt, W##NZ nzcnt, const double *rhs, const char *sense, const W##NZ *rmatbeg, const int *rmatind, const double *rmatval, double nodeest, void *userhandle, W##SZ *seqnum_p), (env, cbdata, wherefrom, rcnt, nzcnt, rhs, sense, rmatbeg, rmatind, rmatval, nodeest, userhandle, seqnum_p), env, 0) \
  X(S, int, branchcallbackbranchgeneral, (ZRVCENVptr env, void *cbdata, int wherefrom, int varcnt, const int *varind, const char *varlu, const double *varbd, int rcnt, W##NZ nzcnt, const double *rhs, const char *sense, const W##NZ *rmatbeg, const int *rmatind, const double *rmatval, double nodeest, void *userhandle, W##SZ *seqnum_p), (env, cbdata, wherefrom, varcnt, varind, varlu, varbd, rcnt, nzcnt, rhs, sense, rmatbeg, rmatind, rmatval, nodeest, userhandle, seqnum_p), env, 0) \
  X(U, void, callbacksetnodeuserhandle, (void), (), 0, 0) \
  X(U, void, callbacksetuserhandle, (void), (), 0, 0) \
  X(S, int, chgctype, (ZRVCENVptr env, ZRVLPptr lp, int cnt, const int *indices, const char *xctype), (env, lp, cnt, indices, xctype), env, 0) \
  X(S, int, chgmipstarts, (ZRVCENVptr env, ZRVLPptr lp, int mcnt, const int *mipstartindices, W##NZ nzcnt, const W##NZ *beg, const int *varindices, const double *values, const int *effortlevel), (env, lp, mcnt, mipstartindices, nzcnt, beg, varindices, values, effortlevel), env, 0) \
  X(S, int, copyctype, (ZRVCENVptr env, ZRVLPptr lp, const char *xctype), (env, lp, xctype), env, 0) \
  X(S, int, copyorder, (ZRVCENVptr env, ZRVLPptr lp, int cnt, const int *indices, const int *priority, const int *direction), (env, lp, cnt, indices, priority, direction), env, 0) \
  X(S, int, copysos, (ZRVCENVptr env, ZRVLPptr lp, int numsos, W##NZ numsosnz, const char *sostype, const W##NZ *sosbeg, const int *sosind, const double *soswt, char **sosname), (env, lp, numsos, numsosnz, sostype, sosbeg, sosind, soswt, sosname), env, 0) \
  X(S, int, cutcallbackadd, (ZRVCENVptr env, void *cbdata, int wherefrom, int nzcnt, double rhs, int sense, const int *cutind, const double *cutval, int purgeable), (env, cbdata, wherefrom, nzcnt, rhs, sense, cutind, cutval, purgeable), env, 0) \
  X(S, int, cutcallbackaddlocal, (ZRVCENVptr env, void *cbdata, int wherefrom, int nzcnt, double rhs, int sense, const int *cutind, const double *cutval), (env, cbdata, wherefrom, nzcnt, rhs, sense, cutind, cutval), env, 0) \
  X(S, int, delindconstrs, (ZRVCENVptr env, ZRVLPptr lp, int begin, int end), (env, lp, begin, end), env, 0) \
  X(S, int, delmipstarts, (ZRVCENVptr env, ZRVLPptr lp, int begin, int end), (env, lp, begin, end), env, 0) \
  X(S, int, delsetmipstarts, (ZRVCENVptr env, ZRVLPptr lp, int *delstat), (env, lp, delstat), env, 0) \
  X(S, int, delsetsolnpoolfilters, (ZRVCENVptr env, ZRVLPptr lp, int *delstat), (env, lp, delstat), env, 0) \
  X(S, int, delsetsolnpoolsolns, (ZRVCENVptr env, ZRVLPptr lp, int *delstat), (env, lp, delstat), env, 0) \
  X(S, int, delsetsos, (ZRVCENVptr env, ZRVLPptr lp, int *delset), (env, lp, delset), env, 0) \
  X(S, int, delsolnpoolfilters, (ZRVCENVptr env, ZRVLPptr lp, int begin, int end), (env, lp, begin, end), env, 0) \
  X(S, int, delsolnpoolsolns, (ZRVCENVptr env, ZRVLPptr lp, int begin, int end), (env, lp, begin, end), env, 0) \
  X(S, int, delsos, (ZRVCENVptr env, ZRVLPptr lp, int begin, int end), (env, lp, begin, end), env, 0) \
  X(S, int, fltwrite, (ZRVCENVptr env, ZRVCLPptr lp, const char *filename_str), (env, lp, filename_str), env, 0) \
  X(S, int, freelazyconstraints, (ZRVCENVptr env, ZRVLPptr lp), (env, lp), env, 0) \
  X(S, int, freeusercuts, (ZRVCENVptr env, ZRVLPptr lp), (env, lp), env, 0) \
  X(S, int, getbestobjval, (ZRVCENVptr env, ZRVCLPptr lp, double *objval_p), (env, lp, objval_p), env, 0) \
  X(U, void, getbranchcallbackfunc, (void), (), 0, 0) \
  X(U, void, getbranchnosolncallbackfunc, (void), (), 0, 0) \
  X(S, int, getcallbackbranchconstraints, (ZRVCENVptr env, void *cbdata, int wherefrom, int which, int *cuts_p, W##NZ *nzcnt_p, double *rhs, char *sense, W##NZ *rmatbeg, int *rmatind, double *rmatval, W##NZ rmatsz, W##NZ *surplus_p), (env, cbdata, wherefrom, which, cuts_p, nzcnt_p, rhs, sense, rmatbeg, rmatind, rmatval, rmatsz, surplus_p), env, 0) \
  X(S, int, getcallbackctype, (ZRVCENVptr env, void *cbdata, int wherefrom, char *xctype, int begin, int end), (env, cbdata, wherefrom, xctype, begin, end), env, 0) \
  X(S, int, getcallbackgloballb, (ZRVCENVptr env, void *cbdata, int wherefrom, double *lb, int begin, int end), (env, cbdata, wherefrom, lb, begin, end), env, 0) \
  X(S, int, getcallbackglobalub, (ZRVCENVptr env, void *cbdata, int wherefrom, double *ub, int begin, int end), (env, cbdata, wherefrom, ub, begin, end), env, 0) \
  X(S, int, getcallbackincumbent, (ZRVCENVptr env, void *cbdata, int wherefrom, double *x, int begin, int end), (env, cbdata, wherefrom, x, begin, end), env, 0) \
  X(S, int, getcallbackindicatorinfo, (ZRVCENVptr env, void *cbdata, int wherefrom, int iindex, int whichinfo, void *result_p), (env, cbdata, wherefrom, iindex, whichinfo, result_p), env, 0) \
  X(S, int, getcallbacklp, (ZRVCENVptr env, void *cbdata, int wherefrom, ZRVCLPptr *lp_p), (env, cbdata, wherefrom, lp_p), env, 0) \
  X(S, int, getcallbacknodeinfo, (ZRVCENVptr env, void *cbdata, int wherefrom, W##SZ nodeindex, int whichinfo, void *result_p), (env, cbdata, wherefrom, nodeindex, whichinfo, result_p), env, 0) \
  X(S, int, getcallbacknodeintfeas, (ZRVCENVptr env, void *cbdata, int wherefrom, int *feas, int begin, int end), (env, cbdata, wherefrom, feas, begin, end), env, 0) \
  X(S, int, getcallbacknodelb, (ZRVCENVptr env, void *cbdata, int wherefrom, double *lb, int begin, int end), (env, cbdata, wherefrom, lb, begin, end), env, 0) \
  X(S, int, getcallbacknodelp, (ZRVCENVptr env, void *cbdata, int wherefrom, ZRVLPptr *nodelp_p), (env, cbdata, wherefrom, nodelp_p), env, 0) \
  X(S, int, getcallbacknodeobjval, (ZRVCENVptr env, void *cbdata, int wherefrom, double *objval_p), (env, cbdata, wherefrom, objval_p), env, 0) \
  X(S, int, getcallbacknodestat, (ZRVCENVptr env, void *cbdata, int wherefrom, int *nodestat_p), (env, cbdata, wherefrom, nodestat_p), env, 0) \
  X(S, int, getcallbacknodeub, (ZRVCENVptr env, void *cbdata, int wherefrom, double *ub, int begin, int end), (env, cbdata, wherefrom, ub, begin, end), env, 0) \
  X(S, int, getcallbacknodex, (ZRVCENVptr env, void *cbdata, int wherefrom, double *x, int begin, int end), (env, cbdata, wherefrom, x, begin, end), env, 0) \
  X(S, int, getcallbackorder, (ZRVCENVptr env, void *cbdata, int wherefrom, int *priority, int *direction, int begin, int end), (env, cbdata, wherefrom, priority, direction, begin, end), env, 0) \
  X(S, int, getcallbackpseudocosts, (ZRVCENVptr env, void *cbdata, int wherefrom, double *uppc, double *downpc, int begin, int end), (env, cbdata, wherefrom, uppc, downpc, begin, end), env, 0) \
  X(S, int, getcallbackseqinfo, (ZRVCENVptr env, void *cbdata, int wherefrom, W##SZ seqid, int whichinfo, void *result_p), (env, cbdata, wherefrom, seqid, whichinfo, result_p), env, 0) \
  X(S, int, getcallbacksosinfo, (ZRVCENVptr env, void *cbdata, int wherefrom, int sosindex, int member, int whichinfo, void *result_p), (env, cbdata, wherefrom, sosindex, member, whichinfo, result_p), env, 0) \
  X(S, int, getctype, (ZRVCENVptr env, ZRVCLPptr lp, char *xctype, int begin, int end), (env, lp, xctype, begin, end), env, 0) \
  X(S, int, getcutoff, (ZRVCENVptr env, ZRVCLPptr lp, double *cutoff_p), (env, lp, cutoff_p), env, 0) \
  X(U, void, getdeletenodecallbackfunc, (void), (), 0, 0) \
  X(U, void, getheuristiccallbackfunc, (void), (), 0, 0) \
  X(U, void, getincumbentcallbackfunc, (void), (), 0, 0) \
  X(S, int, getindconstr, (ZRVCENVptr env, ZRVCLPptr lp, int *indvar_p, int *complemented_p, int *nzcnt_p, double *rhs_p, char *sense_p, int *linind, double *linval, int space, int *surplus_p, int which), (env, lp, indvar_p, complemented_p, nzcnt_p, rhs_p, sense_p, linind, linval, space, surplus_p, which), env, 0) \
  X(S, int, getindconstrindex, (ZRVCENVptr env, ZRVCLPptr lp, const char *lname_str, int *index_p), (env, lp, lname_str, index_p), env, 0) \
  X(S, int, getindconstrinfeas, (ZRVCENVptr env, ZRVCLPptr lp, const double *x, double *infeasout, int begin, int end), (env, lp, x, infeasout, begin, end), env, 0) \
  X(S, int, getindconstrname, (ZRVCENVptr env, ZRVCLPptr lp, char *buf_str, W##SZ bufspace, W##SZ *surplus_p, int which), (env, lp, buf_str, bufspace, surplus_p, which), env, 0) \
  X(S, int, getindconstrslack, (ZRVCENVptr env, ZRVCLPptr lp, double *indslack, int begin, int end), (env, lp, indslack, begin, end), env, 0) \
  X(G, int, getinfocallbackfunc, (ZRVCENVptr env, int (**callback_p)(ZRVCENVptr env, void *cbdata, int wherefrom, void *cbhandle), void **cbhandle_p), (env, callback_p, cbhandle_p), env, (callback_p, cbhandle_p)) \
  X(U, void, getlazyconstraintcallbackfunc, (void), (), 0, 0) \
  X(G, int, getmipcallbackfunc, (ZRVCENVptr env, int (**callback_p)(ZRVCENVptr env, void *cbdata, int wherefrom, void *cbhandle), void **cbhandle_p), (env, callback_p, cbhandle_p), env, (callback_p, cbhandle_p)) \
  X(V, W##SZ, getmipitcnt, (ZRVCENVptr env, ZRVCLPptr lp), (env, lp), env, 0) \
  X(S, int, getmiprelgap, (ZRVCENVptr env, ZRVCLPptr lp, double *gap_p), (env, lp, gap_p), env, 0) \
  X(S, int, getmipstartindex, (ZRVCENVptr env, ZRVCLPptr lp, const char *lname_str, int *index_p), (env, lp, lname_str, index_p), env, 0) \
  X(S, int, getmipstartname, (ZRVCENVptr env, ZRVCLPptr lp, char **name, char *store, W##SZ storesz, W##SZ *surplus_p, int begin, int end), (env, lp, name, store, storesz, surplus_p, begin, end), env, 0) \
  X(S, int, getmipstarts, (ZRVCENVptr env, ZRVCLPptr lp, W##NZ *nzcnt_p, W##NZ *beg, int *varindices, double *values, int *effortlevel, W##NZ startspace, W##NZ *surplus_p, int begin, int end), (env, lp, nzcnt_p, beg, varindices, values, effortlevel, startspace, surplus_p, begin, end), env, 0) \
  X(U, void, getnodecallbackfunc, (void), (), 0, 0) \
  X(V, W##SZ, getnodecnt, (ZRVCENVptr env, ZRVCLPptr lp), (env, lp), env, 0) \
  X(V, W##SZ, getnodeint, (ZRVCENVptr env, ZRVCLPptr lp), (env, lp), env, 0) \
  X(V, W##SZ, getnodeleftcnt, (ZRVCENVptr env, ZRVCLPptr lp), (env, lp), env, 0) \
  X(V, int, getnumbin, (ZRVCENVptr env, ZRVCLPptr lp), (env, lp), env, 0) \
  X(S, int, getnumcuts, (ZRVCENVptr env, ZRVCLPptr lp, int cuttype, int *num_p), (env, lp, cuttype, num_p), env, 0) \
  X(V, int, getnumindconstrs, (ZRVCENVptr env, ZRVCLPptr lp), (env, lp), env, 0) \
  X(V, int, getnumint, (ZRVCENVptr env, ZRVCLPptr lp), (env, lp), env, 0) \
  X(V, int, getnumlazyconstraints, (ZRVCENVptr env, ZRVCLPptr lp), (env, lp), env, 0) \
  X(V, int, getnummipstarts, (ZRVCENVptr env, ZRVCLPptr lp), (env, lp), env, 0) \
  X(V, int, getnumsemicont, (ZRVCENVptr env, ZRVCLPptr lp), (env, lp), env, 0) \
  X(V, int, getnumsemiint, (ZRVCENVptr env, ZRVCLPptr lp), (env, lp), env, 0) \
  X(V, int, getnumsos, (ZRVCENVptr env, ZRVCLPptr lp), (env, lp), env, 0) \
  X(V, int, getnumusercuts, (ZRVCENVptr env, ZRVCLPptr lp), (env, lp), env, 0) \
  X(S, int, getorder, (ZRVCENVptr env, ZRVCLPptr lp, int *cnt_p, int *indices, int *priority, int *direction, int ordspace, int *surplus_p), (env, lp, cnt_p, indices, priority, direction, ordspace, surplus_p), env, 0) \
  X(S, int, getsolnpooldivfilter, (ZRVCENVptr env, ZRVCLPptr lp, double *lower_cutoff_p, double *upper_cutoff_p, int *nzcnt_p, int *ind, double *val, double *refval, int space, int *surplus_p, int which), (env, lp, lower_cutoff_p, upper_cutoff_p, nzcnt_p, ind, val, refval, space, surplus_p, which), env, 0) \
  X(S, int, getsolnpoolfilterindex, (ZRVCENVptr env, ZRVCLPptr lp, const char *lname_str, int *index_p), (env, lp, lname_str, index_p), env, 0) \
  X(S, int, getsolnpoolfiltername, (ZRVCENVptr env, ZRVCLPptr lp, char *buf_str, W##SZ bufspace, W##SZ *surplus_p, int which), (env, lp, buf_str, bufspace, surplus_p, which), env, 0) \
  X(S, int, getsolnpoolfiltertype, (ZRVCENVptr env, ZRVCLPptr lp, int *ftype_p, int which), (env, lp, ftype_p, which), env, 0) \
  X(S, int, getsolnpoolmeanobjval, (ZRVCENVptr env, ZRVCLPptr lp, double *meanobjval_p), (env, lp, meanobjval_p), env, 0) \
  X(V, int, getsolnpoolnumfilters, (ZRVCENVptr env, ZRVCLPptr lp), (env, lp), env, 0) \
  X(V, int, getsolnpoolnumreplaced, (ZRVCENVptr env, ZRVCLPptr lp), (env, lp), env, 0) \
  X(V, int, getsolnpoolnumsolns, (ZRVCENVptr env, ZRVCLPptr lp), (env, lp), env, 0) \
  X(S, int, getsolnpoolobjval, (ZRVCENVptr env, ZRVCLPptr lp, int soln, double *objval_p), (env, lp, soln, objval_p), env, 0) \
  X(S, int, getsolnpoolqconstrslack, (ZRVCENVptr env, ZRVCLPptr lp, int soln, double *qcslack, int begin, int end), (env, lp, soln, qcslack, begin, end), env, 0) \
  X(S, int, getsolnpoolrngfilter, (ZRVCENVptr env, ZRVCLPptr lp, double *lb_p, double *ub_p, int *nzcnt_p, int *ind, double *val, int space, int *surplus_p, int which), (env, lp, lb_p, ub_p, nzcnt_p, ind, val, space, surplus_p, which), env, 0) \
  X(S, int, getsolnpoolslack, (ZRVCENVptr env, ZRVCLPptr lp, int soln, double *slack, int begin, int end), (env, lp, soln, slack, begin, end), env, 0) \
  X(S, int, getsolnpoolsolnindex, (ZRVCENVptr env, ZRVCLPptr lp, const char *lname_str, int *index_p), (env, lp, lname_str, index_p), env, 0) \
  X(S, int, getsolnpoolsolnname, (ZRVCENVptr env, ZRVCLPptr lp, char *store, W##SZ storesz, W##SZ *surplus_p, int which), (env, lp, store, storesz, surplus_p, which), env, 0) \
  X(S, int, getsolnpoolx, (ZRVCENVptr env, ZRVCLPptr lp, int soln, double *x, int begin, int end), (env, lp, soln, x, begin, end), env, 0) \
  X(U, void, getsolvecallbackfunc, (void), (), 0, 0) \
  X(S, int, getsos, (ZRVCENVptr env, ZRVCLPptr lp, W##NZ *numsosnz_p, char *sostype, W##NZ *sosbeg, int *sosind, double *soswt, W##NZ sosspace, W##NZ *surplus_p, int begin, int end), (env, lp, numsosnz_p, sostype, sosbeg, sosind, soswt, sosspace, surplus_p, begin, end), env, 0) \
  X(S, int, getsosindex, (ZRVCENVptr env, ZRVCLPptr lp, const char *lname_str, int *index_p), (env, lp, lname_str, index_p), env, 0) \
  X(S, int, getsosinfeas, (ZRVCENVptr env, ZRVCLPptr lp, const double *x, double *infeasout, int begin, int end), (env, lp, x, infeasout, begin, end), env, 0) \
  X(S, int, getsosname, (ZRVCENVptr env, ZRVCLPptr lp, char **name, char *namestore, W##SZ storespace, W##SZ *surplus_p, int begin, int end), (env, lp, name, namestore, storespace, surplus_p, begin, end), env, 0) \
  X(V, int, getsubmethod, (ZRVCENVptr env, ZRVCLPptr lp), (env, lp), env, 0) \
  X(V, int, getsubstat, (ZRVCENVptr env, ZRVCLPptr lp), (env, lp), env, 0) \
  X(U, void, getusercutcallbackfunc, (void), (), 0, 0) \
  X(S, int, indconstrslackfromx, (ZRVCENVptr env, ZRVCLPptr lp, const double *x, double *indslack), (env, lp, x, indslack), env, 0) \
  X(S, int, mipopt, (ZRVCENVptr env, ZRVLPptr lp), (env, lp), env, 0) \
  X(S, int, ordread, (ZRVCENVptr env, const char *filename_str, int numcols, char **colname, int *cnt_p, int *indices, int *priority, int *direction), (env, filename_str, numcols, colname, cnt_p, indices, priority, direction), env, 0) \
  X(S, int, ordwrite, (ZRVCENVptr env, ZRVCLPptr lp, const char *filename_str), (env, lp, filename_str), env, 0) \
  X(S, int, populate, (ZRVCENVptr env, ZRVLPptr lp), (env, lp), env, 0) \
  X(S, int, readcopymipstarts, (ZRVCENVptr env, ZRVLPptr lp, const char *filename_str), (env, lp, filename_str), env, 0) \
  X(S, int, readcopyorder, (ZRVCENVptr env, ZRVLPptr lp, const char *filename_str), (env, lp, filename_str), env, 0) \
  X(S, int, readcopysolnpoolfilters, (ZRVCENVptr env, ZRVLPptr lp, const char *filename_str), (env, lp, filename_str), env, 0) \
  X(S, int, refinemipstartconflict, (ZRVCENVptr env, ZRVLPptr lp, int mipstartindex, int *confnumrows_p, int *confnumcols_p), (env, lp, mipstartindex, confnumrows_p, confnumcols_p), env, 0) \
  X(S, int, refinemipstartconflictext, (ZRVCENVptr env, ZRVLPptr lp, int mipstartindex, W##NZ grpcnt, W##NZ concnt, const double *grppref, const W##NZ *grpbeg, const int *grpind, const char *grptype), (env, lp, mipstartindex, grpcnt, concnt, grppref, grpbeg, grpind, grptype), env, 0) \
  X(U, void, setbranchcallbackfunc, (void), (), 0, 0) \
  X(U, void, setbranchnosolncallbackfunc, (void), (), 0, 0) \
  X(U, void, setdeletenodecallbackfunc, (void), (), 0, 0) \
  X(U, void, setheuristiccallbackfunc, (void), (), 0, 0) \
  X(U, void, setincumbentcallbackfunc, (void), (), 0, 0) \
  X(S, int, setinfocallbackfunc, (ZRVCENVptr env, int (*callback)(ZRVCENVptr env, void *cbdata, int wherefrom, void *cbhandle), void *cbhandle), (env, callback, cbhandle), env, 0) \
  X(U, void, setlazyconstraintcallbackfunc, (void), (), 0, 0) \
  X(S, int, setmipcallbackfunc, (ZRVCENVptr env, int (*callback)(ZRVCENVptr env, void *cbdata, int wherefrom, void *cbhandle), void *cbhandle), (env, callback, cbhandle), env, 0) \
  X(U, void, setnodecallbackfunc, (void), (), 0, 0) \
  X(U, void, setsolvecallbackfunc, (void), (), 0, 0) \
  X(U, void, setusercutcallbackfunc, (void), (), 0, 0) \
  X(S, int, writemipstarts, (ZRVCENVptr env, ZRVCLPptr lp, const char *filename_str, int begin, int end), (env, lp, filename_str, begin, end), env, 0) \

#define ZRV_ENTRIES_NETWORK(X, W) \
  X(S, int, NETaddarcs, (ZRVCENVptr env, ZRVNETptr net, int narcs, const int *fromnode, const int *tonode, const double *low, const double *up, const double *obj, char **anames), (env, net, narcs, fromnode, tonode, low, up, obj, anames), env, 0) \
  X(S, int, NETaddnodes, (ZRVCENVptr env, ZRVNETptr net, int nnodes, const double *supply, char **name), (env, net, nnodes, supply, name), env, 0) \
  X(S, int, NETbasewrite, (ZRVCENVptr env, ZRVCNETptr net, const char *filename_str), (env, net, filename_str), env, 0) \
  X(S, int, NETchgarcname, (ZRVCENVptr env, ZRVNETptr net, int cnt, const int *indices, char **newname), (env, net, cnt, indices, newname), env, 0) \
  X(S, int, NETchgarcnodes, (ZRVCENVptr env, ZRVNETptr net, int cnt, const int *indices, const int *fromnode, const int *tonode), (env, net, cnt, indices, fromnode, tonode), env, 0) \
  X(S, int, NETchgbds, (ZRVCENVptr env, ZRVNETptr net, int cnt, const int *indices, const char *lu, const double *bd), (env, net, cnt, indices, lu, bd), env, 0) \
  X(S, int, NETchgname, (ZRVCENVptr env, ZRVNETptr net, int key, int vindex, const char *name_str), (env, net, key, vindex, name_str), env, 0) \
  X(S, int, NETchgnodename, (ZRVCENVptr env, ZRVNETptr net, int cnt, const int *indices, char **newname), (env, net, cnt, indices, newname), env, 0) \
  X(S, int, NETchgobj, (ZRVCENVptr env, ZRVNETptr net, int cnt, const int *indices, const double *obj), (env, net, cnt, indices, obj), env, 0) \
  X(S, int, NETchgobjsen, (ZRVCENVptr env, ZRVNETptr net, int maxormin), (env, net, maxormin), env, 0) \
  X(S, int, NETchgsupply, (ZRVCENVptr env, ZRVNETptr net, int cnt, const int *indices, const double *supply), (env, net, cnt, indices, supply), env, 0) \
  X(S, int, NETcopybase, (ZRVCENVptr env, ZRVNETptr net, const int *astat, const int *nstat), (env, net, astat, nstat), env, 0) \
  X(S, int, NETcopynet, (ZRVCENVptr env, ZRVNETptr net, int objsen, int nnodes, const double *supply, char **nnames, int narcs, const int *fromnode, const int *tonode, const double *low, const double *up, const double *obj, char **anames), (env, net, objsen, nnodes, supply, nnames, narcs, fromnode, tonode, low, up, obj, anames), env, 0) \
  X(C, ZRVNETptr, NETcreateprob, (ZRVCENVptr env, int *status_p, const char *name_str), (env, status_p, name_str), env, status_p) \
  X(S, int, NETdelarcs, (ZRVCENVptr env, ZRVNETptr net, int begin, int end), (env, net, begin, end), env, 0) \
  X(S, int, NETdelnodes, (ZRVCENVptr env, ZRVNETptr net, int begin, int end), (env, net, begin, end), env, 0) \
  X(S, int, NETdelset, (ZRVCENVptr env, ZRVNETptr net, int *whichnodes, int *whicharcs), (env, net, whichnodes, whicharcs), env, 0) \
  X(S, int, NETfreeprob, (ZRVCENVptr env, ZRVNETptr *net_p), (env, net_p), env, 0) \
  X(S, int, NETgetarcindex, (ZRVCENVptr env, ZRVCNETptr net, const char *lname_str, int *index_p), (env, net, lname_str, index_p), env, 0) \
  X(S, int, NETgetarcname, (ZRVCENVptr env, ZRVCNETptr net, char **nnames, char *namestore, W##SZ namespc, W##SZ *surplus_p, int begin, int end), (env, net, nnames, namestore, namespc, surplus_p, begin, end), env, 0) \
  X(S, int, NETgetarcnodes, (ZRVCENVptr env, ZRVCNETptr net, int *fromnode, int *tonode, int begin, int end), (env, net, fromnode, tonode, begin, end), env, 0) \
  X(S, int, NETgetbase, (ZRVCENVptr env, ZRVCNETptr net, int *astat, int *nstat), (env, net, astat, nstat), env, 0) \
  X(S, int, NETgetdj, (ZRVCENVptr env, ZRVCNETptr net, double *dj, int begin, int end), (env, net, dj, begin, end), env, 0) \
  X(V, W##SZ, NETgetitcnt, (ZRVCENVptr env, ZRVCNETptr net), (env, net), env, 0) \
  X(S, int, NETgetlb, (ZRVCENVptr env, ZRVCNETptr net, double *low, int begin, int end), (env, net, low, begin, end), env, 0) \
  X(S, int, NETgetnodearcs, (ZRVCENVptr env, ZRVCNETptr net, int *arccnt_p, int *arcbeg, int *arc, int arcspace, int *surplus_p, int begin, int end), (env, net, arccnt_p, arcbeg, arc, arcspace, surplus_p, begin, end), env, 0) \
  X(S, int, NETgetnodeindex, (ZRVCENVptr env, ZRVCNETptr net, const char *lname_str, int *index_p), (env, net, lname_str, index_p), env, 0) \
  X(S, int, NETgetnodename, (ZRVCENVptr env, ZRVCNETptr net, char **nnames, char *namestore, W##SZ namespc, W##SZ *surplus_p, int begin, int end), (env, net, nnames, namestore, namespc, surplus_p, begin, end), env, 0) \
  X(V, int, NETgetnumarcs, (ZRVCENVptr env, ZRVCNETptr net), (env, net), env, 0) \
  X(V, int, NETgetnumnodes, (ZRVCENVptr env, ZRVCNETptr net), (env, net), env, 0) \
  X(S, int, NETgetobj, (ZRVCENVptr env, ZRVCNETptr net, double *obj, int begin, int end), (env, net, obj, begin, end), env, 0) \
  X(V, int, NETgetobjsen, (ZRVCENVptr env, ZRVCNETptr net), (env, net), env, 0) \
  X(S, int, NETgetobjval, (ZRVCENVptr env, ZRVCNETptr net, double *objval_p), (env, net, objval_p), env, 0) \
  X(V, W##SZ, NETgetphase1cnt, (ZRVCENVptr env, ZRVCNETptr net), (env, net), env, 0) \
  X(S, int, NETgetpi, (ZRVCENVptr env, ZRVCNETptr net, double *pi, int begin, int end), (env, net, pi, begin, end), env, 0) \
  X(S, int, NETgetprobname, (ZRVCENVptr env, ZRVCNETptr net, char *buf_str, W##SZ bufspace, W##SZ *surplus_p), (env, net, buf_str, bufspace, surplus_p), env, 0) \
  X(S, int, NETgetslack, (ZRVCENVptr env, ZRVCNETptr net, double *slack, int begin, int end), (env, net, slack, begin, end), env, 0) \
  X(V, int, NETgetstat, (ZRVCENVptr env, ZRVCNETptr net), (env, net), env, 0) \
  X(S, int, NETgetsupply, (ZRVCENVptr env, ZRVCNETptr net, double *supply, int begin, int end), (env, net, supply, begin, end), env, 0) \
  X(S, int, NETgetub, (ZRVCENVptr env, ZRVCNETptr net, double *up, int begin, int end), (env, net, up, begin, end), env, 0) \
  X(S, int, NETgetx, (ZRVCENVptr env, ZRVCNETptr net, double *x, int begin, int end), (env, net, x, begin, end), env, 0) \
  X(S, int, NETprimopt, (ZRVCENVptr env, ZRVNETptr net), (env, net), env, 0) \
  X(S, int, NETreadcopybase, (ZRVCENVptr env, ZRVNETptr net, const char *filename_str), (env, net, filename_str), env, 0) \
  X(S, int, NETreadcopyprob, (ZRVCENVptr env, ZRVNETptr net, const char *filename_str), (env, net, filename_str), env, 0) \
  X(S, int, NETsolninfo, (ZRVCENVptr env, ZRVCNETptr net, int *pfeasind_p, int *dfeasind_p), (env, net, pfeasind_p, dfeasind_p), env, 0) \
  X(S, int, NETsolution, (ZRVCENVptr env, ZRVCNETptr net, int *netstat_p, double *objval_p, double *x, double *pi, double *slack, double *dj), (env, net, netstat_p, objval_p, x, pi, slack, dj), env, 0) \
  X(S, int, NETwriteprob, (ZRVCENVptr env, ZRVCNETptr net, const char *filename_str, const char *format_str), (env, net, filename_str, format_str), env, 0) \

#define ZRV_ENTRIES_QP(X, W) \
  X(S, int, chgqpcoef, (ZRVCENVptr env, ZRVLPptr lp, int i, int j, double newvalue), (env, lp, i, j, newvalue), env, 0) \
  X(S, int, copyqpsep, (ZRVCENVptr env, ZRVLPptr lp, const double *qsepvec), (env, lp, qsepvec), env, 0) \
  X(S, int, copyquad, (ZRVCENVptr env, ZRVLPptr lp, const W##NZ *qmatbeg, const int *qmatcnt, const int *qmatind, const double *qmatval), (env, lp, qmatbeg, qmatcnt, qmatind, qmatval), env, 0) \
  X(V, W##NZ, getnumqpnz, (ZRVCENVptr env, ZRVCLPptr lp), (env, lp), env, 0) \
  X(V, int, getnumquad, (ZRVCENVptr env, ZRVCLPptr lp), (env, lp), env, 0) \
  X(S, int, getqpcoef, (ZRVCENVptr env, ZRVCLPptr lp, int rownum, int colnum, double *coef_p), (env, lp, rownum, colnum, coef_p), env, 0) \
  X(S, int, getquad, (ZRVCENVptr env, ZRVCLPptr lp, W##NZ *nzcnt_p, W##NZ *qmatbeg, int *qmatind, double *qmatval, W##NZ qmatspace, W##NZ *surplus_p, int begin, int end), (env, lp, nzcnt_p, qmatbeg, qmatind, qmatval, qmatspace, surplus_p, begin, end), env, 0) \
  X(S, int, qpindefcertificate, (ZRVCENVptr env, ZRVCLPptr lp, double *x), (env, lp, x), env, 0) \
  X(S, int, qpopt, (ZRVCENVptr env, ZRVLPptr lp), (env, lp), env, 0) \

#define ZRV_ENTRIES_QCP(X, W) \
  X(S, int, addqconstr, (ZRVCENVptr env, ZRVLPptr lp, int linnzcnt, W##NZ quadnzcnt, double rhs, int sense, const int *linind, const double *linval, const int *quadrow, const int *quadcol, const double *quadval, const char *lname_str), (env, lp, linnzcnt, quadnzcnt, rhs, sense, linind, linval, quadrow, quadcol, quadval, lname_str), env, 0) \
  X(S, int, delqconstrs, (ZRVCENVptr env, ZRVLPptr lp, int begin, int end), (env, lp, begin, end), env, 0) \
  X(V, int, getnumqconstrs, (ZRVCENVptr env, ZRVCLPptr lp), (env, lp), env, 0) \
  X(S, int, getqconstr, (ZRVCENVptr env, ZRVCLPptr lp, int *linnzcnt_p, W##NZ *quadnzcnt_p, double *rhs_p, char *sense_p, int *linind, double *linval, int linspace, int *linsurplus_p, int *quadrow, int *quadcol, double *quadval, W##NZ quadspace, W##NZ *quadsurplus_p, int which), (env, lp, linnzcnt_p, quadnzcnt_p, rhs_p, sense_p, linind, linval, linspace, linsurplus_p, quadrow, quadcol, quadval, quadspace, quadsurplus_p, which), env, 0) \
  X(S, int, getqconstrdslack, (ZRVCENVptr env, ZRVCLPptr lp, int qind, int *nz_p, int *ind, double *val, int space, int *surplus_p), (env, lp, qind, nz_p, ind, val, space, surplus_p), env, 0) \
  X(S, int, getqconstrindex, (ZRVCENVptr env, ZRVCLPptr lp, const char *lname_str, int *index_p), (env, lp, lname_str, index_p), env, 0) \
  X(S, int, getqconstrinfeas, (ZRVCENVptr env, ZRVCLPptr lp, const double *x, double *infeasout, int begin, int end), (env, lp, x, infeasout, begin, end), env, 0) \
  X(S, int, getqconstrname, (ZRVCENVptr env, ZRVCLPptr lp, char *buf_str, W##SZ bufspace, W##SZ *surplus_p, int which), (env, lp, buf_str, bufspace, surplus_p, which), env, 0) \
  X(S, int, getqconstrslack, (ZRVCENVptr env, ZRVCLPptr lp, double *qcslack, int begin, int end), (env, lp, qcslack, begin, end), env, 0) \
  X(S, int, getxqxax, (ZRVCENVptr env, ZRVCLPptr lp, double *xqxax, int begin, int end), (env, lp, xqxax, begin, end), env, 0) \
  X(S, int, qconstrslackfromx, (ZRVCENVptr env, ZRVCLPptr lp, const double *x, double *qcslack), (env, lp, x, qcslack), env, 0) \

#define ZRV_ENTRIES_VMCONFIG(X, W) \
  X(S, int, copyvmconfig, (ZRVCENVptr env, const char *xmlstr), (env, xmlstr), env, 0) \
  X(S, int, delvmconfig, (ZRVCENVptr env), (env), env, 0) \
  X(S, int, distmipopt, (ZRVCENVptr env, ZRVLPptr lp), (env, lp), env, 0) \
  X(S, int, readcopyvmconfig, (ZRVCENVptr env, const char *filename_str), (env, filename_str), env, 0) \

#define ZRV_ENTRIES_VMCONFIG_EXT(X, W) \
  X(S, int, readcopyvmconfig, (ZRVCENVptr env, const char *filename_str), (env, filename_str), env, 0) \

/* Callback and destination function types. */
typedef int(ZRVPUBLIC ZRVLPCALLBACKFUNC)(ZRVCENVptr env, void *cbdata, int wherefrom, void *cbhandle);
typedef int(ZRVPUBLIC ZRVPROFCALLBACKFUNC)(ZRVCENVptr env, int wherefrom, void *cbhandle);
typedef void(ZRVPUBLIC ZRVMSGFUNC)(void *handle, const char *msg);

#define ZRV_DECLARE_U(ret, name, params)
#define ZRV_DECLARE_S(ret, name, params) ZRVLIBAPI ret ZRVPUBLIC name params;
#define ZRV_DECLARE_V ZRV_DECLARE_S
#define ZRV_DECLARE_Z ZRV_DECLARE_S
#define ZRV_DECLARE_C ZRV_DECLARE_S
#define ZRV_DECLARE_G ZRV_DECLARE_S
#define ZRV_DECLARE_E ZRV_DECLARE_S
#define ZRV_DECLARE_M(ret, name, params)
#define ZRV_DROP_FIRST_(first, ...) (__VA_ARGS__)
#define ZRV_DROP_FIRST(params) ZRV_DROP_FIRST_ params
#define ZRV_DECLARE_P(ret, name, params) ZRVLIBAPI ret ZRVPUBLIC name ZRV_DROP_FIRST(params);
#define ZRV_DECLARE_H ZRV_DECLARE_P
#define ZRV_DECLARE_INT(kind, ret, name, params, args, envx, aux) ZRV_DECLARE_##kind(ret, ZRV##name, params)
#define ZRV_DECLARE_INT_E(kind, ret, name, params, args, envx, aux) ZRV_DECLARE_##kind(ret, ZRVE##name, params)
ZRV_ENTRIES_EXTENDED(ZRV_DECLARE_INT_E, ZRV_WI_)
ZRV_ENTRIES_BARRIER(ZRV_DECLARE_INT, ZRV_WI_)
ZRV_ENTRIES_MAIN(ZRV_DECLARE_INT, ZRV_WI_)
ZRV_ENTRIES_HANDLES(ZRV_DECLARE_INT, ZRV_WI_)
ZRV_ENTRIES_INDICATOR(ZRV_DECLARE_INT, ZRV_WI_)
ZRV_ENTRIES_MIP(ZRV_DECLARE_INT, ZRV_WI_)
ZRV_ENTRIES_NETWORK(ZRV_DECLARE_INT, ZRV_WI_)
ZRV_ENTRIES_QP(ZRV_DECLARE_INT, ZRV_WI_)
ZRV_ENTRIES_QCP(ZRV_DECLARE_INT, ZRV_WI_)
ZRV_ENTRIES_VMCONFIG(ZRV_DECLARE_INT, ZRV_WI_)
ZRV_ENTRIES_VMCONFIG_EXT(ZRV_DECLARE_INT_E, ZRV_WI_)

/* Prints the formatted text (at most 1023 characters) on the channel; the number written. */
ZRVLIBAPI int ZRVPUBVARARGS ZRVmsg(ZRVCHANNELptr channel, const char *format, ...);

/* Exported directly, outside the dispatch record. */
ZRVLIBAPI ZRVENVptr ZRVPUBLIC ZRVopenZORVA(int *status_p);
ZRVLIBAPI ZRVENVptr ZRVPUBLIC ZRVparenv(ZRVCENVptr env, int *status_p);
ZRVLIBAPI int ZRVPUBLIC ZRVfreeparenv(ZRVCENVptr env, ZRVENVptr *child_p);
ZRVLIBAPI void ZRVPUBLIC ZRVinitialize(void);
ZRVLIBAPI int ZRVPUBLIC ZRVfinalize(void);
ZRVLIBAPI FILE *ZRVPUBLIC ZRVfopen(const char *filename_str, const char *type_str);
ZRVLIBAPI int ZRVPUBLIC ZRVfclose(FILE *stream);
ZRVLIBAPI int ZRVPUBLIC ZRVfputs(const char *s_str, FILE *stream);

/* Extended services exported directly: a spin lock on the caller's int cell, the progress of an
   asynchronous MIP solve (remote workers), the thread number and Java thread hooks of an
   environment, the library's infinity for limits, and a parameter file held in memory. */
struct asyncmipprogress;
struct zrvjni;
ZRVLIBAPI int ZRVPUBLIC ZRVEgeneric_lock(int *cell);
ZRVLIBAPI void ZRVPUBLIC ZRVEgeneric_unlock(int *cell);
ZRVLIBAPI int ZRVPUBLIC ZRVEgetasyncmipprogress(ZRVCENVptr env, ZRVLPptr *lp_p, int capacity,
                                                struct asyncmipprogress *progress_p, double threshold);
ZRVLIBAPI int ZRVPUBLIC ZRVEasyncprogressinject(ZRVCENVptr env, ZRVLPptr *lp_p, double value);
ZRVLIBAPI int ZRVPUBLIC ZRVEgetThreadNumber(ZRVCENVptr env);
ZRVLIBAPI int ZRVPUBLIC ZRVEsetJNI(ZRVENVptr env, struct zrvjni *hooks);
ZRVLIBAPI double ZRVPUBLIC ZRVEgetbigreal(void);
ZRVLIBAPI int ZRVPUBLIC ZRVEreadcopyparam(ZRVCENVptr env, const char *name, const char *buffer, ZRVINT64 length);

/* Library load hooks, stop requests and name arrays, exported directly. */
typedef int (*zrvterminatefunc)(ZRVCENVptr env, void *handle);
typedef int (*zrvpausefunc)(ZRVCENVptr env, ZRVCLPptr lp, long long count, void *handle);
struct namearray;
ZRVLIBAPI void ZRVPUBLIC ZRVPinitsolib(void);
ZRVLIBAPI void ZRVPUBLIC ZRVPfinitsolib(void);
ZRVLIBAPI void ZRVPUBLIC ZRVEsetterminatefunc(ZRVENVptr env, zrvterminatefunc func, void *handle);
ZRVLIBAPI void ZRVPUBLIC ZRVEsetpausecallbackfunc(ZRVENVptr env, zrvpausefunc func, void *handle);
ZRVLIBAPI int ZRVPUBLIC ZRVEnsAddNames(ZRVCENVptr env, struct namearray *array, int n, char **names);
/* Character tables: ZRVtolowerlookup maps A..Z to a..z, ZRVisspacelookup is 1 for bytes 9..13 and 32. */
ZRVLIBAPI extern const int ZRVtolowerlookup[256];
ZRVLIBAPI extern const int ZRVisspacelookup[256];

/* The quality report of a solved problem and its figures as numbers (values: 26, flags: 10). */
ZRVLIBAPI int ZRVPUBLIC ZRVEshowquality(ZRVCENVptr env, ZRVCLPptr lp, int soln);
ZRVLIBAPI int ZRVPUBLIC ZRVEgetqualitymetrics(ZRVCENVptr env, ZRVCLPptr lp, int soln, double *values, int *flags);

/* Read front ends of files held in memory (name chooses nothing but must be given). */
ZRVLIBAPI int ZRVPUBLIC ZRVEreadcopybase(ZRVCENVptr env, ZRVLPptr lp, const char *name, const void *buffer, ZRVINT64 length);
ZRVLIBAPI int ZRVPUBLIC ZRVEreadcopysol(ZRVCENVptr env, ZRVLPptr lp, const char *name, const void *buffer, ZRVINT64 length);
ZRVLIBAPI int ZRVPUBLIC ZRVEreadcopymipstarts(ZRVCENVptr env, ZRVLPptr lp, const char *name, const void *buffer,
                                              ZRVINT64 length);
ZRVLIBAPI int ZRVPUBLIC ZRVEreadcopyorder(ZRVCENVptr env, ZRVLPptr lp, const char *name, const void *buffer, ZRVINT64 length);
ZRVLIBAPI int ZRVPUBLIC ZRVEordread(ZRVCENVptr env, const char *name, const void *buffer, ZRVINT64 length, int numcols,
                                    char **colname, int *cnt_p, int *indices, int *priority, int *direction);
ZRVLIBAPI int ZRVPUBLIC ZRVEreadcopysolnpoolfilters(ZRVCENVptr env, ZRVLPptr lp, const char *name, const void *buffer,
                                                    ZRVINT64 length);

/* Public I/O devices for the writers of the extended family (mode: ZRV_IODEVICE_READ or _WRITE). */
ZRVLIBAPI int ZRVPUBLIC ZRVEiodeviceOpenFile(const char *path, int mode, ZRVIODEVICEptr *device_p);
ZRVLIBAPI int ZRVPUBLIC ZRVEiodeviceOpenStream(FILE *stream, int mode, ZRVIODEVICEptr *device_p);
ZRVLIBAPI int ZRVPUBLIC ZRVEiodeviceOpenMemory(const void *buffer, ZRVINT64 size, int mode, ZRVIODEVICEptr *device_p);
ZRVLIBAPI const void *ZRVPUBLIC ZRVEiodeviceMemoryData(ZRVIODEVICEptr device);
ZRVLIBAPI ZRVINT64 ZRVPUBLIC ZRVEiodeviceMemoryLength(ZRVIODEVICEptr device);
ZRVLIBAPI int ZRVPUBLIC ZRVEiodeviceClose(ZRVIODEVICEptr *device_p);

/*
 * Serializer and deserializer: typed values back to back in big-endian byte order, without
 * tags or counts.  The operations are called through the record: s->addint(s, 7).
 * Adds answer 0 or 1001 (nothing appended); gets answer 0 or 1003 (nothing read) when the
 * buffer holds fewer bytes than asked for.  A count of 0 or less does nothing.
 */
typedef struct zrvserializer ZRVSERIALIZER;
typedef struct zrvdeserializer ZRVDESERIALIZER;
struct zrvserializer {
  int (*addbyte)(ZRVSERIALIZER *s, int value);
  int (*addshort)(ZRVSERIALIZER *s, int value);
  int (*addint)(ZRVSERIALIZER *s, int value);
  int (*addlong)(ZRVSERIALIZER *s, ZRVINT64 value);
  int (*addfloat)(ZRVSERIALIZER *s, float value);
  int (*adddouble)(ZRVSERIALIZER *s, double value);
  int (*addbytes)(ZRVSERIALIZER *s, ZRVINT64 count, const signed char *values);
  int (*addshorts)(ZRVSERIALIZER *s, ZRVINT64 count, const short *values);
  int (*addints)(ZRVSERIALIZER *s, ZRVINT64 count, const int *values);
  int (*addlongs)(ZRVSERIALIZER *s, ZRVINT64 count, const ZRVINT64 *values);
  int (*addfloats)(ZRVSERIALIZER *s, ZRVINT64 count, const float *values);
  int (*adddoubles)(ZRVSERIALIZER *s, ZRVINT64 count, const double *values);
  /* state: read through ZRVserializerlength and ZRVserializerpayload */
  unsigned char *buffer_;
  ZRVINT64 length_;
  ZRVINT64 capacity_;
};
struct zrvdeserializer {
  int (*getbyte)(ZRVDESERIALIZER *d, signed char *out);
  int (*getshort)(ZRVDESERIALIZER *d, short *out);
  int (*getint)(ZRVDESERIALIZER *d, int *out);
  int (*getlong)(ZRVDESERIALIZER *d, ZRVINT64 *out);
  int (*getfloat)(ZRVDESERIALIZER *d, float *out);
  int (*getdouble)(ZRVDESERIALIZER *d, double *out);
  int (*getbytes)(ZRVDESERIALIZER *d, ZRVINT64 count, signed char *values);
  int (*getshorts)(ZRVDESERIALIZER *d, ZRVINT64 count, short *values);
  int (*getints)(ZRVDESERIALIZER *d, ZRVINT64 count, int *values);
  int (*getlongs)(ZRVDESERIALIZER *d, ZRVINT64 count, ZRVINT64 *values);
  int (*getfloats)(ZRVDESERIALIZER *d, ZRVINT64 count, float *values);
  int (*getdoubles)(ZRVDESERIALIZER *d, ZRVINT64 count, double *values);
  /* state: the caller's buffer (not owned), bytes consumed, buffer size */
  const unsigned char *data_;
  ZRVINT64 position_;
  ZRVINT64 length_;
};
ZRVLIBAPI int ZRVPUBLIC ZRVserializercreate(ZRVSERIALIZER **serializer_p);
ZRVLIBAPI void ZRVPUBLIC ZRVserializerdestroy(ZRVSERIALIZER *serializer);
ZRVLIBAPI ZRVINT64 ZRVPUBLIC ZRVserializerlength(const ZRVSERIALIZER *serializer);
ZRVLIBAPI const void *ZRVPUBLIC ZRVserializerpayload(const ZRVSERIALIZER *serializer);
ZRVLIBAPI int ZRVPUBLIC ZRVdeserializercreate(ZRVDESERIALIZER **deserializer_p, ZRVINT64 size, const void *buffer);
ZRVLIBAPI void ZRVPUBLIC ZRVdeserializerdestroy(ZRVDESERIALIZER *deserializer);
ZRVLIBAPI ZRVINT64 ZRVPUBLIC ZRVdeserializerleft(const ZRVDESERIALIZER *deserializer);

#ifdef __cplusplus
}
#endif

#endif /* ZORVA_H */
