# Makes one tool's man page, gzipped as Debian installs them. Run at build
# time by the man_pages target (cmake/packaging.cmake):
#
#   cmake -DNAME=tool -DTOOL=path/to/tool -DASK=ON|OFF -DINCLUDE=man/tool.h2m|""
#         -DTOOLS=tool:other:... -DVERSION=1.1.0 -DHELP2MAN=path -DGZIP=path
#         -DWORK=dir -DOUTPUT=tool.1.gz -DRECORD=tool.made -P man_page.cmake
#
# With ASK on, the tool is asked for --help and --version (in WORK, with
# standard input empty). A tool that answers --help (exit status 0, text on
# standard output) gets its page from help2man, with INCLUDE, when given, as
# help2man's include file for what --help does not say. Its --version, when it
# answers one, must name VERSION (the one version of the build); when it
# answers none, the page is stamped with VERSION. A tool that answers no --help,
# or is not asked (segcheck: every word of its command line is a file name),
# gets its page from INCLUDE alone, which must then hold the NAME and SYNOPSIS
# sections. Every page ends with a SEE ALSO section that names the other
# TOOLS and the manual, made here, so the include files hold none.
#
# RECORD receives one line, "help=yes|no version=yes|no", what the tool
# answered; the package check reads it.

foreach(var NAME TOOL TOOLS VERSION GZIP WORK OUTPUT RECORD)
  if("${${var}}" STREQUAL "")
    message(FATAL_ERROR "man_page.cmake: ${var} is not set")
  endif()
endforeach()
file(MAKE_DIRECTORY ${WORK})
set(page ${WORK}/${NAME}.1)

# The include file used: INCLUDE, when given, and the SEE ALSO section.
set(see_also "")
string(REPLACE ":" ";" others "${TOOLS}")
list(REMOVE_ITEM others ${NAME})
foreach(other IN LISTS others)
  string(REPLACE "-" "\\-" roff_name "${other}")
  string(APPEND see_also ".BR ${roff_name} (1),\n")
endforeach()
string(REGEX REPLACE ",\n$" "\n" see_also "${see_also}")
# The manual, which every page points to.
string(APPEND see_also ".PP\nThe manual: README.md and the files of doc/ in the installation's\n"
       "share/doc/segcheck/ (/usr/share/doc/segcheck/ from the Debian package).\n")
set(text "")
if(NOT "${INCLUDE}" STREQUAL "")
  file(READ ${INCLUDE} text)
  if(text MATCHES "(^|\n)\\[SEE ALSO\\]")
    message(FATAL_ERROR "${INCLUDE} has a [SEE ALSO] section; it is made at build time from the list of tools")
  endif()
endif()
if(NOT see_also STREQUAL "")
  string(APPEND text "\n[SEE ALSO]\n${see_also}")
endif()
set(include ${WORK}/${NAME}.h2m)
file(WRITE ${include} "${text}")

# ask OPTION: sets answered (ON/OFF) and answer (standard output) for
# "TOOL OPTION".
function(ask option)
  execute_process(COMMAND ${TOOL} ${option}
                  WORKING_DIRECTORY ${WORK}
                  INPUT_FILE /dev/null
                  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc
                  TIMEOUT 30)
  if(rc STREQUAL "0" AND out MATCHES "[^ \t\r\n]")
    set(answered ON PARENT_SCOPE)
  else()
    set(answered OFF PARENT_SCOPE)
  endif()
  set(answer "${out}" PARENT_SCOPE)
endfunction()

set(has_help OFF)
set(has_version OFF)
if(ASK)
  ask(--help)
  set(has_help ${answered})
  ask(--version)
  set(has_version ${answered})
  if(has_version)
    string(REGEX REPLACE "\n.*" "" first_line "${answer}")
    string(FIND "${first_line}" "${VERSION}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "${NAME} --version prints '${first_line}', which does not name "
                          "the version of this build, ${VERSION}")
    endif()
  endif()
endif()

if(has_help)
  if(NOT HELP2MAN OR NOT EXISTS "${HELP2MAN}")
    message(FATAL_ERROR "${NAME}: help2man is needed to make its man page from its --help")
  endif()
  # The tools' texts are UTF-8 (segmake's names letters such as "ș"); in
  # help2man's default locale, C, each such byte would become "?".
  # The footer names the package and its version ("segcheck 1.1.0"), not the
  # tool's whole --version line, which with the commit is too long for it.
  set(options --no-info --locale=C.UTF-8 "--source=segcheck ${VERSION}" --output=${page}
              --include=${include})
  if("${INCLUDE}" STREQUAL "")
    message(STATUS "${NAME} has no man/${NAME}.h2m: its man page's NAME line is help2man's default")
  endif()
  if(NOT has_version)
    list(APPEND options --version-string=${VERSION})
    message(STATUS "${NAME} answers no --version: its man page is stamped with the build's version")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8 ${HELP2MAN} ${options} ${TOOL}
                  WORKING_DIRECTORY ${WORK}
                  INPUT_FILE /dev/null
                  ERROR_VARIABLE err RESULT_VARIABLE rc
                  TIMEOUT 60)
  if(NOT rc STREQUAL "0")
    message(FATAL_ERROR "help2man failed on ${NAME} (${rc}): ${err}")
  endif()
else()
  if("${INCLUDE}" STREQUAL "")
    message(FATAL_ERROR "${NAME} answers no --help and there is no man/${NAME}.h2m: "
                        "its man page has nothing to be made from")
  endif()
  if(ASK)
    message(STATUS "${NAME} answers no --help: its man page is man/${NAME}.h2m alone")
    set(why "${NAME} answers no --help")
  else()
    set(why "${NAME} takes no options")
  endif()
  # The include format: lines before the first "[SECTION]" are comments; each
  # "[SECTION]" starts a section, whose lines are roff as they are.
  if(NOT text MATCHES "^\\[")
    string(FIND "${text}" "\n[" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "${INCLUDE} has no [SECTION] line")
    endif()
    math(EXPR at "${at} + 1")
    string(SUBSTRING "${text}" ${at} -1 text)
  endif()
  foreach(section NAME SYNOPSIS)
    if(NOT text MATCHES "(^|\n)\\[${section}\\]\n")
      message(FATAL_ERROR "${INCLUDE} has no [${section}] section, which a page made from it alone needs")
    endif()
  endforeach()
  string(REGEX REPLACE "(^|\n)\\[([^]\n]+)\\][ \t]*\n" "\\1.SH \"\\2\"\n" text "${text}")
  string(TOUPPER "${NAME}" title)
  # Honours SOURCE_DATE_EPOCH, as help2man does.
  string(TIMESTAMP month "%B %Y")
  file(WRITE ${page}
       ".\\\" Made at build time from man/${NAME}.h2m alone: ${why}.\n"
       ".TH ${title} \"1\" \"${month}\" \"segcheck ${VERSION}\" \"User Commands\"\n"
       "${text}")
endif()

# -n: neither the name nor the time of the uncompressed file in the header, so
# the same page compresses to the same bytes.
execute_process(COMMAND ${GZIP} -9 -n -c ${page}
                OUTPUT_FILE ${OUTPUT}
                RESULT_VARIABLE rc)
if(NOT rc STREQUAL "0")
  file(REMOVE ${OUTPUT})
  message(FATAL_ERROR "gzip failed on ${page}")
endif()

set(help_word no)
if(has_help)
  set(help_word yes)
endif()
set(version_word no)
if(has_version)
  set(version_word yes)
endif()
file(WRITE ${RECORD} "help=${help_word} version=${version_word}\n")
