" Vim compiler file for the unit language: `:compiler unitc`, then `:make`
" checks the current file with `unitc --check` and fills the quickfix list
" with its diagnostics, errors and warnings told apart (E and W).
if exists('current_compiler')
  finish
endif
let current_compiler = 'unitc'

if exists(':CompilerSet') != 2
  command -nargs=* CompilerSet setlocal <args>
endif

let s:cpo_save = &cpo
set cpo&vim

CompilerSet makeprg=unitc\ --check\ %:S
" FILE:LINE:COLUMN: error: MESSAGE, or FILE: error: MESSAGE for a diagnostic
" without a place; a trailing ` [CODE]` is left out of the message. Other
" lines are not diagnostics.
CompilerSet errorformat=
      \%f:%l:%c:\ %trror:\ %m\ [%*[A-Za-z0-9_-]],
      \%f:%l:%c:\ %tarning:\ %m\ [%*[A-Za-z0-9_-]],
      \%f:%l:%c:\ %trror:\ %m,
      \%f:%l:%c:\ %tarning:\ %m,
      \%f:\ %trror:\ %m,
      \%f:\ %tarning:\ %m,
      \%-G%.%#

let &cpo = s:cpo_save
unlet s:cpo_save
