# The browser's build of the program (./web): the window front end (its GL backend and its view,
# fp_view) with the browser's main, loop and font lookup, linked by emscripten for WebGL 2.
# Included from app/CMakeLists.txt when the compiler is emscripten's. FP_WEB_STAGE names the folder
# the page's data is packaged from (the assets and the font, laid out by scripts/web/build.sh).
file(GLOB FP_WEB_WINDOW CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/app/window/*.cpp)
list(REMOVE_ITEM FP_WEB_WINDOW ${CMAKE_SOURCE_DIR}/app/window/window.cpp ${CMAKE_SOURCE_DIR}/app/window/system_font.cpp)
file(GLOB FP_WEB_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/app/web/*.cpp)
add_executable(floatpark ${FP_WEB_SOURCES} ${FP_WEB_WINDOW})
find_package(Freetype REQUIRED)
find_path(FP_STB_DIR stb_image_write.h PATH_SUFFIXES stb REQUIRED)
target_include_directories(floatpark SYSTEM PRIVATE ${FP_STB_DIR})
target_compile_definitions(floatpark PRIVATE FLOATPARK_HAS_WINDOW=1)
target_link_libraries(floatpark PRIVATE fp_app fp_view Freetype::Freetype)
set(FP_WEB_PAGE ${CMAKE_SOURCE_DIR}/app/web/page)
target_link_options(floatpark PRIVATE
  -sUSE_GLFW=3 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sFULL_ES3 -lopenal -lidbfs.js
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sSTACK_SIZE=1MB -sENVIRONMENT=web -sEXIT_RUNTIME=0
  -sEXPORTED_FUNCTIONS=_main,_malloc,_free,_fp_page_hidden,_fp_page_shown,_fp_hand_over,_fp_player_position,_fp_saved_int,_fp_saved_float,_fp_set_saved,_fp_frames_drawn
  -sEXPORTED_RUNTIME_METHODS=ccall,cwrap,FS,IDBFS,UTF8ToString,stringToNewUTF8,addRunDependency,removeRunDependency
  "SHELL:--pre-js ${FP_WEB_PAGE}/pre.js" "SHELL:--post-js ${FP_WEB_PAGE}/post.js"
  "SHELL:--preload-file ${FP_WEB_STAGE}/assets@/assets" "SHELL:--preload-file ${FP_WEB_STAGE}/font.ttf@/font.ttf")
set_property(TARGET floatpark APPEND PROPERTY LINK_DEPENDS ${FP_WEB_PAGE}/pre.js ${FP_WEB_PAGE}/post.js)

# The headless game for node, from the same libraries: the figures compare its speed with the
# desktop's, and the same seed plays the same game in both.
add_executable(floatpark-node ${CMAKE_SOURCE_DIR}/app/main.cpp)
target_link_libraries(floatpark-node PRIVATE fp_app)
target_link_options(floatpark-node PRIVATE -sNODERAWFS=1 -sENVIRONMENT=node -sALLOW_MEMORY_GROWTH=1
  -sSTACK_SIZE=1MB -sEXIT_RUNTIME=1)
