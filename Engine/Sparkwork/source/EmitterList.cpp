/*
 * Keeps emitters as raw pointers in a vector whose order is the list order. Searches are linear,
 * and the move methods look up the pointer with Find before they swap or reinsert it, so an
 * unlisted or null pointer changes nothing.
 */
#include "Sparkwork/source/EmitterList.h"

#include "Sparkwork/source/Emitters/EmitterCore.h"

namespace Sparkwork {

CEmitterList::~CEmitterList() = default;

void CEmitterList::AddEmitter(CEmitterCore* emitter) {
    m_emitters.push_back(emitter);
}

int CEmitterList::IndexOf(const wchar_t* name) const {
    if (!name) return -1;
    // Null entries are skipped, and the first match wins when names repeat.
    for (size_t i = 0; i < m_emitters.size(); ++i)
        if (m_emitters[i] && m_emitters[i]->GetName() == name) return static_cast<int>(i);
    return -1;
}

CEmitterCore* CEmitterList::ObjectOf(std::wstring name) const {
    const int i = IndexOf(name.c_str());
    return i < 0 ? nullptr : m_emitters[static_cast<size_t>(i)];
}

int CEmitterList::Find(const CEmitterCore* emitter) const {
    if (!emitter) return -1;
    for (size_t i = 0; i < m_emitters.size(); ++i)
        if (m_emitters[i] == emitter) return static_cast<int>(i);
    return -1;
}

void CEmitterList::MoveUp(CEmitterCore* emitter) {
    const int i = Find(emitter);
    // Index 0 has nothing above it and -1 means not found; both are left alone.
    if (i > 0) std::swap(m_emitters[static_cast<size_t>(i)], m_emitters[static_cast<size_t>(i - 1)]);
}

void CEmitterList::MoveDown(CEmitterCore* emitter) {
    const int i = Find(emitter);
    if (i >= 0 && i < Count() - 1)
        std::swap(m_emitters[static_cast<size_t>(i)], m_emitters[static_cast<size_t>(i + 1)]);
}

void CEmitterList::MoveTop(CEmitterCore* emitter) {
    const int i = Find(emitter);
    if (i <= 0) return;
    // The others keep their relative order: with A, B, C, moving C to the top gives C, A, B.
    m_emitters.erase(m_emitters.begin() + i);
    m_emitters.insert(m_emitters.begin(), emitter);
}

void CEmitterList::MoveBottom(CEmitterCore* emitter) {
    const int i = Find(emitter);
    if (i < 0 || i >= Count() - 1) return;
    m_emitters.erase(m_emitters.begin() + i);
    m_emitters.push_back(emitter);
}

void CEmitterList::Remove(CEmitterCore* emitter) {
    if (!emitter) return;
    const int i = Find(emitter);
    if (i >= 0) m_emitters.erase(m_emitters.begin() + i);
    delete emitter;
}

} // namespace Sparkwork
