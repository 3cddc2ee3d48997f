# Cross build for 64-bit Windows with Debian's MinGW-w64 compilers (the posix
# thread model, so std::thread works), linked statically: the .exe files need
# no DLL beside them.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(XAL_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${XAL_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${XAL_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${XAL_MINGW}-windres)
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

# Libraries and headers come from the MinGW tree only; programs from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${XAL_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# CLI11 is header-only, so the host's copy serves the cross build too. Its
# package names /usr/include, which must never reach the cross compiler (the
# host's C headers are there), so a folder that holds only CLI11 stands in.
set(XAL_HOST_CLI11 /usr/share/cmake/CLI11)
if(EXISTS ${XAL_HOST_CLI11}/CLI11Config.cmake AND EXISTS /usr/include/CLI/CLI.hpp)
  set(XAL_CLI11_ONLY ${CMAKE_BINARY_DIR}/cli11-only)
  file(MAKE_DIRECTORY ${XAL_CLI11_ONLY}/include ${XAL_CLI11_ONLY}/share/cmake)
  if(NOT EXISTS ${XAL_CLI11_ONLY}/include/CLI)
    file(CREATE_LINK /usr/include/CLI ${XAL_CLI11_ONLY}/include/CLI SYMBOLIC)
  endif()
  file(COPY ${XAL_HOST_CLI11} DESTINATION ${XAL_CLI11_ONLY}/share/cmake)
  set(CLI11_DIR ${XAL_CLI11_ONLY}/share/cmake/CLI11 CACHE PATH "CLI11's package, with its headers alone")
endif()

# nlohmann's JSON is header-only too (the language server's messages): the
# same stand-in folder, holding only its headers and package.
set(XAL_HOST_JSON /usr/share/cmake/nlohmann_json)
if(EXISTS ${XAL_HOST_JSON}/nlohmann_jsonConfig.cmake AND EXISTS /usr/include/nlohmann/json.hpp)
  set(XAL_JSON_ONLY ${CMAKE_BINARY_DIR}/json-only)
  file(MAKE_DIRECTORY ${XAL_JSON_ONLY}/include ${XAL_JSON_ONLY}/share/cmake)
  if(NOT EXISTS ${XAL_JSON_ONLY}/include/nlohmann)
    file(CREATE_LINK /usr/include/nlohmann ${XAL_JSON_ONLY}/include/nlohmann SYMBOLIC)
  endif()
  file(COPY ${XAL_HOST_JSON} DESTINATION ${XAL_JSON_ONLY}/share/cmake)
  set(nlohmann_json_DIR ${XAL_JSON_ONLY}/share/cmake/nlohmann_json CACHE PATH "nlohmann's JSON package, with its headers alone")
endif()
