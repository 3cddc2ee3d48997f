# Man pages: docs/man/<program>.1.scd turned into roff by scdoc at build time,
# installed compressed (or, for Windows, rendered as text) only when scdoc is
# found.
find_program(XAL_SCDOC scdoc)
if(NOT XAL_SCDOC)
  message(STATUS "scdoc not found: the man pages are neither built nor installed")
  return()
endif()

# The documentation folder that the pages name in FILES.
if(WIN32)
  set(XAL_DOCDIR "${XAL_INSTALL_DOCDIR}")
else()
  set(XAL_DOCDIR "${CMAKE_INSTALL_PREFIX}/${XAL_INSTALL_DOCDIR}")
endif()

set(XAL_MAN_DIR ${CMAKE_BINARY_DIR}/man)
if(WIN32)
  find_program(XAL_MAN man)
  if(NOT XAL_MAN)
    message(STATUS "man not found: the man pages are not rendered as text for Windows")
    return()
  endif()
  set(XAL_MAN_FORM text)
  set(XAL_MAN_SUFFIX .1.txt)
  set(XAL_MAN_DESTINATION ${XAL_INSTALL_DOCDIR}/man)
else()
  set(XAL_MAN_FORM gzip)
  set(XAL_MAN_SUFFIX .1.gz)
  set(XAL_MAN_DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

set(XAL_MAN_PAGES)
# Pages of the programs, and of the xaledit subcommands that have one of their own.
set(xal_man_names ${XAL_PROGRAMS})
if(xaledit IN_LIST XAL_PROGRAMS)
  list(APPEND xal_man_names xaledit-translate)
endif()
foreach(program ${xal_man_names})
  set(source ${PROJECT_SOURCE_DIR}/docs/man/${program}.1.scd)
  if(NOT EXISTS ${source})
    message(WARNING "${program} has no man page: ${source} is missing")
    continue()
  endif()
  # The version and the documentation folder are filled in when configuring.
  configure_file(${source} ${XAL_MAN_DIR}/${program}.1.scd @ONLY)
  set(page ${XAL_MAN_DIR}/${program}.1)
  set(shipped ${XAL_MAN_DIR}/${program}${XAL_MAN_SUFFIX})
  add_custom_command(OUTPUT ${page} ${shipped}
    COMMAND ${CMAKE_COMMAND} -DSCDOC=${XAL_SCDOC} -DGZIP=${XAL_GZIP} -DMAN=${XAL_MAN} -DFORM=${XAL_MAN_FORM}
            -DSOURCE=${XAL_MAN_DIR}/${program}.1.scd -DPAGE=${page} -DSHIPPED=${shipped}
            -P ${CMAKE_CURRENT_LIST_DIR}/XalManPage.cmake
    DEPENDS ${XAL_MAN_DIR}/${program}.1.scd ${CMAKE_CURRENT_LIST_DIR}/XalManPage.cmake
    COMMENT "Man page ${program}(1)"
    VERBATIM)
  list(APPEND XAL_MAN_PAGES ${page} ${shipped})
  install(FILES ${shipped} DESTINATION ${XAL_MAN_DESTINATION})
endforeach()
add_custom_target(man ALL DEPENDS ${XAL_MAN_PAGES})
