// Fuzz target of the cut-scene description: arbitrary bytes as "Data\Roliki\Fuzz.xml", read by an ordinary and
// by the closing cut-scene, started and run for a bounded number of frames with the overlay in place.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Cutscenes/BaseRolik.h"
#include "Cutscenes/RolikFinal.h"
#include "Game.h"
#include "Interface/RolikInterfaceMenu.h"
#include "KVRCore/RenderSystem.h"
#include "KVRFileSystem/FileSystem.h"
#include "KVRGame/GameCore.h"
#include "KVRVideoPlayer/VideoPlayer.h"
#include "KVRVideoPlayer/VideoWriter.h"
#include "Logic/LogicGlobals.h"
#include "Profiles/PlayerProfile.h"

namespace {

// A core that records its draws, a video player, a one-second clip "Data\Roliki\Video\f.mkv" and the overlay.
kvrgame::CGameCore* Core() {
    // The lambda runs on the first call only, so every input shares one core, which is never
    // deleted. The player is static because the core is given its address and outlives the lambda.
    static kvrgame::CGameCore* core = [] {
        auto* c = new kvrgame::CGameCore();
        kvrcore::SDevInitParams p;
        p.Width = 64;
        p.Height = 48;
        c->GetRender()->InitRecording(p);
        static kvrvideo::CVideoPlayer player;
        player.Init(nullptr);
        c->SetVideoPlayer(&player);
        auto& fs = kvrfile::CFileSystem::Instance();
        kvrvideo::CVideoWriter::SOptions o;
        o.width = 16;
        o.height = 16;
        o.fps = 10;
        kvrvideo::CVideoWriter writer;
        std::vector<uint8_t> picture(16 * 16 * 4, 0x80), clip;
        // If the writer cannot begin, the clip stays empty and is still registered, so the file
        // name exists either way. Ten frames at 10 fps make the one second.
        if (writer.Begin(o) >= 0) {
            for (int i = 0; i < 10; ++i) writer.AddFrame(picture.data());
            writer.End(clip);
        }
        fs.AddMemoryFile(L"Data\\Roliki\\Video\\f.mkv", std::move(clip));
        fs.AddMemoryFile(L"Data\\Interface\\FuzzRolik.xml",
                         std::string("<Form><GUI><Label Name=\"LText\" X=\"0\" Y=\"0\" W=\"64\" H=\"16\"/>"
                                     "<Button Name=\"BSkip\" X=\"0\" Y=\"20\" W=\"64\" H=\"16\"/></GUI></Form>"));
        auto* overlay = new CRolikInterfaceMenu(c);
        overlay->LoadFromFile(L"Data\\Interface\\FuzzRolik.xml");
        // The global takes ownership of the overlay, which therefore stays in place for all later
        // inputs.
        g_rolikInterfaceMenu.reset(overlay);
        return c;
    }();
    return core;
}

// Drives a cut-scene through a fixed list of steps, so one that never ends cannot hang the run.
// Zero, huge and negative steps stress the time arithmetic. The result of IsFinished does not end
// the loop, so updates and draws also reach a cut-scene that has already finished.
void Play(CBaseRolik& rolik) {
    rolik.Start();
    for (float dt : {0.0f, 0.25f, 1e30f, -1.0f, 0.5f, 3.0f, 7.25f, 11.0f}) {
        rolik.Update(dt, nullptr);
        rolik.Render();
        rolik.IsFinished();
    }
    rolik.UnPause();
    rolik.StopRolik(1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kvrgame::CGameCore* core = Core();
    auto& fs = kvrfile::CFileSystem::Instance();
    fs.AddMemoryFile(L"Data\\Roliki\\Fuzz.xml", std::string(reinterpret_cast<const char*>(data), size));
    {
        CBaseRolik rolik(core, L"fuzz", L"Fuzz.xml");
        if (rolik.Prepare(3) > 0) Play(rolik);
        // The closing cut-scene is asked whether it loaded right after construction, with no
        // Prepare call. Replay then comes after Play has stopped it, which covers a restart from
        // the stopped state.
        CRolikFinal final(core, L"rolik_03_03", L"Fuzz.xml");
        if (final.IsLoaded()) {
            Play(final);
            final.Replay();
        }
    }
    // Both cut-scenes are destroyed by now, so the global must not keep pointing at either of them
    // when the next input starts.
    g_activeRolik = nullptr;
    g_profile = CPlayerProfile();
    fs.RemoveMemoryFile(L"Data\\Roliki\\Fuzz.xml");
    return 0;
}
