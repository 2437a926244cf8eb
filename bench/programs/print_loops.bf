Loops that print: a loop writing its counter as a byte and adding to a cell and a loop
printing its counter in decimal inside three levels of counting loops
++++++++++[>++++++++++<-]>
[
 >++++++++++[>++++++++++<-]>
 [
  >++++++++++[>++++++++++<-]>
  [
   >++++++++++[.>+<-]>>+++[;-]<<<-
  ]
  <<-
 ]
 <<-
]
