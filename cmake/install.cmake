# Installation and the Debian package.
#
# `cmake --install` puts the compiler in bin/, its manual page in
# share/man/man1/, the language guide and the example programs in
# share/doc/unitc/, and the Vim syntax files in share/vim/vimfiles/ (on
# Debian that folder is in Vim's runtime path, so *.u files are highlighted
# without any set-up). `cpack -G DEB` packs the same tree as a .deb.
include(GNUInstallDirs)

install(TARGETS unitc RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/docs/unitc.1
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/docs/language.md
  DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/examples/
  DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples
  FILES_MATCHING PATTERN "*.u")
install(DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/editors/vim/
  DESTINATION ${CMAKE_INSTALL_DATADIR}/vim/vimfiles
  FILES_MATCHING PATTERN "*.vim")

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
set(CPACK_STRIP_FILES ON)
include(CPack)
