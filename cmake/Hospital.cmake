include(GoogleTest)

# hospital_library(<target> SOURCES <files...> [DEPS <targets...>] [PUBLIC_LIBS <libs...>])
# One library per source folder; headers are included as "<area>/<part>/<Header>.h" from the root.
function(hospital_library target)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PUBLIC_LIBS" ${ARGN})
  add_library(${target} STATIC ${ARG_SOURCES})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${ARG_DEPS} ${ARG_PUBLIC_LIBS})
endfunction()

# hospital_test(<target> SOURCES <files...> DEPS <targets...>)
# A GoogleTest program registered with CTest; tests run from the source root so fixtures resolve.
function(hospital_test target)
  cmake_parse_arguments(ARG "" "LOCK" "SOURCES;DEPS" ${ARGN})
  if(NOT ARG_SOURCES)
    message(STATUS "${target}: no test sources yet")
    return()
  endif()
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  # LOCK names a resource the program's cases must not share with other cases at the same time
  # (a virtual display): CTest then runs those cases one at a time.
  set(lock_property "")
  if(ARG_LOCK)
    set(lock_property RESOURCE_LOCK ${ARG_LOCK})
  endif()
  # NO_PRETTY_VALUES: a case is listed by its generated name alone, without its parameter's printout.
  gtest_discover_tests(${target} WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} DISCOVERY_TIMEOUT 60 TEST_PREFIX "${target}:"
                       NO_PRETTY_VALUES
                       PROPERTIES ENVIRONMENT "HOSPITAL_ASSETS=${PROJECT_SOURCE_DIR}/assets" ${lock_property})
endfunction()

# hospital_bench(<target> SOURCES <files...> DEPS <targets...>)
function(hospital_bench target)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} benchmark::benchmark)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
endfunction()
