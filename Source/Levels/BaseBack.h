#pragma once
// A scene: the common base of levels and regions. Known by its engine object name, the scene's file name.
#include "KVRGame/BaseObject.h"

namespace kvrgame {
class CGUIForm;
}

class CBaseBack : public kvrgame::CBaseObject {
public:
    // Creates the scene's form on the core (no parent).
    explicit CBaseBack(kvrgame::CGameCore* core);
    ~CBaseBack() override;

    // Reads the scene's logic file and its companions; false on failure.
    virtual bool LoadBack(const wchar_t* file);
    kvrgame::CGUIForm* GetForm() const { return m_form; }

protected:
    kvrgame::CGUIForm* m_form = nullptr;
};
