# The files that installation puts under its prefix, relative to it, in
# sorted order: the compiler, its manual page, the guide, the examples, the
# licence and changelog, and the Vim files. Sourced by install_tree.sh and
# deb_package.sh.
expected_files() {
  local top=$1
  {
    echo bin/unitc
    echo share/doc/unitc/changelog.gz
    echo share/doc/unitc/copyright
    echo share/doc/unitc/language.md
    for f in "$top"/examples/*.u; do echo "share/doc/unitc/examples/$(basename "$f")"; done
    echo share/man/man1/unitc.1.gz
    echo share/vim/vimfiles/compiler/unitc.vim
    echo share/vim/vimfiles/ftdetect/unitc.vim
    echo share/vim/vimfiles/syntax/unitc.vim
  } | LC_ALL=C sort
}
