# Runs the generator into a fresh folder and fails when a committed generated
# file differs from what it writes now.
execute_process(COMMAND ${GENERATOR} ${FRESH} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "xal_records_generate failed: ${status}")
endif()
foreach(file include/xal/keywords.h include/xal/layouts.h src/tables.c)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${FRESH}/${file} ${COMMITTED}/${file} RESULT_VARIABLE differs)
  if(NOT differs EQUAL 0)
    message(FATAL_ERROR "records/${file} is not what the generator writes from the tables' descriptions and the "
                        "keyword table: run `cmake --build <build> --target records_generated` and commit it")
  endif()
endforeach()
