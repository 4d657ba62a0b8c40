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

# wavory_add_component_library(name SOURCES ... [DEPS ...] [TEST_ONLY] [OWN_ENTRY_POINTS])
# An in-process component server: a shared library loaded only through CoCreateInstance.
# It exports nothing but the four Dll* entry points, made from the com::thisLibrary its sources
# define (platform/com/component_library.h). OWN_ENTRY_POINTS is for a test fixture that must
# lack one of them. TEST_ONLY keeps it out of components.txt, so scripts/register.sh never enters
# a test fixture into a user's registry, and out of the installation; every other one is
# installed and registered in the machine's registry.
function(wavory_add_component_library name)
    cmake_parse_arguments(ARG "TEST_ONLY;OWN_ENTRY_POINTS" "" "SOURCES;DEPS" ${ARGN})
    add_library(${name} SHARED ${ARG_SOURCES})
    set_target_properties(${name} PROPERTIES
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON)
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PRIVATE ${ARG_DEPS})
    if(NOT ARG_OWN_ENTRY_POINTS)
        target_link_libraries(${name} PRIVATE wavory_component_entry_points)
    endif()
    target_link_options(${name} PRIVATE
        ${WAVORY_NO_UNDEFINED}
        -Wl,--version-script=${PROJECT_SOURCE_DIR}/cmake/component.version)
    set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/cmake/component.version)
    if(NOT ARG_TEST_ONLY)
        set_property(GLOBAL APPEND PROPERTY WAVORY_COMPONENT_LIBRARIES ${name})
        wavory_install_private_library(${name})
    endif()
endfunction()

# wavory_add_encoder_plugin(name SOURCES ... CORE_SOURCES ... [CORE_DEPS ...] [OPTIONS_SOURCES ...])
# An encoder plug-in: a component library that also enters itself in the encoder list.
#   name_core       static, hidden: CORE_SOURCES on CORE_DEPS and wavory_encoder_common, so tests
#                   can drive the encoder directly
#   libname.so      SOURCES (the library's one declaration) on the core
#   libname_options.so  OPTIONS_SOURCES, the options dialog (options_library.h), loaded only by
#                   Setup; the plug-in itself never links the widget toolkit
function(wavory_add_encoder_plugin name)
    cmake_parse_arguments(ARG "" "" "SOURCES;CORE_SOURCES;CORE_DEPS;OPTIONS_SOURCES" ${ARGN})
    wavory_add_library(${name}_core STATIC
        SOURCES ${ARG_CORE_SOURCES}
        PUBLIC_DEPS wavory_encoder_common ${ARG_CORE_DEPS})
    set_target_properties(${name}_core PROPERTIES
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON)
    wavory_add_component_library(${name}
        SOURCES ${ARG_SOURCES}
        DEPS ${name}_core wavory_encoder_registration)
    if(ARG_OPTIONS_SOURCES)
        add_library(${name}_options SHARED ${ARG_OPTIONS_SOURCES})
        set_target_properties(${name}_options PROPERTIES
            CXX_VISIBILITY_PRESET hidden
            VISIBILITY_INLINES_HIDDEN ON)
        target_include_directories(${name}_options PRIVATE ${PROJECT_SOURCE_DIR})
        target_link_libraries(${name}_options PRIVATE ${name}_core wavory_encoder_dialogs)
        target_link_options(${name}_options PRIVATE ${WAVORY_NO_UNDEFINED})
        wavory_install_private_library(${name}_options)
        add_dependencies(${name} ${name}_options)
    endif()
    set_property(GLOBAL APPEND PROPERTY WAVORY_ENCODER_PLUGINS ${name})
endfunction()

# wavory_add_executable(name SOURCES ... [DEPS ...])
function(wavory_add_executable name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PRIVATE ${ARG_DEPS})
endfunction()

# wavory_add_test(name SOURCES ... [DEPS ...] [GUI] [E2E] [LABELS ...])
# A GoogleTest executable. Without GUI it links wavory_test_main (no QApplication); with GUI it
# links wavory_gui_test_main, which forces the offscreen platform before QApplication exists.
# Both mains give the process its own empty registry file before any test runs.
# Every test carries one kind label: e2e (whole program or whole batches), gui (a QApplication),
# else unit; `ctest -L unit` runs the quick ones. LABELS adds more.
function(wavory_add_test name)
    cmake_parse_arguments(ARG "GUI;E2E" "" "SOURCES;DEPS;LABELS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
    if(ARG_GUI)
        target_link_libraries(${name} PRIVATE wavory_gui_test_main)
    else()
        target_link_libraries(${name} PRIVATE wavory_test_main)
    endif()
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock)
    if(ARG_E2E)
        set(kind e2e)
    elseif(ARG_GUI)
        set(kind gui)
    else()
        set(kind unit)
    endif()
    # One ENVIRONMENT entry only: CMake 3.25's test discovery splits a list-valued property into
    # separate properties, so the labels are joined with commas for the same reason.
    # The build folder reaches tests compiled in (tests/CMakeLists.txt).
    list(JOIN ARG_LABELS "," extra_labels)
    set(test_labels ${kind})
    if(extra_labels)
        set(test_labels "${kind},${extra_labels}")
    endif()
    # The ThreadSanitizer build makes only these (target threads_tests).
    if("threads" IN_LIST ARG_LABELS)
        set_property(GLOBAL APPEND PROPERTY WAVORY_THREADS_TESTS ${name})
    endif()
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        # Listing the tests starts the program: slow under a sanitizer on a loaded machine.
        DISCOVERY_TIMEOUT 120
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 600 LABELS "${test_labels}"
                   FIXTURES_REQUIRED wavory_test_media)
endfunction()

# wavory_add_benchmark(name SOURCES ... [DEPS ...])
# With -DWAVORY_BENCH_TESTS=ON each benchmark is also a ctest test labelled bench (`ctest -L bench`);
# off by default, since benchmarks take minutes and measure rather than check.
function(wavory_add_benchmark name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    find_package(benchmark REQUIRED)
    add_executable(${name} ${ARG_SOURCES})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
    if(WAVORY_BENCH_TESTS)
        add_test(NAME ${name} COMMAND ${name})
        set_tests_properties(${name} PROPERTIES LABELS bench RUN_SERIAL ON TIMEOUT 3600
                             ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
    endif()
endfunction()
