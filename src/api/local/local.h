// Local implementations of the entry points: the slots of the local dispatch record.
#pragma once

#include "api/dispatch/dispatch.h"

int local_closeZORVA(ZRVENVptr *env_p);
int local_versionnumber(ZRVCENVptr env, int *version_p);
