# The sources of the core library (everything but the entries and the tests):
# the four subsystems. Shared by the main build and the fuzz build.
function(segcheck_core_sources root out)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    ${root}/src/run/*.cc
    ${root}/src/textio/*.cc
    ${root}/src/analysis/*.cc
    ${root}/src/validation/*.cc)
  list(FILTER sources EXCLUDE REGEX "_test\\.cc$")
  set(${out} ${sources} PARENT_SCOPE)
endfunction()
