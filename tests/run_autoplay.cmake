# Plays one level with the autopilot from a store where that level is open,
# as `snowplow --headless --scene LEVEL --autoplay`, and checks that it is won
# and that the unlock chain moved on (to NEXT).
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(WRITE ${WORK}/settings.json
  "{\"ints\": {\"already_level_unlocked\": ${NUMBER}, \"unlockLevel\": ${NUMBER}}, \"strings\": {}, \"version\": 1}\n")
execute_process(COMMAND ${SNOWPLOW} --headless --scene ${LEVEL} --autoplay --data-dir ${WORK} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${LEVEL} was not won by the autopilot (exit ${rc})")
endif()
file(READ ${WORK}/settings.json stored)
if(NOT stored MATCHES "\"already_level_unlocked\": ${NEXT}[,}\n ]" OR NOT stored MATCHES "\"unlockLevel\": ${NEXT}[,}\n ]")
  message(FATAL_ERROR "${LEVEL}: the store should open ${NEXT}, it holds ${stored}")
endif()
