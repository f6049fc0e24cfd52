# Resource scripts are UTF-8. They may include headers from Source/ and name generated files without a folder.

# Compiles `script` and links it into whatever links the library `name`. Further arguments are files that it embeds.
function(tavolex_resource_library name script)
    set(object ${RESOURCE_DIR}/${name}.obj)
    cmake_path(GET script PARENT_PATH script_folder)
    set(folders ${script_folder} ${RESOURCE_DIR} ${PROJECT_SOURCE_DIR}/Source ${PROJECT_SOURCE_DIR}/Resources
        ${PROJECT_SOURCE_DIR}/Resources/dialogs)
    list(TRANSFORM folders PREPEND -I)
    set(preprocessor_options -E -xc -DRC_INVOKED -MMD -MT${object} -MF${object}.d)
    list(TRANSFORM preprocessor_options PREPEND --preprocessor-arg=)
    add_custom_command(OUTPUT ${object}
        COMMAND ${CMAKE_RC_COMPILER} --preprocessor=${CMAKE_CXX_COMPILER} ${preprocessor_options} ${folders}
            --codepage=65001 -O coff ${script} ${object}
        DEPENDS ${script} ${ARGN} DEPFILE ${object}.d VERBATIM)
    add_custom_target(${name}_object DEPENDS ${object})
    add_library(${name} INTERFACE)
    add_dependencies(${name} ${name}_object)
    target_link_libraries(${name} INTERFACE ${object})
endfunction()

# A program has one resource section, so the editor's scripts are gathered into one.
file(GLOB scripts CONFIGURE_DEPENDS Resources/*.rc)
file(GLOB dialogs CONFIGURE_DEPENDS Resources/dialogs/*.rc)
file(GLOB_RECURSE embedded_files CONFIGURE_DEPENDS Resources/*)
tavolex_generate_resource(OUTPUTS editor.rc
    COMMAND python3 ${TOOLS_DIR}/gather_resources.py editor.rc --scripts ${scripts} --dialogs ${dialogs}
    DEPENDS ${scripts} ${dialogs} ${TOOLS_DIR}/gather_resources.py ${TOOLS_DIR}/simplified.py)
get_property(generated_files GLOBAL PROPERTY RESOURCE_INPUTS)
tavolex_resource_library(editor_resources ${RESOURCE_DIR}/editor.rc ${embedded_files} ${generated_files})
