# One helper per target kind. Every target of the project is made through one of these.

# wavory_install_private_library(target)
# Installs a shared library into the project's private library folder (WAVORY_INSTALL_LIBDIR),
# where it finds its siblings beside itself.
function(wavory_install_private_library target)
    set_target_properties(${target} PROPERTIES INSTALL_RPATH "\$ORIGIN")
    install(TARGETS ${target} LIBRARY DESTINATION ${WAVORY_INSTALL_LIBDIR})
endfunction()

# wavory_add_library(name [SHARED|STATIC] [TEST_ONLY] SOURCES ... [PUBLIC_DEPS ...] [PRIVATE_DEPS ...])
# A library of the project. Include paths are relative to the source root ("platform/com/guid.h").
# A shared one is installed unless TEST_ONLY.
function(wavory_add_library name)
    cmake_parse_arguments(ARG "SHARED;STATIC;TEST_ONLY" "" "SOURCES;PUBLIC_DEPS;PRIVATE_DEPS" ${ARGN})
    if(ARG_SHARED)
        add_library(${name} SHARED ${ARG_SOURCES})
        target_link_options(${name} PRIVATE ${WAVORY_NO_UNDEFINED})
        if(NOT ARG_TEST_ONLY)
            wavory_install_private_library(${name})
        endif()
    else()
        add_library(${name} STATIC ${ARG_SOURCES})
    endif()
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
endfunction()

# wavory_add_component_library(name SOURCES ... [DEPS ...] [TEST_ONLY])
# An in-process component server: a shared library loaded only through CoCreateInstance.
# It exports nothing but the four Dll* entry points. TEST_ONLY keeps it out of components.txt,
# so scripts/register.sh never enters a test fixture into a user's registry, and out of the
# installation; every other one is installed and registered in the machine's registry.
function(wavory_add_component_library name)
    cmake_parse_arguments(ARG "TEST_ONLY" "" "SOURCES;DEPS" ${ARGN})
    add_library(${name} SHARED ${ARG_SOURCES})
    set_target_properties(${name} PROPERTIES
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON)
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PRIVATE ${ARG_DEPS})
    target_link_options(${name} PRIVATE
        ${WAVORY_NO_UNDEFINED}
        -Wl,--version-script=${PROJECT_SOURCE_DIR}/cmake/component.version)
    set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/cmake/component.version)
    if(NOT ARG_TEST_ONLY)
        set_property(GLOBAL APPEND PROPERTY WAVORY_COMPONENT_LIBRARIES ${name})
        wavory_install_private_library(${name})
    endif()
endfunction()

# wavory_add_encoder_plugin(name SOURCES ... [DEPS ...])
# An encoder plug-in: a component library that also enters itself in the encoder list.
function(wavory_add_encoder_plugin name)
    wavory_add_component_library(${name} ${ARGN})
    set_property(GLOBAL APPEND PROPERTY WAVORY_ENCODER_PLUGINS ${name})
endfunction()

# wavory_add_executable(name SOURCES ... [DEPS ...])
function(wavory_add_executable name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PRIVATE ${ARG_DEPS})
endfunction()

# wavory_add_test(name SOURCES ... [DEPS ...] [GUI] [LABELS ...])
# A GoogleTest executable. Without GUI it links wavory_test_main (no QApplication); with GUI it
# links wavory_gui_test_main, which forces the offscreen platform before QApplication exists.
# Each test gets its own empty registry file so tests never touch the user's settings.
function(wavory_add_test name)
    cmake_parse_arguments(ARG "GUI" "" "SOURCES;DEPS;LABELS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
    if(ARG_GUI)
        target_link_libraries(${name} PRIVATE wavory_gui_test_main)
    else()
        target_link_libraries(${name} PRIVATE wavory_test_main)
    endif()
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock)
    # One ENVIRONMENT entry only: CMake 3.25's test discovery splits a list-valued property into
    # separate properties. The build folder reaches tests compiled in (tests/CMakeLists.txt).
    # LABELS only when given, so an empty value cannot swallow the next property.
    set(test_properties ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 600)
    if(ARG_LABELS)
        # The ThreadSanitizer build makes only these (target threads_tests).
        if("threads" IN_LIST ARG_LABELS)
            set_property(GLOBAL APPEND PROPERTY WAVORY_THREADS_TESTS ${name})
        endif()
        list(JOIN ARG_LABELS "," test_labels)
        list(APPEND test_properties LABELS "${test_labels}")
    endif()
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        PROPERTIES ${test_properties})
endfunction()

# wavory_add_benchmark(name SOURCES ... [DEPS ...])
function(wavory_add_benchmark name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    find_package(benchmark REQUIRED)
    add_executable(${name} ${ARG_SOURCES})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()
