# Include views: each library sees the folders of the libraries it links, and no others.
#
# Sources include from the repository root ("engine/core/World.h"), but no target gets the root itself as an
# include directory. Instead each library owns a folder in the build tree holding symbolic links that spell
# its own source folder the same way (build/include/tether_physics/engine/physics -> engine/physics), and
# adds it as a PUBLIC include directory: linking tether_physics to tether_core is what lets physics include
# engine/core, so a new dependency between modules is a visible change in a CMake file.

# tether_include_view(<target> <path> [EXCLUDE <entry>...]): <target> exposes <path> (a folder or a file,
# relative to the repository root) under that spelling. With EXCLUDE the view of a folder is a folder of
# links, one per entry but the excluded ones (a sub-folder another library owns, as engine/render/gl).
function(tether_include_view target path)
    cmake_parse_arguments(ARG "" "" "EXCLUDE" ${ARGN})
    set(root ${PROJECT_BINARY_DIR}/include/${target})
    set(source ${PROJECT_SOURCE_DIR}/${path})
    set(view ${root}/${path})
    if(NOT EXISTS ${source})
        message(FATAL_ERROR "tether_include_view(${target}): ${path} does not exist")
    endif()

    # Rebuilt on every configure, so a renamed or removed entry leaves no stale link. REMOVE_RECURSE removes
    # the links themselves and never follows them into the sources.
    file(REMOVE_RECURSE ${root})
    get_filename_component(parent ${view} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    if(NOT ARG_EXCLUDE)
        file(CREATE_LINK ${source} ${view} SYMBOLIC)
    else()
        # CONFIGURE_DEPENDS: a header added to the folder later re-runs the configure that links it.
        file(GLOB entries LIST_DIRECTORIES true CONFIGURE_DEPENDS RELATIVE ${source} ${source}/*)
        list(REMOVE_ITEM entries ${ARG_EXCLUDE})
        file(MAKE_DIRECTORY ${view})
        foreach(entry ${entries})
            file(CREATE_LINK ${source}/${entry} ${view}/${entry} SYMBOLIC)
        endforeach()
    endif()

    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
        target_include_directories(${target} INTERFACE ${root})
    elseif(type STREQUAL "EXECUTABLE")
        target_include_directories(${target} PRIVATE ${root})
    else()
        target_include_directories(${target} PUBLIC ${root})
    endif()
endfunction()
