# The Debian package's metadata and the files Debian asks of every package: a
# copyright file and a changelog in the documentation folder.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${XAL_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
if(XAL_STATIC)
  # A static build loads no shared library, so the package depends on nothing;
  # Debian flags such binaries, which are deliberate here.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
  file(WRITE ${CMAKE_BINARY_DIR}/debian/lintian-overrides
       "# The compilers are linked statically on purpose: a run loads no shared library.\n")
  foreach(program ${XAL_PROGRAMS})
    file(APPEND ${CMAKE_BINARY_DIR}/debian/lintian-overrides
         "xaledit: statically-linked-binary [usr/${CMAKE_INSTALL_BINDIR}/${program}]\n")
  endforeach()
  install(FILES ${CMAKE_BINARY_DIR}/debian/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides
          RENAME xaledit)
else()
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()

# The record library's shared object: a shlibs file names this package for
# it, and the ldconfig trigger runs once after dpkg rather than from scripts.
if(TARGET xal_records_shared AND NOT XAL_FUZZ)
  set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/debian/control)
  file(WRITE ${CMAKE_BINARY_DIR}/debian/control/triggers "activate-noawait ldconfig\n")
  foreach(script postinst postrm)
    file(WRITE ${CMAKE_BINARY_DIR}/debian/control/${script} "#!/bin/sh\nset -e\n# ldconfig runs from the package's trigger.\nexit 0\n")
    file(CHMOD ${CMAKE_BINARY_DIR}/debian/control/${script} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
         GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  endforeach()
  set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_BINARY_DIR}/debian/control/triggers
      ${CMAKE_BINARY_DIR}/debian/control/postinst ${CMAKE_BINARY_DIR}/debian/control/postrm)
  set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
endif()

# The changelog's latest entry names the version the package gets.
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/debian/changelog XAL_CHANGELOG_HEAD LIMIT_COUNT 1)
if(NOT XAL_CHANGELOG_HEAD MATCHES "^xaledit \\(${PROJECT_VERSION}\\) ")
  message(WARNING "cmake/debian/changelog has no entry for ${PROJECT_VERSION} at its top: add one before packaging")
endif()

file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/debian)
set(XAL_CHANGELOG_GZ ${CMAKE_BINARY_DIR}/debian/changelog.gz)
add_custom_command(OUTPUT ${XAL_CHANGELOG_GZ}
  COMMAND ${CMAKE_COMMAND} -DGZIP=${XAL_GZIP} -DINPUT=${CMAKE_CURRENT_LIST_DIR}/debian/changelog
          -DOUTPUT=${XAL_CHANGELOG_GZ} -P ${CMAKE_CURRENT_LIST_DIR}/XalGzip.cmake
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/debian/changelog ${CMAKE_CURRENT_LIST_DIR}/XalGzip.cmake
  COMMENT "Debian changelog"
  VERBATIM)
add_custom_target(debian_changelog ALL DEPENDS ${XAL_CHANGELOG_GZ})
install(FILES ${XAL_CHANGELOG_GZ} ${CMAKE_CURRENT_LIST_DIR}/debian/copyright DESTINATION ${XAL_INSTALL_DOCDIR})
