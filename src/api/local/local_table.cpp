// The static dispatch record of local environments.
#include "api/local/local.h"

// Slots that are not named stay null: those entry points are not offered locally yet.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

const apitable_main_int local_main_int = {
    .closeZORVA = local_closeZORVA,
    .versionnumber = local_versionnumber,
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
    // int family
    nullptr, nullptr, &local_main_int, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &vm_placeholder_int,
    &vm_ext_placeholder_int, nullptr,
    // S family
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &vm_placeholder_s,
    &vm_ext_placeholder_s, nullptr,
    // L family
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &vm_placeholder_l,
    &vm_ext_placeholder_l, nullptr,
}};
