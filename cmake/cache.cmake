# Things that are slow to make and the same for every checkout live in TAVOLEX_CACHE.

# Sets `result` to a cache folder that COMMAND has filled, running in it. The folder's name depends on the command, the
# compiler and the INPUTS' contents, so checkouts that differ in these never share it.
function(tavolex_cached result name)
    cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "INPUTS;COMMAND")
    file(TIMESTAMP ${CMAKE_CXX_COMPILER} key UTC)
    string(REPLACE ${PROJECT_SOURCE_DIR} "" command "${arg_COMMAND}")
    foreach(input IN LISTS arg_INPUTS)
        file(MD5 ${input} hash)
        string(APPEND key ${hash})
    endforeach()
    string(MD5 key "${key}${command}")
    set(folder ${TAVOLEX_CACHE}/${name}-${key})

    file(LOCK ${folder}.lock GUARD FUNCTION)
    if(NOT EXISTS ${folder}/ready)
        message(NOTICE "dev: building ${name} (once)")
        file(REMOVE_RECURSE ${folder})
        file(COPY ${arg_INPUTS} DESTINATION ${folder})
        execute_process(COMMAND ${arg_COMMAND} WORKING_DIRECTORY ${folder}
            RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
        if(NOT status EQUAL 0)
            message(FATAL_ERROR "Building ${name} failed:\n${output}")
        endif()
        file(TOUCH ${folder}/ready)
    endif()
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${arg_INPUTS} ${folder}/ready)
    set(${result} ${folder} PARENT_SCOPE)
endfunction()
