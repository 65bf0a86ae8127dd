NAME          EXAMPLE
OBJSENSE
    MAX
ROWS
 N  profit
 L  labour
 L  material
 G  demand
COLUMNS
    chairs    profit         45.0   labour          5.0
    chairs    material        2.0   demand          1.0
    tables    profit         80.0   labour         20.0
    tables    material        4.0
    desks     profit         60.0   labour         10.0
    desks     material        6.0   demand          1.0
RHS
    rhs       labour        400.0   material       90.0
    rhs       demand          5.0
BOUNDS
 UP bnd       desks          10.0
ENDATA
