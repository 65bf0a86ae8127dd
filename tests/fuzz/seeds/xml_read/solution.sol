<?xml version = "1.0" encoding="UTF-8" standalone="yes"?>
<ZORVASolution version="1.2">
<header problemName="fuzz" objectiveValue="3"/>
<variables>
<variable name="x1" index="0" status="BS" value="1" reducedCost="0"/>
<variable name="x3" index="2" status="LL" value="0"/>
</variables>
<linearConstraints>
<constraint name="c1" index="0" status="BS" slack="3" dual="0"/>
</linearConstraints>
</ZORVASolution>
