# orvex_library(<target> DEPENDS <targets...> [TEST_DEPENDS <targets...>])
# One folder per library: include/orvex/<lib>/<role>/*.hpp, src/<role>/*.cpp and
# tests/<role>/*_test.cpp. Sources are globbed so that adding a module needs no
# edit here. Private headers live beside their sources and are included from
# src/; test fixtures shared by several folders live at the root of tests/.
function(orvex_library target)
    cmake_parse_arguments(ARG "" "" "DEPENDS;TEST_DEPENDS" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/src/*.cpp")
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC "${CMAKE_CURRENT_SOURCE_DIR}/include"
                                         PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}/src")
    target_link_libraries(${target} PUBLIC ${ARG_DEPENDS})

    if(ORVEX_BUILD_TESTS)
        file(GLOB_RECURSE test_sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp")
        # Programs that tests start live under tests/helpers/ and build on their own.
        list(FILTER test_sources EXCLUDE REGEX "/tests/helpers/")
        if(test_sources)
            add_executable(${target}_tests ${test_sources})
            target_link_libraries(${target}_tests PRIVATE ${target} ${ARG_TEST_DEPENDS} GTest::gtest GTest::gmock GTest::gtest_main)
            target_include_directories(${target}_tests PRIVATE "${PROJECT_SOURCE_DIR}/testing/include"
                                                               "${CMAKE_CURRENT_SOURCE_DIR}/tests"
                                                               "${CMAKE_CURRENT_SOURCE_DIR}/src")
            target_compile_definitions(${target}_tests PRIVATE
                ORVEX_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tests/data")
            gtest_discover_tests(${target}_tests DISCOVERY_TIMEOUT 60)
        endif()
    endif()
endfunction()
