# The coordinate parse and the number text compiled twice more, once over the
# x87 and once over the software extended arithmetic, each copy with the
# engine's namespace renamed, so that one program can hold both and compare
# them bit for bit (the differential tests and their fuzz target). Only where
# GCC or Clang computes long double with the x87.
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64|i.86)$"
   AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  set(VERNOLAK_X87_AVAILABLE TRUE)
else()
  set(VERNOLAK_X87_AVAILABLE FALSE)
endif()

# Defines number_rules_x87 and number_rules_software, once.
function(vernolak_add_number_rules_copies)
  if(NOT VERNOLAK_X87_AVAILABLE OR TARGET number_rules_x87)
    return()
  endif()
  foreach(arithmetic x87 software)
    add_library(number_rules_${arithmetic} STATIC
        ${PROJECT_SOURCE_DIR}/tests/engine/numbers/number_rules_copy.cpp
        ${PROJECT_SOURCE_DIR}/engine/numbers/coordinate_parse.cpp
        ${PROJECT_SOURCE_DIR}/engine/numbers/number_text.cpp)
    target_include_directories(number_rules_${arithmetic} PUBLIC ${PROJECT_SOURCE_DIR})
    target_compile_definitions(number_rules_${arithmetic} PRIVATE
        vernolak=vernolak_copy_${arithmetic}
        VERNOLAK_NUMBER_RULES_COPY=number_rules_${arithmetic})
    vernolak_set_warnings(number_rules_${arithmetic})
  endforeach()
  target_compile_definitions(number_rules_software PRIVATE VERNOLAK_SOFTWARE_EXTENDED=1)
endfunction()
