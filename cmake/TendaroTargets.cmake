# Shared settings for every target of ours: warnings, sanitizers, the
# precompiled header.
function(tendaro_compile_settings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
    if(TENDARO_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
    if(TENDARO_SANITIZE)
        set(sanitizers -fsanitize=address,undefined)
        if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
            # clang 14 cannot emit its function-type check for coroutines
            # ("Cannot represent a difference across sections").
            list(APPEND sanitizers -fno-sanitize=function)
        endif()
        target_compile_options(${target} PRIVATE ${sanitizers} -fno-omit-frame-pointer)
        target_link_options(${target} PRIVATE ${sanitizers})
    endif()
    if(TENDARO_FUZZ)
        # Coverage feedback for libFuzzer from our code; the fuzz programs link the runtime.
        target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link)
    endif()
endfunction()

# Qt's and the standard library's headers, compiled once in tendaro_pch and
# reused by every target: a precompiled header only serves compiles with the
# same options, and ours share them (every target is -fPIC for Qt). GCC
# refuses one that does not fit (-Winvalid-pch, an error with -Werror)
# rather than compiling wrongly. Off for clang, which also wants the same
# -D set on every target.
if(NOT DEFINED TENDARO_PCH_DEFAULT)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        set(TENDARO_PCH_DEFAULT ON)
    else()
        set(TENDARO_PCH_DEFAULT OFF)
    endif()
endif()
option(TENDARO_PCH "Precompile Qt's and the standard headers (cmake/pch/TendaroPch.h) once for every target" ${TENDARO_PCH_DEFAULT})
if(TENDARO_PCH)
    add_library(tendaro_pch STATIC ${CMAKE_CURRENT_LIST_DIR}/pch/TendaroPch.cpp)
    # GCC takes a precompiled header only where every macro it was made with
    # is defined the same: Qt Core's alone, which every target of ours has.
    # The other modules come in by their folders, without their QT_*_LIB.
    target_link_libraries(tendaro_pch PRIVATE Qt6::Core)
    foreach(_module Qt6::Network Qt6::Qml Qt6::QmlIntegration QCoro6::Coro QCoro6::Core)
        target_include_directories(tendaro_pch SYSTEM PRIVATE $<TARGET_PROPERTY:${_module},INTERFACE_INCLUDE_DIRECTORIES>)
    endforeach()
    tendaro_compile_settings(tendaro_pch)
    # Named through the include path, not by its absolute path, so that
    # ccache finds the same header in every clone.
    set(TENDARO_PCH_DIR ${CMAKE_CURRENT_LIST_DIR}/pch)
    target_include_directories(tendaro_pch PRIVATE ${TENDARO_PCH_DIR})
    target_precompile_headers(tendaro_pch PRIVATE [["TendaroPch.h"]])
endif()

function(tendaro_use_pch target)
    if(TENDARO_PCH)
        target_precompile_headers(${target} REUSE_FROM tendaro_pch)
        # Where GCC does not take it (a target built with other options), the
        # header is read as text: give it the folders it was made with.
        target_include_directories(${target} SYSTEM PRIVATE $<TARGET_PROPERTY:tendaro_pch,INCLUDE_DIRECTORIES>)
    endif()
endfunction()

# Libraries compile their files in batches: the same templates (records,
# tasks, containers) are otherwise instantiated again in every file.
option(TENDARO_UNITY "Compile each library's files in batches (unity build)" ON)

function(tendaro_defaults target)
    tendaro_compile_settings(${target})
    tendaro_use_pch(${target})
    get_target_property(_type ${target} TYPE)
    if(TENDARO_UNITY AND _type STREQUAL "STATIC_LIBRARY")
        set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
        # In a batch every file but the batch's own counts as a header, so
        # GCC would take each file's unnamed namespace for a header's.
        if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
            target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
        endif()
    endif()
endfunction()

# One test executable per class, run offscreen by CTest.
#   tendaro_add_test(NAME tst_Foo SOURCES tst_Foo.cpp LIBS tendaro_platform)
function(tendaro_add_test)
    cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS;LAUNCHER" ${ARGN})
    qt_add_executable(${T_NAME} ${T_SOURCES})
    target_link_libraries(${T_NAME} PRIVATE Qt6::Test ${T_LIBS})
    tendaro_defaults(${T_NAME})
    add_test(NAME ${T_NAME} COMMAND ${T_LAUNCHER} $<TARGET_FILE:${T_NAME}>)
    set_tests_properties(${T_NAME} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_LOGGING_RULES=qt.qpa.*=false"
        TIMEOUT 120)
endfunction()
