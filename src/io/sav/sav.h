// SAV binary files: what the model-file front end needs before the SAV reader and writer exist
// (the format version in use and the test for the file's outer element).
#pragma once

struct localenv;
struct encstream;

// 1 unless ZORVA_SAVFILE_VERSION holds a whole non-negative decimal number, which is then the
// answer; 0 selects the older SAV reader.
int sav_file_version(localenv *env);
// 1 when the stream, from its current position, begins with the identifier octet 0x61 followed by
// a valid length: indefinite, or definite with the content present (or at least 4096 bytes of it).
int sav_is_ber_file(localenv *env, encstream *stream);
