# The page: build-web/index.html, its script kestrune.js and its WebAssembly
# kestrune.wasm, made by Debian's emscripten; nothing is fetched from elsewhere
# when it runs. The page is our own (emcc's HTML output is not used).
add_executable(kestrune_web src/app/web/main.cpp)
set_target_properties(kestrune_web PROPERTIES OUTPUT_NAME kestrune SUFFIX .js
                                              RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
target_link_libraries(kestrune_web PRIVATE kestrune_app)
kestrune_target_options(kestrune_web)
set(KESTRUNE_WEB_LIBRARY ${CMAKE_SOURCE_DIR}/src/platform/web/Library.js)
target_link_options(kestrune_web PRIVATE
  "--js-library=${KESTRUNE_WEB_LIBRARY}"
  -sENVIRONMENT=web
  # The full-screen picture of a large screen, and its copy for the canvas.
  -sALLOW_MEMORY_GROWTH=1
  -sDISABLE_EXCEPTION_CATCHING=0
  "-sEXPORTED_RUNTIME_METHODS=[]")
set_property(TARGET kestrune_web APPEND PROPERTY LINK_DEPENDS ${KESTRUNE_WEB_LIBRARY})
target_compile_options(kestrune_core PUBLIC -fexceptions)
target_link_options(kestrune_core PUBLIC -fexceptions)
# The frame's fills and copies as the processor's vectors and the memory's own
# fill and copy, which every browser of the last years runs.
target_compile_options(kestrune_core PUBLIC -msimd128 -mbulk-memory)
target_link_options(kestrune_core PUBLIC -msimd128 -mbulk-memory)
configure_file(src/app/web/index.html ${CMAKE_BINARY_DIR}/index.html COPYONLY)
# Opened from a file, not a server, the page cannot fetch its WebAssembly: it
# then loads it from kestrune.wasm.js, the same bytes as a script.
add_custom_command(TARGET kestrune_web POST_BUILD
  COMMAND bash -c "{ printf 'Module.wasmBinary = Uint8Array.from(atob(\"'; base64 -w0 kestrune.wasm; printf '\"), function (c) { return c.charCodeAt(0); });\\n'; } >kestrune.wasm.js"
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
  VERBATIM)

# kestrune-<version>-web.zip: the page's files and the licence, the same
# bytes from the same commit (each file at the commit's time, in a fixed order).
set(KESTRUNE_WEB_ZIP ${CMAKE_BINARY_DIR}/kestrune-${PROJECT_VERSION}-web.zip)
add_custom_command(OUTPUT ${KESTRUNE_WEB_ZIP}
  COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/web-dist.sh ${CMAKE_BINARY_DIR} ${PROJECT_VERSION}
  DEPENDS kestrune_web ${CMAKE_BINARY_DIR}/index.html scripts/web-dist.sh LICENSE
  VERBATIM)
add_custom_target(kestrune_web_dist DEPENDS ${KESTRUNE_WEB_ZIP})

# A frame of the same source as the desktop's bench, run by node (bench/web.sh).
add_executable(kestrune_frame_rounds bench/FrameRounds.cpp)
set_target_properties(kestrune_frame_rounds PROPERTIES SUFFIX .js RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
target_link_libraries(kestrune_frame_rounds PRIVATE kestrune_engine)
kestrune_target_options(kestrune_frame_rounds)
target_link_options(kestrune_frame_rounds PRIVATE "--js-library=${KESTRUNE_WEB_LIBRARY}" -sENVIRONMENT=node
                                                  -sALLOW_MEMORY_GROWTH=1 -sDISABLE_EXCEPTION_CATCHING=0
                                                  # Its functions named in a profile (node --cpu-prof).
                                                  --profiling-funcs)
