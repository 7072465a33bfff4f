# Runs one scenario headless in a fresh data folder.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(STRINGS ${SCENARIO} header LIMIT_COUNT 5)
set(game snow)
foreach(line ${header})
  if(line MATCHES "^# *game: *([A-Za-z0-9_]+)")
    set(game ${CMAKE_MATCH_1})
  endif()
endforeach()
execute_process(
  COMMAND ${SNOWPLOW} --headless --game ${game} --data-dir ${WORK}
          --scenario ${SCENARIO} --trace ${WORK}/trace.jsonl
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "scenario ${SCENARIO} exited with ${rc}")
endif()
