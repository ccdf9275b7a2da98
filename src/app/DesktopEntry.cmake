# Run at install time: writes the launcher entry TOLMAREN_DESKTOP_ENTRY from
# its template with the installed player's full path, so that the entry works
# from any prefix and from the autostart folder, where the search path may not
# reach the player. Takes TOLMAREN_DESKTOP_TEMPLATE and TOLMAREN_BINDIR.
if(IS_ABSOLUTE "${TOLMAREN_BINDIR}")
  set(exec "${TOLMAREN_BINDIR}/MobilePlayer")
else()
  set(exec "${CMAKE_INSTALL_PREFIX}/${TOLMAREN_BINDIR}/MobilePlayer")
endif()
# A relative prefix is taken from the folder the install runs in.
get_filename_component(exec "${exec}" ABSOLUTE)
if(exec MATCHES "[\r\n]")
  message(FATAL_ERROR "The install path holds a line break: ${exec}")
endif()
# The Exec key's rules: an argument with a reserved character is quoted, with
# a backslash before quote, backquote, dollar and backslash; then the value's
# own escapes, a doubled backslash and a doubled percent sign.
if(NOT exec MATCHES "^[A-Za-z0-9_./+,:@=-]+$")
  string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" exec "${exec}")
  set(exec "\"${exec}\"")
endif()
string(REPLACE "\\" "\\\\" exec "${exec}")
string(REPLACE "%" "%%" exec "${exec}")
set(TOLMAREN_EXEC "${exec}")
configure_file("${TOLMAREN_DESKTOP_TEMPLATE}" "${TOLMAREN_DESKTOP_ENTRY}" @ONLY)
