# Compiler options shared by every target.
set(HG_SANITIZE "" CACHE STRING "Build with a sanitizer: address, thread or undefined (empty for none)")
option(HG_WERROR "Treat warnings as errors" OFF)

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  set(CMAKE_C_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
endif()

add_compile_options(-Wall -Wextra -Wno-unused-parameter)
# Line tables are all the debug information that backtraces and the sanitizers' reports need;
# full debug information made every compile about a third slower and every link larger. A Debug
# build keeps it for a debugger.
add_compile_options($<$<CONFIG:RelWithDebInfo>:-g1>)

# Unity builds: a target's sources are compiled a batch at a time as one unit, so the headers and
# templates they share (GoogleTest's, wx's, the standard library's) are compiled once a batch
# instead of once a file. A file whose file-local names clash with another's of its target is kept
# apart where the target is declared (UNITY_APART of hg_module and hg_add_test). On by default: a
# cold build takes less than half the compile time, which a two-core machine needs; off
# (-DHG_UNITY_BUILD=OFF), a debugger steps through single files and an edit recompiles one file.
option(HG_UNITY_BUILD "Compile each target's sources in batches (unity build)" ON)
set(HG_UNITY_BATCH_SIZE 8 CACHE STRING "Sources in one unit of a unity build")
set(CMAKE_UNITY_BUILD ${HG_UNITY_BUILD})
set(CMAKE_UNITY_BUILD_BATCH_SIZE ${HG_UNITY_BATCH_SIZE})
# gcc takes a source included into a unit for a header, and warns of each class there whose base
# lies in an anonymous namespace, as if other units could see it: none can.
if(HG_UNITY_BUILD)
  add_compile_options($<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  # A batch includes its sources by absolute path, so __FILE__ (in GoogleTest's messages) named the
  # checkout's folder, and the compiler cache missed those units in every other clone.
  add_compile_options(-fmacro-prefix-map=${PROJECT_SOURCE_DIR}/=)
endif()

# A test program's own code (its cases, fixtures and the test mains) may be compiled with less
# optimisation than the libraries it tests, which stay at the build type's level: most of a test
# source's compile time is code generation for GoogleTest's template instantiations (-Og saves about
# a fifth). Empty compiles them at the build type's level.
set(HG_TEST_CODE_OPTIMIZATION "-Og" CACHE STRING "Optimisation of the test programs' own sources (empty: the build type's)")
# Nor do they need the line tables: a failing check names its file and line itself, and a crash's
# backtrace still names the test's functions by their symbols. Without them a test unit compiles
# in about a tenth less CPU time (up to a fifth), into an object of half the size. The libraries
# under test keep theirs.
set(HG_TEST_CODE_DEBUG_INFO "-g0" CACHE STRING "Debug information of the test programs' own sources in RelWithDebInfo (empty: the build type's)")

# lld links the hundred-odd programs in well under half the default linker's time.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld HG_HAVE_LLD)
if(HG_HAVE_LLD)
  add_link_options(-fuse-ld=lld)
endif()
# A program links the whole objects of the static libraries it takes anything from (a unity batch
# is one object), and with them every shared library their other functions call: a small tool
# named about 80 (pango, cairo, cups, libburn...), and each start loaded and relocated them all,
# most of a short run's time. Functions and data each get a section of their own, the linker drops
# those nothing reaches, and records only the shared libraries what is left calls.
add_compile_options(-ffunction-sections -fdata-sections)
add_link_options(-Wl,--gc-sections -Wl,--as-needed)
if(HG_WERROR)
  add_compile_options(-Werror)
endif()

# HG_SANITIZE_FLAGS: what every target compiles and links with for HG_SANITIZE (which
# scripts/sanitize.sh sets).
set(HG_SANITIZE_FLAGS "")
if(HG_SANITIZE)
  set(HG_SANITIZE_FLAGS -fsanitize=${HG_SANITIZE} -fno-omit-frame-pointer)
  if(HG_SANITIZE STREQUAL "address")
    # Undefined behaviour stops the program, as a memory error does, so that its test fails.
    list(APPEND HG_SANITIZE_FLAGS -fsanitize=undefined -fno-sanitize-recover=undefined)
  endif()
  add_compile_options(${HG_SANITIZE_FLAGS})
  add_link_options(${HG_SANITIZE_FLAGS})
  if(HG_SANITIZE STREQUAL "address")
    # Every target declared from here on links it: UBSan's reports then go where log_path says.
    add_library(hg_ubsan_report_path OBJECT ${CMAKE_CURRENT_LIST_DIR}/../scripts/sanitize/ubsan_report_path.cpp)
    link_libraries(hg_ubsan_report_path)
  endif()
endif()
