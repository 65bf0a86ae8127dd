// Making, releasing and growing a problem, and the type and entry checks of its workers.
#pragma once

#include <cstdint>

#include "core/problem/modeldata.h"
#include "core/problem/probrec.h"

// ---------------------------------------------------------------------------------------------
// Construction (prob_construct takes the model record, core/problem/modeldata.h) and release.

lpproblem *prob_create_empty(localenv *env, int *status, const char *name);

void prob_free(localenv *env, lpproblem **pp);
void prob_release_all(localenv *env, lpproblem **pp, int flag);
void prob_release_derived(localenv *env, lpproblem *p);
void prob_free_node_relaxation(localenv *env, lpproblem *p);
void prob_free_node_qcp(localenv *env, lpproblem *p);
void prob_free_fixed_child(localenv *env, lpproblem *p);
void prob_free_indef_qp(localenv *env, lpproblem *p);
void prob_free_maps(localenv *env, lpproblem *p);
// Special ordered sets, general and indicator constraints, user cuts, lazy constraints and
// column types of the LP data; non-continuous count 0.
void prob_free_mip_parts(localenv *env, lpproblem *p);
// Installs a column-type array (the problem owns it afterwards): counts the non-continuous
// structural columns, gives range columns 'C', change kind 9, recomputes the problem type.
int prob_set_ctype(localenv *env, lpproblem *p, char *ctype);
// Gives the LP data a new column-type array of the column capacity, all 'C' (any old one freed),
// non-continuous count 0; 1001 when it cannot.
int mipsup_create_ctype(localenv *env, lpproblem *lp);
// The checks every modification worker makes first: environment (env_check), 1009 for an
// invalid problem, 1023 for a fixed type.
int prob_entry_checks(localenv *env, lpproblem *p);
// Status of a nonbasic column after its bounds changed (0 lower, 2 upper, 3 free).
int prob_bound_status(int status, double lb, double ub);
// env_check, then the problem that holds the data (a fixed type's child): 1009 for an invalid one.
int env_check_problem(const localenv *env, lpproblem *handle, lpproblem **out);
// env_check, then 1009 for an invalid problem and 1023 for a fixed type.
int env_check_single_problem(const localenv *env, lpproblem *lp);
// The type of a problem that has just received column types: 7, 11 or 1 by its class.
void prob_mark_mixed(lpproblem *p);
// Problem type from column types (also held ones), quadratic objective and constraints.
void prob_type_code(lpproblem *p);
void prob_free_colends(localenv *env, lpproblem *p);
void prob_free_infeas_result(localenv *env, lpproblem *p);
void prob_free_protected(localenv *env, lpproblem *p);
void prob_free_start(localenv *env, lpproblem *p);
void prob_free_presolve_and_start(localenv *env, lpproblem *p);
void prob_clear_status(lpproblem *p);
int prob_start_create(localenv *env, lpproblem *p);

// ---------------------------------------------------------------------------------------------
// Capacity growth (prob_grow takes the model record, core/problem/modeldata.h).

int startrec_resize(localenv *env, startrec *s, int32_t curcols, int32_t currows, int32_t newcols,
                    int32_t newrows);
