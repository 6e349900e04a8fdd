# make package: a Debian package of the installed tree (cmake/LadrionInstall.cmake). Its dependencies are the
# packages of the shared libraries the programs link (dpkg-shlibdeps), and those the programs load at run
# time: Qt's SVG support for the icons and its platform plug-ins for the display.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ladrion)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Ladrion developers")
set(CPACK_PACKAGE_CONTACT "Ladrion developers <ladrion@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "programming environment for small programmable logic controllers")
# The synopsis above, and the long description below it (lines of at most 80 characters).
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Ladrion writes, compiles, downloads and monitors programs of programmable
 logic controllers in ladder diagrams, instruction lists, structured text and
 sequential function charts. Beside the IDE it carries tools for traces, track
 monitoring, module parameters, communication tables and power budgets, a
 controller simulator that runs the downloaded programs, and the description of
 every supported controller model.")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/COPYING)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR}/bin)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6svg6, qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-wqy-microhei, adwaita-icon-theme")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# The documentation a Debian package carries: the licence in the copyright format and a changelog.
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/changelog.gz
  COMMAND gzip -9nc ${CMAKE_SOURCE_DIR}/desktop/changelog > ${CMAKE_BINARY_DIR}/changelog.gz
  DEPENDS ${CMAKE_SOURCE_DIR}/desktop/changelog VERBATIM)
add_custom_target(package_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/changelog.gz)
install(FILES ${CMAKE_BINARY_DIR}/changelog.gz DESTINATION share/doc/ladrion)
install(FILES ${CMAKE_SOURCE_DIR}/desktop/copyright DESTINATION share/doc/ladrion)
include(CPack)
