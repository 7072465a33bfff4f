# Plays one level from a store where that level is open, as
# `snowplow --headless --scene LEVEL --autoplay [DRIVER]`, and checks that it is
# won (within SECONDS of play when given) and that the unlock chain moved on
# (to NEXT). DRIVER "novice" is the first-time player instead of the autopilot;
# GAME names the game when it is not the snow game.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(WRITE ${WORK}/settings.json
  "{\"ints\": {\"already_level_unlocked\": ${NUMBER}, \"unlockLevel\": ${NUMBER}}, \"strings\": {}, \"version\": 1}\n")
set(args --headless --scene ${LEVEL} --autoplay ${DRIVER} --data-dir ${WORK})
if(GAME)
  list(INSERT args 0 --game ${GAME})
endif()
set(who "the autopilot")
if(DRIVER)
  set(who "the ${DRIVER} driver")
endif()
if(SECONDS)
  list(APPEND args --seconds ${SECONDS})
  string(APPEND who " within ${SECONDS} s")
endif()
execute_process(COMMAND ${SNOWPLOW} ${args} RESULT_VARIABLE rc OUTPUT_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${LEVEL} was not won by ${who} (exit ${rc}): ${out}")
endif()
message(STATUS "${out}")
file(READ ${WORK}/settings.json stored)
if(NOT stored MATCHES "\"already_level_unlocked\": ${NEXT}[,}\n ]" OR NOT stored MATCHES "\"unlockLevel\": ${NEXT}[,}\n ]")
  message(FATAL_ERROR "${LEVEL}: the store should open ${NEXT}, it holds ${stored}")
endif()
