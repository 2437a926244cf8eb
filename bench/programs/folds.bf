Folds inside outer loops: ten levels of counting loops of four passes each around a multiply
loop, a multiply back and a clearing loop
++++[>++++[>++++[>++++[>++++[>++++[>++++[>++++[>++++[>++++[>+++++[>+++<-]>[<++>-]<[-]<-]<-]<-]<-]<-]<-]<-]<-]<-]<-]
