// Pieces shared by the LP writer's files.
#pragma once

#include <cstdint>

#include "io/lp/lp.h"

struct localenv;
struct encstream;

constexpr int LINEBUF_SIZE = 4096;

// One printed block: finished lines go straight to the stream.
struct linebuf {
  localenv *env;
  encstream *stream;
  int64_t indent;
  int64_t length;
  int comment;
  char line[LINEBUF_SIZE];
};

void linebuf_init(linebuf *b, localenv *env, encstream *s, int64_t indent);
// The place where the next token is written before it is committed.
char *linebuf_end(linebuf *b);
// Commits a token of t bytes written at the end, breaking the line first when it would pass 79.
void linebuf_append(linebuf *b, int64_t t);
void linebuf_put(linebuf *b, const char *token);
void linebuf_finish(linebuf *b);

int lpwrite_copy_name(char *dst, const char *name);
int64_t lpwrite_utf8_length(const char *s);
int lpwrite_label(char *dst, int64_t width, const char *name);
int lpwrite_term(char *dst, double coef, int check, const char *name, int *first, int *status);
int lpwrite_sense_rhs(linebuf *b, char sense, double rhs, int check);
