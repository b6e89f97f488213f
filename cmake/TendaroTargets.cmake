# Shared settings for every target of ours: warnings, sanitizers.
function(tendaro_defaults target)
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

# One test executable per class, run offscreen by CTest.
#   tendaro_add_test(NAME tst_Foo SOURCES tst_Foo.cpp LIBS tendaro_platform)
function(tendaro_add_test)
    cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS" ${ARGN})
    qt_add_executable(${T_NAME} ${T_SOURCES})
    target_link_libraries(${T_NAME} PRIVATE Qt6::Test ${T_LIBS})
    tendaro_defaults(${T_NAME})
    add_test(NAME ${T_NAME} COMMAND ${T_NAME})
    set_tests_properties(${T_NAME} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_LOGGING_RULES=qt.qpa.*=false"
        TIMEOUT 120)
endfunction()
