# How a Release build is optimised beyond -O3 (the other build types are left as they are, so that test
# builds stay quick to link):
#
# - TETHER_LTO (on by default): link-time optimisation. Inlining and code layout across the engine's
#   static libraries make the played frame a few per cent faster: the same instructions, fewer stalls.
# - TETHER_PGO: profile-guided optimisation, in two stages in the same build folder, which
#   scripts/build-release.sh drives. "generate" builds an instrumented game that writes its profile to
#   TETHER_PGO_DIR as it exits; a training run plays; "use" then builds from that profile, laying out
#   the code and its branches by what the training run did most. A profile belongs to the sources it was
#   taken from: any change to them needs a fresh one (the script always takes one).

if(TETHER_LTO AND CMAKE_BUILD_TYPE STREQUAL "Release")
    include(CheckIPOSupported)
    check_ipo_supported(RESULT TETHER_IPO_SUPPORTED OUTPUT TETHER_IPO_ERROR LANGUAGES CXX)
    if(TETHER_IPO_SUPPORTED)
        set(CMAKE_INTERPROCEDURAL_OPTIMIZATION ON)
        # g++ 12 reports std::string's own copies as overflows when it inlines them at link time (known
        # false positives of that compiler, as -Wrestrict in cmake/Modules.cmake).
        if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
            add_link_options(-Wno-stringop-overflow -Wno-stringop-overread)
        endif()
    else()
        message(STATUS "tether: link-time optimisation unavailable, linking without it: ${TETHER_IPO_ERROR}")
    endif()
endif()

if(TETHER_PGO STREQUAL "generate")
    # Atomic counters: the storage thread runs instrumented code beside the main thread.
    add_compile_options(-fprofile-generate=${TETHER_PGO_DIR} -fprofile-update=atomic)
    add_link_options(-fprofile-generate=${TETHER_PGO_DIR})
elseif(TETHER_PGO STREQUAL "use")
    if(NOT IS_DIRECTORY "${TETHER_PGO_DIR}")
        message(FATAL_ERROR "TETHER_PGO=use: no profile at ${TETHER_PGO_DIR} (build with TETHER_PGO=generate "
                            "and run the game first, or run scripts/build-release.sh)")
    endif()
    # Code the training run never reached (tests, benchmarks, the error paths) is optimised as without a
    # profile rather than for size.
    add_compile_options(-fprofile-use=${TETHER_PGO_DIR} -fprofile-partial-training -Wno-missing-profile)
elseif(NOT TETHER_PGO STREQUAL "")
    message(FATAL_ERROR "TETHER_PGO is '${TETHER_PGO}': give generate, use, or leave it empty")
endif()
