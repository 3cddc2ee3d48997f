# Install rules: the programs into bin, the designer's reference and the example
# tables into the package's documentation folder.
if(WIN32)
  # A Windows zip is unpacked and read as it is: a flat doc folder beside bin.
  set(XAL_INSTALL_DOCDIR doc)
else()
  set(XAL_INSTALL_DOCDIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/xaledit)
endif()

install(TARGETS ${XAL_PROGRAMS} EXPORT XalEditTargets RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/docs/designer-reference.md DESTINATION ${XAL_INSTALL_DOCDIR})
file(GLOB XAL_EXAMPLE_TABLES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/examples/*.txt)
install(FILES ${XAL_EXAMPLE_TABLES} DESTINATION ${XAL_INSTALL_DOCDIR}/examples)
# The example game shows a game's build using the CMake package; it finds the
# tables one folder up, as they are installed.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/game DESTINATION ${XAL_INSTALL_DOCDIR}/examples)

# The editor side: the Neovim plugin, the Emacs mode and the VS Code
# extension (its .vsix, when editors/vscode has been packaged with npm run package).
if(WIN32)
  set(XAL_INSTALL_EDITORDIR editors)
else()
  set(XAL_INSTALL_EDITORDIR ${CMAKE_INSTALL_DATAROOTDIR}/xaledit/editors)
endif()
install(DIRECTORY ${PROJECT_SOURCE_DIR}/editors/nvim DESTINATION ${XAL_INSTALL_EDITORDIR})
install(FILES ${PROJECT_SOURCE_DIR}/editors/emacs/xaledit-mode.el DESTINATION ${XAL_INSTALL_EDITORDIR}/emacs)
# Looked for when installing, not when configuring (the .vsix may be packaged
# later); without it no empty vscode folder is left behind.
install(CODE "
  set(vsix \"${PROJECT_SOURCE_DIR}/editors/vscode/xaledit.vsix\")
  if(EXISTS \"\${vsix}\")
    file(INSTALL \"\${vsix}\" DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${XAL_INSTALL_EDITORDIR}/vscode\")
  else()
    message(STATUS \"No editors/vscode/xaledit.vsix (npm run package there builds it): the VS Code extension is left out\")
  endif()")

# The Windows programs carry the libraries that they link statically; their
# licences go into the zip with them (a Linux package names its libraries'
# packages instead).
if(WIN32 AND XAL_WORKBOOKS)
  if(XAL_EXPAT_COPYING)
    install(FILES ${XAL_EXPAT_COPYING} DESTINATION ${XAL_INSTALL_DOCDIR}/licenses RENAME expat.txt)
  endif()
  set(XAL_ZLIB_COPYRIGHT /usr/share/doc/libz-mingw-w64-dev/copyright
      CACHE FILEPATH "The licence of the zlib that the Windows build links")
  if(EXISTS ${XAL_ZLIB_COPYRIGHT})
    install(FILES ${XAL_ZLIB_COPYRIGHT} DESTINATION ${XAL_INSTALL_DOCDIR}/licenses RENAME zlib.txt)
  else()
    message(WARNING "No zlib licence at ${XAL_ZLIB_COPYRIGHT} (set XAL_ZLIB_COPYRIGHT): the zip goes without it")
  endif()
endif()
