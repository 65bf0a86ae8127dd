NAME
ROWS
 N obj
 L a
 L ind
USERCUTS
 L cut
COLUMNS
 S2 s1 'MARKER' 'SOSORG'
 x a 1 ind 2
 M 'MARKER' 'SOSEND'
 y ind 3 cut 4
RHS
 r ind 5 cut 6
RANGES
 q a 2
BOUNDS
 UP b x 4
 SC b y 3
SOS
 S1 set
    x 1
INDICATORS
 IF ind y 1
PWLNAM
 p y x 0 1
PWLCON
 p 0 0
 p 1 1
ENDATA
