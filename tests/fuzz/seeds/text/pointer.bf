Pointer heavy bodies: a million times the pointer runs right over a row of 200 marked
cells and back and takes a long step out to count the passes  The count is printed at the end
>>>>++++++++++[>++++++++++++++++++++<-]>[[->+<]+>-]<[<]<<<<>++++++++++[<++++++++++>-]<[
 >>++++++++++[<++++++++++>-]<
 [
  >>++++++++++[<++++++++++>-]<
  [
   >>>[>]<[<]
   >>>>>>>>>>>>>>>>>>>>>>>>>>>>>>+<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<
   <<-
  ]
  <-
 ]
 <-
]
>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>;
