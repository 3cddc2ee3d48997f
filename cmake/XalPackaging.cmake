# Everything that turns the build into something people install: install rules,
# man pages, the CMake package for game builds and the .deb and .zip packages.
include(GNUInstallDirs)

# The programs that a package ships: the five compilers, and the designer's tool
# where this build has it.
set(XAL_PROGRAMS XalEditCharacter XalEditTalk XalEditClue XalEditCommand XalEditDeath)
# A build without xaledit (XAL_XALEDIT=OFF) ships the five compilers alone.
option(XAL_XALEDIT "Build, install and package xaledit beside the compilers" ON)
if(TARGET xaledit AND XAL_XALEDIT)
  list(APPEND XAL_PROGRAMS xaledit)
elseif(TARGET xaledit)
  set_target_properties(xaledit xal_xaledit PROPERTIES EXCLUDE_FROM_ALL ON)
endif()

if(NOT WIN32)
  find_program(XAL_GZIP gzip REQUIRED)  # man pages and the Debian changelog are shipped compressed
endif()

include(${CMAKE_CURRENT_LIST_DIR}/XalInstall.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/XalRecordsInstall.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/XalManPages.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/XalCMakePackage.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/XalCPack.cmake)
