# kv_library(name SOURCES ... DEPS ...): one static library per folder, warnings on,
# the repository root on the include path.
function(kv_library name)
  cmake_parse_arguments(KV "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${KV_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${KV_WARNINGS})
  target_link_libraries(${name} PUBLIC ${KV_DEPS} PRIVATE ${KV_PRIVATE_DEPS})
endfunction()

# kv_test(name SOURCES ... DEPS ... [LABELS ...]): one GoogleTest binary, registered with ctest.
function(kv_test name)
  cmake_parse_arguments(KV "" "TIMEOUT" "SOURCES;DEPS;LABELS" ${ARGN})
  add_executable(${name} ${KV_SOURCES})
  target_compile_options(${name} PRIVATE ${KV_WARNINGS})
  target_link_libraries(${name} PRIVATE ${KV_DEPS} kv_test_support GTest::gtest GTest::gmock GTest::gtest_main)
  if(NOT KV_TIMEOUT)
    set(KV_TIMEOUT 300)
  endif()
  # Every test runs with fatal contract checks, whatever the build type.
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT ${KV_TIMEOUT} LABELS "${KV_LABELS}" ENVIRONMENT "KORVANE_FATAL_CHECKS=1")
endfunction()
