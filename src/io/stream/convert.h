// Encoding converters: ICU converters opened by encoding name, and what the streams and the API
// text conversions ask of them.
#pragma once

#include <unicode/ucnv.h>

// Null, "" or "*" open the platform default (US-ASCII replaced by ISO-8859-1).
UConverter *fileio_open_converter(const char *name, UErrorCode *err);
void fileio_close_converter(UConverter *conv);
int fileio_converter_is_ascii_compatible(UConverter *conv);
// Bytes of the zero terminator of the converter's encoding: 2 for UTF-16, 4 for UTF-32, else 1.
int fileio_converter_unit_width(UConverter *conv);
int fileio_converter_is_utf8(UConverter *conv);

