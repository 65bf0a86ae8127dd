// Parameters: the six value blocks of an environment, the descriptor table over the
// catalogue, typed access with side effects, parameter sets, PRM files and listings.
//
// Solver code reads values straight from the blocks (env->gen->Threads, env->mip->h2014);
// only the routines declared here write them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/params/catalogue_rows.h"
#include "zorva.h"

struct localenv;
struct msgchannel;
struct iodevice;
struct encstream;
struct zrvenv;
struct zrvjni;

// Parameter numbers: one constant per catalogue row, PARAM_<identifier> (PARAM_Read_DataCheck
// is 1056, a hidden row gives PARAM_h<number>).  Code names a parameter only through these.
#define PARAM_NUMBER_ROW(n, id, ...) PARAM_##id = n,
enum paramnumber : int {
  ZRV_PARAM_CATALOGUE(PARAM_NUMBER_ROW, PARAM_NUMBER_ROW, PARAM_NUMBER_ROW, PARAM_NUMBER_ROW)
};
#undef PARAM_NUMBER_ROW

// ---- types, flags and limits ---------------------------------------------------------------

constexpr uint32_t PARAMTYPE_INT = 1;
constexpr uint32_t PARAMTYPE_DOUBLE = 2;
constexpr uint32_t PARAMTYPE_STRING = 3;
constexpr uint32_t PARAMTYPE_LONG = 4;
constexpr uint32_t PARAM_TYPE_MASK = 0x0f;
constexpr uint32_t PARAM_HIDDEN = 0x10;

constexpr int PARAM_COUNT = 405;
constexpr int PARAM_NAMED_COUNT = 177;
constexpr int PARAM_NUMBER_MIN = 1001;  // range the API accepts before any lookup
constexpr int PARAM_NUMBER_MAX = 5999;
constexpr int PARAM_STRING_SIZE = 512;  // buffer of a string value: at most 511 bytes of text

// Unbounded limits of the three numeric types.
constexpr double PARAM_DBL_INF = 1e75;
constexpr int32_t PARAM_INT_INF = 2100000000;
constexpr long long PARAM_LONG_INF = 9223372036800000000LL;

enum paramblockid : uint8_t {
  PARAMBLOCK_GENERAL = 0,
  PARAMBLOCK_MIP = 1,
  PARAMBLOCK_BARRIER = 2,
  PARAMBLOCK_QP = 3,
  PARAMBLOCK_NETWORK = 4,
  PARAMBLOCK_BENDERS = 5,
  PARAMBLOCK_COUNT = 6
};

// ---- the six blocks ------------------------------------------------------------------------

// A user function with its handle; the meaning of each slot belongs to the callback code.
struct paramcallback {
  void *func;
  void *handle;
};

// Fields are generated from the catalogue: one member per parameter of the block, named by
// the parameter's new name without "ZRVPARAM_", or h<number> for a hidden one.
#define PARAM_FIELD_INT(n, id, old, blk, mn, mx, df) PARAM_IN_##blk(int32_t id;)
#define PARAM_FIELD_LONG(n, id, old, blk, mn, mx, df) PARAM_IN_##blk(long long id;)
#define PARAM_FIELD_DBL(n, id, old, blk, mn, mx, df) PARAM_IN_##blk(double id;)
#define PARAM_FIELD_STR(n, id, old, blk, df) PARAM_IN_##blk(char id[PARAM_STRING_SIZE];)
#define PARAM_KEEP(...) __VA_ARGS__
#define PARAM_DROP(...)
#define PARAM_FIELDS ZRV_PARAM_CATALOGUE(PARAM_FIELD_INT, PARAM_FIELD_LONG, PARAM_FIELD_DBL, PARAM_FIELD_STR)

#define PARAM_IN_general PARAM_KEEP
#define PARAM_IN_mip PARAM_DROP
#define PARAM_IN_barrier PARAM_DROP
#define PARAM_IN_qp PARAM_DROP
#define PARAM_IN_network PARAM_DROP
#define PARAM_IN_benders PARAM_DROP
struct genparams {
  paramcallback lpcallback;
  paramcallback profcallback;
  paramcallback tuningcallback;
  paramcallback datawarncallback;
  PARAM_FIELDS
};
#undef PARAM_IN_general
#undef PARAM_IN_mip
#define PARAM_IN_general PARAM_DROP
#define PARAM_IN_mip PARAM_KEEP
struct mipparams {
  paramcallback mipcallback;
  paramcallback infocallback;
  paramcallback mipslots[24];  // further MIP callback slots
  int32_t saved_display[5];    // display levels saved around a MIP solve
  int32_t savestarts;          // MIP starts go into SAV files (not a user parameter)
  PARAM_FIELDS
};
#undef PARAM_IN_mip
#undef PARAM_IN_barrier
#define PARAM_IN_mip PARAM_DROP
#define PARAM_IN_barrier PARAM_KEEP
struct barparams {
  PARAM_FIELDS
};
#undef PARAM_IN_barrier
#undef PARAM_IN_qp
#define PARAM_IN_barrier PARAM_DROP
#define PARAM_IN_qp PARAM_KEEP
struct qpparams {
  PARAM_FIELDS
};
#undef PARAM_IN_qp
#undef PARAM_IN_network
#define PARAM_IN_qp PARAM_DROP
#define PARAM_IN_network PARAM_KEEP
struct netparams {
  paramcallback netcallback;
  PARAM_FIELDS
};
#undef PARAM_IN_network
#undef PARAM_IN_benders
#define PARAM_IN_network PARAM_DROP
#define PARAM_IN_benders PARAM_KEEP
struct bendersparams {
  PARAM_FIELDS
};
#undef PARAM_IN_general
#undef PARAM_IN_mip
#undef PARAM_IN_barrier
#undef PARAM_IN_qp
#undef PARAM_IN_network
#undef PARAM_IN_benders
#undef PARAM_FIELDS
#undef PARAM_FIELD_INT
#undef PARAM_FIELD_LONG
#undef PARAM_FIELD_DBL
#undef PARAM_FIELD_STR
#undef PARAM_KEEP
#undef PARAM_DROP

// The environment record holds one pointer per block (gen, mip, bar, qp, net, benders) and
// allocates them with these sizes.
size_t param_block_size(int block);
// Address of block `block` of an environment.
void *param_block_ptr(const localenv *env, int block);
// Copies all six blocks of src whole into dst (both environments hold their blocks).
void param_blocks_copy(localenv *dst, const localenv *src);

// ---- descriptors and typed operations ------------------------------------------------------

struct paramdesc;

// One static table per type; value pointers point at int32_t, long long, double, or are the
// text itself (const char *) for strings.
struct paramops {
  int (*info)(const paramdesc *d, localenv *env, void *def, void *min, void *max);
  int (*get)(const paramdesc *d, localenv *env, void *out);
  int (*set)(const paramdesc *d, localenv *env, const void *value);
  int (*reset)(const paramdesc *d, localenv *env);
  int (*set_min)(const paramdesc *d, localenv *env);
  int (*set_max)(const paramdesc *d, localenv *env);
  int (*is_default)(const paramdesc *d, localenv *env, const void *value);
  int (*set_if_default)(const paramdesc *d, localenv *env, const void *current, const void *value, int *changed);
};

struct paramdesc {
  int32_t number;
  uint32_t flags;        // type in the low four bits, PARAM_HIDDEN
  uint8_t block;         // paramblockid
  uint32_t offset;       // position of the value inside its block
  const char *oldname;   // null for a hidden parameter
  const char *newname;   // null for a hidden parameter
  long long imin, imax, idef;  // int and long parameters
  double dmin, dmax, ddef;   // double parameters
  const char *sdef;          // string parameters
};

extern const paramops param_ops_int;
extern const paramops param_ops_long;
extern const paramops param_ops_double;
extern const paramops param_ops_string;

// The descriptors in ascending number.
extern const paramdesc param_table[PARAM_COUNT];

inline uint32_t param_desc_type(const paramdesc *d) { return d->flags & PARAM_TYPE_MASK; }
// The operation table of a descriptor: the one of its type.
inline const paramops *param_desc_ops(const paramdesc *d) {
  switch (param_desc_type(d)) {
    case PARAMTYPE_INT: return &param_ops_int;
    case PARAMTYPE_LONG: return &param_ops_long;
    case PARAMTYPE_DOUBLE: return &param_ops_double;
    default: return &param_ops_string;
  }
}
inline bool param_desc_hidden(const paramdesc *d) { return (d->flags & PARAM_HIDDEN) != 0; }
// Address of the value of a descriptor in the blocks of an environment.
void *param_value_ptr(localenv *env, const paramdesc *d);

// Descriptor of a number, or null.
const paramdesc *param_find(int number);
// Descriptor of an exact, case-sensitive name: new names when it begins "ZRVPARAM_",
// else old names.  Hidden parameters are never found.
const paramdesc *param_find_name(const char *name);

// ---- access by number ----------------------------------------------------------------------
// A number absent from the table or of another type: 1013 (is-default and set-if-default: 0).

int param_info_int(localenv *env, int number, int32_t *def, int32_t *min, int32_t *max);
int param_info_long(localenv *env, int number, long long *def, long long *min, long long *max);
int param_info_double(localenv *env, int number, double *def, double *min, double *max);
int param_info_string(localenv *env, int number, char *def);  // def: PARAM_STRING_SIZE bytes

int param_get_int(localenv *env, int number, int32_t *value);
int param_get_long(localenv *env, int number, long long *value);
int param_get_double(localenv *env, int number, double *value);
int param_get_string(localenv *env, int number, char *value);  // PARAM_STRING_SIZE bytes
// The value as it stands, or fallback when the number names no parameter of that type.
int32_t param_int_or(const localenv *env, int number, int32_t fallback);
long long param_long_or(const localenv *env, int number, long long fallback);
double param_double_or(const localenv *env, int number, double fallback);

// Set with range and compatibility checks, then the side effects (screen output, seed).
int param_set_int(localenv *env, int number, int32_t value);
int param_set_long(localenv *env, int number, long long value);
int param_set_double(localenv *env, int number, double value);
int param_set_string(localenv *env, int number, const char *value);

int param_is_default_int(localenv *env, int number, int32_t value);
int param_is_default_long(localenv *env, int number, long long value);
int param_is_default_double(localenv *env, int number, double value);
int param_is_default_string(localenv *env, int number, const char *value);

// Change a parameter only while it holds its default; *changed tells whether it did.
int param_set_int_if_default(localenv *env, int number, const int32_t *current, int32_t value, int *changed);
int param_set_long_if_default(localenv *env, int number, const long long *current, long long value, int *changed);
int param_set_double_if_default(localenv *env, int number, const double *current, double value, int *changed);
int param_set_string_if_default(localenv *env, int number, const char *current, const char *value, int *changed);

int param_set_to_max(localenv *env, int number);
int param_set_to_min(localenv *env, int number);
int param_is_at_default(localenv *env, int number);

// 1 int, 2 double, 3 string, 4 long; 1013 when absent.
int param_type(int number);
int param_is_hidden(int number);
// Copy the name (at most PARAM_STRING_SIZE bytes; "" for hidden); 1013 when absent.
int param_old_name(int number, char *buffer);
int param_new_name(int number, char *buffer);
// Number of a name; 1028 when absent or hidden.
int param_number_by_name(const char *name, int *number);
int param_in_keep_list(int number);
inline bool param_is_cpumask(int number) { return number == PARAM_CPUmask; }

// ---- environment-wide ----------------------------------------------------------------------

// Every parameter back to its default (all == 0 spares the keep list), then the screen
// output and random seed take effect again.
void param_reset_to_defaults(localenv *env, int all);
int param_reset_all(localenv *env);   // core of ZRVsetdefaults; always 0
int param_reset_keep(localenv *env);  // spares time limits, tuning settings, seed, screen output
// Environment constructor: clears the callback and log-file slots, then every default.
void env_params_init(localenv *env);

// The five display levels: hidden 1043, simplex, barrier, network, sifting.
struct paramdisplay {
  int32_t h1043;
  int32_t simplex;
  int32_t barrier;
  int32_t network;
  int32_t sifting;
};
void param_display_levels_clear(paramdisplay *levels);

// ---- API cores (the entry points unwrap the handle and report) -----------------------------

int param_api_set_int(localenv *env, int number, int value);
int param_api_set_long(localenv *env, int number, long long value);
int param_api_set_double(localenv *env, int number, double value);
int param_api_set_string(localenv *env, int number, const char *value);
int param_api_get_int(localenv *env, int number, int *value);
int param_api_get_long(localenv *env, int number, long long *value);
int param_api_get_double(localenv *env, int number, double *value);
int param_api_get_string(localenv *env, int number, char *value);
int param_api_info_int(localenv *env, int number, int *def, int *min, int *max);
int param_api_info_long(localenv *env, int number, long long *def, long long *min, long long *max);
int param_api_info_double(localenv *env, int number, double *def, double *min, double *max);
int param_api_info_string(localenv *env, int number, char *def);
int param_api_name(localenv *env, int number, char *name);
int param_api_num_by_name(localenv *env, const char *name, int *number);
int param_api_type(localenv *env, int number, int *type);
int param_api_is_encoded(localenv *env, int number, int *encoded);

// ---- parameter sets ------------------------------------------------------------------------

struct paramsetlist_int {
  int32_t count, capacity;
  int32_t *numbers;
  int32_t *values;
};
struct paramsetlist_long {
  int32_t count, capacity;
  int32_t *numbers;
  long long *values;
};
struct paramsetlist_double {
  int32_t count, capacity;
  int32_t *numbers;
  double *values;
};
struct paramsetlist_string {
  int32_t count, capacity;
  int32_t *numbers;
  char **values;  // point into the text buffer
};
struct paramset {
  paramsetlist_int ints;
  paramsetlist_long longs;
  paramsetlist_double doubles;
  paramsetlist_string strings;
  char *text;
  uint64_t text_used;
  uint64_t text_capacity;
};

paramset *paramset_create(localenv *env, int capacity, long long text_capacity, int *status);
void param_paramset_free(localenv *env, paramset **set);
paramset *paramset_copy(localenv *env, const paramset *set, int *status);
paramset *paramset_from_arrays(localenv *env, int icount, const int *inums, const int *ivals, int lcount,
                               const int *lnums, const long long *lvals, int dcount, const int *dnums,
                               const double *dvals, int scount, const int *snums, const char *const *svals,
                               int *status);
int paramset_add_int(localenv *env, paramset *set, int number, int32_t value);
int paramset_add_long(localenv *env, paramset *set, int number, long long value);
int paramset_add_double(localenv *env, paramset *set, int number, double value);
int paramset_add_string(localenv *env, paramset *set, int number, const char *value);
int paramset_put_int(localenv *env, paramset *set, int number, int32_t value);
int paramset_put_long(localenv *env, paramset *set, int number, long long value);
int paramset_put_double(localenv *env, paramset *set, int number, double value);
int paramset_append(localenv *env, paramset *a, const paramset *b);
int paramset_contains(const paramset *set, int number);
int paramset_size(const paramset *set);
void paramset_clear(paramset *set);
int paramset_find_int(const paramset *set, int number, int32_t *value);
int paramset_find_long(const paramset *set, int number, long long *value);
void paramset_remove_int(paramset *set, int number);
void paramset_remove_long(paramset *set, int number);
int paramset_apply(localenv *env, const paramset *set);
int paramset_print(localenv *env, const paramset *set);
int paramset_write_xml(localenv *env, const paramset *set, msgchannel *channel, const char *prefix);

// ---- PRM files and listings ----------------------------------------------------------------

int prm_write_file(localenv *env, const char *path);    // core of ZRVwriteparam
int prm_write_file_e(localenv *env, const char *path);  // core of ZRVEwriteparam
int prm_write_device(localenv *env, const char *name, iodevice *device);
// Reads a whole parameter file from an open device into a new set (*set replaced).
int prm_read(localenv *env, const char *name, encstream *device, paramset **set);
int prm_read_file_to_set(localenv *env, const char *path, paramset **set);
int prm_readcopy_file(localenv *env, const char *path);  // core of ZRVreadcopyparam
// Same on a file image held in memory (core of ZRVEreadcopyparam after the handle check).
int prm_readcopy_memory(localenv *env, const char *name, const char *buffer, long long length);
// The text of one parameter line ("%-48s value\n"), whole however long an escaped string makes
// it; style 0 old names, 1 new names.  1650 for a non-finite double when report is set.
int prm_format_line(const paramdesc *d, localenv *env, int style, int report, char *line, size_t size);
constexpr size_t PRM_LINE_SIZE = 64 + 3 * PARAM_STRING_SIZE + 8;

int param_print_changed(localenv *env, msgchannel *channel, int style, int nexclude, const int *exclude);
int param_print_one(localenv *env, msgchannel *channel, int number, int style);
int param_list_changed(localenv *env, int *count, int *numbers, int space, int *surplus);
int param_list_changed_all(localenv *env, int *count, int *numbers, int space, int *surplus);

// ---- parameter blocks between environments ----
// The parameter values every child takes from its parent (constructor of a child).
void env_child_take_settings(localenv *env, const localenv *parent);

struct paramsave {
  genparams *gen;
  mipparams *mip;
  barparams *bar;
  qpparams *qp;
  netparams *net;
  bendersparams *benders;
};
void env_params_copy(localenv *env, const localenv *src);
void env_params_copy_tolerances(localenv *env, const localenv *src);
int env_params_save(localenv *env, paramsave **out);
void env_params_restore(localenv *env, const paramsave *save);
void env_params_free_save(localenv *env, paramsave **savep);
