// Name arrays of the problem in the binary SAV file.
#pragma once

#include <cstdint>

struct namearray;
struct savctx;

// Section of a name array in the binary SAV file. names_sav_write_list and names_sav_read_list
// carry only the inner element (count, bytes in use, the texts) under the given tag (19 when it
// is negative). Readers give back new blocks from the context's environment, or nothing and a
// status: the codec's 1561/1564, 1564 for sizes that contradict the texts, 1001 on memory.
int names_sav_write(savctx *ctx, const namearray *a);
int names_sav_read(savctx *ctx, namearray **out);
int names_sav_write_list(savctx *ctx, int32_t count, char *const *ptrs, int64_t used, int32_t tag);
int names_sav_read_list(savctx *ctx, int32_t *count, char ***ptrs, int64_t *used, char **store, int32_t tag);
