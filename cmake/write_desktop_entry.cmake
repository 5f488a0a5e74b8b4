# Writes a program's desktop entry into the program folder being installed, naming the program
# and its icon where they are installed, for users who copy it into their menu
# (~/.local/share/applications). Run at install time (cmake/desktop_entry.cmake) with
#   DESKTOP_TEMPLATE  the entry with @EXEC@, @FOLDER@ and @ICON@ in place of the paths
#   DESKTOP_PROGRAM   the program's file name; the entry is <name>.desktop, the icon <name>.png
get_filename_component(folder "${CMAKE_INSTALL_PREFIX}" ABSOLUTE)
# Values are strings of the desktop entry format, where a backslash is written doubled. The
# program's path is one quoted argument of Exec: ", `, $ and \ take a backslash first, and a %
# is doubled.
set(arg "${folder}/${DESKTOP_PROGRAM}")
string(REPLACE "\\" "\\\\" arg "${arg}")
foreach(c "\"" "`" "$")
  string(REPLACE "${c}" "\\${c}" arg "${arg}")
endforeach()
string(REPLACE "%" "%%" arg "${arg}")
set(EXEC "\"${arg}\"")
set(FOLDER "${folder}")
set(ICON "${folder}/${DESKTOP_PROGRAM}.png")
foreach(value EXEC FOLDER ICON)
  string(REPLACE "\\" "\\\\" ${value} "${${value}}")
endforeach()
set(target "$ENV{DESTDIR}${folder}/${DESKTOP_PROGRAM}.desktop")
message(STATUS "Installing: ${target}")
configure_file("${DESKTOP_TEMPLATE}" "${target}" @ONLY)
