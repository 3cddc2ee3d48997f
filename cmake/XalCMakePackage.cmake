# The CMake package for games that build with CMake: find_package(XalEdit)
# gives imported targets XalEdit::<program> and xaledit_add_tables().
include(CMakePackageConfigHelpers)
set(XAL_CMAKE_INSTALL_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/XalEdit)

install(EXPORT XalEditTargets NAMESPACE XalEdit:: DESTINATION ${XAL_CMAKE_INSTALL_DIR})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/XalEditConfig.cmake.in
  ${CMAKE_BINARY_DIR}/cmake/XalEditConfig.cmake
  INSTALL_DESTINATION ${XAL_CMAKE_INSTALL_DIR})
# The programs run on the build machine and link into nothing, so a game built
# for another word size can use them too.
write_basic_package_version_file(${CMAKE_BINARY_DIR}/cmake/XalEditConfigVersion.cmake
  VERSION ${PROJECT_VERSION}
  COMPATIBILITY SameMajorVersion
  ARCH_INDEPENDENT)
install(FILES ${CMAKE_BINARY_DIR}/cmake/XalEditConfig.cmake ${CMAKE_BINARY_DIR}/cmake/XalEditConfigVersion.cmake
        ${CMAKE_CURRENT_LIST_DIR}/XalEditTables.cmake
        DESTINATION ${XAL_CMAKE_INSTALL_DIR})
