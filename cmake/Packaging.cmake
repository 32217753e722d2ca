# Installation and packages. The two programs install themselves next to their
# targets (install(TARGETS ...) in cli/ and ui/); this file installs what a
# Linux desktop and its package tools expect beside them, from packaging/, and
# sets up CPack. The version of every package is PROJECT_VERSION, the one
# that vernolak-convert --version prints.
include(GNUInstallDirs)

# Where the programs go: the usual bin/ folder, and on Windows the top of the
# zip, beside the read-me.
if(WIN32)
  set(VERNOLAK_INSTALL_BINDIR .)
else()
  set(VERNOLAK_INSTALL_BINDIR ${CMAKE_INSTALL_BINDIR})
endif()

option(VERNOLAK_PACKAGE_CHECKS
       "Check the desktop files and the Debian package in the tests (needs lintian, appstream, desktop-file-utils, dpkg-dev)"
       ON)

set(VERNOLAK_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)
# Folders get rwxr-xr-x whatever the umask of the one who installs or packages.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

if(NOT WIN32)
  # The software centres show the screenshot from a web address; docs/window.png
  # has none of its own yet, so the default names a reserved, unreachable host.
  set(VERNOLAK_SCREENSHOT_URL "https://vernolak.invalid/docs/window.png"
      CACHE STRING "Web address of docs/window.png for the AppStream metainfo")
  configure_file(${VERNOLAK_PACKAGING_DIR}/vernolak.metainfo.xml.in
                 ${PROJECT_BINARY_DIR}/packaging/vernolak.metainfo.xml @ONLY)

  # Manual pages, each from its one scdoc source, and the change log: both
  # compressed the way Debian ships them (gzip -9n: no name, no time stamp).
  # The pages carry the date of the latest change-log entry rather than the
  # day of the build, so that the same sources give the same pages.
  find_program(VERNOLAK_SCDOC scdoc REQUIRED)
  find_program(VERNOLAK_DPKG_PARSECHANGELOG dpkg-parsechangelog)
  set(page_env)
  if(VERNOLAK_DPKG_PARSECHANGELOG)
    execute_process(
      COMMAND ${VERNOLAK_DPKG_PARSECHANGELOG} -l ${VERNOLAK_PACKAGING_DIR}/changelog -S Timestamp
      OUTPUT_VARIABLE page_date OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(page_date MATCHES "^[0-9]+$")
      set(page_env ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${page_date})
    endif()
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
                 ${VERNOLAK_PACKAGING_DIR}/changelog)
  endif()
  # Each page in English and in Japanese (PAGE.ja.scd), the Japanese ones
  # under man/ja, where man finds them for a Japanese locale.
  set(compressed_docs)
  set(pages vernolak-convert.1)
  if(VERNOLAK_BUILD_UI)
    list(APPEND pages vernolak.1)
  endif()
  foreach(page ${pages})
    foreach(language en ja)
      if(language STREQUAL en)
        set(source ${VERNOLAK_PACKAGING_DIR}/${page}.scd)
        set(page_dir ${PROJECT_BINARY_DIR}/packaging)
        set(destination ${CMAKE_INSTALL_MANDIR}/man1)
      else()
        set(source ${VERNOLAK_PACKAGING_DIR}/${page}.${language}.scd)
        set(page_dir ${PROJECT_BINARY_DIR}/packaging/${language})
        set(destination ${CMAKE_INSTALL_MANDIR}/${language}/man1)
      endif()
      file(MAKE_DIRECTORY ${page_dir})
      set(page_file ${page_dir}/${page})
      set(output ${page_file}.gz)
      add_custom_command(
        OUTPUT ${output}
        COMMAND ${page_env} sh -c "'${VERNOLAK_SCDOC}' < '${source}' > '${page_file}'"
        COMMAND gzip -9nf ${page_file}
        DEPENDS ${source}
        COMMENT "Manual page ${page} (${language})"
        VERBATIM)
      install(FILES ${output} DESTINATION ${destination})
      list(APPEND compressed_docs ${output})
    endforeach()
  endforeach()
  set(changelog ${PROJECT_BINARY_DIR}/packaging/changelog.gz)
  add_custom_command(
    OUTPUT ${changelog}
    COMMAND sh -c "gzip -9n < '${VERNOLAK_PACKAGING_DIR}/changelog' > '${changelog}'"
    DEPENDS ${VERNOLAK_PACKAGING_DIR}/changelog
    VERBATIM)
  list(APPEND compressed_docs ${changelog})
  add_custom_target(vernolak_docs ALL DEPENDS ${compressed_docs})
  install(FILES ${changelog} ${VERNOLAK_PACKAGING_DIR}/copyright
          DESTINATION ${CMAKE_INSTALL_DOCDIR})

  if(VERNOLAK_BUILD_UI)
    install(FILES ${VERNOLAK_PACKAGING_DIR}/vernolak.desktop
            DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    install(FILES ${PROJECT_BINARY_DIR}/packaging/vernolak.metainfo.xml
            DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
    # The 32 x 32 picture is the program's own icon; the larger ones render
    # the same pixels (packaging/icons/render_icons.sh).
    foreach(size 32 48 64 128 256)
      install(FILES ${VERNOLAK_PACKAGING_DIR}/icons/vernolak-${size}.png
              DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
              RENAME vernolak.png)
    endforeach()
  endif()
endif()

# CPack: one set-up for every platform. Each platform chooses its generator
# and VERNOLAK_PACKAGE_ARCH, the last part of the package file name
# vernolak-VERSION-ARCH.
set(CPACK_PACKAGE_NAME vernolak)
set(CPACK_PACKAGE_VENDOR "VERNOLAK developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "DXF polyline vertices to CSV files")
set(CPACK_PACKAGE_DESCRIPTION_FILE ${VERNOLAK_PACKAGING_DIR}/description.txt)
set(CPACK_STRIP_FILES ON)

if(NOT WIN32)
  set(CPACK_GENERATOR DEB)
  execute_process(COMMAND dpkg --print-architecture
                  OUTPUT_VARIABLE VERNOLAK_PACKAGE_ARCH
                  OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(NOT VERNOLAK_PACKAGE_ARCH)
    set(VERNOLAK_PACKAGE_ARCH ${CMAKE_SYSTEM_PROCESSOR})
  endif()
  set(VERNOLAK_PACKAGE_MAINTAINER "VERNOLAK developers <maintainers@vernolak.invalid>"
      CACHE STRING "Maintainer field of the Debian package")
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VERNOLAK_PACKAGE_MAINTAINER}")
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${VERNOLAK_PACKAGE_ARCH})
  set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  # The run-time libraries, and their versions, come from dpkg-shlibdeps.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # The window asks for IPAPGothic where MS PGothic is missing.
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS fonts-ipafont-gothic)
endif()
if(WIN32)
  # One zip for users: the two programs and a short read-me in English and in
  # Japanese, UTF-8 with a byte-order mark and CR LF so that Notepad shows them
  # on every Windows, whatever its code page.
  install(FILES ${PROJECT_SOURCE_DIR}/docs/README-windows.txt DESTINATION . RENAME README.txt)
  install(FILES ${PROJECT_SOURCE_DIR}/docs/README-windows.ja.txt DESTINATION .
          RENAME README.ja.txt)
  set(CPACK_GENERATOR ZIP)
  set(VERNOLAK_PACKAGE_ARCH win64)
endif()
set(VERNOLAK_PACKAGE_FILE_NAME "vernolak-${PROJECT_VERSION}-${VERNOLAK_PACKAGE_ARCH}")
set(CPACK_PACKAGE_FILE_NAME ${VERNOLAK_PACKAGE_FILE_NAME})

include(CPack)

# windows.package makes the zip as a user gets it and checks it: its files,
# the byte-order mark and CR LF in the read-mes, no DLL beside the system's, and the converter starts.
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
          -D PACKAGE=${VERNOLAK_PACKAGE_FILE_NAME}
          -D "PROGRAMS=${programs}"
          -D OBJDUMP=${CMAKE_OBJDUMP}
          -D "EMULATOR=${CMAKE_CROSSCOMPILING_EMULATOR}"
          -P ${PROJECT_SOURCE_DIR}/tests/windows/check_package.cmake)
endfunction()
if(WIN32 AND VERNOLAK_BUILD_TESTS)
  cmake_language(DEFER CALL vernolak_add_package_test)
endif()
