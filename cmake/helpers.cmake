# Small helpers shared by the build files of both programs (build logic only).

# Adds every direct subfolder of the current source folder that holds a CMakeLists.txt,
# in name order. Folders listed in FIRST come first, in the order given. A folder "tests" is
# left out of a build without tests and benchmarks (the benchmarks use some of the tests'
# fixtures): its helpers link GoogleTest, which such a build does not look up.
function(add_subdirs_with_cmakelists)
  cmake_parse_arguments(ARG "" "" "FIRST" ${ARGN})
  set(done "")
  if(NOT BUILD_TESTING AND NOT BUILD_BENCHMARKS)
    list(APPEND done tests)
  endif()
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

# Whether the compile of a target linking LIBS sees Qt Widgets (through the libraries' usage
# requirements: link-only dependencies do not count).
function(project_libs_use_widgets out)
  set(queue ${ARGN})
  set(seen)
  set(found OFF)
  while(queue)
    list(POP_FRONT queue lib)
    if(lib STREQUAL "Qt6::Widgets")
      set(found ON)
      break()
    endif()
    if(lib IN_LIST seen OR lib MATCHES "^\\$<LINK_ONLY:" OR NOT TARGET "${lib}")
      continue()
    endif()
    list(APPEND seen ${lib})
    get_target_property(next ${lib} INTERFACE_LINK_LIBRARIES)
    if(next)
      list(APPEND queue ${next})
    endif()
  endwhile()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# project_test_pch(target SOURCES... LIBS...): the test program reuses one of two precompiled
# headers, GoogleTest with the standard headers the tests use most, and the same with Qt
# Widgets for the programs that see Qt Widgets and include Qt's headers; parsing them was most of each test file's compile time.
# Each is made once by a target of its own with the test programs' flags (-fPIC, which Qt asks
# for, on every test program: GCC uses a precompiled header only under the flags it was made
# with, and -Winvalid-pch says so when it cannot). -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON
# builds without them.
set(PROJECT_TEST_PCH_HEADERS
  <gtest/gtest.h> <algorithm> <chrono> <cmath> <cstdint> <cstdlib> <cstring> <filesystem>
  <fstream> <functional> <map> <memory> <string> <vector>)
set(PROJECT_WIDGET_TEST_PCH_HEADERS
  <QApplication> <QCheckBox> <QImage> <QLabel> <QLineEdit> <QPushButton> <QTimer> <QWidget>)
function(project_test_pch target)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  # Qt's headers define words such as "slots" and "emit" as macros: only a program whose own
  # sources include Qt's headers is given them.
  set(widgets OFF)
  foreach(source IN LISTS ARG_SOURCES)
    get_filename_component(path "${source}" ABSOLUTE)
    if(EXISTS "${path}")
      file(STRINGS "${path}" qt_includes REGEX "^#include <Q")
      if(qt_includes)
        project_libs_use_widgets(widgets ${ARG_LIBS})
        break()
      endif()
    endif()
  endforeach()
  if(widgets)
    set(donor project_widget_test_pch)
  else()
    set(donor project_test_pch)
  endif()
  if(NOT TARGET ${donor})
    add_library(${donor} OBJECT "${PROJECT_SOURCE_DIR}/cmake/test_pch.cpp")
    target_link_libraries(${donor} PRIVATE GTest::gtest)
    target_compile_options(${donor} PRIVATE -fPIC -Winvalid-pch)
    target_precompile_headers(${donor} PRIVATE ${PROJECT_TEST_PCH_HEADERS})
    if(widgets)
      target_link_libraries(${donor} PRIVATE Qt6::Widgets)
      target_precompile_headers(${donor} PRIVATE ${PROJECT_WIDGET_TEST_PCH_HEADERS})
    endif()
  endif()
  target_compile_options(${target} PRIVATE -fPIC -Winvalid-pch)
  target_precompile_headers(${target} REUSE_FROM ${donor})
endfunction()

# project_add_gtest(NAME name SOURCES ... LIBS ... [ENV VAR=VALUE ...] [XVFB] [PRIVATE_PIDS]
#                   [PROCESS_PER_CASE] [LABELS ...] [RESOURCE_LOCK name] [TIMEOUT seconds] [COST seconds])
# Builds one GoogleTest executable and registers it with ctest. A program of plain unit tests is
# one ctest test that runs all its cases in one process and writes their results to
# <build>/test-results/<name>.xml (scripts/test reads them, so that each case is still counted
# and a failing or skipped one named; GTEST_FILTER=<pattern> runs some of them). XVFB and
# PRIVATE_PIDS programs register each case as a ctest test of its own (listed when ctest runs),
# since each case needs a display or a namespace of its own (PROCESS_PER_CASE does the same for
# a program whose cases each need a fresh process): with XVFB a case runs on an X
# display of its own (cmake/with-own-display), with PRIVATE_PIDS in a process-id namespace of
# its own (cmake/with-private-pids): for tests that start the built program, whose single-copy
# rule must meet neither a copy running elsewhere on the machine nor one of a test beside it.
# Other widget tests run on Qt's offscreen platform; GL tests get EGL's surfaceless platform.
# TIMEOUT bounds a case run alone (600 s unless given) or a whole program (1800 s unless given);
# COST, the seconds a whole program (or each of its cases run alone) takes, lets ctest start the
# long ones first.
function(project_add_gtest)
  cmake_parse_arguments(ARG "XVFB;PRIVATE_PIDS;PROCESS_PER_CASE" "NAME;TIMEOUT;RESOURCE_LOCK;COST"
                        "SOURCES;LIBS;ENV;LABELS" ${ARGN})
  if(NOT BUILD_TESTING)
    # A build of the benchmarks without the tests: keep the target (so that test folders can
    # still set its properties) but never build or register it.
    add_executable(${ARG_NAME} EXCLUDE_FROM_ALL ${ARG_SOURCES})
    target_link_libraries(${ARG_NAME} PRIVATE ${ARG_LIBS})
    return()
  endif()
  add_executable(${ARG_NAME} ${ARG_SOURCES})
  project_test_pch(${ARG_NAME} SOURCES ${ARG_SOURCES} LIBS ${ARG_LIBS})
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
  # Tests that share something outside themselves take a lock of that name, so that ctest
  # runs them one at a time.
  set(properties)
  if(ARG_RESOURCE_LOCK)
    set(properties RESOURCE_LOCK ${ARG_RESOURCE_LOCK})
  endif()
  if(ARG_COST)
    list(APPEND properties COST ${ARG_COST})
  endif()

  if(NOT ARG_XVFB AND NOT ARG_PRIVATE_PIDS AND NOT ARG_PROCESS_PER_CASE)
    if(NOT ARG_TIMEOUT)
      set(ARG_TIMEOUT 1800)
    endif()
    add_test(NAME ${ARG_NAME}
             COMMAND /usr/bin/env ${env} $<TARGET_FILE:${ARG_NAME}>
                     "--gtest_output=xml:${PROJECT_BINARY_DIR}/test-results/${ARG_NAME}.xml")
    set_tests_properties(${ARG_NAME} PROPERTIES ${properties} TIMEOUT ${ARG_TIMEOUT}
                         LABELS "${ARG_LABELS};gtest_program")
    # scripts/test expects a results file of each program listed here.
    set_property(GLOBAL APPEND PROPERTY PROJECT_GTEST_PROGRAMS ${ARG_NAME})
    return()
  endif()

  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 600)
  endif()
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
