#pragma once
// The particle-effects library. Exported classes are marked SPARKWORK_API.
#define SPARKWORK_API __attribute__((visibility("default")))
