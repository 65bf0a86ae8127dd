// Name arrays in the older raw SAV layout.
#include <cstring>

#include "core/env/env.h"
#include "core/problem/names.h"
#include "io/oldsav/oldsav.h"

int names_read_old(localenv *env, oldsav_stream *s, namearray **out) {
  *out = nullptr;
  int32_t present = 0;
  int st = oldsav_read_i32(s, &present);
  if (st != 0 || present == 0) return st;
  int32_t packed = 0, namestep = 0, count = 0, letter = 0, mode = 0, unused = 0;
  uint64_t bytestep = 0, used = 0;
  if ((st = oldsav_read_i32(s, &packed)) != 0 || (st = oldsav_read_i32(s, &namestep)) != 0 ||
      (st = oldsav_read_u64(s, &bytestep)) != 0 || (st = oldsav_read_i32(s, &count)) != 0 ||
      (st = oldsav_read_u64(s, &used)) != 0 || (st = oldsav_read_i32(s, &letter)) != 0 ||
      (st = oldsav_read_i32(s, &mode)) != 0 || (st = oldsav_read_i32(s, &unused)) != 0)
    return st;
  (void)packed;
  // Sizes from a file: each name needs at least its NUL.
  if (count < 0 || static_cast<uint64_t>(count) > used + (count == 0 ? 0 : 0) || (count > 0 && used == 0))
    return ZRVERR_SAV_DATA;
  int32_t *offsets = nullptr;
  char *store = nullptr;
  char **ptrs = nullptr;
  int32_t ptrcap = count > 0 ? count : 1;
  if ((st = oldsav_read_words(env, s, count, &offsets, 4)) == 0)
    st = oldsav_read_bytes(env, s, static_cast<int64_t>(used), &store, 1);
  if (st == 0) {
    ptrs = static_cast<char **>(mem_calloc(env->alloc, static_cast<uint64_t>(ptrcap), sizeof(char *)));
    if (ptrs == nullptr) st = ZRVERR_NO_MEMORY;
  }
  if (st == 0) {
    // Offsets and texts come from the file: every name must start and end inside the store.
    for (int32_t i = 0; i < count; ++i) {
      if (offsets[i] < 0 || static_cast<uint64_t>(offsets[i]) >= used) {
        st = ZRVERR_SAV_DATA;
        break;
      }
      ptrs[i] = store + offsets[i];
    }
    if (st == 0) st = names_check_layout(count, ptrs, store, static_cast<int64_t>(used));
  }
  int64_t used64 = static_cast<int64_t>(used);
  if (st == 0) st = oldsav_convert_names(env, s, count, ptrs, &used64, &store);
  namearray *a = nullptr;
  if (st == 0) {
    int64_t bytecap = used64 > 0 ? used64 : 1;
    a = names_wrap(env, &ptrs, &store, ptrcap, count, bytecap, used64, letter, &st);
  }
  mem_free(env->alloc, &offsets);
  if (a == nullptr) {
    mem_free(env->alloc, &ptrs);
    mem_free(env->alloc, &store);
    return st != 0 ? st : ZRVERR_NO_MEMORY;
  }
  names_set_name_step(a, namestep < 0 ? 0 : namestep);
  names_set_byte_step(a, static_cast<int64_t>(bytestep));
  names_set_growth_mode(a, mode);
  a->garbage = used64;
  names_set_default_number(a, -1);
  *out = a;
  return 0;
}
