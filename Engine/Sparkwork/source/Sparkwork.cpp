#include "Sparkwork.h"
