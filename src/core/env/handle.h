// Head shared by every environment handle, local or remote.
#pragma once

#include <cstdint>

struct dispatchrecord;

// The four characters read as one big-endian word.
constexpr uint32_t ZRV_MAGIC_ENV = 0x5A725665u;   // "ZrVe"
constexpr uint32_t ZRV_KIND_LOCAL = 0x4C6F4361u;  // "LoCa"
constexpr uint32_t ZRV_KIND_REMOTE = 0x52654D6Fu; // "ReMo"

struct zrvenv {
  uint32_t magic;
  const dispatchrecord *dispatch;
  void *impl;
  uint32_t kind;
};
