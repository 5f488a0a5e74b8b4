# Small helpers shared by the build files of both programs (build logic only).

# Adds every direct subfolder of the current source folder that holds a CMakeLists.txt,
# in name order. Folders listed in FIRST come first, in the order given.
function(add_subdirs_with_cmakelists)
  cmake_parse_arguments(ARG "" "" "FIRST" ${ARGN})
  set(done "")
  foreach(d IN LISTS ARG_FIRST)
    if(EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${d}/CMakeLists.txt")
      add_subdirectory(${d})
      list(APPEND done ${d})
    endif()
  endforeach()
  file(GLOB children RELATIVE "${CMAKE_CURRENT_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}/*")
  list(SORT children)
  foreach(d IN LISTS children)
    if(IS_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}/${d}"
       AND EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${d}/CMakeLists.txt")
      list(FIND done ${d} idx)
      if(idx EQUAL -1)
        add_subdirectory(${d})
      endif()
    endif()
  endforeach()
endfunction()

# project_add_gtest(NAME name SOURCES ... LIBS ... [ENV VAR=VALUE ...] [XVFB] [PRIVATE_PIDS]
#                   [LABELS ...] [RESOURCE_LOCK name])
# Builds one GoogleTest executable and registers each of its test cases with ctest.
# Widget tests run on Qt's offscreen platform unless XVFB is given (then each test case
# runs on an X display of its own, cmake/with-own-display). GL tests get EGL's surfaceless
# platform. PRIVATE_PIDS runs each test case in a process-id namespace of its own
# (cmake/with-private-pids): for tests that start the built program, whose single-copy rule
# must meet neither a copy running elsewhere on the machine nor one of a test beside it.
function(project_add_gtest)
  cmake_parse_arguments(ARG "XVFB;PRIVATE_PIDS" "NAME;TIMEOUT;RESOURCE_LOCK" "SOURCES;LIBS;ENV;LABELS"
                        ${ARGN})
  if(NOT BUILD_TESTING)
    # Fuzz builds turn the tests off and do not look GoogleTest up: keep the target (so that
    # test folders can still set its properties) but never build or register it.
    add_executable(${ARG_NAME} EXCLUDE_FROM_ALL ${ARG_SOURCES})
    target_link_libraries(${ARG_NAME} PRIVATE ${ARG_LIBS})
    return()
  endif()
  add_executable(${ARG_NAME} ${ARG_SOURCES})
  # Libraries stay loaded until the program ends, so that the leak check can name the library
  # of every frame (cmake/keep_loaded_libraries.cpp); the program's own dlclose must be the one
  # the libraries reach.
  if(NOT TARGET project_keep_loaded_libraries)
    add_library(project_keep_loaded_libraries OBJECT "${PROJECT_SOURCE_DIR}/cmake/keep_loaded_libraries.cpp")
  endif()
  target_link_libraries(${ARG_NAME} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main project_keep_loaded_libraries
                        ${CMAKE_DL_LIBS})
  target_link_options(${ARG_NAME} PRIVATE "LINKER:--export-dynamic-symbol=dlclose")
  # intercept_tls_get_addr=0: the sanitizer runtime's record of the blocks of the dynamically
  # loaded libraries' thread-local storage can take a wrong range for the main thread (seen
  # with the GL driver's libraries, depending only on where things lie in memory: the same test
  # passed or failed with one more command-line argument), and its leak check then crashes
  # reading it ("Tracer caught signal 11"). Without the record those blocks are heap blocks
  # reached from each thread's own table, so what they point to still counts as reachable.
  set(env
    "EGL_PLATFORM=surfaceless"
    "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/cmake/lsan.supp:print_suppressions=0"
    "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:intercept_tls_get_addr=0"
    "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
    "TEST_SOURCE_DIR=${CMAKE_CURRENT_SOURCE_DIR}"
    "TEST_BINARY_DIR=${CMAKE_CURRENT_BINARY_DIR}"
    "LC_ALL=C.UTF-8")
  if(ARG_XVFB)
    list(APPEND env "QT_QPA_PLATFORM=xcb")
    list(APPEND ARG_LABELS xvfb)
  else()
    list(APPEND env "QT_QPA_PLATFORM=offscreen")
  endif()
  list(APPEND env ${ARG_ENV})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 600)
  endif()
  # Each test case is its own ctest test (listed when ctest runs), so skips show one by one.
  # The environment (and the display and namespace launchers) reach both the listing and the
  # runs through the launcher.
  set(launcher)
  if(ARG_XVFB)
    list(APPEND launcher "${PROJECT_SOURCE_DIR}/cmake/with-own-display")
  endif()
  if(ARG_PRIVATE_PIDS)
    list(APPEND launcher "${PROJECT_SOURCE_DIR}/cmake/with-private-pids")
  endif()
  set_target_properties(${ARG_NAME} PROPERTIES CROSSCOMPILING_EMULATOR "${launcher};/usr/bin/env;${env}")
  # Tests that share something outside themselves take a lock of that name, so that ctest
  # runs them one at a time.
  set(properties)
  if(ARG_RESOURCE_LOCK)
    set(properties RESOURCE_LOCK ${ARG_RESOURCE_LOCK})
  endif()
  # A test that starts the program keeps about three processors busy (the test, the program
  # with its GL threads, the X servers): ctest counts it so, so that "-j N" does not run more
  # of them side by side than the machine has processors for.
  if(ARG_PRIVATE_PIDS)
    list(APPEND properties PROCESSORS 3)
  endif()
  gtest_discover_tests(${ARG_NAME}
    TEST_PREFIX "${ARG_NAME}/"
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 120
    PROPERTIES ${properties} TIMEOUT ${ARG_TIMEOUT} LABELS "${ARG_LABELS}")
endfunction()

# project_add_fuzzer(NAME name SOURCES ... LIBS ...): a libFuzzer target (BUILD_FUZZERS only).
function(project_add_fuzzer)
  cmake_parse_arguments(ARG "" "NAME" "SOURCES;LIBS" ${ARGN})
  if(NOT BUILD_FUZZERS)
    return()
  endif()
  add_executable(${ARG_NAME} ${ARG_SOURCES})
  target_link_libraries(${ARG_NAME} PRIVATE ${ARG_LIBS})
  target_link_options(${ARG_NAME} PRIVATE -fsanitize=fuzzer)
endfunction()

# project_add_benchmark(NAME name SOURCES ... LIBS ...): a Google Benchmark program (not a test).
function(project_add_benchmark)
  cmake_parse_arguments(ARG "" "NAME" "SOURCES;LIBS" ${ARGN})
  if(NOT BUILD_BENCHMARKS)
    return()
  endif()
  add_executable(${ARG_NAME} ${ARG_SOURCES})
  target_link_libraries(${ARG_NAME} PRIVATE ${ARG_LIBS} benchmark::benchmark)
endfunction()

# project_program_output(target): puts a program where scripts/run picks it up
# (<build>/<program>/bin/<program>).
function(project_program_output target)
  set_target_properties(${target} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/${target}/bin")
endfunction()

# project_compile_alone(sources...): sources that include Xlib are left out of the batches of
# a unity build (-DCMAKE_UNITY_BUILD=ON) and compiled alone: Xlib's macros (None, Bool,
# KeyPress, Status, ...) would change the sources merged after them.
function(project_compile_alone)
  set_source_files_properties(${ARGN} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()
