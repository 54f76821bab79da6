quiltora_library(quiltora_runtime
  DIRS engine/core engine/loop di rx tween tasks)
