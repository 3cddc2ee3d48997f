# expat, the XML reader of xaledit's workbooks: the system's everywhere but in
# the Windows cross build, where MinGW has none. There it is built here as a
# static library from Debian's expat source (Debian's patches applied),
# fetched once into the build folder, or taken from XAL_EXPAT_SOURCE. Sets
# EXPAT_FOUND and the target EXPAT::EXPAT, as find_package(EXPAT) does.
if(NOT (WIN32 AND CMAKE_CROSSCOMPILING))
  find_package(EXPAT QUIET)
  return()
endif()

set(XAL_EXPAT_SOURCE "" CACHE PATH "expat's source tree for the Windows build (empty: fetch Debian's into the build folder)")
set(xal_expat_tree ${XAL_EXPAT_SOURCE})
if(NOT xal_expat_tree)
  set(xal_expat_fetched ${CMAKE_BINARY_DIR}/expat-source)
  if(NOT EXISTS ${xal_expat_fetched}/expat)
    message(STATUS "Fetching Debian's expat source for the Windows build")
    execute_process(COMMAND sh ${PROJECT_SOURCE_DIR}/cmake/fetch_debian_source.sh expat ${xal_expat_fetched}
                    RESULT_VARIABLE xal_expat_status OUTPUT_VARIABLE xal_expat_said ERROR_VARIABLE xal_expat_said)
    if(NOT xal_expat_status EQUAL 0)
      file(REMOVE_RECURSE ${xal_expat_fetched}/expat)
      message(WARNING "Debian's expat source could not be fetched, so this xaledit.exe reads and writes CSV and TSV "
                      "only (set XAL_EXPAT_SOURCE to an expat source tree):\n${xal_expat_said}")
    endif()
  endif()
  set(xal_expat_tree ${xal_expat_fetched}/expat)
endif()
# Debian's source tree holds the library one folder down, as upstream's repository does.
if(EXISTS ${xal_expat_tree}/expat/CMakeLists.txt)
  set(xal_expat_tree ${xal_expat_tree}/expat)
endif()
if(NOT EXISTS ${xal_expat_tree}/CMakeLists.txt OR NOT EXISTS ${xal_expat_tree}/lib/expat.h)
  set(EXPAT_FOUND OFF)
  return()
endif()

# The library alone, static, installing nothing into xaledit's packages.
foreach(xal_expat_option EXPAT_BUILD_TOOLS EXPAT_BUILD_EXAMPLES EXPAT_BUILD_TESTS EXPAT_BUILD_DOCS
       EXPAT_BUILD_FUZZERS EXPAT_BUILD_PKGCONFIG EXPAT_SHARED_LIBS EXPAT_ENABLE_INSTALL)
  set(${xal_expat_option} OFF CACHE BOOL "" FORCE)
endforeach()
set(CMAKE_POLICY_DEFAULT_CMP0069 NEW)  # the release build's link-time optimisation reaches expat too
add_subdirectory(${xal_expat_tree} ${CMAKE_BINARY_DIR}/expat EXCLUDE_FROM_ALL)
add_library(EXPAT::EXPAT ALIAS expat)
# Debian's patches test "#if XML_DTD == 1", which the empty "#define XML_DTD" of
# expat's CMake configuration fails: expat is compiled with its configuration
# as its autotools build writes it, each feature defined to 1.
file(READ ${CMAKE_BINARY_DIR}/expat/expat_config.h xal_expat_config)
string(REGEX REPLACE "#define (XML_DTD|XML_NS|XML_GE)\n" "#define \\1 1\n" xal_expat_config "${xal_expat_config}")
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/expat-config/expat_config.h CONTENT "${xal_expat_config}" @ONLY)
target_include_directories(expat BEFORE PRIVATE ${CMAKE_BINARY_DIR}/expat-config)
set(XAL_EXPAT_COPYING ${xal_expat_tree}/COPYING CACHE INTERNAL "expat's licence, shipped in the Windows zip")
file(STRINGS ${xal_expat_tree}/lib/expat.h xal_expat_version REGEX "#define XML_(MAJOR|MINOR|MICRO)_VERSION")
string(REGEX REPLACE "[^0-9]+([0-9]+)[^0-9]+([0-9]+)[^0-9]+([0-9]+).*" "\\1.\\2.\\3" EXPAT_VERSION_STRING
       "${xal_expat_version}")
set(EXPAT_FOUND ON)
message(STATUS "expat ${EXPAT_VERSION_STRING} for the Windows build, from ${xal_expat_tree}")
