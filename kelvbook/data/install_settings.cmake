# Installs the shipped settings files into <prefix>/src without losing what the user's
# settings wrote there. The program rewrites its settings files when it ends, so a file in
# src/ may hold the user's choices. A shipped file is put in place when the folder has no
# file of that name, or when the file there is still the copy an earlier install put there
# (its SHA-256 is recorded in src/.shipped, or listed in shipped_before.txt for versions
# installed before the record was kept); any other file is the user's and stays.
# Expects KELVBOOK_SHIPPED_SETTINGS (the folder of the shipped files).
cmake_policy(SET CMP0057 NEW)  # IN_LIST
set(target "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/src")
file(MAKE_DIRECTORY "${target}")
set(record "${target}/.shipped")
set(previous "")
if(EXISTS "${record}")
  file(STRINGS "${record}" previous)
endif()
if(EXISTS "${KELVBOOK_SHIPPED_SETTINGS}/../shipped_before.txt")
  file(STRINGS "${KELVBOOK_SHIPPED_SETTINGS}/../shipped_before.txt" earlier REGEX "^[0-9a-f]")
  list(APPEND previous ${earlier})
endif()

set(lines "")
file(GLOB shipped RELATIVE "${KELVBOOK_SHIPPED_SETTINGS}" "${KELVBOOK_SHIPPED_SETTINGS}/*")
list(SORT shipped)
foreach(name IN LISTS shipped)
  set(source "${KELVBOOK_SHIPPED_SETTINGS}/${name}")
  set(dest "${target}/${name}")
  file(SHA256 "${source}" new_sum)
  set(install_it FALSE)
  if(NOT EXISTS "${dest}")
    set(install_it TRUE)
  else()
    file(SHA256 "${dest}" old_sum)
    if(old_sum STREQUAL new_sum)
      message(STATUS "Up-to-date: ${dest}")
    elseif("${old_sum}  ${name}" IN_LIST previous)
      set(install_it TRUE)
    else()
      message(STATUS "Kept (written by the user's settings): ${dest}")
      # the file stays the user's: it is no longer recorded as shipped
      set(new_sum "")
    endif()
  endif()
  if(install_it)
    message(STATUS "Installing: ${dest}")
    file(COPY_FILE "${source}" "${dest}" RESULT copy_error)
    if(copy_error)
      message(FATAL_ERROR "Cannot install ${dest}: ${copy_error}")
    endif()
  endif()
  if(new_sum)
    string(APPEND lines "${new_sum}  ${name}\n")
  endif()
endforeach()
file(WRITE "${record}" "${lines}")
