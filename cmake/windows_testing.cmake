# Testing the Windows build: GoogleTest compiled for the target from Debian's sources, and
# the Wine session (prefix, wineserver, private display with a window manager) that every
# Windows test runs in.
set(KOBALIST_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH
    "GoogleTest's sources, built for the target (Debian package googletest)")
if(NOT EXISTS ${KOBALIST_GOOGLETEST_SOURCE}/CMakeLists.txt)
  message(FATAL_ERROR "No GoogleTest sources in ${KOBALIST_GOOGLETEST_SOURCE}; install the "
                      "Debian package googletest")
endif()
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
# Its own CMake file names the targets as find_package(GTest) does (GTest::gtest_main, ...).
add_subdirectory(${KOBALIST_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

# One session for the whole ctest run: booted before the first Windows test, ended after the
# last one, so Wine's background processes never outlive the run.
set(KOBALIST_WINE_SESSION ${CMAKE_BINARY_DIR}/wine)
add_test(NAME wine_session_start
         COMMAND ${PROJECT_SOURCE_DIR}/cmake/wine/wine-session start ${KOBALIST_WINE_SESSION})
add_test(NAME wine_session_stop
         COMMAND ${PROJECT_SOURCE_DIR}/cmake/wine/wine-session stop ${KOBALIST_WINE_SESSION})
set_tests_properties(wine_session_start PROPERTIES FIXTURES_SETUP WineSession TIMEOUT 180)
set_tests_properties(wine_session_stop PROPERTIES FIXTURES_CLEANUP WineSession TIMEOUT 60)
