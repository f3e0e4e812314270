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

include(GoogleTest)

set(HG_WITH_XVFB ${CMAKE_CURRENT_LIST_DIR}/../tests/support/with-xvfb.sh)
cmake_path(NORMAL_PATH HG_WITH_XVFB)
set(HG_LINKS_WITHOUT_WX ${CMAKE_CURRENT_LIST_DIR}/../tests/support/links-without-wx.sh)
cmake_path(NORMAL_PATH HG_LINKS_WITHOUT_WX)
set(HG_WX_BOOL_MACROS ${CMAKE_CURRENT_LIST_DIR}/../platform/gui/wx_bool_macros.h)
cmake_path(NORMAL_PATH HG_WX_BOOL_MACROS)

# hg_use_wx(<target>): a target whose sources include wx headers compiles them with wx's headers
# precompiled, followed by wx_bool_macros.h (wx's TRUE/FALSE macros would break the platform's
# constants). Libraries reuse platform_gui's, test programs hg_gui_test_main's; any other program
# builds its own, since gcc refuses a precompiled header made for position-independent libraries
# in a program. A target that merely links platform_gui compiles without it. Loading a precompiled
# header faults its hundreds of megabytes in, which doubles a unit's kernel time (much of a cold
# build's system time), yet a unit still compiles about a sixth faster than parsing the headers.
function(hg_use_wx target)
  target_link_libraries(${target} PRIVATE platform_gui)
  get_target_property(_type ${target} TYPE)
  get_target_property(_test_program ${target} HG_TEST_PROGRAM)
  if(_test_program)
    # hg_finish_test_program picks the test programs' header set with wx.
    set_property(TARGET ${target} PROPERTY HG_USES_WX ON)
  elseif(_type STREQUAL "EXECUTABLE")
    target_precompile_headers(${target} PRIVATE <wx/wx.h> ${HG_WX_BOOL_MACROS})
  else()
    target_precompile_headers(${target} REUSE_FROM platform_gui)
  endif()
endfunction()

# hg_remember_wx(): called where wx is first found (platform/gui), keeps what wx-config answered
# there for hg_find_wx_components.
function(hg_remember_wx)
  foreach(_name SELECT_OPTIONS INCLUDE_DIRS DEFINITIONS CXX_FLAGS)
    set_property(GLOBAL PROPERTY HG_WX_${_name} ${wxWidgets_${_name}})
  endforeach()
endfunction()

# hg_find_wx_components(<component>...): sets wxWidgets_LIBRARIES to wx's link options for the
# components with core and base, and wxWidgets_INCLUDE_DIRS, _DEFINITIONS and _CXX_FLAGS as
# hg_remember_wx kept them. One wx-config query: a find_package(wxWidgets) runs that shell script
# about fifteen times, and five of them took 40% of a configuration.
function(hg_find_wx_components)
  foreach(_name SELECT_OPTIONS INCLUDE_DIRS DEFINITIONS CXX_FLAGS)
    get_property(_value GLOBAL PROPERTY HG_WX_${_name})
    set(wxWidgets_${_name} ${_value})
    set(wxWidgets_${_name} ${_value} PARENT_SCOPE)
  endforeach()
  list(JOIN ARGN "," _components)
  execute_process(COMMAND sh ${wxWidgets_CONFIG_EXECUTABLE} ${wxWidgets_SELECT_OPTIONS} --libs ${_components},core,base
    OUTPUT_VARIABLE _libraries OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE _status)
  if(NOT _status EQUAL 0)
    message(FATAL_ERROR "wx-config gave no libraries for ${_components}")
  endif()
  separate_arguments(_libraries)
  set(wxWidgets_LIBRARIES ${_libraries} PARENT_SCOPE)
endfunction()

# hg_compile_with_test_debug_info(<target>): the target, test code or a library only tests link
# (fakes, harnesses, shared scenarios), has the test code's debug information
# (HG_TEST_CODE_DEBUG_INFO) in RelWithDebInfo. A sanitizer build keeps the line tables for its
# reports.
function(hg_compile_with_test_debug_info target)
  if(HG_TEST_CODE_DEBUG_INFO AND NOT HG_SANITIZE)
    target_compile_options(${target} PRIVATE $<$<CONFIG:RelWithDebInfo>:${HG_TEST_CODE_DEBUG_INFO}>)
  endif()
endfunction()

# hg_compile_as_test_code(<target>): the target is compiled at the test code's optimisation
# (HG_TEST_CODE_OPTIMIZATION) in the optimised build types, with the test code's debug information.
function(hg_compile_as_test_code target)
  if(HG_TEST_CODE_OPTIMIZATION)
    target_compile_options(${target} PRIVATE
      $<$<CONFIG:RelWithDebInfo,Release,MinSizeRel>:${HG_TEST_CODE_OPTIMIZATION}>)
  endif()
  hg_compile_with_test_debug_info(${target})
endfunction()

# hg_test_main_headers(<test main>): the test main precompiles GoogleTest's headers (after
# <wx/wx.h> and wx_bool_macros.h when WX is given) for every test program to reuse, compiled as a
# test program's code is, so that gcc takes them in the programs.
function(hg_test_main_headers target)
  cmake_parse_arguments(H "WX" "" "" ${ARGN})
  set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE OFF)
  target_compile_options(${target} PRIVATE -fPIE)
  # -pthread defines _REENTRANT, and gcc refuses headers precompiled without a macro the program
  # defines: every test program compiles with it, as those linking a threaded library must.
  target_compile_options(${target} PUBLIC -pthread)
  hg_compile_as_test_code(${target})
  if(H_WX)
    target_precompile_headers(${target} PRIVATE <wx/wx.h> ${HG_WX_BOOL_MACROS})
  endif()
  # GoogleMock's header is left out: no test uses it, and a unit that takes it, even precompiled,
  # instantiates its templates anew (a test unit compiled in about two fifths more time).
  target_precompile_headers(${target} PRIVATE <gtest/gtest.h>)
endfunction()

# Called at the end of the test program's folder, once its CMakeLists may have added wx or a
# sanitizer to it: the program's own code is compiled as test code, with its test main's headers.
function(hg_finish_test_program target)
  # gcc refuses precompiled headers made without the sanitizer a program compiles with. Such a
  # program compiles library sources of its own, which stay optimised as the libraries are. (A
  # sanitizer the whole build takes is in the precompiled headers too.)
  get_target_property(_options ${target} COMPILE_OPTIONS)
  if(_options AND HG_SANITIZE_FLAGS)
    list(REMOVE_ITEM _options ${HG_SANITIZE_FLAGS})
  endif()
  if(_options MATCHES "-fsanitize")
    return()
  endif()
  hg_compile_as_test_code(${target})
  get_target_property(_uses_wx ${target} HG_USES_WX)
  if(_uses_wx)
    target_precompile_headers(${target} REUSE_FROM hg_gui_test_main)
  else()
    target_precompile_headers(${target} REUSE_FROM hg_test_main)
  endif()
endfunction()

# hg_unity_apart(<files>): the files, relative to the calling folder, are compiled each as its own
# unit in a unity build: for a file whose file-local names would clash with, or silently be taken
# for, another file's of the same target.
function(hg_unity_apart)
  if(ARGN)
    set_source_files_properties(${ARGN} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endif()
endfunction()

# Sanitized code runs several times slower than plain code: a sanitized build gives each test that
# much more time (the time-outs declared stay those of the plain build).
if(HG_SANITIZE)
  set(HG_TEST_TIME_FACTOR 4)
else()
  set(HG_TEST_TIME_FACTOR 1)
endif()

# hg_add_test(NAME SOURCES <files> [LIBS <targets>] [GUI] [LABELS <labels>] [TIMEOUT <s>]
#             [UNITY_APART <files>])
# One GoogleTest program; every test case in it is its own CTest entry (NAME.Suite.Case), so a
# failure names its case and cases run in parallel. The shared test main gives every test process
# a fresh HARROWGLEAM_ROOT. GUI tests carry the label `gui` and run on a virtual display of their
# own: one of the run's pool when it has one, else a private one. TIMEOUT (default 300 s) is per
# case. Cases labelled `slow` are started first. UNITY_APART: sources kept out of the unity
# batches (hg_unity_apart).
function(hg_add_test name)
  cmake_parse_arguments(T "GUI" "TIMEOUT" "SOURCES;LIBS;LABELS;UNITY_APART" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  hg_unity_apart(${T_UNITY_APART})
  set_property(TARGET ${name} PROPERTY HG_TEST_PROGRAM ON)
  # (A deferred call reads its arguments when it runs: the name is put in now.)
  cmake_language(EVAL CODE "cmake_language(DEFER CALL hg_finish_test_program [[${name}]])")
  set(_labels ${T_LABELS})
  # GUI tests take the wx test main of platform/gui: they run on the main thread inside the wx loop.
  if(T_GUI)
    target_link_libraries(${name} PRIVATE ${T_LIBS} hg_gui_test_main)
    hg_use_wx(${name})
    set_property(TARGET ${name} PROPERTY CROSSCOMPILING_EMULATOR ${HG_WITH_XVFB})
    list(APPEND _labels gui)
  else()
    target_link_libraries(${name} PRIVATE ${T_LIBS} hg_test_main)
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  math(EXPR T_TIMEOUT "${T_TIMEOUT} * ${HG_TEST_TIME_FACTOR}")
  gtest_discover_tests(${name} TEST_PREFIX "${name}." DISCOVERY_TIMEOUT 120 NO_PRETTY_VALUES)
  # The cases are known only after the build: their properties are set when CTest reads them.
  # (gtest_discover_tests' own PROPERTIES would split the ENVIRONMENT list.)
  set(_properties_text
      "TIMEOUT ${T_TIMEOUT} ENVIRONMENT [==[HG_TEST_DATA=${CMAKE_CURRENT_SOURCE_DIR}/tests/data;HG_BIN_DIR=${CMAKE_BINARY_DIR}/bin]==]")
  if(_labels)
    string(APPEND _properties_text " LABELS [==[${_labels}]==]")
  endif()
  if("slow" IN_LIST _labels)
    string(APPEND _properties_text " COST ${HG_LONG_TEST_COST}")
  endif()
  # In a run given a pool of displays (tests/support/with-display-pool.sh), each case takes one.
  if(T_GUI)
    string(APPEND _properties_text " RESOURCE_GROUPS displays:1")
  endif()
  set(_properties_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_properties.cmake)
  file(CONFIGURE OUTPUT ${_properties_file} CONTENT [==[
if(DEFINED @name@_TESTS)
  set_tests_properties(${@name@_TESTS} PROPERTIES @_properties_text@)
endif()
]==] @ONLY)
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${_properties_file})
endfunction()

# hg_unwind_fully_when_sanitized(<test program> <case regex>): under AddressSanitizer, the cases of
# the program whose Suite.Case matches the regex record each allocation's whole stack
# (fast_unwind_on_malloc=0), added to the run's ASAN_OPTIONS. A library built without frame
# pointers ends a fast-unwound stack at its first frame, so a leak suppression could name only the
# library; with the whole stack it names the one call that keeps the memory. Unwinding so costs
# time: only the cases that need it take it.
function(hg_unwind_fully_when_sanitized name cases)
  if(NOT HG_SANITIZE STREQUAL "address")
    return()
  endif()
  set(_properties_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_full_unwind.cmake)
  file(CONFIGURE OUTPUT ${_properties_file} CONTENT [==[
foreach(_case IN LISTS @name@_TESTS)
  if(_case MATCHES "^@name@[.](@cases@)$")
    set_tests_properties("${_case}" PROPERTIES
                         ENVIRONMENT_MODIFICATION "ASAN_OPTIONS=string_append::fast_unwind_on_malloc=0")
  endif()
endforeach()
]==] @ONLY)
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${_properties_file})
endfunction()

# Tests that take a minute or so are started first (CTest runs the costliest first until its own
# timings exist), so that on few cores none is left running alone at the end.
set(HG_LONG_TEST_COST 1000)

# hg_long_tests(): marks every test of the calling folder as one of those; call it deferred at the
# top of the folder's CMakeLists.txt (cmake_language(DEFER CALL hg_long_tests)), so it sees them all.
function(hg_long_tests)
  get_property(_tests DIRECTORY PROPERTY TESTS)
  if(_tests)
    set_tests_properties(${_tests} PROPERTIES COST ${HG_LONG_TEST_COST})
  endif()
endfunction()

# hg_scaled_timeouts(): the time-out of every test of the calling folder, times HG_TEST_TIME_FACTOR;
# call it deferred (cmake_language(DEFER CALL hg_scaled_timeouts)), so it sees them all.
function(hg_scaled_timeouts)
  get_property(_tests DIRECTORY PROPERTY TESTS)
  foreach(_test IN LISTS _tests)
    get_test_property(${_test} TIMEOUT _timeout)
    if(_timeout)
      math(EXPR _timeout "${_timeout} * ${HG_TEST_TIME_FACTOR}")
      set_tests_properties(${_test} PROPERTIES TIMEOUT ${_timeout})
    endif()
  endforeach()
endfunction()

# hg_check_links_without_wx(<library> [<test program>]): a test that fails when the library
# needs a wx symbol or its test program loads a wx library. Logic targets run in unattended
# processes that never initialise wx and have no display.
function(hg_check_links_without_wx library)
  set(_programs ${ARGN})
  set(_program_files "")
  foreach(_program IN LISTS _programs)
    list(APPEND _program_files $<TARGET_FILE:${_program}>)
  endforeach()
  add_test(NAME ${library}_links_without_wx
    COMMAND ${HG_LINKS_WITHOUT_WX} $<TARGET_FILE:${library}> ${_program_files})
endfunction()

# hg_module(TARGET [LIBS <targets>] [TEST_LIBS <targets>] [GUI_LIBS <targets>] [WX_BINDING] [GUI_TESTS]
#           [UNITY_APART <files>])
# A logic library made of every .cpp in the calling folder, and one test program made of every
# .cpp in its tests/ sub-folder; files join the module by existing. Every logic library gets a
# check that it and its tests link without wx.
# Where the folder has a gui/ sub-folder, TARGET_gui is made of its .cpp files (linking TARGET,
# platform_gui and GUI_LIBS, compiled with wx's precompiled header), with GUI tests from
# gui/tests/ if present.
# WX_BINDING: the library is the wx binding itself (platform/gui), not a logic target.
# GUI_TESTS: its tests/ need a display.
# UNITY_APART: sources (relative to the folder, of any of its targets) kept out of the unity
# batches (hg_unity_apart).
function(hg_module target)
  cmake_parse_arguments(M "WX_BINDING;GUI_TESTS" "" "LIBS;TEST_LIBS;GUI_LIBS;UNITY_APART" ${ARGN})
  hg_unity_apart(${M_UNITY_APART})
  file(GLOB _sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB _tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  if(_sources)
    add_library(${target} STATIC ${_sources})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${M_LIBS} Threads::Threads)
    if(_tests)
      set(_gui "")
      if(M_GUI_TESTS)
        set(_gui GUI)
      endif()
      hg_add_test(${target}_tests SOURCES ${_tests} LIBS ${target} ${M_TEST_LIBS} ${_gui})
    endif()
    if(NOT M_WX_BINDING)
      if(_tests AND NOT M_GUI_TESTS)
        hg_check_links_without_wx(${target} ${target}_tests)
      else()
        hg_check_links_without_wx(${target})
      endif()
    endif()
  else()
    # A module whose code has not arrived yet still names its dependencies.
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${M_LIBS} Threads::Threads)
  endif()

  file(GLOB _gui_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/gui/*.cpp)
  if(_gui_sources)
    add_library(${target}_gui STATIC ${_gui_sources})
    target_link_libraries(${target}_gui PUBLIC ${target} platform_gui ${M_GUI_LIBS})
    hg_use_wx(${target}_gui)
    file(GLOB _gui_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/gui/tests/*.cpp)
    if(_gui_tests)
      hg_add_test(${target}_gui_tests SOURCES ${_gui_tests} LIBS ${target}_gui ${M_TEST_LIBS} GUI)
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
