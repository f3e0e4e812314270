# Helpers every folder uses to declare its targets and tests.

# Adds each immediate sub-folder of DIR that holds a CMakeLists.txt, so a module joins the
# build by existing.
function(hg_add_subdirectories dir)
  file(GLOB _children CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}/${dir} ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*)
  list(SORT _children)
  foreach(_child IN LISTS _children)
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/${_child}/CMakeLists.txt)
      add_subdirectory(${dir}/${_child})
    endif()
  endforeach()
endfunction()

function(hg_add_subdirectories_if_present)
  foreach(_dir IN LISTS ARGN)
    # Globbed so that a folder arriving later re-runs the configuration.
    file(GLOB _present CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${_dir}/CMakeLists.txt)
    if(_present)
      add_subdirectory(${_dir})
    endif()
  endforeach()
endfunction()

# hg_add_test(NAME SOURCES <files> [LIBS <targets>] [GUI] [LABELS <labels>] [TIMEOUT <s>])
# One GoogleTest executable registered with CTest. The shared test main gives every test
# process a fresh HARROWGLEAM_ROOT. GUI tests carry the label `gui` and run on a private virtual display.
function(hg_add_test name)
  cmake_parse_arguments(T "GUI" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  # GUI tests take the wx test main of platform/gui: they run on the main thread inside the wx loop.
  if(T_GUI)
    target_link_libraries(${name} PRIVATE ${T_LIBS} hg_gui_test_main)
  else()
    target_link_libraries(${name} PRIVATE ${T_LIBS} hg_test_main)
  endif()
  set(_labels ${T_LABELS})
  if(T_GUI)
    list(APPEND _labels gui)
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  if(T_GUI)
    add_test(NAME ${name} COMMAND ${PROJECT_SOURCE_DIR}/tests/support/with-xvfb.sh $<TARGET_FILE:${name}>)
  else()
    add_test(NAME ${name} COMMAND ${name})
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "HG_TEST_DATA=${CMAKE_CURRENT_SOURCE_DIR}/tests/data;HG_BIN_DIR=${CMAKE_BINARY_DIR}/bin")
  if(_labels)
    set_tests_properties(${name} PROPERTIES LABELS "${_labels}")
  endif()
endfunction()

# hg_module(TARGET [LIBS <targets>] [TEST_LIBS <targets>] [GUI_TESTS])
# A logic library made of every .cpp in the calling folder, and one test program made of every
# .cpp in its tests/ sub-folder. Files join the module by existing.
function(hg_module target)
  cmake_parse_arguments(M "GUI_TESTS" "" "LIBS;TEST_LIBS" ${ARGN})
  file(GLOB _sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT _sources)
    # A module whose code has not arrived yet still names its dependencies.
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${M_LIBS} Threads::Threads)
    return()
  endif()
  add_library(${target} STATIC ${_sources})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${M_LIBS} Threads::Threads)
  file(GLOB _tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  if(_tests)
    if(M_GUI_TESTS)
      hg_add_test(${target}_tests SOURCES ${_tests} LIBS ${target} ${M_TEST_LIBS} GUI)
    else()
      hg_add_test(${target}_tests SOURCES ${_tests} LIBS ${target} ${M_TEST_LIBS})
    endif()
  endif()
endfunction()

# hg_fuzz_target(NAME SOURCES <files> LIBS <targets>): a libFuzzer program; scripts/fuzz.sh runs
# every target named *_fuzz for a bounded time, with its corpus folder fuzz/corpus/<NAME> if any.
function(hg_fuzz_target name)
  cmake_parse_arguments(F "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${F_SOURCES})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  set_property(GLOBAL APPEND PROPERTY HG_FUZZ_TARGETS ${name})
endfunction()
