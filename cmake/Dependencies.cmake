# Every third-party library comes from a Debian package (scripts/setup.sh installs them).
find_package(PkgConfig REQUIRED)
find_package(SDL2 REQUIRED)
find_package(glm REQUIRED)
find_package(fmt REQUIRED)
find_package(CLI11 REQUIRED)
find_package(nlohmann_json REQUIRED)
find_package(Threads REQUIRED)
pkg_check_modules(epoxy REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(stb REQUIRED IMPORTED_TARGET stb)

# Bullet's CMake config has a broken include path; the find module works but gives no target.
find_package(Bullet REQUIRED MODULE)
add_library(tether_bullet INTERFACE)
target_include_directories(tether_bullet SYSTEM INTERFACE ${BULLET_INCLUDE_DIRS})
target_link_libraries(tether_bullet INTERFACE ${BULLET_LIBRARIES})
add_library(tether::bullet ALIAS tether_bullet)

if(TETHER_BUILD_TESTS)
    find_package(GTest REQUIRED)
endif()
if(TETHER_BUILD_BENCH)
    find_package(benchmark REQUIRED)
endif()
