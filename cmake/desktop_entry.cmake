# project_install_desktop_entry(<program> <template> <component>)
# Installs the program's icon (<program>.png beside the template) and its desktop entry, made
# from the template at install time (cmake/write_desktop_entry.cmake), into the program folder
# with the other files of `component`.
function(project_install_desktop_entry program template component)
  get_filename_component(dir "${template}" DIRECTORY)
  install(FILES "${dir}/${program}.png" DESTINATION . COMPONENT ${component})
  install(CODE "set(DESKTOP_TEMPLATE \"${template}\")
set(DESKTOP_PROGRAM \"${program}\")
include(\"${CMAKE_CURRENT_FUNCTION_LIST_DIR}/write_desktop_entry.cmake\")" COMPONENT ${component})
endfunction()
