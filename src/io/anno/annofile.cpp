// Annotation files: writers and the reader's element handlers.
#include "io/anno/annofile.h"

#include <cmath>
#include <cstring>

#include "core/env/env.h"
#include "core/text/chan.h"
#include "core/problem/probrec.h"
#include "core/queries/queries.h"
#include "core/text/text.h"
#include "io/stream/stream.h"
#include "io/tok/tok.h"
#include "io/xml/xmlreader.h"
#include "io/xml/xmlwrite.h"

namespace {

const char *kRoot = "ZORVAAnnotations";
const char *kAnno = "ZORVAAnnotation";

// The name of object j of kind k, or null. Special ordered sets, indicator and quadratic
// constraints carry no names until their stores exist.
const char *anno_object_name(const lpproblem *lp, int kind, int j) {
  const lpdata *d = lp->lp;
  if (d == nullptr) return nullptr;
  switch (kind) {
  case 0:
    return (d->objname != nullptr && d->objname[0] != '\0') ? d->objname : nullptr;
  case 1:
    return (d->colname != nullptr && j >= 0 && j < d->cols) ? d->colname[j] : nullptr;
  case 2:
    return (d->rowname != nullptr && j >= 0 && j < d->rows) ? d->rowname[j] : nullptr;
  default:
    return nullptr;
  }
}

bool same_double(double a, double b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  return a == b;
}

int write_table(localenv *env, encstream *s, const lpproblem *lp, const annotable *t, bool dbl) {
  for (int a = 0; t != nullptr && a < t->count; ++a) {
    const annotation *an = t->items[a];
    xmlattr head[3] = {{XML_ATTR_TEXT, "name", an->name, 0, 0},
                       {XML_ATTR_TEXT, "type", dbl ? "double" : "long", 0, 0},
                       dbl ? xmlattr{XML_ATTR_DOUBLE, "default", nullptr, 0, an->defval.d}
                           : xmlattr{XML_ATTR_LONG, "default", nullptr, an->defval.l, 0}};
    int st = xml_write_start_tag(env, s, 0, kAnno, 3, head);
    for (int k = 0; k < ANNO_NUM_KINDS && st == 0; ++k) {
      const annoslot &slot = an->slot[k];
      if (slot.length <= 0) continue;
      xmlattr type{XML_ATTR_INT, "type", nullptr, k, 0};
      st = xml_write_start_tag(env, s, 0, "object", 1, &type);
      for (int j = 0; j < slot.length && st == 0; ++j) {
        xmlattr v = dbl ? xmlattr{XML_ATTR_DOUBLE, "value", nullptr, 0, static_cast<const double *>(slot.values)[j]}
                        : xmlattr{XML_ATTR_LONG, "value", nullptr, static_cast<const int64_t *>(slot.values)[j], 0};
        if (dbl ? same_double(v.real, an->defval.d) : v.integer == an->defval.l) continue;
        const char *name = anno_object_name(lp, k, j);
        xmlattr attrs[3] = {{XML_ATTR_TEXT, "name", name, 0, 0}, {XML_ATTR_INT, "index", nullptr, j, 0}, v};
        st = name != nullptr ? xml_write_start_tag(env, s, 1, "anno", 3, attrs)
                             : xml_write_start_tag(env, s, 1, "anno", 2, attrs + 1);
      }
      if (st == 0) st = xml_write_end_tag(env, s, "object");
    }
    if (st == 0) st = xml_write_end_tag(env, s, kAnno);
    if (st != 0) return st;
  }
  return 0;
}

int write_document(localenv *env, encstream *s, const lpproblem *lp) {
  int st = xml_write_text(s, "<?xml version='1.0' encoding='utf-8'?>\n");
  if (st == 0) st = xml_write_start_tag(env, s, 0, kRoot, 0, nullptr);
  if (st == 0) st = write_table(env, s, lp, lp->dblannos, true);
  if (st == 0) st = write_table(env, s, lp, lp->longannos, false);
  if (st == 0) st = xml_write_end_tag(env, s, kRoot);
  return st;
}

// ---- reading ----------------------------------------------------------------------------------

const xmlkeyword anno_xml_elements[] = {{"ZORVAAnnotations", 1}, {"ZORVAAnnotation", 2}, {"object", 3}, {"anno", 4}, {nullptr, 0}};

struct anno_xml_state {
  localenv *env;
  lpproblem *lp;
  int32_t nesting;
  int32_t anno;
  int32_t type;
  int32_t kind;
  int32_t *indices;
  double *dvalues;
  int64_t *lvalues;
  int32_t pending;
  int32_t capacity;
  int32_t failed;
  int32_t *colorder;
  int32_t *roworder;
};

int fail(xmlreader *r, anno_xml_state *st, const char *message) {
  localenv *env = st->env;
  tickdummyguard quiet(env->ticks);
  chan_printf(env, env->channels[CHAN_ERROR], err_format(env, ZRVERR_XML_PARSE),
              static_cast<long long>(xmlreader_line(r)), message);
  return -ZRVERR_XML_PARSE;
}

int find_sorted(anno_xml_state *st, int kind, const char *name, int32_t *index) {
  const lpdata *d = st->lp->lp;
  *index = -1;
  char **names = d == nullptr ? nullptr : (kind == 1 ? d->colname : d->rowname);
  int32_t count = d == nullptr ? 0 : (kind == 1 ? d->cols : d->rows);
  if (names == nullptr) return ZRVERR_NO_NAMES;
  int32_t *&order = kind == 1 ? st->colorder : st->roworder;
  if (order == nullptr) {
    order = static_cast<int32_t *>(mem_alloc(st->env->alloc, static_cast<uint64_t>(count > 0 ? count : 1) * sizeof(int32_t)));
    if (order == nullptr) return ZRVERR_NO_MEMORY;
    for (int32_t i = 0; i < count; ++i) order[i] = i;
    tok_sort_names(count, names, order, tick_env_counter(st->env));
  }
  int32_t j = tok_find_sorted(st->env, names, name, order, count);
  if (j < 0) return ZRVERR_NAME_NOT_FOUND;
  *index = j;
  return 0;
}

int find_by_name(anno_xml_state *st, int kind, const char *name, int32_t *index) {
  *index = -1;
  if (kind == 0) {
    const char *obj = anno_object_name(st->lp, 0, 0);
    if (obj != nullptr && std::strcmp(obj, name) == 0) {
      *index = 0;
      return 0;
    }
    return ZRVERR_NAME_NOT_FOUND;
  }
  if (kind == 1 || kind == 2) return find_sorted(st, kind, name, index);
  return ZRVERR_NAME_NOT_FOUND;
}

bool kind_has_names(const lpproblem *lp, int kind) {
  const lpdata *d = lp->lp;
  if (d == nullptr) return false;
  if (kind == 0) return d->objname != nullptr && d->objname[0] != '\0';
  if (kind == 1) return d->colname != nullptr;
  if (kind == 2) return d->rowname != nullptr;
  return false;
}

int push_value(anno_xml_state *st, int32_t index, int64_t lv, double dv) {
  if (st->pending == st->capacity) {
    if (st->capacity > (INT32_MAX >> 1)) return ZRVERR_NO_MEMORY;
    int32_t cap = st->capacity == 0 ? 128 : 2 * st->capacity;
    memallocator *a = st->env->alloc;
    auto grow = [&](auto **arr, size_t elem) {
      void *p = *arr == nullptr ? mem_alloc(a, static_cast<uint64_t>(cap) * elem)
                                : mem_realloc(a, *arr, static_cast<uint64_t>(cap) * elem);
      if (p == nullptr) return false;
      *arr = static_cast<std::remove_reference_t<decltype(**arr)> *>(p);
      return true;
    };
    if (!grow(&st->indices, sizeof(int32_t))) return ZRVERR_NO_MEMORY;
    if (st->type == ANNO_TYPE_LONG ? !grow(&st->lvalues, sizeof(int64_t)) : !grow(&st->dvalues, sizeof(double)))
      return ZRVERR_NO_MEMORY;
    st->capacity = cap;
  }
  st->indices[st->pending] = index;
  if (st->type == ANNO_TYPE_LONG)
    st->lvalues[st->pending] = lv;
  else
    st->dvalues[st->pending] = dv;
  ++st->pending;
  return 0;
}

int start_annotation(xmlreader *r, anno_xml_state *st, const char **attrs) {
  memallocator *a = st->env->alloc;
  const char *name = xml_attr_value("name", nullptr, attrs);
  const char *type = xml_attr_value("type", nullptr, attrs);
  const char *def = xml_attr_value("default", nullptr, attrs);
  if (name == nullptr) return fail(r, st, "missing name attribute");
  if (type == nullptr) return fail(r, st, "missing type attribute");
  if (def == nullptr) return fail(r, st, "missing default attribute");
  char *xname = xml_text_expand(a, name, 0);
  char *xtype = xml_text_expand(a, type, 0);
  int status = 0;
  if (xname == nullptr || xtype == nullptr) {
    status = ZRVERR_NO_MEMORY;
  } else if (std::strcmp(xtype, "long") == 0) {
    int32_t ok = 0;
    int64_t v = 0;
    status = xml_text_to_int(a, def, 0, 1, &ok, &v);
    if (status == 0 && !ok) status = fail(r, st, "invalid default attribute");
    if (status == 0) {
      int index = anno_num_long(st->env, st->lp);
      status = anno_new_long(st->env, st->lp, xname, v);
      if (status == 0) {
        st->anno = index;
        st->type = ANNO_TYPE_LONG;
      }
    }
  } else if (std::strcmp(xtype, "double") == 0) {
    int32_t ok = 0;
    double v = 0;
    status = xml_text_to_double(a, def, 1, &ok, &v);
    if (status == 0 && !ok) status = fail(r, st, "invalid default attribute");
    if (status == 0) {
      int index = anno_num_dbl(st->env, st->lp);
      status = anno_new_dbl(st->env, st->lp, xname, v);
      if (status == 0) {
        st->anno = index;
        st->type = ANNO_TYPE_DBL;
      }
    }
  } else {
    status = fail(r, st, "invalid type attribute");
  }
  mem_free(a, &xname);
  mem_free(a, &xtype);
  return status;
}

int start_anno(xmlreader *r, anno_xml_state *st, const char **attrs) {
  memallocator *a = st->env->alloc;
  const char *value = xml_attr_value("value", nullptr, attrs);
  const char *name = xml_attr_value("name", nullptr, attrs);
  const char *index = xml_attr_value("index", nullptr, attrs);
  if (value == nullptr) return fail(r, st, "missing value attribute");
  if (name == nullptr && index == nullptr) return fail(r, st, "missing name or index attribute");
  int32_t j = -1;
  if (name != nullptr && kind_has_names(st->lp, st->kind)) {
    char *xname = xml_text_expand(a, name, 0);
    if (xname == nullptr) return ZRVERR_NO_MEMORY;
    int status = find_by_name(st, st->kind, xname, &j);
    mem_free(a, &xname);
    if (status != 0 && status != ZRVERR_NAME_NOT_FOUND) return status;
  }
  if (j < 0) {
    if (index == nullptr) return fail(r, st, "invalid name or index attribute");
    int32_t ok = 0;
    int64_t v = 0;
    int status = xml_text_to_int(a, index, 0, 1, &ok, &v);
    if (status != 0) return status;
    int count = anno_object_count(st->env, st->lp, st->kind);
    if (!ok || v < 0 || v >= count) return fail(r, st, "invalid name or index attribute");
    j = static_cast<int32_t>(v);
  }
  int32_t ok = 0;
  int64_t lv = 0;
  double dv = 0;
  int status = st->type == ANNO_TYPE_LONG ? xml_text_to_int(a, value, 0, 1, &ok, &lv)
                                          : xml_text_to_double(a, value, 1, &ok, &dv);
  if (status != 0) return status;
  if (!ok) return fail(r, st, "invalid value attribute");
  return push_value(st, j, lv, dv);
}

int on_start(xmlreader *r, void *data, const char *name, const char **attrs) {
  auto *st = static_cast<anno_xml_state *>(data);
  int code = xml_keyword_lookup(name, anno_xml_elements);
  static const char *unexpected[] = {"unknown tag", "unexpected <ZORVAAnnotations> tag",
                                     "unexpected <ZORVAAnnotation> tag", "unexpected <object> tag",
                                     "unexpected <anno> tag"};
  int status = 0;
  if (code == 0 || st->nesting != code - 1) {
    status = fail(r, st, unexpected[code]);
  } else if (code == 2) {
    status = start_annotation(r, st, attrs);
  } else if (code == 3) {
    const char *type = xml_attr_value("type", nullptr, attrs);
    if (type == nullptr) {
      status = fail(r, st, "missing type attribute");
    } else {
      int32_t ok = 0;
      int64_t v = 0;
      status = xml_text_to_int(st->env->alloc, type, 0, 1, &ok, &v);
      if (status == 0 && (!ok || v < 0 || v > 5)) status = fail(r, st, "invalid type attribute");
      if (status == 0) st->kind = static_cast<int32_t>(v);
    }
  } else if (code == 4) {
    status = start_anno(r, st, attrs);
  }
  if (code != 0) st->nesting = code;
  if (status != 0) st->failed = 1;
  return status;
}

int on_end(xmlreader *, void *data, const char *name) {
  auto *st = static_cast<anno_xml_state *>(data);
  int code = xml_keyword_lookup(name, anno_xml_elements);
  int status = 0;
  switch (code) {
  case 1:
    st->nesting = 0;
    break;
  case 2:
    st->anno = -1;
    st->type = -1;
    st->nesting = 1;
    break;
  case 3: {
    int kind = st->kind;
    st->kind = -1;
    st->nesting = 2;
    if (!st->failed && st->pending > 0) {
      if (st->type == ANNO_TYPE_LONG) {
        status = anno_set_long_values(st->env, st->lp, st->anno, kind, st->pending, st->indices, st->lvalues);
        mem_free(st->env->alloc, &st->lvalues);
      } else {
        status = anno_set_dbl_values(st->env, st->lp, st->anno, kind, st->pending, st->indices, st->dvalues);
        mem_free(st->env->alloc, &st->dvalues);
      }
    }
    mem_free(st->env->alloc, &st->indices);
    st->pending = 0;
    st->capacity = 0;
    break;
  }
  case 4:
    st->nesting = 3;
    break;
  default:
    break;
  }
  if (status != 0) st->failed = 1;
  return status;
}

int parse_into(localenv *env, lpproblem *lp, encstream *s) {
  anno_xml_state st{};
  st.env = env;
  st.lp = lp;
  st.anno = st.type = st.kind = -1;
  xmlhandlers h{&st, on_start, on_end, nullptr, nullptr, nullptr};
  int status = xmlreader_parse(env->alloc, env, s, &h);
  memallocator *a = env->alloc;
  mem_free(a, &st.indices);
  mem_free(a, &st.dvalues);
  mem_free(a, &st.lvalues);
  mem_free(a, &st.colorder);
  mem_free(a, &st.roworder);
  return status;
}

// Adds the document's annotations; a failure deletes those this read created.
int read_adding(localenv *env, lpproblem *lp, encstream *s) {
  int ndbl = anno_num_dbl(env, lp);
  int nlong = anno_num_long(env, lp);
  int status = parse_into(env, lp, s);
  if (status != 0) {
    int d = anno_num_dbl(env, lp), l = anno_num_long(env, lp);
    if (d > ndbl) anno_del_dbl_range(env, lp, ndbl, d - 1);
    if (l > nlong) anno_del_long_range(env, lp, nlong, l - 1);
  }
  return status;
}

// Replaces the annotations: the document is parsed into fresh tables, and the problem's own come
// back if anything fails, so a bad file never costs the problem its annotations.
int read_replacing(localenv *env, lpproblem *lp, encstream *s) {
  annotable *olddbl = lp->dblannos, *oldlong = lp->longannos;
  lp->dblannos = nullptr;
  lp->longannos = nullptr;
  int status = parse_into(env, lp, s);
  if (status != 0) {
    anno_table_free(env, &lp->dblannos);
    anno_table_free(env, &lp->longannos);
    lp->dblannos = olddbl;
    lp->longannos = oldlong;
  } else {
    anno_table_free(env, &olddbl);
    anno_table_free(env, &oldlong);
  }
  return status;
}

int open_read(localenv *env, const char *name, const void *memory, int64_t length, encstream **s) {
  return iodev_stream_open(env->alloc, env, name, memory, nullptr, nullptr, nullptr, memory != nullptr ? nullptr : "r",
                           nullptr, memory != nullptr ? static_cast<uint64_t>(length < 0 ? 0 : length) : 0, nullptr,
                           IODEV_NO_ENCODING, IODEV_COMP_AUTO, s);
}

} // namespace

int anno_xml_write(localenv *env, lpproblem *lp, const char *filename) {
  encstream *s = nullptr;
  int st = iodev_stream_open(env->alloc, env, filename, nullptr, nullptr, nullptr, nullptr, "w", nullptr, 0, nullptr,
                             IODEV_NO_ENCODING, IODEV_COMP_AUTO, &s);
  if (st != 0) return st;
  st = write_document(env, s, lp);
  int closed = iodev_stream_close(env->alloc, &s);
  if (st == 0) st = closed;
  if (st != 0) env_remove_file(filename);
  return st;
}

int anno_xml_write_dev(localenv *env, lpproblem *lp, const char *filename, iodevice *device) {
  if (device == nullptr) return ZRVERR_NULL_POINTER;
  encstream *s = nullptr;
  int st = iodev_stream_open(env->alloc, env, nullptr, nullptr, nullptr, nullptr, device, "w", nullptr, 0, nullptr,
                             IODEV_NO_ENCODING, fileio_compression_of_name(filename, nullptr, nullptr), &s);
  if (st != 0) return st;
  st = write_document(env, s, lp);
  int closed = iodev_stream_close(env->alloc, &s);
  return st != 0 ? st : closed;
}

int anno_xml_write_benders(localenv *, lpproblem *, const char *) {
  // The partition builder belongs to the decomposition module, which does not exist yet.
  return ZRVERR_UNSUPPORTED_OPERATION;
}

int anno_xml_read_file(localenv *env, lpproblem *lp, const char *filename) {
  if (filename == nullptr || filename[0] == '\0') return ZRVERR_BAD_ARGUMENT;
  encstream *s = nullptr;
  int st = open_read(env, filename, nullptr, 0, &s);
  if (st != 0) return st;
  st = read_replacing(env, lp, s);
  iodev_stream_close(env->alloc, &s);
  return st;
}

int anno_xml_read_memory(localenv *env, lpproblem *lp, const void *start, int64_t length) {
  if (env == nullptr) return ZRVERR_NO_ENVIRONMENT;
  encstream *s = nullptr;
  int st = open_read(env, nullptr, start != nullptr ? start : "", length, &s);
  if (st != 0) return st;
  st = read_replacing(env, lp, s);
  iodev_stream_close(env->alloc, &s);
  return st;
}

int anno_xml_read_text(localenv *env, lpproblem *lp, const char *filename, const char *text) {
  encstream *s = nullptr;
  int st = text != nullptr ? open_read(env, nullptr, text, static_cast<int64_t>(std::strlen(text)), &s)
                           : open_read(env, filename, nullptr, 0, &s);
  if (st != 0) return st;
  st = read_adding(env, lp, s);
  iodev_stream_close(env->alloc, &s);
  return st;
}

int anno_xml_read_stream(localenv *env, lpproblem *lp, encstream *s) { return read_adding(env, lp, s); }
