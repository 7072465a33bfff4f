# Runs --check-content on a content folder of broken games and checks that
# every line of each game's expected.txt appears in the output (as part of a
# line), and that the run fails.
execute_process(COMMAND ${SNOWPLOW} --check-content --content ${CONTENT}
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(rc EQUAL 0)
  message(FATAL_ERROR "--check-content passed broken content:\n${out}${err}")
endif()
file(GLOB games ${CONTENT}/*/expected.txt)
foreach(expected_file ${games})
  file(STRINGS ${expected_file} lines)
  foreach(line ${lines})
    if(line MATCHES "^#")
      continue()
    endif()
    string(FIND "${out}" "${line}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "missing from the output: ${line}\n--- output:\n${out}${err}")
    endif()
  endforeach()
endforeach()
