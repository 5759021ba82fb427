#pragma once
// The board fixture with the sounds of the sliding stones, orrery and rings puzzles added to the shared
// table, a scene built from ready models (pieces whose shape lies away from their origin), and key chords.
#include <set>
#include <string>
#include <vector>

#include "unit/Puzzles/PuzzleBoardFixture.h"

namespace puzzletest {

inline const std::vector<std::wstring>& StoneRingSounds() {
    static const std::vector<std::wstring> names{
        L"Peremeschaem_plitku", L"Lica_voshli_v_soedinenie", L"Lica_vyshli_iz_soedineniya", L"Otkryvaetsya_dver",
        L"Planeta_fiksiruetsya", L"Srabatyvaet_mehanizm", L"Beremsya_za_planety", L"Otpuskaem_planetu",
        L"Otodvigaem_fishku", L"Vse_sobrano_pravilno", L"Vozvraschaem_fishku", L"Beremsya_za_disk",
        L"Otpuskaem_vraschayuschiisya_disk"};
    return names;
}

template <class T> class TStoneRingTest : public TBoardTest<T> {
protected:
    using Base = TBoardTest<T>;
    void SetUp() override {
        Base::SetUp();
        std::string table = "<Sounds>";
        for (const auto* list : {&SoundNames(), &StoneRingSounds()})
            for (const std::wstring& n : *list)
                table += "<Sound Name=\"" + kvrcore::WideToUtf8(n) +
                         "\" File=\"DataLoc\\Sounds\\board.wav\" Channel=\"1\"/>";
        this->files.Add(L"DataLoc\\Sounds\\StoneRingSounds.xml", table + "</Sounds>");
        ASSERT_EQ(this->sound.LoadSounds(L"DataLoc\\Sounds\\StoneRingSounds.xml", nullptr), 1);
    }
    // The sounds of these puzzles started since the last call, then silence.
    std::set<std::wstring> Played() {
        std::set<std::wstring> out;
        for (const std::wstring& n : StoneRingSounds())
            if (this->sound.GetSoundState(n.c_str()) == kvrgame::SOUND_PLAYING) {
                out.insert(n);
                this->sound.Stop(n.c_str(), 0.0f);
            }
        return out;
    }
    // Loads scene "<base>" from ready models: entries list the model and trigger names (trigger may be empty).
    void BuildModels(const std::wstring& base, const std::vector<kvrcore::SModelData>& models,
                     const std::vector<kvrcore::SModelData>& triggers,
                     const std::vector<std::pair<std::wstring, std::wstring>>& entries) {
        std::string objects;
        for (const auto& [model, trigger] : entries)
            objects += "<Object NameModel=\"" + kvrcore::WideToUtf8(model) + "\" TriangleModel=\"" +
                       kvrcore::WideToUtf8(trigger) + "\"/>";
        ASSERT_TRUE(gltest::AddModelFile(L"Data\\Models\\" + base + L".KVRM", models));
        ASSERT_TRUE(gltest::AddModelFile(L"Data\\Models\\" + base + L".KVRT", triggers));
        this->Logic(base, objects);
        ASSERT_TRUE(this->LoadScene(this->puzzle, base));
        this->puzzle.Init(nullptr, nullptr);
        ASSERT_EQ(this->puzzle.Load(1), 1);
        for (SBackRenderObject& e : this->puzzle.entries) e.enabled = 1;
    }
    // One frame with keys going down (positive scan codes) or up (negative), the cursor kept.
    void Keys(const std::vector<int>& codes) {
        std::vector<gltest::CEnv::Event> events;
        for (int c : codes) events.push_back(gltest::CEnv::Key(c > 0, c > 0 ? c : -c));
        this->env.Frame(events);
        this->puzzle.UpdateLevel(Base::kDt, this->env.cursor.get());
    }
};

} // namespace puzzletest
