// The descriptor table over the catalogue and the lookups by number and by name.
#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "core/env/env.h"
#include "core/params/params.h"

namespace {

constexpr uint8_t block_of_general = PARAMBLOCK_GENERAL;
constexpr uint8_t block_of_mip = PARAMBLOCK_MIP;
constexpr uint8_t block_of_barrier = PARAMBLOCK_BARRIER;
constexpr uint8_t block_of_qp = PARAMBLOCK_QP;
constexpr uint8_t block_of_network = PARAMBLOCK_NETWORK;
constexpr uint8_t block_of_benders = PARAMBLOCK_BENDERS;
using blocktype_general = genparams;
using blocktype_mip = mipparams;
using blocktype_barrier = barparams;
using blocktype_qp = qpparams;
using blocktype_network = netparams;
using blocktype_benders = bendersparams;

constexpr uint32_t hidden_flag(const char *old) { return old == nullptr ? PARAM_HIDDEN : 0u; }

}  // namespace

#define PARAM_NEWNAME(id, old) ((old) == nullptr ? nullptr : "ZRVPARAM_" #id)
#define PARAM_DESC_INT(n, id, old, blk, mn, mx, df)                                                         \
  {n, PARAMTYPE_INT | hidden_flag(old), block_of_##blk, uint32_t(offsetof(blocktype_##blk, id)), old,       \
   PARAM_NEWNAME(id, old), mn, mx, df, 0.0, 0.0, 0.0, nullptr},
#define PARAM_DESC_LONG(n, id, old, blk, mn, mx, df)                                                        \
  {n, PARAMTYPE_LONG | hidden_flag(old), block_of_##blk, uint32_t(offsetof(blocktype_##blk, id)), old,      \
   PARAM_NEWNAME(id, old), mn, mx, df, 0.0, 0.0, 0.0, nullptr},
#define PARAM_DESC_DBL(n, id, old, blk, mn, mx, df)                                                         \
  {n, PARAMTYPE_DOUBLE | hidden_flag(old), block_of_##blk, uint32_t(offsetof(blocktype_##blk, id)), old,    \
   PARAM_NEWNAME(id, old), 0, 0, 0, mn, mx, df, nullptr},
#define PARAM_DESC_STR(n, id, old, blk, df)                                                                 \
  {n, PARAMTYPE_STRING | hidden_flag(old), block_of_##blk, uint32_t(offsetof(blocktype_##blk, id)), old,    \
   PARAM_NEWNAME(id, old), 0, 0, 0, 0.0, 0.0, 0.0, df},

constexpr paramdesc param_table[PARAM_COUNT] = {
    ZRV_PARAM_CATALOGUE(PARAM_DESC_INT, PARAM_DESC_LONG, PARAM_DESC_DBL, PARAM_DESC_STR)};

#undef PARAM_DESC_INT
#undef PARAM_DESC_LONG
#undef PARAM_DESC_DBL
#undef PARAM_DESC_STR
#undef PARAM_NEWNAME

namespace {

constexpr bool table_is_sound() {
  int named = 0;
  for (int i = 0; i < PARAM_COUNT; ++i) {
    const paramdesc &d = param_table[i];
    if (i > 0 && param_table[i - 1].number >= d.number) return false;
    if (d.number < PARAM_NUMBER_MIN || d.number > PARAM_NUMBER_MAX) return false;
    if ((d.oldname == nullptr) != (d.newname == nullptr)) return false;
    if (d.oldname != nullptr) ++named;
    uint32_t t = d.flags & PARAM_TYPE_MASK;
    if ((t == PARAMTYPE_INT || t == PARAMTYPE_LONG) && !(d.imin <= d.idef && d.idef <= d.imax)) return false;
    if (t == PARAMTYPE_INT && (d.imin < INT32_MIN || d.imax > INT32_MAX)) return false;
    // Equal bounds on a double mean "no range check", so only a real range must hold the default.
    if (t == PARAMTYPE_DOUBLE && d.dmin != d.dmax && !(d.dmin <= d.ddef && d.ddef <= d.dmax)) return false;
    if (t == PARAMTYPE_STRING && (d.sdef == nullptr || std::string_view(d.sdef).size() >= PARAM_STRING_SIZE))
      return false;
  }
  return named == PARAM_NAMED_COUNT;
}
static_assert(table_is_sound(), "parameter catalogue out of order or inconsistent");

using nameindex = std::array<uint16_t, PARAM_NAMED_COUNT>;

constexpr nameindex build_name_index(bool use_new) {
  nameindex idx{};
  int k = 0;
  for (int i = 0; i < PARAM_COUNT; ++i)
    if (param_table[i].oldname != nullptr) idx[k++] = uint16_t(i);
  auto name = [use_new](uint16_t i) {
    return std::string_view(use_new ? param_table[i].newname : param_table[i].oldname);
  };
  std::sort(idx.begin(), idx.end(), [&](uint16_t a, uint16_t b) { return name(a) < name(b); });
  return idx;
}

constexpr nameindex by_old_name = build_name_index(false);
constexpr nameindex by_new_name = build_name_index(true);

constexpr bool names_unique(const nameindex &idx, bool use_new) {
  for (int i = 1; i < PARAM_NAMED_COUNT; ++i) {
    const char *a = use_new ? param_table[idx[i - 1]].newname : param_table[idx[i - 1]].oldname;
    const char *b = use_new ? param_table[idx[i]].newname : param_table[idx[i]].oldname;
    if (!(std::string_view(a) < std::string_view(b))) return false;
  }
  return true;
}
static_assert(names_unique(by_old_name, false) && names_unique(by_new_name, true), "duplicate parameter name");

}  // namespace

const paramdesc *param_find(int number) {
  int lo = 0, hi = PARAM_COUNT - 1;
  while (lo <= hi) {
    int mid = lo + (hi - lo) / 2;
    int c = number - param_table[mid].number;
    if (c == 0) return &param_table[mid];
    if (c < 0)
      hi = mid - 1;
    else
      lo = mid + 1;
  }
  return nullptr;
}

const paramdesc *param_find_name(const char *name) {
  if (name == nullptr) return nullptr;
  const bool use_new = std::strncmp(name, "ZRVPARAM_", 9) == 0;
  const nameindex &idx = use_new ? by_new_name : by_old_name;
  int lo = 0, hi = PARAM_NAMED_COUNT - 1;
  while (lo <= hi) {
    int mid = lo + (hi - lo) / 2;
    const paramdesc *d = &param_table[idx[mid]];
    int c = std::strcmp(name, use_new ? d->newname : d->oldname);
    if (c == 0) return param_desc_hidden(d) ? nullptr : d;
    if (c < 0)
      hi = mid - 1;
    else
      lo = mid + 1;
  }
  return nullptr;
}

size_t param_block_size(int block) {
  switch (block) {
    case PARAMBLOCK_GENERAL: return sizeof(genparams);
    case PARAMBLOCK_MIP: return sizeof(mipparams);
    case PARAMBLOCK_BARRIER: return sizeof(barparams);
    case PARAMBLOCK_QP: return sizeof(qpparams);
    case PARAMBLOCK_NETWORK: return sizeof(netparams);
    case PARAMBLOCK_BENDERS: return sizeof(bendersparams);
    default: return 0;
  }
}

void *param_block_ptr(const localenv *env, int block) {
  switch (block) {
    case PARAMBLOCK_GENERAL: return env->gen;
    case PARAMBLOCK_MIP: return env->mip;
    case PARAMBLOCK_BARRIER: return env->bar;
    case PARAMBLOCK_QP: return env->qp;
    case PARAMBLOCK_NETWORK: return env->net;
    case PARAMBLOCK_BENDERS: return env->benders;
    default: return nullptr;
  }
}
