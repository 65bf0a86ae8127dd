\ A small production plan: the same model as example.mps.
Maximize
 profit: 45 chairs + 80 tables + 60 desks
Subject To
 labour:   5 chairs + 20 tables + 10 desks <= 400
 material: 2 chairs + 4 tables + 6 desks <= 90
 demand:   chairs + desks >= 5
Bounds
 desks <= 10
End
