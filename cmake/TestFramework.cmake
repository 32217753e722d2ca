# GoogleTest for the test suites: Debian's package in native builds; in cross
# builds (Windows, other architectures) Debian's sources in /usr/src/googletest,
# built with the cross compiler.
if(CMAKE_CROSSCOMPILING)
  set(VERNOLAK_GOOGLETEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest sources for cross builds")
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
  add_subdirectory(${VERNOLAK_GOOGLETEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  # Debian's GoogleTest defines GTest::gtest and GTest::gtest_main itself.
  if(NOT TARGET GTest::gtest)
    add_library(GTest::gtest ALIAS gtest)
    add_library(GTest::gtest_main ALIAS gtest_main)
  endif()
else()
  find_package(GTest REQUIRED)
endif()

# Boost's header-only libraries (the tests check exact values with
# Boost.Multiprecision). A cross compiler does not look into the build
# machine's /usr/include, whose C library headers are not its own, so it gets
# a folder that holds Debian's Boost headers alone.
add_library(vernolak_test_boost INTERFACE)
if(CMAKE_CROSSCOMPILING)
  set(boost_only ${CMAKE_BINARY_DIR}/boost-headers)
  file(MAKE_DIRECTORY ${boost_only})
  if(NOT EXISTS ${boost_only}/boost)
    file(CREATE_LINK /usr/include/boost ${boost_only}/boost SYMBOLIC)
  endif()
  target_include_directories(vernolak_test_boost SYSTEM INTERFACE ${boost_only})
endif()
include(GoogleTest)
