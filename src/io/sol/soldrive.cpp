#include "io/sol/soldrive.h"

#include <cstring>

#include "core/env/env.h"
#include "core/numtext/numtext.h"
#include "io/stream/stream.h"
#include "io/tok/tok.h"

namespace {

constexpr uint64_t kPiece = 10000;

void *drive_malloc(size_t n) { return mem_thread_alloc(n); }
void *drive_realloc(void *p, size_t n) { return mem_thread_realloc(p, n); }
void drive_free(void *p) { mem_thread_free(p); }

// Parser memory comes from the environment's allocator for the duration of the parse.
struct allocatorswitch {
  memallocator *previous;
  explicit allocatorswitch(memallocator *a) : previous(tls_allocator_swap(a)) {}
  ~allocatorswitch() { tls_allocator_restore(previous); }
};

} // namespace

int solxml_drive(localenv *env, encstream *s, void *state, XML_StartElementHandler start, XML_EndElementHandler end,
                 const int *handler_status) {
  char *buffer = static_cast<char *>(mem_alloc(env->alloc, kPiece));
  if (buffer == nullptr) return ZRVERR_NO_MEMORY;
  int st = 0;
  {
    allocatorswitch use(env->alloc);
    XML_Memory_Handling_Suite suite{drive_malloc, drive_realloc, drive_free};
    XML_Parser parser = XML_ParserCreate_MM(nullptr, &suite, nullptr);
    if (parser == nullptr) {
      st = ZRVERR_NO_MEMORY;
    } else {
      // External entities are never loaded.
      XML_SetParamEntityParsing(parser, XML_PARAM_ENTITY_PARSING_NEVER);
      XML_SetUserData(parser, state);
      XML_UseParserAsHandlerArg(parser);
      XML_SetElementHandler(parser, start, end);
      for (;;) {
        uint64_t n = iodev_read_items(buffer, 1, kPiece, s);
        int flag = 0;
        if ((st = iodev_check_error(s, &flag)) != 0) break;
        if ((st = iodev_at_end(s, &flag)) != 0) break;
        bool last = flag != 0;
        if (XML_Parse(parser, buffer, static_cast<int>(n), last ? XML_TRUE : XML_FALSE) != XML_STATUS_OK) {
          XML_Error code = XML_GetErrorCode(parser);
          // Memory running out inside the parser is not a fault of the document.
          st = code == XML_ERROR_NO_MEMORY
                   ? ZRVERR_NO_MEMORY
                   : tok_error(env, ZRVERR_XML_PARSE, static_cast<long long>(XML_GetCurrentLineNumber(parser)),
                               XML_ErrorString(code));
          break;
        }
        if (*handler_status != 0 || last) break;
      }
      XML_ParserFree(parser);
    }
  }
  mem_free(env->alloc, &buffer);
  return st;
}

void solxml_warnings_tail(localenv *env, int64_t warnings) {
  if (warnings > TOK_WARNING_CAP)
    tok_warning(env, "%lld warnings not printed.\n", static_cast<long long>(warnings - TOK_WARNING_CAP));
}

const char *solxml_attr(const char **attrs, const char *name) {
  for (int k = 0; attrs[k] != nullptr; k += 2)
    if (std::strcmp(attrs[k], name) == 0) return attrs[k + 1];
  return nullptr;
}

int solxml_number(localenv *env, const char *text, const unsigned char *cls, int64_t line, double *value) {
  int st = tok_parse_double(env, text, cls, line, value);
  if (st != 0 || *value != 0.0 || text[0] == '\0') return st;
  char *end = nullptr;
  double exact = num_from_text(text, &end);
  if (end != nullptr && *end == '\0') *value = exact;
  return 0;
}
