cmake_minimum_required(VERSION 3.25)
# Installs the build into a fresh prefix and checks what a desktop needs of
# it: the player, a launcher entry that desktop-file-validate passes and that
# starts the installed player, and the icon it names, scalable and 256 px.
# Takes BUILD_DIR, PREFIX, BINDIR and DATADIR.
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${PREFIX}"
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "The install fails (${rc}):\n${out}")
endif()

set(player "${PREFIX}/${BINDIR}/MobilePlayer")
set(entry "${PREFIX}/${DATADIR}/applications/com.tolmaren.player.desktop")
set(svg "${PREFIX}/${DATADIR}/icons/hicolor/scalable/apps/com.tolmaren.player.svg")
set(png "${PREFIX}/${DATADIR}/icons/hicolor/256x256/apps/com.tolmaren.player.png")
foreach(file IN ITEMS "${player}" "${entry}" "${svg}" "${png}")
  if(NOT EXISTS "${file}")
    message(FATAL_ERROR "Not installed: ${file}")
  endif()
endforeach()

execute_process(COMMAND desktop-file-validate "${entry}"
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0 OR NOT out STREQUAL "")
  message(FATAL_ERROR "desktop-file-validate (from scripts/setup.sh) does not pass the launcher entry (${rc}):\n${out}")
endif()

file(STRINGS "${entry}" lines)
# The prefix holds a space: the entry quotes the player's path.
foreach(expected IN ITEMS "Exec=\"${player}\"" "Icon=com.tolmaren.player")
  if(NOT expected IN_LIST lines)
    message(FATAL_ERROR "The launcher entry lacks the line ${expected}:\n${lines}")
  endif()
endforeach()

# A PNG's header gives its width and height at offset 16.
file(READ "${png}" size OFFSET 16 LIMIT 8 HEX)
if(NOT size STREQUAL "0000010000000100")
  message(FATAL_ERROR "The PNG icon is not 256 x 256 px (${size})")
endif()
file(REMOVE_RECURSE "${PREFIX}")
