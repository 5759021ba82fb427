#pragma once
// The program's own logic and interface objects, as the controller creates them.
#include "ShellInterfaces.h"

class CGameFactory : public CShellFactory {
public:
    CShellLogic* CreateLogic(kvrgame::CGameCore* core) override;
    // Null for an interface object this program does not have yet.
    CShellMenu* CreateMenu(EShellMenu which, kvrgame::CGameCore* core) override;
};
