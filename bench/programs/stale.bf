Stale positions: the first run leaves five loops open  Their positions point into the middle of
the second run's code, at runs of commands and straight stretches  The second run's last closing
bracket finds a counter that is not yet 0 and jumps to those positions one after another, so the
work in the second run is done five times, each time entered somewhere else
>>>>>>>>>>>>>>>>>>>>[>>>>>[>>>>>>>>>>[>>>>>>>>>>>>>[>>>>>>>>>>>[
!
>>>>>++++++++++[<++++++++++>-]++++++<
[>++++++++++[>++++++++++<-]>[>+>+++>++<<<-]<<-]
>>>>>>;<<<<<<
>>>>>>>>>>>>>>>>>>>>-]
