# The setter's toolkit: segsolve (reference solver) and segvalidate (instance
# validator), on the checker's own library.
file(GLOB SEGCHECK_TOOLKIT_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/tools/*.cc)
list(FILTER SEGCHECK_TOOLKIT_SOURCES EXCLUDE REGEX "(_test|_main)\\.cc$")
target_sources(segcheck_core PRIVATE ${SEGCHECK_TOOLKIT_SOURCES})

foreach(tool segsolve segvalidate)
  add_executable(${tool} ${PROJECT_SOURCE_DIR}/src/tools/${tool}_main.cc)
  target_link_libraries(${tool} PRIVATE segcheck_core)
  if(SEGCHECK_STATIC AND CMAKE_BUILD_TYPE STREQUAL "Release")
    target_link_options(${tool} PRIVATE -static)
  endif()
  install(TARGETS ${tool} RUNTIME DESTINATION bin)
  if(TARGET segcheck_tests)
    add_dependencies(segcheck_tests ${tool})
  endif()
endforeach()
