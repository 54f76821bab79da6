# The engine layer over SDL2 and GL ES 3.0, in two libraries:
#   quiltora_engine_scene  images, scene graph, UI, rendering, assets, scenes, and the GL window (platform/sdl/Gl*)
#   quiltora_engine        the above plus input, audio, the app shell and the other SDL back ends
# Code that only builds and draws screens can link the first alone.
# JPEG is decoded with libjpeg-turbo itself (CMYK, scaled decoding, cut-short files); PNG through SDL2_image.
find_package(JPEG REQUIRED)
quiltora_library(quiltora_engine_scene
  DIRS engine/image engine/scene engine/ui engine/render engine/assets engine/scenes
  LINKS quiltora_runtime PkgConfig::SDL2 PkgConfig::SDL2_TTF PkgConfig::SDL2_IMAGE PkgConfig::GLESV2 JPEG::JPEG)
target_sources(quiltora_engine_scene PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/sdl/GlWindow.cpp)

quiltora_library(quiltora_engine
  DIRS engine/input engine/audio engine/app sdl
  EXCLUDE "/sdl/GlWindow\\.cpp$"
  LINKS quiltora_engine_scene PkgConfig::SDL2 PkgConfig::SDL2_MIXER)
