// The static dispatch record of local environments.
#include "api/local/local.h"

// Slots that are not named stay null: those entry points are not offered locally yet.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

const apitable_extended_int local_ext_int = {
    .encodedstrparam = local_encodedstrparam,
    .getmaxthreads = local_getmaxthreads,
    .setasyncterminate = local_setasyncterminate,
    .setlogfilename = local_setlogfilename,
    .setpyterminate = local_setpyterminate,
    .writeparam = local_Ewriteparam,
    .writeparamdev = local_writeparamdev,
    .flags = 0,
};

const apitable_main_int local_main_int = {
    .addfpdest = local_addfpdest,
    .addfuncdest = local_addfuncdest,
    .closeZORVA = local_closeZORVA,
    .delfpdest = local_delfpdest,
    .delfuncdest = local_delfuncdest,
    .disconnectchannel = local_disconnectchannel,
    .flushchannel = local_flushchannel,
    .flushstdchannels = local_flushstdchannels,
    .getchannels = local_getchannels,
    .getdblparam = local_getdblparam,
    .geterrorstring = local_geterrorstring,
    .getintparam = local_getintparam,
    .getlogfile = local_getlogfile,
    .getlongparam = local_getlongparam,
    .getnumcores = local_getnumcores,
    .getparamname = local_getparamname,
    .getparamnum = local_getparamnum,
    .getparamtype = local_getparamtype,
    .getstrparam = local_getstrparam,
    .infodblparam = local_infodblparam,
    .infointparam = local_infointparam,
    .infolongparam = local_infolongparam,
    .infostrparam = local_infostrparam,
    .msg = local_msg,
    .msgstr = local_msgstr,
    .readcopyparam = local_readcopyparam,
    .setdblparam = local_setdblparam,
    .setdefaults = local_setdefaults,
    .setintparam = local_setintparam,
    .setlogfile = local_setlogfile,
    .setlongparam = local_setlongparam,
    .setstrparam = local_setstrparam,
    .setterminate = local_setterminate,
    .version = local_version,
    .versionnumber = local_versionnumber,
    .writeparam = local_writeparam,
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
    &local_ext_int, nullptr, &local_main_int, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    &vm_placeholder_int, &vm_ext_placeholder_int, nullptr,
    // S family
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &vm_placeholder_s,
    &vm_ext_placeholder_s, nullptr,
    // L family
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &vm_placeholder_l,
    &vm_ext_placeholder_l, nullptr,
}};
