# Installs a build into a fresh prefix and plays the installed game from
# another folder, as a player who installed it would.
#   -DBUILD=<build dir> -DWORK=<scratch dir> [-DXVFB=<xvfb-run>] [-DXPROP=<xprop>]
#   [-DEMULATOR=<program that runs a cross-built game>]
# or, to build afresh first (a games layout, a Release build without tests):
#   -DSOURCE=<source dir> -DGENERATOR=<cmake generator> [-DCXX=<compiler>]
#   [-DTOOLCHAIN=<file>] -DCONFIGURE_ARGS=<-D...;-D...> -DMAX_BINARY_BYTES=<n>
# Then the build folder is moved away and the installed game must play as well.
# Either way the installed binary must hold no path of the source or build folders.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(prefix ${WORK}/prefix)

if(SOURCE)
  set(BUILD ${WORK}/build)
  set(args -S ${SOURCE} -B ${BUILD} -G ${GENERATOR} ${CONFIGURE_ARGS})
  if(CXX)
    list(APPEND args -DCMAKE_CXX_COMPILER=${CXX})
  endif()
  if(TOOLCHAIN)
    list(APPEND args -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN})
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} ${args} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "configuring a fresh build failed (${rc}):\n${out}\n${err}")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "building afresh failed (${rc}):\n${out}\n${err}")
  endif()
  if(EXISTS ${BUILD}/tests)
    message(FATAL_ERROR "BUILD_TESTING=OFF still configured the tests")
  endif()
endif()

# Where this build installs (its own GNUInstallDirs choices).
file(STRINGS ${BUILD}/CMakeCache.txt cache REGEX "^CMAKE_INSTALL_(BINDIR|DATADIR|MANDIR):")
set(bindir bin)
set(datadir share)
set(mandir share/man)
foreach(entry IN LISTS cache)
  # Empty entries (DATADIR, MANDIR) follow DATAROOTDIR, share by default.
  if(entry MATCHES "^CMAKE_INSTALL_BINDIR:[A-Z]+=(.+)$")
    set(bindir ${CMAKE_MATCH_1})
  elseif(entry MATCHES "^CMAKE_INSTALL_DATADIR:[A-Z]+=(.+)$")
    set(datadir ${CMAKE_MATCH_1})
  elseif(entry MATCHES "^CMAKE_INSTALL_MANDIR:[A-Z]+=(.+)$")
    set(mandir ${CMAKE_MATCH_1})
  endif()
endforeach()
file(STRINGS ${BUILD}/CMakeCache.txt source_entry REGEX "^snowplow_SOURCE_DIR:")
file(STRINGS ${BUILD}/CMakeCache.txt sanitized REGEX "^SNOWPLOW_(SANITIZE|FUZZ):BOOL=ON$")
string(REGEX REPLACE "^[^=]*=" "" source_dir "${source_entry}")

execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${prefix}
                RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed with ${rc}")
endif()
# Desktops, software centres and man look in share/ whatever the data folder is.
foreach(f ${bindir}/snowplow
          ${datadir}/snowplow/content/snow/build.json
          ${datadir}/snowplow/sounds
          share/applications/com.whitepeakgames.snowplow.desktop
          share/metainfo/com.whitepeakgames.snowplow.metainfo.xml
          share/icons/hicolor/48x48/apps/snowplow.png
          share/icons/hicolor/256x256/apps/snowplow.png
          share/applications/com.whitepeakgames.farmtransport.desktop
          share/icons/hicolor/256x256/apps/farmtransport.png
          ${mandir}/man6/snowplow.6)
  if(NOT EXISTS ${prefix}/${f})
    message(FATAL_ERROR "the install lacks ${f}")
  endif()
endforeach()
file(GLOB sounds ${prefix}/${datadir}/snowplow/sounds/*.wav)
if(NOT sounds)
  message(FATAL_ERROR "the install has no sounds")
endif()
file(GLOB_RECURSE markers ${prefix}/snowplow-content.txt ${prefix}/*/snowplow-content.txt)
if(markers)
  message(FATAL_ERROR "the install carries a build folder's content pointer: ${markers}")
endif()

# No folder of the machine that built it: debug information and strings included.
# A sanitizer build is exempt: its checks name the source files in their reports
# (compilers do not map those), and it is never a package.
set(game ${prefix}/${bindir}/snowplow)
set(build_paths ${source_dir} ${BUILD})
if(sanitized)
  message(STATUS "a sanitizer build: its paths are not checked")
  set(build_paths "")
endif()
foreach(dir ${build_paths})
  string(REGEX REPLACE "([][+.*()^$?|\\\\])" "\\\\\\1" pattern "${dir}")
  file(STRINGS ${game} hits REGEX "${pattern}" LIMIT_COUNT 3)
  if(hits)
    message(FATAL_ERROR "the installed binary holds the path ${dir}:\n${hits}")
  endif()
endforeach()
if(MAX_BINARY_BYTES)
  file(SIZE ${game} bytes)
  if(bytes GREATER MAX_BINARY_BYTES)
    message(FATAL_ERROR "the installed binary is ${bytes} bytes, over ${MAX_BINARY_BYTES}")
  endif()
  message(STATUS "installed binary: ${bytes} bytes")
endif()

# A home of its own, so the run writes no progress or log of the developer's.
set(home ${WORK}/home)
file(MAKE_DIRECTORY ${home} ${WORK}/elsewhere)
set(env ${CMAKE_COMMAND} -E env --unset=SNOWPLOW_CONTENT --unset=XDG_DATA_HOME --unset=XDG_STATE_HOME
        --unset=XDG_CACHE_HOME HOME=${home})

function(play_installed_level why)
  file(REMOVE_RECURSE ${home}/.local/state/snowplow)
  execute_process(COMMAND ${env} ${EMULATOR} ${game} --headless --autoplay --scene Level01
                  WORKING_DIRECTORY ${WORK}/elsewhere RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the installed game ${why} did not win Level01 (exit ${rc}):\n${out}\n${err}")
  endif()
  file(GLOB logs ${home}/.local/state/snowplow/snowplow-*.log)
  if(NOT logs)
    message(FATAL_ERROR "the installed game ${why} wrote no run log under ${home}/.local/state/snowplow")
  endif()
  file(READ ${logs} log_text)
  if(NOT log_text MATCHES "from ${prefix}/${datadir}/snowplow/content/snow")
    message(FATAL_ERROR "the installed game ${why} did not play its installed content:\n${log_text}")
  endif()
endfunction()
play_installed_level("")

if(SOURCE)
  # Nothing of the build folder is needed any more.
  file(RENAME ${BUILD} ${WORK}/build-moved)
  play_installed_level("with its build folder moved away")
  file(RENAME ${WORK}/build-moved ${BUILD})
endif()

# Its data gone, the installed game says where it looked, never playing the source tree.
file(RENAME ${prefix}/${datadir}/snowplow/content ${prefix}/${datadir}/snowplow/content-away)
execute_process(COMMAND ${env} ${EMULATOR} ${game} --headless --autoplay --scene Level01
                WORKING_DIRECTORY ${WORK}/elsewhere RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(RENAME ${prefix}/${datadir}/snowplow/content-away ${prefix}/${datadir}/snowplow/content)
if(rc EQUAL 0 OR NOT "${out}${err}" MATCHES "${prefix}/${datadir}/snowplow/content")
  message(FATAL_ERROR "the installed game without its content did not fail naming it (exit ${rc}):\n${out}\n${err}")
endif()

if(XVFB)
  execute_process(COMMAND ${XVFB} -a -s "-screen 0 1280x720x24" ${env} ${EMULATOR} ${game}
                          --scene MainMenu --screenshot ${WORK}/menu.png --at 1
                  WORKING_DIRECTORY ${WORK}/elsewhere RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR NOT EXISTS ${WORK}/menu.png)
    message(FATAL_ERROR "the installed game took no screenshot in a window (exit ${rc}):\n${out}\n${err}")
  endif()
  # The window's class is the desktop entry's StartupWMClass, and it has an icon.
  if(XPROP AND NOT EMULATOR)
    get_filename_component(here ${CMAKE_CURRENT_LIST_FILE} DIRECTORY)
    foreach(entry "com.whitepeakgames.snowplow|snow|Snow Plow" "com.whitepeakgames.farmtransport|farm|Farm Transport")
      string(REPLACE "|" ";" entry "${entry}")
      list(GET entry 0 desktop)
      list(GET entry 1 which)
      list(GET entry 2 title)
      file(STRINGS ${prefix}/share/applications/${desktop}.desktop wm_class REGEX "^StartupWMClass=")
      string(REPLACE "StartupWMClass=" "" wm_class "${wm_class}")
      execute_process(COMMAND ${XVFB} -a -s "-screen 0 1280x720x24" ${env} sh ${here}/install/window_props.sh
                              "${title}" ${game} --game ${which} --scene MainMenu
                      WORKING_DIRECTORY ${WORK}/elsewhere RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
      if(NOT rc EQUAL 0 OR wm_class STREQUAL "" OR NOT out MATCHES "WM_CLASS\\(STRING\\) = \"[^\"]*\", \"${wm_class}\"")
        message(FATAL_ERROR "${which}: the window's class is not the desktop entry's '${wm_class}' (exit ${rc}):\n${out}\n${err}")
      endif()
      if(NOT out MATCHES "icon: yes")
        message(FATAL_ERROR "${which}: the window has no icon:\n${out}")
      endif()
    endforeach()
  else()
    message(STATUS "window class not checked: no xprop (x11-utils), or a cross build")
  endif()
endif()
