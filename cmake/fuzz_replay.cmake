# project_add_fuzz_target(NAME name SOURCES ... LIBS ... [SEEDS path ...] [SEED_MAKER target])
# One fuzz target: the libFuzzer program (BUILD_FUZZERS, project_add_fuzzer), and in test
# builds the same entry point behind a plain main (cmake/fuzz_replay_main.cpp), built with
# the project's compiler and run as the ctest test <name>_seeds. That test feeds it every
# file of SEEDS (files or folders, relative to the current source folder: the seeds and the
# crash inputs kept as reproducers) and, with SEED_MAKER, every file that seed-writing
# program writes (in the test <name>_make_seeds, which runs first). Each file of ALONE is also
# fed to a fresh process of its own, as its first and only input (the test <name>_alone).
function(project_add_fuzz_target)
  cmake_parse_arguments(ARG "" "NAME;SEED_MAKER" "SOURCES;LIBS;SEEDS;ALONE" ${ARGN})
  project_add_fuzzer(NAME ${ARG_NAME} SOURCES ${ARG_SOURCES} LIBS ${ARG_LIBS})
  if(NOT BUILD_TESTING)
    return()
  endif()
  set(replay ${ARG_NAME}_replay)
  add_executable(${replay} "${PROJECT_SOURCE_DIR}/cmake/fuzz_replay_main.cpp" ${ARG_SOURCES})
  if(NOT TARGET project_keep_loaded_libraries)
    add_library(project_keep_loaded_libraries OBJECT "${PROJECT_SOURCE_DIR}/cmake/keep_loaded_libraries.cpp")
  endif()
  target_link_libraries(${replay} PRIVATE ${ARG_LIBS} project_keep_loaded_libraries ${CMAKE_DL_LIBS})
  target_link_options(${replay} PRIVATE "LINKER:--export-dynamic-symbol=dlclose")
  # The entry point's file keeps its own names apart from the driver's.
  set_target_properties(${replay} PROPERTIES UNITY_BUILD OFF)

  # The environment of the GoogleTest programs (project_add_gtest), sanitizer options first.
  set(env
    "EGL_PLATFORM=surfaceless"
    "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/cmake/lsan.supp:print_suppressions=0"
    "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:intercept_tls_get_addr=0"
    "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
    "QT_QPA_PLATFORM=offscreen"
    "LC_ALL=C.UTF-8")
  set(inputs)
  foreach(seed IN LISTS ARG_SEEDS)
    list(APPEND inputs "${CMAKE_CURRENT_SOURCE_DIR}/${seed}")
  endforeach()
  set(properties TIMEOUT 120 LABELS fuzz_seeds)
  if(ARG_SEED_MAKER)
    set(made "${CMAKE_CURRENT_BINARY_DIR}/${ARG_NAME}_made_seeds")
    file(MAKE_DIRECTORY "${made}")
    add_test(NAME ${ARG_NAME}_make_seeds
      COMMAND /usr/bin/env ${env} $<TARGET_FILE:${ARG_SEED_MAKER}> "${made}")
    set_tests_properties(${ARG_NAME}_make_seeds PROPERTIES
      FIXTURES_SETUP ${ARG_NAME}_made_seeds TIMEOUT 120 LABELS fuzz_seeds)
    list(APPEND inputs "${made}")
    list(APPEND properties FIXTURES_REQUIRED ${ARG_NAME}_made_seeds)
  endif()
  add_test(NAME ${ARG_NAME}_seeds COMMAND /usr/bin/env ${env} $<TARGET_FILE:${replay}> ${inputs})
  set_tests_properties(${ARG_NAME}_seeds PROPERTIES ${properties})
  if(ARG_ALONE)
    set(runs)
    list(JOIN env " " env_line)
    foreach(input IN LISTS ARG_ALONE)
      list(APPEND runs "/usr/bin/env ${env_line} $<TARGET_FILE:${replay}> '${CMAKE_CURRENT_SOURCE_DIR}/${input}'")
    endforeach()
    list(JOIN runs " && " joined)
    add_test(NAME ${ARG_NAME}_alone COMMAND sh -c "${joined}")
    set_tests_properties(${ARG_NAME}_alone PROPERTIES TIMEOUT 120 LABELS fuzz_seeds)
  endif()
endfunction()
