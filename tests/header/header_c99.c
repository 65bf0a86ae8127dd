/* The public header must stay valid C99. */
#include "zorva.h"

int zrv_header_c99_probe(void) { return (int)sizeof(ZRVENVptr); }
