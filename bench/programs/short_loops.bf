Short loops that cannot be folded: bodies that take their cell down and up again run three
and two passes on small cells inside three levels of counting loops
++++++++++[>++++++++++<-]>
[
 >++++++++++[>++++++++++<-]>
 [
  >++++++++++[>++++++++++<-]>
  [
   >+++[-+-]>++[+--]<<-
  ]
  <<-
 ]
 <<-
]
