# The web build's libraries: built by scripts/build-web from Debian's source packages into one
# prefix (SPINWARD_WEB_DEPS), linked statically. They take the names the desktop build's pkg-config
# targets have, so the folders' CMakeLists are the same for both; epoxy and fontconfig have no web
# counterpart (WebGL is linked directly, the fonts are packed) and stay empty.
if(NOT SPINWARD_WEB_DEPS OR NOT EXISTS "${SPINWARD_WEB_DEPS}/include/SDL2/SDL.h")
  message(FATAL_ERROR "SPINWARD_WEB_DEPS must name the prefix scripts/build-web built the libraries into")
endif()

function(spinward_web_library name)
  cmake_parse_arguments(ARG "" "" "LIBS;INCLUDES;LINK" ${ARGN})
  add_library(PkgConfig::${name} INTERFACE IMPORTED GLOBAL)
  set(files)
  foreach(lib IN LISTS ARG_LIBS)
    list(APPEND files "${SPINWARD_WEB_DEPS}/lib/lib${lib}.a")
  endforeach()
  set(includes)
  foreach(dir IN LISTS ARG_INCLUDES)
    list(APPEND includes "${SPINWARD_WEB_DEPS}/include${dir}")
  endforeach()
  set_target_properties(PkgConfig::${name} PROPERTIES INTERFACE_LINK_LIBRARIES "${files};${ARG_LINK}"
                                                      INTERFACE_INCLUDE_DIRECTORIES "${includes}")
endfunction()

spinward_web_library(SDL2 LIBS SDL2 INCLUDES /SDL2)
spinward_web_library(SDL2_TTF LIBS SDL2_ttf freetype INCLUDES /SDL2 /freetype2)
spinward_web_library(SDL2_MIXER LIBS SDL2_mixer INCLUDES /SDL2)
spinward_web_library(BULLET LIBS BulletDynamics BulletCollision LinearMath INCLUDES /bullet)
spinward_web_library(SQLITE3 LIBS sqlite3 INCLUDES "")
# Header-only: Debian's glm, nlohmann-json and stb, copied into the prefix by scripts/build-web (the
# host's /usr/include itself must stay out of a WebAssembly compile).
add_library(glm::glm INTERFACE IMPORTED GLOBAL)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
set_target_properties(glm::glm nlohmann_json::nlohmann_json PROPERTIES
                      INTERFACE_INCLUDE_DIRECTORIES "${SPINWARD_WEB_DEPS}/include")
add_library(PkgConfig::EPOXY INTERFACE IMPORTED GLOBAL)
add_library(PkgConfig::FONTCONFIG INTERFACE IMPORTED GLOBAL)
