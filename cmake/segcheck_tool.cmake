# segcheck_add_tool(NAME [DYNAMIC] SOURCES file... LIBRARIES lib...)
#
# One installed command-line tool: an executable in the top of the build
# tree, linked statically in a Release build (so that it can be copied to a
# judge host as it is) unless SEGCHECK_STATIC is off, installed into bin/.
# DYNAMIC: never linked statically, for a tool that runs on the setter's
# machine only and links a system library (segpack and libzip).
# Every tool is also recorded in the global property SEGCHECK_TOOLS, so that
# the test executable, which runs them all, can be made to depend on them.
function(segcheck_add_tool name)
  cmake_parse_arguments(PARSE_ARGV 1 TOOL "DYNAMIC" "" "SOURCES;LIBRARIES")
  if(NOT TOOL_SOURCES)
    message(FATAL_ERROR "segcheck_add_tool(${name}): no SOURCES")
  endif()
  add_executable(${name} ${TOOL_SOURCES})
  target_link_libraries(${name} PRIVATE ${TOOL_LIBRARIES})
  if(SEGCHECK_STATIC AND CMAKE_BUILD_TYPE STREQUAL "Release" AND NOT TOOL_DYNAMIC)
    target_link_options(${name} PRIVATE -static)
  endif()
  install(TARGETS ${name} RUNTIME DESTINATION bin)
  set_property(GLOBAL APPEND PROPERTY SEGCHECK_TOOLS ${name})
endfunction()
