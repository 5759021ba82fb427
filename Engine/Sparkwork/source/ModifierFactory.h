#pragma once
#include "Sparkwork/source/Sparkwork.h"
#include "Sparkwork/source/Types.h"

namespace Sparkwork {

class CModifier;

// A new modifier of a kind with its default settings; null for kind 3, kind 25 and values outside 0..24.
SPARKWORK_API CModifier* CreateModifier(int kind);

} // namespace Sparkwork
