# String tables: each deliverable keeps its texts in resources/strings/*.txt (id<TAB>text, C
# escapes, '#' comments). hg_string_table turns them into a generated source compiled into the
# target; the table registers itself when the program or library is loaded, and
# platform::LoadResString finds its texts. A duplicate id with a different text fails the build.

# The system's interpreter, which scripts/deps.sh installs, is taken before one found first on
# PATH: a version manager's shim there takes a second or more to start each of the fifty-odd
# table steps of a build.
if(NOT DEFINED Python3_EXECUTABLE AND EXISTS /usr/bin/python3)
  set(Python3_EXECUTABLE /usr/bin/python3)
endif()
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(HG_STRING_TABLE_TOOL ${CMAKE_CURRENT_LIST_DIR}/../tools/make_string_table.py)
cmake_path(NORMAL_PATH HG_STRING_TABLE_TOOL)

# hg_string_table(<target> [<files>...])
# Gives <target> (a program, a shared library or a test program: a static library would let the
# linker drop the self-registering table) the string table of the files, relative to the calling
# folder; without files, every resources/strings/*.txt of the calling folder.
function(hg_string_table target)
  set(_files ${ARGN})
  if(NOT _files)
    file(GLOB _files CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/resources/strings/*.txt)
    list(SORT _files)
  endif()
  set(_inputs "")
  foreach(_file IN LISTS _files)
    cmake_path(ABSOLUTE_PATH _file BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} NORMALIZE)
    list(APPEND _inputs ${_file})
  endforeach()
  set(_output ${CMAKE_CURRENT_BINARY_DIR}/${target}_string_table.cpp)
  # A shared library's texts stay its own, apart from the program's of the same ids.
  get_target_property(_type ${target} TYPE)
  set(_scope "")
  if(_type STREQUAL "SHARED_LIBRARY" OR _type STREQUAL "MODULE_LIBRARY")
    set(_scope --module)
  endif()
  add_custom_command(
    OUTPUT ${_output}
    COMMAND ${Python3_EXECUTABLE} ${HG_STRING_TABLE_TOOL} ${_scope} --output ${_output} ${_inputs}
    DEPENDS ${HG_STRING_TABLE_TOOL} ${_inputs}
    COMMENT "Generating the string table of ${target}"
    VERBATIM)
  target_sources(${target} PRIVATE ${_output})
  target_link_libraries(${target} PRIVATE platform_base)
endfunction()
