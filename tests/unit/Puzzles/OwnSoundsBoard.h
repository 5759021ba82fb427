#pragma once
// A board test whose sound table holds the puzzle's own sounds (the shared board table lists those of the
// first puzzles only).
#include <set>
#include <string>
#include <vector>

#include "unit/Puzzles/PuzzleBoardFixture.h"

namespace puzzletest {

template <class T> class TOwnSoundsBoard : public TBoardTest<T> {
protected:
    explicit TOwnSoundsBoard(std::vector<std::wstring> names) : names(std::move(names)) {}

    void SetUp() override {
        TBoardTest<T>::SetUp();
        std::string table = "<Sounds>";
        for (const std::wstring& n : names)
            table += "<Sound Name=\"" + kvrcore::WideToUtf8(n) + "\" File=\"DataLoc\\Sounds\\board.wav\" Channel=\"1\"/>";
        this->files.Add(L"DataLoc\\Sounds\\OwnSounds.xml", table + "</Sounds>");
        ASSERT_EQ(this->sound.LoadSounds(L"DataLoc\\Sounds\\OwnSounds.xml", nullptr), 1);
    }
    // The puzzle's sounds started since the last call, then silence.
    std::set<std::wstring> Played() {
        std::set<std::wstring> out;
        for (const std::wstring& n : names)
            if (this->sound.GetSoundState(n.c_str()) == kvrgame::SOUND_PLAYING) {
                out.insert(n);
                this->sound.Stop(n.c_str(), 0.0f);
            }
        return out;
    }

    std::vector<std::wstring> names;
};

} // namespace puzzletest
