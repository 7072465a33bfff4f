# The man page reads without a warning from man, and lists every flag --help does.
#   -DMAN=<man> -DPAGE=<snowplow.6> -DSNOWPLOW=<game> [-DEMULATOR=<runner>]
execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C MANWIDTH=200 ${MAN} -l --warnings=all ${PAGE}
                RESULT_VARIABLE rc OUTPUT_VARIABLE page ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT err STREQUAL "")
  message(FATAL_ERROR "man -l ${PAGE} failed (exit ${rc}):\n${err}")
endif()
execute_process(COMMAND ${EMULATOR} ${SNOWPLOW} --help OUTPUT_VARIABLE help RESULT_VARIABLE rc)
string(REGEX MATCHALL "\n  --?[a-zA-Z][-a-zA-Z]*" flags "${help}")
if(NOT flags)
  message(FATAL_ERROR "snowplow --help lists no flag (exit ${rc})")
endif()
foreach(flag IN LISTS flags)
  string(STRIP "${flag}" flag)
  string(FIND "${page}" "${flag}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the man page lacks ${flag} of --help; rebuild it (target manpage)")
  endif()
endforeach()
