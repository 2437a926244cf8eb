Loops that mix both changes on their start cell: ten passes each taking the cell up by one
and down by two and adding to two other cells inside three levels of counting loops
++++++++++[>++++++++++<-]>
[
 >++++++++++[>++++++++++<-]>
 [
  >++++++++++[>++++++++++<-]>
  [
   >++++++++++[+>+<-->>++<<]<-
  ]
  <<-
 ]
 <<-
]
