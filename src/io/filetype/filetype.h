// Model files: the format of a file by type text, name or first bytes, and the dispatch of
// reads and writes to the reader or writer of that format.
#pragma once

#include <cstdint>

struct localenv;
struct lpproblem;
struct encstream;
struct iodevice;

// Type letters.
constexpr char FILETYPE_LP = 'l';
constexpr char FILETYPE_MPS = 'm';
constexpr char FILETYPE_SAV = 's';
constexpr char FILETYPE_NET = 'n';
constexpr char FILETYPE_UNKNOWN = '?';

// True when text begins with the upper-case keyword, letters of the text in either case; only as
// many characters as the keyword has are compared (so "lpx" is an LP type and "mp" is not MPS).
bool fileio_keyword_match(const char *text, const char *keyword);

// The type a type text names (LP, MPS, SAV, MIN or NET as its start, either case), with the
// default extension and whether the reading stream applies the file encoding. Always 0.
int fileio_type_of_argument(localenv *env, const char *name, const char *type_text, char *type, int *use_encoding,
                            const char **default_ext);
// With a type text only the text decides; else the name's extension (a compression suffix is
// skipped), then the first bytes of the raw and the encoded detection streams (either may be
// null). 0, 1424 for an empty input, 1426 when a stream cannot be rewound, or a read error.
int fileio_detect_type(localenv *env, const char *name, const char *type_text, encstream *raw, encstream *enc,
                       char *type, int *use_encoding, const char **default_ext);

// Reads a model into the problem: the type, then the reading stream, then the format's reader.
int fileio_readcopyprob(localenv *env, lpproblem *lp, const char *name, const char *type_text);
int fileio_readcopyprob_mem(localenv *env, lpproblem *lp, const char *name, const void *buffer, int64_t length,
                            const char *type_text);
// Runs the reader of a known type on an open stream.
int fileio_read_model(localenv *env, lpproblem *lp, const char *name, encstream *stream, char type);

// The writer a file is written with: the type text (at most 3 characters), else the name's
// extension before any compression suffix. Writer codes below; 1424 when none applies.
constexpr int FILEWRITER_MPS = 1;
constexpr int FILEWRITER_MPS_GENERIC = 2;
constexpr int FILEWRITER_LP = 3;
constexpr int FILEWRITER_LP_GENERIC = 4;
constexpr int FILEWRITER_LP_ALP = 5;
constexpr int FILEWRITER_SAV = 6;
int fileio_writer_of(const char *name, const char *type_text, int *writer);
int fileio_writeprob(localenv *env, lpproblem *lp, const char *name, const char *type_text);
int fileio_writeprob_dev(localenv *env, lpproblem *lp, const char *name, iodevice *device, const char *type_text);
