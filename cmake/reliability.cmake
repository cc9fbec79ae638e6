# The fuzz target's run-and-check code is also part of the test executable,
# which replays the fuzz corpus (crash regressions included) with g++ and, in
# a SEGCHECK_SANITIZE build, under the sanitizers.
if(TARGET segcheck_tests)
  target_sources(segcheck_tests PRIVATE ${PROJECT_SOURCE_DIR}/fuzz/fuzz_case.cc)
  target_include_directories(segcheck_tests PRIVATE ${PROJECT_SOURCE_DIR}/fuzz)
  target_compile_definitions(segcheck_tests PRIVATE
    SEGCHECK_FUZZ_CORPUS="${PROJECT_SOURCE_DIR}/fuzz/corpus")
endif()
