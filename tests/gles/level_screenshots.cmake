# Takes the same Level01 screenshot on desktop OpenGL and on OpenGL ES 3.0 and
# checks that the two look the same.   -DSNOWPLOW= -DPNG_DIFF= -DXVFB= -DWORK=
# [-DEMULATOR=] (the program that runs cross-built ones)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/data)
foreach(api desktop es)
  set(flags "")
  if(api STREQUAL "es")
    set(flags --gles --verbose)
  endif()
  execute_process(COMMAND ${XVFB} -a -s "-screen 0 1280x720x24" ${EMULATOR} ${SNOWPLOW} ${flags} --scene Level01
                          --data-dir ${WORK}/data --screenshot ${WORK}/${api}.png --at 2
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR NOT EXISTS ${WORK}/${api}.png)
    message(FATAL_ERROR "no ${api} screenshot (exit ${rc}):\n${out}\n${err}")
  endif()
  if(api STREQUAL "es" AND NOT err MATCHES "window: OpenGL ES 3")
    message(FATAL_ERROR "--gles did not draw through OpenGL ES:\n${err}")
  endif()
endforeach()
execute_process(COMMAND ${EMULATOR} ${PNG_DIFF} ${WORK}/desktop.png ${WORK}/es.png 2.0 RESULT_VARIABLE rc OUTPUT_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the ES screenshot differs from the desktop one: ${out}")
endif()
