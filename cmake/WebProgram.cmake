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
configure_file(src/app/web/index.html ${CMAKE_BINARY_DIR}/index.html COPYONLY)
