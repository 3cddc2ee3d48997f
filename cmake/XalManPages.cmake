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
else()
  set(XAL_MAN_FORM gzip)
endif()

set(XAL_MAN_PAGES)
# The page docs/man/<name>.<section>.scd, built and installed.
function(xal_man_page name section)
  set(source ${PROJECT_SOURCE_DIR}/docs/man/${name}.${section}.scd)
  if(NOT EXISTS ${source})
    message(WARNING "${name} has no man page: ${source} is missing")
    return()
  endif()
  if(WIN32)
    set(suffix .${section}.txt)
    set(destination ${XAL_INSTALL_DOCDIR}/man)
  else()
    set(suffix .${section}.gz)
    set(destination ${CMAKE_INSTALL_MANDIR}/man${section})
  endif()
  # The version and the documentation folder are filled in when configuring.
  configure_file(${source} ${XAL_MAN_DIR}/${name}.${section}.scd @ONLY)
  set(page ${XAL_MAN_DIR}/${name}.${section})
  set(shipped ${XAL_MAN_DIR}/${name}${suffix})
  add_custom_command(OUTPUT ${page} ${shipped}
    COMMAND ${CMAKE_COMMAND} -DSCDOC=${XAL_SCDOC} -DGZIP=${XAL_GZIP} -DMAN=${XAL_MAN} -DFORM=${XAL_MAN_FORM}
            -DSOURCE=${XAL_MAN_DIR}/${name}.${section}.scd -DPAGE=${page} -DSHIPPED=${shipped}
            -P ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/XalManPage.cmake
    DEPENDS ${XAL_MAN_DIR}/${name}.${section}.scd ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/XalManPage.cmake
    COMMENT "Man page ${name}(${section})"
    VERBATIM)
  set(XAL_MAN_PAGES ${XAL_MAN_PAGES} ${page} ${shipped} PARENT_SCOPE)
  install(FILES ${shipped} DESTINATION ${destination})
endfunction()

foreach(program ${XAL_PROGRAMS})
  xal_man_page(${program} 1)
endforeach()
# xaledit's translate subcommand has a page of its own.
if(xaledit IN_LIST XAL_PROGRAMS)
  xal_man_page(xaledit-translate 1)
endif()
# The game's record library.
if(TARGET xal_records)
  xal_man_page(xalrecords 3)
endif()
add_custom_target(man ALL DEPENDS ${XAL_MAN_PAGES})
