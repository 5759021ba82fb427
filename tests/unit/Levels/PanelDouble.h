/*
 * Stands in for a game panel without loading or drawing: its calls do nothing and return fixed
 * answers.
 */
#pragma once
#include "Interface/GamePanel.h"

namespace backtest {

// A game panel among the interface objects that has nothing to show.
class CPanelDouble : public CGamePanel {
public:
    // The base gets a null core; none of the overrides below uses one.
    CPanelDouble() : CGamePanel(nullptr) {}
    int LoadFromFile(const wchar_t*) override { return 1; }
    long Update(float, kvrgame::CMouseCursor*) override { return 0; }
    long Render() override { return 0; }
    // Reports itself visible at all times, even after Show(0), which changes nothing here.
    int GetVisible() override { return 1; }
    void Show(int) override {}
    long ReInit() override { return 0; }
    kvrgame::CStaticObject3D* GetAlphaEkran2() override { return nullptr; }
    kvrgame::CStaticObject3D* GetAlphaEkran3() override { return nullptr; }
    kvrgame::CStaticObject3D* GetAlphaEkran4() override { return nullptr; }
    kvrgame::CStaticObject3D* GetDirka() override { return nullptr; }
    void SetComplexHog(const wchar_t*) override {}
};

} // namespace backtest
