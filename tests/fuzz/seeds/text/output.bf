Output: a million rows of the numbers 25 down to 1 printed in decimal each followed by a
comma byte and a newline byte after each row
>>>>++++++++++++++++++++++++++++++++++++++++++++>>++++++++++<<<<<<>++++++++++[<++++++++++>-]<[
 >>++++++++++[<++++++++++>-]<
 [
  >>++++++++++[<++++++++++>-]<
  [
   >+++++++++++++++++++++++++
   [;>.>++++++++[-]<<-]
   >>>>.<<<<<-
  ]
  <-
 ]
 <-
]
