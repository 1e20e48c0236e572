# One test program per library: every tests/*.cpp beside it, run through ctest.
function(zelk_add_test_suite name)
  cmake_parse_arguments(ARG "" "PRECOMPILED_HEADERS_FROM;COST;OPTIMIZATION" "LIBRARIES;PROPERTIES;PRECOMPILED_HEADERS" ${ARGN})
  if(NOT ZELK_BUILD_TESTS)
    return()
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp")
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_include_directories(${name} PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}/tests")
  # The test files are compiled forty-eight to a unit, grouped as the libraries' sources are:
  # each one alone spends most of its time reading the same headers and instantiating the
  # same templates, and a test unit's time goes mostly there (two units of twenty-four took
  # a fifth more compiler time than the one unit of both). Each file keeps its helpers in a namespace named after it so that files
  # sharing a unit do not clash. Shared fixtures, the program's own main and files run
  # through moc stay on their own.
  set(grouped "")
  foreach(source IN LISTS sources)
    file(READ "${source}" text)
    if(source MATCHES "/tests/support/" OR source MATCHES "/test_main\\.cpp$" OR text MATCHES "Q_OBJECT")
      set_source_files_properties("${source}" PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    else()
      list(APPEND grouped "${source}")
    endif()
  endforeach()
  zelk_group_in_units(${name} 48 ${grouped})
  # The tests' own code gains little from full optimisation, which takes long to compile;
  # the libraries under test keep theirs. Not -O0: the linker may keep a test unit's copy of
  # an inline library function, and unoptimised copies made the engine tests five times as slow.
  # OPTIMIZATION -Og suits a program whose tests mostly wait on other programs and windows: it
  # compiles in two thirds of the time of -O1 and its copies are still optimised.
  if(NOT ARG_OPTIMIZATION)
    set(ARG_OPTIMIZATION -O1)
  endif()
  target_compile_options(${name} PRIVATE $<$<CONFIG:RelWithDebInfo>:${ARG_OPTIMIZATION}>)
  target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES} GTest::gtest GTest::gmock)
  # The test library's headers and those given, precompiled once for the program's units, or
  # those of another test program built with the same flags.
  if(ARG_PRECOMPILED_HEADERS_FROM)
    zelk_precompile_headers(${name} REUSE_FROM ${ARG_PRECOMPILED_HEADERS_FROM})
  else()
    zelk_precompile_headers(${name} HEADERS ${ZELK_PCH_TEST_HEADERS} ${ARG_PRECOMPILED_HEADERS})
  endif()
  zelk_link_fast(${name})
  if(NOT ARG_LIBRARIES MATCHES "gtest_main")
    file(GLOB own_main "${CMAKE_CURRENT_SOURCE_DIR}/tests/test_main.cpp")
    if(NOT own_main)
      target_link_libraries(${name} PRIVATE GTest::gtest_main)
    endif()
  endif()
  # Each ctest entry runs one shard of the program's tests in one process: starting the
  # program once per test cost far more than the tests themselves.
  # COST orders a first run, which has no times of earlier runs: ctest starts the entries
  # of higher cost first, so that the longest shards do not start last and hold up the end.
  if(NOT ARG_COST)
    set(ARG_COST 0)
  endif()
  set(last_shard 7)
  foreach(shard RANGE ${last_shard})
    add_test(NAME ${name}.shard${shard} COMMAND ${name} --gtest_brief=1)
    math(EXPR shard_count "${last_shard} + 1")
    set_tests_properties(${name}.shard${shard} PROPERTIES TIMEOUT 900 COST ${ARG_COST}
      ENVIRONMENT "GTEST_TOTAL_SHARDS=${shard_count};GTEST_SHARD_INDEX=${shard};QT_QPA_PLATFORM=offscreen;${ARG_PROPERTIES}")
  endforeach()
  # lld can leave an unwind entry in the program that ends it on a throw (see the script).
  if(ZELK_LINKER_LLD)
    find_package(Python3 COMPONENTS Interpreter)
    if(Python3_Interpreter_FOUND)
      add_test(NAME ${name}.unwind_tables
               COMMAND "${Python3_EXECUTABLE}" "${PROJECT_SOURCE_DIR}/cmake/unwind_table_check.py" $<TARGET_FILE:${name}>)
    endif()
  endif()
endfunction()

# One benchmark program per library: every benchmarks/*.cpp beside it.
function(zelk_add_benchmarks name)
  cmake_parse_arguments(ARG "" "" "LIBRARIES;ON_THEIR_OWN" ${ARGN})
  if(NOT ZELK_BUILD_BENCHMARKS)
    return()
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/benchmarks/*.cpp")
  if(NOT sources)
    return()
  endif()
  # Not part of the default build (nor of `make test`): `make benchmarks` builds them all.
  add_executable(${name} EXCLUDE_FROM_ALL ${sources})
  if(NOT TARGET zelk_benchmarks)
    add_custom_target(zelk_benchmarks)
  endif()
  add_dependencies(zelk_benchmarks ${name})
  zelk_compile_in_units(${name} SOURCES ${sources} ON_THEIR_OWN ${ARG_ON_THEIR_OWN})
  target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES} benchmark::benchmark benchmark::benchmark_main)
  zelk_link_fast(${name})
endfunction()
