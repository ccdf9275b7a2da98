cmake_minimum_required(VERSION 3.25)
# The layer check on a planted tree: it fails, and names exactly the
# upward includes and the files and includes no layer holds; includes
# downward, within a layer, of system headers and in comments pass.
# Takes CHECK (the check's script) and FIXTURE (the planted source folder).
execute_process(COMMAND ${CMAKE_COMMAND} -DSRC=${FIXTURE} -P ${CHECK}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(rc EQUAL 0)
  message(FATAL_ERROR "The layer check passes a tree with upward includes:\n${out}")
endif()

set(expected
  "src/app/Main.cpp:2: includes nowhere/Thing.h: layer 10 (the application) -> no layer"
  "src/extra/Stray.h: in no layer"
  "src/platform/core/Timer.h:3: includes log/Logger.h: layer 1 (the clock and platform facts) -> layer 2 (the log)"
  "src/platform/net/HttpClient.cpp:5: includes utils/Text.h: layer 3 (the rest of the platform) -> layer 4 (utilities)"
  "src/player/Playlist.cpp:3: includes creative/Element.h: layer 6 (the player) -> layer 7 (creatives and games)")
string(REGEX MATCHALL "(^|\n)src/[^\n]*" reported "${out}")
list(TRANSFORM reported STRIP)
if(NOT reported STREQUAL expected)
  list(JOIN expected "\n" expected_text)
  message(FATAL_ERROR "The layer check names other faults than the planted ones.\nExpected:\n${expected_text}\nGot:\n${out}")
endif()
