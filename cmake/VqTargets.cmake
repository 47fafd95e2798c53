# vq_library(NAME [GBK] [SOURCES ...] [LIBS ...] [PRIVATE_LIBS ...])
#   One static library per code folder. Without SOURCES it takes every .cpp below the calling folder.
#   PRIVATE_LIBS are linked but not handed on to the users' compiles: the platform folders take Qt
#   that way, so no code above them can include a Qt header.
#   GBK compiles the system's own text literals to GBK bytes, as every subsystem folder does;
#   platform folders leave it out and keep UTF-8.
function(vq_library name)
  cmake_parse_arguments(A "GBK" "" "SOURCES;LIBS;PRIVATE_LIBS" ${ARGN})
  if(NOT A_SOURCES)
    file(GLOB_RECURSE A_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  if(NOT A_SOURCES)
    # Headers only so far: the folder still has a target to link against.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${A_LIBS})
    return()
  endif()
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${A_LIBS})
  if(A_PRIVATE_LIBS)
    target_link_libraries(${name} PRIVATE ${A_PRIVATE_LIBS})
  endif()
  if(A_GBK)
    vq_use_gbk(${name})
  endif()
endfunction()

# GB18030 encodes every GBK character with the same bytes; unlike GBK it can also encode the
# micro sign that C++20 <chrono> (and so boost.asio) has in a literal.
function(vq_use_gbk target)
  target_compile_options(${target} PRIVATE -finput-charset=UTF-8 -fexec-charset=GB18030)
endfunction()

# vq_threaded_test(NAME LABEL)
#   A test program whose tests run threads, its own or those of the code under test (every
#   integration program, and the unit programs marked THREADS): its tests carry the label `threads`
#   beside their own, and the target `threaded_tests` builds it. That is the race detector's run
#   in CI (scripts/test --tsan --threaded); a program of one thread has nothing for it to find.
function(vq_threaded_test name label)
  set(labels ${CMAKE_CURRENT_BINARY_DIR}/${name}_threads.cmake)
  # Read by CTest after the program's discovered tests (the list of their names).
  file(WRITE ${labels} "if(${name}_TESTS)\n  set_tests_properties(\${${name}_TESTS} PROPERTIES LABELS \"${label};threads\")\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${labels})
  set_property(GLOBAL APPEND PROPERTY VQ_THREADED_TESTS ${name})
endfunction()

# vq_test(NAME LABEL unit|integration|ui [GBK] [GUI] [THREADS] SOURCES ... [LIBS ...])
#   A GoogleTest program registered test by test with CTest. GUI tests get a main that builds a
#   QApplication on the offscreen platform; the others a QCoreApplication-free plain main.
#   THREADS: a unit program whose tests run threads (vq_threaded_test).
function(vq_test name)
  cmake_parse_arguments(A "GBK;GUI;CORE;THREADS" "LABEL;TIMEOUT" "SOURCES;LIBS" ${ARGN})
  if(NOT A_LABEL)
    set(A_LABEL unit)
  endif()
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 120)
  endif()
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_LIBS} vq_test_support GTest::gtest GTest::gmock)
  if(A_GUI)
    target_link_libraries(${name} PRIVATE vq_test_main_gui)
  elseif(A_CORE)
    target_link_libraries(${name} PRIVATE vq_test_main_core)
  else()
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  if(A_GBK)
    vq_use_gbk(${name})
  endif()
  target_compile_definitions(${name} PRIVATE VQ_SOURCE_DIR="${PROJECT_SOURCE_DIR}" VQ_BINARY_DIR="${PROJECT_BINARY_DIR}")
  include(GoogleTest)
  # Listing runs every test program once when ctest starts; a sanitizer build that links the web
  # engine can take several seconds to start on a loaded machine, and a timed-out listing aborts
  # the whole run.
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 120
    PROPERTIES LABELS ${A_LABEL} TIMEOUT ${A_TIMEOUT}
               ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ASAN_OPTIONS=detect_leaks=1;UBSAN_OPTIONS=print_stacktrace=1")
  if(A_THREADS OR A_LABEL STREQUAL "integration")
    vq_threaded_test(${name} ${A_LABEL})
  endif()
endfunction()
