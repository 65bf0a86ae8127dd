// The problems alive in this process, so that a handle given from outside can be checked before
// anything is read through it (a freed problem's memory may hold anything, or nothing at all).
#pragma once

struct lpproblem;

// 0, or 1001 when the record cannot grow.
int prob_handle_register(const lpproblem *p);
void prob_handle_unregister(const lpproblem *p);
// 1 when the address is a problem made and not yet freed; the address itself is never read.
int prob_handle_is_live(const void *p);
