# The files that ship beside the program: those in Data/, and those that the rules in cmake/data/ generate.

set(RESOURCE_DIR ${PROJECT_BINARY_DIR}/resources)
set(SIMPLIFIED_DIR ${PROJECT_BINARY_DIR}/simplified)

# Runs COMMAND in `folder`, where it must write the OUTPUTS, and adds these to the global list `collection`.
function(tavolex_add_rule collection folder)
    cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "OUTPUTS;COMMAND;DEPENDS")
    list(TRANSFORM arg_OUTPUTS PREPEND ${folder}/)
    file(MAKE_DIRECTORY ${folder})
    add_custom_command(OUTPUT ${arg_OUTPUTS} COMMAND ${arg_COMMAND} DEPENDS ${arg_DEPENDS}
        WORKING_DIRECTORY ${folder} VERBATIM)
    set_property(GLOBAL APPEND PROPERTY ${collection} ${arg_OUTPUTS})
endfunction()

function(tavolex_install component folder name)
    cmake_path(GET name PARENT_PATH subfolder)
    install(FILES ${folder}/${name} DESTINATION ./${subfolder} COMPONENT ${component})
endfunction()

# Generates files that both editions ship. COMMAND runs in the program folder, to which the OUTPUTS are relative:
#   tavolex_generate(OUTPUTS widths.txt COMMAND python3 ${TOOLS_DIR}/widths.py widths.txt DEPENDS ${TOOLS_DIR}/widths.py)
function(tavolex_generate)
    cmake_parse_arguments(PARSE_ARGV 0 arg "" "" "OUTPUTS;COMMAND;DEPENDS")
    tavolex_add_rule(SHIPPED_FILES ${PROGRAM_DIR} ${ARGV})
    foreach(name IN LISTS arg_OUTPUTS)
        tavolex_install(Programs ${PROGRAM_DIR} ${name})
    endforeach()
endfunction()

# The same for bitmaps and icons, which resource scripts then find by their bare names.
function(tavolex_generate_resource)
    tavolex_add_rule(RESOURCE_INPUTS ${RESOURCE_DIR} ${ARGV})
endfunction()

# Converts Data/`name` into `folder`. Further arguments are options of the converter.
function(tavolex_convert collection folder name)
    set(source ${PROJECT_SOURCE_DIR}/Data/${name})
    tavolex_add_rule(${collection} ${folder} OUTPUTS ${name}
        COMMAND python3 ${TOOLS_DIR}/convert_data.py ${ARGN} ${source} ${name}
        DEPENDS ${source} ${TOOLS_DIR}/convert_data.py ${TOOLS_DIR}/simplified.py)
endfunction()

file(GLOB_RECURSE data_files CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}/Data Data/*)
foreach(name IN LISTS data_files)
    tavolex_convert(SHIPPED_FILES ${PROGRAM_DIR} ${name})
    tavolex_install(Traditional ${PROGRAM_DIR} ${name})
    tavolex_convert(SIMPLIFIED_FILES ${SIMPLIFIED_DIR} ${name} --simplified)
    tavolex_install(Simplified ${SIMPLIFIED_DIR} ${name})
endforeach()
tavolex_convert(TEST_FILES ${PROGRAM_DIR}/chs message.ini --simplified)
# The guide's examples are run by the tests, from a copy beside the test program.
tavolex_add_rule(TEST_FILES ${PROGRAM_DIR} OUTPUTS command-language.md
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/docs/command-language.md command-language.md
    DEPENDS ${PROJECT_SOURCE_DIR}/docs/command-language.md)

file(GLOB generators CONFIGURE_DEPENDS cmake/data/*.cmake)
foreach(generator IN LISTS generators)
    include(${generator})
endforeach()

function(tavolex_collect target collection)
    get_property(files GLOBAL PROPERTY ${collection})
    add_custom_target(${target} DEPENDS ${files})
endfunction()

tavolex_collect(data SHIPPED_FILES)
tavolex_collect(simplified SIMPLIFIED_FILES)
tavolex_collect(test_data TEST_FILES)
add_dependencies(program data)
