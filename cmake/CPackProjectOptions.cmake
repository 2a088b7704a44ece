# Read by cpack for every package it makes (CPACK_PROJECT_CONFIG_FILE): the
# source package holds the source tree at its top, not under the binary
# package's /usr.
if(CPACK_GENERATOR STREQUAL "TGZ")
  set(CPACK_PACKAGING_INSTALL_PREFIX "")
endif()
