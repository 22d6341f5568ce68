# Installation and the Debian package.
#
# `cmake --install` puts the compiler in bin/, its manual page (compressed)
# in share/man/man1/, the language guide, the example programs, the licence
# (as `copyright`) and the release notes (`changelog.gz`) in
# share/doc/unitc/, and the Vim syntax files where Vim will find them (see
# install_vim.cmake). `cpack -G DEB` packs the same tree as a .deb, laid out
# as Debian's checker, lintian, expects.
include(GNUInstallDirs)

install(TARGETS unitc RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The manual page and the changelog are installed compressed (gzip -n: no
# name or time in the header, so the same source gives the same bytes).
# They are compressed at install time, so that an install after a build of
# the compiler alone (scripts/example.sh) finds them.
set(unitc_gzipped ${CMAKE_CURRENT_BINARY_DIR}/gzipped)
install(CODE "
  file(MAKE_DIRECTORY \"${unitc_gzipped}\")
  execute_process(COMMAND gzip -9nc \"${CMAKE_CURRENT_SOURCE_DIR}/docs/unitc.1\"
    OUTPUT_FILE \"${unitc_gzipped}/unitc.1.gz\" COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND gzip -9nc \"${CMAKE_CURRENT_SOURCE_DIR}/cmake/debian/changelog\"
    OUTPUT_FILE \"${unitc_gzipped}/changelog.gz\" COMMAND_ERROR_IS_FATAL ANY)")
install(FILES ${unitc_gzipped}/unitc.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${unitc_gzipped}/changelog.gz ${CMAKE_CURRENT_SOURCE_DIR}/docs/language.md
  DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR}
  RENAME copyright)
install(DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/examples/
  DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples
  FILES_MATCHING PATTERN "*.u")

set(UNITC_VIM_DIR "" CACHE STRING
  "Where to install the Vim files (empty: ~/.vim for the prefix ~/.local, else share/vim/vimfiles under the prefix)")
install(CODE "
  set(unitc_vim_source \"${CMAKE_CURRENT_SOURCE_DIR}/editors/vim\")
  set(unitc_vim_datadir \"${CMAKE_INSTALL_DATADIR}\")
  set(unitc_vim_dir \"${UNITC_VIM_DIR}\")")
install(SCRIPT ${CMAKE_CURRENT_SOURCE_DIR}/cmake/install_vim.cmake)

# The package takes its version from project(), and its dependencies from
# dpkg-shlibdeps (package dpkg-dev), which finds the packages that provide
# the shared libraries the installed binary links against.
set(CPACK_PACKAGE_NAME unitc)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "unitc maintainers")
set(CPACK_PACKAGE_CONTACT
  "unitc maintainers <maintainers@users.noreply.c-seed-6224c7af.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "compiler for a small block-structured language with units of measure")
set(CPACK_PACKAGE_DESCRIPTION
  "unitc compiles programs of a small Pascal-like teaching language whose\n\
constants and variables carry units of measure. It checks that the units of\n\
every operation and assignment fit, and prints a listing of the source with\n\
the three-address code (triples) generated for each line, the symbol table\n\
and every diagnostic. The package includes the manual page, a language guide\n\
with example programs, and Vim syntax highlighting.")
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "vim")
# unitc --run --native compiles the program's C translation with the system's C compiler.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "gcc | c-compiler")
set(CPACK_STRIP_FILES ON)
include(CPack)
