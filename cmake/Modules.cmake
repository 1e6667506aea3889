# Warnings and sanitizers for the project's own targets, and the engine's module libraries.
include(${CMAKE_CURRENT_LIST_DIR}/IncludeView.cmake)

# Warnings and sanitizers for one of the project's own targets (its include paths come from its views).
function(tether_apply_flags target)
    target_compile_options(${target} PRIVATE -Wall -Wextra)
    if(TETHER_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
        # g++ 12 at -O3 reports -Wrestrict inside std::string's own concatenation (a known false positive
        # of that compiler): keep it a warning there, so that a Release build with -Werror still builds.
        if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
            target_compile_options(${target} PRIVATE -Wno-error=restrict)
        endif()
    endif()
    if(TETHER_SANITIZE)
        target_compile_options(${target} PUBLIC -fsanitize=address,undefined -fno-omit-frame-pointer
                                                -fno-sanitize-recover=undefined)
        target_link_options(${target} PUBLIC -fsanitize=address,undefined)
    endif()
    if(TETHER_UNITY)
        set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
    endif()
endfunction()

# tether_module(name DEPS ...): engine/<name>/*.cpp as the static library tether_<name>, which exposes
# engine/<name> to whatever links it. Every module defines its Register*Types() declared in
# engine/EngineTypes.h (tether_engine_types). Sources under engine/<name>/gl/ belong to the GL backend and are
# left out, of the library and of its view.
function(tether_module name)
    cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/engine/${name}/*.cpp)
    list(FILTER sources EXCLUDE REGEX "/engine/${name}/gl/")
    if(NOT sources)
        set(sources ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
    endif()
    add_library(tether_${name} STATIC ${sources})
    target_link_libraries(tether_${name} PUBLIC ${ARG_DEPS} PRIVATE tether_engine_types)
    if(IS_DIRECTORY ${PROJECT_SOURCE_DIR}/engine/${name}/gl)
        tether_include_view(tether_${name} engine/${name} EXCLUDE gl)
    else()
        tether_include_view(tether_${name} engine/${name})
    endif()
    tether_apply_flags(tether_${name})
endfunction()
