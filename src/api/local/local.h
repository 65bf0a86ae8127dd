// Local implementations of the entry points: the slots of the local dispatch record.  Each one
// has exactly the signature of its slot.
#pragma once

#include "api/dispatch/dispatch.h"

struct localenv;

// Environment and library.
// Installs in a newly opened top-level environment what the API layer gives it: the dispatch
// record and the data-warning reporter. 0 or 1001.
int api_env_install(localenv *env);
int local_closeZORVA(ZRVENVptr *env_p);
int local_versionnumber(ZRVCENVptr env, int *version_p);
const char *local_version(ZRVCENVptr env);
const char *local_geterrorstring(ZRVCENVptr env, int errcode, char *buffer_str);
int local_getchannels(ZRVCENVptr env, ZRVCHANNELptr *results_p, ZRVCHANNELptr *warning_p, ZRVCHANNELptr *error_p,
                      ZRVCHANNELptr *log_p);
int local_getnumcores(ZRVCENVptr env, int *numcores_p);
int local_getmaxthreads(ZRVCENVptr env);
int local_gettime(ZRVCENVptr env, double *timestamp_p);
int local_getdettime(ZRVCENVptr env, double *dettimestamp_p);
int local_getnulbytes(ZRVCENVptr env, int *nulbytes_p);

// Channels and messages.
int local_msgstr(ZRVCENVptr env, ZRVCHANNELptr channel, const char *msg_str);
int local_msg(ZRVCENVptr env, ZRVCHANNELptr channel, const char *format, va_list args);
int local_addfpdest(ZRVCENVptr env, ZRVCHANNELptr channel, FILE *fileptr);
int local_delfpdest(ZRVCENVptr env, ZRVCHANNELptr channel, FILE *fileptr);
int local_addfuncdest(ZRVCENVptr env, ZRVCHANNELptr channel, void *handle, void (*fn)(void *, const char *));
int local_delfuncdest(ZRVCENVptr env, ZRVCHANNELptr channel, void *handle, void (*fn)(void *, const char *));
int local_disconnectchannel(ZRVCENVptr env, ZRVCHANNELptr channel);
int local_flushchannel(ZRVCENVptr env, ZRVCHANNELptr channel);
int local_flushstdchannels(ZRVCENVptr env);
int local_getlogfile(ZRVCENVptr env, FILE **logfile_p);
int local_setlogfile(ZRVCENVptr env, FILE *logfile);
int local_setlogfilename(ZRVCENVptr env, const char *filename_str);
int local_setterminate(ZRVCENVptr env, volatile int *terminate_p);
int local_setasyncterminate(ZRVCENVptr env, volatile int *terminate_p);
int local_setpyterminate(ZRVCENVptr env, volatile int *terminate_p);

// Parameters.
int local_getintparam(ZRVCENVptr env, int whichparam, int *value_p);
int local_getlongparam(ZRVCENVptr env, int whichparam, ZRVINT64 *value_p);
int local_getdblparam(ZRVCENVptr env, int whichparam, double *value_p);
int local_getstrparam(ZRVCENVptr env, int whichparam, char *value_str);
int local_setintparam(ZRVCENVptr env, int whichparam, int newvalue);
int local_setlongparam(ZRVCENVptr env, int whichparam, ZRVINT64 newvalue);
int local_setdblparam(ZRVCENVptr env, int whichparam, double newvalue);
int local_setstrparam(ZRVCENVptr env, int whichparam, const char *newvalue_str);
int local_infointparam(ZRVCENVptr env, int whichparam, int *def, int *min, int *max);
int local_infolongparam(ZRVCENVptr env, int whichparam, ZRVINT64 *def, ZRVINT64 *min, ZRVINT64 *max);
int local_infodblparam(ZRVCENVptr env, int whichparam, double *def, double *min, double *max);
int local_infostrparam(ZRVCENVptr env, int whichparam, char *defvalue_str);
int local_getparamname(ZRVCENVptr env, int whichparam, char *name_str);
int local_getparamnum(ZRVCENVptr env, const char *name_str, int *whichparam_p);
int local_getparamtype(ZRVCENVptr env, int whichparam, int *paramtype);
int local_getchgparam(ZRVCENVptr env, int *cnt_p, int *paramnum, int pspace, int *surplus_p);
int local_setdefaults(ZRVCENVptr env);
int local_encodedstrparam(ZRVCENVptr env, int whichparam, int *encoded_p);
int local_readcopyparam(ZRVCENVptr env, const char *filename_str);
int local_writeparam(ZRVCENVptr env, const char *filename_str);
int local_Ewriteparam(ZRVCENVptr env, const char *filename_str);
int local_writeparamdev(ZRVCENVptr env, const char *filename_str, ZRVIODEVICEptr device);

// Callbacks.
int local_setlpcallbackfunc(ZRVCENVptr env, ZRVLPCALLBACKFUNC *cb, void *cbhandle);
int local_setnetcallbackfunc(ZRVCENVptr env, ZRVLPCALLBACKFUNC *cb, void *cbhandle);
int local_settuningcallbackfunc(ZRVCENVptr env, ZRVLPCALLBACKFUNC *cb, void *cbhandle);
int local_setprofcallbackfunc(ZRVCENVptr env, ZRVPROFCALLBACKFUNC *cb, void *cbhandle);
int local_setinfocallbackfunc(ZRVCENVptr env, ZRVLPCALLBACKFUNC *cb, void *cbhandle);
int local_setmipcallbackfunc(ZRVCENVptr env, ZRVLPCALLBACKFUNC *cb, void *cbhandle);
int local_getlpcallbackfunc(ZRVCENVptr env, ZRVLPCALLBACKFUNC **cb_p, void **cbhandle_p);
int local_getnetcallbackfunc(ZRVCENVptr env, ZRVLPCALLBACKFUNC **cb_p, void **cbhandle_p);
int local_gettuningcallbackfunc(ZRVCENVptr env, ZRVLPCALLBACKFUNC **cb_p, void **cbhandle_p);
int local_getinfocallbackfunc(ZRVCENVptr env, ZRVLPCALLBACKFUNC **cb_p, void **cbhandle_p);
int local_getmipcallbackfunc(ZRVCENVptr env, ZRVLPCALLBACKFUNC **cb_p, void **cbhandle_p);
int local_getcallbackinfo(ZRVCENVptr env, void *cbdata, int wherefrom, int whichinfo, void *result_p);

// Problems.
ZRVLPptr local_createprob(ZRVCENVptr env, int *status_p, const char *probname_str);
int local_freeprob(ZRVCENVptr env, ZRVLPptr *lp_p);
int local_copylp(ZRVCENVptr env, ZRVLPptr lp, int numcols, int numrows, int objsense, const double *objective,
                 const double *rhs, const char *sense, const int *matbeg, const int *matcnt, const int *matind,
                 const double *matval, const double *lb, const double *ub, const double *rngval);
int local_copylpwnames(ZRVCENVptr env, ZRVLPptr lp, int numcols, int numrows, int objsense, const double *objective,
                       const double *rhs, const char *sense, const int *matbeg, const int *matcnt, const int *matind,
                       const double *matval, const double *lb, const double *ub, const double *rngval, char **colname,
                       char **rowname);
int local_copyobjname(ZRVCENVptr env, ZRVLPptr lp, const char *objname_str);
int local_chgprobname(ZRVCENVptr env, ZRVLPptr lp, const char *probname);
int local_addcols(ZRVCENVptr env, ZRVLPptr lp, int ccnt, int nzcnt, const double *obj, const int *cmatbeg,
                  const int *cmatind, const double *cmatval, const double *lb, const double *ub, char **colname);
int local_addrows(ZRVCENVptr env, ZRVLPptr lp, int ccnt, int rcnt, int nzcnt, const double *rhs, const char *sense,
                  const int *rmatbeg, const int *rmatind, const double *rmatval, char **colname, char **rowname);
int local_newcols(ZRVCENVptr env, ZRVLPptr lp, int ccnt, const double *obj, const double *lb, const double *ub,
                  const char *xctype, char **colname);
int local_newrows(ZRVCENVptr env, ZRVLPptr lp, int rcnt, const double *rhs, const char *sense, const double *rngval,
                  char **rowname);
int local_chgbds(ZRVCENVptr env, ZRVLPptr lp, int cnt, const int *indices, const char *lu, const double *bd);
int local_chgrhs(ZRVCENVptr env, ZRVLPptr lp, int cnt, const int *indices, const double *values);
int local_chgrngval(ZRVCENVptr env, ZRVLPptr lp, int cnt, const int *indices, const double *values);
int local_chgsense(ZRVCENVptr env, ZRVLPptr lp, int cnt, const int *indices, const char *sense);
int local_chgobj(ZRVCENVptr env, ZRVLPptr lp, int cnt, const int *indices, const double *values);
int local_chgcoeflist(ZRVCENVptr env, ZRVLPptr lp, int numcoefs, const int *rowlist, const int *collist,
                      const double *vallist);
int local_chgcoef(ZRVCENVptr env, ZRVLPptr lp, int i, int j, double newvalue);
int local_chgobjoffset(ZRVCENVptr env, ZRVLPptr lp, double offset);
int local_chgobjsen(ZRVCENVptr env, ZRVLPptr lp, int maxormin);
int local_delnames(ZRVCENVptr env, ZRVLPptr lp);
int local_chgcolname(ZRVCENVptr env, ZRVLPptr lp, int cnt, const int *indices, char **newname);
int local_chgrowname(ZRVCENVptr env, ZRVLPptr lp, int cnt, const int *indices, char **newname);
int local_chgname(ZRVCENVptr env, ZRVLPptr lp, int key, int ij, const char *newname_str);
int local_delcols(ZRVCENVptr env, ZRVLPptr lp, int begin, int end);
int local_delrows(ZRVCENVptr env, ZRVLPptr lp, int begin, int end);
int local_delsetcols(ZRVCENVptr env, ZRVLPptr lp, int *delstat);
int local_delsetrows(ZRVCENVptr env, ZRVLPptr lp, int *delstat);
ZRVLPptr local_cloneprob(ZRVCENVptr env, ZRVCLPptr lp, int *status_p);
int local_copyprotected(ZRVCENVptr env, ZRVLPptr lp, int cnt, const int *indices);
int local_addpwl(ZRVCENVptr env, ZRVLPptr lp, int vary, int varx, double preslope, double postslope, int nbreaks,
                 const double *breakx, const double *breaky, const char *pwlname);
int local_delpwl(ZRVCENVptr env, ZRVLPptr lp, int begin, int end);
int local_delsetpwl(ZRVCENVptr env, ZRVLPptr lp, int *delstat);
int local_getnumpwl(ZRVCENVptr env, ZRVCLPptr lp);
int local_getpwl(ZRVCENVptr env, ZRVCLPptr lp, int pwlindex, int *vary_p, int *varx_p, double *preslope_p,
                 double *postslope_p, int *nbreaks_p, double *breakx, double *breaky, int breakspace,
                 int *surplus_p);
int local_chgprobtype(ZRVCENVptr env, ZRVLPptr lp, int type);
int local_chgprobtypesolnpool(ZRVCENVptr env, ZRVLPptr lp, int type, int soln);

// Sizes and model files.
int local_getnumcols(ZRVCENVptr env, ZRVCLPptr lp);
int local_getnumrows(ZRVCENVptr env, ZRVCLPptr lp);
int local_getnumnz(ZRVCENVptr env, ZRVCLPptr lp);
int local_readcopyprob(ZRVCENVptr env, ZRVLPptr lp, const char *filename_str, const char *filetype_str);
int local_writeprob(ZRVCENVptr env, ZRVCLPptr lp, const char *filename_str, const char *filetype_str);
char *local_getstatstring(ZRVCENVptr env, int statind, char *buffer_str);
int local_mpswrite(ZRVCENVptr env, ZRVCLPptr lp, const char *filename_str);
int local_Ereadcopyprob(ZRVCENVptr env, ZRVLPptr lp, const char *filename, const void *buffer, ZRVINT64 size,
                        const char *filetype);
int local_mpsrewrite(ZRVCENVptr env, ZRVCLPptr lp, const char *filename_str);
int local_writeprobdev(ZRVCENVptr env, ZRVCLPptr lp, const char *filename, ZRVIODEVICEptr device,
                       const char *filetype_str);

// Further files: LP files, bases, the dual problem, orders, filters and annotation files.
int local_lpwrite(ZRVCENVptr env, ZRVCLPptr lp, const char *filename_str);
int local_lprewrite(ZRVCENVptr env, ZRVCLPptr lp, const char *filename_str);
int local_readcopybase(ZRVCENVptr env, ZRVLPptr lp, const char *filename_str);
int local_mbasewrite(ZRVCENVptr env, ZRVCLPptr lp, const char *filename_str);
int local_Embasewritedev(ZRVCENVptr env, ZRVCLPptr lp, const char *filename, ZRVIODEVICEptr device);
int local_dualwrite(ZRVCENVptr env, ZRVCLPptr lp, const char *filename_str, double *objshift_p);
int local_savwrite(ZRVCENVptr env, ZRVCLPptr lp, const char *filename_str);
int local_pperwrite(ZRVCENVptr env, ZRVLPptr lp, const char *filename_str, double epsilon);
int local_dperwrite(ZRVCENVptr env, ZRVLPptr lp, const char *filename_str, double epsilon);
int local_Epperwritedev(ZRVCENVptr env, ZRVCLPptr lp, const char *filename, ZRVIODEVICEptr device, double epsilon);
int local_Edperwritedev(ZRVCENVptr env, ZRVCLPptr lp, const char *filename, ZRVIODEVICEptr device, double epsilon);
int local_Edualwritedev(ZRVCENVptr env, ZRVCLPptr lp, const char *filename, ZRVIODEVICEptr device,
                        double *objshift_p);
int local_ordwrite(ZRVCENVptr env, ZRVCLPptr lp, const char *filename_str);
int local_Eordwritedev(ZRVCENVptr env, ZRVCLPptr lp, const char *filename, ZRVIODEVICEptr device);
int local_fltwrite(ZRVCENVptr env, ZRVCLPptr lp, const char *filename_str);
int local_Efltwritedev(ZRVCENVptr env, ZRVCLPptr lp, const char *filename, ZRVIODEVICEptr device);
int local_readcopyorder(ZRVCENVptr env, ZRVLPptr lp, const char *filename_str);
int local_readcopymipstarts(ZRVCENVptr env, ZRVLPptr lp, const char *filename_str);
int local_readcopysol(ZRVCENVptr env, ZRVLPptr lp, const char *filename_str);
int local_solwrite(ZRVCENVptr env, ZRVCLPptr lp, const char *filename_str);
int local_solwritesolnpool(ZRVCENVptr env, ZRVCLPptr lp, int soln, const char *filename_str);
int local_solwritesolnpoolall(ZRVCENVptr env, ZRVCLPptr lp, const char *filename_str);
int local_Esolwritedev(ZRVCENVptr env, ZRVCLPptr lp, const char *filename, ZRVIODEVICEptr device);
int local_Esolwritesolnpooldev(ZRVCENVptr env, ZRVCLPptr lp, int soln, const char *filename, ZRVIODEVICEptr device);
int local_Esolwritesolnpoolalldev(ZRVCENVptr env, ZRVCLPptr lp, const char *filename, ZRVIODEVICEptr device);
int local_Ewritemipstartsdev(ZRVCENVptr env, ZRVCLPptr lp, const char *filename, ZRVIODEVICEptr device, int begin,
                             int end);
int local_readcopysolnpoolfilters(ZRVCENVptr env, ZRVLPptr lp, const char *filename_str);
int local_ordread(ZRVCENVptr env, const char *filename_str, int numcols, char **colname, int *cnt_p, int *indices,
                  int *priority, int *direction);
int local_readcopyannotations(ZRVCENVptr env, ZRVLPptr lp, const char *filename);
int local_Ereadcopyannotations(ZRVCENVptr env, ZRVLPptr lp, const char *filename, const char *content,
                               ZRVINT64 length);
int local_writeannotations(ZRVCENVptr env, ZRVCLPptr lp, const char *filename);
int local_writebendersannotation(ZRVCENVptr env, ZRVCLPptr lp, const char *filename);

// Problem data.
int local_getobj(ZRVCENVptr env, ZRVCLPptr lp, double *obj, int begin, int end);
int local_getrhs(ZRVCENVptr env, ZRVCLPptr lp, double *rhs, int begin, int end);
int local_getsense(ZRVCENVptr env, ZRVCLPptr lp, char *sense, int begin, int end);
int local_getlb(ZRVCENVptr env, ZRVCLPptr lp, double *lb, int begin, int end);
int local_getub(ZRVCENVptr env, ZRVCLPptr lp, double *ub, int begin, int end);
int local_getrngval(ZRVCENVptr env, ZRVCLPptr lp, double *rngval, int begin, int end);
int local_getcoef(ZRVCENVptr env, ZRVCLPptr lp, int i, int j, double *coef_p);
int local_getcols(ZRVCENVptr env, ZRVCLPptr lp, int *nzcnt_p, int *cmatbeg, int *cmatind, double *cmatval,
                  int cmatspace, int *surplus_p, int begin, int end);
int local_getrows(ZRVCENVptr env, ZRVCLPptr lp, int *nzcnt_p, int *rmatbeg, int *rmatind, double *rmatval,
                  int rmatspace, int *surplus_p, int begin, int end);
int local_getcolname(ZRVCENVptr env, ZRVCLPptr lp, char **name, char *namestore, int storespace, int *surplus_p,
                     int begin, int end);
int local_getrowname(ZRVCENVptr env, ZRVCLPptr lp, char **name, char *namestore, int storespace, int *surplus_p,
                     int begin, int end);
int local_getobjname(ZRVCENVptr env, ZRVCLPptr lp, char *buf_str, int bufspace, int *surplus_p);
int local_getprobname(ZRVCENVptr env, ZRVCLPptr lp, char *buf_str, int bufspace, int *surplus_p);
int local_getcolindex(ZRVCENVptr env, ZRVCLPptr lp, const char *lname_str, int *index_p);
int local_getrowindex(ZRVCENVptr env, ZRVCLPptr lp, const char *lname_str, int *index_p);
int local_getobjsen(ZRVCENVptr env, ZRVCLPptr lp);
int local_getprobtype(ZRVCENVptr env, ZRVCLPptr lp);

// Annotations.
int local_newdblannotation(ZRVCENVptr env, ZRVLPptr lp, const char *name, double defval);
int local_newlongannotation(ZRVCENVptr env, ZRVLPptr lp, const char *name, ZRVINT64 defval);
int local_deldblannotation(ZRVCENVptr env, ZRVLPptr lp, int idx);
int local_dellongannotation(ZRVCENVptr env, ZRVLPptr lp, int idx);
int local_deldblannotations(ZRVCENVptr env, ZRVLPptr lp, int begin, int end);
int local_dellongannotations(ZRVCENVptr env, ZRVLPptr lp, int begin, int end);
int local_getnumdblannotations(ZRVCENVptr env, ZRVCLPptr lp);
int local_getnumlongannotations(ZRVCENVptr env, ZRVCLPptr lp);
int local_setdblannotations(ZRVCENVptr env, ZRVLPptr lp, int idx, int objtype, int cnt, const int *indices,
                            const double *values);
int local_setlongannotations(ZRVCENVptr env, ZRVLPptr lp, int idx, int objtype, int cnt, const int *indices,
                             const ZRVINT64 *values);
int local_getdblannotations(ZRVCENVptr env, ZRVCLPptr lp, int idx, int objtype, double *annotation, int begin,
                            int end);
int local_getlongannotations(ZRVCENVptr env, ZRVCLPptr lp, int idx, int objtype, ZRVINT64 *annotation, int begin,
                             int end);
int local_getdblannotationdefval(ZRVCENVptr env, ZRVCLPptr lp, int idx, double *defval_p);
int local_getlongannotationdefval(ZRVCENVptr env, ZRVCLPptr lp, int idx, ZRVINT64 *defval_p);
int local_getdblannotationname(ZRVCENVptr env, ZRVCLPptr lp, int idx, char *buf_str, int bufspace, int *surplus_p);
int local_getlongannotationname(ZRVCENVptr env, ZRVCLPptr lp, int idx, char *buf_str, int bufspace, int *surplus_p);
int local_getdblannotationindex(ZRVCENVptr env, ZRVCLPptr lp, const char *name_str, int *index_p);
int local_getlongannotationindex(ZRVCENVptr env, ZRVCLPptr lp, const char *name_str, int *index_p);

// Solutions.
int local_solution(ZRVCENVptr env, ZRVCLPptr lp, int *lpstat_p, double *objval_p, double *x, double *pi,
                   double *slack, double *dj);
int local_solninfo(ZRVCENVptr env, ZRVCLPptr lp, int *method_p, int *type_p, int *pfeas_p, int *dfeas_p);
int local_getobjval(ZRVCENVptr env, ZRVCLPptr lp, double *objval_p);

// Advanced basis interface (basis_entries.cpp).
int local_getbhead(ZRVCENVptr env, ZRVCLPptr lp, int *head, double *x);
int local_binvcol(ZRVCENVptr env, ZRVCLPptr lp, int j, double *x);
int local_binvrow(ZRVCENVptr env, ZRVCLPptr lp, int i, double *y);
int local_binvacol(ZRVCENVptr env, ZRVCLPptr lp, int j, double *x);
int local_binvarow(ZRVCENVptr env, ZRVCLPptr lp, int i, double *z);
int local_ftran(ZRVCENVptr env, ZRVCLPptr lp, double *x);
int local_btran(ZRVCENVptr env, ZRVCLPptr lp, double *y);
int local_getijrow(ZRVCENVptr env, ZRVCLPptr lp, int i, int j, int *row_p);
int local_getweight(ZRVCENVptr env, ZRVCLPptr lp, int rcnt, const int *rmatbeg, const int *rmatind,
                    const double *rmatval, double *weight, int dpriind);
int local_copypartialbase(ZRVCENVptr env, ZRVLPptr lp, int ccnt, const int *cindices, const int *cstat, int rcnt,
                          const int *rindices, const int *rstat);
int local_dualfarkas(ZRVCENVptr env, ZRVCLPptr lp, double *y, double *proof_p);
int local_getray(ZRVCENVptr env, ZRVCLPptr lp, double *z);
int local_getx(ZRVCENVptr env, ZRVCLPptr lp, double *x, int begin, int end);
int local_getpi(ZRVCENVptr env, ZRVCLPptr lp, double *pi, int begin, int end);
int local_getdj(ZRVCENVptr env, ZRVCLPptr lp, double *dj, int begin, int end);
int local_getslack(ZRVCENVptr env, ZRVCLPptr lp, double *slack, int begin, int end);
int local_getax(ZRVCENVptr env, ZRVCLPptr lp, double *x, int begin, int end);
int local_getstat(ZRVCENVptr env, ZRVCLPptr lp);
int local_getitcnt(ZRVCENVptr env, ZRVCLPptr lp);
int local_getbaritcnt(ZRVCENVptr env, ZRVCLPptr lp);
int local_getphase1cnt(ZRVCENVptr env, ZRVCLPptr lp);
int local_getsiftitcnt(ZRVCENVptr env, ZRVCLPptr lp);
int local_getsiftphase1cnt(ZRVCENVptr env, ZRVCLPptr lp);
int local_getcrossppushcnt(ZRVCENVptr env, ZRVCLPptr lp);
int local_getcrosspexchcnt(ZRVCENVptr env, ZRVCLPptr lp);
int local_getcrossdpushcnt(ZRVCENVptr env, ZRVCLPptr lp);
int local_getcrossdexchcnt(ZRVCENVptr env, ZRVCLPptr lp);
int local_unscaleprob(ZRVCENVptr env, ZRVLPptr lp);
int local_slackfromx(ZRVCENVptr env, ZRVCLPptr lp, const double *x, double *slack);
int local_djfrompi(ZRVCENVptr env, ZRVCLPptr lp, const double *pi, double *dj);
int local_basicpresolve(ZRVCENVptr env, ZRVLPptr lp, double *redlb, double *redub, int *rstat);
int local_Egetorigcolind(ZRVCENVptr env, ZRVCLPptr lp, int col);
int local_Egetorigrowind(ZRVCENVptr env, ZRVCLPptr lp, int row);
int local_getprestat(ZRVCENVptr env, ZRVCLPptr lp, int *prestat, int *pcstat, int *prstat, int *ocstat, int *orstat);
int local_getredlp(ZRVCENVptr env, ZRVCLPptr lp, ZRVCLPptr *redlp);
int local_freepresolve(ZRVCENVptr env, ZRVLPptr lp);
int local_presolve(ZRVCENVptr env, ZRVLPptr lp, int method);
int local_preaddrows(ZRVCENVptr env, ZRVLPptr lp, int rcnt, int nzcnt, const double *rhs, const char *sense,
                     const int *rmatbeg, const int *rmatind, const double *rmatval, char **rowname);
int local_prechgobj(ZRVCENVptr env, ZRVLPptr lp, int cnt, const int *indices, const double *values);
int local_tightenbds(ZRVCENVptr env, ZRVLPptr lp, int cnt, const int *indices, const char *lu, const double *bd);
int local_crushx(ZRVCENVptr env, ZRVCLPptr lp, const double *x, double *prex);
int local_crushpi(ZRVCENVptr env, ZRVCLPptr lp, const double *pi, double *prepi);
int local_uncrushx(ZRVCENVptr env, ZRVCLPptr lp, double *x, const double *prex);
int local_uncrushpi(ZRVCENVptr env, ZRVCLPptr lp, double *pi, const double *prepi);
int local_qpuncrushpi(ZRVCENVptr env, ZRVCLPptr lp, double *pi, const double *prepi, const double *x);
int local_crushform(ZRVCENVptr env, ZRVCLPptr lp, int len, const int *ind, const double *val, int *plen,
                    double *poffset, int *pind, double *pval);
int local_uncrushform(ZRVCENVptr env, ZRVCLPptr lp, int plen, const int *pind, const double *pval, int *len,
                      double *offset, int *ind, double *val);
double local_Eobjfromx(ZRVCENVptr env, ZRVCLPptr lp, const double *x);
int local_qpdjfrompi(ZRVCENVptr env, ZRVCLPptr lp, const double *pi, const double *x, double *dj);
int local_preslvwrite(ZRVCENVptr env, ZRVLPptr lp, const char *filename, double *objoff);
int local_Epreslvwritedev(ZRVCENVptr env, ZRVCLPptr lp, const char *filename, ZRVIODEVICEptr device, double *objoff);

// Optimizers.
int local_lpopt(ZRVCENVptr env, ZRVLPptr lp);
int local_primopt(ZRVCENVptr env, ZRVLPptr lp);
int local_dualopt(ZRVCENVptr env, ZRVLPptr lp);
int local_siftopt(ZRVCENVptr env, ZRVLPptr lp);
int local_strongbranch(ZRVCENVptr env, ZRVLPptr lp, const int *indices, int cnt, double *downobj, double *upobj,
                       int itlim);
int local_pivotin(ZRVCENVptr env, ZRVLPptr lp, const int *rlist, int rlen);
int local_pivotout(ZRVCENVptr env, ZRVLPptr lp, const int *clist, int clen);
int local_getmethod(ZRVCENVptr env, ZRVCLPptr lp);
int local_completelp(ZRVCENVptr env, ZRVLPptr lp);
int local_cleanup(ZRVCENVptr env, ZRVLPptr lp, double eps);

// Basis, start and norms.
int local_getbase(ZRVCENVptr env, ZRVCLPptr lp, int *cstat, int *rstat);
int local_copybase(ZRVCENVptr env, ZRVLPptr lp, const int *cstat, const int *rstat);
int local_copystart(ZRVCENVptr env, ZRVLPptr lp, const int *cstat, const int *rstat, const double *cprim,
                    const double *rprim, const double *cdual, const double *rdual);
int local_Ecangetbase(ZRVCENVptr env, ZRVCLPptr lp);
int local_copybasednorms(ZRVCENVptr env, ZRVLPptr lp, const int *cstat, const int *rstat, const double *dnorm);
int local_copydnorms(ZRVCENVptr env, ZRVLPptr lp, const double *norm, const int *head, int len);
int local_copypnorms(ZRVCENVptr env, ZRVLPptr lp, const double *cnorm, const double *rnorm, int len);
int local_getbasednorms(ZRVCENVptr env, ZRVCLPptr lp, int *cstat, int *rstat, double *dnorm);
int local_getdnorms(ZRVCENVptr env, ZRVCLPptr lp, double *norm, int *head, int *len_p);
int local_getpnorms(ZRVCENVptr env, ZRVCLPptr lp, double *cnorm, double *rnorm, int *len_p);
int local_killpnorms(ZRVCENVptr env, ZRVLPptr lp);
int local_getpsbcnt(ZRVCENVptr env, ZRVCLPptr lp);
int local_getdsbcnt(ZRVCENVptr env, ZRVCLPptr lp);
int local_getijdiv(ZRVCENVptr env, ZRVCLPptr lp, int *idiv_p, int *jdiv_p);

// Quality measures and sensitivity ranges.
int local_getdblquality(ZRVCENVptr env, ZRVCLPptr lp, double *quality_p, int what);
int local_getintquality(ZRVCENVptr env, ZRVCLPptr lp, int *quality_p, int what);
int local_getsolnpooldblquality(ZRVCENVptr env, ZRVCLPptr lp, int soln, double *quality_p, int what);
int local_getsolnpoolintquality(ZRVCENVptr env, ZRVCLPptr lp, int soln, int *quality_p, int what);
int local_rhssa(ZRVCENVptr env, ZRVCLPptr lp, int begin, int end, double *lower, double *upper);
int local_boundsa(ZRVCENVptr env, ZRVCLPptr lp, int begin, int end, double *lblower, double *lbupper,
                  double *ublower, double *ubupper);
int local_Erangesa(ZRVCENVptr env, ZRVCLPptr lp, int begin, int end, double *lblower, double *lbupper,
                   double *ublower, double *ubupper);
int local_objsa(ZRVCENVptr env, ZRVCLPptr lp, int begin, int end, double *lower, double *upper);
int local_killdnorms(ZRVCENVptr env, ZRVLPptr lp);

// Pivoting and basis checks.
int local_checkpfeas(ZRVCENVptr env, ZRVLPptr lp, int *infeas_p);
int local_checkdfeas(ZRVCENVptr env, ZRVLPptr lp, int *infeas_p);
int local_checksoln(ZRVCENVptr env, ZRVLPptr lp, int *lpstatus_p);
int local_pratio(ZRVCENVptr env, ZRVLPptr lp, int *indices, int cnt, double *downratio, double *upratio,
                 int *downleave, int *upleave, int *downleavestatus, int *upleavestatus, int *downstatus,
                 int *upstatus);
int local_dratio(ZRVCENVptr env, ZRVLPptr lp, int *indices, int cnt, double *downratio, double *upratio,
                 int *downenter, int *upenter, int *downstatus, int *upstatus);
int local_mdleave(ZRVCENVptr env, ZRVLPptr lp, const int *goodlist, int goodlen, double *downratio, double *upratio);
int local_pivot(ZRVCENVptr env, ZRVLPptr lp, int jenter, int jleave, int leavestat);
int local_setphase2(ZRVCENVptr env, ZRVLPptr lp);
int local_getgrad(ZRVCENVptr env, ZRVCLPptr lp, int j, int *head, double *y);

// Feasibility and basis-interface queries.
int local_getcolinfeas(ZRVCENVptr env, ZRVCLPptr lp, const double *x, double *infeasout, int begin, int end);
int local_getrowinfeas(ZRVCENVptr env, ZRVCLPptr lp, const double *x, double *infeasout, int begin, int end);
int local_getobjoffset(ZRVCENVptr env, ZRVCLPptr lp, double *objoffset_p);

// Handle tokens.
int local_storeLPhandle(ZRVCENVptr env, void *transfer, ZRVCLPptr lp);
int local_loadLPhandle(ZRVCENVptr env, void *transfer, ZRVLPptr *lp_p);

// Runtime services through the public entry points.
struct msgchannel;
struct paramset;
// Core of the public formatted message routine: formats into CHAN_MSG_SIZE bytes and passes the
// text to the public ZRVmsgstr so that it takes the handle's road.
int msg_vprintf(localenv *env, msgchannel *channel, const char *format, va_list args);
int msg_vprintf_noenv(void *unused, msgchannel *channel, const char *format, va_list args);
// The same walks through the public setters of the handle's dispatch record (1053 not skipped).
int paramset_apply_api(ZRVENVptr handle, const paramset *set);
