# The kinds of target that the project is made of.

# What every target of the project is compiled with.
add_library(project_options INTERFACE)
target_compile_options(project_options INTERFACE $<$<COMPILE_LANGUAGE:CXX>:-Wall -Wextra -Werror>)
target_compile_definitions(project_options INTERFACE
  UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601)
target_link_options(project_options INTERFACE -static)
# GCC cannot align the stack to more than 16 bytes on 64-bit Windows, so a wide vector that it spilled with an
# aligned move could fault. The assembler writes every aligned vector move as an unaligned one, which costs
# nothing on aligned data.
target_compile_options(project_options INTERFACE $<$<COMPILE_LANGUAGE:CXX>:-Wa,-muse-unaligned-vector-move>)

# What turns a latent fault into a failed test. It is never part of the DLL.
add_library(checking_options INTERFACE)
target_compile_options(checking_options INTERFACE
  $<$<COMPILE_LANGUAGE:CXX>:-O1 -g1 -fsanitize=undefined -fsanitize-undefined-trap-on-error>)
target_compile_definitions(checking_options INTERFACE _GLIBCXX_ASSERTIONS)

# corvane_library(<name> SOURCES <file>... [LAYERS <folder of src>...] [LIBRARIES <other library>...])
#
# A folder of src/. It is built twice: <name> goes into the DLL, <name>_checked into the tests.
function(corvane_library name)
  cmake_parse_arguments(arg "" "" "SOURCES;LAYERS;LIBRARIES" ${ARGN})
  foreach(suffix "" _checked)
    list(TRANSFORM arg_LAYERS APPEND "${suffix}" OUTPUT_VARIABLE layers)
    add_library(${name}${suffix} STATIC EXCLUDE_FROM_ALL ${arg_SOURCES})
    target_include_directories(${name}${suffix} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name}${suffix} PUBLIC project_options ${layers} ${arg_LIBRARIES})
  endforeach()
  target_link_libraries(${name}_checked PRIVATE checking_options)
endfunction()

# corvane_tests(<name> SOURCES <file>... [LIBRARIES <library>...])
#
# A folder of tests/, built as <name>_tests.exe. CTest runs each of its tests in a process of its own.
function(corvane_tests name)
  cmake_parse_arguments(arg "" "" "SOURCES;LIBRARIES" ${ARGN})
  add_executable(${name}_tests ${arg_SOURCES})
  target_link_libraries(${name}_tests PRIVATE ${arg_LIBRARIES} test_support checking_options)
  gtest_discover_tests(${name}_tests TEST_PREFIX ${name}. NO_PRETTY_VALUES
    DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 300 PROPERTIES TIMEOUT 300)
endfunction()
