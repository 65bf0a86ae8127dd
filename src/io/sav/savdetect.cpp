// Recognising a SAV file by its outer element.
#include <cstdint>
#include <cstdlib>

#include "io/sav/sav.h"
#include "io/stream/stream.h"

int sav_file_version(localenv *) {
  const char *text = std::getenv("ZORVA_SAVFILE_VERSION");
  if (text == nullptr || *text == '\0') return 1;
  long long value = 0;
  for (const char *p = text; *p; ++p) {
    if (*p < '0' || *p > '9') return 1;
    value = value * 10 + (*p - '0');
    if (value > 0x7fffffff) return 1;
  }
  return static_cast<int>(value);
}

int sav_is_ber_file(localenv *, encstream *stream) {
  unsigned char octet = 0;
  if (iodev_read_items(&octet, 1, 1, stream) != 1 || octet != 0x61) return 0;
  unsigned char first = 0;
  if (iodev_read_items(&first, 1, 1, stream) != 1) return 0;
  if (first == 0x80) return 1;  // indefinite length
  uint64_t length = first;
  if (first > 0x80) {
    unsigned count = first & 0x7F;
    if (count > 8) return 0;
    length = 0;
    for (unsigned i = 0; i < count; ++i) {
      unsigned char b = 0;
      if (iodev_read_items(&b, 1, 1, stream) != 1) return 0;
      length = (length << 8) | b;
    }
  }
  // The content must follow: all of it, or at least a full block.
  uint64_t want = length < 4096 ? length : 4096;
  char block[4096];
  return iodev_read_items(block, 1, want, stream) == want ? 1 : 0;
}
