// Branch-and-cut node queries over a problem's MIP search data.
#pragma once

struct lpproblem;
struct mipincumbent;

int node_prob_has_mipincumbent(const lpproblem *lp);
int node_prob_has_mipresult(const lpproblem *lp);
int mip_incumbent_has_x(const mipincumbent *inc);
