# A layer is an object library made of every .cpp under its folder. Classes register themselves from
# static initialisers, so a layer must be linked whole: object libraries are, and a program links each
# layer it uses directly with ip_link_layers (object files do not travel transitively).
function(ip_add_layer target dir)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${dir}/*.cpp")
  add_library(${target} OBJECT ${sources})
  target_include_directories(${target} PUBLIC "${CMAKE_SOURCE_DIR}")
  target_link_libraries(${target} PUBLIC ${ARG_DEPS} ip_sanitize Threads::Threads PRIVATE ip_warnings)
endfunction()

function(ip_link_layers target)
  target_link_libraries(${target} PRIVATE ${ARGN} ip_warnings)
endfunction()

# ip_add_test_suites(<dir> LAYERS ...): one GoogleTest program per folder of tests under <dir>.
function(ip_add_test_suites dir)
  cmake_parse_arguments(ARG "" "" "LAYERS" ${ARGN})
  file(GLOB children LIST_DIRECTORIES true CONFIGURE_DEPENDS "${dir}/*")
  foreach(child ${children})
    if(IS_DIRECTORY "${child}")
      file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${child}/*.cpp")
      if(sources)
        get_filename_component(leaf "${child}" NAME)
        get_filename_component(parent "${dir}" NAME)
        set(name "test_${parent}_${leaf}")
        add_executable(${name} ${sources} ${CMAKE_SOURCE_DIR}/tests/support/test_main.cpp)
        target_include_directories(${name} PRIVATE "${CMAKE_SOURCE_DIR}/tests")
        ip_link_layers(${name} ${ARG_LAYERS})
        target_link_libraries(${name} PRIVATE GTest::gtest GTest::gmock)
        target_compile_definitions(${name} PRIVATE IP_DATA_DIR="${IP_DATA_DIR}"
          IP_TEST_FIXTURES="${CMAKE_SOURCE_DIR}/tests/fixtures"
          IP_BINARY_DIR="${CMAKE_BINARY_DIR}")
        # The headless video and audio drivers are chosen by tests/support/test_main.cpp.
        gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST)
      endif()
    endif()
  endforeach()
endfunction()
