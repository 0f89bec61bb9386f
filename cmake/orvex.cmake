# orvex_library(<target> DEPENDS <targets...> [TEST_DEPENDS <targets...>] [TESTS_NEED_DISPLAY])
# One folder per library: include/orvex/<lib>/<role>/*.hpp, src/<role>/*.cpp and
# tests/<role>/*_test.cpp. Sources are globbed so that adding a module needs no
# edit here. Private headers live beside their sources and are included from
# src/; test fixtures shared by several folders live at the root of tests/.
# TESTS_NEED_DISPLAY runs each of the library's tests on a virtual display.
function(orvex_library target)
    cmake_parse_arguments(ARG "TESTS_NEED_DISPLAY" "" "DEPENDS;TEST_DEPENDS" ${ARGN})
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
            if(ARG_TESTS_NEED_DISPLAY)
                orvex_tests_on_virtual_display(${target}_tests
                    LEAK_SUPPRESSIONS "${PROJECT_SOURCE_DIR}/testing/display/gui_toolkit_leaks.supp")
            endif()
            # Labelled so that a build can run the libraries' tests alone.
            gtest_discover_tests(${target}_tests DISCOVERY_TIMEOUT 60 PROPERTIES LABELS library)
        endif()
    endif()
endfunction()

# orvex_tests_on_virtual_display(<test program> [NO_LEAK_CHECKS | LEAK_SUPPRESSIONS <file>]
#                                [ENVIRONMENT <NAME=VALUE>...])
# Every test of the program then starts on a virtual display of its own, with
# the given environment. Call it before gtest_discover_tests, which takes the
# launcher from the program at that moment. Without Xvfb the tests run as they
# are and skip what needs a display.
function(orvex_tests_on_virtual_display target)
    cmake_parse_arguments(ARG "NO_LEAK_CHECKS" "LEAK_SUPPRESSIONS" "ENVIRONMENT" ${ARGN})
    find_program(ORVEX_XVFB Xvfb)
    if(NOT ORVEX_XVFB)
        return()
    endif()
    set(environment ${ARG_ENVIRONMENT})
    if(ARG_NO_LEAK_CHECKS)
        list(APPEND environment "LSAN_OPTIONS=detect_leaks=0")
    elseif(ARG_LEAK_SUPPRESSIONS)
        list(APPEND environment "LSAN_OPTIONS=suppressions=${ARG_LEAK_SUPPRESSIONS}:print_suppressions=0")
    endif()
    set_property(TARGET ${target} PROPERTY CROSSCOMPILING_EMULATOR
        "${PROJECT_SOURCE_DIR}/testing/display/with_virtual_display.sh"
        "${CMAKE_COMMAND}" -E env ${environment})
endfunction()
