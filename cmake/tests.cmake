# The test program, the benchmark program and the stand-ins that they start. All stand in the program folder.

file(GLOB_RECURSE test_sources CONFIGURE_DEPENDS Tests/*.cpp)
file(GLOB stand_in_sources CONFIGURE_DEPENDS Tests/programs/*.cpp)
file(GLOB_RECURSE support_sources CONFIGURE_DEPENDS Tests/support/*.cpp)
file(GLOB benchmark_sources CONFIGURE_DEPENDS Benchmarks/*.cpp)
list(REMOVE_ITEM test_sources ${stand_in_sources})
list(REMOVE_ITEM support_sources ${PROJECT_SOURCE_DIR}/Tests/support/main.cpp)

add_custom_target(stand_ins)
foreach(source IN LISTS stand_in_sources)
    cmake_path(GET source STEM name)
    add_executable(stand_in_${name} ${source})
    set_target_properties(stand_in_${name} PROPERTIES OUTPUT_NAME ${name})
    target_include_directories(stand_in_${name} PRIVATE Tests)
    tavolex_precompile(stand_in_${name} system.h)
    # The outside programs that it plays are started as a user's would be, shown; a console window of its own would
    # take the focus from the editor at a moment that no test can wait for.
    if(name STREQUAL outside_program)
        set_target_properties(stand_in_${name} PROPERTIES WIN32_EXECUTABLE TRUE)
    endif()
    add_dependencies(stand_ins stand_in_${name})
endforeach()

# The target `name` makes `name`.exe and everything around it, none of which the compiler has to wait for.
function(tavolex_test_program name)
    add_executable(${name}_program ${ARGN})
    set_target_properties(${name}_program PROPERTIES OUTPUT_NAME ${name})
    target_include_directories(${name}_program PRIVATE Tests)
    target_link_libraries(${name}_program PRIVATE editor gmock gtest)
    tavolex_precompile(${name}_program testing.h)
    add_custom_target(${name})
    add_dependencies(${name} ${name}_program program stand_ins test_data)
endfunction()

if(CMAKE_BUILD_TYPE STREQUAL Release)
    tavolex_test_program(benchmarks ${benchmark_sources} ${support_sources})
    return()
endif()

tavolex_test_program(tests ${test_sources})

enable_testing()
add_test(NAME behaviour COMMAND ${TOOLS_DIR}/run_tests.py $<TARGET_FILE:tests_program>)
add_test(NAME build_tools COMMAND python3 ${PROJECT_SOURCE_DIR}/Tests/tools/build_tools_test.py)
add_test(NAME message_texts COMMAND python3 ${PROJECT_SOURCE_DIR}/Tests/tools/message_texts_test.py)
add_test(NAME formatting COMMAND ${TOOLS_DIR}/format.py --check)
add_test(NAME include_direction COMMAND ${TOOLS_DIR}/check_includes.py)
set_tests_properties(behaviour PROPERTIES TIMEOUT 900)
