# Warnings and sanitizers for our own targets only; Qt and the test libraries
# come in as system headers and stay out of the warning count.
option(KESTRUNE_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(KESTRUNE_WERROR "Treat warnings in our targets as errors (make test turns it on)" OFF)
option(KESTRUNE_RELEASE "Build for a release: no build folder's path in what is built" OFF)
if(KESTRUNE_RELEASE)
  # Two clones in two folders build the same bytes.
  add_compile_options(-ffile-prefix-map=${CMAKE_SOURCE_DIR}/= -ffile-prefix-map=${CMAKE_BINARY_DIR}/=)
endif()

function(kestrune_target_options target)
  target_compile_features(${target} PUBLIC cxx_std_20)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow
                                           -Wnon-virtual-dtor -Wold-style-cast)
  if(KESTRUNE_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  if(KESTRUNE_SANITIZE)
    target_compile_options(${target} PUBLIC -fsanitize=address,undefined
                                            -fno-sanitize-recover=undefined
                                            -fno-omit-frame-pointer)
    target_link_options(${target} PUBLIC -fsanitize=address,undefined)
  endif()
  if(NOT WIN32 AND NOT EMSCRIPTEN AND NOT KESTRUNE_SANITIZE AND NOT KESTRUNE_FUZZ)
    # The distribution's hardening (dpkg-buildflags with hardening=+all):
    # stack protector, checked string and memory calls, read-only relocations
    # bound at start; and no compiler banner in the program.
    target_compile_options(${target} PRIVATE -fstack-protector-strong -Wformat -Werror=format-security -fno-ident
                                             $<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)
    target_link_options(${target} PUBLIC -Wl,-z,relro -Wl,-z,now)
  endif()
  if(KESTRUNE_FUZZ)
    # Coverage for the fuzzer in everything it reaches; the fuzz programs add its main.
    target_compile_options(${target} PUBLIC -fsanitize=fuzzer-no-link)
  endif()
endfunction()
