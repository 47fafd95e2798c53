# vq_broker_test(NAME [GBK] SOURCES ... LIBS ...)
#   A test program against the real broker, registered with CTest as ONE test: its tests share the
#   one broker the program starts (starting a broker takes a second or two).
function(vq_broker_test name)
  cmake_parse_arguments(A "GBK" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 180)
  endif()
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_LIBS} vq_test_broker vq_test_support vq_test_main_core
                        GTest::gtest GTest::gmock)
  if(A_GBK)
    vq_use_gbk(${name})
  endif()
  add_dependencies(${name} vq_notice_publisher)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES LABELS "integration;threads" TIMEOUT ${A_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ASAN_OPTIONS=detect_leaks=1;UBSAN_OPTIONS=print_stacktrace=1")
  set_property(GLOBAL APPEND PROPERTY VQ_THREADED_TESTS ${name})
endfunction()
