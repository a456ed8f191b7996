# The lab's page, lab.html: one file that opens from file://, built from the
# viewer's sources with the lab's stand-ins, the web platform layer, and the
# viewer's page shell with the lab's parts put in. The viewer's pages are
# built as they are without it.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(web ${PROJECT_SOURCE_DIR}/web)
set(how_it_works ${PROJECT_SOURCE_DIR}/docs/how-it-works.md)
set(lab_named ${CMAKE_CURRENT_BINARY_DIR}/lab-named.html)
add_custom_command(OUTPUT ${lab_named}
  COMMAND Python3::Interpreter ${CMAKE_CURRENT_SOURCE_DIR}/row_names.py ${CMAKE_CURRENT_SOURCE_DIR}/lab.html
          ${how_it_works} ${lab_named}
  DEPENDS row_names.py page_marker.py lab.html ${how_it_works})
set(lab_coded ${CMAKE_CURRENT_BINARY_DIR}/lab-coded.html)
add_custom_command(OUTPUT ${lab_coded}
  COMMAND Python3::Interpreter ${CMAKE_CURRENT_SOURCE_DIR}/switch_code.py ${lab_named} ${PROJECT_SOURCE_DIR}
          ${lab_coded}
  DEPENDS switch_code.py page_marker.py ${lab_named} ${PROJECT_SOURCE_DIR}/src/scene.cpp ${PROJECT_SOURCE_DIR}/src/viewer.cpp)
set(lab_shell ${CMAKE_CURRENT_BINARY_DIR}/lab.html)
add_custom_command(OUTPUT ${lab_shell}
  COMMAND Python3::Interpreter ${web}/notices.py ${web}/shell.html
          ${PROJECT_SOURCE_DIR}/LICENSE ${emscripten_copyright} ${web}/kept_program.js ${lab_shell} ${lab_coded}
  DEPENDS ${web}/notices.py ${web}/shell.html ${lab_coded} ${PROJECT_SOURCE_DIR}/LICENSE ${emscripten_copyright}
          ${web}/kept_program.js)
add_custom_target(lab-shell DEPENDS ${lab_shell})

set(node_path $ENV{NODE_PATH})
if(IS_DIRECTORY /usr/share/nodejs)
  list(APPEND node_path /usr/share/nodejs)
endif()
string(REPLACE ";" ":" node_path "${node_path}")

# The web platform layer built as the viewer's page builds it, against the
# lab's modules.
add_library(lab-web-platform OBJECT ${web}/solids.cpp ${web}/begun_shapes.cpp ${web}/page_calls.cpp)
target_link_libraries(lab-web-platform PUBLIC lab-calls)
target_compile_options(lab-web-platform PRIVATE -fno-exceptions)

add_executable(scene-lab ${PROJECT_SOURCE_DIR}/src/main.cpp lab_page.cpp outside.cpp history_page.cpp)
target_include_directories(scene-lab PRIVATE ${PROJECT_SOURCE_DIR}/tools)
target_link_libraries(scene-lab PRIVATE lab-viewer lab-web-platform)
add_dependencies(scene-lab lab-shell)
set(lab_exports _main,_pressKey,_orbitRadius,_orbitAngleStep,_resizeWindow,_holdDrawing)
string(APPEND lab_exports ,_labSetSwitches,_labRun,_labTick,_labRestart,_labCamera,_labShowOutside)
string(APPEND lab_exports ,_orbitAngle)
string(APPEND lab_exports ,_labPixelHistory,_labViewBox,_labFramesSwapped)
set_target_properties(scene-lab PROPERTIES
  OUTPUT_NAME lab SUFFIX .html RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}
  LINK_DEPENDS "${lab_shell};${web_layer_scripts}"
  CXX_LINKER_LAUNCHER "${CMAKE_COMMAND};-E;env;NODE_PATH=${node_path}")
target_link_options(scene-lab PRIVATE --shell-file ${lab_shell} ${web_layer_options}
  -sEXPORTED_FUNCTIONS=${lab_exports} -sEXPORTED_RUNTIME_METHODS=ccall -sSINGLE_FILE)
