# Builds one man page (cmake -P): scdoc turns SOURCE into the roff PAGE, then
# SHIPPED is that page compressed (FORM gzip) or rendered as plain text with
# Windows line ends (FORM text).
execute_process(COMMAND ${SCDOC} INPUT_FILE ${SOURCE} OUTPUT_FILE ${PAGE} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  file(REMOVE ${PAGE})
  message(FATAL_ERROR "scdoc could not read ${SOURCE}")
endif()

if(FORM STREQUAL "gzip")
  set(INPUT ${PAGE})
  set(OUTPUT ${SHIPPED})
  include(${CMAKE_CURRENT_LIST_DIR}/XalGzip.cmake)
elseif(FORM STREQUAL "text")
  execute_process(COMMAND ${CMAKE_COMMAND} -E env MANWIDTH=80 ${MAN} -E ascii -l ${PAGE}
                  OUTPUT_VARIABLE text RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "man could not render ${PAGE}")
  endif()
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE ${SHIPPED} "${text}")
endif()
