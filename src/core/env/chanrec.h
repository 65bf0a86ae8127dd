// The records of a message channel and its destinations, which the environment embeds (one
// channel per kind of message). The channel routines live in core/text/chan.h; only they and the
// environment's constructor touch these fields.
#pragma once

#include <pthread.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>

struct localenv;
struct encstream;

// A function destination: called once per text with the caller's handle.
using chanwriter = void (*)(void *handle, const char *text);

// Destination flags.
constexpr uint32_t MSGDEST_OWNS_DEVICE = 1;  // the channel code opened the device and closes it
constexpr uint32_t MSGDEST_ALLOCATED = 2;    // record and mutex are ours: destroyed and freed on removal
constexpr uint32_t MSGDEST_LINKED = 4;       // the embedded standard-output destination is in the list

// Size of the formatting buffer: a formatted text keeps at most 2047 bytes.
constexpr size_t CHAN_TEXT_SIZE = 2048;
// The public message routine formats into 1024 bytes (1023 kept).
constexpr size_t CHAN_MSG_SIZE = 1024;

struct msgchannel;

struct msgdest {
  msgchannel *channel;
  msgdest *next;           // singly linked, newest first
  pthread_mutex_t *mutex;  // own mutex of an allocated destination; the environment mutex otherwise
  encstream *device;       // null until opened
  uint32_t flags;
};

// The environment pointer comes first: the public message routines find the environment (whose
// record is also its handle) through a channel's first word.
struct msgchannel {
  localenv *env;
  msgdest *head;
  msgdest stdout_dest;  // embedded, never allocated; linked by the screen-output parameter
  FILE *logfile;        // the caller's log file attached here by env_set_logfile (the results
                        // channel's is the environment's answer to env_get_logfile)
};
