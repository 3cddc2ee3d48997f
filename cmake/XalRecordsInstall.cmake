# The game's record library as installed: static and shared library, its
# headers, a pkg-config file, and the targets XalEdit::records (shared) and
# XalEdit::records_static of the CMake package.
if(NOT TARGET xal_records)
  return()
endif()
set(XAL_RECORDS_LIBRARIES xal_records)
if(NOT XAL_FUZZ)
  list(APPEND XAL_RECORDS_LIBRARIES xal_records_shared)
endif()
install(TARGETS ${XAL_RECORDS_LIBRARIES} EXPORT XalEditRecordsTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
        INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
file(GLOB XAL_RECORDS_HEADERS ${PROJECT_SOURCE_DIR}/records/include/xal/*.h)
install(FILES ${XAL_RECORDS_HEADERS} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/xal)

# pkg-config finds the prefix from where the file lies, so the package can be
# installed under any prefix.
file(RELATIVE_PATH XAL_PC_PREFIX /root/${CMAKE_INSTALL_LIBDIR}/pkgconfig /root)
configure_file(${PROJECT_SOURCE_DIR}/records/xalrecords.pc.in ${CMAKE_BINARY_DIR}/pkgconfig/xalrecords.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/pkgconfig/xalrecords.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

install(EXPORT XalEditRecordsTargets NAMESPACE XalEdit:: DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/XalEdit)
