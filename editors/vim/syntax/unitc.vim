" Vim syntax file for the unit language compiled by unitc.
"
" Keywords and identifiers are case-insensitive; the plural keyword forms
" (consts, units, aliases, numbers, vars) are the same keywords. Comments
" are (* ... *) over any number of lines and do not nest. A unit cast is a
" unit name in braces: {m}, {number}, {x.unit}.

if exists("b:current_syntax")
  finish
endif

syntax case ignore
" An identifier is a letter followed by letters, digits and underscores, so
" begin_x and begin1 are identifiers, not the keyword begin.
syntax iskeyword @,48-57,_

syntax keyword unitcStatement begin end if then else while do for to downto
syntax keyword unitcDeclaration program procedure const consts unit units
syntax keyword unitcDeclaration alias aliases var vars array of
syntax keyword unitcUnitNumber number numbers

syntax match unitcNumber "\<\d\+"
syntax match unitcOperator ":=\|<>\|<=\|>=\|[-+*/%=<>]"
syntax match unitcRange "\.\."
" Any character that starts no token (and an underscore that starts a word)
" is rejected by the compiler.
syntax match unitcBad "[^[:space:][:alnum:]_(){}\[\];:,.<>=+\-*/%]"
syntax match unitcBad "\<_\+"

syntax region unitcCast matchgroup=unitcCastBrace start="{" end="}"
      \ contains=unitcUnitNumber,unitcUnitName,unitcDeclaration,unitcComment
syntax match unitcUnitName "\<\a\w*\>" contained

syntax region unitcComment start="(\*" end="\*)" contains=unitcTodo,@Spell
syntax keyword unitcTodo TODO FIXME XXX contained
" A comment may span many lines; programs are small (the code table holds
" 299 triples), so highlighting always starts from the top of the file.
syntax sync fromstart

highlight default link unitcStatement Statement
highlight default link unitcDeclaration Keyword
highlight default link unitcUnitNumber Type
highlight default link unitcUnitName Type
highlight default link unitcCastBrace Special
highlight default link unitcNumber Number
highlight default link unitcOperator Operator
highlight default link unitcRange Operator
highlight default link unitcBad Error
highlight default link unitcComment Comment
highlight default link unitcTodo Todo

let b:current_syntax = "unitc"
