# kv_library(name SOURCES ... DEPS ...): one static library per folder, warnings on,
# the repository root on the include path.
function(kv_library name)
  cmake_parse_arguments(KV "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${KV_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${KV_WARNINGS})
  target_link_libraries(${name} PUBLIC ${KV_DEPS} PRIVATE ${KV_PRIVATE_DEPS})
endfunction()

# kv_test(name SOURCES ... DEPS ... [LABELS ...] [PREFIX p] [SERIAL]): one GoogleTest binary, registered with ctest;
# SERIAL runs its tests alone (timing over real sockets that a loaded machine would starve).
function(kv_test name)
  cmake_parse_arguments(KV "SERIAL" "TIMEOUT;PREFIX" "SOURCES;DEPS;LABELS" ${ARGN})
  add_executable(${name} ${KV_SOURCES})
  target_compile_options(${name} PRIVATE ${KV_WARNINGS})
  target_link_libraries(${name} PRIVATE ${KV_DEPS} kv_test_support GTest::gtest GTest::gmock GTest::gtest_main)
  if(NOT KV_TIMEOUT)
    set(KV_TIMEOUT 300)
  endif()
  # Every test runs with fatal contract checks, whatever the build type.
  # An empty LABELS value would vanish from the list and shift the next property into its place.
  set(props TIMEOUT ${KV_TIMEOUT} ENVIRONMENT "KORVANE_FATAL_CHECKS=1")
  if(KV_LABELS)
    list(APPEND props LABELS "${KV_LABELS}")
  endif()
  if(KV_SERIAL)
    list(APPEND props RUN_SERIAL TRUE)
  endif()
  # PREFIX tells apart the same cases built into two programs (say, over two transports).
  if(KV_PREFIX)
    gtest_discover_tests(${name} TEST_PREFIX "${KV_PREFIX}" DISCOVERY_TIMEOUT 60 PROPERTIES ${props})
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${props})
  endif()
endfunction()
