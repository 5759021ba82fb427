#pragma once
// Small helpers shared by the program, the engine and the particle library.
#include <cstdint>
#include <string>
#include <vector>

#include "KVRCore/KVRMath.h"

// HRESULT E_FAIL as the engine's objects return it (negative as int32).
constexpr int32_t E_FAIL = static_cast<int32_t>(0x80004005u);

constexpr int MAX_PATH_UNITS = 260;

// rand() / 32767 of the program's generator: 0 to 1 inclusive.
float RandomFloat01();
// Rounds to the nearest integer; halves go toward zero (2.5 -> 2, -2.5 -> -2, 2.6 -> 3).
float RoundToNearest(float value);

void ZeroMatrix(kvrmath::Mat4<float>& m);
void SetIdentityMatrix(kvrmath::Mat4<float>& m);

// Splits like _wsplitpath. Outputs hold MAX_PATH_UNITS units and are cut to fit; null outputs are skipped.
// Folder keeps its trailing separator; the extension keeps its dot.
void SplitPath(const wchar_t* path, wchar_t* drive, wchar_t* folder, wchar_t* name, wchar_t* ext);
// Drive and folder into folderOut, name and extension into fileOut.
void SplitPathW(const wchar_t* path, wchar_t* folderOut, wchar_t* fileOut);

// Splits text at any of the separator characters. A run of separators counts as one, leading ones are
// skipped, trailing ones give one last empty part; empty text gives no part. The output is emptied first.
void SplitString(const std::wstring& text, const std::wstring& separators, std::vector<std::wstring>& out);
