quiltora_library(quiltora_platform
  DIRS backend ads social device net
  LINKS quiltora_runtime CURL::libcurl SQLite::SQLite3 PkgConfig::SODIUM nlohmann_json::nlohmann_json)
