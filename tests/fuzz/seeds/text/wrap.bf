The wrap: one cell counts up through all 2^32 values until it is 0 again
+[+];
