# Third-party libraries, all from Debian packages (tools/setup.sh installs them).
find_package(PkgConfig REQUIRED)
find_package(OpenGL REQUIRED COMPONENTS OpenGL)
find_package(Threads REQUIRED)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(SDL2_IMAGE REQUIRED IMPORTED_TARGET SDL2_image)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(OPENAL REQUIRED IMPORTED_TARGET openal)
pkg_check_modules(VORBISFILE REQUIRED IMPORTED_TARGET vorbisfile)
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)

find_path(TINYXML_INCLUDE_DIR tinyxml.h REQUIRED)
find_library(TINYXML_LIBRARY tinyxml REQUIRED)
find_path(ANGELSCRIPT_INCLUDE_DIR angelscript.h REQUIRED)
find_library(ANGELSCRIPT_LIBRARY angelscript REQUIRED)
find_library(ANGELSCRIPT_ADDON_LIBRARY angelscript-addon REQUIRED)
find_library(GLU_LIBRARY GLU REQUIRED)

add_library(kes_deps INTERFACE)
target_include_directories(kes_deps INTERFACE ${TINYXML_INCLUDE_DIR} ${ANGELSCRIPT_INCLUDE_DIR})
target_compile_definitions(kes_deps INTERFACE TIXML_USE_STL AS_USE_NAMESPACE)
target_link_libraries(kes_deps INTERFACE
  PkgConfig::SDL2 PkgConfig::SDL2_IMAGE PkgConfig::EPOXY PkgConfig::OPENAL PkgConfig::VORBISFILE
  PkgConfig::BULLET OpenGL::GL ${GLU_LIBRARY} ${TINYXML_LIBRARY}
  ${ANGELSCRIPT_ADDON_LIBRARY} ${ANGELSCRIPT_LIBRARY} Threads::Threads ${CMAKE_DL_LIBS})
