# Runs one scenario headless in a fresh data folder. SCENARIO is a .scn file,
# or a folder whose .scn files run in name order against the same data folder
# (a restart between them), after copying its data/ folder in, if any.
# Header lines among the first five: "# game: NAME" picks the game,
# "# content: DIR" a content folder relative to the tests folder, "# args: ..."
# more flags for the game (such as --ads off or --platform android).
# EMULATOR, when cross-built, is the program that runs SNOWPLOW (qemu).
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/data)
if(IS_DIRECTORY ${SCENARIO})
  file(GLOB steps ${SCENARIO}/*.scn)
  list(SORT steps)
  if(IS_DIRECTORY ${SCENARIO}/data)
    file(COPY ${SCENARIO}/data/ DESTINATION ${WORK}/data)
  endif()
else()
  set(steps ${SCENARIO})
endif()
set(n 0)
foreach(step ${steps})
  math(EXPR n "${n} + 1")
  file(STRINGS ${step} header LIMIT_COUNT 5)
  set(game snow)
  set(content_args "")
  set(extra_args "")
  foreach(line ${header})
    if(line MATCHES "^# *game: *([A-Za-z0-9_]+)")
      set(game ${CMAKE_MATCH_1})
    elseif(line MATCHES "^# *content: *([^ ]+)")
      set(content_args --content ${TESTS_DIR}/${CMAKE_MATCH_1})
    elseif(line MATCHES "^# *args: *(.+)$")
      separate_arguments(extra_args UNIX_COMMAND "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  execute_process(
    COMMAND ${EMULATOR} ${SNOWPLOW} --headless --game ${game} ${content_args} ${extra_args} --data-dir ${WORK}/data
            --scenario ${step} --trace ${WORK}/trace-${n}.jsonl
    RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "scenario ${step} exited with ${rc}")
  endif()
endforeach()
