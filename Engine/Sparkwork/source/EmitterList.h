#pragma once
// The ordered list of an effect's emitters: the order in which they update and draw. The list holds
// pointers; the effect that derives from it owns and deletes the emitters.
#include <string>
#include <cstddef>
#include <vector>

#include "Sparkwork/source/Sparkwork.h"

namespace Sparkwork {

class CEmitterCore;

class SPARKWORK_API CEmitterList {
public:
    CEmitterList() = default;
    virtual ~CEmitterList();
    CEmitterList(const CEmitterList&) = default;
    CEmitterList& operator=(const CEmitterList&) = default;

    virtual void AddEmitter(CEmitterCore* emitter);
    int Count() const { return static_cast<int>(m_emitters.size()); }
    CEmitterCore*& operator[](int index) { return m_emitters[static_cast<size_t>(index)]; }
    // First emitter whose name equals name exactly; -1 / null when none.
    int IndexOf(const wchar_t* name) const;
    CEmitterCore* ObjectOf(std::wstring name) const;
    void MoveUp(CEmitterCore* emitter);
    void MoveDown(CEmitterCore* emitter);
    void MoveTop(CEmitterCore* emitter);
    void MoveBottom(CEmitterCore* emitter);
    // Takes the emitter out of the list and destroys it, whether it was listed or not.
    void Remove(CEmitterCore* emitter);

protected:
    int Find(const CEmitterCore* emitter) const;

    std::vector<CEmitterCore*> m_emitters;
};

} // namespace Sparkwork
