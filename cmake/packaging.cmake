# Man pages for every installed tool, and the release packages: CPack's DEB
# (segcheck_VERSION_amd64.deb) and TGZ (segcheck-VERSION-Linux-x86_64.tar.gz)
# of what `cmake --install` installs. Included at the end of CMakeLists.txt,
# once every tool has been made by segcheck_add_tool, whose SEGCHECK_TOOLS list
# decides what has a page and what the packages are checked to hold.
#
# The repository holds no licence file, so the packages carry none; the
# README and the manual in doc/ are their documents.

include(GNUInstallDirs)

get_property(segcheck_tools GLOBAL PROPERTY SEGCHECK_TOOLS)

# segcheck is not asked for --help or --version: every word of its command
# line is a file name, so its page is man/segcheck.h2m alone.
set(SEGCHECK_TOOLS_WITHOUT_OPTIONS segcheck)

# The pages. A tool that answers --help gets its page from help2man, with
# man/TOOL.h2m, when there is one, as the extra sections its --help does not
# cover; a tool that answers none gets its page from man/TOOL.h2m alone
# (cmake/man_page.cmake). Without help2man no page is made, and the package
# target refuses to run.
find_program(SEGCHECK_HELP2MAN help2man)
find_program(SEGCHECK_GZIP gzip)
file(GLOB segcheck_h2m_files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/man/*.h2m)
set(segcheck_man_dir ${PROJECT_BINARY_DIR}/man)
set(segcheck_pages)
string(REPLACE ";" ":" segcheck_tools_joined "${segcheck_tools}")
set(segcheck_tool_lines "")
foreach(tool IN LISTS segcheck_tools)
  string(APPEND segcheck_tool_lines "${tool}\n")
  set(include ${PROJECT_SOURCE_DIR}/man/${tool}.h2m)
  set(depends ${tool} ${PROJECT_SOURCE_DIR}/cmake/man_page.cmake)
  if(include IN_LIST segcheck_h2m_files)
    list(APPEND depends ${include})
  else()
    set(include "")
  endif()
  set(ask ON)
  if(tool IN_LIST SEGCHECK_TOOLS_WITHOUT_OPTIONS)
    set(ask OFF)
  endif()
  add_custom_command(
    OUTPUT ${segcheck_man_dir}/${tool}.1.gz
    BYPRODUCTS ${segcheck_man_dir}/${tool}.made
    COMMAND ${CMAKE_COMMAND}
            -DNAME=${tool} -DTOOL=$<TARGET_FILE:${tool}> -DASK=${ask} -DINCLUDE=${include}
            -DTOOLS=${segcheck_tools_joined} -DVERSION=${PROJECT_VERSION} -DHELP2MAN=${SEGCHECK_HELP2MAN} -DGZIP=${SEGCHECK_GZIP}
            -DWORK=${segcheck_man_dir}/work -DOUTPUT=${segcheck_man_dir}/${tool}.1.gz
            -DRECORD=${segcheck_man_dir}/${tool}.made
            -P ${PROJECT_SOURCE_DIR}/cmake/man_page.cmake
    DEPENDS ${depends}
    COMMENT "Man page for ${tool}"
    VERBATIM)
  list(APPEND segcheck_pages ${segcheck_man_dir}/${tool}.1.gz)
endforeach()
# The tools, one a line, for the package check (.ci/steps/40-packages.sh).
file(WRITE ${segcheck_man_dir}/tools.txt "${segcheck_tool_lines}")

if(SEGCHECK_HELP2MAN AND SEGCHECK_GZIP)
  add_custom_target(man_pages ALL DEPENDS ${segcheck_pages})
  install(FILES ${segcheck_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
else()
  message(STATUS "help2man or gzip not found: no man pages are made or installed, "
                 "and the package target refuses to run")
  install(CODE "
    if(SEGCHECK_PACKAGING)
      message(FATAL_ERROR \"no man pages to package: help2man or gzip was not found when the build was configured\")
    endif()
    message(STATUS \"No man pages installed: help2man or gzip was not found when the build was configured\")")
endif()
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The manual, beside the README that links to it as doc/.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/doc DESTINATION ${CMAKE_INSTALL_DOCDIR}
        FILES_MATCHING PATTERN "*.md")

# The directories an installation creates get the umask's permissions
# (CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS is masked by it too), so under
# umask 077 the packages would hold rwx------ directories. When CPack
# installs, last of all, every directory of its staging tree is made
# rwxr-xr-x; an installation into a live tree is left alone.
install(CODE [[
  if(SEGCHECK_PACKAGING)
    file(CHMOD_RECURSE "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}"
         DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                               WORLD_READ WORLD_EXECUTE)
  endif()]])

# The packages.
set(SEGCHECK_MAINTAINER "segcheck maintainers <maintainers@users.noreply.c-seed-fc8619a6.example>"
    CACHE STRING "The Maintainer line of the Debian package")

set(CPACK_GENERATOR DEB TGZ)
set(CPACK_PACKAGE_NAME segcheck)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "checker for writing a text as the fewest dictionary words")
# The long description, in lines short enough for the package's control data.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "segcheck judges one contest task: given a text and a dictionary, write the"
  "text as the fewest dictionary words. It reads a test's instance and a"
  "contestant's answer and writes one verdict line."
  "The package also holds adapters that run the same judging under the Kattis"
  "and DOMjudge, testlib and CMS conventions, and the problem setter's tools."
  "Every command has a man page.")
set(CPACK_PACKAGE_CONTACT "${SEGCHECK_MAINTAINER}")
set(CPACK_PACKAGE_FILE_NAME ${CPACK_PACKAGE_NAME}-${PROJECT_VERSION}-${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR})
set(CPACK_STRIP_FILES ON)
# Seen by the install code above, only when CPack installs.
set(CPACK_CUSTOM_INSTALL_VARIABLES SEGCHECK_PACKAGING=ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${SEGCHECK_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
# A statically linked tool needs no library at run time; when any tool is
# linked dynamically (segpack, made DYNAMIC for libzip; every tool with
# SEGCHECK_STATIC off or outside a Release build), dpkg-shlibdeps works out
# the libraries the package depends on.
set(segcheck_all_static ON)
foreach(tool IN LISTS segcheck_tools)
  get_target_property(options ${tool} LINK_OPTIONS)
  if(NOT "-static" IN_LIST options)
    set(segcheck_all_static OFF)
  endif()
endforeach()
if(NOT segcheck_all_static)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()

include(CPack)
