# The editor and its two companions.

link_libraries(comctl32 comdlg32 shlwapi shell32 ole32 oleaut32 uuid imm32 winmm wininet urlmon winspool mpr d2d1
    dwrite crypt32 version psapi gdi32 msimg32 uxtheme)
include_directories(Source)

function(tavolex_ship target)
    add_dependencies(program ${target})
    install(TARGETS ${target} DESTINATION . COMPONENT Programs)
endfunction()

# Commands register themselves from static initialisers, which an archive would drop: hence an object library.
set(patterns StdLib docstore macro screen edit aids output)
list(TRANSFORM patterns REPLACE ".+" "Source/\\0/*.cpp")
file(GLOB_RECURSE editor_sources CONFIGURE_DEPENDS ${patterns})
set(editor_main ${PROJECT_SOURCE_DIR}/Source/screen/app/main.cpp)
list(REMOVE_ITEM editor_sources ${editor_main})

add_library(editor INTERFACE)
target_link_libraries(editor INTERFACE editor_resources cmark sqlite3 htmlcxx)
if(editor_sources)
    add_library(editor_objects OBJECT ${editor_sources})
    tavolex_precompile(editor_objects system.h)
    target_sources(editor INTERFACE $<TARGET_OBJECTS:editor_objects>)
endif()

if(EXISTS ${editor_main})
    add_executable(Tavolex WIN32 ${editor_main})
    target_link_libraries(Tavolex PRIVATE editor)
    tavolex_precompile(Tavolex system.h)
    tavolex_ship(Tavolex)
endif()

# A companion is built from its own folder alone. A further argument of WIN32 means that it has no console.
function(tavolex_companion name)
    file(GLOB sources CONFIGURE_DEPENDS Source/${name}/*.cpp)
    file(GLOB script CONFIGURE_DEPENDS Source/${name}/*.rc)
    if(NOT sources)
        return()
    endif()
    add_executable(${name} ${ARGN} ${sources})
    if(script)
        file(GLOB embedded_files Source/${name}/*)
        tavolex_resource_library(${name}_resources ${script} ${embedded_files} ${generated_files})
        target_link_libraries(${name} PRIVATE ${name}_resources)
    endif()
    tavolex_ship(${name})
endfunction()

tavolex_companion(brimlet)
tavolex_companion(lumbrook WIN32)
