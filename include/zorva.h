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
#define ZRVERR_NO_MEMORY 1001
#define ZRVERR_NO_ENVIRONMENT 1002
#define ZRVERR_BAD_ARGUMENT 1003
#define ZRVERR_NULL_POINTER 1004
#define ZRVERR_CALLBACK 1006
#define ZRVERR_NO_PROBLEM 1009
#define ZRVERR_BAD_PARAM_NUM 1013
#define ZRVERR_PARAM_TOO_SMALL 1014
#define ZRVERR_PARAM_TOO_BIG 1015
#define ZRVERR_CLONE_OF_CLONE 1019
#define ZRVERR_THREAD_LIMIT 1020
#define ZRVERR_CLOSE_CHILD_ENV 1021
#define ZRVERR_NOT_SINGLE_PROBLEM 1023
#define ZRVERR_STR_PARAM_TOO_LONG 1026
#define ZRVERR_BAD_PARAM_NAME 1028
#define ZRVERR_NO_CHANNEL 1051
#define ZRVERR_NO_FILE_DEST 1052
#define ZRVERR_NO_FUNC_DEST 1053
#define ZRVERR_BEGIN_BELOW_RANGE 1205
#define ZRVERR_END_ABOVE_RANGE 1206
#define ZRVERR_ARRAY_TOO_SHORT 1207
#define ZRVERR_THREAD_FAILED 1234
#define ZRVERR_ENCODING_CONVERSION 1235
#define ZRVERR_NO_FILENAME 1421
#define ZRVERR_FILE_WRITE_OPEN 1422
#define ZRVERR_FILE_READ_OPEN 1423
#define ZRVERR_IN_INFOCALLBACK 1804
#define ZRVERR_NOT_MEMBER 1806
#define ZRVERR_INCOMPATIBLE_PARAMS 1807
#define ZRVERR_LOCK_CREATE 1808
#define ZRVERR_SYNC_CREATE 1809
#define ZRVERR_32BIT_OVERFLOW 1810
#define ZRVERR_UNSUPPORTED_OPERATION 1811
#define ZRVERR_OS_FAILURE 1813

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

/* ---- section: callback and thread constants ------------------------------------------- */

/* ---- section: I/O constants ------------------------------------------------------------ */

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
  X(U, void, addabs, (void), (), 0, 0) \
  X(U, void, addindconstr, (void), (), 0, 0) \
  X(U, void, addmaxexpr, (void), (), 0, 0) \
  X(U, void, addminexpr, (void), (), 0, 0) \
  X(U, void, addpwl, (void), (), 0, 0) \
  X(U, void, addsetvar, (void), (), 0, 0) \
  X(U, void, addsetvarcard, (void), (), 0, 0) \
  X(U, void, addsetvardomain, (void), (), 0, 0) \
  X(U, void, addsetvareq, (void), (), 0, 0) \
  X(U, void, addsetvarintersect, (void), (), 0, 0) \
  X(U, void, addsetvarintersection, (void), (), 0, 0) \
  X(U, void, addsetvarmax, (void), (), 0, 0) \
  X(U, void, addsetvarmember, (void), (), 0, 0) \
  X(U, void, addsetvarmin, (void), (), 0, 0) \
  X(U, void, addsetvarneq, (void), (), 0, 0) \
  X(U, void, addsetvarneqcst, (void), (), 0, 0) \
  X(U, void, addsetvarnullintersect, (void), (), 0, 0) \
  X(U, void, addsetvarsubset, (void), (), 0, 0) \
  X(U, void, addsetvarsum, (void), (), 0, 0) \
  X(U, void, addsetvarunion, (void), (), 0, 0) \
  X(U, void, asynccontinue, (void), (), 0, 0) \
  X(U, void, asynclimits, (void), (), 0, 0) \
  X(U, void, asyncmipinject, (void), (), 0, 0) \
  X(U, void, asyncmipprogress, (void), (), 0, 0) \
  X(U, void, asyncterminate, (void), (), 0, 0) \
  X(U, void, cacheNewCols, (void), (), 0, 0) \
  X(U, void, cacheNewNZsByNZ, (void), (), 0, 0) \
  X(U, void, cacheNewRows, (void), (), 0, 0) \
  X(U, void, cangetbase, (void), (), 0, 0) \
  X(U, void, chgqcname, (void), (), 0, 0) \
  X(U, void, chgsetvar, (void), (), 0, 0) \
  X(U, void, chgsosname, (void), (), 0, 0) \
  X(U, void, clpwritedev, (void), (), 0, 0) \
  X(U, void, delgconstrs, (void), (), 0, 0) \
  X(U, void, dperwritedev, (void), (), 0, 0) \
  X(U, void, dualwritedev, (void), (), 0, 0) \
  X(U, void, embwritedev, (void), (), 0, 0) \
  X(S, int, encodedstrparam, (ZRVCENVptr env, int whichparam, int *encoded_p), (env, whichparam, encoded_p), env, 0) \
  X(U, void, feasopt, (void), (), 0, 0) \
  X(U, void, fltwritedev, (void), (), 0, 0) \
  X(U, void, getCache, (void), (), 0, 0) \
  X(U, void, getindicator, (void), (), 0, 0) \
  X(U, void, getlazyconstraintname, (void), (), 0, 0) \
  X(V, int, getmaxthreads, (ZRVCENVptr env), (env), env, 0) \
  X(U, void, getnulbytes, (void), (), 0, 0) \
  X(U, void, getnumgconstrs, (void), (), 0, 0) \
  X(U, void, getnumrownz, (void), (), 0, 0) \
  X(U, void, getorigcolind, (void), (), 0, 0) \
  X(U, void, getorigrowind, (void), (), 0, 0) \
  X(U, void, getrootticks, (void), (), 0, 0) \
  X(U, void, getsetvarvalues, (void), (), 0, 0) \
  X(U, void, getsolnpoolfilter, (void), (), 0, 0) \
  X(U, void, getusercutname, (void), (), 0, 0) \
  X(U, void, grabactivecuts, (void), (), 0, 0) \
  X(U, void, grabglobalinfo, (void), (), 0, 0) \
  X(U, void, grabnodes, (void), (), 0, 0) \
  X(S, int, hasvmconfig, (ZRVCENVptr env, int *hasvmconfig_p), (env, hasvmconfig_p), env, 0) \
  X(U, void, mbasewritedev, (void), (), 0, 0) \
  X(U, void, NETbasewritedev, (void), (), 0, 0) \
  X(U, void, NETwriteprobdev, (void), (), 0, 0) \
  X(U, void, objfromx, (void), (), 0, 0) \
  X(U, void, ordwritedev, (void), (), 0, 0) \
  X(U, void, pperwritedev, (void), (), 0, 0) \
  X(U, void, preslvwritedev, (void), (), 0, 0) \
  X(U, void, rangesa, (void), (), 0, 0) \
  X(U, void, readcopyannotations, (void), (), 0, 0) \
  X(U, void, readcopyprob, (void), (), 0, 0) \
  X(S, int, setasyncterminate, (ZRVCENVptr env, volatile int *terminate_p), (env, terminate_p), env, 0) \
  X(S, int, setlogfilename, (ZRVCENVptr env, const char *filename_str), (env, filename_str), env, 0) \
  X(U, void, setobjoffset, (void), (), 0, 0) \
  X(S, int, setpyterminate, (ZRVCENVptr env, volatile int *terminate_p), (env, terminate_p), env, 0) \
  X(U, void, solwritedev, (void), (), 0, 0) \
  X(U, void, solwritesolnpoolalldev, (void), (), 0, 0) \
  X(U, void, solwritesolnpooldev, (void), (), 0, 0) \
  X(U, void, writemipstartsdev, (void), (), 0, 0) \
  X(S, int, writeparam, (ZRVCENVptr env, const char *filename_str), (env, filename_str), env, 0) \
  X(S, int, writeparamdev, (ZRVCENVptr env, const char *filename_str, ZRVIODEVICEptr device), (env, filename_str, device), env, 0) \
  X(U, void, writeprobdev, (void), (), 0, 0) \

#define ZRV_ENTRIES_BARRIER(X, W) \
  X(U, void, baropt, (void), (), 0, 0) \
  X(U, void, hybbaropt, (void), (), 0, 0) \

#define ZRV_ENTRIES_MAIN(X, W) \
  X(S, int, addcols, (ZRVCENVptr env, ZRVLPptr lp, int ccnt, W##NZ nzcnt, const double *obj, const W##NZ *cmatbeg, const int *cmatind, const double *cmatval, const double *lb, const double *ub, char **colname), (env, lp, ccnt, nzcnt, obj, cmatbeg, cmatind, cmatval, lb, ub, colname), env, 0) \
  X(S, int, addfpdest, (ZRVCENVptr env, ZRVCHANNELptr channel, FILE *fileptr), (env, channel, fileptr), env, 0) \
  X(S, int, addfuncdest, (ZRVCENVptr env, ZRVCHANNELptr channel, void *handle, void (*msgfunction)(void *handle, const char *msg)), (env, channel, handle, msgfunction), env, 0) \
  X(S, int, addpwl, (ZRVCENVptr env, ZRVLPptr lp, int vary, int varx, double preslope, double postslope, int nbreaks, const double *breakx, const double *breaky, const char *pwlname), (env, lp, vary, varx, preslope, postslope, nbreaks, breakx, breaky, pwlname), env, 0) \
  X(S, int, addrows, (ZRVCENVptr env, ZRVLPptr lp, int ccnt, int rcnt, W##NZ nzcnt, const double *rhs, const char *sense, const W##NZ *rmatbeg, const int *rmatind, const double *rmatval, char **colname, char **rowname), (env, lp, ccnt, rcnt, nzcnt, rhs, sense, rmatbeg, rmatind, rmatval, colname, rowname), env, 0) \
  X(U, void, basicpresolve, (void), (), 0, 0) \
  X(U, void, binvacol, (void), (), 0, 0) \
  X(U, void, binvarow, (void), (), 0, 0) \
  X(U, void, binvcol, (void), (), 0, 0) \
  X(U, void, binvrow, (void), (), 0, 0) \
  X(U, void, boundsa, (void), (), 0, 0) \
  X(U, void, btran, (void), (), 0, 0) \
  X(U, void, checkdfeas, (void), (), 0, 0) \
  X(U, void, checkpfeas, (void), (), 0, 0) \
  X(U, void, checksoln, (void), (), 0, 0) \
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
  X(U, void, cleanup, (void), (), 0, 0) \
  X(C, ZRVLPptr, cloneprob, (ZRVCENVptr env, ZRVCLPptr lp, int *status_p), (env, lp, status_p), env, status_p) \
  X(Z, int, closeZORVA, (ZRVENVptr *env_p), (env_p), (env_p ? *env_p : 0), env_p) \
  X(U, void, clpwrite, (void), (), 0, 0) \
  X(U, void, completelp, (void), (), 0, 0) \
  X(U, void, copybase, (void), (), 0, 0) \
  X(U, void, copybasednorms, (void), (), 0, 0) \
  X(U, void, copydnorms, (void), (), 0, 0) \
  X(S, int, copylp, (ZRVCENVptr env, ZRVLPptr lp, int numcols, int numrows, int objsense, const double *objective, const double *rhs, const char *sense, const W##NZ *matbeg, const int *matcnt, const int *matind, const double *matval, const double *lb, const double *ub, const double *rngval), (env, lp, numcols, numrows, objsense, objective, rhs, sense, matbeg, matcnt, matind, matval, lb, ub, rngval), env, 0) \
  X(S, int, copylpwnames, (ZRVCENVptr env, ZRVLPptr lp, int numcols, int numrows, int objsense, const double *objective, const double *rhs, const char *sense, const W##NZ *matbeg, const int *matcnt, const int *matind, const double *matval, const double *lb, const double *ub, const double *rngval, char **colname, char **rowname), (env, lp, numcols, numrows, objsense, objective, rhs, sense, matbeg, matcnt, matind, matval, lb, ub, rngval, colname, rowname), env, 0) \
  X(S, int, copynettolp, (ZRVCENVptr env, ZRVLPptr lp, ZRVCNETptr net), (env, lp, net), env, 0) \
  X(S, int, copyobjname, (ZRVCENVptr env, ZRVLPptr lp, const char *objname_str), (env, lp, objname_str), env, 0) \
  X(U, void, copypartialbase, (void), (), 0, 0) \
  X(U, void, copypnorms, (void), (), 0, 0) \
  X(S, int, copyprotected, (ZRVCENVptr env, ZRVLPptr lp, int cnt, const int *indices), (env, lp, cnt, indices), env, 0) \
  X(U, void, copystart, (void), (), 0, 0) \
  X(C, ZRVLPptr, createprob, (ZRVCENVptr env, int *status_p, const char *probname_str), (env, status_p, probname_str), env, status_p) \
  X(U, void, crushform, (void), (), 0, 0) \
  X(U, void, crushpi, (void), (), 0, 0) \
  X(U, void, crushx, (void), (), 0, 0) \
  X(S, int, delcols, (ZRVCENVptr env, ZRVLPptr lp, int begin, int end), (env, lp, begin, end), env, 0) \
  X(U, void, deldblannotation, (void), (), 0, 0) \
  X(U, void, deldblannotations, (void), (), 0, 0) \
  X(S, int, delfpdest, (ZRVCENVptr env, ZRVCHANNELptr channel, FILE *fileptr), (env, channel, fileptr), env, 0) \
  X(S, int, delfuncdest, (ZRVCENVptr env, ZRVCHANNELptr channel, void *handle, void (*msgfunction)(void *handle, const char *msg)), (env, channel, handle, msgfunction), env, 0) \
  X(U, void, dellongannotation, (void), (), 0, 0) \
  X(U, void, dellongannotations, (void), (), 0, 0) \
  X(S, int, delnames, (ZRVCENVptr env, ZRVLPptr lp), (env, lp), env, 0) \
  X(S, int, delpwl, (ZRVCENVptr env, ZRVLPptr lp, int begin, int end), (env, lp, begin, end), env, 0) \
  X(S, int, delrows, (ZRVCENVptr env, ZRVLPptr lp, int begin, int end), (env, lp, begin, end), env, 0) \
  X(S, int, delsetcols, (ZRVCENVptr env, ZRVLPptr lp, int *delstat), (env, lp, delstat), env, 0) \
  X(S, int, delsetpwl, (ZRVCENVptr env, ZRVLPptr lp, int *delstat), (env, lp, delstat), env, 0) \
  X(S, int, delsetrows, (ZRVCENVptr env, ZRVLPptr lp, int *delstat), (env, lp, delstat), env, 0) \
  X(S, int, disconnectchannel, (ZRVCENVptr env, ZRVCHANNELptr channel), (env, channel), env, 0) \
  X(U, void, djfrompi, (void), (), 0, 0) \
  X(U, void, dperwrite, (void), (), 0, 0) \
  X(U, void, dratio, (void), (), 0, 0) \
  X(U, void, dualfarkas, (void), (), 0, 0) \
  X(U, void, dualopt, (void), (), 0, 0) \
  X(U, void, dualwrite, (void), (), 0, 0) \
  X(U, void, embwrite, (void), (), 0, 0) \
  X(U, void, feasopt, (void), (), 0, 0) \
  X(U, void, feasoptext, (void), (), 0, 0) \
  X(S, int, flushchannel, (ZRVCENVptr env, ZRVCHANNELptr channel), (env, channel), env, 0) \
  X(S, int, flushstdchannels, (ZRVCENVptr env), (env), env, 0) \
  X(U, void, freepresolve, (void), (), 0, 0) \
  X(S, int, freeprob, (ZRVCENVptr env, ZRVLPptr *lp_p), (env, lp_p), env, 0) \
  X(U, void, ftran, (void), (), 0, 0) \
  X(U, void, getax, (void), (), 0, 0) \
  X(U, void, getbaritcnt, (void), (), 0, 0) \
  X(U, void, getbase, (void), (), 0, 0) \
  X(U, void, getbasednorms, (void), (), 0, 0) \
  X(U, void, getbhead, (void), (), 0, 0) \
  X(S, int, getcallbackinfo, (ZRVCENVptr env, void *cbdata, int wherefrom, int whichinfo, void *result_p), (env, cbdata, wherefrom, whichinfo, result_p), env, 0) \
  X(S, int, getchannels, (ZRVCENVptr env, ZRVCHANNELptr *results_p, ZRVCHANNELptr *warning_p, ZRVCHANNELptr *error_p, ZRVCHANNELptr *log_p), (env, results_p, warning_p, error_p, log_p), env, 0) \
  X(S, int, getchgparam, (ZRVCENVptr env, int *cnt_p, int *paramnum, int pspace, int *surplus_p), (env, cnt_p, paramnum, pspace, surplus_p), env, 0) \
  X(S, int, getcoef, (ZRVCENVptr env, ZRVCLPptr lp, int i, int j, double *coef_p), (env, lp, i, j, coef_p), env, 0) \
  X(S, int, getcolindex, (ZRVCENVptr env, ZRVCLPptr lp, const char *lname_str, int *index_p), (env, lp, lname_str, index_p), env, 0) \
  X(U, void, getcolinfeas, (void), (), 0, 0) \
  X(S, int, getcolname, (ZRVCENVptr env, ZRVCLPptr lp, char **name, char *namestore, W##SZ storespace, W##SZ *surplus_p, int begin, int end), (env, lp, name, namestore, storespace, surplus_p, begin, end), env, 0) \
  X(S, int, getcols, (ZRVCENVptr env, ZRVCLPptr lp, W##NZ *nzcnt_p, W##NZ *cmatbeg, int *cmatind, double *cmatval, W##NZ cmatspace, W##NZ *surplus_p, int begin, int end), (env, lp, nzcnt_p, cmatbeg, cmatind, cmatval, cmatspace, surplus_p, begin, end), env, 0) \
  X(U, void, getconflict, (void), (), 0, 0) \
  X(U, void, getconflictext, (void), (), 0, 0) \
  X(U, void, getcrossdexchcnt, (void), (), 0, 0) \
  X(U, void, getcrossdpushcnt, (void), (), 0, 0) \
  X(U, void, getcrosspexchcnt, (void), (), 0, 0) \
  X(U, void, getcrossppushcnt, (void), (), 0, 0) \
  X(U, void, getdblannotationdefval, (void), (), 0, 0) \
  X(U, void, getdblannotationindex, (void), (), 0, 0) \
  X(U, void, getdblannotationname, (void), (), 0, 0) \
  X(U, void, getdblannotations, (void), (), 0, 0) \
  X(S, int, getdblparam, (ZRVCENVptr env, int whichparam, double *value_p), (env, whichparam, value_p), env, 0) \
  X(U, void, getdblquality, (void), (), 0, 0) \
  X(S, int, getdettime, (ZRVCENVptr env, double *dettimestamp_p), (env, dettimestamp_p), env, 0) \
  X(U, void, getdj, (void), (), 0, 0) \
  X(U, void, getdnorms, (void), (), 0, 0) \
  X(U, void, getdsbcnt, (void), (), 0, 0) \
  X(E, const char *, geterrorstring, (ZRVCENVptr env, int errcode, char *buffer_str), (env, errcode, buffer_str), env, 0) \
  X(U, void, getgrad, (void), (), 0, 0) \
  X(U, void, getijdiv, (void), (), 0, 0) \
  X(U, void, getijrow, (void), (), 0, 0) \
  X(S, int, getintparam, (ZRVCENVptr env, int whichparam, int *value_p), (env, whichparam, value_p), env, 0) \
  X(U, void, getintquality, (void), (), 0, 0) \
  X(U, void, getitcnt, (void), (), 0, 0) \
  X(S, int, getlb, (ZRVCENVptr env, ZRVCLPptr lp, double *lb, int begin, int end), (env, lp, lb, begin, end), env, 0) \
  X(S, int, getlogfile, (ZRVCENVptr env, FILE **logfile_p), (env, logfile_p), env, 0) \
  X(U, void, getlongannotationdefval, (void), (), 0, 0) \
  X(U, void, getlongannotationindex, (void), (), 0, 0) \
  X(U, void, getlongannotationname, (void), (), 0, 0) \
  X(U, void, getlongannotations, (void), (), 0, 0) \
  X(S, int, getlongparam, (ZRVCENVptr env, int whichparam, ZRVINT64 *value_p), (env, whichparam, value_p), env, 0) \
  X(G, int, getlpcallbackfunc, (ZRVCENVptr env, int (**callback_p)(ZRVCENVptr env, void *cbdata, int wherefrom, void *cbhandle), void **cbhandle_p), (env, callback_p, cbhandle_p), env, (callback_p, cbhandle_p)) \
  X(U, void, getmethod, (void), (), 0, 0) \
  X(G, int, getnetcallbackfunc, (ZRVCENVptr env, int (**callback_p)(ZRVCENVptr env, void *cbdata, int wherefrom, void *cbhandle), void **cbhandle_p), (env, callback_p, cbhandle_p), env, (callback_p, cbhandle_p)) \
  X(V, int, getnumcols, (ZRVCENVptr env, ZRVCLPptr lp), (env, lp), env, 0) \
  X(S, int, getnumcores, (ZRVCENVptr env, int *numcores_p), (env, numcores_p), env, 0) \
  X(U, void, getnumdblannotations, (void), (), 0, 0) \
  X(U, void, getnumlongannotations, (void), (), 0, 0) \
  X(V, W##NZ, getnumnz, (ZRVCENVptr env, ZRVCLPptr lp), (env, lp), env, 0) \
  X(V, int, getnumpwl, (ZRVCENVptr env, ZRVCLPptr lp), (env, lp), env, 0) \
  X(V, int, getnumrows, (ZRVCENVptr env, ZRVCLPptr lp), (env, lp), env, 0) \
  X(S, int, getobj, (ZRVCENVptr env, ZRVCLPptr lp, double *obj, int begin, int end), (env, lp, obj, begin, end), env, 0) \
  X(S, int, getobjname, (ZRVCENVptr env, ZRVCLPptr lp, char *buf_str, W##SZ bufspace, W##SZ *surplus_p), (env, lp, buf_str, bufspace, surplus_p), env, 0) \
  X(S, int, getobjoffset, (ZRVCENVptr env, ZRVCLPptr lp, double *objoffset_p), (env, lp, objoffset_p), env, 0) \
  X(V, int, getobjsen, (ZRVCENVptr env, ZRVCLPptr lp), (env, lp), env, 0) \
  X(U, void, getobjval, (void), (), 0, 0) \
  X(S, int, getparamname, (ZRVCENVptr env, int whichparam, char *name_str), (env, whichparam, name_str), env, 0) \
  X(S, int, getparamnum, (ZRVCENVptr env, const char *name_str, int *whichparam_p), (env, name_str, whichparam_p), env, 0) \
  X(S, int, getparamtype, (ZRVCENVptr env, int whichparam, int *paramtype), (env, whichparam, paramtype), env, 0) \
  X(U, void, getphase1cnt, (void), (), 0, 0) \
  X(U, void, getpi, (void), (), 0, 0) \
  X(U, void, getpnorms, (void), (), 0, 0) \
  X(U, void, getprestat, (void), (), 0, 0) \
  X(S, int, getprobname, (ZRVCENVptr env, ZRVCLPptr lp, char *buf_str, W##SZ bufspace, W##SZ *surplus_p), (env, lp, buf_str, bufspace, surplus_p), env, 0) \
  X(V, int, getprobtype, (ZRVCENVptr env, ZRVCLPptr lp), (env, lp), env, 0) \
  X(S, int, getprotected, (ZRVCENVptr env, ZRVCLPptr lp, int *cnt_p, int *indices, int pspace, int *surplus_p), (env, lp, cnt_p, indices, pspace, surplus_p), env, 0) \
  X(U, void, getpsbcnt, (void), (), 0, 0) \
  X(S, int, getpwl, (ZRVCENVptr env, ZRVCLPptr lp, int pwlindex, int *vary_p, int *varx_p, double *preslope_p, double *postslope_p, int *nbreaks_p, double *breakx, double *breaky, int breakspace, int *surplus_p), (env, lp, pwlindex, vary_p, varx_p, preslope_p, postslope_p, nbreaks_p, breakx, breaky, breakspace, surplus_p), env, 0) \
  X(S, int, getpwlindex, (ZRVCENVptr env, ZRVCLPptr lp, const char *lname_str, int *index_p), (env, lp, lname_str, index_p), env, 0) \
  X(S, int, getpwlname, (ZRVCENVptr env, ZRVCLPptr lp, char *buf_str, W##SZ bufspace, W##SZ *surplus_p, int which), (env, lp, buf_str, bufspace, surplus_p, which), env, 0) \
  X(U, void, getray, (void), (), 0, 0) \
  X(U, void, getredlp, (void), (), 0, 0) \
  X(S, int, getrhs, (ZRVCENVptr env, ZRVCLPptr lp, double *rhs, int begin, int end), (env, lp, rhs, begin, end), env, 0) \
  X(S, int, getrngval, (ZRVCENVptr env, ZRVCLPptr lp, double *rngval, int begin, int end), (env, lp, rngval, begin, end), env, 0) \
  X(S, int, getrowindex, (ZRVCENVptr env, ZRVCLPptr lp, const char *lname_str, int *index_p), (env, lp, lname_str, index_p), env, 0) \
  X(U, void, getrowinfeas, (void), (), 0, 0) \
  X(S, int, getrowname, (ZRVCENVptr env, ZRVCLPptr lp, char **name, char *namestore, W##SZ storespace, W##SZ *surplus_p, int begin, int end), (env, lp, name, namestore, storespace, surplus_p, begin, end), env, 0) \
  X(S, int, getrows, (ZRVCENVptr env, ZRVCLPptr lp, W##NZ *nzcnt_p, W##NZ *rmatbeg, int *rmatind, double *rmatval, W##NZ rmatspace, W##NZ *surplus_p, int begin, int end), (env, lp, nzcnt_p, rmatbeg, rmatind, rmatval, rmatspace, surplus_p, begin, end), env, 0) \
  X(S, int, getsense, (ZRVCENVptr env, ZRVCLPptr lp, char *sense, int begin, int end), (env, lp, sense, begin, end), env, 0) \
  X(U, void, getsiftitcnt, (void), (), 0, 0) \
  X(U, void, getsiftphase1cnt, (void), (), 0, 0) \
  X(U, void, getslack, (void), (), 0, 0) \
  X(U, void, getsolnpooldblquality, (void), (), 0, 0) \
  X(U, void, getsolnpoolintquality, (void), (), 0, 0) \
  X(U, void, getstat, (void), (), 0, 0) \
  X(U, void, getstatstring, (void), (), 0, 0) \
  X(S, int, getstrparam, (ZRVCENVptr env, int whichparam, char *value_str), (env, whichparam, value_str), env, 0) \
  X(S, int, gettime, (ZRVCENVptr env, double *timestamp_p), (env, timestamp_p), env, 0) \
  X(G, int, gettuningcallbackfunc, (ZRVCENVptr env, int (**callback_p)(ZRVCENVptr env, void *cbdata, int wherefrom, void *cbhandle), void **cbhandle_p), (env, callback_p, cbhandle_p), env, (callback_p, cbhandle_p)) \
  X(S, int, getub, (ZRVCENVptr env, ZRVCLPptr lp, double *ub, int begin, int end), (env, lp, ub, begin, end), env, 0) \
  X(U, void, getweight, (void), (), 0, 0) \
  X(U, void, getx, (void), (), 0, 0) \
  X(U, void, hybnetopt, (void), (), 0, 0) \
  X(S, int, infodblparam, (ZRVCENVptr env, int whichparam, double *defvalue_p, double *minvalue_p, double *maxvalue_p), (env, whichparam, defvalue_p, minvalue_p, maxvalue_p), env, 0) \
  X(S, int, infointparam, (ZRVCENVptr env, int whichparam, int *defvalue_p, int *minvalue_p, int *maxvalue_p), (env, whichparam, defvalue_p, minvalue_p, maxvalue_p), env, 0) \
  X(S, int, infolongparam, (ZRVCENVptr env, int whichparam, ZRVINT64 *defvalue_p, ZRVINT64 *minvalue_p, ZRVINT64 *maxvalue_p), (env, whichparam, defvalue_p, minvalue_p, maxvalue_p), env, 0) \
  X(S, int, infostrparam, (ZRVCENVptr env, int whichparam, char *defvalue_str), (env, whichparam, defvalue_str), env, 0) \
  X(P, int, killdnorms, (ZRVCENVptr env, ZRVLPptr lp), (env, lp), lp, 0) \
  X(P, int, killpnorms, (ZRVCENVptr env, ZRVLPptr lp), (env, lp), lp, 0) \
  X(U, void, lpopt, (void), (), 0, 0) \
  X(U, void, lprewrite, (void), (), 0, 0) \
  X(U, void, lpwrite, (void), (), 0, 0) \
  X(U, void, mbasewrite, (void), (), 0, 0) \
  X(S, int, mdleave, (ZRVCENVptr env, ZRVLPptr lp, const int *goodlist, int goodlen, double *downratio, double *upratio), (env, lp, goodlist, goodlen, downratio, upratio), env, 0) \
  X(U, void, mpsrewrite, (void), (), 0, 0) \
  X(U, void, mpswrite, (void), (), 0, 0) \
  X(M, int, msg, (ZRVCENVptr env, ZRVCHANNELptr channel, const char *format, va_list args), (env, channel, format, args), channel, 0) \
  X(H, int, msgstr, (ZRVCENVptr env, ZRVCHANNELptr channel, const char *msg_str), (env, channel, msg_str), channel, 0) \
  X(S, int, NETextract, (ZRVCENVptr env, ZRVNETptr net, ZRVCLPptr lp, int *colmap, int *rowmap), (env, net, lp, colmap, rowmap), env, 0) \
  X(S, int, newcols, (ZRVCENVptr env, ZRVLPptr lp, int ccnt, const double *obj, const double *lb, const double *ub, const char *xctype, char **colname), (env, lp, ccnt, obj, lb, ub, xctype, colname), env, 0) \
  X(U, void, newdblannotation, (void), (), 0, 0) \
  X(U, void, newlongannotation, (void), (), 0, 0) \
  X(S, int, newrows, (ZRVCENVptr env, ZRVLPptr lp, int rcnt, const double *rhs, const char *sense, const double *rngval, char **rowname), (env, lp, rcnt, rhs, sense, rngval, rowname), env, 0) \
  X(U, void, objsa, (void), (), 0, 0) \
  X(U, void, pivot, (void), (), 0, 0) \
  X(U, void, pivotin, (void), (), 0, 0) \
  X(U, void, pivotout, (void), (), 0, 0) \
  X(U, void, pperwrite, (void), (), 0, 0) \
  X(U, void, pratio, (void), (), 0, 0) \
  X(U, void, preaddrows, (void), (), 0, 0) \
  X(U, void, prechgobj, (void), (), 0, 0) \
  X(U, void, preslvwrite, (void), (), 0, 0) \
  X(U, void, presolve, (void), (), 0, 0) \
  X(U, void, primopt, (void), (), 0, 0) \
  X(U, void, qpdjfrompi, (void), (), 0, 0) \
  X(U, void, qpuncrushpi, (void), (), 0, 0) \
  X(U, void, readcopyannotations, (void), (), 0, 0) \
  X(U, void, readcopybase, (void), (), 0, 0) \
  X(S, int, readcopyparam, (ZRVCENVptr env, const char *filename_str), (env, filename_str), env, 0) \
  X(U, void, readcopyprob, (void), (), 0, 0) \
  X(U, void, readcopysol, (void), (), 0, 0) \
  X(U, void, refineconflict, (void), (), 0, 0) \
  X(U, void, refineconflictext, (void), (), 0, 0) \
  X(U, void, rhssa, (void), (), 0, 0) \
  X(U, void, robustopt, (void), (), 0, 0) \
  X(U, void, savwrite, (void), (), 0, 0) \
  X(U, void, setdblannotations, (void), (), 0, 0) \
  X(S, int, setdblparam, (ZRVCENVptr env, int whichparam, double newvalue), (env, whichparam, newvalue), env, 0) \
  X(S, int, setdefaults, (ZRVCENVptr env), (env), env, 0) \
  X(S, int, setintparam, (ZRVCENVptr env, int whichparam, int newvalue), (env, whichparam, newvalue), env, 0) \
  X(S, int, setlogfile, (ZRVCENVptr env, FILE *logfile), (env, logfile), env, 0) \
  X(U, void, setlongannotations, (void), (), 0, 0) \
  X(S, int, setlongparam, (ZRVCENVptr env, int whichparam, ZRVINT64 newvalue), (env, whichparam, newvalue), env, 0) \
  X(S, int, setlpcallbackfunc, (ZRVCENVptr env, int (*callback)(ZRVCENVptr env, void *cbdata, int wherefrom, void *cbhandle), void *cbhandle), (env, callback, cbhandle), env, 0) \
  X(S, int, setnetcallbackfunc, (ZRVCENVptr env, int (*callback)(ZRVCENVptr env, void *cbdata, int wherefrom, void *cbhandle), void *cbhandle), (env, callback, cbhandle), env, 0) \
  X(U, void, setphase2, (void), (), 0, 0) \
  X(S, int, setprofcallbackfunc, (ZRVCENVptr env, int (*callback)(ZRVCENVptr env, int wherefrom, void *cbhandle), void *cbhandle), (env, callback, cbhandle), env, 0) \
  X(S, int, setstrparam, (ZRVCENVptr env, int whichparam, const char *newvalue_str), (env, whichparam, newvalue_str), env, 0) \
  X(S, int, setterminate, (ZRVCENVptr env, volatile int *terminate_p), (env, terminate_p), env, 0) \
  X(S, int, settuningcallbackfunc, (ZRVCENVptr env, int (*callback)(ZRVCENVptr env, void *cbdata, int wherefrom, void *cbhandle), void *cbhandle), (env, callback, cbhandle), env, 0) \
  X(U, void, siftopt, (void), (), 0, 0) \
  X(U, void, slackfromx, (void), (), 0, 0) \
  X(U, void, solninfo, (void), (), 0, 0) \
  X(U, void, solution, (void), (), 0, 0) \
  X(U, void, solwrite, (void), (), 0, 0) \
  X(U, void, solwritesolnpool, (void), (), 0, 0) \
  X(U, void, solwritesolnpoolall, (void), (), 0, 0) \
  X(U, void, strongbranch, (void), (), 0, 0) \
  X(U, void, tightenbds, (void), (), 0, 0) \
  X(U, void, tuneparam, (void), (), 0, 0) \
  X(U, void, tuneparamprobset, (void), (), 0, 0) \
  X(U, void, uncrushform, (void), (), 0, 0) \
  X(U, void, uncrushpi, (void), (), 0, 0) \
  X(U, void, uncrushx, (void), (), 0, 0) \
  X(U, void, unscaleprob, (void), (), 0, 0) \
  X(V, const char *, version, (ZRVCENVptr env), (env), env, 0) \
  X(S, int, versionnumber, (ZRVCENVptr env, int *version_p), (env, version_p), env, 0) \
  X(U, void, writeannotations, (void), (), 0, 0) \
  X(U, void, writebendersannotation, (void), (), 0, 0) \
  X(S, int, writeparam, (ZRVCENVptr env, const char *filename_str), (env, filename_str), env, 0) \
  X(U, void, writeprob, (void), (), 0, 0) \

#define ZRV_ENTRIES_HANDLES(X, W) \
  X(U, void, asynckill, (void), (), 0, 0) \
  X(U, void, asynctest, (void), (), 0, 0) \
  X(S, int, loadLPhandle, (ZRVCENVptr env, void *transfer, ZRVLPptr *lp_p), (env, transfer, lp_p), env, 0) \
  X(S, int, loadNEThandle, (ZRVCENVptr env, void *transfer, ZRVNETptr *net_p), (env, transfer, net_p), env, 0) \
  X(S, int, storeLPhandle, (ZRVCENVptr env, void *transfer, ZRVCLPptr lp), (env, transfer, lp), env, 0) \
  X(S, int, storeNEThandle, (ZRVCENVptr env, void *transfer, ZRVCNETptr net), (env, transfer, net), env, 0) \

#define ZRV_ENTRIES_INDICATOR(X, W) \
  X(U, void, addindconstr, (void), (), 0, 0) \

#define ZRV_ENTRIES_MIP(X, W) \
  X(U, void, addlazyconstraints, (void), (), 0, 0) \
  X(U, void, addmipstarts, (void), (), 0, 0) \
  X(U, void, addsolnpooldivfilter, (void), (), 0, 0) \
  X(U, void, addsolnpoolrngfilter, (void), (), 0, 0) \
  X(U, void, addsos, (void), (), 0, 0) \
  X(U, void, addusercuts, (void), (), 0, 0) \
  X(U, void, bendersopt, (void), (), 0, 0) \
  X(U, void, branchcallbackbranchasZORVA, (void), (), 0, 0) \
  X(U, void, branchcallbackbranchbds, (void), (), 0, 0) \
  X(U, void, branchcallbackbranchconstraints, (void), (), 0, 0) \
  X(U, void, branchcallbackbranchgeneral, (void), (), 0, 0) \
  X(U, void, callbacksetnodeuserhandle, (void), (), 0, 0) \
  X(U, void, callbacksetuserhandle, (void), (), 0, 0) \
  X(U, void, chgctype, (void), (), 0, 0) \
  X(U, void, chgmipstarts, (void), (), 0, 0) \
  X(U, void, copyctype, (void), (), 0, 0) \
  X(U, void, copyorder, (void), (), 0, 0) \
  X(U, void, copysos, (void), (), 0, 0) \
  X(U, void, cutcallbackadd, (void), (), 0, 0) \
  X(U, void, cutcallbackaddlocal, (void), (), 0, 0) \
  X(U, void, delindconstrs, (void), (), 0, 0) \
  X(U, void, delmipstarts, (void), (), 0, 0) \
  X(U, void, delsetmipstarts, (void), (), 0, 0) \
  X(U, void, delsetsolnpoolfilters, (void), (), 0, 0) \
  X(U, void, delsetsolnpoolsolns, (void), (), 0, 0) \
  X(U, void, delsetsos, (void), (), 0, 0) \
  X(U, void, delsolnpoolfilters, (void), (), 0, 0) \
  X(U, void, delsolnpoolsolns, (void), (), 0, 0) \
  X(U, void, delsos, (void), (), 0, 0) \
  X(U, void, fltwrite, (void), (), 0, 0) \
  X(U, void, freelazyconstraints, (void), (), 0, 0) \
  X(U, void, freeusercuts, (void), (), 0, 0) \
  X(U, void, getbestobjval, (void), (), 0, 0) \
  X(U, void, getbranchcallbackfunc, (void), (), 0, 0) \
  X(U, void, getbranchnosolncallbackfunc, (void), (), 0, 0) \
  X(U, void, getcallbackbranchconstraints, (void), (), 0, 0) \
  X(U, void, getcallbackctype, (void), (), 0, 0) \
  X(U, void, getcallbackgloballb, (void), (), 0, 0) \
  X(U, void, getcallbackglobalub, (void), (), 0, 0) \
  X(U, void, getcallbackincumbent, (void), (), 0, 0) \
  X(U, void, getcallbackindicatorinfo, (void), (), 0, 0) \
  X(U, void, getcallbacklp, (void), (), 0, 0) \
  X(U, void, getcallbacknodeinfo, (void), (), 0, 0) \
  X(U, void, getcallbacknodeintfeas, (void), (), 0, 0) \
  X(U, void, getcallbacknodelb, (void), (), 0, 0) \
  X(U, void, getcallbacknodelp, (void), (), 0, 0) \
  X(U, void, getcallbacknodeobjval, (void), (), 0, 0) \
  X(U, void, getcallbacknodestat, (void), (), 0, 0) \
  X(U, void, getcallbacknodeub, (void), (), 0, 0) \
  X(U, void, getcallbacknodex, (void), (), 0, 0) \
  X(U, void, getcallbackorder, (void), (), 0, 0) \
  X(U, void, getcallbackpseudocosts, (void), (), 0, 0) \
  X(U, void, getcallbackseqinfo, (void), (), 0, 0) \
  X(U, void, getcallbacksosinfo, (void), (), 0, 0) \
  X(U, void, getctype, (void), (), 0, 0) \
  X(U, void, getcutoff, (void), (), 0, 0) \
  X(U, void, getdeletenodecallbackfunc, (void), (), 0, 0) \
  X(U, void, getheuristiccallbackfunc, (void), (), 0, 0) \
  X(U, void, getincumbentcallbackfunc, (void), (), 0, 0) \
  X(U, void, getindconstr, (void), (), 0, 0) \
  X(U, void, getindconstrindex, (void), (), 0, 0) \
  X(U, void, getindconstrinfeas, (void), (), 0, 0) \
  X(U, void, getindconstrname, (void), (), 0, 0) \
  X(U, void, getindconstrslack, (void), (), 0, 0) \
  X(U, void, getinfocallbackfunc, (void), (), 0, 0) \
  X(U, void, getlazyconstraintcallbackfunc, (void), (), 0, 0) \
  X(U, void, getmipcallbackfunc, (void), (), 0, 0) \
  X(U, void, getmipitcnt, (void), (), 0, 0) \
  X(U, void, getmiprelgap, (void), (), 0, 0) \
  X(U, void, getmipstartindex, (void), (), 0, 0) \
  X(U, void, getmipstartname, (void), (), 0, 0) \
  X(U, void, getmipstarts, (void), (), 0, 0) \
  X(U, void, getnodecallbackfunc, (void), (), 0, 0) \
  X(U, void, getnodecnt, (void), (), 0, 0) \
  X(U, void, getnodeint, (void), (), 0, 0) \
  X(U, void, getnodeleftcnt, (void), (), 0, 0) \
  X(U, void, getnumbin, (void), (), 0, 0) \
  X(U, void, getnumcuts, (void), (), 0, 0) \
  X(U, void, getnumindconstrs, (void), (), 0, 0) \
  X(U, void, getnumint, (void), (), 0, 0) \
  X(U, void, getnumlazyconstraints, (void), (), 0, 0) \
  X(U, void, getnummipstarts, (void), (), 0, 0) \
  X(U, void, getnumsemicont, (void), (), 0, 0) \
  X(U, void, getnumsemiint, (void), (), 0, 0) \
  X(U, void, getnumsos, (void), (), 0, 0) \
  X(U, void, getnumusercuts, (void), (), 0, 0) \
  X(U, void, getorder, (void), (), 0, 0) \
  X(U, void, getsolnpooldivfilter, (void), (), 0, 0) \
  X(U, void, getsolnpoolfilterindex, (void), (), 0, 0) \
  X(U, void, getsolnpoolfiltername, (void), (), 0, 0) \
  X(U, void, getsolnpoolfiltertype, (void), (), 0, 0) \
  X(U, void, getsolnpoolmeanobjval, (void), (), 0, 0) \
  X(U, void, getsolnpoolnumfilters, (void), (), 0, 0) \
  X(U, void, getsolnpoolnumreplaced, (void), (), 0, 0) \
  X(U, void, getsolnpoolnumsolns, (void), (), 0, 0) \
  X(U, void, getsolnpoolobjval, (void), (), 0, 0) \
  X(U, void, getsolnpoolqconstrslack, (void), (), 0, 0) \
  X(U, void, getsolnpoolrngfilter, (void), (), 0, 0) \
  X(U, void, getsolnpoolslack, (void), (), 0, 0) \
  X(U, void, getsolnpoolsolnindex, (void), (), 0, 0) \
  X(U, void, getsolnpoolsolnname, (void), (), 0, 0) \
  X(U, void, getsolnpoolx, (void), (), 0, 0) \
  X(U, void, getsolvecallbackfunc, (void), (), 0, 0) \
  X(U, void, getsos, (void), (), 0, 0) \
  X(U, void, getsosindex, (void), (), 0, 0) \
  X(U, void, getsosinfeas, (void), (), 0, 0) \
  X(U, void, getsosname, (void), (), 0, 0) \
  X(U, void, getsubmethod, (void), (), 0, 0) \
  X(U, void, getsubstat, (void), (), 0, 0) \
  X(U, void, getusercutcallbackfunc, (void), (), 0, 0) \
  X(U, void, indconstrslackfromx, (void), (), 0, 0) \
  X(U, void, mipopt, (void), (), 0, 0) \
  X(U, void, ordread, (void), (), 0, 0) \
  X(U, void, ordwrite, (void), (), 0, 0) \
  X(U, void, populate, (void), (), 0, 0) \
  X(U, void, readcopymipstarts, (void), (), 0, 0) \
  X(U, void, readcopyorder, (void), (), 0, 0) \
  X(U, void, readcopysolnpoolfilters, (void), (), 0, 0) \
  X(U, void, refinemipstartconflict, (void), (), 0, 0) \
  X(U, void, refinemipstartconflictext, (void), (), 0, 0) \
  X(U, void, setbranchcallbackfunc, (void), (), 0, 0) \
  X(U, void, setbranchnosolncallbackfunc, (void), (), 0, 0) \
  X(U, void, setdeletenodecallbackfunc, (void), (), 0, 0) \
  X(U, void, setheuristiccallbackfunc, (void), (), 0, 0) \
  X(U, void, setincumbentcallbackfunc, (void), (), 0, 0) \
  X(U, void, setinfocallbackfunc, (void), (), 0, 0) \
  X(U, void, setlazyconstraintcallbackfunc, (void), (), 0, 0) \
  X(U, void, setmipcallbackfunc, (void), (), 0, 0) \
  X(U, void, setnodecallbackfunc, (void), (), 0, 0) \
  X(U, void, setsolvecallbackfunc, (void), (), 0, 0) \
  X(U, void, setusercutcallbackfunc, (void), (), 0, 0) \
  X(U, void, writemipstarts, (void), (), 0, 0) \

#define ZRV_ENTRIES_NETWORK(X, W) \
  X(U, void, NETaddarcs, (void), (), 0, 0) \
  X(U, void, NETaddnodes, (void), (), 0, 0) \
  X(U, void, NETbasewrite, (void), (), 0, 0) \
  X(U, void, NETchgarcname, (void), (), 0, 0) \
  X(U, void, NETchgarcnodes, (void), (), 0, 0) \
  X(U, void, NETchgbds, (void), (), 0, 0) \
  X(U, void, NETchgname, (void), (), 0, 0) \
  X(U, void, NETchgnodename, (void), (), 0, 0) \
  X(U, void, NETchgobj, (void), (), 0, 0) \
  X(U, void, NETchgobjsen, (void), (), 0, 0) \
  X(U, void, NETchgsupply, (void), (), 0, 0) \
  X(U, void, NETcopybase, (void), (), 0, 0) \
  X(U, void, NETcopynet, (void), (), 0, 0) \
  X(U, void, NETcreateprob, (void), (), 0, 0) \
  X(U, void, NETdelarcs, (void), (), 0, 0) \
  X(U, void, NETdelnodes, (void), (), 0, 0) \
  X(U, void, NETdelset, (void), (), 0, 0) \
  X(U, void, NETfreeprob, (void), (), 0, 0) \
  X(U, void, NETgetarcindex, (void), (), 0, 0) \
  X(U, void, NETgetarcname, (void), (), 0, 0) \
  X(U, void, NETgetarcnodes, (void), (), 0, 0) \
  X(U, void, NETgetbase, (void), (), 0, 0) \
  X(U, void, NETgetdj, (void), (), 0, 0) \
  X(U, void, NETgetitcnt, (void), (), 0, 0) \
  X(U, void, NETgetlb, (void), (), 0, 0) \
  X(U, void, NETgetnodearcs, (void), (), 0, 0) \
  X(U, void, NETgetnodeindex, (void), (), 0, 0) \
  X(U, void, NETgetnodename, (void), (), 0, 0) \
  X(U, void, NETgetnumarcs, (void), (), 0, 0) \
  X(U, void, NETgetnumnodes, (void), (), 0, 0) \
  X(U, void, NETgetobj, (void), (), 0, 0) \
  X(U, void, NETgetobjsen, (void), (), 0, 0) \
  X(U, void, NETgetobjval, (void), (), 0, 0) \
  X(U, void, NETgetphase1cnt, (void), (), 0, 0) \
  X(U, void, NETgetpi, (void), (), 0, 0) \
  X(U, void, NETgetprobname, (void), (), 0, 0) \
  X(U, void, NETgetslack, (void), (), 0, 0) \
  X(U, void, NETgetstat, (void), (), 0, 0) \
  X(U, void, NETgetsupply, (void), (), 0, 0) \
  X(U, void, NETgetub, (void), (), 0, 0) \
  X(U, void, NETgetx, (void), (), 0, 0) \
  X(U, void, NETprimopt, (void), (), 0, 0) \
  X(U, void, NETreadcopybase, (void), (), 0, 0) \
  X(U, void, NETreadcopyprob, (void), (), 0, 0) \
  X(U, void, NETsolninfo, (void), (), 0, 0) \
  X(U, void, NETsolution, (void), (), 0, 0) \
  X(U, void, NETwriteprob, (void), (), 0, 0) \

#define ZRV_ENTRIES_QP(X, W) \
  X(U, void, chgqpcoef, (void), (), 0, 0) \
  X(U, void, copyqpsep, (void), (), 0, 0) \
  X(U, void, copyquad, (void), (), 0, 0) \
  X(U, void, getnumqpnz, (void), (), 0, 0) \
  X(U, void, getnumquad, (void), (), 0, 0) \
  X(U, void, getqpcoef, (void), (), 0, 0) \
  X(U, void, getquad, (void), (), 0, 0) \
  X(U, void, qpindefcertificate, (void), (), 0, 0) \
  X(U, void, qpopt, (void), (), 0, 0) \

#define ZRV_ENTRIES_QCP(X, W) \
  X(U, void, addqconstr, (void), (), 0, 0) \
  X(U, void, delqconstrs, (void), (), 0, 0) \
  X(U, void, getnumqconstrs, (void), (), 0, 0) \
  X(U, void, getqconstr, (void), (), 0, 0) \
  X(U, void, getqconstrdslack, (void), (), 0, 0) \
  X(U, void, getqconstrindex, (void), (), 0, 0) \
  X(U, void, getqconstrinfeas, (void), (), 0, 0) \
  X(U, void, getqconstrname, (void), (), 0, 0) \
  X(U, void, getqconstrslack, (void), (), 0, 0) \
  X(U, void, getxqxax, (void), (), 0, 0) \
  X(U, void, qconstrslackfromx, (void), (), 0, 0) \

#define ZRV_ENTRIES_VMCONFIG(X, W) \
  X(U, void, copyvmconfig, (void), (), 0, 0) \
  X(U, void, delvmconfig, (void), (), 0, 0) \
  X(U, void, distmipopt, (void), (), 0, 0) \
  X(U, void, readcopyvmconfig, (void), (), 0, 0) \

#define ZRV_ENTRIES_VMCONFIG_EXT(X, W) \
  X(U, void, readcopyvmconfig, (void), (), 0, 0) \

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
