# Judge adapters: segcheck-kattis, segcheck-testlib and segcheck-cms, built
# from the adapter unit in segcheck_core and one small main each.
file(GLOB SEGCHECK_ADAPTER_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/adapters/*.cc)
list(FILTER SEGCHECK_ADAPTER_SOURCES EXCLUDE REGEX "_test\\.cc$")
target_sources(segcheck_core PRIVATE ${SEGCHECK_ADAPTER_SOURCES})

foreach(judge kattis testlib cms)
  add_executable(segcheck-${judge} ${PROJECT_SOURCE_DIR}/src/adapters/mains/${judge}_main.cc)
  target_link_libraries(segcheck-${judge} PRIVATE segcheck_core)
  if(SEGCHECK_STATIC AND CMAKE_BUILD_TYPE STREQUAL "Release")
    target_link_options(segcheck-${judge} PRIVATE -static)
  endif()
  install(TARGETS segcheck-${judge} RUNTIME DESTINATION bin)
  if(TARGET segcheck_tests)
    add_dependencies(segcheck_tests segcheck-${judge})
  endif()
endforeach()
