# The engine stands in wings, one folder and one static library each
# (vernolak_<wing>), each linking only the wings beneath it; the order is
# kept by scripts/check_engine_wings.py (the CTest test engine.wings).
#
# vernolak_engine_wing(<wing> SOURCES <portable sources...>
#                      [PLATFORM_SOURCES <this platform's sources...>]
#                      [EXACT_SOURCES <sources...>] [USES <wings beneath...>])
#
# EXACT_SOURCES are compiled with no multiply and add fused into one
# rounding, so that their doubles give the same bits on every processor.
# The portable sources of every wing are also recorded, so that a build of
# the whole engine over another file layer (the page's, the tests' faulty
# one) can be made from them: vernolak_add_engine_variant.
function(vernolak_engine_wing wing)
  cmake_parse_arguments(WING "" "" "SOURCES;PLATFORM_SOURCES;EXACT_SOURCES;USES" ${ARGN})
  set(target vernolak_${wing})
  add_library(${target} STATIC ${WING_SOURCES} ${WING_PLATFORM_SOURCES})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  foreach(used IN LISTS WING_USES)
    target_link_libraries(${target} PUBLIC vernolak_${used})
  endforeach()
  if(WING_EXACT_SOURCES)
    set_source_files_properties(${WING_EXACT_SOURCES} PROPERTIES COMPILE_OPTIONS -ffp-contract=off)
  endif()
  # engine/numbers/extended.h picks the x87 where long double is its format
  # and the software arithmetic elsewhere; the option forces the software one.
  if(VERNOLAK_SOFTWARE_EXTENDED)
    target_compile_definitions(${target} PUBLIC VERNOLAK_SOFTWARE_EXTENDED=1)
  endif()
  vernolak_set_warnings(${target})

  list(TRANSFORM WING_SOURCES PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
  list(TRANSFORM WING_EXACT_SOURCES PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
  set_property(GLOBAL APPEND PROPERTY VERNOLAK_ENGINE_PORTABLE_SOURCES ${WING_SOURCES})
  set_property(GLOBAL APPEND PROPERTY VERNOLAK_ENGINE_EXACT_SOURCES ${WING_EXACT_SOURCES})
endfunction()

# vernolak_add_engine_variant(<target> <file layer sources...>): the whole
# engine as one static library over the given file layer in place of the
# platform's.
function(vernolak_add_engine_variant target)
  get_property(portable GLOBAL PROPERTY VERNOLAK_ENGINE_PORTABLE_SOURCES)
  get_property(exact GLOBAL PROPERTY VERNOLAK_ENGINE_EXACT_SOURCES)
  add_library(${target} STATIC ${portable} ${ARGN})
  set_source_files_properties(${exact} PROPERTIES COMPILE_OPTIONS -ffp-contract=off)
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  vernolak_set_warnings(${target})
endfunction()
