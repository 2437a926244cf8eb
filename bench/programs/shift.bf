Loops that shift by a net amount: a row of 200 cells of 1 from cell 10 on is walked right
adding one to each cell and then scanned back  Counting loops of 100 and 50
and 10 passes
>>>>>>>>>++++++++++[>++++++++++++++++++++<-]>[[->+<]+>-]<[<]>
<<<<<<<<<<++++++++++[>++++++++++<-]>
[
 >+++++[>++++++++++<-]>
 [
  >+[>++++++++++<-]>
  [
   >>>>>[+>]<[<]><<<<<-
  ]
  <<-
 ]
 <<-
]
