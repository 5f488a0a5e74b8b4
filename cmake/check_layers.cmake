# The layer rule of a program (kelvbook, pelagor): each top folder of the program uses
# (includes from, links against) only itself and the folders its cmake/layers.cmake lists for
# it. That file sets, for the program <p> (upper case <P>):
#   <P>_LAYERS                 the layer folders
#   <P>_LAYER_USES_<layer>     what each layer may use
#   <P>_LAYER_HEADER_PREFIX    what every include path starts with before the layer
#                              ("kelvbook/" for "kelvbook/settings/ui_texts.h", "" for pelagor)
#
# Two checks read it:
# - the link check, at configure time: layers_check_links(<p>) at the end of the program's
#   CMakeLists.txt, once every target of the layers exists, stops on a library or program
#   that links a library of a layer above its own, or on a cycle of libraries;
# - the include check, run as a test:
#     cmake -DLAYERS_PROGRAM=<p> -DLAYERS_SOURCE_ROOT=<program folder>
#           [-DLAYERS_RULES=<layers.cmake>] -P cmake/check_layers.cmake
#   every #include "..." of the layers' code names an existing header by its full path, in the
#   includer's own layer or one the includer may use. LAYERS_RULES defaults to the program
#   folder's cmake/layers.cmake.

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  cmake_minimum_required(VERSION 3.25)
endif()

# The layer of a path below the program's folder ("engine/scene/scene.h" -> engine), or "" for
# tests, benchmarks, fuzz targets, shipped data and anything outside the layers.
function(layers_layer_of program relative out)
  string(TOUPPER "${program}" P)
  string(REGEX MATCH "^[^/]+" top "${relative}")
  if(top IN_LIST ${P}_LAYERS)
    set(${out} "${top}" PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

# May code of layer `from` use layer `to`?
function(layers_allow program from to out)
  string(TOUPPER "${program}" P)
  if(from STREQUAL to OR to IN_LIST ${P}_LAYER_USES_${from})
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()

# The program's libraries a target links, directly or through its interface.
function(_layers_target_deps program target out)
  set(deps)
  foreach(prop LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
    get_target_property(libs ${target} ${prop})
    if(libs)
      foreach(lib IN LISTS libs)
        string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" lib "${lib}")
        if(lib MATCHES "^${program}" AND TARGET ${lib})
          list(APPEND deps ${lib})
        endif()
      endforeach()
    endif()
  endforeach()
  list(REMOVE_DUPLICATES deps)
  set(${out} "${deps}" PARENT_SCOPE)
endfunction()

function(_layers_of_target program root target out)
  get_target_property(dir ${target} SOURCE_DIR)
  file(RELATIVE_PATH rel "${root}" "${dir}")
  layers_layer_of(${program} "${rel}/" layer)
  set(${out} "${layer}" PARENT_SCOPE)
endfunction()

# Depth-first walk for cycles; `path` is the chain of targets that led here.
function(_layers_walk program target path)
  if(target IN_LIST path)
    list(APPEND path ${target})
    string(REPLACE ";" " -> " chain "${path}")
    message(FATAL_ERROR "${program} layers: the libraries link in a cycle: ${chain}")
  endif()
  get_property(done GLOBAL PROPERTY _LAYERS_WALKED_${program})
  if(target IN_LIST done)
    return()
  endif()
  list(APPEND path ${target})
  _layers_target_deps(${program} ${target} deps)
  foreach(dep IN LISTS deps)
    _layers_walk(${program} ${dep} "${path}")
  endforeach()
  set_property(GLOBAL APPEND PROPERTY _LAYERS_WALKED_${program} ${target})
endfunction()

# The link check of the program whose folder is the current source folder.
function(layers_check_links program)
  string(TOUPPER "${program}" P)
  set(root "${CMAKE_CURRENT_SOURCE_DIR}")
  set(targets)
  foreach(layer IN LISTS ${P}_LAYERS)
    if(NOT IS_DIRECTORY "${root}/${layer}")
      continue()
    endif()
    # The layer's folder and every folder below it that has a CMakeLists.txt.
    set(todo ${root}/${layer})
    while(todo)
      list(POP_FRONT todo dir)
      get_property(t DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
      list(APPEND targets ${t})
      get_property(sub DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
      list(APPEND todo ${sub})
    endwhile()
  endforeach()
  set(problems)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "UTILITY")
      continue()
    endif()
    _layers_of_target(${program} "${root}" ${target} from)
    _layers_target_deps(${program} ${target} deps)
    foreach(dep IN LISTS deps)
      _layers_of_target(${program} "${root}" ${dep} to)
      if(to STREQUAL "")
        list(APPEND problems "${target} (${from}) links ${dep}, which belongs to no layer")
        continue()
      endif()
      layers_allow(${program} ${from} ${to} ok)
      if(NOT ok)
        list(APPEND problems "${target} (${from}) links ${dep} (${to})")
      endif()
    endforeach()
  endforeach()
  if(problems)
    list(JOIN problems "\n  " text)
    message(FATAL_ERROR "${program} layers: a library links one of a layer above its own:\n  ${text}")
  endif()
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type STREQUAL "UTILITY")
      _layers_walk(${program} ${target} "")
    endif()
  endforeach()
endfunction()

# The include check of the program folder LAYERS_SOURCE_ROOT.
function(layers_check_includes program root)
  string(TOUPPER "${program}" P)
  set(prefix "${${P}_LAYER_HEADER_PREFIX}")
  set(problems)
  set(checked 0)
  foreach(layer IN LISTS ${P}_LAYERS)
    file(GLOB_RECURSE files RELATIVE "${root}" "${root}/${layer}/*.h" "${root}/${layer}/*.cpp")
    foreach(file IN LISTS files)
      file(STRINGS "${root}/${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
      foreach(line IN LISTS lines)
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*$" "\\1" header "${line}")
        math(EXPR checked "${checked} + 1")
        set(relative "")
        string(FIND "${header}" "${prefix}" at)
        if(at EQUAL 0)
          string(LENGTH "${prefix}" prefix_length)
          string(SUBSTRING "${header}" ${prefix_length} -1 relative)
        endif()
        if(relative STREQUAL "" OR NOT EXISTS "${root}/${relative}")
          list(APPEND problems "${file}: \"${header}\" is not a path below ${program}/")
          continue()
        endif()
        layers_layer_of(${program} "${relative}" to)
        if(to STREQUAL "")
          list(APPEND problems "${file}: \"${header}\" belongs to no layer")
          continue()
        endif()
        layers_allow(${program} ${layer} ${to} ok)
        if(NOT ok)
          list(APPEND problems "${file} (${layer}) includes \"${header}\" (${to})")
        endif()
      endforeach()
    endforeach()
  endforeach()
  if(problems)
    list(LENGTH problems count)
    list(JOIN problems "\n  " text)
    message(FATAL_ERROR "${count} include(s) break ${program}'s layers:\n  ${text}")
  endif()
  message(STATUS "${program} layers: ${checked} includes checked")
endfunction()

# The tests of the program's rule, called from the program's CMakeLists.txt: the include check
# of its layers, and each check against a small tree that breaks the rule once
# (tests/layers/forbidden_include, tests/layers/forbidden_link), which must fail.
function(layers_add_tests program)
  set(rules "${CMAKE_CURRENT_SOURCE_DIR}/cmake/layers.cmake")
  set(fixtures "${CMAKE_CURRENT_SOURCE_DIR}/tests/layers")
  add_test(NAME ${program}_layers_includes
           COMMAND ${CMAKE_COMMAND} -DLAYERS_PROGRAM=${program}
                   -DLAYERS_SOURCE_ROOT=${CMAKE_CURRENT_SOURCE_DIR}
                   -P ${_LAYERS_CHECK_FILE})
  add_test(NAME ${program}_layers_forbidden_include
           COMMAND ${CMAKE_COMMAND} -DLAYERS_PROGRAM=${program}
                   -DLAYERS_SOURCE_ROOT=${fixtures}/forbidden_include -DLAYERS_RULES=${rules}
                   -P ${_LAYERS_CHECK_FILE})
  set(scratch "${CMAKE_CURRENT_BINARY_DIR}/layers_forbidden_link")
  add_test(NAME ${program}_layers_forbidden_link
           COMMAND ${CMAKE_COMMAND} --fresh -S ${fixtures}/forbidden_link -B ${scratch}
                   -G ${CMAKE_GENERATOR} -DCMAKE_MAKE_PROGRAM=${CMAKE_MAKE_PROGRAM}
                   -DLAYERS_RULES=${rules} -DCHECK_LAYERS=${_LAYERS_CHECK_FILE})
  set_tests_properties(${program}_layers_forbidden_include ${program}_layers_forbidden_link
                       PROPERTIES WILL_FAIL TRUE)
endfunction()
set(_LAYERS_CHECK_FILE "${CMAKE_CURRENT_LIST_FILE}")

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  if(NOT LAYERS_PROGRAM OR NOT LAYERS_SOURCE_ROOT)
    message(FATAL_ERROR "set LAYERS_PROGRAM and LAYERS_SOURCE_ROOT (the program's folder)")
  endif()
  if(NOT LAYERS_RULES)
    set(LAYERS_RULES "${LAYERS_SOURCE_ROOT}/cmake/layers.cmake")
  endif()
  include("${LAYERS_RULES}")
  layers_check_includes(${LAYERS_PROGRAM} "${LAYERS_SOURCE_ROOT}")
endif()
