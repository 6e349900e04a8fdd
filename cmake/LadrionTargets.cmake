# ladrion_add_test(<name> SOURCES ... [LIBS ...] [LABELS ...] [ENVIRONMENT ...] [FIXTURES ...] [RESOURCE_LOCK ...]
#                  [DATA folder])
# One GoogleTest program; each test case becomes a CTest test. Qt runs headless. The test files it reads are
# in DATA (default: data/ beside its CMakeLists.txt), named by LADRION_TEST_DATA.
# Library tests carry the label "lib": the sanitizer build runs those, and builds only them (target lib_tests)
# with what they start.
add_custom_target(lib_tests)
function(ladrion_add_test name)
  cmake_parse_arguments(T "" "DATA" "SOURCES;LIBS;LABELS;ENVIRONMENT;FIXTURES;RESOURCE_LOCK" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${LADRION_BIN_DIR})
  add_dependencies(${name} config_folder)
  if(NOT T_DATA)
    set(T_DATA ${CMAKE_CURRENT_SOURCE_DIR}/data)
  endif()
  # The environment goes in through a launcher: gtest_discover_tests flattens PROPERTIES into one list,
  # so a list-valued ENVIRONMENT there would swallow the properties after it (LABELS among them).
  set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR
    "${CMAKE_COMMAND};-E;env;QT_QPA_PLATFORM=offscreen;LADRION_TEST_DATA=${T_DATA};${T_ENVIRONMENT}")
  if("lib" IN_LIST T_LABELS)
    add_dependencies(lib_tests ${name})
  endif()
  set(props)
  if(T_LABELS)
    list(APPEND props LABELS "${T_LABELS}")
  endif()
  if(T_FIXTURES)
    list(APPEND props FIXTURES_REQUIRED "${T_FIXTURES}")
  endif()
  if(T_RESOURCE_LOCK)
    list(APPEND props RESOURCE_LOCK "${T_RESOURCE_LOCK}")
  endif()
  gtest_discover_tests(${name}
    TEST_PREFIX "${name}."
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ${props})
endfunction()

# ladrion_add_bench(<name> SOURCES ... [LIBS ...])
function(ladrion_add_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark benchmark::benchmark_main)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()
