NAME fuzz
 XU x1 c1
 LL x2
 UL x3
 BS c2
ENDATA
