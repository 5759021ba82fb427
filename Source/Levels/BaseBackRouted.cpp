// Operations a scene passes to its parent by region name (a level overrides them to reach its regions),
// and the operations over numbered objects ("S_1", "S_2", ...).
#include <string>

#include "Levels/BaseBack.h"

// Hands an operation aimed at a named region up the parent chain, and applies an operation to a
// run of numbered objects. The calls that take a region do not look at it here: they pass their
// arguments unchanged to the parent, so a call climbs until an override acts on it or the chain
// ends, where setters do nothing and queries give 0 or false. The numbered calls first gather
// entry indices through the two name maps, then use the ordinary by-name operation on each entry
// found.
int CBaseBack::FireEventIn(const wchar_t* region, const wchar_t* name, int phase, const SActionInfo* probe, int mask) {
    return parent ? parent->FireEventIn(region, name, phase, probe, mask) : 0;
}

int CBaseBack::RunActionListIn(const wchar_t* region, const wchar_t* name, int phase, const SActionInfo* probe,
                               int mask) {
    return parent ? parent->RunActionListIn(region, name, phase, probe, mask) : 0;
}

void CBaseBack::SetObjectUpdateIn(const wchar_t* region, const wchar_t* name, int value) {
    if (parent) parent->SetObjectUpdateIn(region, name, value);
}

void CBaseBack::SetObjectRender2DIn(const wchar_t* region, const wchar_t* name, int value) {
    if (parent) parent->SetObjectRender2DIn(region, name, value);
}

void CBaseBack::SetObjectTopRenderIn(const wchar_t* region, const wchar_t* name, int value) {
    if (parent) parent->SetObjectTopRenderIn(region, name, value);
}

void CBaseBack::SetObjectVisibleIn(const wchar_t* region, const wchar_t* name, int value, const wchar_t* alphaSpec,
                                   int reload) {
    if (parent) parent->SetObjectVisibleIn(region, name, value, alphaSpec, reload);
}

void CBaseBack::SetObjectsVisibleByMaskIn(const wchar_t* region, const wchar_t* prefix, int value,
                                          const wchar_t* alphaSpec, int reload, int first, int last) {
    if (parent) parent->SetObjectsVisibleByMaskIn(region, prefix, value, alphaSpec, reload, first, last);
}

void CBaseBack::SetTriangleVisibleIn(const wchar_t* region, const wchar_t* name, int value) {
    if (parent) parent->SetTriangleVisibleIn(region, name, value);
}

void CBaseBack::SetTrianglesVisibleByMaskIn(const wchar_t* region, const wchar_t* prefix, int value, int first,
                                            int last) {
    if (parent) parent->SetTrianglesVisibleByMaskIn(region, prefix, value, first, last);
}

bool CBaseBack::IsObjectUpdatingIn(const wchar_t* region, const wchar_t* name) {
    return parent && parent->IsObjectUpdatingIn(region, name);
}

bool CBaseBack::IsObjectEnabledIn(const wchar_t* region, const wchar_t* name) {
    return parent && parent->IsObjectEnabledIn(region, name);
}

bool CBaseBack::IsTriangleVisibleIn(const wchar_t* region, const wchar_t* name) {
    return parent && parent->IsTriangleVisibleIn(region, name);
}

// Takes no region and does not go to the parent: the dialog is queued in this scene.
void CBaseBack::QueueDialogRouted(const wchar_t* name, int fade) {
    QueueDialog(name, fade);
}

// ---- numbered objects

void CBaseBack::CollectNumberedObjects(const wchar_t* prefix, int first, int last, std::vector<int>& found) {
    found.clear();
    // A negative first means 1, while 0 is kept, so a series may start at "S_0".
    if (first < 0) first = 1;
    // A last that is not above first means an open end: (1, 0) searches 1 to 1000, and (5, 5)
    // searches 5 to 1000, not just 5.
    if (last <= first) last = 1000;
    const std::wstring base = prefix ? prefix : L"";
    for (int n = first; n <= last; ++n) {
        const std::wstring name = base + std::to_wstring(n);
        auto model = modelNames.find(name);
        // The model map wins. When a model and a trigger share a numbered name, only the model's
        // index is added. Numbers missing from both maps are skipped, so gaps do not end the
        // series.
        if (model != modelNames.end()) {
            found.push_back(model->second);
            continue;
        }
        auto trigger = triangleNames.find(name);
        if (trigger != triangleNames.end()) found.push_back(trigger->second);
    }
}

void CBaseBack::SetObjectsVisibleByMask(const wchar_t* prefix, int value, const wchar_t* alphaSpec, int reload,
                                        int first, int last) {
    std::vector<int> found;
    CollectNumberedObjects(prefix, first, last, found);
    for (int index : found)
        if (IsValidIndex(index)) {
            // The name is copied, so the pointer passed on stays valid even if the call changes
            // the entries.
            const std::wstring name = entries[static_cast<size_t>(index)].nameModel;
            SetObjectVisible(name.c_str(), value, alphaSpec, reload);
        }
}

void CBaseBack::SetTrianglesVisibleByMask(const wchar_t* prefix, int value, int first, int last) {
    std::vector<int> found;
    CollectNumberedObjects(prefix, first, last, found);
    for (int index : found)
        if (IsValidIndex(index)) {
            // The entry is addressed by its trigger name here, even when the search found it by
            // its model name.
            const std::wstring name = entries[static_cast<size_t>(index)].nameTriangle;
            SetTriangleVisible(name.c_str(), value);
        }
}

// Puts the numbered objects on the alpha list under "object", in rising order of their numbers.
void CBaseBack::AddNumberedCameraObjects(const wchar_t* prefix, int first, int last) {
    std::vector<int> found;
    CollectNumberedObjects(prefix, first, last, found);
    for (int index : found)
        if (IsValidIndex(index)) {
            const std::wstring name = entries[static_cast<size_t>(index)].nameModel;
            SetListAlpha(L"object", L"", name.c_str());
        }
}
