#pragma once

// The signal lives with the backend's result commands that fire it.
#include "backend/commands/MainResponseReceivedSignal.h"
