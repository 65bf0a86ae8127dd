// The problem object, front header: the records (probrec.h), the model record (modeldata.h) and the workers that build, release
// and grow a problem (construct.h), add to it (additions.h), hold additions in its cache
// (cache.h), check arguments (checks.h), scale and permute it (scaling.h) and name its rows and
// columns (namehelp.h). A file that needs one concern includes that header alone.
#pragma once

#include "core/problem/additions.h"
#include "core/problem/cache.h"
#include "core/problem/checks.h"
#include "core/problem/construct.h"
#include "core/problem/modeldata.h"
#include "core/problem/namehelp.h"
#include "core/problem/probrec.h"
#include "core/problem/scaling.h"
