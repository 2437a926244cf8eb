Deeply nested counting loops: three levels of 100 passes, each level setting up the next counter
with a multiply loop, and at the bottom a multiply/copy loop that spreads a fourth counter of 100
over three cells  The three totals are printed at the end
++++++++++[>++++++++++<-]>
[
  >>++++++++++[<++++++++++>-]<
  [
    >>++++++++++[<++++++++++>-]<
    [
      >>++++++++++[<++++++++++>-]<
      [>>+>++>+++<<<<-]
      <-
    ]
    <-
  ]
  <-
]
>>>>>;>;>;
