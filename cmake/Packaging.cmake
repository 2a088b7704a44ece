# The Debian package of wMorv: `cpack -G DEB` in a build tree packs what
# `cmake --install` puts in place (the executable, its desktop entry and its
# icon) under /usr.
#
# The dependencies are read off the executable by dpkg-shlibdeps (dpkg-dev),
# so they follow whatever the build links: Qt 6 Widgets/Gui/Core, libpq,
# OpenSSL's libcrypto, zlib, minizip and the C++ run time. Qt's X11 and
# offscreen platform plugins come with libqt6gui6.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME wmorv)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "wMorv")
set(CPACK_PACKAGE_CONTACT "wMorv maintainers <wmorv@morv-demo.ro>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Analytic account sheet of company accounts kept on PostgreSQL")
set(CPACK_PACKAGE_DESCRIPTION
  "wMorv signs an operator in to a company's accounting database, found
through a directory database, and shows the analytic account sheet of a
synthetic account for a period of whole months: every movement with running
balances, turnovers, partners and operators, in a grid that sorts, filters,
groups and exports to an .xlsx workbook.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The workbook writer calls zlib itself (deflate, CRC-32), whether or not the
# linker records libz beside minizip.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "zlib1g (>= 1:1.2.13)")
# A face with the widths of the windows' design fonts, so captions fit.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation2")

# The source package (`cpack --config CPackSourceConfig.cmake`) is the
# source tree alone: no build folder (a CMakeCache.txt or a generated header
# there would carry the build's options), no version control, no editor files.
# Verbatim: the patterns below reach CPack as they are written here.
set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_PACKAGE_FILE_NAME "wmorv-${PROJECT_VERSION}")
set(CPACK_PROJECT_CONFIG_FILE "${CMAKE_CURRENT_LIST_DIR}/CPackProjectOptions.cmake")
set(CPACK_SOURCE_IGNORE_FILES
  "/\\.git"
  "/build[^/]*/"
  "/_CPack_Packages/"
  "/CMakeCache\\.txt$"
  "/CMakeFiles/"
  "\\.swp$"
  "~$")
# A build folder of any other name inside the source tree (cmake -B x).
cmake_path(IS_PREFIX PROJECT_SOURCE_DIR "${PROJECT_BINARY_DIR}" NORMALIZE wmorv_build_inside_source)
if(wmorv_build_inside_source AND NOT PROJECT_BINARY_DIR STREQUAL PROJECT_SOURCE_DIR)
  string(REGEX REPLACE "([][+.*?()^$|\\])" "\\\\\\1" wmorv_build_pattern "${PROJECT_BINARY_DIR}")
  list(APPEND CPACK_SOURCE_IGNORE_FILES "^${wmorv_build_pattern}/")
endif()

include(CPack)
