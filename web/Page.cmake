# The game for the browser: hospital.js / .wasm / .data / .worker.js and the page around them, all in
# build-web/site/ (what scripts/web.sh serves).
set(site ${CMAKE_BINARY_DIR}/site)
add_executable(hospital-web ${PROJECT_SOURCE_DIR}/app/WebMain.cpp)
target_link_libraries(hospital-web PRIVATE app_types engine_render)
set_target_properties(hospital-web PROPERTIES OUTPUT_NAME hospital SUFFIX .js RUNTIME_OUTPUT_DIRECTORY ${site})
set(font /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)
target_link_options(hospital-web PRIVATE
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -lopenal
  # The game's loop waits for the browser's frames (engine/render/web/WebWindow.cpp).
  -sASYNCIFY -sASYNCIFY_IMPORTS=[hospital_wait_for_frame] -sASYNCIFY_STACK_SIZE=65536
  -sPTHREAD_POOL_SIZE=4 -sINITIAL_MEMORY=134217728 -sTOTAL_STACK=1048576
  -sENVIRONMENT=web,worker -sEXIT_RUNTIME=0
  -sEXPORTED_FUNCTIONS=[_main,_hospital_snapshot,_malloc,_free] -sEXPORTED_RUNTIME_METHODS=[UTF8ToString]
  "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/assets@/assets"
  "SHELL:--preload-file ${font}@/fonts/DejaVuSans-Bold.ttf")
set_property(TARGET hospital-web APPEND PROPERTY LINK_DEPENDS ${font})

# The page, its manifest, icon and service worker.
foreach(file index.html loader.js manifest.webmanifest sw.js icon.svg)
  configure_file(${PROJECT_SOURCE_DIR}/web/page/${file} ${site}/${file} COPYONLY)
endforeach()
