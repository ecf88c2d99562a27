# Shared settings and helpers for every Fernwright target.

add_compile_options(-Wall -Wextra -Wpedantic)
# Debug sections compressed: uncompressed, a build with debug information fills more than 4 GB, more than
# some build machines have free. Debuggers and backtraces read them as they are.
add_compile_options(-gz)
add_link_options(-gz)
if(FW_WERROR)
    add_compile_options(-Werror)
endif()
if(FW_SANITIZE)
    add_compile_options(-fsanitize=${FW_SANITIZE} -fno-omit-frame-pointer)
    add_link_options(-fsanitize=${FW_SANITIZE})
endif()

# A library made of every source file in the given folders (one concept per file pair, so new files join
# their target without editing build files).
function(fw_library name)
    cmake_parse_arguments(ARG "" "" "DIRS;PUBLIC;PRIVATE" ${ARGN})
    set(sources "")
    foreach(dir IN LISTS ARG_DIRS)
        file(GLOB found CONFIGURE_DEPENDS "${dir}/*.cpp")
        list(APPEND sources ${found})
    endforeach()
    if(sources)
        add_library(${name} STATIC ${sources})
        target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
        target_link_libraries(${name} PUBLIC ${ARG_PUBLIC} PRIVATE ${ARG_PRIVATE})
    else()
        # Headers only, so far.
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
        target_link_libraries(${name} INTERFACE ${ARG_PUBLIC})
    endif()
endfunction()

# One test executable per folder of tests, its cases discovered by ctest. OWN_MAIN: the folders bring their
# own main() (Qt tests make their one QApplication there) instead of GoogleTest's.
function(fw_tests name)
    cmake_parse_arguments(ARG "OWN_MAIN" "" "DIRS;LIBS" ${ARGN})
    set(sources "")
    foreach(dir IN LISTS ARG_DIRS)
        file(GLOB found CONFIGURE_DEPENDS "${dir}/*.cpp")
        list(APPEND sources ${found})
    endforeach()
    if(NOT sources)
        return()
    endif()
    add_executable(${name} ${sources})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gmock)
    if(NOT ARG_OWN_MAIN)
        target_link_libraries(${name} PRIVATE GTest::gtest_main)
    endif()
    target_compile_definitions(${name} PRIVATE FW_FIXTURES_DIR="${PROJECT_SOURCE_DIR}/tests/fixtures")
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
