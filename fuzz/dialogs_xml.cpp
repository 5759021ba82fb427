// Fuzz target: dialog files and model-animation description files (both XML read at start-up).
#include <cstddef>
#include <cstdint>
#include <string>

#include "KVRGame/DialogManager.h"
#include "KVRGame/ModelAnimationManager.h"

// Gives the same text to two independent readers, so each input tests both. Dialogs are started
// and advanced by four seconds only if their load returns zero or more.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    kvrgame::CDialogManager dialogs(nullptr);
    if (dialogs.LoadFromText(text, L"GPDialogs.xml", 3) >= 0) {
        dialogs.StartDialog(L"tips_gp", nullptr);
        dialogs.StartDialog(L"tips2_gp", L"text");
        for (int i = 0; i < 4; ++i) dialogs.Update(1.0f, nullptr);
        dialogs.IsDialogActive(L"tips2_gp");
    }
    kvrgame::CModelAnimationManager animations;
    // Loaded tracks are sampled directly at 0.5, without a model or a scene.
    if (animations.LoadFromText(text, L"anim.xml")) {
        for (int i = 0; i < animations.GetCount(); ++i)
            for (const auto& t : animations.Get(i)->Tracks) kvrgame::SampleTrack(t, 0.5f);
    }
    return 0;
}
