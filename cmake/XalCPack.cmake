# Packages: a Debian package (cpack -G DEB) on Linux, a zip (cpack -G ZIP) of
# the Windows build.
set(XAL_PACKAGE_MAINTAINER "XalEdit maintainers <maintainers@xaledit.example>"
    CACHE STRING "Name and address of the packages' maintainer")

set(CPACK_PACKAGE_NAME xaledit)
set(CPACK_PACKAGE_VENDOR "The XalEdit developers")
set(CPACK_PACKAGE_CONTACT "${XAL_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "compilers for the data tables of the Xal text adventure")
# Debian shows the description as it stands: lines of at most 80 characters.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Five command-line compilers, XalEditCharacter, XalEditTalk, XalEditClue,"
  "XalEditCommand and XalEditDeath, turn the hand-written, tab-separated tables"
  "of the game into the binary record files that the game loads. The designer's"
  "tool xaledit checks tables with the compilers' own reading rules, decodes"
  "record files and builds a game's tables with an honest exit status."
  "Man pages, the designer's reference, the example tables and a CMake package"
  "for game builds (find_package(XalEdit)) come with them.")
set(CPACK_STRIP_FILES ON)

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME win64)
  set(CPACK_PACKAGE_FILE_NAME "xaledit-${PROJECT_VERSION}-win64")
else()
  include(${CMAKE_CURRENT_LIST_DIR}/XalDebian.cmake)
endif()

include(CPack)
