// The static dispatch record of local environments.
#include "api/local/local.h"

// Slots that are not named stay null: those entry points are not offered locally yet.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

const apitable_extended_int local_ext_int = {
    .encodedstrparam = local_encodedstrparam,
    .getmaxthreads = local_getmaxthreads,
    .getnulbytes = local_getnulbytes,
    .setasyncterminate = local_setasyncterminate,
    .setlogfilename = local_setlogfilename,
    .setpyterminate = local_setpyterminate,
    .writeparam = local_Ewriteparam,
    .writeparamdev = local_writeparamdev,
    .flags = 0,
};

const apitable_main_int local_main_int = {
    .addcols = local_addcols,
    .addfpdest = local_addfpdest,
    .addfuncdest = local_addfuncdest,
    .addpwl = local_addpwl,
    .addrows = local_addrows,
    .chgbds = local_chgbds,
    .chgcoef = local_chgcoef,
    .chgcoeflist = local_chgcoeflist,
    .chgcolname = local_chgcolname,
    .chgname = local_chgname,
    .chgobj = local_chgobj,
    .chgobjoffset = local_chgobjoffset,
    .chgobjsen = local_chgobjsen,
    .chgprobname = local_chgprobname,
    .chgprobtype = local_chgprobtype,
    .chgprobtypesolnpool = local_chgprobtypesolnpool,
    .chgrhs = local_chgrhs,
    .chgrngval = local_chgrngval,
    .chgrowname = local_chgrowname,
    .chgsense = local_chgsense,
    .cloneprob = local_cloneprob,
    .closeZORVA = local_closeZORVA,
    .copylp = local_copylp,
    .copylpwnames = local_copylpwnames,
    .copyobjname = local_copyobjname,
    .copyprotected = local_copyprotected,
    .createprob = local_createprob,
    .delcols = local_delcols,
    .delfpdest = local_delfpdest,
    .delfuncdest = local_delfuncdest,
    .delnames = local_delnames,
    .delpwl = local_delpwl,
    .delrows = local_delrows,
    .delsetcols = local_delsetcols,
    .delsetpwl = local_delsetpwl,
    .delsetrows = local_delsetrows,
    .disconnectchannel = local_disconnectchannel,
    .flushchannel = local_flushchannel,
    .flushstdchannels = local_flushstdchannels,
    .freeprob = local_freeprob,
    .getax = local_getax,
    .getcallbackinfo = local_getcallbackinfo,
    .getchannels = local_getchannels,
    .getchgparam = local_getchgparam,
    .getcoef = local_getcoef,
    .getcolindex = local_getcolindex,
    .getcolname = local_getcolname,
    .getcols = local_getcols,
    .getdblparam = local_getdblparam,
    .getdettime = local_getdettime,
    .getdj = local_getdj,
    .geterrorstring = local_geterrorstring,
    .getintparam = local_getintparam,
    .getlb = local_getlb,
    .getlogfile = local_getlogfile,
    .getlongparam = local_getlongparam,
    .getlpcallbackfunc = local_getlpcallbackfunc,
    .getnetcallbackfunc = local_getnetcallbackfunc,
    .getnumcols = local_getnumcols,
    .getnumcores = local_getnumcores,
    .getnumnz = local_getnumnz,
    .getnumrows = local_getnumrows,
    .getobj = local_getobj,
    .getobjname = local_getobjname,
    .getobjsen = local_getobjsen,
    .getobjval = local_getobjval,
    .getparamname = local_getparamname,
    .getparamnum = local_getparamnum,
    .getparamtype = local_getparamtype,
    .getpi = local_getpi,
    .getprobname = local_getprobname,
    .getprobtype = local_getprobtype,
    .getrhs = local_getrhs,
    .getrngval = local_getrngval,
    .getrowindex = local_getrowindex,
    .getrowname = local_getrowname,
    .getrows = local_getrows,
    .getsense = local_getsense,
    .getslack = local_getslack,
    .getstat = local_getstat,
    .getstatstring = local_getstatstring,
    .getstrparam = local_getstrparam,
    .gettime = local_gettime,
    .gettuningcallbackfunc = local_gettuningcallbackfunc,
    .getub = local_getub,
    .getx = local_getx,
    .infodblparam = local_infodblparam,
    .infointparam = local_infointparam,
    .infolongparam = local_infolongparam,
    .infostrparam = local_infostrparam,
    .msg = local_msg,
    .msgstr = local_msgstr,
    .newcols = local_newcols,
    .newrows = local_newrows,
    .readcopyparam = local_readcopyparam,
    .readcopyprob = local_readcopyprob,
    .setdblparam = local_setdblparam,
    .setdefaults = local_setdefaults,
    .setintparam = local_setintparam,
    .setlogfile = local_setlogfile,
    .setlongparam = local_setlongparam,
    .setlpcallbackfunc = local_setlpcallbackfunc,
    .setnetcallbackfunc = local_setnetcallbackfunc,
    .setprofcallbackfunc = local_setprofcallbackfunc,
    .setstrparam = local_setstrparam,
    .setterminate = local_setterminate,
    .settuningcallbackfunc = local_settuningcallbackfunc,
    .solninfo = local_solninfo,
    .solution = local_solution,
    .version = local_version,
    .versionnumber = local_versionnumber,
    .writeparam = local_writeparam,
    .writeprob = local_writeprob,
    .flags = 0,
};

const apitable_handles_int local_handles_int = {
    .loadLPhandle = local_loadLPhandle,
    .storeLPhandle = local_storeLPhandle,
    .flags = 0,
};

const apitable_mip_int local_mip_int = {
    .getinfocallbackfunc = local_getinfocallbackfunc,
    .getmipcallbackfunc = local_getmipcallbackfunc,
    .setinfocallbackfunc = local_setinfocallbackfunc,
    .setmipcallbackfunc = local_setmipcallbackfunc,
    .flags = 0,
};

// The virtual-machine tables of a local record are placeholders: their dispatchers use the
// library's own tables of the family instead.
const apitable_vmconfig_int vm_placeholder_int = {.flags = APITABLE_PLACEHOLDER};
const apitable_vmconfig_ext_int vm_ext_placeholder_int = {.flags = APITABLE_PLACEHOLDER};
const apitable_vmconfig_s vm_placeholder_s = {.flags = APITABLE_PLACEHOLDER};
const apitable_vmconfig_ext_s vm_ext_placeholder_s = {.flags = APITABLE_PLACEHOLDER};
const apitable_vmconfig_l vm_placeholder_l = {.flags = APITABLE_PLACEHOLDER};
const apitable_vmconfig_ext_l vm_ext_placeholder_l = {.flags = APITABLE_PLACEHOLDER};

} // namespace

const dispatchrecord dispatch_local_record = {{
    // int family: extended, barrier, main, handles, indicator, MIP, network, QP, QCP, VM, VM extended, remote
    &local_ext_int, nullptr, &local_main_int, &local_handles_int, nullptr, &local_mip_int, nullptr, nullptr, nullptr,
    &vm_placeholder_int, &vm_ext_placeholder_int, nullptr,
    // S family
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &vm_placeholder_s,
    &vm_ext_placeholder_s, nullptr,
    // L family
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &vm_placeholder_l,
    &vm_ext_placeholder_l, nullptr,
}};
