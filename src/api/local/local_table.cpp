// The static dispatch record of local environments.
#include "api/local/local.h"

#include <cstdio>

namespace {

const apitable_main local_main_int = {
    .ZRVcloseZORVA = local_closeZORVA,
    .ZRVversionnumber = local_versionnumber,
    .flags = 0,
};

} // namespace

const dispatchrecord dispatch_local_record = {{
    /* int family */ nullptr, nullptr, &local_main_int, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr,
    /* S family */ nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr,
    /* L family */ nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr,
}};

int dispatch_report_unsupported(const zrvenv *) {
  // Until the error channels exist the report goes to standard error.
  std::fputs("ZORVA Error  1811: Attempt to invoke unsupported operation..\n", stderr);
  return ZRVERR_UNSUPPORTED_OPERATION;
}
