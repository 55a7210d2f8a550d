# The Debian package of the Linux program: "cmake --build --preset linux --target package"
# writes tesselo_<version>_<architecture>.deb into the build folder, holding what
# "cmake --install" installs, under /usr. dpkg-shlibdeps computes its dependencies from the
# program's libraries. It has no maintainer scripts: the triggers of shared-mime-info,
# desktop-file-utils and the icon cache refresh the desktop's caches as it comes and goes.
include(GNUInstallDirs)

set(docs ${CMAKE_BINARY_DIR}/package-docs)
file(MAKE_DIRECTORY ${docs})
add_custom_command(
  OUTPUT ${docs}/changelog.gz
  COMMAND gzip -9 -n -c ${PROJECT_SOURCE_DIR}/desktop/debian/changelog > ${docs}/changelog.gz
  DEPENDS ${PROJECT_SOURCE_DIR}/desktop/debian/changelog
  COMMENT "Compressing the package's change log"
  VERBATIM)
add_custom_target(PackageDocs DEPENDS ${docs}/changelog.gz)
add_dependencies(tesselo PackageDocs)
install(FILES ${PROJECT_SOURCE_DIR}/desktop/debian/copyright ${docs}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tesselo)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tesselo)
set(CPACK_PACKAGE_VENDOR Oxwald)
set(CPACK_PACKAGE_CONTACT "Oxwald <${ContactAddress}>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What runs the context-menu commands of GNOME Files and of Caja.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "python3-nautilus, caja-actions")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "cut a file into numbered pieces and join them again")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Tesselo cuts a large file into a numbered series of pieces of at most a chosen
size (report.doc.001.split, report.doc.002.split, ...), so that it can travel
over narrow connections, and joins such a series back into the file. Each
piece is a plain slice of the file.

The file manager offers Split with Tesselo for any file and Combine with
Tesselo for a piece in its context menu: Dolphin, PCManFM-Qt, Caja (with
caja-actions), Nemo, Thunar (in Send To) and GNOME Files (with
python3-nautilus).")
include(CPack)
