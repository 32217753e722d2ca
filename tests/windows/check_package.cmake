# Makes the zip for users with CPack and checks it: the programs and the
# read-mes (English and Japanese) at the top of one folder and nothing else,
# the byte-order mark and CR LF line ends in the read-mes, no DLL beside the system's own, and the converter starts from
# the unpacked folder.
#   cmake -D BUILD_DIR=... -D WORK_DIR=... -D PACKAGE=vernolak-V-win64
#         -D PROGRAMS=a.exe;b.exe -D OBJDUMP=... -D EMULATOR=... -P check_package.cmake
cmake_minimum_required(VERSION 3.25)

function(fail message)
  message(FATAL_ERROR "${message}")
endfunction()

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR}/unpacked)
if(NOT CMAKE_CPACK_COMMAND)
  set(CMAKE_CPACK_COMMAND cpack)
endif()
execute_process(COMMAND ${CMAKE_CPACK_COMMAND} -G ZIP -B ${WORK_DIR}
                        --config ${BUILD_DIR}/CPackConfig.cmake
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  fail("cpack failed:\n${output}")
endif()
set(zip ${WORK_DIR}/${PACKAGE}.zip)
if(NOT EXISTS ${zip})
  fail("cpack made no ${PACKAGE}.zip:\n${output}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf ${zip}
    WORKING_DIRECTORY ${WORK_DIR}/unpacked RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  fail("cannot unpack ${zip}")
endif()

# Exactly the programs and the two read-mes, in the folder named like the zip.
file(GLOB_RECURSE found RELATIVE ${WORK_DIR}/unpacked ${WORK_DIR}/unpacked/*)
set(readmes README.txt README.ja.txt)
set(expected)
foreach(file IN LISTS readmes PROGRAMS)
  list(APPEND expected ${PACKAGE}/${file})
endforeach()
list(SORT found)
list(SORT expected)
if(NOT found STREQUAL expected)
  fail("the zip holds\n  ${found}\ninstead of\n  ${expected}")
endif()

# The read-mes open in Notepad as written, on any code page: UTF-8 with a
# byte-order mark and CR LF after every line.
# (Compared as hexadecimal bytes: a text read drops CR.)
foreach(readme IN LISTS readmes)
  set(path ${WORK_DIR}/unpacked/${PACKAGE}/${readme})
  file(READ ${path} text HEX)
  if(NOT text MATCHES "^efbbbf")
    fail("${readme} does not start with the UTF-8 byte-order mark")
  endif()
  string(REGEX REPLACE "(..)" "\\1 " bytes "${text}")
  string(REGEX MATCHALL "0d 0a " crlf "${bytes}")
  string(REGEX MATCHALL "0a " lf "${bytes}")
  string(REGEX MATCHALL "0d " cr "${bytes}")
  list(LENGTH crlf crlf)
  list(LENGTH lf lf)
  list(LENGTH cr cr)
  if(crlf EQUAL 0 OR NOT crlf EQUAL lf OR NOT crlf EQUAL cr)
    fail("${readme} has ${lf} LF and ${cr} CR bytes for ${crlf} line ends of CR LF")
  endif()
endforeach()

# A statically linked program needs no DLL but the system's.
set(system_dlls KERNEL32 USER32 GDI32 SHELL32 COMDLG32 COMCTL32 ADVAPI32 OLE32 SHLWAPI
    UXTHEME MSVCRT)
foreach(program IN LISTS PROGRAMS)
  execute_process(COMMAND ${OBJDUMP} -p ${WORK_DIR}/unpacked/${PACKAGE}/${program}
      RESULT_VARIABLE result OUTPUT_VARIABLE headers)
  if(NOT result EQUAL 0)
    fail("objdump cannot read ${program}")
  endif()
  string(REGEX MATCHALL "DLL Name: [^\r\n]+" imports "${headers}")
  if(NOT imports)
    fail("${program} imports no DLL at all; objdump said:\n${headers}")
  endif()
  foreach(import IN LISTS imports)
    string(REGEX REPLACE "^DLL Name: (.*)\\.[dD][lL][lL]$" "\\1" dll "${import}")
    string(TOUPPER "${dll}" dll)
    if(NOT dll IN_LIST system_dlls AND NOT dll MATCHES "^API-MS-WIN-")
      fail("${program} needs ${import}, which is not part of Windows")
    endif()
  endforeach()
  message(STATUS "${program}: ${imports}")
endforeach()

# The converter runs from the unpacked folder, with nothing beside it.
execute_process(COMMAND ${EMULATOR} ${WORK_DIR}/unpacked/${PACKAGE}/vernolak-convert.exe --version
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT result EQUAL 0 OR NOT output MATCHES "^vernolak-convert ")
  fail("the packed converter does not start: ${result}\n${output}${errors}")
endif()
message(STATUS "${PACKAGE}.zip: ${found}")
