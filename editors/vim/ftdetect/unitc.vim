" Programs of the unit language (unitc) are *.u files.
autocmd BufRead,BufNewFile *.u setfiletype unitc
