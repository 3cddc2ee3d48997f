# Compresses INPUT into OUTPUT (cmake -P); -n leaves the name and time out, so
# the same input always gives the same bytes.
execute_process(COMMAND ${GZIP} -9nc ${INPUT} OUTPUT_FILE ${OUTPUT} RESULT_VARIABLE gzip_status)
if(NOT gzip_status EQUAL 0)
  file(REMOVE ${OUTPUT})
  message(FATAL_ERROR "gzip could not compress ${INPUT}")
endif()
