# The fuzz targets: every <name>_fuzzer.cpp in this folder, with the
# libraries each one links. The fuzz preset builds them (this folder's
# CMakeLists.txt), the test build replays their committed inputs
# (tests/CMakeLists.txt) and ./setup test fuzzes each in turn.
set(QO_FUZZ_LIBS_reader qo_writer qo_core)
set(QO_FUZZ_LIBS_gtfs_import qo_gtfs qo_writer qo_core)
set(QO_FUZZ_LIBS_text_source qo_textsource qo_writer qo_core)
set(QO_FUZZ_LIBS_fare_price qo_writer qo_core)
set(QO_FUZZ_LIBS_connection qo_textsource qo_core)
set(QO_FUZZ_LIBS_command_line vemo_shell)
set(QO_FUZZ_LIBS_placement vemo_shell)
set(QO_FUZZ_LIBS_update_index vemo_shell)
set(QO_FUZZ_LIBS_profile vemo_shell)
set(QO_FUZZ_LIBS_resource_bundle vemo_shell)
set(QO_FUZZ_LIBS_print_template vemo_print)

set(QO_FUZZ_DIR ${CMAKE_CURRENT_LIST_DIR})
file(GLOB QO_FUZZ_SOURCES CONFIGURE_DEPENDS ${QO_FUZZ_DIR}/*_fuzzer.cpp)
set(QO_FUZZ_TARGETS)
foreach(source IN LISTS QO_FUZZ_SOURCES)
  get_filename_component(name ${source} NAME_WE)
  string(REGEX REPLACE "_fuzzer$" "" name ${name})
  if(NOT DEFINED QO_FUZZ_LIBS_${name})
    message(FATAL_ERROR "tests/fuzz/targets.cmake names no libraries for ${name}_fuzzer.cpp")
  endif()
  list(APPEND QO_FUZZ_TARGETS ${name})
endforeach()

# A target's executable: its source (and any further sources given), its
# libraries, the tests folder for the shared fixtures, and the project's
# folder for the sample sources.
function(qo_fuzz_executable executable name)
  add_executable(${executable} ${QO_FUZZ_DIR}/${name}_fuzzer.cpp ${ARGN})
  target_link_libraries(${executable} PRIVATE ${QO_FUZZ_LIBS_${name}})
  target_include_directories(${executable} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(${executable} PRIVATE QO_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  qo_target_defaults(${executable})
endfunction()
