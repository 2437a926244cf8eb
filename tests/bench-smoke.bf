A quick bench smoke run: a small counting loop nest that prints
++++[>++++[>++++[>+>++<<-]<-]<-]>>>;>;
