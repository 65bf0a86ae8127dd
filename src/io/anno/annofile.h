// Annotation files: every long and double annotation of a problem as an XML document.
#pragma once

#include <cstdint>

struct localenv;
struct lpproblem;
struct encstream;
struct iodevice;

int anno_xml_write(localenv *env, lpproblem *lp, const char *filename);
int anno_xml_write_dev(localenv *env, lpproblem *lp, const char *filename, iodevice *device);
int anno_xml_write_benders(localenv *env, lpproblem *lp, const char *filename);
// Replace the problem's annotations by those of the document; on failure the problem keeps the
// annotations it had.
int anno_xml_read_file(localenv *env, lpproblem *lp, const char *filename);
int anno_xml_read_memory(localenv *env, lpproblem *lp, const void *start, int64_t length);
// Add the document's annotations to those the problem has; a failure removes only the new ones.
int anno_xml_read_text(localenv *env, lpproblem *lp, const char *filename, const char *text);
int anno_xml_read_stream(localenv *env, lpproblem *lp, encstream *s);
