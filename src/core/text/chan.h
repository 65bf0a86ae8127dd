// Message channels: every text the library shows goes through one of an environment's four
// channels (results, warning, error, log) to each destination of that channel.
#pragma once

#include <pthread.h>

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "core/env/chanrec.h"

struct localenv;
struct memallocator;
struct encstream;
struct timerrec;

// The encodings of new destinations come from parameters, which sit above the channels: the
// parameter module installs these readers when the library is loaded. Each takes a non-null
// environment and answers null for the stream's default; without them every answer is null.
struct chanparamops {
  const char *(*file_encoding)(localenv *env);      // of a file destination
  const char *(*function_encoding)(localenv *env);  // of a function destination
};
// Returns true so that the owner can register from the initialiser of a file-scope constant.
bool chan_params_register(const chanparamops *ops);

// Set-up and tear-down.
void chan_init(localenv *env, msgchannel *channel);
void chan_close(localenv *env, msgchannel *channel);
// Removes every destination but keeps the channel usable; the first non-zero flush status or 0.
int chan_disconnect(localenv *env, msgchannel *channel);
int chan_flush(msgchannel *channel);

// The embedded standard-output destination (its device opens with the first text).
void chan_attach_stdout(msgchannel *channel);
void chan_detach_stdout(msgchannel *channel);
int chan_has_stdout(const msgchannel *channel);

// Destinations. Statuses: 0, 1051 null channel, 1052 file, 1053 function, 1001, 1234, or the
// status of opening the device.
int chan_add_file(localenv *env, msgchannel *channel, FILE *file);
int chan_del_file(localenv *env, msgchannel *channel, FILE *file);
int chan_add_func(localenv *env, msgchannel *channel, void *handle, chanwriter fn);
int chan_del_func(localenv *env, msgchannel *channel, void *handle, chanwriter fn);
// A destination over a caller's device that the caller keeps and closes.
int chan_add_device(localenv *env, msgchannel *channel, encstream *device);
int chan_del_device(localenv *env, msgchannel *channel, encstream *device);

// Formats into CHAN_TEXT_SIZE bytes, repairs invalid UTF-8 and writes the text to every
// destination; returns the length of the written text (also for a null channel, which drops it).
int chan_printf(localenv *env, msgchannel *channel, const char *format, ...) __attribute__((format(printf, 3, 4)));
int chan_vprintf(localenv *env, msgchannel *channel, const char *format, va_list args);
int chan_printf_alloc(memallocator *alloc, msgchannel *channel, const char *format, ...)
    __attribute__((format(printf, 3, 4)));
int chan_vprintf_alloc(memallocator *alloc, msgchannel *channel, const char *format, va_list args);
// Writes a finished text unchanged; returns its length.
int chan_write_text(localenv *env, msgchannel *channel, const char *text);
int chan_write_text_alloc(memallocator *alloc, msgchannel *channel, const char *text);


// Repairs UTF-8 in place: keeps well-formed sequences, drops ill-formed ones whole. Returns the
// new length; the text stays NUL-terminated.
size_t chan_repair_utf8(char *text);

// Log files. The caller's log file is attached to results, warning, error and log; a null file
// only detaches the current one. The caller's FILE is never closed.
int env_set_logfile(localenv *env, FILE *file);
void env_get_logfile(localenv *env, FILE **file);
// Opens the named file for writing and attaches it to the four channels; a null path only closes
// the previous one. An unopenable path is reported (1422) and answers -1422.
int env_set_logfilename(localenv *env, const char *path);

// A timer's readings on a channel: "Deterministic time = ..." and "<label><seconds> sec. (...)"
// with the count and its unit when count >= 0; the elapsed line flushes the channel.
void clock_print_dettime(localenv *env, msgchannel *channel, const timerrec *t);
void clock_print_elapsed(localenv *env, msgchannel *channel, const char *label, const timerrec *t, int64_t count,
                         const char *unit);
