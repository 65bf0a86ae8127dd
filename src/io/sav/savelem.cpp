// SAV element interface over the BER codec.
#include "io/sav/savelem.h"

#include "io/sav/ber.h"
#include "zorva.h"

namespace {

berwriter *writer(savctx *ctx) { return static_cast<berwriter *>(ctx->codec); }
berreader *reader(savctx *ctx) { return static_cast<berreader *>(ctx->codec); }

// The end of the innermost open element; -1 when it has none.
int64_t limit(const savctx *ctx) { return ctx->depth == 0 ? -1 : ctx->stack[ctx->depth - 1].position; }

}  // namespace

void sav_ctx_init(savctx *ctx, void *codec, localenv *env) {
  ctx->codec = codec;
  ctx->env = env;
  ctx->depth = 0;
  ctx->version = 1;
  ctx->additional = 0;
}

int sav_status(int berstatus) {
  if (berstatus == BER_OK) return 0;
  return berstatus == BER_BADVALUE ? ZRVERR_SAV_DATA : ZRVERR_SAV_FILE_DATA;
}

int sav_write_begin(savctx *ctx, int32_t tag) {
  if (ctx->depth >= SAV_STACK_DEPTH) return ZRVERR_SAV_DATA;
  int64_t position = 0;
  int st = ber_open_constructed(writer(ctx), BER_CLASS_APPLICATION, static_cast<uint32_t>(tag), &position);
  if (st != BER_OK) return sav_status(st);
  ctx->stack[ctx->depth++] = {position, tag};
  return 0;
}

int sav_write_end(savctx *ctx, int32_t) {
  if (ctx->depth == 0) return ZRVERR_SAV_DATA;
  int64_t position = ctx->stack[--ctx->depth].position;
  return sav_status(ber_close_constructed(writer(ctx), position));
}

int sav_read_begin(savctx *ctx, int32_t tag) {
  if (ctx->depth >= SAV_STACK_DEPTH) return ZRVERR_SAV_DATA;
  int64_t end = 0;
  // Inside the enclosing element: a missing element is not looked for in what follows it.
  int st = ber_read_constructed(reader(ctx), limit(ctx), BER_CLASS_APPLICATION, static_cast<uint32_t>(tag), &end);
  if (st != BER_OK) return sav_status(st);
  ctx->stack[ctx->depth++] = {end, tag};
  return 0;
}

int sav_read_end(savctx *ctx, int32_t) {
  if (ctx->depth == 0) return ZRVERR_SAV_DATA;
  int64_t end = ctx->stack[--ctx->depth].position;
  int cls = 0;
  uint32_t tag = 0;
  int st = ber_peek_tag(reader(ctx), end, &cls, &tag);
  if (st != BER_OK) return sav_status(st);
  if (cls != 0 || tag != 0) ctx->additional = 1;
  return sav_status(ber_skip_to(reader(ctx), end));
}

int sav_write_int(savctx *ctx, int32_t value) { return sav_status(ber_encode_int_integer(writer(ctx), value)); }
int sav_read_int(savctx *ctx, int32_t *value) {
  return sav_status(ber_decode_int_integer(reader(ctx), limit(ctx), value));
}
int sav_write_long(savctx *ctx, int64_t value) { return sav_status(ber_encode_long_integer(writer(ctx), value)); }
int sav_read_long(savctx *ctx, int64_t *value) {
  return sav_status(ber_decode_long_integer(reader(ctx), limit(ctx), value));
}
int sav_write_char(savctx *ctx, char value) { return sav_status(ber_encode_char_utf8string(writer(ctx), value)); }
int sav_read_char(savctx *ctx, char *value) {
  return sav_status(ber_decode_char_utf8string(reader(ctx), limit(ctx), value));
}

int sav_write_stringarray(savctx *ctx, int64_t n, const char *const *texts) {
  if (n < 0) n = 0;
  return sav_status(ber_encode_string_utf8string_seq(writer(ctx), static_cast<uint64_t>(n), texts));
}

int sav_read_stringarray(savctx *ctx, int64_t n, char **slots, int64_t size, char *storage, int64_t *filled) {
  if (n < 0) n = 0;
  return sav_status(ber_decode_string_utf8string_seq(reader(ctx), limit(ctx), static_cast<uint64_t>(n), slots, size,
                                                     storage, filled));
}
