# What users get: `cpack` in a build folder packs the installed programs. On
# Windows this is vernolak-VERSION-win64.zip with the programs and a short
# read-me; elsewhere a tar file with the programs under bin/.
#
# Each program installs itself from its own folder with
#   install(TARGETS name RUNTIME DESTINATION ${VERNOLAK_INSTALL_BINDIR})
if(WIN32)
  set(VERNOLAK_INSTALL_BINDIR .)
  install(FILES ${PROJECT_SOURCE_DIR}/docs/README-windows.txt DESTINATION . RENAME README.txt)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME vernolak-${PROJECT_VERSION}-win64)
else()
  include(GNUInstallDirs)
  set(VERNOLAK_INSTALL_BINDIR ${CMAKE_INSTALL_BINDIR})
  set(CPACK_GENERATOR TGZ)
endif()
set(CPACK_PACKAGE_NAME vernolak)
set(CPACK_PACKAGE_VENDOR vernolak)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_STRIP_FILES ON)
set(CPACK_VERBATIM_VARIABLES ON)
include(CPack)

# windows.package makes the zip as a user gets it and checks it: its files,
# CR LF in the read-me, no DLL beside the system's, and the programs start.
# Deferred to the end of the configuration, so that it knows every program
# that the project installs.
function(vernolak_add_package_test)
  set(programs vernolak-convert.exe)
  if(TARGET vernolak)
    list(APPEND programs vernolak.exe)
  endif()
  add_test(NAME windows.package
      COMMAND ${CMAKE_COMMAND}
          -D BUILD_DIR=${PROJECT_BINARY_DIR}
          -D WORK_DIR=${PROJECT_BINARY_DIR}/package-test
          -D PACKAGE=vernolak-${PROJECT_VERSION}-win64
          -D "PROGRAMS=${programs}"
          -D OBJDUMP=${CMAKE_OBJDUMP}
          -D "EMULATOR=${CMAKE_CROSSCOMPILING_EMULATOR}"
          -P ${PROJECT_SOURCE_DIR}/tests/windows/check_package.cmake)
endfunction()
if(WIN32 AND VERNOLAK_BUILD_TESTS)
  cmake_language(DEFER CALL vernolak_add_package_test)
endif()
