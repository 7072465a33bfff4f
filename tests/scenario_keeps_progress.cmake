# A scenario run without --data-dir never touches the player's progress: under
# a HOME holding settings files (this version's and an older one's), a scenario
# that sets and wins levels leaves both byte-identical, copies nothing over,
# and removes the temporary folder it played in.
file(REMOVE_RECURSE ${WORK})
set(home ${WORK}/home)
set(share ${home}/.local/share)
file(MAKE_DIRECTORY ${share}/snowplow/snow ${share}/snow ${WORK}/tmp)
set(progress "{\n  \"version\": 1,\n  \"ints\": {\"unlockLevel\": 2, \"already_level_unlocked\": 2},\n  \"strings\": {}\n}\n")
file(WRITE ${share}/snowplow/snow/settings.json "${progress}")
file(WRITE ${share}/snow/settings.json "${progress}")
file(SHA256 ${share}/snowplow/snow/settings.json before)

execute_process(
  COMMAND ${CMAKE_COMMAND} -E env --unset=XDG_DATA_HOME --unset=XDG_STATE_HOME --unset=XDG_CACHE_HOME
          HOME=${home} TMPDIR=${WORK}/tmp
          ${EMULATOR} ${SNOWPLOW} --scenario ${SCENARIO}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the scenario failed (exit ${rc}):\n${out}\n${err}")
endif()
foreach(file ${share}/snowplow/snow/settings.json ${share}/snow/settings.json)
  file(SHA256 ${file} after)
  if(NOT after STREQUAL before)
    file(READ ${file} text)
    message(FATAL_ERROR "the scenario changed ${file}:\n${text}")
  endif()
endforeach()
file(GLOB_RECURSE written RELATIVE ${share} ${share}/*)
list(SORT written)
if(NOT written STREQUAL "snow/settings.json;snowplow/snow/settings.json")
  message(FATAL_ERROR "the scenario wrote into the player's data folder: ${written}")
endif()
file(GLOB left ${WORK}/tmp/*)
if(left)
  message(FATAL_ERROR "the scenario left its temporary folder behind: ${left}")
endif()
