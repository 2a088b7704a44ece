# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 compilers
# (the POSIX thread model, so that std::thread and std::mutex work), against
# the libraries that scripts/windows-toolchain.sh builds into its cache:
#
#   cmake -G Ninja -S . -B build-windows \
#     -DCMAKE_TOOLCHAIN_FILE=cmake/MinGW64Toolchain.cmake [-DWMORV_WINDOWS_PREFIX=...]
#
# The cache folder is WMORV_WINDOWS_PREFIX, given on the command line or in
# the environment; without either, the script is asked where its complete
# cache for this checkout is (it changes with the script and the sources'
# versions, so no path is written down here). Qt's build tools (moc, rcc,
# uic, lrelease) are the host's own Qt of the same version, under /usr.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(_wmorv_triplet x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${_wmorv_triplet}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_wmorv_triplet}-g++-posix)
set(CMAKE_RC_COMPILER ${_wmorv_triplet}-windres)
set(CMAKE_AR /usr/bin/${_wmorv_triplet}-ar CACHE FILEPATH "Archiver for the Windows target")
set(CMAKE_RANLIB /usr/bin/${_wmorv_triplet}-ranlib CACHE FILEPATH "Ranlib for the Windows target")

if(NOT WMORV_WINDOWS_PREFIX AND DEFINED ENV{WMORV_WINDOWS_PREFIX})
  set(WMORV_WINDOWS_PREFIX "$ENV{WMORV_WINDOWS_PREFIX}")
endif()
if(NOT WMORV_WINDOWS_PREFIX)
  execute_process(
    COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/../scripts/windows-toolchain.sh" --print-prefix
    OUTPUT_VARIABLE WMORV_WINDOWS_PREFIX
    ERROR_VARIABLE _wmorv_prefix_error
    RESULT_VARIABLE _wmorv_prefix_result
    OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT _wmorv_prefix_result EQUAL 0 OR NOT IS_DIRECTORY "${WMORV_WINDOWS_PREFIX}")
    message(FATAL_ERROR "No Windows libraries for this checkout: build them with\n"
      "  bash scripts/windows-toolchain.sh\n"
      "or name a folder it made with -DWMORV_WINDOWS_PREFIX=...\n${_wmorv_prefix_error}")
  endif()
endif()
set(WMORV_WINDOWS_PREFIX "${WMORV_WINDOWS_PREFIX}" CACHE PATH
  "Folder of the Windows libraries (Qt, OpenSSL, libpq, minizip, GoogleTest) made by scripts/windows-toolchain.sh")
# try_compile projects read this file again: they get the folder as it is
# rather than asking the script once per check.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES WMORV_WINDOWS_PREFIX)

# Headers, libraries and CMake packages come only from the target's folders,
# never from the host's /usr; programs (moc, pkg-config, perl) from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${_wmorv_triplet} "${WMORV_WINDOWS_PREFIX}")
list(APPEND CMAKE_PREFIX_PATH "${WMORV_WINDOWS_PREFIX}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# BOTH: Qt's target packages find the host's tool packages under /usr.
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

if(NOT DEFINED QT_HOST_PATH)
  set(QT_HOST_PATH /usr)
endif()
if(NOT DEFINED QT_HOST_PATH_CMAKE_DIR)
  set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake)
endif()

# pkg-config (minizip, libpq, OpenSSL) reads only the target's .pc files:
# the host's would hand a Windows link Linux libraries.
set(ENV{PKG_CONFIG_LIBDIR} "${WMORV_WINDOWS_PREFIX}/lib/pkgconfig:/usr/${_wmorv_triplet}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
