# Installs the build into a fresh prefix and plays the installed game from
# another folder, as a player who installed it would.
#   -DBUILD=<build dir> -DWORK=<scratch dir> [-DXVFB=<xvfb-run>]
#   [-DEMULATOR=<program that runs a cross-built game>]
file(REMOVE_RECURSE ${WORK})
set(prefix ${WORK}/prefix)
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${prefix}
                RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed with ${rc}")
endif()
foreach(f bin/snowplow
          share/snowplow/content/snow/build.json
          share/snowplow/sounds
          share/applications/com.whitepeakgames.snowplow.desktop
          share/metainfo/com.whitepeakgames.snowplow.metainfo.xml
          share/icons/hicolor/48x48/apps/snowplow.png
          share/icons/hicolor/256x256/apps/snowplow.png)
  if(NOT EXISTS ${prefix}/${f})
    message(FATAL_ERROR "the install lacks ${f}")
  endif()
endforeach()
file(GLOB sounds ${prefix}/share/snowplow/sounds/*.wav)
if(NOT sounds)
  message(FATAL_ERROR "the install has no sounds")
endif()

# A home of its own, so the run writes no progress or log of the developer's.
set(home ${WORK}/home)
file(MAKE_DIRECTORY ${home} ${WORK}/elsewhere)
set(env ${CMAKE_COMMAND} -E env --unset=SNOWPLOW_CONTENT --unset=XDG_DATA_HOME --unset=XDG_STATE_HOME
        --unset=XDG_CACHE_HOME HOME=${home})
execute_process(COMMAND ${env} ${EMULATOR} ${prefix}/bin/snowplow --headless --autoplay --scene Level01
                WORKING_DIRECTORY ${WORK}/elsewhere RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the installed game did not win Level01 (exit ${rc}):\n${out}\n${err}")
endif()
file(GLOB logs ${home}/.local/state/snowplow/snowplow-*.log)
if(NOT logs)
  message(FATAL_ERROR "the installed game wrote no run log under ${home}/.local/state/snowplow")
endif()
file(READ ${logs} log_text)
if(NOT log_text MATCHES "from ${prefix}/share/snowplow/content/snow")
  message(FATAL_ERROR "the installed game did not play its installed content:\n${log_text}")
endif()

if(XVFB)
  execute_process(COMMAND ${XVFB} -a -s "-screen 0 1280x720x24" ${env} ${EMULATOR} ${prefix}/bin/snowplow
                          --scene MainMenu --screenshot ${WORK}/menu.png --at 1
                  WORKING_DIRECTORY ${WORK}/elsewhere RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR NOT EXISTS ${WORK}/menu.png)
    message(FATAL_ERROR "the installed game took no screenshot in a window (exit ${rc}):\n${out}\n${err}")
  endif()
endif()
