# Writes the snowplow(6) man page from the game's --help:
#   -DSNOWPLOW=<game> -DVERSION=<x.y.z> -DOUT=<file> [-DEMULATOR=<runner>]
# Option lines ("  --flag ARG   what it does", continued deeper) become a
# tagged list; the scenario reference after them stays as set text.
execute_process(COMMAND ${EMULATOR} ${SNOWPLOW} --help
                OUTPUT_VARIABLE help RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR help STREQUAL "")
  message(FATAL_ERROR "snowplow --help failed (${rc}): ${err}")
endif()

# roff: backslashes doubled, dashes as \-, no line starting with a control character.
function(roff_escape text out)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REPLACE "-" "\\-" text "${text}")
  if(text MATCHES "^[.']")
    set(text "\\&${text}")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

string(REPLACE ";" "\\;" help "${help}")
string(REPLACE "\n" ";" lines "${help}")
set(options "")
set(rest "")
set(in_options TRUE)
foreach(line IN LISTS lines)
  if(line MATCHES "^usage:")
    continue()
  endif()
  if(in_options AND line MATCHES "^  (-[^ ]+( [^ ]+)*)(   +(.*))?$")
    roff_escape("${CMAKE_MATCH_1}" tag)
    roff_escape("${CMAKE_MATCH_4}" what)
    string(APPEND options ".TP\n.B ${tag}\n${what}\n")
  elseif(in_options AND line MATCHES "^     +(.*)$")
    roff_escape("${CMAKE_MATCH_1}" what)
    string(APPEND options "${what}\n")
  elseif(in_options AND NOT line STREQUAL "")
    roff_escape("${line}" what)
    string(APPEND options ".PP\n${what}\n")
  elseif(in_options)
    set(in_options FALSE)
  else()
    roff_escape("${line}" what)
    string(APPEND rest "${what}\n")
  endif()
endforeach()

file(WRITE ${OUT} ".TH SNOWPLOW 6 \"\" \"snowplow ${VERSION}\" \"Games\"
.SH NAME
snowplow \\- snow plow driving game
.SH SYNOPSIS
.B snowplow
[\\fIoptions\\fR]
.SH DESCRIPTION
Drive a plow truck, a Tructor and an ATV to clear the snow from roads, gardens and
downtown passages, and an ambulance through the snow to bring a patient to hospital,
over 19 levels with timers and stored progress.
The game plays in a window with a keyboard, a gamepad or a mouse; with
.B \\-\\-headless
it runs without a window, for tests and simulation.
.SH OPTIONS
${options}.SH SCENARIOS
.nf
${rest}.fi
.SH ENVIRONMENT
.TP
.B SNOWPLOW_CONTENT
a content folder to play instead of the installed one
.TP
.B SNOWPLOW_GL
.B es
or
.B desktop
forces that OpenGL API
.TP
.B SDL_GAMECONTROLLERCONFIG
extra gamepad mappings, read by SDL
.TP
.BR XDG_DATA_HOME \", \" XDG_STATE_HOME \", \" XDG_CACHE_HOME
where stored progress, run logs and the sound cache live
.SH EXIT STATUS
0 when the game ends normally (with
.BR \\-\\-autoplay ,
when the level is won), 1 when an autoplay level is not won or a scenario
expectation fails, 2 for a wrong flag, value or scenario line.
.SH COPYRIGHT
Copyright \\(co 2026\\-2027 The Snowplow developers.
The code is under the MIT licence; the pictures, sounds and levels under CC\\-BY\\-4.0.
")
