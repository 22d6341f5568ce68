# Installs the Vim files. Runs at install time, because where Vim will look
# depends on the prefix given then (`cmake --install BUILD --prefix DIR`).
# Set before it: unitc_vim_source (the folder with ftdetect/ and syntax/),
# unitc_vim_datadir (share, relative to the prefix) and unitc_vim_dir (the
# UNITC_VIM_DIR setting, empty for the choice below).
#
# Debian's Vim reads /usr/share/vim/vimfiles and ~/.vim, but neither
# /usr/local/share/vim/vimfiles nor ~/.local/share/vim/vimfiles. So an
# install for one user (prefix ~/.local) puts the files in ~/.vim, where
# Vim finds them with no set-up; any other prefix keeps them under itself
# (for /usr, the package, that is the folder Vim reads).
set(prefix "${CMAKE_INSTALL_PREFIX}")
string(REGEX REPLACE "(.)/+$" "\\1" prefix "${prefix}")
if(NOT unitc_vim_dir STREQUAL "")
  set(target "${unitc_vim_dir}")
  if(NOT IS_ABSOLUTE "${target}")
    set(target "${prefix}/${target}")
  endif()
elseif("$ENV{DESTDIR}" STREQUAL "" AND NOT "$ENV{HOME}" STREQUAL ""
       AND prefix STREQUAL "$ENV{HOME}/.local")
  set(target "$ENV{HOME}/.vim")
else()
  set(target "${prefix}/${unitc_vim_datadir}/vim/vimfiles")
endif()
file(INSTALL DESTINATION "${target}" TYPE DIRECTORY FILES "${unitc_vim_source}/"
  FILES_MATCHING PATTERN "*.vim")
