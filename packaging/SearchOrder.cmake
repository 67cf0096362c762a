# countdown_search_lowest_first(<target>): a Qt Widgets program names the libraries everything
# else is built on first: the C library, the C++ library, then Qt Core, Gui and Widgets.
#
# At start the dynamic linker looks up each symbol of each of the process's libraries in the order
# the program names its libraries, and most of those lookups are for the C library, the C++
# library and Qt Core. Named in the build's own order (Qt Widgets, Gui, D-Bus, xcb, Qt Core, then
# the C++ and C libraries last), each of those lookups passed four to eight libraries first: 1.35 M
# of the program's 70 M instructions to its first window. What each symbol resolves to stays the
# same: the few that two of these libraries both define (a template's statics, which Qt's
# libraries each carry and share as one; glibc's __finite and its like, in libc and libm alike)
# are still one for all.
#
# ELF platforms only; elsewhere a no-op.
include(CheckCXXSourceCompiles)

# <result> := whether the preprocessor expression <condition> holds for the C++ compiler, its
# headers included (cached, as any check).
function(countdown_compiler_has result condition)
    check_cxx_source_compiles(
        "#include <cstddef>\n#if !(${condition})\n#error\n#endif\nint main() {}" ${result})
endfunction()

function(countdown_search_lowest_first target)
    if(NOT CMAKE_SYSTEM_NAME STREQUAL "Linux")
        return()
    endif()
    # The C library only from glibc 2.34 on, which holds the thread functions itself: before, its
    # stand-ins for them must come after libpthread. By its file, as the compiler finds it:
    # libc.so is a linker script, whose library ld names later.
    countdown_compiler_has(COUNTDOWN_GLIBC_HOLDS_THREADS
        "defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))")
    set(c_library)
    if(COUNTDOWN_GLIBC_HOLDS_THREADS)
        execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libc.so.6
                        OUTPUT_VARIABLE c_library OUTPUT_STRIP_TRAILING_WHITESPACE)
        if(NOT IS_ABSOLUTE "${c_library}")
            set(c_library) # not found: it keeps its place
        endif()
    endif()
    # The C++ library only when it is GNU's (not with clang's libc++).
    countdown_compiler_has(COUNTDOWN_USES_LIBSTDCXX "defined(__GLIBCXX__)")
    set(cxx_library)
    if(COUNTDOWN_USES_LIBSTDCXX)
        set(cxx_library -lstdc++)
    endif()
    # Before the program's own objects: the first shared libraries on the command line are the
    # first the program names. --no-as-needed, as nothing refers to them yet at that point.
    target_link_options(${target} BEFORE PRIVATE
        "LINKER:--push-state,--no-as-needed"
        ${c_library} ${cxx_library}
        "$<TARGET_LINKER_FILE:Qt6::Core>"
        "$<TARGET_LINKER_FILE:Qt6::Gui>"
        "$<TARGET_LINKER_FILE:Qt6::Widgets>"
        "LINKER:--pop-state")
endfunction()
