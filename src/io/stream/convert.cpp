// ICU converters of file and API encodings.
#include <unicode/ucnv.h>

#include "io/stream/stream.h"
#include "io/stream/convert.h"

UConverter *fileio_open_converter(const char *name, UErrorCode *err) {
  UErrorCode local = U_ZERO_ERROR;
  if (err == nullptr) err = &local;
  *err = U_ZERO_ERROR;
  if (name == nullptr || name[0] == '\0' || (name[0] == '*' && name[1] == '\0')) {
    UConverter *conv = ucnv_open(nullptr, err);
    if (U_FAILURE(*err)) return nullptr;
    // A US-ASCII default would lose every byte above 127; Latin-1 keeps them all.
    if (ucnv_getType(conv) != UCNV_US_ASCII) return conv;
    ucnv_close(conv);
    *err = U_ZERO_ERROR;
    name = "ISO-8859-1";
  }
  UConverter *conv = ucnv_open(name, err);
  if (U_FAILURE(*err)) {
    if (conv) ucnv_close(conv);
    return nullptr;
  }
  return conv;
}

void fileio_close_converter(UConverter *conv) {
  if (conv) ucnv_close(conv);
}

int fileio_converter_is_ascii_compatible(UConverter *conv) {
  if (conv == nullptr) return 0;
  UChar ascii[128];
  for (int i = 0; i < 128; ++i) ascii[i] = static_cast<UChar>(i);
  char out[999];
  UErrorCode err = U_ZERO_ERROR;
  int32_t n = ucnv_fromUChars(conv, out, sizeof out, ascii, 128, &err);
  ucnv_reset(conv);
  if (U_FAILURE(err) || n != 128) return 0;
  for (int i = 0; i < 128; ++i)
    if (static_cast<unsigned char>(out[i]) != i) return 0;
  return 1;
}

int fileio_converter_unit_width(UConverter *conv) {
  if (conv == nullptr) return 1;
  UErrorCode err = U_ZERO_ERROR;
  switch (ucnv_getType(conv)) {
    case UCNV_UTF16_BigEndian:
    case UCNV_UTF16_LittleEndian:
    case UCNV_UTF16:
      return 2;
    case UCNV_UTF32_BigEndian:
    case UCNV_UTF32_LittleEndian:
    case UCNV_UTF32:
      return 4;
    default:
      (void)err;
      return 1;
  }
}

int fileio_converter_is_utf8(UConverter *conv) { return conv != nullptr && ucnv_getType(conv) == UCNV_UTF8; }
