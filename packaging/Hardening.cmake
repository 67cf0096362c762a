# The hardening Debian builds its packages with (what dpkg-buildflags hands to every package):
# stack protector, checked libc calls, read-only relocations resolved at start. For every target,
# so the libraries linked into the program are hardened too. Not in the fuzz build, where the
# sanitizers watch memory themselves.
if(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND NOT COUNTDOWN_FUZZ)
    add_compile_options(-fstack-protector-strong)
    # _FORTIFY_SOURCE needs the optimiser: not in Debug builds.
    add_compile_definitions($<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:_FORTIFY_SOURCE=2>)
    add_link_options(LINKER:-z,relro LINKER:-z,now)
endif()
