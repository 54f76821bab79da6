quiltora_library(quiltora_engine
  DIRS engine/image engine/scene engine/ui engine/render engine/input engine/assets engine/scenes engine/audio engine/app sdl
  LINKS quiltora_runtime PkgConfig::SDL2 PkgConfig::SDL2_TTF PkgConfig::SDL2_IMAGE PkgConfig::SDL2_MIXER PkgConfig::GLESV2)
