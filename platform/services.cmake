quiltora_library(quiltora_platform
  DIRS backend social device net
  LINKS quiltora_runtime CURL::libcurl SQLite::SQLite3 PkgConfig::SODIUM nlohmann_json::nlohmann_json)
# The house-ads network draws its cards with the engine's UI.
quiltora_library(quiltora_platform_ads DIRS ads LINKS quiltora_platform quiltora_engine_scene)
